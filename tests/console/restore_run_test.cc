// Whole runs of orvinta-scan --restore and --list: every finding of the demo drive moved and
// put back, names the host spells in bytes that are no text and names only Windows spells
// among them; each refusal with its own reason; what a listing shows.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>

#include <csignal>

#include "platform/move_manifest.h"
#include "tests/console/scan_run_fixture.h"
#include "tests/support/access_gate.h"

namespace orvinta {
namespace {

std::string ContentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What a drive holds, name for name: each folder, and each file with its content, mode,
// modification time and user extended attributes.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().lexically_relative(root).native();
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    if (S_ISDIR(st.st_mode)) {
      tree[name] = "folder";
      continue;
    }
    std::string& described = tree[name];
    described = "mode " + std::to_string(st.st_mode) + ", mtime " +
                std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) +
                ", content " + std::to_string(std::hash<std::string>{}(ContentOf(entry.path())));
    char names[1024];
    const ssize_t length = ::llistxattr(entry.path().c_str(), names, sizeof names);
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
      char value[256];
      const ssize_t size = ::lgetxattr(entry.path().c_str(), names + at, value, sizeof value);
      described += std::string(", ") + (names + at) + "=" +
                   std::string(value, size > 0 ? static_cast<std::size_t>(size) : 0);
    }
  }
  return tree;
}

class RestoreRunTest : public OrvintaScanTest {
 protected:
  fs::path moved() const { return root_ / "moved"; }

  RunResult MoveAll() {
    return Run({"--drive", drive_option(), "--answer", "yes", "--move", moved().string()});
  }
  RunResult Restore(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--drive", drive_option(), "--restore", moved().string()};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }
};

// Every finding of the demo drive moved, then all put back: the drive is what it was, name
// for name and byte for byte, with its modes, times and attributes; a second restore has
// nothing to do and says so.
TEST_F(RestoreRunTest, EveryFindingMovedAndPutBackLeavesTheDriveAsItWas) {
  fs::remove_all(drive_);  // the demo drive fills only a folder of its own or a new one
  testing::ProgramRun made = testing::RunProgram(folder_, ORVINTA_MAKE_DEMO_DRIVE,
                                                 {drive_.string()}, {"PATH=/usr/bin:/bin"});
  ASSERT_EQ(made.status, 0) << made.err;
  const fs::path system32 = drive_ / "windows/system32";
  // Cyrillic and spaces, bytes that are no UTF-8, a run of spaces: all found by "_up.exe".
  for (const char* name : {"Пример файла_up.exe", "bad\xff\xfe_up.exe", "two  spaces_up.exe"})
    folder_.Write(system32 / name, name);
  // A name only Windows spells: the record's letter case reaches it through Windows' look-up.
  folder_.Write("drive/Program Files/OnlyWin/data.bin", "data");
  std::ofstream(drive_ / "Program Files/Orvinta AV 2007/bd1.orv", std::ios::app)
      << "C:\\PROGRAM FILES\\ONLYWIN\\DATA.BIN#Demo.C#0##";
  // Sparse, with attributes, an old time and a mode of its own.
  const fs::path sparse = system32 / "sparse_up.exe";
  const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0640);
  ASSERT_EQ(::pwrite(fd, "end", 3, (2 << 20) - 3), 3);
  ::close(fd);
  fs::permissions(sparse, fs::perms(0640));
  const bool xattrs = ::setxattr(sparse.c_str(), "user.DOSATTRIB", "0x20", 4, 0) == 0;
  const timespec times[2] = {{978307200, 0}, {978307200, 5}};
  ASSERT_EQ(::utimensat(AT_FDCWD, sparse.c_str(), times, 0), 0);
  const std::map<std::string, std::string> before = Tree(drive_);

  const RunResult move_run = MoveAll();
  EXPECT_EQ(move_run.status, 1) << move_run.err;
  EXPECT_EQ(move_run.out.find("Не удалось удалить"), std::string::npos) << move_run.out;
  for (const char* gone : {"help.hta", "bad\xff\xfe_up.exe", "sparse_up.exe"})
    EXPECT_FALSE(fs::exists(system32 / gone)) << gone;
  EXPECT_FALSE(fs::exists(drive_ / "Program Files/OnlyWin/data.bin"));

  const RunResult restored = Restore();
  EXPECT_EQ(restored.status, 0) << restored.out << restored.err;
  EXPECT_NE(restored.out.find(" restored, 0 not restored\n"), std::string::npos) << restored.out;
  EXPECT_EQ(Tree(drive_), before);
  if (xattrs) {
    struct stat st {};
    ASSERT_EQ(::stat(sparse.c_str(), &st), 0);
    EXPECT_LT(st.st_blocks * 512, 1 << 20) << "put back dense";
  }

  const RunResult again = Restore();
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out,
            "nothing to restore: every file kept in " + moved().string() + " is back already\n");
  EXPECT_EQ(Tree(drive_), before);
}

// A modification time comes back exactly, whatever the drive's file system kept: before
// 1970 with a part of a second, at its earliest and latest, and past what nanoseconds since
// 1970 hold in 64 bits.
TEST_F(RestoreRunTest, ModificationTimesComeBackExactlyBefore1970AndAtTheExtremes) {
  struct Case {
    const char* name;  // found by its "_up.exe"
    timespec time;
  };
  const Case cases[] = {
      {"half_second_before_up.exe", {-1, 500'000'000}},
      {"nineteen_hundred_up.exe", {-2'208'988'800, 123}},
      {"earliest_up.exe", {std::numeric_limits<std::int32_t>::min(), 999'999'999}},
      {"after_2262_up.exe", {10'000'000'000, 999'999'999}},
      {"latest_up.exe", {17'179'869'183, 1}},
  };
  std::map<std::string, std::pair<std::int64_t, long>> kept;  // what the file system kept
  for (const Case& c : cases) {
    const fs::path file = folder_.Write(fs::path("drive/windows/system32") / c.name, c.name);
    const timespec times[2] = {{0, UTIME_OMIT}, c.time};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << c.name;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    kept[c.name] = {st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  }
  ASSERT_EQ(MoveAll().status, 1);
  const RunResult run = Restore();
  EXPECT_EQ(run.status, 0) << run.out;
  for (const Case& c : cases) {
    struct stat st {};
    ASSERT_EQ(::stat((drive_ / "windows/system32" / c.name).c_str(), &st), 0) << c.name;
    EXPECT_EQ(std::make_pair(static_cast<std::int64_t>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec),
              kept[c.name])
        << c.name;
  }
}

// Each refusal says why, and touches nothing.
TEST_F(RestoreRunTest, RefusalsEachSayWhy) {
  ASSERT_EQ(MoveAll().status, 1);
  const fs::path stored = moved() / kHelpHtaStoredName;
  const std::string not_restored = "not restored c:\\windows\\system32\\help.hta: ";
  // The original place taken, by the same name or one the Windows drive takes for it.
  for (const char* taker : {"help.hta", "HELP.HTA"}) {
    const fs::path path = folder_.Write(fs::path("drive/windows/system32") / taker, "mine");
    const RunResult run = Restore();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, not_restored + "its place is taken: windows/system32/" + taker +
                           "\n0 restored, 1 not restored\n");
    EXPECT_EQ(ContentOf(path), "mine");
    fs::remove(path);
  }
  // The kept copy changed since it was stored.
  const std::string kept = ContentOf(stored);
  folder_.Write("moved/" + std::string(kHelpHtaStoredName), std::string(5000, 'y'));
  RunResult run = Restore();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, not_restored + "its kept copy no longer matches its digest: " +
                         kHelpHtaStoredName + "\n0 restored, 1 not restored\n");
  EXPECT_FALSE(fs::exists(help_hta()));
  folder_.Write("moved/" + std::string(kHelpHtaStoredName), kept);
  // A move folder inside a drive, or whose manifest is a link: nothing starts.
  fs::create_directory(drive_ / "q");
  fs::create_directory(root_ / "linked");
  fs::create_symlink(moved() / kManifestName, root_ / "linked" / kManifestName);
  struct Case {
    fs::path folder;
    std::string says;
  };
  const Case cases[] = {{drive_ / "q", "it lies inside the folder of drive C:"},
                        {root_ / "linked", "its manifest.jsonl is a link"},
                        {root_ / "nowhere", "it does not exist"}};
  for (const Case& c : cases) {
    run = Run({"--drive", drive_option(), "--restore", c.folder.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "orvinta-scan: cannot use the move folder " + c.folder.string() + ": " +
                           c.says + "\n");
  }
  EXPECT_FALSE(fs::exists(help_hta()));
  EXPECT_EQ(Restore().status, 0);
  EXPECT_EQ(ContentOf(help_hta()), std::string(5000, 'x'));
}

// A way back that a changed drive or an edited manifest bends is refused, each with its own
// reason, and nothing is written anywhere: a line whose host path leaves the drive or leads
// elsewhere than its Windows path, a link where a folder on the way was, a link or a folder
// in the file's own place.
TEST_F(RestoreRunTest, AWayBackThatLeadsElsewhereIsRefused) {
  ASSERT_EQ(MoveAll().status, 1);
  const fs::path manifest = moved() / kManifestName;
  const std::string kept_line = ContentOf(manifest);
  const std::string kept_host_path = "\"host_path\":\"windows/system32/help.hta\"";
  ASSERT_NE(kept_line.find(kept_host_path), std::string::npos) << kept_line;
  const std::string not_restored = "not restored c:\\windows\\system32\\help.hta: ";
  fs::create_directories(root_ / "outside/system32");
  struct Case {
    std::string host_path;  // written into the manifest line
    std::string says;
  };
  const Case forged[] = {
      {"../outside/system32/help.hta",
       "its line leads elsewhere than its path: ../outside/system32/help.hta"},
      {"windows/help.hta", "its line leads elsewhere than its path: windows/help.hta"},
      {"windows/system32/../../../outside/help.hta",
       "its line leads elsewhere than its path: windows/system32/../../../outside/help.hta"},
  };
  for (const Case& c : forged) {
    std::string line = kept_line;
    line.replace(line.find(kept_host_path), kept_host_path.size(),
                 "\"host_path\":\"" + c.host_path + "\"");
    folder_.Write("moved/" + std::string(kManifestName), line);
    const RunResult run = Restore();
    EXPECT_EQ(run.status, 1) << c.host_path;
    EXPECT_EQ(run.out, not_restored + c.says + "\n0 restored, 1 not restored\n");
  }
  folder_.Write("moved/" + std::string(kManifestName), kept_line);

  // system32 swapped for a link to a folder off the drive; then the file's own place a
  // link to where it would land, and then a folder.
  fs::rename(drive_ / "windows/system32", root_ / "system32-was");
  fs::create_directory_symlink(root_ / "outside/system32", drive_ / "windows/system32");
  RunResult run = Restore();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            not_restored + "a link on the way: windows/system32/\n0 restored, 1 not restored\n");
  fs::remove(drive_ / "windows/system32");
  fs::rename(root_ / "system32-was", drive_ / "windows/system32");
  fs::create_symlink(root_ / "outside/system32/help.hta", help_hta());
  run = Restore();
  EXPECT_EQ(run.out, not_restored +
                         "its place is taken: windows/system32/help.hta\n"
                         "0 restored, 1 not restored\n");
  fs::remove(help_hta());
  fs::create_directory(help_hta());
  run = Restore();
  EXPECT_EQ(run.out, not_restored +
                         "its place is taken: windows/system32/help.hta\n"
                         "0 restored, 1 not restored\n");
  EXPECT_TRUE(fs::is_empty(root_ / "outside/system32"));
  EXPECT_TRUE(fs::is_empty(help_hta()));
  EXPECT_TRUE(fs::exists(moved() / kHelpHtaStoredName));
  EXPECT_EQ(ContentOf(manifest), kept_line);

  fs::remove(help_hta());
  EXPECT_EQ(Restore().status, 0);
  EXPECT_EQ(ContentOf(help_hta()), std::string(5000, 'x'));
}

// A line whose names hold what the host's calls read otherwise than the checks do (a NUL
// ends a name there, so "..\0x" would be ".."), given alike in its Windows path and its host
// path so that the two still show one place, is refused: nothing is written or made outside
// the drive or in it, and the kept copy stays.
TEST_F(RestoreRunTest, ANameTheHostReadsOtherwiseIsRefused) {
  ASSERT_EQ(MoveAll().status, 1);
  const fs::path manifest = moved() / kManifestName;
  const std::string kept_line = ContentOf(manifest);
  const std::map<std::string, std::string> drive_tree = Tree(drive_);
  struct Case {
    std::string path;       // the Windows path, as JSON writes it
    std::string host_path;  // escaped as the manifest keeps it
    std::string says;
  };
  const Case forged[] = {
      {"C:\\\\..\\u0000x\\\\evil.hta", "..%00x/evil.hta",
       "not restored C:\\..\\x00x\\evil.hta: no place on a drive: ..%00x/evil.hta"},
      {"C:\\\\windows\\\\..\\u0000\\\\..\\u0000\\\\evil.hta", "windows/..%00/..%00/evil.hta",
       "not restored C:\\windows\\..\\x00\\..\\x00\\evil.hta: no place on a drive: "
       "windows/..%00/..%00/evil.hta"},
      {"C:\\\\windows\\\\system32\\\\help.hta\\u0000.exe", "windows/system32/help.hta%00.exe",
       "not restored C:\\windows\\system32\\help.hta\\x00.exe: no place on a drive: "
       "windows/system32/help.hta%00.exe"},
  };
  const std::string kept_path = "\"path\":\"c:\\\\windows\\\\system32\\\\help.hta\"";
  const std::string kept_host_path = "\"host_path\":\"windows/system32/help.hta\"";
  ASSERT_NE(kept_line.find(kept_path), std::string::npos) << kept_line;
  for (const Case& c : forged) {
    std::string line = kept_line;
    line.replace(line.find(kept_path), kept_path.size(), "\"path\":\"" + c.path + "\"");
    line.replace(line.find(kept_host_path), kept_host_path.size(),
                 "\"host_path\":\"" + c.host_path + "\"");
    folder_.Write("moved/" + std::string(kManifestName), line);
    const RunResult run = Restore();
    EXPECT_EQ(run.status, 1) << c.host_path;
    EXPECT_EQ(run.out, c.says + "\n0 restored, 1 not restored\n");
    ASSERT_FALSE(fs::exists(root_ / "evil.hta")) << c.host_path;
    EXPECT_EQ(Tree(drive_), drive_tree) << c.host_path;
    EXPECT_TRUE(fs::exists(moved() / kHelpHtaStoredName)) << c.host_path;
  }
}

// A restore that stopped after the file was back on its drive but before the manifest said
// so: the next restore finds the file there whole, records it and lets the kept copy go,
// where it would otherwise refuse the place as taken for ever. A file of other content there
// is still refused (see above).
TEST_F(RestoreRunTest, AFilePutBackByARestoreThatDiedIsRecordedNextTime) {
  ASSERT_EQ(MoveAll().status, 1);
  const fs::path manifest = moved() / kManifestName;
  const std::string moved_only = ContentOf(manifest);
  const std::string kept = ContentOf(moved() / kHelpHtaStoredName);
  ASSERT_EQ(Restore().status, 0);
  // The state the restore left between naming the file and its line.
  folder_.Write("moved/" + std::string(kManifestName), moved_only);
  const fs::path stored = folder_.Write("moved/" + std::string(kHelpHtaStoredName), kept);
  fs::permissions(stored, fs::perms(0600));

  const RunResult run = Restore();
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "restored c:\\windows\\system32\\help.hta\n1 restored, 0 not restored\n");
  EXPECT_EQ(ContentOf(help_hta()), std::string(5000, 'x'));
  EXPECT_FALSE(fs::exists(stored));
  EXPECT_TRUE(Run({"--list", moved().string()}).out.ends_with("0 kept, 1 restored\n"));
}

// The very bytes of the file kept, at its place but with another owner or mode (someone
// else's copy, one anybody may write): that is not the file put back, and the kept copy
// stays. With the owner and mode the move recorded it is.
TEST_F(RestoreRunTest, TheKeptContentUnderAnotherOwnerOrModeIsNoFilePutBack) {
  struct stat recorded {};
  ASSERT_EQ(::stat(help_hta().c_str(), &recorded), 0);
  ASSERT_EQ(MoveAll().status, 1);
  const std::string manifest = ContentOf(moved() / kManifestName);
  struct Case {
    uid_t owner;
    mode_t mode;
  };
  const Case cases[] = {{65534, recorded.st_mode & 07777}, {recorded.st_uid, 0666}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.owner) + " " + std::to_string(c.mode));
    folder_.Write("drive/windows/system32/help.hta", std::string(5000, 'x'));
    ASSERT_EQ(::chown(help_hta().c_str(), c.owner, recorded.st_gid), 0);
    ASSERT_EQ(::chmod(help_hta().c_str(), c.mode), 0);
    const RunResult run = Restore();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "not restored c:\\windows\\system32\\help.hta: its place is taken: "
              "windows/system32/help.hta\n0 restored, 1 not restored\n");
    EXPECT_TRUE(fs::exists(moved() / kHelpHtaStoredName));
    EXPECT_EQ(ContentOf(moved() / kManifestName), manifest);
  }
  ASSERT_EQ(::chown(help_hta().c_str(), recorded.st_uid, recorded.st_gid), 0);
  ASSERT_EQ(::chmod(help_hta().c_str(), recorded.st_mode & 07777), 0);
  EXPECT_EQ(Restore().status, 0);
  EXPECT_FALSE(fs::exists(moved() / kHelpHtaStoredName));
}

// What a restore gives back is what a move records: a line edited to hold a set-id mode and
// attributes no move keeps (capabilities, ACLs, trusted.*) gives the file its permission bits
// and user.* attributes only.
TEST_F(RestoreRunTest, ARestoreGivesBackOnlyWhatAMoveRecords) {
  ASSERT_EQ(MoveAll().status, 1);
  const fs::path manifest = moved() / kManifestName;
  std::string line = ContentOf(manifest);
  const std::string mode = "\"mode\":\"0644\"";
  const std::string xattrs = "\"xattrs\":{}";
  ASSERT_NE(line.find(mode), std::string::npos) << line;
  ASSERT_NE(line.find(xattrs), std::string::npos) << line;
  line.replace(line.find(mode), mode.size(), "\"mode\":\"6755\"");
  // Each value "01", hex; a capability's value would be refused as malformed anyway.
  line.replace(line.find(xattrs), xattrs.size(),
               "\"xattrs\":{\"security.capability\":\"01\",\"system.posix_acl_access\":\"01\","
               "\"trusted.x\":\"01\",\"security.selinux\":\"01\",\"user.kept\":\"01\"}");
  folder_.Write("moved/" + std::string(kManifestName), line);
  const RunResult run = Restore();
  EXPECT_EQ(run.status, 0) << run.out;
  struct stat st {};
  ASSERT_EQ(::stat(help_hta().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  char names[1024] = {};
  const ssize_t length = ::listxattr(help_hta().c_str(), names, sizeof names);
  std::vector<std::string> listed;
  for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1)
    listed.emplace_back(names + at);
  for (const std::string& name : listed) EXPECT_TRUE(name.starts_with("user.")) << name;
}

// The manifest cannot take the line that says a file is back (here: no byte past its end may
// be written): the file is back all the same, and the restore says so, and what the next one
// does, which records it.
TEST_F(RestoreRunTest, AFileBackWhoseLineCannotBeWrittenIsSaidSo) {
  ASSERT_EQ(MoveAll().status, 1);
  const fs::path manifest = moved() / kManifestName;
  const std::string line = ContentOf(manifest);
  constexpr std::size_t kBlocks = 20;  // of 512 bytes, as the shell's ulimit -f counts
  ASSERT_LT(line.size() + 1, kBlocks * 512);
  std::ofstream(manifest, std::ios::app) << std::string(kBlocks * 512 - line.size() - 1, 'x') << '\n';
  std::vector<std::string> args = {"-c", "ulimit -f " + std::to_string(kBlocks) +
                                             " && trap '' XFSZ && exec \"$0\" \"$@\"",
                                   ORVINTA_SCAN_BINARY, "--drive", drive_option(), "--restore",
                                   moved().string()};
  const testing::ProgramRun limited = testing::RunProgram(
      folder_, "/bin/sh", args,
      {"WINEPREFIX=" + (root_ / "no-prefix").string(), "HOME=" + root_.string()});
  EXPECT_EQ(limited.status, 1) << limited.err;
  EXPECT_EQ(limited.out, "line 2 of " + moved().string() +
                             "/manifest.jsonl cannot be read; skipped\n"
                             "restored c:\\windows\\system32\\help.hta, but the manifest could not "
                             "say so (File too large): the next restore records it and lets the "
                             "kept copy go\n"
                             "1 restored, 1 of them not yet in the manifest, 0 not restored\n");
  EXPECT_EQ(ContentOf(help_hta()), std::string(5000, 'x'));
  EXPECT_TRUE(fs::exists(moved() / kHelpHtaStoredName));

  const RunResult next = Restore();
  EXPECT_EQ(next.status, 0) << next.out;
  EXPECT_TRUE(next.out.ends_with("restored c:\\windows\\system32\\help.hta\n"
                                 "1 restored, 0 not restored\n"))
      << next.out;
  EXPECT_FALSE(fs::exists(moved() / kHelpHtaStoredName));
}

// A listing or a restore whose output cannot be written says it broke off in its own terms,
// not a scan's.
TEST_F(RestoreRunTest, AListingOrRestoreThatCannotWriteItsOutputSaysSo) {
  ASSERT_EQ(MoveAll().status, 1);
  struct Case {
    std::string command;
    std::string says;
  };
  const Case cases[] = {
      {"--list",
       "orvinta-scan: the listing broke off: its output could not be written (standard output: "
       "No space left on device)\n"},
      {"--restore",
       "orvinta-scan: the restore broke off: its report could not be written (standard output: "
       "No space left on device), so nothing more was put back. What was put back before stays "
       "back.\n"},
  };
  for (const Case& c : cases) {
    const testing::ProgramRun run = testing::RunProgram(
        folder_, "/bin/sh",
        {"-c", "exec \"$0\" \"$@\" >/dev/full", ORVINTA_SCAN_BINARY, "--drive", drive_option(),
         c.command, moved().string()},
        {"WINEPREFIX=" + (root_ / "no-prefix").string(), "HOME=" + root_.string()});
    EXPECT_EQ(run.status, 3) << c.command;
    EXPECT_EQ(run.err, c.says);
  }
}

// SIGINT while a restore puts a file back: that file is put back and recorded, the restore
// stops before the next, and says so in its own terms.
TEST_F(RestoreRunTest, AStopSignalEndsARestoreBetweenTwoFiles) {
  folder_.Write("drive/windows/system32/avserve_up.exe", "x");
  ASSERT_EQ(MoveAll().status, 1);
  auto gate = testing::AccessGate::Open(moved(), true);
  if (!gate) GTEST_SKIP() << "holding a program at a read needs root and fanotify";
  auto restore = Start({"--drive", drive_option(), "--restore", moved().string()});
  ASSERT_TRUE(gate->Hold([](const std::string& path) { return path.ends_with(".orvq"); }));
  restore->Signal(SIGINT);
  gate.reset();
  const testing::ProgramRun run = restore->Wait();
  EXPECT_EQ(run.status, 3) << run.out;
  EXPECT_EQ(run.err,
            "orvinta-scan: the restore was stopped by SIGINT between two files. What was put "
            "back before stays back.\n");
  const bool avserve = fs::exists(drive_ / "windows/system32/avserve_up.exe");
  EXPECT_NE(avserve, fs::exists(help_hta())) << "one file back, not both";
  EXPECT_TRUE(Run({"--list", moved().string()}).out.ends_with("1 kept, 1 restored\n"));
}

// A listing names each file moved in and whether it is back; a restore by name takes only the
// named ones, by path in any letter case or by digest, and says which names match nothing.
TEST_F(RestoreRunTest, AListingTellsWhatIsKeptAndARestoreByNameTakesOnlyThat) {
  folder_.Write("drive/windows/system32/avserve_up.exe", "x");
  ASSERT_EQ(MoveAll().status, 1);
  std::ofstream(moved() / kManifestName, std::ios::app) << "{\"torn";
  RunResult run = Restore({"C:\\WINDOWS\\SYSTEM32\\AVSERVE_UP.EXE", "C:\\no\\such.exe"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "line 3 of " + moved().string() +
                         "/manifest.jsonl cannot be read; skipped\n"
                         "not in the manifest: C:\\no\\such.exe\n"
                         "restored c:\\windows\\system32\\avserve_up.exe\n"
                         "1 restored, 1 not restored\n");
  EXPECT_TRUE(fs::exists(drive_ / "windows/system32/avserve_up.exe"));
  EXPECT_FALSE(fs::exists(help_hta()));

  run = Run({"--list", moved().string(), "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<json> events = run.events();
  ASSERT_EQ(events.size(), 3u) << run.out;
  EXPECT_EQ(events[0]["path"], "c:\\windows\\system32\\avserve_up.exe");
  EXPECT_EQ(events[0]["threat"], "Worm.N.B.Sasser.2.a.1");
  EXPECT_EQ(events[0]["size"], 1);
  EXPECT_EQ(events[0]["restored"], true);
  EXPECT_EQ(events[1]["path"], "c:\\windows\\system32\\help.hta");
  EXPECT_EQ(events[1]["sha256"], std::string(kHelpHtaStoredName).substr(0, 64));
  EXPECT_EQ(events[1]["restored"], false);
  EXPECT_EQ(events[2], (json{{"event", "unreadable"}, {"line", 3}}));

  run = Run({"--list", moved().string()});
  const std::string moved_at = events[1]["time"].get<std::string>();
  EXPECT_NE(run.out.find("c:\\windows\\system32\\help.hta  5000 bytes  "
                         "Worm.Email.VBS_KakWorm.6.a.1  moved " +
                         moved_at + "  kept\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(run.out.ends_with("1 kept, 1 restored\n")) << run.out;

  run = Restore({std::string(kHelpHtaStoredName).substr(0, 64)});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(fs::exists(help_hta()));
}

}  // namespace
}  // namespace orvinta
