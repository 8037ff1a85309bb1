// What a move folder holds: each file moved into it under a name that can neither run nor
// collide, "<sha256>.orvq", and "manifest.jsonl", one JSON object per line, in the order
// things happened. A line for each file moved in:
//
//   {"path":"c:\\windows\\system32\\help.hta",
//    "shown_path":"C:\\Windows\\System32\\help.hta","size":5000,"sha256":"…",
//    "threat":"Worm.Email.VBS_KakWorm.6.a.1","question":"C:\\Windows\\…. Удалить?",
//    "time":"2007-03-01T12:00:00Z","stored":"<sha256>.orvq",
//    "host_path":"windows/system32/help.hta","mode":"0644","uid":1000,"gid":1000,
//    "mtime_ns":1172750400000000000,"xattrs":{"user.DOSATTRIB":"<hex>"}}
//
// "path" is the Windows path the scan moved the file by (in the letter case of its rule),
// "shown_path" the same file as its question showed it, which people are shown; "threat" the
// threat name and "question" the whole question answered Yes, "time" the moment of the move
// in UTC.
// "host_path" is where the file lay below its drive's folder, byte for byte (so a name that
// is not UTF-8, or that the Windows path spells in other letter case, is found again), and
// the rest is what a restore gives back: permission bits, owner, modification time and
// extended attributes (the DOS attributes among them). A modification time that nanoseconds
// since 1970 cannot hold in 64 bits (before 1677, after 2262) is "mtime_s" and "mtime_nsec"
// instead of "mtime_ns". Lines of earlier versions hold only the first six fields, with the
// whole question in "threat".
//
// A running program's image, which Windows keeps on the disk while a program runs it, leaves
// its place for a folder of the program's own on its volume instead of leaving the disk; its
// line then ends with where it went, and whether Windows deletes it at the next restart:
//
//   …,"set_aside":"C:\\Orvinta AV 2007 - удаление при перезагрузке\\<32 hex>.del",
//   "at_restart":true}
//
// A line without them is a file that left its drive; readers of earlier versions, which know
// neither, read such a line as a move like any other, which it is too.
//
// A line for each file put back:
//
//   {"restored":3,"path":"C:\\windows\\system32\\help.hta","sha256":"…","time":"…"}
//
// where "restored" is the number (from 1) of the line of the move. Any other line (one torn
// by a crash, say) is left as it is and skipped by the readers. Both file services write
// these same lines.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error.h"

namespace orvinta {

inline constexpr std::string_view kManifestName = "manifest.jsonl";
inline constexpr std::string_view kStoredSuffix = ".orvq";

// A modification time as file systems keep it: seconds since 1970-01-01 UTC (negative
// before) and the nanoseconds past them, 0 to 999,999,999. Every time a file system allows
// fits, from before 1901 to far past 2262, where nanoseconds in 64 bits end.
struct KeptTime {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
  friend bool operator==(const KeptTime&, const KeptTime&) = default;
};

// Windows counts file times in ticks of 100 ns since 1601, this many of them before 1970.
inline constexpr std::int64_t kWindowsTick = 100;
inline constexpr std::int64_t kWindowsTicksTo1970 = 116'444'736'000'000'000;

// The time `count` units of `unit_ns` nanoseconds after 1970 (before it when negative).
KeptTime KeptTimeOf(std::int64_t count, std::int64_t unit_ns = 1);
// The time in units of `unit_ns` nanoseconds since 1970 (a part of a unit dropped toward the
// past); nothing when 64 bits cannot hold it.
std::optional<std::int64_t> CountOf(const KeptTime& time, std::int64_t unit_ns = 1);

// What a restore needs besides the content to give a file back as it was.
struct KeptMetadata {
  std::uint32_t mode = 0644;  // permission bits
  std::uint32_t uid = 0;
  std::uint32_t gid = 0;
  KeptTime mtime;             // modification time
  std::vector<std::pair<std::string, std::string>> xattrs;  // name and value, any bytes
  friend bool operator==(const KeptMetadata&, const KeptMetadata&) = default;
};

struct MoveRecord {
  std::u16string path;    // the Windows path the scan moved the file by
  // As its question showed it. Read from a line only where it names the file of `path`; else,
  // and for a line of an earlier version, which kept none, `path` as the Windows path it
  // names; "" when `path` is no Windows path.
  std::u16string shown_path;
  std::string host_path;  // below the drive's folder, exact bytes, "/" between names; "" unknown
  std::uint64_t size = 0;
  std::string sha256;
  std::u16string threat;    // the threat name
  std::u16string question;  // the whole question answered Yes
  std::chrono::system_clock::time_point time;
  std::optional<KeptMetadata> metadata;  // absent from lines of earlier versions
  // Where the file went when it stayed on the disk (a running program's image), as people
  // read it; "" when it left its drive. And whether the host deletes it at the next restart.
  std::string set_aside;
  bool at_restart = false;
};

// One file the manifest says was moved in: its line (counted from 1), its record, and when
// it was put back, if it was.
struct ManifestEntry {
  std::size_t line = 0;
  MoveRecord record;
  std::optional<std::chrono::system_clock::time_point> restored;
};

struct ManifestContents {
  std::vector<ManifestEntry> moved;     // in the order of their lines
  std::vector<std::size_t> unreadable;  // lines that are no record: torn, or not this format
  std::size_t lines = 0;                // how many lines were read
};

// "<sha256>.orvq".
std::string StoredName(std::string_view sha256);

// "2007-03-01T12:00:00Z": the moment in UTC, to the second, as the manifest writes it.
std::string UtcTime(std::chrono::system_clock::time_point time);

// The manifest line of one move, ending in "\n"; valid UTF-8 whatever the path holds.
std::string ManifestLine(const MoveRecord& record);
// The line saying the move on line `line` was undone at `time`.
std::string RestoredLine(std::size_t line, const MoveRecord& record,
                         std::chrono::system_clock::time_point time);

// The path a person is shown the file of `record` by: the shown path, or the path when there
// is none.
const std::u16string& ShownPathOf(const MoveRecord& record);

// Every record of a manifest's text. A last line without its "\n" is read as torn.
ManifestContents ReadManifest(std::string_view text);
// The same for `text`, the lines that follow those `contents` holds (which ended with "\n"),
// added to it: a manifest that grows is read once.
void ReadMoreManifest(std::string_view text, ManifestContents& contents);

// What a move folder has read of its manifest, kept between reads so that a manifest that
// grows is parsed once.
class ManifestCache {
 public:
  // Brings the contents up to the whole lines of `text`, the manifest's text now, parsing
  // only those added since (all of it again when it was rewritten), and returns a torn last
  // line's text, if any.
  std::string CatchUp(const std::string& text);
  const ManifestContents& contents() const { return contents_; }

 private:
  std::string text_;  // the manifest's text that `contents_` holds, whole lines
  ManifestContents contents_;
};

// The move on manifest line `line`, to be put back: fails (kNotFound) for a line that is
// no move, or one put back already.
Result<const ManifestEntry*> MoveToPutBack(const ManifestContents& contents, std::size_t line);

// Whether a file kept, other than the one on `line` and not put back, has the content
// `sha256`: its stored copy must then stay.
bool ContentKeptForAnother(const ManifestContents& contents, std::size_t line,
                           std::string_view sha256);

// A host path as valid, printable UTF-8 and back: every byte that is not part of valid
// UTF-8, every control character and "%" itself become "%XX".
std::string EscapeHostPath(std::string_view bytes);
std::optional<std::string> UnescapeHostPath(std::string_view text);

}  // namespace orvinta
