// What a move folder holds: each file moved into it under a name that can neither run nor
// collide, "<sha256>.orvq", and "manifest.jsonl", one JSON object per line for every file
// moved in, in the order they came:
//
//   {"path":"C:\\windows\\system32\\help.hta","size":5000,"sha256":"…","threat":"…",
//    "time":"2007-03-01T12:00:00Z","stored":"<sha256>.orvq"}
//
// "path" is the Windows path the file was taken from, "threat" the text the user answered
// Yes to, "time" the moment of the move in UTC. Both file services write these same lines.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvinta {

inline constexpr std::string_view kManifestName = "manifest.jsonl";
inline constexpr std::string_view kStoredSuffix = ".orvq";

struct MoveRecord {
  std::u16string_view path;
  std::uint64_t size = 0;
  std::string_view sha256;
  std::u16string_view threat;
  std::chrono::system_clock::time_point time;
};

// "<sha256>.orvq".
std::string StoredName(std::string_view sha256);

// The manifest line of one move, ending in "\n"; valid UTF-8 whatever the path holds.
std::string ManifestLine(const MoveRecord& record);

}  // namespace orvinta
