// The database pass over a large bd1.orv on a generated drive, beside a floor.
//
// The drive holds a few hundred folders under a profile folder; bd1.orv names files spread
// over them, a tenth of which exist. The floor stat()s the host path of every record in a
// plain loop; the pass reads, splits and checks every record through the drive layer and
// answers No to every prompt. Both run in the same process, on the same warm disk cache,
// for a quarter, a half and all of the records, so the time per record shows whether the
// pass stays linear. Peak memory is the process's ru_maxrss at the end.
//
//   database_pass_bench [RECORDS [FOLDERS]]     defaults: 1000000 records, 300 folders
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/code_page.h"
#include "platform/drive_map.h"
#include "platform/posix_file_system.h"
#include "scan/database_pass.h"
#include "scan/run_context.h"
#include "scan/texts.h"

namespace orvinta {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRepeats = 3;
constexpr std::string_view kProfile = "Owner";

// A front end that answers No to everything and shows nothing.
class NoUi : public ScanUi {
 public:
  bool Ask(PromptKind, std::u16string_view) override {
    ++prompts;
    return false;
  }
  void Tell(MessageKind, std::u16string_view) override { ++messages; }
  void SetField(Field, std::u16string_view) override {}
  void SetStartPictureVisible(bool) override {}
  void DeletionTried(std::u16string_view, const DeletionOutcome&) override {}
  void ScanLeaves(const LeftToDo&) override {}

  std::uint64_t prompts = 0;
  std::uint64_t messages = 0;
};

struct Layout {
  Layout(fs::path c, int folder_count)
      : drive_c(std::move(c)),
        folders(folder_count),
        profile((drive_c / "Documents and Settings" / kProfile).string()) {}

  fs::path drive_c;
  int folders;
  std::string profile;  // the host folder of the profile

  // The folder and file of record i, below the profile folder.
  int Folder(std::uint64_t i) const { return static_cast<int>(i % folders); }
  static bool Exists(std::uint64_t i) { return i % 10 == 0; }
  // Existing files hold one byte: every other one is reported (minSize 0), the rest are
  // too small (minSize 2).
  static int MinSize(std::uint64_t i) { return i % 20 == 0 ? 0 : 2; }

  // The host path of record i's file, written into `buffer`.
  const char* HostPath(std::uint64_t i, char (&buffer)[4096]) const {
    std::snprintf(buffer, sizeof buffer, "%s/bench/d%03d/f%07llu.exe", profile.c_str(), Folder(i),
                  static_cast<unsigned long long>(i));
    return buffer;
  }
};

void MakeDrive(const Layout& layout, std::uint64_t records) {
  for (int d = 0; d < layout.folders; ++d) {
    char name[32];
    std::snprintf(name, sizeof name, "d%03d", d);
    fs::create_directories(layout.drive_c / "Documents and Settings" / kProfile / "bench" / name);
  }
  fs::create_directories(layout.drive_c / "Program Files" / "Orvinta AV 2007");
  char path[4096];
  for (std::uint64_t i = 0; i < records; ++i) {
    if (Layout::Exists(i)) std::ofstream(layout.HostPath(i, path), std::ios::binary) << 'x';
  }
}

// bd1.orv with the first `records` records; answers its size in bytes.
std::uintmax_t WriteDatabase(const Layout& layout, std::uint64_t records) {
  const fs::path path = layout.drive_c / "Program Files" / "Orvinta AV 2007" / "bd1.orv";
  {
    std::ofstream out(path, std::ios::binary);
    char record[160];
    for (std::uint64_t i = 0; i < records; ++i) {
      const int n = std::snprintf(
          record, sizeof record,
          "C:\\Documents and Settings\\&V3&\\bench\\d%03d\\f%07llu.exe#Bench.Threat.%llu#%d##",
          layout.Folder(i), static_cast<unsigned long long>(i), static_cast<unsigned long long>(i),
          Layout::MinSize(i));
      out.write(record, n);
    }
  }
  return fs::file_size(path);
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The floor: one stat() per record, on the host path the record names.
double Floor(const Layout& layout, std::uint64_t records, std::uint64_t& existing) {
  const Clock::time_point start = Clock::now();
  existing = 0;
  char path[4096];
  struct stat st;
  for (std::uint64_t i = 0; i < records; ++i) {
    if (::stat(layout.HostPath(i, path), &st) == 0 && S_ISREG(st.st_mode)) ++existing;
  }
  return Seconds(Clock::now() - start);
}

double Pass(const FileSystemFactory& make_fs, const CodePage& code_page, NoUi& ui,
            ScanCounters& counters) {
  const Clock::time_point start = Clock::now();
  std::unique_ptr<FileSystemService> service = make_fs();
  RunContext run(*service, ui);
  run.set_profile_name(std::u16string(kProfile.begin(), kProfile.end()));
  RunDatabasePass(run, code_page);
  counters = run.counters();
  return Seconds(Clock::now() - start);
}

double PeakMegabytes() {
  struct rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

int Main(int argc, char** argv) {
  const std::uint64_t records = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
  const int folders = argc > 2 ? std::atoi(argv[2]) : 300;
  if (records < 4 || folders < 1 || folders > 999) {
    std::fprintf(stderr, "usage: database_pass_bench [RECORDS>=4 [FOLDERS 1..999]]\n");
    return 2;
  }
  Result<CodePage> code_page = CodePage::Open(kDefaultCodePage);
  if (!code_page) {
    std::fprintf(stderr, "no code page %s\n", std::string(kDefaultCodePage).c_str());
    return 1;
  }

  std::string root_template = (fs::temp_directory_path() / "orvinta-dbbench-XXXXXX").string();
  if (::mkdtemp(root_template.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path root = root_template;
  const Layout layout(root / "c", folders);
  const Clock::time_point made = Clock::now();
  MakeDrive(layout, records);
  std::printf("drive of %llu files in %d folders made in %.1f s under %s\n",
              static_cast<unsigned long long>((records + 9) / 10), folders,
              Seconds(Clock::now() - made), root.c_str());
  DriveMap drives;
  if (!drives.Map(u'C', layout.drive_c)) return 1;
  const FileSystemFactory make_fs = PosixFileSystemFactory(std::move(drives));

  std::printf("database pass, answers No; floor: one stat() per record\n");
  std::printf("%10s %12s %12s %10s %10s %12s %8s\n", "records", "file MB", "floor s", "pass s",
              "ratio", "pass ns/rec", "prompts");
  bool ok = true;
  double first_ns = 0;
  double last_ns = 0;
  std::uintmax_t file_size = 0;
  for (const std::uint64_t n : {records / 4, records / 2, records}) {
    file_size = WriteDatabase(layout, n);
    std::uint64_t existing = 0;
    Floor(layout, n, existing);  // warms the disk cache for both
    double floor = 1e300;
    double pass = 1e300;
    NoUi ui;
    ScanCounters counters;
    for (int r = 0; r < kRepeats; ++r) {
      floor = std::min(floor, Floor(layout, n, existing));
      ui.prompts = ui.messages = 0;
      pass = std::min(pass, Pass(make_fs, *code_page, ui, counters));
    }
    const double ns = pass * 1e9 / static_cast<double>(n);
    if (first_ns == 0) first_ns = ns;
    last_ns = ns;
    std::printf("%10llu %12.1f %12.3f %10.3f %10.2f %12.0f %8llu\n",
                static_cast<unsigned long long>(n), file_size / 1e6, floor, pass, pass / floor, ns,
                static_cast<unsigned long long>(ui.prompts));
    if (existing != (n + 9) / 10 || counters.records != n || ui.prompts != (n + 19) / 20 ||
        ui.messages != 0) {
      std::printf("  wrong result: existing %llu, records %llu, prompts %llu, messages %llu\n",
                  static_cast<unsigned long long>(existing),
                  static_cast<unsigned long long>(counters.records),
                  static_cast<unsigned long long>(ui.prompts),
                  static_cast<unsigned long long>(ui.messages));
      ok = false;
    }
    if (n == records && pass > 2 * floor) ok = false;
  }
  const double peak = PeakMegabytes();
  const double budget = 64 + file_size / 1048576.0;
  std::printf("time per record, all vs a quarter: %.2f (linear: about 1)\n", last_ns / first_ns);
  std::printf("peak memory %.1f MB, budget 64 MB + file %.1f MB = %.1f MB\n", peak,
              file_size / 1048576.0, budget);
  if (last_ns > 1.5 * first_ns || peak > budget) ok = false;
  std::printf("%s\n", ok ? "within targets" : "OUTSIDE TARGETS");

  std::error_code ignored;
  fs::remove_all(root, ignored);
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace orvinta

int main(int argc, char** argv) { return orvinta::Main(argc, argv); }
