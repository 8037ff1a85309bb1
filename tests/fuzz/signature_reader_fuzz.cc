// The bd1.orv reader on any text: read in chunks of every size, with the source handing out
// pieces of any size, it gives the very records that splitting the whole text at once gives;
// a source that fails part-way gives the records before the failure, then the error.
//
// Input: the text first, then a few bytes from the end that choose the profile name, how
// much one byte of the text is stretched (to reach the longest path and record), the piece
// sizes of the source and where it fails.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "scan/signature_record.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/piece_source.h"

namespace {

using orvinta::CodePage;
using orvinta::SignatureReader;
using orvinta::fuzz::PieceSource;

struct Record {
  bool valid = false;
  bool empty = false;
  std::u16string path;
  std::u16string name;
  std::uint64_t min_size = 0;
  friend bool operator==(const Record&, const Record&) = default;
};

// What the reader gave before Next() answered false, and how it ended.
struct Reading {
  std::vector<Record> records;
  bool failed = false;
  friend bool operator==(const Reading&, const Reading&) = default;
};

const CodePage& Cp1251() {
  static const CodePage code_page = *CodePage::Open(orvinta::kDefaultCodePage);
  return code_page;
}

Reading Read(std::string_view text, std::u16string_view profile, std::size_t chunk,
             std::span<const std::size_t> pieces,
             std::size_t fail_at = std::numeric_limits<std::size_t>::max()) {
  PieceSource source(text, pieces, fail_at);
  SignatureReader reader(source, Cp1251(), profile, chunk);
  Reading reading;
  while (reader.Next()) {
    Record& record = reading.records.emplace_back();
    record.empty = reader.record_empty();
    if (const orvinta::SignatureRecord* got = reader.record()) {
      record = {true, record.empty, std::u16string(got->file_path),
                std::u16string(got->threat_name), got->min_size};
      FUZZ_CHECK(got->file_path.size() <= SignatureReader::kLongestPath);
    }
  }
  FUZZ_CHECK(reader.text_read() == (!text.empty() && fail_at > 0));
  reading.failed = reader.error().has_value();
  return reading;
}

// --- The records split from the whole text at once, the plain way. ---

bool IsHash(char byte) { return Cp1251()[static_cast<unsigned char>(byte)] == u'#'; }

std::optional<std::uint64_t> MinSize(std::string_view text) {
  const std::u16string decoded = Cp1251().Decode(text);
  const std::size_t begin = decoded.find_first_not_of(u" \r\n");
  if (begin == std::u16string::npos) return std::nullopt;
  const std::size_t end = decoded.find_last_not_of(u" \r\n") + 1;
  std::uint64_t value = 0;
  bool saturated = false;
  for (char16_t c : std::u16string_view(decoded).substr(begin, end - begin)) {
    if (c < u'0' || c > u'9') return std::nullopt;
    saturated = saturated || __builtin_mul_overflow(value, 10, &value) ||
                __builtin_add_overflow(value, c - u'0', &value);
  }
  return saturated ? std::numeric_limits<std::uint64_t>::max() : value;
}

std::u16string Expand(const std::u16string& path, std::u16string_view profile) {
  std::u16string out;
  for (std::size_t i = 0; i < path.size();) {
    if (path.compare(i, 4, u"&V3&") == 0) {
      out += profile;
      i += 4;
    } else {
      out += path[i++];
    }
  }
  return out;
}

Record Split(std::string_view bytes, std::u16string_view profile) {
  Record record;
  record.empty = bytes.empty();
  if (bytes.size() > SignatureReader::kLongestRecord) return Record{};
  const std::size_t first = std::ranges::find_if(bytes, IsHash) - bytes.begin();
  if (first == bytes.size()) return record;
  const std::size_t second =
      std::find_if(bytes.begin() + first + 1, bytes.end(), IsHash) - bytes.begin();
  if (second == bytes.size()) return record;
  const std::optional<std::uint64_t> min_size = MinSize(bytes.substr(second + 1));
  if (!min_size || first > SignatureReader::kLongestPath) return record;
  std::u16string path = Expand(Cp1251().Decode(bytes.substr(0, first)), profile);
  if (path.size() > SignatureReader::kLongestPath) return record;
  return {true, false, std::move(path),
          Cp1251().Decode(bytes.substr(first + 1, second - first - 1)), *min_size};
}

// The records of `text` and, for each, the offset just past its separator.
std::vector<std::pair<Record, std::size_t>> SplitWhole(std::string_view text,
                                                       std::u16string_view profile) {
  std::vector<std::pair<Record, std::size_t>> records;
  std::size_t begin = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (!IsHash(text[i]) || !IsHash(text[i + 1])) continue;
    records.emplace_back(Split(text.substr(begin, i - begin), profile), i + 2);
    begin = i + 2;
    ++i;
  }
  return records;
}

constexpr std::array<std::u16string_view, 6> kProfiles = {
    u"Owner", u"",    u"\u0412\u043B\u0430\u0434\u0435\u043B\u0435\u0446",
    u"&V3&",  u"a#b", u"ProfileNameLongEnoughToPushAPathOverTheLongestAWindowsPathMayHave"};

// Lengths a stretched byte reaches, near the limits of a path and of a record.
constexpr std::array<std::size_t, 4> kStretch = {0, SignatureReader::kLongestPath,
                                                 SignatureReader::kLongestRecord, 70000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::u16string_view profile =
      kProfiles[input.ConsumeIntegralInRange<std::size_t>(0, kProfiles.size() - 1)];
  const std::size_t stretch = kStretch[input.ConsumeIntegralInRange<std::size_t>(0, 3)] +
                              input.ConsumeIntegralInRange(-8, 8);
  const std::size_t fuzz_chunk = input.ConsumeIntegralInRange<std::size_t>(1, 300);
  std::vector<std::size_t> pieces(input.ConsumeIntegralInRange(0, 6));
  for (std::size_t& piece : pieces) piece = input.ConsumeIntegralInRange<std::size_t>(0, 40);
  const std::size_t fail_at = input.ConsumeIntegral<std::uint16_t>();
  std::string text = input.ConsumeRemainingBytesAsString();
  // The first "\x01" becomes a run of `stretch` letters: records as long as the limits.
  if (const std::size_t at = text.find('\x01'); at != std::string::npos && stretch <= 300000)
    text.replace(at, 1, std::string(stretch, 'p'));

  const auto whole = SplitWhole(text, profile);
  Reading expected;
  for (const auto& [record, end] : whole) expected.records.push_back(record);

  // Every chunk size up to 64 bytes (so every size there is over a short text), the one
  // the input picks, and the sizes of real use; a long text is read in fewer, as its
  // records straddle chunks whatever the size.
  const bool short_text = text.size() <= 4096;
  std::vector<std::size_t> chunks = {fuzz_chunk, 4096, SignatureReader::kChunkSize,
                                     text.size() + 1};
  if (short_text)
    for (std::size_t chunk = 1; chunk <= std::min<std::size_t>(text.size(), 64); ++chunk)
      chunks.push_back(chunk);
  for (std::size_t chunk : chunks) {
    FUZZ_CHECK(Read(text, profile, chunk, {}) == expected);
    if (short_text || chunk == fuzz_chunk)
      FUZZ_CHECK(Read(text, profile, chunk, pieces) == expected);
  }

  // A failing source: the records whose separator was read, then the failure.
  if (fail_at < text.size()) {
    Reading before;
    before.failed = true;
    for (const auto& [record, end] : whole)
      if (end <= fail_at) before.records.push_back(record);
    FUZZ_CHECK(Read(text, profile, fuzz_chunk, pieces, fail_at) == before);
  }
  return 0;
}
