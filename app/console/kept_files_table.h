// The readable listing of a move folder as a table a person reads down: a header, then one
// row per file moved in, its state, size and date in columns aligned by the terminal columns
// their text takes, its path last on the row and its threat under the path, and a note, if
// any, under that. Paths and threats
// hold runs of spaces, so no run of spaces could tell their fields apart: each has a line of
// its own end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvinta {

struct KeptFileRow {
  std::string state;   // kept, restored, or its kept copy gone: the user's words
  std::string size;    // as ReadableSize gives it
  std::string date;    // of the state: when it was moved or put back
  std::string path;    // shown, control characters escaped
  std::string threat;  // the same
  std::string note;    // a line under the threat (where a running program went); "" for none
};

struct KeptFilesTable {
  std::string header;
  std::vector<std::string> rows;  // each row's two lines (three with a note), "\n" between them
};

// The table of `rows` under the column titles `titles` (state, size, date, path and threat).
KeptFilesTable LayOutKeptFiles(std::span<const KeptFileRow> rows,
                               const std::vector<std::string>& titles);

// `bytes` as a person reads a size: "300 B", "4.9 KiB", "2.0 MiB", "1.5 GiB" (the units in
// the user's words).
std::string ReadableSize(std::uint64_t bytes);

}  // namespace orvinta
