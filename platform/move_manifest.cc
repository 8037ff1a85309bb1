/*
 * Reads and writes a move folder's manifest, one JSON object per line. ManifestLine records a
 * move, and RestoredLine records that the move on a given line was put back. ReadManifest and
 * ReadMoreManifest fold lines into ManifestContents, numbered from 1, keeping moves in line order
 * and marking a move restored when a later valid line names it. Any other line is kept only as a
 * number in unreadable. ManifestCache holds the text already read, so appended lines are parsed
 * once.
 */
#include "platform/move_manifest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/host_name.h"
#include "platform/utf8.h"
#include "platform/windows_path.h"

namespace orvinta {

namespace {

using nlohmann::ordered_json;

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

}  // namespace

// Splits a count of unit_ns ticks into seconds and nanoseconds. With 100-ns ticks, per_second is
// 10,000,000, so 15,000,000 gives 1 s and 5,000,000 * 100 = 500,000,000 ns. unit_ns must divide a
// second evenly.
KeptTime KeptTimeOf(std::int64_t count, std::int64_t unit_ns) {
  const std::int64_t per_second = kNanosecondsPerSecond / unit_ns;
  std::int64_t seconds = count / per_second;
  std::int64_t rest = count % per_second;
  // C++ division truncates toward zero, so a negative rest is moved down a second to floor toward
  // the past.
  if (rest < 0) {  // toward the past: -0.5 s is -1 s and 500,000,000 ns
    rest += per_second;
    --seconds;
  }
  return {seconds, static_cast<std::uint32_t>(rest * unit_ns)};
}

// The inverse of KeptTimeOf, giving nullopt when the count would not fit 64 bits. For -1 s and
// 500,000,000 ns in 1-ns units: seconds becomes 0, part becomes -500,000,000, and the count is
// -500,000,000.
std::optional<std::int64_t> CountOf(const KeptTime& time, std::int64_t unit_ns) {
  const std::int64_t per_second = kNanosecondsPerSecond / unit_ns;
  std::int64_t seconds = time.seconds;
  std::int64_t part = static_cast<std::int64_t>(time.nanoseconds) / unit_ns;
  // Before 1970 the part counts back from the next second, so that the earliest count 64
  // bits hold is reached without passing beyond it on the way.
  if (seconds < 0) {
    ++seconds;
    part -= per_second;
  }
  std::int64_t count = 0;
  // These compiler builtins return true when the result overflowed.
  if (__builtin_mul_overflow(seconds, per_second, &count) ||
      __builtin_add_overflow(count, part, &count))
    return std::nullopt;
  return count;
}

// Whole UTC seconds, with anything finer dropped, in the 20-character form for four-digit years
// that ParseUtcTime requires.
std::string UtcTime(std::chrono::system_clock::time_point time) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  const auto days = std::chrono::floor<std::chrono::days>(seconds);
  const std::chrono::year_month_day date(days);
  const std::chrono::hh_mm_ss clock(seconds - days);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

namespace {

// The exact length and the trailing %c == 'Z' refuse any extra text.
std::optional<std::chrono::system_clock::time_point> ParseUtcTime(const std::string& text) {
  int year = 0;
  unsigned month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
  char end = 0;
  if (text.size() != 20 ||
      std::sscanf(text.c_str(), "%4d-%2u-%2uT%2u:%2u:%2u%c", &year, &month, &day, &hours, &minutes,
                  &seconds, &end) != 7 ||
      end != 'Z')
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                         std::chrono::day(day)};
  // date.ok() refuses month 13 or a 30th of February. Second 60 is let through and simply adds
  // into the next minute.
  if (!date.ok() || hours > 23 || minutes > 59 || seconds > 60) return std::nullopt;
  return std::chrono::sys_days(date) + std::chrono::hours(hours) + std::chrono::minutes(minutes) +
         std::chrono::seconds(seconds);
}

// Unlike the journal's encoder, empty bytes give "".
std::string Hex(std::string_view bytes) {
  std::string text;
  for (unsigned char byte : bytes) {
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xF];
  }
  return text;
}

// Takes upper case too, so escapes and xattr values read back whatever case they use.
int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

std::optional<std::string> FromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexValue(text[i]);
    const int low = HexValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// -1 gives one compact line, and ensure_ascii false keeps UTF-8 unescaped. The added "\n" ends the
// record, which the reader needs.
std::string Dump(const ordered_json& line) {
  // Every text is valid UTF-8 already; the handler only keeps dump() from throwing.
  return line.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

// The text of `line[key]`, when it is a string.
std::optional<std::string> Text(const ordered_json& line, const char* key) {
  auto it = line.find(key);
  if (it == line.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// A whole number that `Number` holds as it stands: one beyond its range (-1 for a size, 2^32
// for an owner) is no such number, not one wrapped round to another.
template <typename Number>
std::optional<Number> WholeNumber(const ordered_json& line, const char* key) {
  // Unsigned values are tested first, since is_number_integer is true for them as well, and one
  // above 2^63 would wrap through get<int64_t>.
  auto it = line.find(key);
  if (it == line.end()) return std::nullopt;
  if (it->is_number_unsigned()) {
    const auto number = it->get<std::uint64_t>();
    if (!std::in_range<Number>(number)) return std::nullopt;
    return static_cast<Number>(number);
  }
  if (!it->is_number_integer()) return std::nullopt;
  const auto number = it->get<std::int64_t>();
  if (!std::in_range<Number>(number)) return std::nullopt;
  return static_cast<Number>(number);
}

// Lowercase only: kHexDigits holds no capitals.
bool IsSha256(const std::string& text) {
  return text.size() == 64 && text.find_first_not_of(kHexDigits) == std::string::npos;
}

// "mtime_ns", or for a time it cannot hold, "mtime_s" and "mtime_nsec".
std::optional<KeptTime> ReadTime(const ordered_json& line) {
  // The single count is tried first; the split pair is the fallback ManifestLine writes when
  // CountOf overflows.
  if (const auto count = WholeNumber<std::int64_t>(line, "mtime_ns")) return KeptTimeOf(*count);
  const auto seconds = WholeNumber<std::int64_t>(line, "mtime_s");
  const auto nanoseconds = WholeNumber<std::uint32_t>(line, "mtime_nsec");
  // The nanosecond part must stay below one second.
  if (!seconds || !nanoseconds || *nanoseconds >= kNanosecondsPerSecond) return std::nullopt;
  return KeptTime{*seconds, *nanoseconds};
}

std::optional<KeptMetadata> ReadMetadata(const ordered_json& line) {
  const std::optional<std::string> mode = Text(line, "mode");
  const auto uid = WholeNumber<std::uint32_t>(line, "uid");
  const auto gid = WholeNumber<std::uint32_t>(line, "gid");
  const std::optional<KeptTime> mtime = ReadTime(line);
  auto xattrs = line.find("xattrs");
  if (!mode || !uid || !gid || !mtime || xattrs == line.end() || !xattrs->is_object())
    return std::nullopt;
  KeptMetadata metadata;
  metadata.uid = *uid;
  metadata.gid = *gid;
  metadata.mtime = *mtime;
  char* end = nullptr;
  // The mode is octal text as "%04o" writes it.
  metadata.mode = static_cast<std::uint32_t>(std::strtoul(mode->c_str(), &end, 8));
  // "" has nothing to parse, "0778" stops at '8' so end is not at the terminator, and "10000"
  // exceeds 07777; all three are refused.
  if (mode->empty() || *end != '\0' || metadata.mode > 07777) return std::nullopt;
  // Any bad xattr name escape or non-hex value drops the whole metadata, not just that entry.
  for (const auto& [name, value] : xattrs->items()) {
    std::optional<std::string> bytes =
        value.is_string() ? FromHex(value.get<std::string>()) : std::nullopt;
    std::optional<std::string> raw_name = UnescapeHostPath(name);
    if (!bytes || !raw_name) return std::nullopt;
    metadata.xattrs.emplace_back(std::move(*raw_name), std::move(*bytes));
  }
  return metadata;
}

// How a person is shown the file of a line's `path`: as the line's `shown` path says it (its
// letter case, its separators), when that names the same file; else as the path itself
// names it. A line never shows one file and puts back another.
std::u16string ShownPathFor(std::u16string_view path, std::u16string_view shown) {
  // An unparsable path gives an empty shown path, which ShownPathOf then replaces with the path
  // itself.
  const std::optional<WindowsPath> named = ParseWindowsPath(path);
  if (!named) return {};
  const std::u16string place = JoinWindowsPath(*named);
  const std::optional<WindowsPath> showing = ParseWindowsPath(shown);
  if (!showing) return place;
  std::u16string shown_place = JoinWindowsPath(*showing);
  // A shown path that differs only in letter case is kept; anything else falls back to the path's
  // own form.
  return UpperCase(shown_place) == UpperCase(place) ? shown_place : place;
}

std::optional<MoveRecord> ReadMove(const ordered_json& line) {
  const std::optional<std::string> path = Text(line, "path");
  const auto size = WholeNumber<std::uint64_t>(line, "size");
  const std::optional<std::string> sha256 = Text(line, "sha256");
  const std::optional<std::string> threat = Text(line, "threat");
  const std::optional<std::string> time = Text(line, "time");
  const std::optional<std::string> stored = Text(line, "stored");
  // The stored name must be the one derived from the hash. Otherwise the line is not a move and
  // may still be read as a restore.
  if (!path || !size || !sha256 || !IsSha256(*sha256) || !threat || !time ||
      stored != StoredName(*sha256))
    return std::nullopt;
  MoveRecord record;
  record.path = Utf16FromUtf8(*path);
  record.shown_path =
      ShownPathFor(record.path, Utf16FromUtf8(Text(line, "shown_path").value_or("")));
  record.size = *size;
  record.sha256 = *sha256;
  record.threat = Utf16FromUtf8(*threat);
  // Lines of earlier versions kept the whole question as their threat.
  record.question = Utf16FromUtf8(Text(line, "question").value_or(*threat));
  std::optional<std::chrono::system_clock::time_point> when = ParseUtcTime(*time);
  // An unreadable time makes the whole line no move.
  if (!when) return std::nullopt;
  record.time = *when;
  if (std::optional<std::string> host_path = Text(line, "host_path")) {
    std::optional<std::string> bytes = UnescapeHostPath(*host_path);
    if (!bytes) return std::nullopt;
    record.host_path = std::move(*bytes);
  }
  // Missing or bad metadata leaves the move standing, with no metadata.
  record.metadata = ReadMetadata(line);
  // A mark that is no text says nothing of where the file went: the move stands without it.
  if (std::optional<std::string> set_aside = Text(line, "set_aside")) {
    record.set_aside = std::move(*set_aside);
    auto at_restart = line.find("at_restart");
    // at_restart is true only when it is a JSON boolean true.
    record.at_restart =
        at_restart != line.end() && at_restart->is_boolean() && at_restart->get<bool>();
  }
  return record;
}

}  // namespace

const std::u16string& ShownPathOf(const MoveRecord& record) {
  // An empty shown path falls back to the path.
  return record.shown_path.empty() ? record.path : record.shown_path;
}

std::string StoredName(std::string_view sha256) {
  std::string name(sha256);
  name += kStoredSuffix;
  return name;
}

// Keys are kept in insertion order; ReadMove finds each by name. Optional keys are left out when
// empty.
std::string ManifestLine(const MoveRecord& record) {
  ordered_json line = ordered_json::object();
  line["path"] = ToDisplayUtf8(record.path);
  if (!record.shown_path.empty()) line["shown_path"] = ToDisplayUtf8(record.shown_path);
  line["size"] = record.size;
  line["sha256"] = record.sha256;
  line["threat"] = ToDisplayUtf8(record.threat);
  line["question"] = ToDisplayUtf8(record.question);
  line["time"] = UtcTime(record.time);
  line["stored"] = StoredName(record.sha256);
  if (!record.host_path.empty()) line["host_path"] = EscapeHostPath(record.host_path);
  if (const std::optional<KeptMetadata>& kept = record.metadata) {
    char mode[8];
    // Four octal digits, "0644" for example, which ReadMetadata parses back with base 8.
    std::snprintf(mode, sizeof mode, "%04o", kept->mode);
    line["mode"] = mode;
    line["uid"] = kept->uid;
    line["gid"] = kept->gid;
    if (const std::optional<std::int64_t> count = CountOf(kept->mtime)) {
      line["mtime_ns"] = *count;
    } else {
      line["mtime_s"] = kept->mtime.seconds;
      line["mtime_nsec"] = kept->mtime.nanoseconds;
    }
    ordered_json xattrs = ordered_json::object();
    for (const auto& [name, value] : kept->xattrs) xattrs[EscapeHostPath(name)] = Hex(value);
    line["xattrs"] = std::move(xattrs);
  }
  if (!record.set_aside.empty()) {
    line["set_aside"] = record.set_aside;
    line["at_restart"] = record.at_restart;
  }
  return Dump(line);
}

// line is the move's line number, and the sha256 must match that move's for ReadMoreManifest to
// accept the restore.
std::string RestoredLine(std::size_t line, const MoveRecord& record,
                         std::chrono::system_clock::time_point time) {
  return Dump({{"restored", line},
               {"path", ToDisplayUtf8(record.path)},
               {"sha256", record.sha256},
               {"time", UtcTime(time)}});
}

ManifestContents ReadManifest(std::string_view text) {
  ManifestContents contents;
  ReadMoreManifest(text, contents);
  return contents;
}

void ReadMoreManifest(std::string_view text, ManifestContents& contents) {
  // Numbering continues from earlier calls, so lines appended later keep their true numbers.
  std::size_t& number = contents.lines;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    // A last piece with no newline was cut short; it is counted unreadable and consumed.
    const bool torn = end == std::string_view::npos;
    const std::string_view line_text = text.substr(0, end);
    text.remove_prefix(torn ? text.size() : end + 1);
    // With exceptions off, bad JSON yields a discarded value, which is not an object.
    const ordered_json line = ordered_json::parse(line_text, nullptr, false);
    if (torn || !line.is_object()) {
      contents.unreadable.push_back(number);
      continue;
    }
    if (std::optional<MoveRecord> record = ReadMove(line)) {
      contents.moved.push_back({number, std::move(*record), std::nullopt});
      continue;
    }
    // A restore names the line of its move, which must come before it and say the same.
    const auto restored = WholeNumber<std::size_t>(line, "restored");
    const std::optional<std::string> time = Text(line, "time");
    std::optional<std::chrono::system_clock::time_point> when =
        time ? ParseUtcTime(*time) : std::nullopt;
    // Moves are in the order of their lines.
    auto entry =
        std::ranges::lower_bound(contents.moved, restored.value_or(0), {}, &ManifestEntry::line);
    // Refuses a restore of a line that is no move, of one later than itself (not read yet), of one
    // already restored, or with another hash. A second restore of one move is therefore
    // unreadable.
    if (!when || entry == contents.moved.end() || entry->line != restored || entry->restored ||
        Text(line, "sha256") != entry->record.sha256) {
      contents.unreadable.push_back(number);
      continue;
    }
    entry->restored = when;
  }
}

// Keeps valid UTF-8 sequences. Control bytes, DEL, '%' and any byte DecodeUtf8 gives length 0 for
// become %xx, so 0xff gives "%ff" and '%' gives "%25".
std::string EscapeHostPath(std::string_view bytes) {
  std::string text;
  while (!bytes.empty()) {
    char32_t code_point = 0;
    const std::size_t length = DecodeUtf8(bytes, code_point);
    const unsigned char first = static_cast<unsigned char>(bytes.front());
    if (length == 0 || first < 0x20 || first == 0x7F || first == '%') {
      text += '%';
      text += kHexDigits[first >> 4];
      text += kHexDigits[first & 0xF];
      bytes.remove_prefix(1);
      continue;
    }
    text.append(bytes.substr(0, length));
    bytes.remove_prefix(length);
  }
  return text;
}

std::optional<std::string> UnescapeHostPath(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes += text[i];
      continue;
    }
    // Two digits must follow the '%': "a%4" fails, while "a%41" gives "aA".
    if (i + 2 >= text.size()) return std::nullopt;
    std::optional<std::string> byte = FromHex(text.substr(i + 1, 2));
    if (!byte) return std::nullopt;
    bytes += *byte;
    i += 2;
  }
  return bytes;
}

// If the text no longer begins with what was read, it was rewritten, so reading starts over. Only
// whole new lines are parsed. With text_ "A\n" and text "A\nB\nC", "B\n" is read and "C" is
// returned.
std::string ManifestCache::CatchUp(const std::string& text) {
  if (!text.starts_with(text_)) {
    text_.clear();
    contents_ = {};
  }
  // Without any newline, npos + 1 wraps to 0.
  const std::size_t whole = text.rfind('\n') + 1;  // 0 without any "\n"
  if (whole > text_.size()) {
    ReadMoreManifest(std::string_view(text).substr(text_.size(), whole - text_.size()),
                     contents_);
    text_.assign(text, 0, whole);
  }
  return text.substr(whole);
}

// The pointer is into contents.moved, so it stays valid only while that vector is left unchanged.
Result<const ManifestEntry*> MoveToPutBack(const ManifestContents& contents, std::size_t line) {
  auto entry = std::ranges::find(contents.moved, line, &ManifestEntry::line);
  if (entry == contents.moved.end())
    return OwnWords(ErrorCode::kNotFound, Msg("line {0} records no move"), {std::to_string(line)});
  if (entry->restored) return OwnWords(ErrorCode::kNotFound, Msg("it was put back already"));
  return &*entry;
}

// Stored copies are named by hash, so another unrestored move with the same hash still needs the
// same stored file.
bool ContentKeptForAnother(const ManifestContents& contents, std::size_t line,
                           std::string_view sha256) {
  return std::ranges::any_of(contents.moved, [&](const ManifestEntry& other) {
    return other.line != line && !other.restored && other.record.sha256 == sha256;
  });
}

}  // namespace orvinta
