// The journal of a move folder (".orvq-journal"): the manifest line of the move under way,
// after a head line that tells whoever next holds the folder whether the drive's file left
// its drive (the file as it was when its copy was made, and where it was) and which copy
// that move made. Both hosts write the same text; only what the numbers name differs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvinta {

struct JournalHead {
  // The drive's file when its copy was made: on a POSIX host device and inode, size and
  // modification time in nanoseconds; on Windows volume serial and file index, size and
  // last-write time in 100-ns ticks.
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

// The journal's whole text: the head line, then `line` (a manifest line, ending in "\n").
std::string JournalText(const JournalHead& head, std::string_view line);

// The head and the manifest line of a journal's text; nothing when the text is not one a
// move wrote whole (torn, or a stored name that leads out of the folder).
std::optional<std::pair<JournalHead, std::string>> ParseJournal(const std::string& text);

}  // namespace orvinta
