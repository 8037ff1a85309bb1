// The ScriptSweep over about 200 MB of generated scripts on a host drive, timed beside
// `rg -j1 -F -c -f KEYWORDS` and `cat` over the same files in the same run, and the peak
// memory of a sweep that scores one 2 GiB script file.
//
//   script_sweep_bench [WORK-FOLDER]     (default: ./script-sweep-bench)
//
// The drive is generated once and reused. Every command runs once to warm the page cache,
// then five times; the best wall and CPU times count. rg writes to a file, not /dev/null, where it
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
constexpr int kRuns = 5;

// The locations the sweep reads, as host folders under the drive C.
// clang-format off
const char* const kFolders[] = {
    "windows/system32", "windows/system", "windows/temp", "windows",
    "Documents and Settings/Owner/Local Settings/Temp",
    "Documents and Settings/Owner/Local Settings/Temporary Internet Files",
    "Documents and Settings/Owner/Application Data/Opera/Opera/profile/cache4", "",
};
// clang-format on

// Answers No to every prompt and counts them.
class CountingUi final : public ScanUi {
 public:
  bool Ask(PromptKind, std::u16string_view) override {
    ++prompts;
    return false;
  }
  void Tell(MessageKind, std::u16string_view) override {}
  void SetField(Field, std::u16string_view) override {}
  void SetStartPictureVisible(bool) override {}
  void DeletionTried(std::u16string_view, const DeletionOutcome&) override {}
  void ScanLeaves(const LeftToDo&) override {}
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
  RunScriptSweep(run);
  return ui.prompts;
}

// Wall and CPU (user + system) seconds of one run; on a busy machine CPU time is the
// steadier figure.
struct Timing {
  double wall = 1e300;
  double cpu = 1e300;
};

double CpuSeconds(const struct rusage& usage) {
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Child {
  Timing timing;
  long peak_kib;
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
  struct rusage usage {};  // of this child alone
  wait4(pid, &status, 0, &usage);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    std::fprintf(stderr, "%s failed\n", args[0]);
    std::exit(2);
  }
  return {{took.count(), CpuSeconds(usage)}, usage.ru_maxrss};
}

// The best of kRuns runs after one that warms the page cache.
template <class Run>
Timing Best(Run run) {
  run();
  Timing best;
  for (int i = 0; i < kRuns; ++i) {
    const Timing timing = run();
    best.wall = std::min(best.wall, timing.wall);
    best.cpu = std::min(best.cpu, timing.cpu);
  }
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
  const Timing ours = Best([&] {
    struct rusage before {
    }, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    prompts = SweepPrompts(drive);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    getrusage(RUSAGE_SELF, &after);
    return Timing{took.count(), CpuSeconds(after) - CpuSeconds(before)};
  });
  std::vector<std::string> rg = {"rg", "-j1", "-F", "-c", "-f", keywords.string()};
  rg.insert(rg.end(), files.begin(), files.end());
  const std::string rg_output = (work / "rg.out").string();
  const Timing ripgrep = Best([&] { return RunChild(rg, rg_output).timing; });
  std::vector<std::string> cat = {"cat"};
  cat.insert(cat.end(), files.begin(), files.end());
  const Timing cat_timing = Best([&] { return RunChild(cat, "/dev/null").timing; });

  std::printf("%d script files, %.0f MB, %ld prompts; best of %d\n", kFiles, megabytes, prompts,
              kRuns);
  std::printf("              wall (s)   MB/s   cpu (s)   MB/s\n");
  const auto row = [&](const char* name, const Timing& t) {
    std::printf("%-12s %9.3f %6.0f %9.3f %6.0f\n", name, t.wall, megabytes / t.wall, t.cpu,
                megabytes / t.cpu);
  };
  row("ScriptSweep", ours);
  row("rg -j1 -F -c", ripgrep);
  row("cat", cat_timing);
  std::printf("ScriptSweep / rg:  wall %.2f, cpu %.2f (target: at most 1)\n",
              ours.wall / ripgrep.wall, ours.cpu / ripgrep.cpu);
  std::printf("ScriptSweep / cat: wall %.2f, cpu %.2f\n", ours.wall / cat_timing.wall,
              ours.cpu / cat_timing.cpu);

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
  const Child big = RunChild(
      {fs::read_symlink("/proc/self/exe").string(), "--sweep", big_drive.string()}, "/dev/null");
  std::printf("one 2 GiB file: %.3f s, %.0f MB/s, peak RSS %.1f MB (limit 64 MB)\n",
              big.timing.wall, kBigFileSize / 1e6 / big.timing.wall, big.peak_kib / 1024.0);
  return 0;
}

}  // namespace
}  // namespace orvinta

int main(int argc, char** argv) { return orvinta::Main(argc, argv); }
