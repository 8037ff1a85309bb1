// Whole runs of the built orvinta-scan on a real NTFS volume, as a rescue user scans one: an
// image made by mkntfs and mounted with ntfs-3g, laid out as the demo drive plus names that
// NTFS keeps and Windows itself would not make, its DOS attributes set the NTFS way
// (system.ntfs_attrib_be). The same drive laid out in a plain folder, its attributes in
// user.DOSATTRIB, must give the same transcripts, answered No and answered Yes with the files
// moved off the volume, and leave the same files behind; a restore puts every file moved off
// the volume back as it was, its DOS attributes and its name among them.
//
// Mounting needs root, /dev/fuse, mkntfs and ntfs-3g; where one is missing the tests are
// skipped and say which. The volume is unmounted when a test ends, failed or not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/access_gate.h"
#include "tests/support/live_program.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace orvinta {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr long kFuseMagic = 0x65735546;
const std::vector<std::string> kToolEnv = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"};

std::optional<fs::path> FindTool(const char* name) {
  for (const char* folder : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
    const fs::path tool = fs::path(folder) / name;
    if (::access(tool.c_str(), X_OK) == 0) return tool;
  }
  return std::nullopt;
}

// Why NTFS volumes cannot be mounted here, or nullopt when they can.
std::optional<std::string> WhyNoNtfs() {
  if (::geteuid() != 0) return "mounting with ntfs-3g needs root";
  if (::access("/dev/fuse", R_OK | W_OK) != 0) return "no usable /dev/fuse";
  for (const char* tool : {"mkntfs", "ntfs-3g"})
    if (!FindTool(tool)) return std::string(tool) + " is missing (Debian package ntfs-3g)";
  return std::nullopt;
}

// An NTFS volume of 64 MB in an image file, mounted with ntfs-3g until the object goes.
class NtfsVolume {
 public:
  NtfsVolume(const testing::TempFolder& folder, const fs::path& image, fs::path mount_point)
      : mount_point_(std::move(mount_point)) {
    std::ofstream(image).close();
    fs::resize_file(image, 64 << 20);
    fs::create_directory(mount_point_);
    made_ = testing::RunProgram(folder, FindTool("mkntfs")->string(),
                                {"-F", "-q", "-f", image.string()}, kToolEnv);
    if (made_.status != 0) return;
    made_ = testing::RunProgram(folder, FindTool("ntfs-3g")->string(),
                                {image.string(), mount_point_.string()}, kToolEnv);
    mounted_ = made_.status == 0;
  }
  ~NtfsVolume() {
    if (!mounted_) return;
    // ntfs-3g may still hold a file the scan just closed for a moment.
    for (int attempt = 0; attempt < 50; ++attempt) {
      if (::umount2(mount_point_.c_str(), 0) == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::umount2(mount_point_.c_str(), MNT_DETACH);
  }
  NtfsVolume(const NtfsVolume&) = delete;
  NtfsVolume& operator=(const NtfsVolume&) = delete;

  // True once ntfs-3g has mounted the volume where it was asked to.
  bool mounted() const {
    struct statfs fs_info;
    return mounted_ && ::statfs(mount_point_.c_str(), &fs_info) == 0 &&
           fs_info.f_type == kFuseMagic;
  }
  const testing::ProgramRun& made() const { return made_; }

 private:
  fs::path mount_point_;
  testing::ProgramRun made_;
  bool mounted_ = false;
};

// Every file and folder below `root`, by its path there: a file's size and a digest of its
// content, a folder's "/".
std::map<std::string, std::string> Contents(const fs::path& root) {
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    std::string& content = contents[fs::relative(entry.path(), root).string()];
    if (entry.is_directory()) {
      content = "/";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes(std::istreambuf_iterator<char>(in), {});
      content = std::to_string(bytes.size()) + " bytes, hash " +
                std::to_string(std::hash<std::string>{}(bytes));
    }
  }
  return contents;
}

// How a drive keeps DOS attributes: NTFS's own word, or the text Wine and Samba write.
enum class Attributes { kNtfs, kUserXattr };

struct Attributed {
  const char* path;
  std::uint32_t attributes;
};
// clang-format off
constexpr Attributed kAttributed[] = {
    {"windows/system32/help.hta", 0x21},      // read-only (and archive): a Yes is refused
    {"windows/system32/ketafind.dll", 0x22},  // hidden: never listed, never asked about
    {"windows/system32/q.exe", 0x24},         // system: listed and asked about
    // A hidden folder that would otherwise be the profile, the last one listed.
    {"Documents and Settings/Zz Hidden", 0x12},
};
// Names NTFS keeps that Windows would not make or would show as another file: a case twin,
// trailing dot and space, a stream's colon, a backslash, the characters Windows forbids, a
// device name and a leading space. The .hta ones of 5000 bytes are each asked about.
constexpr const char* kAwkwardNames[] = {
    "HELP.HTA", "help.hta.", "Help.hta ", "a:b.hta", "back\\slash.hta", "q<>|\"*?.exe",
    "CON.hta", " lead.hta",
};
// clang-format on

class NtfsVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::optional<std::string> why = WhyNoNtfs()) GTEST_SKIP() << *why;
    volume_.emplace(folder_, root_ / "ntfs.img", ntfs_drive_);
    ASSERT_TRUE(volume_->mounted()) << volume_->made().out << volume_->made().err;
  }

  // The demo drive at `drive`, the awkward names in system32 and the attributes of
  // kAttributed kept as `how` says.
  void LayOut(const fs::path& drive, Attributes how) {
    testing::ProgramRun made =
        testing::RunProgram(folder_, ORVINTA_MAKE_DEMO_DRIVE, {drive.string()}, kToolEnv);
    ASSERT_EQ(made.status, 0) << made.err;
    for (const char* name : kAwkwardNames)
      folder_.Write(drive / "windows/system32" / name, std::string(5000, 'x'));
    fs::create_directories(drive / "Documents and Settings/Zz Hidden/Local Settings/Temp");
    for (const Attributed& item : kAttributed)
      SetAttributes(drive / item.path, item.attributes, how);
  }

  static void SetAttributes(const fs::path& path, std::uint32_t attributes, Attributes how) {
    std::string value;
    const char* name;
    if (how == Attributes::kNtfs) {
      name = "system.ntfs_attrib_be";
      for (int shift = 24; shift >= 0; shift -= 8) value.push_back(char(attributes >> shift));
    } else {
      name = "user.DOSATTRIB";
      std::ostringstream text;
      text << "0x" << std::hex << attributes;
      value = text.str();
    }
    ASSERT_EQ(::setxattr(path.c_str(), name, value.data(), value.size(), 0), 0)
        << name << " on " << path << ": " << std::strerror(errno);
  }

  testing::ProgramRun Scan(const fs::path& drive, std::vector<std::string> args) {
    args.insert(args.begin(), {"--drive", "C=" + drive.string(), "--json"});
    return testing::RunProgram(
        folder_, ORVINTA_SCAN_BINARY, std::move(args),
        {"WINEPREFIX=" + (root_ / "no-prefix").string(), "HOME=" + root_.string()});
  }

  // What one drive gives: the transcript answered No, the one answered Yes with every file
  // moved to `moved` (written with "MOVED" for that folder), and the files left after it.
  struct Runs {
    std::string answered_no;
    std::string answered_yes;
    std::map<std::string, std::string> left;
  };

  Runs ScanNoThenYes(const fs::path& drive, const fs::path& moved) {
    Runs runs;
    const std::map<std::string, std::string> before = Contents(drive);
    testing::ProgramRun no = Scan(drive, {"--answer", "no"});
    EXPECT_EQ(no.status, 1) << no.err;
    EXPECT_EQ(no.err, "");
    EXPECT_EQ(Contents(drive), before) << "a scan answered No changed " << drive;
    runs.answered_no = no.out;

    testing::ProgramRun yes = Scan(drive, {"--answer", "yes", "--move", moved.string()});
    EXPECT_EQ(yes.status, 1) << yes.err;
    runs.answered_yes = yes.out;
    for (std::size_t at; (at = runs.answered_yes.find(moved.string())) != std::string::npos;)
      runs.answered_yes.replace(at, moved.string().size(), "MOVED");
    runs.left = Contents(drive);

    // What is left is unchanged; the files that went were each moved whole, as many as the
    // transcript says. (A known malware folder goes too, once its files have.)
    std::set<std::string> gone_contents;
    std::size_t gone = 0;
    for (const auto& [path, content] : before) {
      auto kept = runs.left.find(path);
      if (kept != runs.left.end()) {
        EXPECT_EQ(kept->second, content) << path << " changed on " << drive;
      } else if (content != "/") {
        gone_contents.insert(content);
        ++gone;
      }
    }
    std::set<std::string> stored;
    for (const auto& [path, content] : Contents(moved))
      if (path != "manifest.jsonl") stored.insert(content);
    EXPECT_EQ(stored, gone_contents) << "what was moved is not what went from " << drive;
    std::size_t moves = 0;
    std::istringstream events(yes.out);
    for (std::string line; std::getline(events, line);) {
      const json event = json::parse(line);
      if (event["event"] == "delete" && event.contains("moved_to")) ++moves;
    }
    EXPECT_EQ(moves, gone) << yes.out;
    return runs;
  }

  // Every file and folder below `root` as Contents gives it, each file with its DOS
  // attributes as NTFS keeps them and its modification time.
  static std::map<std::string, std::string> ContentsAndAttributes(const fs::path& root) {
    std::map<std::string, std::string> contents = Contents(root);
    for (auto& [path, content] : contents) {
      const fs::path full = root / path;
      char value[4] = {};
      const ssize_t size = ::lgetxattr(full.c_str(), "system.ntfs_attrib_be", value, sizeof value);
      content += ", attributes " + std::string(value, size == 4 ? 4 : 0);
      if (content.starts_with("/")) continue;
      struct stat st {};
      ::lstat(full.c_str(), &st);
      content +=
          ", mtime " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return contents;
  }

  testing::TempFolder folder_{"ntfs"};
  const fs::path& root_ = folder_.path();
  const fs::path ntfs_drive_ = root_ / "ntfs";
  // Declared after the folder, so unmounted before the folder and the image go.
  std::optional<NtfsVolume> volume_;
};

TEST_F(NtfsVolumeTest, ScansAsTheSameDriveInAPlainFolder) {
  const fs::path plain_drive = root_ / "plain";
  ASSERT_NO_FATAL_FAILURE(LayOut(ntfs_drive_, Attributes::kNtfs));
  const fs::path probe = folder_.Write("probe", "");
  if (::setxattr(probe.c_str(), "user.DOSATTRIB", "0x0", 3, 0) != 0)
    GTEST_SKIP() << "the temporary folder keeps no user extended attributes to compare with";
  fs::remove(probe);
  ASSERT_NO_FATAL_FAILURE(LayOut(plain_drive, Attributes::kUserXattr));

  const Runs ntfs = ScanNoThenYes(ntfs_drive_, root_ / "moved-from-ntfs");
  const Runs plain = ScanNoThenYes(plain_drive, root_ / "moved-from-plain");
  EXPECT_EQ(ntfs.answered_no, plain.answered_no);
  EXPECT_EQ(ntfs.answered_yes, plain.answered_yes);
  EXPECT_EQ(ntfs.left, plain.left);

  // Read-only refused, hidden never listed, system listed, the hidden folder not the profile.
  EXPECT_NE(ntfs.answered_yes.find(
                "{\"event\":\"message\",\"icon\":\"exclamation\",\"text\":\"Не удалось удалить "
                "C:\\\\Windows\\\\System32\\\\help.hta: файл только для чтения.\"}"),
            std::string::npos)
      << ntfs.answered_yes;
  EXPECT_TRUE(ntfs.left.contains("windows/system32/help.hta"));
  EXPECT_EQ(ntfs.answered_no.find("ketafind"), std::string::npos) << ntfs.answered_no;
  EXPECT_TRUE(ntfs.left.contains("windows/system32/ketafind.dll"));
  EXPECT_NE(ntfs.answered_no.find("\"text\":\"C:\\\\Windows\\\\System32\\\\q.exe  возможно   "),
            std::string::npos)
      << ntfs.answered_no;
  EXPECT_FALSE(ntfs.left.contains("windows/system32/q.exe"));
  EXPECT_NE(ntfs.answered_no.find("C:\\\\Documents and Settings\\\\Owner\\\\Local Settings\\\\"
                                  "Temp\\\\mailer.vbs"),
            std::string::npos)
      << ntfs.answered_no;
  for (const char* name : {"a:b.hta", "back\\slash.hta", "CON.hta", " lead.hta"})
    EXPECT_FALSE(ntfs.left.contains("windows/system32/" + std::string(name))) << name;
}

// NTFS keeps names of 255 UTF-16 units, 506 bytes here, longer than a Linux file system of
// its own allows: such a file is asked about by its whole name and moved off the volume.
TEST_F(NtfsVolumeTest, ANameLongerThanLinuxKeepsIsScannedAndMoved) {
  std::string letters;
  for (int i = 0; i < 251; ++i) letters += "Я";
  const std::string name = letters + ".hta";
  folder_.Write(ntfs_drive_ / "Program Files/Orvinta AV 2007/bd.orv", "\xC1\xE0\xE7\xE0");
  folder_.Write(ntfs_drive_ / "Program Files/Orvinta AV 2007/bd1.orv", "");
  folder_.Write(ntfs_drive_ / "windows/system32" / name, std::string(5000, 'x'));
  const fs::path moved = root_ / "moved";
  testing::ProgramRun run = Scan(ntfs_drive_, {"--answer", "yes", "--move", moved.string()});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("{\"event\":\"prompt\",\"kind\":\"found\",\"text\":\"C:\\\\Windows\\\\"
                         "System32\\\\" +
                         name + "  возможно   Worm.Email.VBS_KakWorm.6.a.1. Удалить?\""),
            std::string::npos)
      << run.out;
  EXPECT_FALSE(fs::exists(ntfs_drive_ / "windows/system32" / name));
  EXPECT_EQ(Contents(moved).size(), 2u);  // the stored file and the manifest
}

// Every file answered Yes moved off the volume (the awkward names, the system file and the
// name Linux cannot keep among them), then all put back: the volume holds what it held, name
// for name and byte for byte, with its DOS attributes and times; a second restore has nothing
// to do.
TEST_F(NtfsVolumeTest, FilesMovedOffTheVolumeArePutBackAsTheyWere) {
  ASSERT_NO_FATAL_FAILURE(LayOut(ntfs_drive_, Attributes::kNtfs));
  std::string letters;
  for (int i = 0; i < 251; ++i) letters += "Я";
  folder_.Write(ntfs_drive_ / "windows/system32" / (letters + ".hta"), std::string(5000, 'x'));
  const std::map<std::string, std::string> before = ContentsAndAttributes(ntfs_drive_);
  const fs::path moved = root_ / "moved";
  testing::ProgramRun run = Scan(ntfs_drive_, {"--answer", "yes", "--move", moved.string()});
  EXPECT_EQ(run.status, 1) << run.err;
  ASSERT_FALSE(fs::exists(ntfs_drive_ / "windows/system32/q.exe"));
  ASSERT_FALSE(fs::exists(ntfs_drive_ / "windows/system32/a:b.hta"));
  ASSERT_FALSE(fs::exists(ntfs_drive_ / "windows/system32" / (letters + ".hta")));

  run = Scan(ntfs_drive_, {"--restore", moved.string()});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(ContentsAndAttributes(ntfs_drive_), before);
  EXPECT_TRUE(run.out.ends_with("\"not_restored\":0}\n")) << run.out;
  run = Scan(ntfs_drive_, {"--restore", moved.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "{\"event\":\"summary\",\"restored\":0,\"unrecorded\":0,\"not_restored\":0}\n");
}

// ntfs-3g has no unnamed files, so a restore writes the file under a temporary name beside
// its place first. Killed while it does, it leaves that file on the volume: the next holder
// of the move folder removes it, and the restore then goes as it would have.
TEST_F(NtfsVolumeTest, ARestoreKilledOnTheVolumeLeavesNothingThere) {
  folder_.Write(ntfs_drive_ / "Program Files/Orvinta AV 2007/bd.orv", "\xC1\xE0\xE7\xE0");
  folder_.Write(ntfs_drive_ / "Program Files/Orvinta AV 2007/bd1.orv", "");
  const fs::path system32 = ntfs_drive_ / "windows/system32";
  folder_.Write(system32 / "help.hta", std::string(5000, 'x'));
  const fs::path moved = root_ / "moved";
  ASSERT_EQ(Scan(ntfs_drive_, {"--answer", "yes", "--move", moved.string()}).status, 1);
  ASSERT_FALSE(fs::exists(system32 / "help.hta"));
  const auto temporaries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(system32)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".orvq-")) names.push_back(name);
    }
    return names;
  };

  auto gate = testing::AccessGate::Open(moved, true);
  if (!gate) GTEST_SKIP() << "holding a program at a read needs root and fanotify";
  testing::LiveProgram restore(
      folder_, ORVINTA_SCAN_BINARY,
      {"--drive", "C=" + ntfs_drive_.string(), "--restore", moved.string()},
      {"WINEPREFIX=" + (root_ / "no-prefix").string(), "HOME=" + root_.string()});
  // The kept copy is read for its digest, then again as it is copied to its place: held
  // there, once the file it is copied into is on the volume.
  const auto copying = [&](const std::string& path) {
    return path.ends_with(".orvq") && !temporaries().empty();
  };
  ASSERT_TRUE(gate->Hold(copying)) << "the kept copy was never copied";
  restore.Signal(SIGKILL);
  gate.reset();
  EXPECT_EQ(restore.Wait().status, -1);
  ASSERT_EQ(temporaries().size(), 1u) << "the killed restore was writing no file on the volume";

  const testing::ProgramRun again = Scan(ntfs_drive_, {"--restore", moved.string()});
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_EQ(temporaries(), std::vector<std::string>{});
  std::ifstream in(system32 / "help.hta", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(5000, 'x'));
}

}  // namespace
}  // namespace orvinta
