// The journal of a move folder (".orvq-journal"): what a move or a restore under way has
// done that the manifest does not say yet, so that whoever next holds the folder, on either
// host, settles it. Both hosts write the same text:
//
//   orvq-journal 2 posix                     the format, and which host wrote it
//   move <volume> <file> <size> <time> <copy volume> <copy file> <stored> <path>
//   <the manifest line of the move>
//
// tells whether the drive's file left its drive (the file as it was when its copy was made,
// and where it was: <path> is the host's own bytes, in hexadecimal) and which copy the move
// made. The numbers are the writer's own: on a POSIX host device and inode, size and
// modification time in nanoseconds since 1970; on Windows volume serial and file index,
// size and last-write time in 100-ns ticks since 1601. Or:
//
//   orvq-journal 2 windows
//   restore <drive> <folder> <name> <temporary> <volume> <file> <stored>
//   <the manifest line saying the file is back>
//
// names where a restore is putting a file back: the drive's letter, the folder's host path
// below the drive's folder and the file's host name there (hexadecimal), the temporary name
// it is written under beside its place, the file it wrote (the writer's numbers, once it is
// written) and the stored copy that goes once the line is in. "-" stands for what is not
// there. A journal of an earlier version has no first line, and only a move's head, without
// its word "move"; its writer is told by its path (a POSIX path starts with "/", a Windows
// one is UTF-16 and starts with "\\").
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/move_manifest.h"

namespace orvinta {

// Which host's build wrote a journal: the numbers in it are that host's own.
enum class JournalWriter { kPosix, kWindows };
JournalWriter ThisHostWriter();

struct JournalHead {
  // The drive's file when its copy was made, in the writer's numbers (see above).
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t time = 0;
  // The copy that move made, the same way.
  std::uint64_t copy_volume = 0;
  std::uint64_t copy_file = 0;
  std::string stored;  // the copy's stored name
  std::string path;    // where the drive's file was, as the host's own bytes
};

// A file as the writer's host tells it apart: device and inode, or volume serial and file
// index.
struct JournaledFile {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  friend bool operator==(const JournaledFile&, const JournaledFile&) = default;
};

struct RestoreHead {
  char16_t drive = u'C';
  std::string folder;     // host path of the place's folder below the drive's folder, as walked
  std::string name;       // the file's host name there
  std::string temporary;  // the name it is written under first, beside it; "" for none
  std::optional<JournaledFile> written;  // the file written, once it is
  std::string stored;     // the stored copy that goes with the line; "" when it stays
};

struct Journal {
  JournalWriter writer = JournalWriter::kPosix;
  std::variant<JournalHead, RestoreHead> head;
  std::string line;  // the manifest line that waits, ending in "\n"
};

// The journal's whole text, written by this host.
std::string JournalText(const JournalHead& head, std::string_view line);
std::string JournalText(const RestoreHead& head, std::string_view line);

// Why a journal's text gives nothing to settle.
enum class JournalUnread {
  kTorn,   // no move or restore wrote it whole (or its names lead out of their places)
  kNewer,  // a later version of the program wrote it, in a format this one cannot read
};
std::expected<Journal, JournalUnread> ParseJournal(const std::string& text);

// ".orvq-<16 hexadecimal digits>.tmp": the name of a file on its way, in a move folder or
// beside a place a file is put back at. Nothing else ever has such a name.
bool IsTemporaryName(std::string_view name);
// "<64 hexadecimal digits>.orvq": a stored file's name.
bool IsStoredName(std::string_view name);

}  // namespace orvinta
