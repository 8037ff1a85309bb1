// The ScriptSweep over about 200 MB of generated scripts on a host drive, timed beside
// `rg -j1 -F -c -f KEYWORDS` and `cat` over the same files in the same run, and the peak
// memory of a sweep that scores one 2 GiB script file.
//
//   script_sweep_bench [WORK-FOLDER]     (default: ./script-sweep-bench)
//
// The drive is generated once and reused. Every command runs once to warm the page cache,
// then three times; the best wall time counts. rg writes to a file, not /dev/null, where it
// would stop at its first match.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/script_text.h"
#include "platform/posix_file_system.h"
#include "scan/run_context.h"
#include "scan/script_keywords.h"
#include "scan/script_sweep.h"

extern char** environ;

namespace orvinta {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 300;
constexpr std::size_t kFileSize = 700 * 1000;  // 300 files: 210 MB
constexpr std::uint64_t kBigFileSize = std::uint64_t{2} << 30;
constexpr int kRuns = 3;

// The locations the sweep reads, as host folders under the drive C.
const char* const kFolders[] = {
    "windows/system32", "windows/system", "windows/temp", "windows",
    "Documents and Settings/Owner/Local Settings/Temp",
    "Documents and Settings/Owner/Local Settings/Temporary Internet Files",
    "Documents and Settings/Owner/Application Data/Opera/Opera/profile/cache4", "",
};

// Answers No to every prompt and counts them.
class CountingUi final : public ScanUi {
 public:
  bool Ask(PromptKind, std::u16string_view) override {
    ++prompts;
    return false;
  }
  void Tell(DialogButtons, std::u16string_view) override {}
  void SetLabel(Label, std::u16string_view) override {}
  void SetImage1Visible(bool) override {}
  void DeletionTried(std::u16string_view, const Error*) override {}
  long prompts = 0;
};

// Writes the scripts unless a previous run left them; answers their host paths.
std::vector<std::string> MakeDrive(const fs::path& drive) {
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) {
    const fs::path folder = drive / kFolders[i % std::size(kFolders)];
    fs::create_directories(folder);
    const fs::path file = folder / ("script" + std::to_string(i) + (i % 3 == 0 ? ".js" : ".vbs"));
    std::error_code error;
    if (fs::file_size(file, error) != kFileSize) {
      std::ofstream(file, std::ios::binary) << bench::GenerateScriptText(kFileSize, i);
    }
    files.push_back(file.string());
  }
  return files;
}

DriveMap DriveC(const fs::path& drive) {
  DriveMap drives;
  drives.Map(u'C', drive);
  return drives;
}

long SweepPrompts(const fs::path& drive) {
  std::unique_ptr<FileSystemService> service = PosixFileSystemFactory(DriveC(drive))();
  CountingUi ui;
  RunContext run(*service, ui);
  run.set_profile_name(u"Owner");
  ScriptSweep(run);
  return ui.prompts;
}

struct Child {
  double seconds;
  long peak_kib;
  int status;
};

// Runs a command with its output sent to `output`, timing it and taking its peak memory.
Child RunChild(const std::vector<std::string>& argv, const std::string& output) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    std::perror(args[0]);
    std::exit(2);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {took.count(), usage.ru_maxrss, status};
}

template <class Run>
double Best(Run run) {
  run();  // warm the page cache
  double best = 1e300;
  for (int i = 0; i < kRuns; ++i) best = std::min(best, run());
  return best;
}

int Main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--sweep") {
    // The child of the memory measurement: one sweep over the drive given.
    std::printf("%ld prompts\n", SweepPrompts(argv[2]));
    return 0;
  }
  const fs::path work = fs::absolute(argc > 1 ? argv[1] : "script-sweep-bench");
  const fs::path drive = work / "C";
  std::fprintf(stderr, "making the drive in %s\n", drive.c_str());
  const std::vector<std::string> files = MakeDrive(drive);
  const double megabytes = kFiles * double(kFileSize) / 1e6;

  const fs::path keywords = work / "KEYWORDS";
  {
    std::ofstream out(keywords, std::ios::binary);
    for (const ScriptKeywordRule& rule : kScriptKeywordTable) {
      for (std::string_view variant : rule.variants) {
        if (!variant.empty()) out << variant << '\n';
      }
    }
  }

  long prompts = 0;
  const double ours = Best([&] {
    const auto start = std::chrono::steady_clock::now();
    prompts = SweepPrompts(drive);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  });
  std::vector<std::string> rg = {"rg", "-j1", "-F", "-c", "-f", keywords.string()};
  rg.insert(rg.end(), files.begin(), files.end());
  const std::string rg_output = (work / "rg.out").string();
  const double ripgrep = Best([&] { return RunChild(rg, rg_output).seconds; });
  std::vector<std::string> cat = {"cat"};
  cat.insert(cat.end(), files.begin(), files.end());
  const double cat_seconds = Best([&] { return RunChild(cat, "/dev/null").seconds; });

  std::printf("%d script files, %.0f MB, %ld prompts\n", kFiles, megabytes, prompts);
  std::printf("ScriptSweep   %7.3f s  %7.0f MB/s\n", ours, megabytes / ours);
  std::printf("rg -j1 -F -c  %7.3f s  %7.0f MB/s\n", ripgrep, megabytes / ripgrep);
  std::printf("cat           %7.3f s  %7.0f MB/s\n", cat_seconds, megabytes / cat_seconds);
  std::printf("ScriptSweep / rg:  %.2f (target: at most 1)\n", ours / ripgrep);
  std::printf("ScriptSweep / cat: %.2f\n", ours / cat_seconds);

  // One 2 GiB script file, sparse so that it costs no disk: the sweep reads all of it, as
  // zeros hold no keyword, and its memory must not grow with it.
  const fs::path big_drive = work / "big" / "C";
  fs::create_directories(big_drive / "windows");
  {
    const int fd = ::open((big_drive / "windows" / "big.vbs").c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(kBigFileSize)) != 0) {
      std::perror("big.vbs");
      return 2;
    }
    ::close(fd);
  }
  const Child big = RunChild({fs::read_symlink("/proc/self/exe").string(), "--sweep", big_drive.string()}, "/dev/null");
  std::printf("one 2 GiB file: %.3f s, %.0f MB/s, peak RSS %.1f MB (limit 64 MB)\n", big.seconds,
              kBigFileSize / 1e6 / big.seconds, big.peak_kib / 1024.0);
  return 0;
}

}  // namespace
}  // namespace orvinta

int main(int argc, char** argv) { return orvinta::Main(argc, argv); }
