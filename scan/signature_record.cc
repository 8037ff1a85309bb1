#include "scan/signature_record.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace orvinta {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\r' || c == u'\n'; }

// minSize as a whole decimal number once the spaces and line breaks around it are gone;
// nothing for an empty figure, a sign, a fraction or any other character.
std::optional<std::uint64_t> ParseMinSize(std::string_view bytes, const CodePage& code_page) {
  std::size_t begin = 0;
  std::size_t end = bytes.size();
  auto at = [&](std::size_t i) { return code_page[static_cast<unsigned char>(bytes[i])]; };
  while (begin < end && IsBlank(at(begin))) ++begin;
  while (end > begin && IsBlank(at(end - 1))) --end;
  if (begin == end) return std::nullopt;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const char16_t c = at(i);
    if (c < u'0' || c > u'9') return std::nullopt;
    const std::uint64_t digit = c - u'0';
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

// The length of `path` once every placeholder is replaced by `profile_name`.
std::size_t ExpandedSize(std::u16string_view path, std::u16string_view profile_name) {
  std::size_t size = path.size();
  for (std::size_t at = path.find(kProfilePlaceholder); at != std::u16string_view::npos;
       at = path.find(kProfilePlaceholder, at + kProfilePlaceholder.size())) {
    size = size - kProfilePlaceholder.size() + profile_name.size();
  }
  return size;
}

// Every placeholder of `path`, left to right, replaced by `profile_name`; the inserted
// name is not searched again, so a name holding "&V3&" stays as it is.
void ExpandProfile(std::u16string_view path, std::u16string_view profile_name,
                   std::u16string& out) {
  out.clear();
  std::size_t from = 0;
  for (std::size_t at = path.find(kProfilePlaceholder); at != std::u16string_view::npos;
       at = path.find(kProfilePlaceholder, from)) {
    out.append(path.substr(from, at - from));
    out.append(profile_name);
    from = at + kProfilePlaceholder.size();
  }
  out.append(path.substr(from));
}

}  // namespace

SignatureReader::SignatureReader(FileReader& source, const CodePage& code_page,
                                 std::u16string_view profile_name, std::size_t chunk_size)
    : source_(source),
      code_page_(code_page),
      profile_name_(profile_name),
      chunk_(std::max<std::size_t>(chunk_size, 1)) {
  for (std::size_t b = 0; b < is_hash_.size(); ++b) {
    is_hash_[b] = code_page[static_cast<unsigned char>(b)] == u'#';
  }
}

bool SignatureReader::Fill() {
  if (ended_) return false;
  Result<std::size_t> count = source_.Read(chunk_);
  if (!count || *count == 0) {
    if (!count) error_ = std::move(count.error());
    ended_ = true;
    return false;
  }
  chunk_end_ = *count;
  bytes_read_ += *count;
  position_ = 0;
  record_begin_ = 0;
  return true;
}

void SignatureReader::Carry(std::string_view bytes) {
  if (carried_too_long_) return;
  // One byte more than a record may have: the "#" that may begin its separator.
  if (carried_.size() + bytes.size() > kLongestRecord + 1) {
    carried_too_long_ = true;
    carried_.clear();
    return;
  }
  carried_.append(bytes);
}

bool SignatureReader::Next() {
  valid_ = false;
  while (true) {
    while (position_ < chunk_end_) {
      const char byte = chunk_[position_++];
      if (!IsHash(byte)) {
        hash_before_ = false;
        continue;
      }
      if (!hash_before_) {
        hash_before_ = true;  // a lone "#" so far; the next byte decides
        continue;
      }
      // "##": the record ends before the first "#", the byte before this one, which is in
      // this chunk or (at its first byte) the last byte carried from the chunk before.
      hash_before_ = false;
      std::string_view bytes;
      if (position_ == 1) {
        if (!carried_.empty()) carried_.pop_back();
        bytes = carried_;
      } else {
        const std::string_view here(chunk_.data() + record_begin_, position_ - 2 - record_begin_);
        if (carried_.empty() && !carried_too_long_) {
          bytes = here;
        } else {
          Carry(here);
          bytes = carried_;
        }
      }
      const bool too_long = carried_too_long_ || bytes.size() > kLongestRecord;
      record_empty_ = !too_long && bytes.empty();
      valid_ = !too_long && Split(bytes);
      carried_.clear();
      carried_too_long_ = false;
      record_begin_ = position_;
      return true;
    }
    // The chunk is used up: keep the record begun in it, and read on.
    Carry(std::string_view(chunk_.data() + record_begin_, chunk_end_ - record_begin_));
    record_begin_ = chunk_end_;
    if (!Fill()) return false;
  }
}

bool SignatureReader::Split(std::string_view bytes) {
  std::size_t first = 0;
  while (first < bytes.size() && !IsHash(bytes[first])) ++first;
  std::size_t second = first + 1;
  while (second < bytes.size() && !IsHash(bytes[second])) ++second;
  if (second >= bytes.size()) return false;

  const std::optional<std::uint64_t> min_size = ParseMinSize(bytes.substr(second + 1), code_page_);
  if (!min_size) return false;

  // A path longer than any Windows path names no file; it is not expanded at all.
  const std::string_view raw_path = bytes.substr(0, first);
  if (raw_path.size() > kLongestPath) return false;
  code_page_.DecodeInto(raw_path, raw_path_);
  if (ExpandedSize(raw_path_, profile_name_) > kLongestPath) return false;
  ExpandProfile(raw_path_, profile_name_, path_);
  code_page_.DecodeInto(bytes.substr(first + 1, second - first - 1), name_);
  record_ = SignatureRecord{path_, name_, *min_size};
  return true;
}

}  // namespace orvinta
