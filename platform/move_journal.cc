/*
 * Turns a move folder's journal to and from text. JournalText writes a header naming the format
 * version and this host, then a move or restore head line, then the waiting manifest line.
 * ParseJournal reads that back, and also takes the earlier headless form holding only a move's
 * head. Names and paths go as lowercase hexadecimal, with "-" for an empty field, so that reading
 * words split at whitespace keeps every field in its place. Any mismatch, leftover word or missing
 * final newline gives kTorn; a higher version or an unknown writer gives kNewer.
 */
#include "platform/move_journal.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

namespace orvinta {
namespace {

constexpr std::string_view kMagic = "orvq-journal";
constexpr int kVersion = 2;
// Stream extraction skips whitespace, so an empty field would shift every later one; "-" holds its
// place.
constexpr std::string_view kNone = "-";
constexpr std::string_view kHexDigits = "0123456789abcdef";

std::string_view WriterName(JournalWriter writer) {
  return writer == JournalWriter::kPosix ? "posix" : "windows";
}

// Bytes as hexadecimal digits; "-" for none, so that no field is ever empty.
std::string HexOf(std::string_view bytes) {
  if (bytes.empty()) return std::string(kNone);
  std::string text;
  for (unsigned char byte : bytes) {
    // High half first, so the byte 0x2f becomes "2f".
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xF];
  }
  return text;
}

// The inverse of HexOf. "-" gives no bytes. An odd length, or any digit outside lowercase hex
// ("AB" included), gives nullopt.
std::optional<std::string> FromHexText(const std::string& text) {
  if (text == kNone) return std::string();
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const std::size_t high = kHexDigits.find(text[i]);
    const std::size_t low = kHexDigits.find(text[i + 1]);
    if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
    // At most 15 * 16 + 15 = 255 for "ff", so every pair fits one byte.
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// Always stamped with this build's version and host, whatever host wrote the journal it replaces.
std::string Header() {
  return std::string(kMagic) + " " + std::to_string(kVersion) + " " +
         std::string(WriterName(ThisHostWriter())) + "\n";
}

// Whether `path` can be where the writer's drive file was: an absolute POSIX path, or a
// Windows long path in UTF-16; neither holding a NUL, which would end it early for a call.
bool PathOfWriter(std::string_view path, JournalWriter writer) {
  if (writer == JournalWriter::kPosix)
    return path.starts_with('/') && path.find('\0') == std::string_view::npos;
  // Windows paths are UTF-16 little-endian bytes, so a backslash is the pair "\\\0". An odd byte
  // count cannot be whole code units.
  if (path.size() % 2 != 0 || !path.starts_with(std::string_view("\\\0\\\0", 4))) return false;
  // Steps by code unit; a NUL code unit has both of its bytes zero.
  for (std::size_t i = 0; i < path.size(); i += 2)
    if (path[i] == '\0' && path[i + 1] == '\0') return false;
  return true;
}

// The eight fields in the order JournalText writes them. A word that is not a number fails
// extraction, and the path is hex that must decode.
std::optional<JournalHead> ReadMoveHead(std::istringstream& fields) {
  JournalHead head;
  std::string path;
  if (!(fields >> head.volume >> head.file >> head.size >> head.time >> head.copy_volume >>
        head.copy_file >> head.stored >> path) ||
      !IsStoredName(head.stored))
    return std::nullopt;
  std::optional<std::string> bytes = FromHexText(path);
  if (!bytes) return std::nullopt;
  head.path = std::move(*bytes);
  return head;
}

std::optional<RestoreHead> ReadRestoreHead(std::istringstream& fields) {
  RestoreHead head;
  std::string drive, folder, name, volume, file;
  // The drive must be one capital letter A to Z, as JournalText writes it.
  if (!(fields >> drive >> folder >> name >> head.temporary >> volume >> file >> head.stored) ||
      drive.size() != 1 || drive[0] < 'A' || drive[0] > 'Z')
    return std::nullopt;
  head.drive = static_cast<char16_t>(drive[0]);
  std::optional<std::string> folder_bytes = FromHexText(folder);
  std::optional<std::string> name_bytes = FromHexText(name);
  // The folder may decode to nothing (the drive's folder itself), but a restore always names a
  // file.
  if (!folder_bytes || !name_bytes || name_bytes->empty()) return std::nullopt;
  head.folder = std::move(*folder_bytes);
  head.name = std::move(*name_bytes);
  // Undoes the "-" written for an empty temporary or stored name before the names are checked.
  if (head.temporary == kNone) head.temporary.clear();
  if (head.stored == kNone) head.stored.clear();
  if ((!head.temporary.empty() && !IsTemporaryName(head.temporary)) ||
      (!head.stored.empty() && !IsStoredName(head.stored)))
    return std::nullopt;
  // If only one of the two is "-", that "-" fails to read as a number, and the head is torn.
  if (volume != kNone || file != kNone) {
    JournaledFile written;
    std::istringstream numbers(volume + " " + file);
    // The eof test refuses trailing text, such as "5x" for a file number.
    if (!(numbers >> written.volume >> written.file) || !(numbers >> std::ws).eof())
      return std::nullopt;
    head.written = written;
  }
  return head;
}

}  // namespace

JournalWriter ThisHostWriter() {
#ifdef _WIN32
  return JournalWriter::kWindows;
#else
  return JournalWriter::kPosix;
#endif
}

std::string JournalText(const JournalHead& head, std::string_view line) {
  std::ostringstream text;
  text << Header() << "move " << head.volume << ' ' << head.file << ' ' << head.size << ' '
       << head.time << ' ' << head.copy_volume << ' ' << head.copy_file << ' ' << head.stored
       << ' ' << HexOf(head.path) << '\n'
       << line;
  return text.str();
}

std::string JournalText(const RestoreHead& head, std::string_view line) {
  std::ostringstream text;
  // The letter narrows back to char; ReadRestoreHead accepts only A to Z.
  text << Header() << "restore " << static_cast<char>(head.drive) << ' ' << HexOf(head.folder)
       << ' ' << HexOf(head.name) << ' ' << (head.temporary.empty() ? kNone : head.temporary)
       << ' ';
  if (head.written) {
    text << head.written->volume << ' ' << head.written->file;
  } else {
    text << kNone << ' ' << kNone;
  }
  text << ' ' << (head.stored.empty() ? kNone : head.stored) << '\n' << line;
  return text.str();
}

std::expected<Journal, JournalUnread> ParseJournal(const std::string& text) {
  const auto torn = std::unexpected(JournalUnread::kTorn);
  // A write cut short lacks the final newline. Because of it, the find below always finds one.
  if (!text.ends_with('\n')) return torn;
  std::size_t end = text.find('\n');
  Journal journal;
  std::istringstream first(text.substr(0, end));
  std::string word;
  first >> word;
  std::string kind = "move";
  std::istringstream head_fields;
  if (word == kMagic) {
    int version = 0;
    std::string writer;
    if (!(first >> version >> writer)) return torn;
    // Newer is judged before trailing words, so a later format may add words to this line.
    if (version > kVersion) return std::unexpected(JournalUnread::kNewer);
    // An older version number under the magic word is torn: the earlier format had no header.
    if (version != kVersion || !(first >> std::ws).eof()) return torn;
    if (writer == WriterName(JournalWriter::kPosix)) {
      journal.writer = JournalWriter::kPosix;
    } else if (writer == WriterName(JournalWriter::kWindows)) {
      journal.writer = JournalWriter::kWindows;
    } else {
      return std::unexpected(JournalUnread::kNewer);  // a host this version does not know
    }
    const std::size_t head_end = text.find('\n', end + 1);
    if (head_end == std::string::npos) return torn;
    // The second line is the head; its first word picks move or restore.
    head_fields.str(text.substr(end + 1, head_end - end - 1));
    head_fields >> kind;
    end = head_end;
  } else {
    // An earlier version's: a move's head alone.
    head_fields.str(text.substr(0, end));
  }
  if (kind == "move") {
    std::optional<JournalHead> head = ReadMoveHead(head_fields);
    if (!head) return torn;
    if (word != kMagic) {
      // Headless journals name no writer, so the path's first byte decides: "/" means POSIX.
      journal.writer = head->path.starts_with('/') ? JournalWriter::kPosix : JournalWriter::kWindows;
    }
    // A head whose path does not fit its writer (a POSIX path with a NUL, a Windows one of odd
    // length) is torn.
    if (!PathOfWriter(head->path, journal.writer)) return torn;
    journal.head = std::move(*head);
  } else if (kind == "restore") {
    std::optional<RestoreHead> head = ReadRestoreHead(head_fields);
    if (!head) return torn;
    journal.head = std::move(*head);
  } else {
    return torn;
  }
  // Any word left on the head line means a different layout, so it is torn.
  if (!(head_fields >> std::ws).eof()) return torn;
  journal.line = text.substr(end + 1);
  // Exactly one line ending in "\n": "x\n" passes, while "" and "x\ny\n" are torn.
  if (journal.line.empty() || journal.line.find('\n') != journal.line.size() - 1) return torn;
  return journal;
}

bool IsTemporaryName(std::string_view name) {
  constexpr std::string_view kPrefix = ".orvq-";
  constexpr std::string_view kSuffix = ".tmp";
  constexpr std::size_t kDigits = 16;
  // ".orvq-" plus 16 digits plus ".tmp" makes 26 characters; only lowercase hex digits pass.
  if (name.size() != kPrefix.size() + kDigits + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix))
    return false;
  const std::string_view digits = name.substr(kPrefix.size(), kDigits);
  return digits.find_first_not_of(kHexDigits) == std::string_view::npos;
}

bool IsStoredName(std::string_view name) {
  constexpr std::size_t kDigits = 64;
  // 64 lowercase hex digits, as StoredName makes from a SHA-256, then the suffix.
  return name.size() == kDigits + kStoredSuffix.size() && name.ends_with(kStoredSuffix) &&
         name.substr(0, kDigits).find_first_not_of(kHexDigits) == std::string_view::npos;
}

}  // namespace orvinta
