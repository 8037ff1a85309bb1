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
#include "platform/sha256.h"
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
  ASSERT_NO_FATAL_FAILURE(MakeDemoDrive());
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

// A file is shown to a person by the path its question showed it by, in that letter case and
// as a Windows path (the question's own doubled backslash folded), wherever a person reads
// it: the failure message, the manifest's shown path, --list and --restore; the JSON delete
// event has it beside the path the scan deletes by.
TEST_F(RestoreRunTest, AFileIsShownByThePathItsQuestionShowed) {
  ASSERT_NO_FATAL_FAILURE(MakeDemoDrive());
  fs::permissions(drive_ / "windows/system32/q.exe", fs::perms(0444));
  RunResult run = Run({"--drive", drive_option(), "--answer", "yes", "--json", "--move",
                       moved().string()});
  EXPECT_EQ(run.status, 1) << run.err;
  std::map<std::string, std::string> shown;  // delete path: shown path
  std::vector<std::string> messages;
  for (const json& event : run.events()) {
    if (event["event"] == "delete") shown[event["path"]] = event.value("shown_path", "");
    if (event["event"] == "message") messages.push_back(event["text"]);
  }
  EXPECT_EQ(shown["c:\\windows\\system32\\help.hta"], "C:\\Windows\\System32\\help.hta");
  EXPECT_EQ(shown["C:\\\\startpage.js"], "C:\\startpage.js");
  EXPECT_EQ(messages.at(0), "Не удалось удалить C:\\Windows\\System32\\q.exe: файл только для чтения.");
  const std::string manifest = ContentOf(moved() / kManifestName);
  EXPECT_NE(manifest.find("\"path\":\"c:\\\\windows\\\\system32\\\\help.hta\","
                          "\"shown_path\":\"C:\\\\Windows\\\\System32\\\\help.hta\""),
            std::string::npos)
      << manifest;

  const RunResult listed = Run({"--list", moved().string()});
  EXPECT_NE(listed.out.find("C:\\Windows\\System32\\help.hta"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("C:\\startpage.js\n"), std::string::npos) << listed.out;
  EXPECT_EQ(listed.out.find("c:\\windows\\"), std::string::npos) << listed.out;
  EXPECT_EQ(listed.out.find("C:\\\\"), std::string::npos) << listed.out;
  const RunResult restored = Restore({"C:\\startpage.js", "c:\\WINDOWS\\system32\\HELP.hta"});
  EXPECT_EQ(restored.status, 0) << restored.out;
  EXPECT_EQ(restored.out,
            "restored C:\\Windows\\System32\\help.hta\nrestored C:\\startpage.js\n"
            "2 restored, 0 not restored\n");
}

// Each refusal says why, and touches nothing.
TEST_F(RestoreRunTest, RefusalsEachSayWhy) {
  ASSERT_EQ(MoveAll().status, 1);
  const fs::path stored = moved() / kHelpHtaStoredName;
  const std::string not_restored = "not restored C:\\Windows\\System32\\help.hta: ";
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
  const std::string not_restored = "not restored C:\\Windows\\System32\\help.hta: ";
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
  const std::string kept_path =
      "\"path\":\"c:\\\\windows\\\\system32\\\\help.hta\","
      "\"shown_path\":\"C:\\\\Windows\\\\System32\\\\help.hta\"";
  const std::string kept_host_path = "\"host_path\":\"windows/system32/help.hta\"";
  ASSERT_NE(kept_line.find(kept_path), std::string::npos) << kept_line;
  for (const Case& c : forged) {
    std::string line = kept_line;
    line.replace(line.find(kept_path), kept_path.size(),
                 "\"path\":\"" + c.path + "\",\"shown_path\":\"" + c.path + "\"");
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

// A folder that holds no manifest is no move folder (a slip of the folder's name): --list and
// --restore refuse it, and write nothing in it.
TEST_F(RestoreRunTest, AFolderWithoutAManifestIsNoMoveFolder) {
  const fs::path folder = root_ / "downloads";
  folder_.Write("downloads/notes.txt", "mine");
  for (const char* option : {"--list", "--restore"}) {
    const RunResult run = Run({"--drive", drive_option(), option, folder.string()});
    EXPECT_EQ(run.status, 2) << option;
    EXPECT_EQ(run.out, "") << option;
    EXPECT_EQ(run.err, "orvinta-scan: cannot use the move folder " + folder.string() +
                           ": it holds no manifest.jsonl: nothing was ever moved into it\n")
        << option;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << option;
  }
}

// A line is shown by the file it puts back: a shown path naming another file than its path
// (an edited line) is not taken, and the path is shown as the Windows path it names; the
// same file in another spelling is shown as a Windows path in that letter case.
TEST_F(RestoreRunTest, ALineIsShownByTheFileItPutsBack) {
  ASSERT_EQ(MoveAll().status, 1);
  const json kept = json::parse(ContentOf(moved() / kManifestName));
  const fs::path stored = moved() / kHelpHtaStoredName;
  const fs::path stored_copy = root_ / "stored-copy";
  fs::copy_file(stored, stored_copy);
  struct Case {
    const char* path;        // the line's Windows path
    const char* shown_path;  // its shown path
    const char* shown;       // what --list and --restore show
    const char* put_at;      // below the drive's folder
  };
  const Case cases[] = {
      {"c:\\windows\\system32\\help.hta", "C:\\Windows\\notepad.exe",
       "C:\\windows\\system32\\help.hta", "windows/system32/help.hta"},
      {"c:\\windows\\system32\\help.hta", "c:\\WINDOWS\\\\System32\\..\\System32\\HELP.HTA",
       "C:\\WINDOWS\\System32\\HELP.HTA", "windows/system32/help.hta"},
      {"C:\\..\\..\\help.hta", "C:\\Windows\\System32\\help.hta", "C:\\help.hta",
       "help.hta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown_path);
    json line = kept;
    line["path"] = c.path;
    line["shown_path"] = c.shown_path;
    line.erase("host_path");  // as in a line of an earlier version: the path alone says where
    folder_.Write("moved/" + std::string(kManifestName), line.dump() + "\n");
    fs::copy_file(stored_copy, stored, fs::copy_options::overwrite_existing);
    const RunResult listed = Run({"--list", moved().string()});
    EXPECT_NE(listed.out.find(std::string("  ") + c.shown + "\n"), std::string::npos) << listed.out;
    const RunResult run = Restore();
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, std::string("restored ") + c.shown + "\n1 restored, 0 not restored\n");
    EXPECT_TRUE(ContentOf(drive_ / c.put_at) == std::string(5000, 'x')) << c.put_at;
    fs::remove(drive_ / c.put_at);
  }
}

// A number of a line beyond what its field holds is no number, never one wrapped round to
// another: a size of -1 is no size of 16 EiB (the line cannot be read), an owner of 2^32 + 1
// is no owner 1, a time of 2^64 - 1 ns is no time in 1969 (the file comes back without them).
TEST_F(RestoreRunTest, ANumberBeyondItsFieldIsNoOtherNumber) {
  ASSERT_EQ(MoveAll().status, 1);
  const json kept = json::parse(ContentOf(moved() / kManifestName));
  json line = kept;
  line["size"] = -1;
  folder_.Write("moved/" + std::string(kManifestName), line.dump() + "\n");
  const RunResult listed = Run({"--list", moved().string()});
  EXPECT_TRUE(listed.out.ends_with("line 1 of " + moved().string() +
                                   "/manifest.jsonl cannot be read; skipped\n0 kept, 0 restored\n"))
      << listed.out;

  const fs::path stored = moved() / kHelpHtaStoredName;
  const fs::path stored_copy = root_ / "stored-copy";
  fs::copy_file(stored, stored_copy);
  for (const char* field : {"uid", "gid", "mtime_ns"}) {
    line = kept;
    line[field] = std::string_view(field) == "mtime_ns" ? std::numeric_limits<std::uint64_t>::max()
                                                        : (std::uint64_t{1} << 32) + 1;
    folder_.Write("moved/" + std::string(kManifestName), line.dump() + "\n");
    fs::copy_file(stored_copy, stored, fs::copy_options::overwrite_existing);
    const RunResult run = Restore();
    EXPECT_EQ(run.status, 0) << field << ": " << run.out;
    struct stat st {};
    ASSERT_EQ(::stat(help_hta().c_str(), &st), 0) << field;
    EXPECT_NE(st.st_uid, 1u) << field;
    EXPECT_NE(st.st_gid, 1u) << field;
    EXPECT_GT(st.st_mtim.tv_sec, 0) << field;
    fs::remove(help_hta());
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
  EXPECT_EQ(run.out, "restored C:\\Windows\\System32\\help.hta\n1 restored, 0 not restored\n");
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
              "not restored C:\\Windows\\System32\\help.hta: its place is taken: "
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
                             "restored C:\\Windows\\System32\\help.hta, but the manifest could not "
                             "say so (File too large): the next restore records it and lets the "
                             "kept copy go\n"
                             "1 restored, 1 of them not yet in the manifest, 0 not restored\n");
  EXPECT_EQ(ContentOf(help_hta()), std::string(5000, 'x'));
  EXPECT_TRUE(fs::exists(moved() / kHelpHtaStoredName));

  const RunResult next = Restore();
  EXPECT_EQ(next.status, 0) << next.out;
  EXPECT_TRUE(next.out.ends_with("restored C:\\Windows\\System32\\help.hta\n"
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

// A listing is a table a person reads down: a header, each file's state (kept, back, or its
// kept copy gone), its size as a person reads one, the date of that state and its path as
// its question showed it, its threat under the path (paths and threats hold runs of spaces),
// and the lines that cannot be read where they are. A restore by name takes only what is
// named, by path in any letter case or by digest, and says which names match nothing.
TEST_F(RestoreRunTest, AListingTellsWhatIsKeptAndARestoreByNameTakesOnlyThat) {
  folder_.Write("drive/windows/system32/avserve_up.exe", "x");
  folder_.Write("drive/windows/system32/two  spaces_up.exe", std::string(3 << 20, 's'));
  ASSERT_EQ(MoveAll().status, 1);
  std::ofstream(moved() / kManifestName, std::ios::app) << "{\"torn\n";
  RunResult run = Restore({"C:\\WINDOWS\\SYSTEM32\\AVSERVE_UP.EXE", "C:\\no\\such.exe"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "line 4 of " + moved().string() +
                         "/manifest.jsonl cannot be read; skipped\n"
                         "not in the manifest: C:\\no\\such.exe\n"
                         "restored C:\\Windows\\System32\\avserve_up.exe\n"
                         "1 restored, 1 not restored\n");
  EXPECT_TRUE(fs::exists(drive_ / "windows/system32/avserve_up.exe"));
  EXPECT_FALSE(fs::exists(help_hta()));
  std::ofstream(moved() / kManifestName, std::ios::app) << "not json either\n";
  fs::remove(moved() / StoredName(Sha256Hex(std::string(3 << 20, 's'))));

  run = Run({"--list", moved().string(), "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<json> events = run.events();
  ASSERT_EQ(events.size(), 5u) << run.out;
  EXPECT_EQ(events[0]["path"], "c:\\windows\\system32\\avserve_up.exe");
  EXPECT_EQ(events[0]["shown_path"], "C:\\Windows\\System32\\avserve_up.exe");
  EXPECT_EQ(events[0]["threat"], "Worm.N.B.Sasser.2.a.1");
  EXPECT_EQ(events[0]["size"], 1);
  EXPECT_EQ(events[0]["state"], "restored");
  EXPECT_EQ(events[0]["restored"], true);
  EXPECT_EQ(events[1]["sha256"], std::string(kHelpHtaStoredName).substr(0, 64));
  EXPECT_EQ(events[1]["state"], "kept");
  EXPECT_EQ(events[2]["state"], "gone");
  EXPECT_EQ(events[3], (json{{"event", "unreadable"}, {"line", 4}}));
  EXPECT_EQ(events[4], (json{{"event", "unreadable"}, {"line", 6}}));

  const auto date = [](const json& event, const char* field) {
    std::string time = event[field].get<std::string>();  // "2007-03-01T12:00:00Z"
    return time.substr(0, 10) + " " + time.substr(11, 8);
  };
  run = Run({"--list", moved().string()});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string path_column(41, ' ');
  EXPECT_EQ(run.out,
            "State      Size     Date (UTC)           Path, and under it the threat\n"
            "restored       1 B  " + date(events[0], "restored_time") +
                "  C:\\Windows\\System32\\avserve_up.exe\n" + path_column +
                "Worm.N.B.Sasser.2.a.1\n"
            "kept       4.9 KiB  " + date(events[1], "time") +
                "  C:\\Windows\\System32\\help.hta\n" + path_column +
                "Worm.Email.VBS_KakWorm.6.a.1\n"
            "copy gone  3.0 MiB  " + date(events[2], "time") +
                "  C:\\Windows\\System32\\two  spaces_up.exe\n" + path_column +
                "Эвристический анализатор: Suspicion file\n"
            "line 4 of " + moved().string() + "/manifest.jsonl cannot be read; skipped\n"
            "line 6 of " + moved().string() + "/manifest.jsonl cannot be read; skipped\n"
            "1 kept, 1 restored, 1 whose kept copy is gone\n");

  run = Restore({std::string(kHelpHtaStoredName).substr(0, 64)});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(fs::exists(help_hta()));
}

// A restore by name of a file that is back already says so, and that nothing else is to do,
// not that every file kept is back; JSON tells it as a restore event of that name.
TEST_F(RestoreRunTest, ARestoreByNameOfAFileBackAlreadySaysSo) {
  folder_.Write("drive/windows/system32/avserve_up.exe", "x");
  ASSERT_EQ(MoveAll().status, 1);
  ASSERT_EQ(Restore({"C:\\Windows\\System32\\help.hta"}).status, 0);
  RunResult run = Restore({"c:\\windows\\system32\\HELP.HTA"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "back already: c:\\windows\\system32\\HELP.HTA\n"
            "nothing to restore: every file named is back already\n");
  run = Restore({"c:\\windows\\system32\\HELP.HTA", "--json"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.events(),
            (std::vector<json>{{{"event", "restore"},
                                {"name", "c:\\windows\\system32\\HELP.HTA"},
                                {"ok", true},
                                {"back_already", true}},
                               {{"event", "summary"},
                                {"restored", 0},
                                {"unrecorded", 0},
                                {"not_restored", 0}}}));
  EXPECT_FALSE(fs::exists(drive_ / "windows/system32/avserve_up.exe"));
}

// Without --drive the Wine prefix maps its drives, C: or not: a move folder inside a drive of
// the prefix is refused alike either way, saying that --drive narrows what is mapped; naming
// the drives with --drive maps only those.
TEST_F(RestoreRunTest, AListingTellsWhereADriveOfThePrefixComesFrom) {
  ASSERT_EQ(MoveAll().status, 1);
  for (const char* letters : {"cd", "d"}) {
    const std::string prefix = std::string("prefix-") + letters;
    fs::create_directories(root_ / prefix / "dosdevices");
    if (letters[0] == 'c') fs::create_directory_symlink(drive_, root_ / prefix / "dosdevices/c:");
    fs::create_directory_symlink(root_, root_ / prefix / "dosdevices/d:");
    const RunResult run = Run({"--list", moved().string()}, {}, testing::ErrorStream::kFile, prefix);
    EXPECT_EQ(run.status, 2) << letters;
    EXPECT_EQ(run.err, "orvinta-scan: cannot use the move folder " + moved().string() +
                           ": it lies inside the folder of drive D:, mapped because no --drive "
                           "named the drives; with --drive only the drives named are mapped\n")
        << letters;
    const RunResult narrowed =
        Run({"--drive", drive_option(), "--list", moved().string()}, {}, testing::ErrorStream::kFile,
            prefix);
    EXPECT_EQ(narrowed.status, 0) << narrowed.err;
  }
}

// A running program moved on Windows stayed on the disk, set aside: its line says where, and
// whether it goes at the restart. This build lists such a line as Windows wrote it, and puts
// its copy back like any other; a mark that is no text is no mark, and the move stands.
TEST_F(RestoreRunTest, ALineOfAProgramSetAsideOnWindowsIsListedAndPutBack) {
  const std::string aside =
      "C:\\Orvinta AV 2007 - удаление при перезагрузке\\"
      "0123456789abcdef0123456789abcdef.del";
  const std::string aside_json =
      "C:\\\\Orvinta AV 2007 - удаление при перезагрузке\\\\"
      "0123456789abcdef0123456789abcdef.del";
  // Under the path, where the threat is.
  const std::string under(37, ' ');
  struct Case {
    std::string mark;
    json set_aside, at_restart;  // in the "moved" event; null when absent
    std::string note;            // under the file in the readable listing; "" for none
  };
  const Case cases[] = {
      {R"(,"set_aside":")" + aside_json + R"(","at_restart":true)", aside, true,
       under + "the file itself, a running program, was set aside as " + aside +
           " and is deleted at the restart\n"},
      {R"(,"set_aside":")" + aside_json + R"(","at_restart":false)", aside, false,
       under + "the file itself, a running program, was set aside as " + aside +
           "; delete it after the restart\n"},
      {R"(,"set_aside":")" + aside_json + R"(")", aside, false,
       under + "the file itself, a running program, was set aside as " + aside +
           "; delete it after the restart\n"},
      {R"(,"set_aside":5,"at_restart":true)", nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    fs::remove_all(moved());
    if (!fs::exists(help_hta())) {
      ASSERT_EQ(Restore().status, 0);
    }
    ASSERT_EQ(MoveAll().status, 1);
    const fs::path manifest = moved() / kManifestName;
    std::string line = ContentOf(manifest);
    ASSERT_TRUE(line.ends_with("}\n")) << line;
    line.insert(line.size() - 2, c.mark);
    folder_.Write("moved/" + std::string(kManifestName), line);

    RunResult run = Run({"--list", moved().string(), "--json"});
    const std::vector<json> events = run.events();
    ASSERT_EQ(events.size(), 1u) << run.out;
    EXPECT_EQ(events[0]["path"], "c:\\windows\\system32\\help.hta");
    const auto field = [&](const char* key) { return events[0].value(key, json()); };
    EXPECT_EQ(field("set_aside"), c.set_aside);
    EXPECT_EQ(field("at_restart"), c.at_restart);
    run = Run({"--list", moved().string()});
    std::string date = events[0]["time"].get<std::string>();  // "2007-03-01T12:00:00Z"
    date = date.substr(0, 10) + " " + date.substr(11, 8);
    EXPECT_EQ(run.out, "State  Size     Date (UTC)           Path, and under it the threat\n"
                       "kept   4.9 KiB  " +
                           date + "  C:\\Windows\\System32\\help.hta\n" + under +
                           "Worm.Email.VBS_KakWorm.6.a.1\n" + c.note + "1 kept, 0 restored\n");
    run = Restore();
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(fs::exists(help_hta()));
  }
}

}  // namespace
}  // namespace orvinta
