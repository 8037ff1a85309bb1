/*
 * Tests how the user profile name is chosen. ProfileNameOf picks the name from listing entries of
 * the profiles folder, and FindProfileName lists that folder on a drive through a RunContext and
 * hands the entries on. Places the run could not list are reported by ReportUnchecked as messages.
 */
#include "scan/profile_name.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/memory_file_system.h"
#include "recording_ui.h"

namespace orvinta {
namespace {

using testing::Utf8;

constexpr std::u16string_view kAllUsers = u"C:\\Documents and Settings\\All Users";
constexpr std::u16string_view kLocal = u"C:\\Documents and Settings\\Local Settings";
constexpr std::u16string_view kOwner = u"C:\\Documents and Settings\\Owner";
constexpr std::u16string_view kGuest = u"C:\\Documents and Settings\\Guest";

// The last entry other than All Users and Local Settings wins, as its bare folder name. With no
// entries the result is the profiles folder path with a trailing backslash, and with only the
// shared folders it is empty. The shared names match in exact letter case only.
TEST(ProfileNameTest, LastUserFolderInListingOrderWins) {
  struct {
    const char* what;
    std::vector<std::u16string> entries;
    std::u16string_view expected;
    // clang-format off
  } const cases[] = {
      {"no entry", {}, u"C:\\Documents and Settings\\"},
      {"All Users then Owner", {std::u16string(kAllUsers), std::u16string(kOwner)}, u"Owner"},
      {"Owner then All Users", {std::u16string(kOwner), std::u16string(kAllUsers)}, u"Owner"},
      {"only All Users", {std::u16string(kAllUsers)}, u""},
      {"only the two shared folders", {std::u16string(kAllUsers), std::u16string(kLocal)}, u""},
      {"two users", {std::u16string(kGuest), std::u16string(kOwner)}, u"Owner"},
      {"two users, other order", {std::u16string(kOwner), std::u16string(kGuest)}, u"Guest"},
      {"letter case counts", {u"C:\\Documents and Settings\\all users"}, u"all users"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf8(ProfileNameOf(c.entries)), Utf8(c.expected));
  }
}

// The ProfileName a run finds on `drive`, and the places it could not check.
std::pair<std::string, std::vector<std::string>> Find(const MemoryDrive& drive) {
  // Each call builds a fresh file system and UI from the drive, so messages from earlier calls do
  // not carry over.
  std::unique_ptr<FileSystemService> fs = drive.Factory()();
  testing::RecordingUi ui;
  RunContext run(*fs, ui);
  const std::u16string name = FindProfileName(run);
  // Must come after FindProfileName, so the places that call could not list are turned into UI
  // messages.
  run.ReportUnchecked();
  std::vector<std::string> messages;
  for (const std::u16string& message : ui.messages()) messages.push_back(Utf8(message));
  return {Utf8(name), messages};
}

TEST(FindProfileNameTest, ListsTheProfilesFolder) {
  using Found = std::pair<std::string, std::vector<std::string>>;
  // The drive grows step by step: with the profiles folder missing, or present but empty, the
  // result is the same path.
  MemoryDrive drive;
  drive.AddFolder(u"C:\\windows");
  EXPECT_EQ(Find(drive), Found("C:\\Documents and Settings\\", {}));
  drive.AddFolder(u"C:\\Documents and Settings");
  EXPECT_EQ(Find(drive), Found("C:\\Documents and Settings\\", {}));
  drive.AddFolder(u"C:\\Documents and Settings\\All Users");
  EXPECT_EQ(Find(drive), Found("", {}));
  drive.AddFolder(u"C:\\Documents and Settings\\Owner");
  EXPECT_EQ(Find(drive), Found("Owner", {}));
  // There but not readable: as with no entry, and the run names it.
  drive.RefuseListing(u"C:\\Documents and Settings");
  EXPECT_EQ(Find(drive), Found("C:\\Documents and Settings\\",
                               {"Не удалось проверить: C:\\Documents and Settings: нет доступа."}));
}

}  // namespace
}  // namespace orvinta
