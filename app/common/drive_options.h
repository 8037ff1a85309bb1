// Which host folder each Windows drive letter stands for, as both front ends take it from
// the command line: "--drive L=DIR" mappings, completed when they leave drive C: unmapped
// from the user's Wine prefix (on Linux) or the machine's own drive letters (on Windows).
//
// Promises: letters come out upper-case and unique; every folder exists and is a directory;
// a successful resolution always maps C:, and C: and every folder given by hand can be
// listed and passed through (a drive that cannot be read fails here, not as empty). Failures are StartFailure values, which each front
// end words for its user.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/start_failure.h"
#include "platform/drive_map.h"

namespace orvinta {

struct DriveMapping {
  char letter = 'C';  // 'A' to 'Z'
  std::filesystem::path folder;
  friend bool operator==(const DriveMapping&, const DriveMapping&) = default;
};

// Whether an option's text holds nothing a name could be made of: nothing, or only blanks and
// control characters (an unset variable in a script, say). Letters of any script are no blank.
bool IsBlank(std::string_view text);

// One "L=DIR" option text: a letter in either case, "=", a folder that is no blank (not
// looked at here).
std::expected<DriveMapping, StartFailure> ParseDriveOption(std::string_view text);

// What the Wine fallback reads from the environment.
struct WineEnvironment {
  std::optional<std::string> wineprefix;  // $WINEPREFIX
  std::optional<std::string> home;        // $HOME
};
WineEnvironment CurrentWineEnvironment();

// The prefix Wine itself would use: $WINEPREFIX when set and not empty, else ~/.wine.
// Nothing when neither variable helps.
std::optional<std::filesystem::path> WinePrefix(const WineEnvironment& env);

// The drives of a Wine prefix: each link "x:" in its dosdevices/ folder that leads to a
// folder, in letter order. Device entries ("d::") are not drives. A link that leads to the
// host's root folder is left out: that is Wine's window onto the whole host, not a Windows
// drive, and a scan must never reach beyond the Windows installation.
std::vector<DriveMapping> WinePrefixDrives(const std::filesystem::path& prefix);

// The drive map a scan uses: the given mappings (a letter at most once, each folder an
// existing directory); when they leave C: unmapped, the Wine prefix's drives (on Windows,
// the machine's own) fill in every letter the user did not map. Fails when C: is still
// unmapped, unless `need_c` is false (a listing of a move folder, which reads no drive).
std::expected<std::vector<DriveMapping>, StartFailure> ResolveDrives(
    std::span<const DriveMapping> given, const WineEnvironment& env, bool need_c = true);

// The platform's drive map of the mappings. Fails for a letter that is no drive letter.
std::expected<DriveMap, StartFailure> ToDriveMap(std::span<const DriveMapping> drives);

}  // namespace orvinta
