#include "app/common/drive_options.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include "platform/host_file_system.h"
#include "platform/win32_file_system.h"
#endif

namespace orvinta {
namespace {

namespace fs = std::filesystem;

std::optional<char> DriveLetter(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return c;
  return std::nullopt;
}

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool HasDrive(std::span<const DriveMapping> drives, char letter) {
  return std::ranges::any_of(drives, [&](const DriveMapping& d) { return d.letter == letter; });
}

// The drive as messages name it: "C:".
std::string DriveName(char letter) { return std::string(1, letter) + ":"; }

// A folder as messages name it, in UTF-8 on every host.
std::string PathText(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The drives that fill in when C: is not mapped by hand. On Windows these are the machine's
// own drive letters; elsewhere those of the Wine prefix, which `looked_in` then names.
std::vector<DriveMapping> DefaultDrives(const WineEnvironment& env,
                                        std::optional<fs::path>& looked_in) {
#ifdef _WIN32
  (void)env;
  looked_in.reset();
  std::vector<DriveMapping> drives;
  const DriveMap machine = MachineDriveMap();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (const fs::path* root = machine.Find(static_cast<char16_t>(letter)))
      drives.push_back({letter, *root});
  }
  return drives;
#else
  looked_in = WinePrefix(env);
  return looked_in ? WinePrefixDrives(*looked_in) : std::vector<DriveMapping>{};
#endif
}

// Fails when the scan could not read the drive's folder: open and list it, and pass through
// it to what it holds. Without this a drive that cannot be read would look like an empty
// one, and the missing databases would pass for an integrity warning.
#ifdef _WIN32
// Through the Win32 drive itself, which takes every path in its long form: the C++ library's
// own calls on this host stop at 260 characters.
std::optional<StartFailure> CheckReadable(const DriveMapping& drive) {
  DriveMap map;
  const auto letter = static_cast<char16_t>(drive.letter);
  if (!map.Map(letter, drive.folder))
    return StartFailure{StartProblem::kCannotMapDrive, {DriveName(drive.letter)}};
  const std::u16string root{letter, u':', u'\\'};
  auto listed = HostFileSystemFactory(map)()->ListFolders(root);
  if (listed) return std::nullopt;
  return StartFailure{StartProblem::kDriveUnreadable,
                      {PathText(drive.folder), DriveName(drive.letter), listed.error().detail}};
}

// Whether the folder given for a drive is one (a file or nothing there is not).
bool IsFolder(const fs::path& folder) {
  DriveMap map;
  if (!map.Map(u'C', folder)) return false;
  return HostFileSystemFactory(map)()->FolderExists(u"C:\\");
}
#else
std::optional<StartFailure> CheckReadable(const DriveMapping& drive) {
  std::error_code ec;
  fs::directory_iterator listing(drive.folder, ec);
  if (!ec) (void)fs::symlink_status(drive.folder / ".", ec);
  if (!ec) return std::nullopt;
  return StartFailure{StartProblem::kDriveUnreadable,
                      {PathText(drive.folder), DriveName(drive.letter), ec.message()}};
}

bool IsFolder(const fs::path& folder) {
  std::error_code ec;
  return fs::is_directory(folder, ec);
}
#endif

}  // namespace

bool IsBlank(std::string_view text) {
  return std::ranges::all_of(text, [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

std::expected<DriveMapping, StartFailure> ParseDriveOption(std::string_view text) {
  std::optional<char> letter = text.empty() ? std::nullopt : DriveLetter(text[0]);
  if (!letter || text.size() < 3 || text[1] != '=' || IsBlank(text.substr(2))) {
    return std::unexpected(StartFailure{StartProblem::kBadDriveOption, {std::string(text)}});
  }
  // The command line is UTF-8 on every host (a Windows front end converts its wide one).
  const std::string_view folder = text.substr(2);
  return DriveMapping{*letter, fs::path(std::u8string(folder.begin(), folder.end()))};
}

WineEnvironment CurrentWineEnvironment() { return {Variable("WINEPREFIX"), Variable("HOME")}; }

std::optional<fs::path> WinePrefix(const WineEnvironment& env) {
  if (env.wineprefix && !env.wineprefix->empty()) return fs::path(*env.wineprefix);
  if (env.home && !env.home->empty()) return fs::path(*env.home) / ".wine";
  return std::nullopt;
}

std::vector<DriveMapping> WinePrefixDrives(const fs::path& prefix) {
  std::vector<DriveMapping> drives;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(prefix / "dosdevices", ec)) {
    std::string name = entry.path().filename().string();
    std::optional<char> letter =
        name.size() == 2 && name[1] == ':' ? DriveLetter(name[0]) : std::nullopt;
    if (!letter) continue;
    std::error_code link_ec;
    fs::path folder = fs::canonical(entry.path(), link_ec);
    if (link_ec || !fs::is_directory(folder, link_ec) || folder == folder.root_path()) {
      continue;
    }
    if (!HasDrive(drives, *letter)) drives.push_back({*letter, folder});
  }
  std::ranges::sort(drives, {}, &DriveMapping::letter);
  return drives;
}

std::expected<std::vector<DriveMapping>, StartFailure> ResolveDrives(
    std::span<const DriveMapping> given, const WineEnvironment& env, bool need_c) {
  std::vector<DriveMapping> drives;
  for (const DriveMapping& mapping : given) {
    if (HasDrive(drives, mapping.letter)) {
      return std::unexpected(
          StartFailure{StartProblem::kDriveMappedTwice, {DriveName(mapping.letter)}});
    }
    if (!IsFolder(mapping.folder)) {
      // What is there, as far as the host lets us see: a folder on the way that may not be
      // entered hides whether anything is, and says so in its own words.
      std::error_code ec;
      const fs::file_type type = fs::status(mapping.folder, ec).type();
      if (type != fs::file_type::not_found && ec)
        return std::unexpected(
            StartFailure{StartProblem::kDriveUnreadable,
                         {PathText(mapping.folder), DriveName(mapping.letter), ec.message()}});
      return std::unexpected(StartFailure{type == fs::file_type::not_found
                                              ? StartProblem::kDriveMissing
                                              : StartProblem::kDriveNotAFolder,
                                          {PathText(mapping.folder), DriveName(mapping.letter)}});
    }
    if (auto unreadable = CheckReadable(mapping)) return std::unexpected(std::move(*unreadable));
    drives.push_back(mapping);
  }
  if (!HasDrive(drives, 'C')) {
    std::optional<fs::path> prefix;
    for (const DriveMapping& fill : DefaultDrives(env, prefix)) {
      if (!HasDrive(drives, fill.letter)) drives.push_back(fill);
    }
    if (!HasDrive(drives, 'C') && !need_c) {
      std::ranges::sort(drives, {}, &DriveMapping::letter);
      return drives;
    }
    if (!HasDrive(drives, 'C')) {
      if (!prefix) return std::unexpected(StartFailure{StartProblem::kNoDriveC, {}});
      return std::unexpected(StartFailure{StartProblem::kNoDriveCInPrefix, {PathText(*prefix)}});
    }
    // The drive the scan stands on; another drive of the prefix that cannot be read only
    // leaves the places it holds unchecked, and the scan names them.
    const auto c = std::ranges::find(drives, 'C', &DriveMapping::letter);
    if (auto unreadable = CheckReadable(*c)) return std::unexpected(std::move(*unreadable));
  }
  std::ranges::sort(drives, {}, &DriveMapping::letter);
  return drives;
}

std::expected<DriveMap, StartFailure> ToDriveMap(std::span<const DriveMapping> drives) {
  DriveMap map;
  for (const DriveMapping& drive : drives) {
    if (!map.Map(static_cast<char16_t>(drive.letter), drive.folder)) {
      return std::unexpected(
          StartFailure{StartProblem::kCannotMapDrive, {DriveName(drive.letter)}});
    }
  }
  return map;
}

}  // namespace orvinta
