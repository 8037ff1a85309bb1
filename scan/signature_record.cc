#include "scan/signature_record.h"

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

SignatureReader::SignatureReader(std::string_view text, const CodePage& code_page,
                                 std::u16string_view profile_name)
    : text_(text), code_page_(code_page), profile_name_(profile_name) {
  for (std::size_t b = 0; b < is_hash_.size(); ++b) {
    is_hash_[b] = code_page[static_cast<unsigned char>(b)] == u'#';
  }
}

bool SignatureReader::Next() {
  const std::size_t n = text_.size();
  for (std::size_t p = next_; p + 1 < n; ++p) {
    if (!IsHash(text_[p])) continue;
    if (!IsHash(text_[p + 1])) {
      ++p;  // the byte after a lone "#" cannot start a separator either
      continue;
    }
    const std::string_view bytes = text_.substr(next_, p - next_);
    next_ = p + 2;
    valid_ = Split(bytes);
    return true;
  }
  next_ = n;
  valid_ = false;
  return false;
}

bool SignatureReader::Split(std::string_view bytes) {
  std::size_t first = 0;
  while (first < bytes.size() && !IsHash(bytes[first])) ++first;
  std::size_t second = first + 1;
  while (second < bytes.size() && !IsHash(bytes[second])) ++second;
  if (second >= bytes.size()) return false;

  const std::optional<std::uint64_t> min_size = ParseMinSize(bytes.substr(second + 1), code_page_);
  if (!min_size) return false;

  code_page_.DecodeInto(bytes.substr(0, first), raw_path_);
  ExpandProfile(raw_path_, profile_name_, path_);
  code_page_.DecodeInto(bytes.substr(first + 1, second - first - 1), name_);
  record_ = SignatureRecord{path_, name_, *min_size};
  return true;
}

}  // namespace orvinta
