// The promises of FileSystemService::Move, run over every implementation, with the move
// folder on the drive's own file system and on another one.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <tuple>

#include "platform/host_name.h"
#include "tests/platform/test_drive.h"

namespace orvinta::testing {
namespace {

using nlohmann::json;

// "abc" and its SHA-256, as every implementation of the digest knows them.
constexpr std::string_view kAbc = "abc";
// The hex SHA-256 digest of kAbc, the digest every successful move of kAbc must report.
constexpr std::string_view kAbcSha256 =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
// The stored name is the digest followed by ".orvq", checked both as the kept file's name and as
// the manifest's "stored" field.
constexpr std::string_view kAbcStored =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad.orvq";
// A question with Cyrillic text and runs of spaces; the manifest must carry it as its UTF-8
// display form, unchanged.
constexpr std::u16string_view kQuestion =
    u"C:\\Windows\\System32\\help.hta  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?";
// The threat name and question passed to every move in this suite.
constexpr Finding kFinding = {u"Worm.Email.VBS_KakWorm.6.a.1", kQuestion};

using MoveParam = std::tuple<TestDriveKind, bool>;  // the drive; the other file system

// Runs each test once per drive kind and move-folder placement; SetUp skips the test when that
// drive cannot make the move folder asked for.
class MoveContract : public ::testing::TestWithParam<MoveParam> {
 protected:
  void SetUp() override {
    // Tests that loop over rows call FreshDrive again for each row, so each row starts from an
    // empty drive.
    if (!FreshDrive())
      GTEST_SKIP() << "no move folder on another file system here: a tmpfs needs root, and a "
                      "Windows test has no second volume; run as root on Linux to test moves "
                      "that copy between file systems";
  }

  // A new drive with its move folder; false when no such folder can be made here.
  bool FreshDrive() {
    drive_ = std::get<0>(GetParam()).make();
    return drive_->UseMoveFolder(std::get<1>(GetParam()));
  }

  // Each call makes a new service, so a check made after a move does not rest on what an earlier
  // service remembered.
  std::unique_ptr<FileSystemService> Service() { return drive_->Factory()(); }

  // Moves the file at `path` (fetched by a new service) with kFinding.
  Result<MovedFile> MoveAt(std::u16string_view path) {
    auto fs = Service();
    auto file = fs->GetFile(path);
    // A failed fetch is passed through as the move's own error.
    if (!file) return std::unexpected(file.error());
    return fs->Move(*file, kFinding);
  }

  // Nothing of a move is left in the move folder.
  void ExpectNothingStored() {
    EXPECT_EQ(drive_->MoveFolderFiles(), (std::map<std::string, std::string>{}));
    EXPECT_EQ(drive_->ManifestLines(), std::vector<std::string>{});
  }

  std::unique_ptr<TestDrive> drive_;
};

std::string Show(std::u16string_view text) { return ToDisplayUtf8(text); }

// Whole seconds since the epoch, used to bracket the manifest's time; truncation to seconds keeps
// a time written in the same second inside the bracket.
std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Seconds since the epoch of "2007-03-01T12:00:00Z"; -1 when the text has another form.
std::int64_t ParseUtc(const std::string& text) {
  // regex_match needs the whole text to fit, so trailing text or a missing "Z" gives -1.
  static const std::regex kForm(R"((\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)Z)");
  std::smatch part;
  if (!std::regex_match(text, part, kForm)) return -1;
  auto number = [&](int i) { return std::stoi(part[i].str()); };
  // For example, "1970-01-02T00:00:01Z" gives day 1, which is 86400 seconds, plus 1 second: 86401.
  const std::chrono::sys_days day = std::chrono::year(number(1)) /
                                    static_cast<unsigned>(number(2)) /
                                    static_cast<unsigned>(number(3));
  return day.time_since_epoch() / std::chrono::seconds(1) + number(4) * 3600 + number(5) * 60 +
         number(6);
}

TEST_P(MoveContract, StoresTheFileUnderItsDigestAndRecordsIt) {
  drive_->AddFile(u"C:\\windows\\system32\\help.hta", kAbc);
  drive_->AddFile(u"C:\\windows\\system32\\other.exe", "other");
  const std::int64_t before = Now();
  // The path is asked in a case the file was not added in; the move still finds it, and the
  // manifest keeps the path exactly as asked.
  auto moved = MoveAt(u"c:\\WINDOWS\\system32\\help.hta");
  const std::int64_t after = Now();
  ASSERT_TRUE(moved.has_value()) << moved.error().detail;
  EXPECT_EQ(moved->sha256, kAbcSha256);
  // In the move folder, by the host's own separator.
  EXPECT_TRUE(moved->stored_path.ends_with("/" + std::string(kAbcStored)) ||
              moved->stored_path.ends_with("\\" + std::string(kAbcStored)))
      << moved->stored_path;
  EXPECT_FALSE(drive_->HasEntry(u"C:\\windows\\system32\\help.hta"));
  EXPECT_TRUE(drive_->HasEntry(u"C:\\windows\\system32\\other.exe"));
  // The kept file holds the original bytes under the stored name, and is the only one, the
  // manifest not counted.
  EXPECT_EQ(drive_->MoveFolderFiles(),
            (std::map<std::string, std::string>{{std::string(kAbcStored), std::string(kAbc)}}));

  const std::vector<std::string> lines = drive_->ManifestLines();
  ASSERT_EQ(lines.size(), 1u);
  // Each manifest entry is one JSON object ending in a newline.
  ASSERT_TRUE(lines[0].ends_with("\n"));
  const json line = json::parse(lines[0]);
  EXPECT_EQ(line["path"], "c:\\WINDOWS\\system32\\help.hta");  // as it was shown
  EXPECT_EQ(line["size"], 3);
  EXPECT_EQ(line["sha256"], kAbcSha256);
  EXPECT_EQ(line["threat"], "Worm.Email.VBS_KakWorm.6.a.1");
  EXPECT_EQ(line["question"], Show(kQuestion));
  EXPECT_EQ(line["stored"], kAbcStored);
  // A time in another form parses to -1 and fails the lower bound.
  const std::int64_t time = ParseUtc(line["time"].get<std::string>());
  EXPECT_GE(time, before) << line["time"];
  EXPECT_LE(time, after) << line["time"];

  // What the service knew of the file is gone with it.
  auto fs = Service();
  // A new service must not find the moved file either.
  EXPECT_FALSE(fs->FileExists(u"C:\\windows\\system32\\help.hta"));
}

enum class Refusal { kReadOnly, kReplaced, kThroughLink, kFolderMovedOut, kUnknownAttributes };

struct RefusalCase {
  const char* name;
  Refusal refusal;
  std::u16string_view path;  // the file moved
  ErrorCode code;
  // Left empty where hosts word the detail differently, and then only the code is checked.
  std::string_view detail;  // word for word, where every host words it alike; else ""
};

// clang-format off
constexpr RefusalCase kRefusals[] = {
    {"read-only", Refusal::kReadOnly, u"C:\\r\\x.exe", ErrorCode::kReadOnly, "C:\\r\\x.exe"},
    {"replaced since fetched", Refusal::kReplaced, u"C:\\r\\x.exe", ErrorCode::kChanged, "replaced since it was fetched: C:\\r\\x.exe"},
    {"through a link to a folder", Refusal::kThroughLink, u"C:\\link\\x.exe", ErrorCode::kThroughLink, "a folder on the way is a link: C:\\link\\x.exe"},
    {"folder moved out", Refusal::kFolderMovedOut, u"C:\\r\\x.exe", ErrorCode::kChanged, ""},
    {"attributes cannot be told", Refusal::kUnknownAttributes, u"C:\\r\\x.exe", ErrorCode::kUnknownAttributes, ""},
};
// clang-format on

TEST_P(MoveContract, RefusesWhatADeleteRefusesAndKeepsNothing) {
  // Each row starts a fresh drive, so one row's staged refusal does not leak into the next.
  for (const RefusalCase& row : kRefusals) {
    SCOPED_TRACE(row.name);
    // Skipped on drives that cannot hold a link to a folder.
    if (row.refusal == Refusal::kThroughLink && !drive_->HoldsFolderLinks())
      continue;  // Wine shows a host's links as plain folders
    ASSERT_TRUE(FreshDrive());
    drive_->AddFile(u"C:\\r\\x.exe", kAbc);
    if (row.refusal == Refusal::kThroughLink) drive_->AddFolderLink(u"C:\\link", u"C:\\r");
    if (row.refusal == Refusal::kReadOnly) drive_->RemoveWriteBits(u"C:\\r\\x.exe");
    // Skipped when the host file system cannot stage unknown attributes.
    if (row.refusal == Refusal::kUnknownAttributes &&
        !drive_->MakeAttributesUnknown(u"C:\\r\\x.exe"))
      continue;  // no user extended attributes on this host file system
    auto fs = Service();
    auto file = fs->GetFile(row.path);
    ASSERT_TRUE(file.has_value()) << file.error().detail;
    // The file is replaced after it was fetched and before the move, so the move must notice the
    // fetched file is gone.
    if (row.refusal == Refusal::kReplaced) drive_->ReplaceFile(u"C:\\r\\x.exe", "new");
    // The same path then holds a new file with the same content, so the move must tell files apart
    // by more than path and content.
    if (row.refusal == Refusal::kFolderMovedOut) {
      drive_->MoveOut(u"C:\\r");
      drive_->AddFile(u"C:\\r\\x.exe", kAbc);  // the same content, another file
    }
    auto moved = fs->Move(*file, kFinding);
    ASSERT_FALSE(moved.has_value());
    EXPECT_EQ(moved.error().code, row.code) << moved.error().detail;
    if (!row.detail.empty()) {
      EXPECT_EQ(moved.error().detail, row.detail);
    }
    // The file at the original path is kept, and the move folder and manifest stay empty.
    EXPECT_TRUE(drive_->HasEntry(u"C:\\r\\x.exe"));
    ExpectNothingStored();
  }
}

TEST_P(MoveContract, AFailedDeleteAtTheEndTakesTheMoveBack) {
  drive_->AddFile(u"C:\\r\\x.exe", kAbc);
  drive_->MakeUndeletable(u"C:\\r\\x.exe");
  // Runs the move without privileges and gathers failed checks as text, so an empty string means
  // every check held; the expected code is whatever the drive's undeletable staging produces.
  const std::string failures = drive_->RunUnprivileged([&](Checks& check) {
    auto moved = MoveAt(u"C:\\r\\x.exe");
    check.Expect(!moved && moved.error().code == drive_->UndeletableReason(),
                 "the move fails as the delete does");
  });
  EXPECT_EQ(failures, "");
  EXPECT_TRUE(drive_->HasEntry(u"C:\\r\\x.exe"));
  ExpectNothingStored();
}

// Moving one hard-linked name removes only that name; the other name still reads the same bytes,
// and one copy is kept with one manifest line.
TEST_P(MoveContract, MovingOneNameOfAFileWithTwoCopiesItAndTheOtherNameKeepsIt) {
  drive_->AddFile(u"C:\\r\\one.exe", kAbc);
  drive_->AddHardLink(u"C:\\r\\two.exe", u"C:\\r\\one.exe");
  auto moved = MoveAt(u"C:\\r\\two.exe");
  ASSERT_TRUE(moved.has_value()) << moved.error().detail;
  EXPECT_FALSE(drive_->HasEntry(u"C:\\r\\two.exe"));
  auto fs = Service();
  auto one = fs->GetFile(u"C:\\r\\one.exe");
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(fs->ReadAll(*one).value(), kAbc);
  EXPECT_EQ(drive_->MoveFolderFiles(),
            (std::map<std::string, std::string>{{std::string(kAbcStored), std::string(kAbc)}}));
  EXPECT_EQ(drive_->ManifestLines().size(), 1u);
}

// Two files with the same content share one stored file, while each move adds its own manifest
// line, in the order the moves ran.
TEST_P(MoveContract, TheSameContentIsKeptOnceAndRecordedEachTime) {
  drive_->AddFile(u"C:\\a\\x.exe", kAbc);
  drive_->AddFile(u"C:\\b\\y.exe", kAbc);
  for (std::u16string_view path : {u"C:\\a\\x.exe", u"C:\\b\\y.exe"}) {
    auto moved = MoveAt(path);
    ASSERT_TRUE(moved.has_value()) << Show(path) << ": " << moved.error().detail;
    EXPECT_EQ(moved->sha256, kAbcSha256);
    EXPECT_FALSE(drive_->HasEntry(path));
  }
  EXPECT_EQ(drive_->MoveFolderFiles(),
            (std::map<std::string, std::string>{{std::string(kAbcStored), std::string(kAbc)}}));
  const std::vector<std::string> lines = drive_->ManifestLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(json::parse(lines[0])["path"], "C:\\a\\x.exe");
  EXPECT_EQ(json::parse(lines[1])["path"], "C:\\b\\y.exe");
}

// A stored name already holding other bytes is not taken as this content's copy nor overwritten:
// the move fails with kIo, the file stays, and no manifest line is written.
TEST_P(MoveContract, AStoredNameHeldByOtherContentIsNeitherTrustedNorReplaced) {
  drive_->AddFile(u"C:\\r\\x.exe", kAbc);
  drive_->PutInMoveFolder(kAbcStored, "not abc");
  auto moved = MoveAt(u"C:\\r\\x.exe");
  ASSERT_FALSE(moved.has_value());
  EXPECT_EQ(moved.error().code, ErrorCode::kIo) << moved.error().detail;
  EXPECT_TRUE(drive_->HasEntry(u"C:\\r\\x.exe"));
  EXPECT_EQ(drive_->MoveFolderFiles(),
            (std::map<std::string, std::string>{{std::string(kAbcStored), "not abc"}}));
  EXPECT_EQ(drive_->ManifestLines(), std::vector<std::string>{});
}

TEST_P(MoveContract, AnEmptyFileMovesToo) {
  drive_->AddFile(u"C:\\r\\empty.exe", "");
  auto moved = MoveAt(u"C:\\r\\empty.exe");
  ASSERT_TRUE(moved.has_value()) << moved.error().detail;
  // The well-known SHA-256 digest of empty input; an empty file is kept like any other.
  EXPECT_EQ(moved->sha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_FALSE(drive_->HasEntry(u"C:\\r\\empty.exe"));
  EXPECT_EQ(drive_->MoveFolderFiles().size(), 1u);
}

// A file a program maps (its own image, while it runs) is kept all the same, and leaves its
// place as SetAside takes it: its manifest line says where it went and whether it goes at the
// restart, and only that name goes on the list of deletions at the restart.
TEST_P(MoveContract, AFileAProgramMapsIsKeptAndLeavesItsPlaceForTheRestart) {
  // Both runs share one drive_ and use different paths, so the second run sees the first run's
  // kept file, manifest line and restart entry.
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "the list refuses it" : "the list takes it");
    const std::u16string path = refused ? u"C:\\r\\refused.exe" : u"C:\\r\\run.exe";
    drive_->AddFile(path, kAbc);
    // Skipped where a program's image cannot be staged as in use.
    if (!drive_->MapAsProgram(path))
      GTEST_SKIP() << "a running program's image is an ordinary file here";
    if (refused) drive_->RefuseRestartDeletions();
    auto moved = MoveAt(path);
    ASSERT_TRUE(moved.has_value()) << moved.error().detail;
    // A file in use is still moved: in_use tells why it could not be removed in place and where it
    // was set aside.
    ASSERT_TRUE(moved->in_use.has_value());
    EXPECT_EQ(moved->in_use->why.code, ErrorCode::kInUse);
    const SetAsideFile& aside = moved->in_use->set_aside;
    // not_at_restart is present only when the restart list refused the set-aside file.
    EXPECT_EQ(aside.not_at_restart.has_value(), refused);
    EXPECT_FALSE(drive_->HasEntry(path));
    EXPECT_EQ(drive_->SetAsideContent(aside.path), kAbc);
    EXPECT_EQ(drive_->MoveFolderFiles(),
              (std::map<std::string, std::string>{{std::string(kAbcStored), std::string(kAbc)}}));
    const std::vector<std::string> lines = drive_->ManifestLines();
    // In the refused run, the first run's line is still there, so the new line is the last one.
    ASSERT_EQ(lines.size(), refused ? 2u : 1u);
    const json line = json::parse(lines.back());
    EXPECT_EQ(line["path"], Show(path));
    EXPECT_EQ(line["set_aside"], aside.path);
    EXPECT_EQ(line["at_restart"], !refused);
    const std::vector<std::string> due = drive_->DueAtRestart();
    ASSERT_EQ(due.size(), 1u);
    // Only the first run's set-aside file is due at restart, so in the refused run the single
    // entry is not this run's path.
    EXPECT_EQ(due.back() == aside.path, !refused);
  }
}

// Each contract drive kind is tried with the move folder on its own file system and on another
// one.
std::vector<MoveParam> MoveParams() {
  std::vector<MoveParam> params;
  for (const TestDriveKind& kind : ContractDriveKinds()) {
    params.emplace_back(kind, false);
    params.emplace_back(kind, true);
  }
  return params;
}

// Test names join the drive kind's name with the placement, such as a name ending in
// "OtherFileSystem".
INSTANTIATE_TEST_SUITE_P(, MoveContract, ::testing::ValuesIn(MoveParams()), [](const auto& info) {
  return std::string(std::get<0>(info.param).name) +
         (std::get<1>(info.param) ? "OtherFileSystem" : "SameFileSystem");
});

}  // namespace
}  // namespace orvinta::testing
