/*
 * Tests how drive letters are found and checked: WinePrefix picks the prefix folder from
 * WINEPREFIX or the home folder, WinePrefixDrives reads the dosdevices links of a prefix, and
 * ResolveDrives merges the drives given on the command line with the prefix's and refuses bad
 * ones. The fixture builds a real prefix in a temporary folder, with links that must be taken and
 * links that must be skipped.
 */
#include "app/common/drive_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace orvinta {
namespace {

namespace fs = std::filesystem;

// A Wine prefix in a fresh temporary folder: drive_c and a floppy folder, with the
// dosdevices/ links Wine makes, including the ones that are no drive of the scan.
class WinePrefixTest : public ::testing::Test {
 protected:
  // Of the six links, only "c:" and "A:" are a letter with one colon leading to an existing folder
  // other than the root, so only A and C are expected as drives.
  void SetUp() override {
    prefix_ = root_ / "prefix";
    fs::create_directories(prefix_ / "dosdevices");
    fs::create_directories(prefix_ / "drive_c");
    fs::create_directories(root_ / "floppy");
    fs::create_directories(root_ / "other_c");
    // A relative target is resolved from the dosdevices folder, so it leads to prefix/drive_c.
    Link("../drive_c", "c:");
    Link(root_ / "floppy", "A:");
    Link("/", "z:");             // the whole host: never a scan drive
    Link("/dev/null", "d::");    // a device entry
    Link(root_ / "gone", "e:");  // a link to nothing
    Link(root_ / "floppy", "cd");
  }
  // Creates the link name inside dosdevices pointing at target; the target need not exist.
  void Link(const fs::path& target, const char* name) {
    fs::create_symlink(target, prefix_ / "dosdevices" / name);
  }

  testing::TempFolder folder_{"wine"};
  // A reference into folder_, so folder_ must stay declared above it: members are initialised in
  // declaration order.
  const fs::path& root_ = folder_.path();
  fs::path prefix_;
};

TEST_F(WinePrefixTest, DrivesAreTheLettersLinkedToFolders) {
  // Paths are expected canonical, letters upper-case even for the "c:" link, and ordered A before
  // C.
  std::vector<DriveMapping> want = {{'A', fs::canonical(root_ / "floppy")},
                                    {'C', fs::canonical(prefix_ / "drive_c")}};
  EXPECT_EQ(WinePrefixDrives(prefix_), want);
}

TEST_F(WinePrefixTest, PrefixComesFromWineprefixThenHome) {
  EXPECT_EQ(WinePrefix({"/p", "/home/u"}), fs::path("/p"));
  // An empty WINEPREFIX counts as unset and falls back to .wine in the home folder; with neither
  // set there is no prefix.
  EXPECT_EQ(WinePrefix({"", "/home/u"}), fs::path("/home/u/.wine"));
  EXPECT_EQ(WinePrefix({std::nullopt, "/home/u"}), fs::path("/home/u/.wine"));
  EXPECT_EQ(WinePrefix({std::nullopt, std::nullopt}), std::nullopt);
}

TEST_F(WinePrefixTest, WineFillsInOnlyWhenCIsNotGiven) {
  WineEnvironment env{prefix_.string(), std::nullopt};
  fs::path floppy = fs::canonical(root_ / "floppy");
  fs::path drive_c = fs::canonical(prefix_ / "drive_c");

  // With nothing given, every drive of the prefix comes in.
  auto only_wine = ResolveDrives({}, env);
  ASSERT_TRUE(only_wine.has_value()) << Describe(only_wine.error());
  EXPECT_EQ(*only_wine, (std::vector<DriveMapping>{{'A', floppy}, {'C', drive_c}}));

  std::vector<DriveMapping> own_a = {{'A', root_ / "other_c"}};
  // A given A replaces the prefix's A, but C still comes from the prefix; once C is given, as in
  // own_c, nothing is taken from the prefix, not even A.
  auto mixed = ResolveDrives(own_a, env);
  ASSERT_TRUE(mixed.has_value()) << Describe(mixed.error());
  EXPECT_EQ(*mixed, (std::vector<DriveMapping>{{'A', root_ / "other_c"}, {'C', drive_c}}));

  std::vector<DriveMapping> own_c = {{'C', root_ / "other_c"}};
  auto given = ResolveDrives(own_c, env);
  ASSERT_TRUE(given.has_value()) << Describe(given.error());
  EXPECT_EQ(*given, own_c);
}

TEST_F(WinePrefixTest, NoDriveCSaysHowToMapOne) {
  // The prefix does not exist, so the message must say how to map C and name the prefix folder it
  // looked in.
  WineEnvironment nowhere{(root_ / "no-prefix").string(), std::nullopt};
  auto drives = ResolveDrives({}, nowhere);
  ASSERT_FALSE(drives.has_value());
  const std::string message = Describe(drives.error());
  EXPECT_NE(message.find("--drive C=DIR"), std::string::npos) << message;
  EXPECT_NE(message.find("WINEPREFIX"), std::string::npos) << message;
  EXPECT_NE(message.find((root_ / "no-prefix").string()), std::string::npos);

  // Giving only A is not enough: without C the result is still a failure.
  std::vector<DriveMapping> only_a = {{'A', root_ / "floppy"}};
  EXPECT_FALSE(ResolveDrives(only_a, nowhere).has_value());
}

TEST_F(WinePrefixTest, GivenDrivesMustBeFoldersAndUnique) {
  WineEnvironment env{prefix_.string(), std::nullopt};
  std::vector<DriveMapping> twice = {{'C', root_ / "other_c"}, {'C', root_ / "floppy"}};
  // Mapping the same letter twice is refused.
  EXPECT_FALSE(ResolveDrives(twice, env).has_value());
  // Nothing there (also behind a link to nothing) is told apart from a file.
  fs::create_symlink(root_ / "gone", root_ / "dangling");
  { std::ofstream(root_ / "a-file") << "x"; }
  struct Case {
    const char* name;
    StartProblem problem;
  };
  // A missing path and a dangling link both give kDriveMissing, a plain file gives
  // kDriveNotAFolder; each names the path first and then "C:".
  for (const Case c : {Case{"gone", StartProblem::kDriveMissing},
                       Case{"dangling", StartProblem::kDriveMissing},
                       Case{"a-file", StartProblem::kDriveNotAFolder}}) {
    SCOPED_TRACE(c.name);
    std::vector<DriveMapping> given = {{'C', root_ / c.name}};
    auto result = ResolveDrives(given, env);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().problem, c.problem);
    EXPECT_EQ(result.error().names,
              (std::vector<std::string>{(root_ / c.name).string(), "C:"}));
  }
}

}  // namespace
}  // namespace orvinta
