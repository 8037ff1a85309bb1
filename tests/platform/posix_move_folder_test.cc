// What only a host move folder can show: the file itself kept within one file system, modes,
// links and FIFOs where the folder expects its own files, a folder inside a drive, room.
#include "platform/posix_move_folder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/move_journal.h"
#include "platform/posix_file_system.h"
#include "tests/platform/test_drive.h"

namespace orvinta::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAbcStored =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad.orvq";
constexpr std::u16string_view kHelpHta = u"C:\\windows\\system32\\help.hta";

struct stat StatusOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

std::string ContentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class PosixMoveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_.AddFile(kHelpHta, "abc");
    fs::permissions(drive_.HostPath(kHelpHta), fs::perms(0755));
    std::ofstream(drive_.outside() / "secret.txt") << "secret";
  }

  Result<MovedFile> MoveHelpHta() {
    auto service = drive_.Factory()();
    auto file = service->GetFile(kHelpHta);
    if (!file) return std::unexpected(file.error());
    return service->Move(*file, {u"threat", u"question"});
  }

  PosixTestDrive drive_;
};

// On the drive's own file system too: a stored file shares its inode with nothing on the
// drive, so nothing written through a name on the drive can reach it.
TEST_F(PosixMoveFolderTest, TheStoredFileIsACopyOfItsOwnAndCannotRun) {
  for (const bool other_file_system : {false, true}) {
    SCOPED_TRACE(other_file_system ? "another file system" : "the drive's file system");
    PosixTestDrive drive;
    drive.AddFile(kHelpHta, "abc");
    fs::permissions(drive.HostPath(kHelpHta), fs::perms(0755));
    fs::create_hard_link(drive.HostPath(kHelpHta), drive.outside() / "second");
    if (!drive.UseMoveFolder(other_file_system)) continue;  // a tmpfs needs root
    const struct stat before = StatusOf(drive.HostPath(kHelpHta));
    auto service = drive.Factory()();
    auto moved = service->Move(service->GetFile(kHelpHta).value(), {u"threat", u"question"});
    ASSERT_TRUE(moved.has_value()) << moved.error().detail;
    const fs::path stored = drive.moved() / kAbcStored;
    EXPECT_EQ(moved->stored_path, stored.string());
    const struct stat st = StatusOf(stored);
    EXPECT_NE(st.st_ino, before.st_ino);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(ContentOf(stored), "abc");
    EXPECT_FALSE(drive.HasEntry(kHelpHta));
    // The other name keeps its own file as it was.
    EXPECT_EQ(StatusOf(drive.outside() / "second").st_mode & 07777, 0755u);
  }
}

// A kill at each step of a move, then the folder's next holder settles what it left: the file
// is either on its drive as it was, or stored and recorded; nothing else stays behind, and
// the manifest never names a move that did not happen.
TEST_F(PosixMoveFolderTest, AKillAtAnyStepOfAMoveLosesNothingAndRecordsNothingFalse) {
  using Step = PosixMoveFolder::Step;
  struct Case {
    Step step;
    bool moved;  // the file left its drive before the kill
  };
  const Case cases[] = {{Step::kCopying, false}, {Step::kCopied, false},  {Step::kJournaled, false},
                        {Step::kStored, false},  {Step::kUnlinked, true}, {Step::kRecorded, true}};
  for (const bool other_file_system : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.step)) +
                   (other_file_system ? " on another file system" : ""));
      PosixTestDrive drive;
      drive.AddFile(kHelpHta, "abc");
      if (!drive.UseMoveFolder(other_file_system)) continue;  // a tmpfs needs root
      const struct stat before = StatusOf(drive.HostPath(kHelpHta));
      DriveMap drives;
      ASSERT_TRUE(drives.Map(u'C', drive.root()).has_value());
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // A folder opened by the child alone: the lock it holds goes with it.
        auto folder = PosixMoveFolder::Open(drive.moved(), drives);
        if (!folder) ::_exit(1);
        (*folder)->SetStepHook([&](Step step) {
          if (step == c.step) ::raise(SIGKILL);
        });
        auto service = PosixFileSystemFactory(drives, *folder)();
        (void)service->Move(service->GetFile(kHelpHta).value(), {u"threat", u"question"});
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the move never reached the step";
      auto next = PosixMoveFolder::Open(drive.moved(), drives);
      ASSERT_TRUE(next.has_value()) << next.error().host_words;
      if (c.moved) {
        EXPECT_FALSE(drive.HasEntry(kHelpHta));
        EXPECT_EQ(drive.MoveFolderFiles(),
                  (std::map<std::string, std::string>{{std::string(kAbcStored), "abc"}}));
        ASSERT_EQ(drive.ManifestLines().size(), 1u);
        EXPECT_NE(drive.ManifestLines()[0].find("help.hta"), std::string::npos);
        continue;
      }
      const struct stat after = StatusOf(drive.HostPath(kHelpHta));
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
      EXPECT_EQ(ContentOf(drive.HostPath(kHelpHta)), "abc");
      EXPECT_EQ(drive.MoveFolderFiles(), (std::map<std::string, std::string>{}));
      EXPECT_EQ(drive.ManifestLines(), std::vector<std::string>{});
    }
  }
}

// Run by the Linux/Windows cross-check in a process of its own, killed at the step it is
// told: a move of C:\windows\system32\help.hta from <base>/c into <base>/moved, whose
// journal the other build's orvinta-scan then settles.
TEST(PosixMoveFolderChild, MovesUntilKilledAtTheStepItIsTold) {
  const char* step = std::getenv("ORVINTA_TEST_KILL_AT_STEP");
  const char* base = std::getenv("ORVINTA_TEST_KILL_BASE");
  if (step == nullptr || base == nullptr) GTEST_SKIP() << "run only by the cross-check";
  DriveMap drives;
  ASSERT_TRUE(drives.Map(u'C', fs::path(base) / "c").has_value());
  auto folder = PosixMoveFolder::Open(fs::path(base) / "moved", drives);
  ASSERT_TRUE(folder.has_value());
  const int kill_at = std::atoi(step);
  (*folder)->SetStepHook([&](MoveStep reached) {
    if (static_cast<int>(reached) == kill_at) ::raise(SIGKILL);
  });
  auto service = PosixFileSystemFactory(drives, *folder)();
  (void)service->Move(service->GetFile(kHelpHta).value(), {u"threat", u"question"});
  FAIL() << "the move never reached the step";
}

// What a restore that died left is settled by the next holder of the folder, told by the
// journal: the file it was writing under a temporary name beside its place goes; a file it
// had named goes into the manifest and its copy goes; another file in that place is left as
// it is; a drive the journal names and the folder is not opened with refuses the folder.
TEST_F(PosixMoveFolderTest, ARestoreThatDiedIsSettledByTheNextHolder) {
  ASSERT_TRUE(drive_.UseMoveFolder(false));
  ASSERT_TRUE(MoveHelpHta().has_value());
  const std::vector<std::string> moved_only = drive_.ManifestLines();
  const ManifestContents contents = ReadManifest(moved_only.at(0));
  const std::string restored = RestoredLine(1, contents.moved.at(0).record, {});
  const fs::path system32 = drive_.HostPath(u"C:\\windows\\system32");
  const fs::path temporary = system32 / ".orvq-0123456789abcdef.tmp";
  DriveMap drives;
  ASSERT_TRUE(drives.Map(u'C', drive_.root()).has_value());
  const auto settle = [&](const RestoreHead& head, const DriveMap& map) {
    std::ofstream(drive_.moved() / ".orvq-journal", std::ios::binary) << JournalText(head, restored);
    return PosixMoveFolder::Open(drive_.moved(), map);
  };
  RestoreHead head{.drive = u'C',
                   .folder = "windows/system32",
                   .name = "help.hta",
                   .temporary = temporary.filename().string(),
                   .written = std::nullopt,
                   .stored = std::string(kAbcStored)};

  // Killed while it wrote: the temporary goes, nothing else changes.
  std::ofstream(temporary) << "ab";
  ASSERT_TRUE(settle(head, drives).has_value());
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_FALSE(fs::exists(drive_.moved() / ".orvq-journal"));
  EXPECT_EQ(drive_.ManifestLines(), moved_only);
  EXPECT_EQ(drive_.MoveFolderFiles().size(), 1u);

  // Another file in the place than the one the journal names: nothing is recorded.
  std::ofstream(drive_.HostPath(kHelpHta)) << "abc";
  head.written = JournaledFile{0, 0};
  ASSERT_TRUE(settle(head, drives).has_value());
  EXPECT_EQ(drive_.ManifestLines(), moved_only);
  EXPECT_EQ(drive_.MoveFolderFiles().size(), 1u);

  // Killed once it had named its file: the line goes in, the copy goes.
  const struct stat st = StatusOf(drive_.HostPath(kHelpHta));
  head.written = JournaledFile{st.st_dev, st.st_ino};
  DriveMap without_c;
  auto refused = settle(head, without_c);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().problem, MoveFolderProblem::kJournalDriveNotMapped);
  EXPECT_EQ(refused.error().argument, "C:");
  ASSERT_TRUE(PosixMoveFolder::Open(drive_.moved(), drives).has_value());
  EXPECT_EQ(drive_.ManifestLines(), (std::vector<std::string>{moved_only[0], restored}));
  EXPECT_EQ(drive_.MoveFolderFiles(), (std::map<std::string, std::string>{}));
  EXPECT_FALSE(fs::exists(drive_.moved() / ".orvq-journal"));
}

TEST_F(PosixMoveFolderTest, AFileLargerThanTheRoomLeftIsNotCopied) {
  if (!drive_.UseMoveFolder(true))
    GTEST_SKIP() << "a move folder of a known size needs a tmpfs mounted by root";
  drive_.AddFile(u"C:\\big.bin", std::string(9 << 20, 'b'));  // the tmpfs holds 8 MiB
  auto service = drive_.Factory()();
  auto moved = service->Move(service->GetFile(u"C:\\big.bin").value(), {u"threat", u"question"});
  ASSERT_FALSE(moved.has_value());
  EXPECT_EQ(moved.error().code, ErrorCode::kIo);
  EXPECT_NE(moved.error().detail.find("room"), std::string::npos) << moved.error().detail;
  EXPECT_TRUE(drive_.HasEntry(u"C:\\big.bin"));
  EXPECT_EQ(drive_.MoveFolderFiles(), (std::map<std::string, std::string>{}));
}

// The disk fills up in the middle of a copy: in a child process whose files cannot grow past
// 64 KiB, the write of a 100 KiB copy stops halfway, as it does on a full disk.
TEST_F(PosixMoveFolderTest, AWriteThatFailsMidCopyLeavesTheFileAndKeepsNothing) {
  if (!drive_.UseMoveFolder(true))
    GTEST_SKIP() << "a copy between file systems needs a tmpfs mounted by root";
  const std::string content(100 << 10, 'v');
  drive_.AddFile(u"C:\\big.bin", content);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{64 << 10, 64 << 10};
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    auto service = drive_.Factory()();
    auto moved = service->Move(service->GetFile(u"C:\\big.bin").value(), {u"threat", u"question"});
    const bool failed_in_copy =
        !moved && moved.error().detail.starts_with("copy into the move folder: ");
    ::_exit(moved ? 1 : failed_in_copy ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: moved; 2: failed elsewhere; 3: no limit";
  EXPECT_EQ(ContentOf(drive_.HostPath(u"C:\\big.bin")), content);
  EXPECT_EQ(drive_.MoveFolderFiles(), (std::map<std::string, std::string>{}));
  EXPECT_EQ(drive_.ManifestLines(), std::vector<std::string>{});
}

TEST_F(PosixMoveFolderTest, AStoredNameThatIsALinkIsNeverFollowed) {
  ASSERT_TRUE(drive_.UseMoveFolder(false));
  std::ofstream(drive_.outside() / "abc.txt") << "abc";  // even with the very content
  fs::create_symlink(drive_.outside() / "abc.txt", drive_.moved() / kAbcStored);
  auto moved = MoveHelpHta();
  ASSERT_FALSE(moved.has_value());
  EXPECT_EQ(moved.error().code, ErrorCode::kIo) << moved.error().detail;
  EXPECT_TRUE(drive_.HasEntry(kHelpHta));
  EXPECT_TRUE(fs::is_symlink(drive_.moved() / kAbcStored));
  EXPECT_EQ(ContentOf(drive_.outside() / "abc.txt"), "abc");
  EXPECT_EQ(drive_.ManifestLines(), std::vector<std::string>{});
}

TEST_F(PosixMoveFolderTest, ALinkInTheFilesPlaceIsNotMoved) {
  ASSERT_TRUE(drive_.UseMoveFolder(false));
  drive_.AddFolder(u"C:\\links");
  fs::create_symlink("../windows/system32/help.hta", drive_.HostPath(u"C:\\links\\in"));
  auto service = drive_.Factory()();
  auto moved = service->Move(service->GetFile(u"C:\\links\\in").value(), {u"threat", u"question"});
  ASSERT_FALSE(moved.has_value());
  EXPECT_EQ(moved.error().code, ErrorCode::kNotAFile);
  EXPECT_EQ(moved.error().detail, "a link in the file's place: C:\\links\\in");
  EXPECT_TRUE(fs::is_symlink(drive_.HostPath(u"C:\\links\\in")));
  EXPECT_TRUE(drive_.HasEntry(kHelpHta));
  EXPECT_EQ(drive_.MoveFolderFiles(), (std::map<std::string, std::string>{}));
}

TEST_F(PosixMoveFolderTest, NewLinesFollowTheManifestsEarlierOnes) {
  const std::string earlier = "{\"path\":\"C:\\\\earlier.exe\"}\n";
  fs::create_directory(drive_.moved());
  std::ofstream(drive_.moved() / "manifest.jsonl") << earlier;
  fs::permissions(drive_.moved() / "manifest.jsonl", fs::perms(0600));
  ASSERT_TRUE(drive_.UseMoveFolder(false));
  // A move refused at the end takes back only its own line.
  drive_.AddFile(u"C:\\r\\kept.exe", "kept");
  drive_.MakeUndeletable(u"C:\\r\\kept.exe");
  const std::string failures = drive_.RunUnprivileged([&](Checks& check) {
    auto service = drive_.Factory()();
    check.Expect(
        !service->Move(service->GetFile(u"C:\\r\\kept.exe").value(), {u"threat", u"question"}),
        "the move of a file in a folder nobody may change fails");
  });
  EXPECT_EQ(failures, "");
  ASSERT_TRUE(MoveHelpHta().has_value());
  const std::vector<std::string> lines = drive_.ManifestLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], earlier);
  EXPECT_NE(lines[1].find("help.hta"), std::string::npos) << lines[1];
}

// The stored path names where the file really is, however the folder was named.
TEST_F(PosixMoveFolderTest, TheStoredPathResolvesLinksAndDotDotAsTheHostDoes) {
  fs::create_directories(drive_.outside() / "far" / "deep");
  fs::create_directory_symlink(drive_.outside() / "far" / "deep", drive_.outside() / "ln");
  DriveMap drives;
  ASSERT_TRUE(drives.Map(u'C', drive_.root()).has_value());
  auto folder = PosixMoveFolder::Open(drive_.outside() / "ln" / ".." / "q", drives);
  ASSERT_TRUE(folder.has_value()) << folder.error().host_words;
  auto service = PosixFileSystemFactory(drives, *folder)();
  auto moved = service->Move(service->GetFile(kHelpHta).value(), {u"threat", u"question"});
  ASSERT_TRUE(moved.has_value()) << moved.error().detail;
  const fs::path stored = drive_.outside() / "far" / "q" / kAbcStored;
  EXPECT_EQ(moved->stored_path, fs::canonical(stored).string());
  EXPECT_EQ(ContentOf(stored), "abc");
  EXPECT_FALSE(fs::exists(drive_.outside() / "q"));
}

enum class Trap { kNone, kManifestLink, kManifestFifo, kManifestSecondName };

struct FolderCase {
  const char* name;
  std::string folder;  // relative to the drive's parent folder
  Trap trap;
  // Why it is refused, with what the reason names; nullopt when the folder serves.
  std::optional<MoveFolderProblem> problem;
  std::string argument = {};
  bool host_words = false;  // the host's words for a failed call come with it
};

TEST_F(PosixMoveFolderTest, AFolderIsRefusedWhereItCannotServe) {
  const fs::path base = drive_.root().parent_path();
  fs::create_directory_symlink(drive_.root() / "windows", drive_.outside() / "into-drive");
  std::ofstream(drive_.outside() / "file") << "x";
  // clang-format off
  const FolderCase cases[] = {
      {"inside the drive", "c/quarantine", Trap::kNone, MoveFolderProblem::kInsideDrive, "C:"},
      {"the drive itself", "c", Trap::kNone, MoveFolderProblem::kInsideDrive, "C:"},
      {"through a link into the drive", "outside/into-drive", Trap::kNone, MoveFolderProblem::kInsideDrive, "C:"},
      {"up from a link into the drive", "outside/into-drive/../q", Trap::kNone, MoveFolderProblem::kInsideDrive, "C:"},
      {"a file", "outside/file", Trap::kNone, MoveFolderProblem::kNotAFolder},
      {"under a missing folder", "outside/missing/q", Trap::kNone, MoveFolderProblem::kCannotMake, "", true},
      {"manifest a link", "q-link", Trap::kManifestLink, MoveFolderProblem::kManifestIsLink},
      {"manifest a FIFO", "q-fifo", Trap::kManifestFifo, MoveFolderProblem::kManifestNotOwnPlainFile},
      {"manifest with a second name", "q-second", Trap::kManifestSecondName, MoveFolderProblem::kManifestNotOwnPlainFile},
      {"a new folder", "outside/new", Trap::kNone, std::nullopt},
  };
  // clang-format on
  DriveMap drives;
  ASSERT_TRUE(drives.Map(u'C', drive_.root()).has_value());
  for (const FolderCase& row : cases) {
    SCOPED_TRACE(row.name);
    const fs::path folder = base / row.folder;
    const fs::path manifest = folder / "manifest.jsonl";
    if (row.trap != Trap::kNone) fs::create_directory(folder);
    if (row.trap == Trap::kManifestLink)
      fs::create_symlink(drive_.outside() / "secret.txt", manifest);
    if (row.trap == Trap::kManifestFifo) {
      ASSERT_EQ(::mkfifo(manifest.c_str(), 0600), 0);
    }
    if (row.trap == Trap::kManifestSecondName)
      fs::create_hard_link(drive_.outside() / "secret.txt", manifest);
    auto opened = PosixMoveFolder::Open(folder, drives);
    if (!row.problem) {
      ASSERT_TRUE(opened.has_value()) << static_cast<int>(opened.error().problem);
      EXPECT_EQ(StatusOf(folder).st_mode & 07777, 0700u);
      EXPECT_EQ(StatusOf(manifest).st_mode & 07777, 0600u);
      continue;
    }
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().problem, *row.problem);
    EXPECT_EQ(opened.error().argument, row.argument);
    // The host's own words, as strerror gives them, and nothing of ours.
    EXPECT_EQ(opened.error().host_words, row.host_words ? std::strerror(ENOENT) : "");
  }
  EXPECT_EQ(ContentOf(drive_.outside() / "secret.txt"), "secret");
  EXPECT_FALSE(fs::exists(drive_.root() / "quarantine"));
  EXPECT_FALSE(fs::exists(drive_.root() / "q"));
}

}  // namespace
}  // namespace orvinta::testing
