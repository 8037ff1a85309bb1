#include "scan/profile_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory_file_system.h"
#include "recording_ui.h"

namespace orvinta {
namespace {

using testing::Utf8;

constexpr std::u16string_view kAllUsers = u"C:\\Documents and Settings\\All Users";
constexpr std::u16string_view kLocal = u"C:\\Documents and Settings\\Local Settings";
constexpr std::u16string_view kOwner = u"C:\\Documents and Settings\\Owner";
constexpr std::u16string_view kGuest = u"C:\\Documents and Settings\\Guest";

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

TEST(FindProfileNameTest, ListsTheProfilesFolder) {
  MemoryDrive drive;
  drive.AddFolder(u"C:\\windows");
  EXPECT_EQ(Utf8(FindProfileName(*drive.Factory()())), "C:\\Documents and Settings\\");
  drive.AddFolder(u"C:\\Documents and Settings");
  EXPECT_EQ(Utf8(FindProfileName(*drive.Factory()())), "C:\\Documents and Settings\\");
  drive.AddFolder(u"C:\\Documents and Settings\\All Users");
  EXPECT_EQ(Utf8(FindProfileName(*drive.Factory()())), "");
  drive.AddFolder(u"C:\\Documents and Settings\\Owner");
  EXPECT_EQ(Utf8(FindProfileName(*drive.Factory()())), "Owner");
}

}  // namespace
}  // namespace orvinta
