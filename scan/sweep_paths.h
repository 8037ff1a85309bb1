// The four folder sweeps of a ScanRun and the fixed path texts of each.
//
// Every row names one folder four times: the path asked of FolderExists, the folder given to
// the file listing, the prefix of the full path given to GetFile, and the prefix that names a
// file in a signature prompt. The file system ignores letter case, so the first three name
// the same folder; the display prefix is shown letter for letter as it stands. The heuristic
// prompts name the file with prefixes of their own (name_heuristics.h).
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace orvinta {

// The sweeps, in the order a run makes them.
enum class Sweep { kSystem32, kTemp, kWindows, kSystem };

struct SweepPaths {
  Sweep sweep;
  std::u16string_view exists_path;       // asked of FolderExists
  std::u16string_view listing_folder;    // given to ListFiles
  std::u16string_view record_prefix;     // + listing name = the path given to GetFile
  std::u16string_view signature_prefix;  // names the file in a signature prompt; the
                                         // system sweep has no signatures
};

// clang-format off
inline constexpr SweepPaths kSweepPaths[] = {
    {Sweep::kSystem32, u"C:\\windows\\system32", u"C:\\windows\\system32\\",
     u"c:\\windows\\system32\\", u"C:\\Windows\\System32\\"},
    {Sweep::kTemp, u"C:\\windows\\temp", u"C:\\windows\\Temp\\", u"c:\\windows\\temp\\",
     u"C:\\Windows\\Temp\\"},
    {Sweep::kWindows, u"C:\\windows", u"C:\\windows\\", u"c:\\windows\\", u"C:\\Windows\\"},
    {Sweep::kSystem, u"C:\\windows\\system", u"C:\\windows\\system\\",
     u"c:\\windows\\system\\", u""},
};
// clang-format on

// Whether row i of the table is the row of the i-th Sweep, as PathsOf relies on.
constexpr bool RowsFollowSweepOrder() {
  for (std::size_t i = 0; i < std::size(kSweepPaths); ++i) {
    if (kSweepPaths[i].sweep != static_cast<Sweep>(i)) return false;
  }
  return std::size(kSweepPaths) == 4;
}
static_assert(RowsFollowSweepOrder(), "kSweepPaths holds one row per Sweep, in Sweep order");

// The paths of one sweep.
constexpr const SweepPaths& PathsOf(Sweep sweep) {
  return kSweepPaths[static_cast<std::size_t>(sweep)];
}

}  // namespace orvinta
