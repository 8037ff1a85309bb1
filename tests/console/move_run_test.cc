// Whole runs of orvinta-scan with --move where the worst can happen, each made to happen at
// the moment that matters: a file that changes while it is moved, a second name made
// meanwhile, a move folder reached through a bind mount, a manifest torn by a crash, a
// program killed or stopped in the middle of a move. The gate holds the program at the very
// read after which the drive is changed; the answers wait on a pipe.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <map>

#include "platform/move_manifest.h"
#include "platform/posix_file_copy.h"
#include "platform/sha256.h"
#include "tests/console/scan_run_fixture.h"
#include "tests/support/access_gate.h"
#include "tests/support/scratch_mount.h"

namespace orvinta {
namespace {

using testing::AccessGate;
using testing::ScratchMount;

constexpr const char* kNeedsGate =
    "holding a program at a read needs fanotify permission events, which need root";

std::string ContentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct stat StatusOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

bool IsTemporary(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  return name.starts_with(".orvq-") && name.ends_with(".tmp");
}

class MoveRunTest : public OrvintaScanTest {
 protected:
  fs::path moved() const { return root_ / "moved"; }

  std::vector<std::string> MoveArgs(bool json = true) const {
    std::vector<std::string> args = {"--drive", drive_option(), "--move", moved().string()};
    if (json) args.push_back("--json");
    return args;
  }

  // Every entry of the move folder but its manifest, with its content.
  std::map<std::string, std::string> Stored() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(moved())) {
      const std::string name = entry.path().filename().string();
      if (name != kManifestName) files[name] = ContentOf(entry.path());
    }
    return files;
  }

  std::string Manifest() const { return ContentOf(moved() / kManifestName); }

  // Each stored file holds the content its name says, and nothing else is in the folder.
  void ExpectStoredFilesTrue() const {
    for (const auto& [name, content] : Stored())
      EXPECT_EQ(name, StoredName(Sha256Hex(content))) << "a stored file that is not its digest";
  }

  // help.hta answered Yes but kept, changed, with nothing of it stored or recorded.
  void ExpectKeptAsChanged(const testing::ProgramRun& run) const {
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(
        run.out.find("{\"event\":\"delete\",\"path\":\"c:\\\\windows\\\\system32\\\\help.hta\","
                     "\"shown_path\":\"C:\\\\Windows\\\\System32\\\\help.hta\","
                     "\"ok\":false,\"reason\":\"changed\",\"error\":\"файл заменён после "
                     "проверки\"}"),
        std::string::npos)
        << run.out;
    EXPECT_TRUE(fs::exists(help_hta()));
    EXPECT_TRUE(Stored().empty()) << Stored().size() << " entries in the move folder";
    EXPECT_EQ(Manifest(), "");
  }
};

// Across file systems: bytes appended once the copy has them all, while it is flushed and
// read back, are no part of the copy; the file stays on its drive with them.
TEST_F(MoveRunTest, AFileAppendedToWhileItsCopyIsCheckedStaysOnItsDrive) {
  fs::create_directory(moved());
  auto tmpfs = ScratchMount::Tmpfs(moved(), "16m");
  if (!tmpfs) GTEST_SKIP() << testing::kNeedsMount;
  auto gate = AccessGate::Open(moved(), true);
  if (!gate) GTEST_SKIP() << kNeedsGate;
  auto scan = Start(MoveArgs());
  scan->Write("y\n");
  ASSERT_TRUE(gate->Hold(IsTemporary)) << "the copy was never read back";
  std::ofstream(help_hta(), std::ios::app) << "appended";
  gate.reset();
  ExpectKeptAsChanged(scan->Wait());
  EXPECT_TRUE(ContentOf(help_hta()) == std::string(5000, 'x') + "appended");
}

// Within one file system: a file overwritten while it is read is not taken, and what is
// stored never differs from the digest that names it.
TEST_F(MoveRunTest, AFileOverwrittenWhileItIsReadStaysOnItsDrive) {
  auto gate = AccessGate::Open(help_hta(), false);
  if (!gate) GTEST_SKIP() << kNeedsGate;
  auto scan = Start(MoveArgs());
  scan->Write("y\n");
  // The read that finds the end: all of the file has been read by then.
  ASSERT_TRUE(gate->Hold([](const std::string&) { return true; }, 1));
  const int fd = ::open(help_hta().c_str(), O_WRONLY);
  ASSERT_EQ(::pwrite(fd, std::string(5000, 'y').data(), 5000, 0), 5000);
  ::close(fd);
  gate.reset();
  const testing::ProgramRun run = scan->Wait();
  ExpectStoredFilesTrue();
  ExpectKeptAsChanged(run);
  EXPECT_TRUE(ContentOf(help_hta()) == std::string(5000, 'y'));
}

// A second name made while the file is read reaches nothing stored: no stored file shares
// its inode, and its mode is its own.
TEST_F(MoveRunTest, ASecondNameMadeWhileTheFileIsReadReachesNothingStored) {
  fs::permissions(help_hta(), fs::perms(0644));
  auto gate = AccessGate::Open(help_hta(), false);
  if (!gate) GTEST_SKIP() << kNeedsGate;
  auto scan = Start(MoveArgs());
  scan->Write("y\n");
  ASSERT_TRUE(gate->Hold([](const std::string&) { return true; }, 1));
  const fs::path second = root_ / "second-name";
  fs::create_hard_link(help_hta(), second);
  gate.reset();
  const testing::ProgramRun run = scan->Wait();
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(StatusOf(second).st_mode & 07777, 0644u);
  for (const auto& entry : fs::directory_iterator(moved())) {
    EXPECT_NE(StatusOf(entry.path()).st_ino, StatusOf(second).st_ino) << entry.path();
    EXPECT_EQ(StatusOf(entry.path()).st_nlink, 1u) << entry.path();
  }
  ExpectStoredFilesTrue();
}

// A bind mount of a drive's own folder leads into the drive as surely as a link does.
TEST_F(MoveRunTest, AMoveFolderThroughABindMountOfADrivesFolderIsRefused) {
  fs::create_directories(drive_ / "windows/q-there");
  fs::create_directory(root_ / "bind");
  auto bind = ScratchMount::Bind(drive_ / "windows", root_ / "bind");
  if (!bind) GTEST_SKIP() << testing::kNeedsMount;
  for (const char* folder : {"bind/q-new", "bind/q-there"}) {
    const fs::path path = root_ / folder;
    RunResult run = Run({"--drive", drive_option(), "--answer", "yes", "--move", path.string()});
    EXPECT_EQ(run.status, 2) << folder;
    EXPECT_EQ(run.err, "orvinta-scan: cannot move files into " + path.string() +
                           ": it lies inside the folder of drive C:\n");
  }
  EXPECT_TRUE(fs::exists(help_hta()));
  EXPECT_FALSE(fs::exists(drive_ / "windows/q-new"));
  EXPECT_EQ(fs::directory_iterator(drive_ / "windows/q-there"), fs::directory_iterator());
}

// A last line torn by a crash is left as it is; the next record starts on a line of its own.
TEST_F(MoveRunTest, ARecordAfterATornLineStartsALineOfItsOwn) {
  fs::create_directory(moved());
  fs::permissions(moved(), fs::perms(0700));
  folder_.Write("moved/manifest.jsonl", "{\"path\":\"C:\\\\torn");
  fs::permissions(moved() / kManifestName, fs::perms(0600));
  RunResult run = Run({"--drive", drive_option(), "--answer", "yes", "--move", moved().string()});
  EXPECT_EQ(run.status, 1) << run.err;
  const ManifestContents contents = ReadManifest(Manifest());
  ASSERT_EQ(contents.moved.size(), 1u) << Manifest();
  EXPECT_EQ(contents.moved[0].line, 2u);
  EXPECT_EQ(contents.moved[0].record.path, u"c:\\windows\\system32\\help.hta");
  EXPECT_EQ(contents.unreadable, std::vector<std::size_t>{1});
}

// Killed in the middle of a copy: the next run, before anything else, clears what it left.
TEST_F(MoveRunTest, WhatAMoveKilledMidCopyLeftIsClearedByTheNextRun) {
  folder_.Write("drive/windows/system32/help.hta", std::string(3 << 20, 'x'));
  fs::create_directory(moved());
  auto tmpfs = ScratchMount::Tmpfs(moved(), "16m");
  if (!tmpfs) GTEST_SKIP() << testing::kNeedsMount;
  {
    auto gate = AccessGate::Open(help_hta(), false);
    if (!gate) GTEST_SKIP() << kNeedsGate;
    auto scan = Start(MoveArgs());
    scan->Write("y\n");
    ASSERT_TRUE(gate->Hold([](const std::string&) { return true; }, 1));  // the second MiB
    scan->Signal(SIGKILL);
    gate.reset();
    EXPECT_EQ(scan->Wait().status, -1);
  }
  ASSERT_EQ(Stored().size(), 1u) << "the killed move left its partial copy";
  EXPECT_TRUE(IsTemporary(Stored().begin()->first));
  RunResult run = Run({"--drive", drive_option(), "--answer", "yes", "--move", moved().string()});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(Stored().size(), 1u);
  ExpectStoredFilesTrue();
  EXPECT_EQ(ReadManifest(Manifest()).moved.size(), 1u);
}

// SIGTERM in the middle of a move: the move ends as it would, its event is written, and the
// scan stops there, before the next finding.
TEST_F(MoveRunTest, AStopSignalDuringAMoveEndsTheScanAfterIt) {
  const fs::path avserve = folder_.Write("drive/windows/system32/avserve_up.exe", "x");
  auto gate = AccessGate::Open(avserve, false);
  if (!gate) GTEST_SKIP() << kNeedsGate;
  auto scan = Start(MoveArgs());
  scan->Write("y\n");
  ASSERT_TRUE(gate->Hold([](const std::string&) { return true; }));
  scan->Signal(SIGTERM);
  gate.reset();
  const RunResult run{scan->Wait()};
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(run.err,
            "orvinta-scan: the scan was stopped by SIGTERM between two files. What was deleted "
            "before stays deleted; the rest was not checked.\n");
  std::vector<json> events = run.events();
  ASSERT_EQ(events.size(), 4u) << run.out;
  EXPECT_EQ(events[3]["path"], "c:\\windows\\system32\\avserve_up.exe");
  EXPECT_EQ(events[3]["ok"], true);
  EXPECT_FALSE(fs::exists(avserve));
  EXPECT_TRUE(fs::exists(help_hta()));
  EXPECT_EQ(ReadManifest(Manifest()).moved.size(), 1u);
}

// SIGINT while the scan waits for an answer: it ends at once, nothing taken.
TEST_F(MoveRunTest, AStopSignalAtAPromptEndsTheScan) {
  auto scan = Start(MoveArgs());
  ASSERT_TRUE(scan->ReadLine());  // the database line: the scan is under way
  scan->Signal(SIGINT);
  const RunResult run{scan->Wait()};
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(run.err,
            "orvinta-scan: the scan was stopped by SIGINT between two files. What was deleted "
            "before stays deleted; the rest was not checked.\n");
  EXPECT_EQ(run.out.find("\"event\":\"delete\""), std::string::npos) << run.out;
  EXPECT_TRUE(fs::exists(help_hta()));
}

// What a restore needs, across file systems: the DOS and other extended attributes, the
// modification time and mode, and the holes of a sparse file.
TEST_F(MoveRunTest, WhatARestoreNeedsIsKept) {
  const int fd = ::open(help_hta().c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 3 << 20), 0);
  ASSERT_EQ(::pwrite(fd, "end", 3, (3 << 20) - 3), 3);
  ::close(fd);
  const std::string dos = "0x21";
  if (::setxattr(help_hta().c_str(), "user.DOSATTRIB", dos.data(), dos.size(), 0) != 0 ||
      ::setxattr(help_hta().c_str(), "user.other", "v", 1, 0) != 0)
    GTEST_SKIP() << "this host file system keeps no user extended attributes";
  // A DOS read-only bit would keep the file: 0x20 is the archive bit alone.
  ASSERT_EQ(::setxattr(help_hta().c_str(), "user.DOSATTRIB", "0x20", 4, 0), 0);
  const timespec times[2] = {{978307200, 0}, {978307200, 123456789}};  // 2001-01-01
  ASSERT_EQ(::utimensat(AT_FDCWD, help_hta().c_str(), times, 0), 0);
  fs::permissions(help_hta(), fs::perms(0640));
  fs::create_directory(moved());
  auto tmpfs = ScratchMount::Tmpfs(moved(), "16m");
  if (!tmpfs) GTEST_SKIP() << testing::kNeedsMount;
  RunResult run = Run({"--drive", drive_option(), "--answer", "yes", "--move", moved().string()});
  EXPECT_EQ(run.status, 1) << run.err;
  const ManifestContents contents = ReadManifest(Manifest());
  ASSERT_EQ(contents.moved.size(), 1u) << Manifest();
  const MoveRecord& record = contents.moved[0].record;
  ASSERT_TRUE(record.metadata) << Manifest();
  EXPECT_EQ(record.metadata->mode, 0640u);
  EXPECT_EQ(record.metadata->mtime, (KeptTime{978307200, 123456789}));
  EXPECT_EQ(record.metadata->xattrs, (Xattrs{{"user.DOSATTRIB", "0x20"}, {"user.other", "v"}}));
  EXPECT_EQ(record.host_path, "windows/system32/help.hta");
  const struct stat stored = StatusOf(moved() / StoredName(record.sha256));
  EXPECT_EQ(stored.st_size, 3 << 20);
  EXPECT_LT(stored.st_blocks * 512, 1 << 20) << "stored dense";
}

// The stored path is told as the folder is reached when the file is moved, not at start.
TEST_F(MoveRunTest, TheStoredPathNamesWhereTheFolderIsNow) {
  auto scan = Start(MoveArgs());
  ASSERT_TRUE(scan->ReadLine());  // the folder is open: the database line follows it
  fs::rename(moved(), root_ / "moved-since");
  scan->Write("y\n");
  const RunResult run{scan->Wait()};
  std::vector<json> events = run.events();
  ASSERT_EQ(events.size(), 5u) << run.out;
  EXPECT_EQ(events[2]["moved_to"], (root_ / "moved-since" / kHelpHtaStoredName).string());
}

TEST_F(MoveRunTest, AMoveFolderOthersMayWriteInIsRefused) {
  fs::create_directory(moved());
  for (const fs::perms mode : {fs::perms(0777), fs::perms(0770), fs::perms(01777)}) {
    fs::permissions(moved(), mode);
    RunResult run = Run({"--drive", drive_option(), "--answer", "yes", "--move", moved().string()});
    char shown[8];
    std::snprintf(shown, sizeof shown, "%04o", static_cast<unsigned>(mode));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "orvinta-scan: cannot move files into " + moved().string() +
                           ": other users may write in it (mode " + shown + ")\n");
  }
  EXPECT_TRUE(fs::exists(help_hta()));
}

// A stored file of the same content is used again, made 0600; and no room is asked for it.
TEST_F(MoveRunTest, ContentStoredAlreadyIsUsedAgainAndNeedsNoRoom) {
  const std::string content(5 << 20, 'x');
  folder_.Write("drive/windows/system32/help.hta", content);
  fs::create_directory(moved());
  auto tmpfs = ScratchMount::Tmpfs(moved(), "8m");
  if (!tmpfs) GTEST_SKIP() << testing::kNeedsMount;
  const fs::path stored = folder_.Write("moved/" + StoredName(Sha256Hex(content)), content);
  fs::permissions(stored, fs::perms(0644));
  folder_.Write("moved/filler", std::string(5 << 19, 'f'));  // less than 5 MiB left
  RunResult run = Run({"--drive", drive_option(), "--answer", "yes", "--move", moved().string()});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_FALSE(fs::exists(help_hta()));
  EXPECT_EQ(StatusOf(stored).st_mode & 07777, 0600u);
  EXPECT_EQ(ReadManifest(Manifest()).moved.size(), 1u);
}

}  // namespace
}  // namespace orvinta
