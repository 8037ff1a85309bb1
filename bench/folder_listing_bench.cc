// Listing a big folder and fetching every file in it by full path, beside find(1) doing
// the least work that answers the same question (one stat per file) on the same folder.
//
// Makes FILES files in a fresh folder (and a tenth as many in another, to show how the cost
// grows), then times, in one run and alternating: `find DIR -maxdepth 1 -type f -printf
// '%s\n'` (a whole process, output to /dev/null), and one scan's worth of the POSIX file
// services: a new service, ListFiles, and GetFile of "C:\big\NAME" for every listed name.
// Prints the best run of each, their ratio, and the growth from the small folder to the big,
// in clock time and in processor time.
//
//   folder-listing-bench [--files 100000] [--repeat 7] [--dir /tmp] [--keep]
//
// With --keep the folders are made once under DIR/orvinta-listing-FILES and left there
// for the next run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix_file_system.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Milliseconds(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

// Processor time (user and system) as well as the clock: on a busy machine the clock mostly
// measures the other programs, the processor time still measures this work.
struct Timing {
  double wall_ms;
  double cpu_ms;
};

double CpuMilliseconds() {
  rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  return Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
}

// The least disturbed of the runs: other programs on the machine only ever add time.
double Best(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

// Names of the kinds a Windows folder holds, with every size from 0 to 4 KiB.
void MakeFolder(const std::filesystem::path& folder, int files) {
  std::filesystem::create_directories(folder);
  static const char* const kExtensions[] = {".dll", ".exe", ".SYS", ".ini", ".Log", ".js"};
  for (int i = 0; i < files; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%06d%s", i % 3 ? "file" : "Setup_", i, kExtensions[i % 6]);
    // Sizes without data blocks: making the folder stays quick, and only names, sizes and
    // attributes are read.
    int fd = ::open((folder / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, i % 4097) != 0) {
      std::perror(name);
      std::exit(2);
    }
    ::close(fd);
  }
}

Timing TimeFind(const std::filesystem::path& folder) {
  const std::string dir = folder.string();
  const char* argv[] = {"find", dir.c_str(), "-maxdepth", "1",    "-type",
                        "f",    "-printf",   "%s\\n",     nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  auto start = Clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, "find", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
    std::perror("find");
    std::exit(2);
  }
  int status = 0;
  rusage usage;
  ::wait4(pid, &status, 0, &usage);
  auto elapsed = Clock::now() - start;
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "find failed\n");
    std::exit(2);
  }
  return {Milliseconds(elapsed), Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime)};
}

// One scan's worth: list the folder, fetch every file by its full Windows path.
Timing TimeScan(const orvinta::FileSystemFactory& factory, std::u16string_view folder,
                std::size_t expected_files) {
  const double cpu_start = CpuMilliseconds();
  auto start = Clock::now();
  auto service = factory();
  auto names = service->ListFiles(folder);
  if (!names || names->size() != expected_files) {
    std::fprintf(stderr, "listing failed\n");
    std::exit(2);
  }
  std::uint64_t bytes = 0;
  std::u16string path(folder);
  path += u'\\';
  const std::size_t prefix = path.size();
  for (const std::u16string& name : *names) {
    path.resize(prefix);
    path += name;
    auto file = service->GetFile(path);
    if (!file) {
      std::fprintf(stderr, "fetch failed: %s\n", file.error().detail.c_str());
      std::exit(2);
    }
    bytes += file->size;
  }
  service.reset();
  auto elapsed = Clock::now() - start;
  if (bytes == 0) std::exit(2);
  return {Milliseconds(elapsed), CpuMilliseconds() - cpu_start};
}

struct Measurement {
  int files;
  Timing find;  // best of the runs
  Timing scan;
};

Measurement Measure(const orvinta::FileSystemFactory& factory, const std::filesystem::path& host,
                    std::u16string_view folder, int files, int repeat) {
  TimeFind(host);  // warm the caches for both
  TimeScan(factory, folder, static_cast<std::size_t>(files));
  std::vector<double> find_wall, find_cpu, scan_wall, scan_cpu;
  for (int i = 0; i < repeat; ++i) {
    Timing find = TimeFind(host);
    Timing scan = TimeScan(factory, folder, static_cast<std::size_t>(files));
    find_wall.push_back(find.wall_ms);
    find_cpu.push_back(find.cpu_ms);
    scan_wall.push_back(scan.wall_ms);
    scan_cpu.push_back(scan.cpu_ms);
  }
  return {files, {Best(find_wall), Best(find_cpu)}, {Best(scan_wall), Best(scan_cpu)}};
}

void Report(const Measurement& small, const Measurement& big, double Timing::*which,
            const char* title) {
  std::printf("\n%s\n", title);
  std::printf("%10s %12s %20s %8s\n", "files", "find (ms)", "list+fetch (ms)", "ratio");
  for (const Measurement& m : {small, big})
    std::printf("%10d %12.1f %20.1f %8.2f\n", m.files, m.find.*which, m.scan.*which,
                m.scan.*which / m.find.*which);
  std::printf("ratio to find at %d files: %.2f (target at most 1.5)\n", big.files,
              big.scan.*which / big.find.*which);
  std::printf("growth for 10x the files: list+fetch %.1fx, find %.1fx (target at most 12x)\n",
              big.scan.*which / small.scan.*which, big.find.*which / small.find.*which);
}

}  // namespace

int main(int argc, char** argv) {
  int files = 100'000;
  int repeat = 7;
  bool keep = false;
  std::filesystem::path parent = std::filesystem::temp_directory_path();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keep") == 0) {
      keep = true;
      continue;
    }
    if (i + 1 == argc) {
      std::fprintf(stderr, "usage: %s [--files N] [--repeat R] [--dir DIR] [--keep]\n", argv[0]);
      return 2;
    }
    if (std::strcmp(argv[i], "--files") == 0) {
      files = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--repeat") == 0) {
      repeat = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--dir") == 0) {
      parent = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: %s [--files N] [--repeat R] [--dir DIR] [--keep]\n", argv[0]);
      return 2;
    }
    ++i;
  }
  if (files < 10 || repeat < 1) return 2;

  std::string base = (parent / ("orvinta-listing-" + std::to_string(files))).string();
  if (!keep) base += "-XXXXXX";
  if (keep ? (::mkdir(base.c_str(), 0755) != 0 && errno != EEXIST)
           : ::mkdtemp(base.data()) == nullptr) {
    std::perror(base.c_str());
    return 2;
  }
  const std::filesystem::path drive = std::filesystem::path(base) / "c";
  if (!std::filesystem::exists(drive / "done")) {
    std::printf("making %d + %d files under %s ...\n", files, files / 10, base.c_str());
    std::fflush(stdout);
    MakeFolder(drive / "big", files);
    MakeFolder(drive / "small", files / 10);
    std::filesystem::create_directory(drive / "done");
  }

  orvinta::DriveMap drives;
  drives.Map(u'C', drive);
  orvinta::FileSystemFactory factory = orvinta::PosixFileSystemFactory(drives);

  const Measurement small = Measure(factory, drive / "small", u"C:\\small", files / 10, repeat);
  const Measurement big = Measure(factory, drive / "big", u"C:\\big", files, repeat);

  std::printf("best of %d runs each\n", repeat);
  Report(small, big, &Timing::wall_ms, "clock time");
  Report(small, big, &Timing::cpu_ms, "processor time (user + system)");
  if (!keep) {
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
  }
  return 0;
}
