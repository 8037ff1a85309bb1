// The POSIX file services over a drive full of link traps: links that lead out of the drive
// by absolute and relative paths, out and back in, in loops, to links; a known folder that
// is a link to another folder. The fuzzer picks paths and calls, and moves or swaps folders
// behind the services' back between calls. Whatever it does, nothing outside the drive is
// listed, read or removed.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/posix_file_system.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

namespace fs = std::filesystem;
using orvinta::FileSystemService;

// Every file outside the drive holds this, and nothing inside does.
constexpr std::string_view kSecret = "SECRET";

fs::path base;
// The fixture is made again only after an input changed it.
bool changed = true;

fs::path Drive() { return base / "c"; }
fs::path Outside() { return base / "outside"; }

void Write(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

void Link(const fs::path& target, const fs::path& at) {
  fs::create_directories(at.parent_path());
  fs::create_symlink(target, at);
}

void MakeFixture() {
  fs::remove_all(Drive());
  fs::remove_all(Outside());
  Write(Outside() / "secret.txt", "SECRET-1");
  Write(Outside() / "dir/secret2.txt", "SECRET-2");
  Write(Outside() / "dir/inner/secret3.vbs", "SECRET-3");
  const fs::path c = Drive();
  Write(c / "windows/system32/help.hta", "inside-hta");
  Write(c / "windows/system32/run.vbs", "inside-vbs");
  Write(c / "Program Files/real/x.exe", "inside-x");
  Write(c / "Documents and Settings/Owner/My Documents/letter.doc", "inside-letter");
  Link(Outside() / "secret.txt", c / "links/out");
  Link(Outside() / "dir", c / "links/outdir");
  Link("../../outside/secret.txt", c / "links/up");
  Link("../../outside/dir", c / "links/updir");
  Link("../windows/system32/help.hta", c / "links/in");
  Link("../windows", c / "links/indir");
  Link("..", c / "links/top");
  Link("loop2", c / "links/loop1");
  Link("loop1", c / "links/loop2");
  Link("self", c / "links/self");
  Link("in", c / "links/chain");
  Link("../../c/windows", c / "links/updown");
  Link("../Documents and Settings/Owner/My Documents", c / "Program Files/hotbar");
  Link("../links/outdir", c / "Program Files/trap");
}

// Every regular file under the outside folder, links not followed (a link in a loop, which a
// move behind the scan's back can make there, is an entry like any other).
std::set<fs::path> OutsideFiles() {
  std::set<fs::path> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(Outside()); it != fs::end(it); ++it)
    if (it->symlink_status(error).type() == fs::file_type::regular) files.insert(it->path());
  return files;
}

bool StillThere(const std::set<fs::path>& files) {
  struct stat st;
  for (const fs::path& file : files)
    if (::lstat(file.c_str(), &st) != 0) return false;
  return true;
}

// Moves and swaps made while a scan holds what it has read.
void MoveBehindTheBack(int which) {
  const fs::path c = Drive();
  std::error_code ignored;
  switch (which) {
    case 0:  // a swept folder leaves the drive
      fs::rename(c / "windows/system32", Outside() / "moved-system32", ignored);
      break;
    case 1:  // a folder leaves and a link to where it went takes its place
      fs::rename(c / "windows", Outside() / "moved-windows", ignored);
      fs::create_symlink(Outside() / "moved-windows", c / "windows", ignored);
      break;
    case 2:  // a link inside is turned to lead out
      fs::remove(c / "links/in", ignored);
      fs::create_symlink(Outside() / "secret.txt", c / "links/in", ignored);
      break;
    case 3:
      fs::rename(c / "Program Files/real", Outside() / "moved-real", ignored);
      break;
    default:  // a folder becomes a link to the outside
      fs::rename(c / "Documents and Settings/Owner/My Documents", Outside() / "moved-docs",
                 ignored);
      fs::create_symlink(Outside() / "dir", c / "Documents and Settings/Owner/My Documents",
                         ignored);
      break;
  }
}

constexpr std::array<std::u16string_view, 36> kComponents = {
    u"windows",
    u"system32",
    u"help.hta",
    u"run.vbs",
    u"Program Files",
    u"real",
    u"x.exe",
    u"Documents and Settings",
    u"Owner",
    u"My Documents",
    u"letter.doc",
    u"links",
    u"out",
    u"outdir",
    u"up",
    u"updir",
    u"in",
    u"indir",
    u"top",
    u"loop1",
    u"self",
    u"chain",
    u"updown",
    u"hotbar",
    u"trap",
    u"secret.txt",
    u"secret2.txt",
    u"dir",
    u"inner",
    u"secret3.vbs",
    u"..",
    u".",
    u"WINDOWS",
    u"outside",
    u"c",
    u"moved-system32",
};

// Paths of the fixture, so that most calls reach something.
constexpr std::array<std::u16string_view, 21> kPlaces = {
    u"C:\\windows",
    u"C:\\windows\\system32",
    u"C:\\windows\\system32\\help.hta",
    u"C:\\WINDOWS\\System32\\RUN.VBS",
    u"C:\\Program Files\\real\\x.exe",
    u"C:\\Program Files\\hotbar",
    u"C:\\Program Files\\hotbar\\letter.doc",
    u"C:\\Program Files\\trap",
    u"C:\\Program Files\\trap\\secret2.txt",
    u"C:\\Documents and Settings\\Owner\\My Documents",
    u"C:\\Documents and Settings\\Owner\\My Documents\\letter.doc",
    u"C:\\links",
    u"C:\\links\\out",
    u"C:\\links\\outdir\\secret2.txt",
    u"C:\\links\\updir\\inner\\secret3.vbs",
    u"C:\\links\\in",
    u"C:\\links\\indir\\system32\\help.hta",
    u"C:\\links\\top\\windows\\system32\\run.vbs",
    u"C:\\links\\chain",
    u"C:\\links\\loop1",
    u"C:\\links\\updown\\system32\\help.hta",
};

std::u16string TakePath(FuzzedDataProvider& input) {
  std::u16string path = u"C:";
  if (input.ConsumeBool())
    path = kPlaces[input.ConsumeIntegralInRange<std::size_t>(0, kPlaces.size() - 1)];
  const int depth = input.ConsumeIntegralInRange(0, path.size() > 2 ? 1 : 6);
  for (int i = 0; i < depth; ++i) {
    path += input.ConsumeBool() ? u'\\' : u'/';
    path += kComponents[input.ConsumeIntegralInRange<std::size_t>(0, kComponents.size() - 1)];
  }
  return path;
}

bool Secret(std::string_view text) { return text.find(kSecret) != std::string_view::npos; }

// Names and paths that exist only outside the drive.
bool NamesOutside(std::u16string_view name) {
  return name.find(u"secret") != std::u16string_view::npos || name.ends_with(u"\\dir") ||
         name.ends_with(u"\\inner");
}

void ReadsNothingOutside(FileSystemService& service, const std::u16string& path, bool chunked) {
  auto file = service.GetFile(path);
  if (!file) return;
  if (!chunked) {
    if (auto content = service.ReadAll(*file)) FUZZ_CHECK(!Secret(*content));
    return;
  }
  auto reader = service.OpenRead(*file);
  if (!reader) return;
  std::string content;
  std::array<char, 3> chunk;
  for (auto count = (*reader)->Read(chunk); count && *count > 0; count = (*reader)->Read(chunk))
    content.append(chunk.data(), *count);
  FUZZ_CHECK(!Secret(content));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In memory where there is such a place: the fixture is made thousands of times.
  std::error_code error;
  const fs::path parent =
      fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (parent / "orvinta-fuzz-drive-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  base = pattern;
  std::atexit([] { fs::remove_all(base); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (changed) MakeFixture();
  changed = false;
  orvinta::DriveMap drives;
  (void)drives.Map(u'C', Drive());
  const orvinta::FileSystemFactory factory = orvinta::PosixFileSystemFactory(drives);
  std::unique_ptr<FileSystemService> service = factory();
  std::set<fs::path> outside = OutsideFiles();

  // Files fetched and held, as a scan holds a file while the user is asked about it.
  std::vector<orvinta::FileObject> held;
  FuzzedDataProvider input(data, size);
  for (int step = 0; step < 24 && input.remaining_bytes() > 0; ++step) {
    const std::u16string path = TakePath(input);
    switch (input.ConsumeIntegralInRange(0, 10)) {
      case 0:
        if (service->FileExists(path)) FUZZ_CHECK(service->GetFile(path).has_value());
        break;
      case 1:
        if (service->FolderExists(path)) FUZZ_CHECK(service->GetFolder(path).has_value());
        break;
      case 2:
      case 3:
        ReadsNothingOutside(*service, path, input.ConsumeBool());
        break;
      case 4:
        if (auto names = service->ListFiles(path, input.ConsumeBool() ? u"*" : u"*.vbs;*.js"))
          for (const std::u16string& name : *names) FUZZ_CHECK(!NamesOutside(name));
        break;
      case 5:
        if (auto paths = service->ListFolders(path))
          for (const std::u16string& folder : *paths) FUZZ_CHECK(!NamesOutside(folder));
        break;
      case 6:
        if (auto file = service->GetFile(path); file && held.size() < 8) {
          if (input.ConsumeBool()) service->Pin(*file);
          held.push_back(std::move(*file));
        }
        break;
      case 10:
        if (!held.empty()) {
          const std::size_t which = input.ConsumeIntegralInRange<std::size_t>(0, held.size() - 1);
          if (service->Remove(held[which])) changed = true;
        }
        break;
      case 7:
        if (auto folder = service->GetFolder(path))
          if (service->RemoveFolder(*folder)) changed = true;
        break;
      case 8:
        MoveBehindTheBack(input.ConsumeIntegralInRange(0, 4));
        changed = true;
        outside = OutsideFiles();
        break;
      default:
        service = factory();  // the next scan
        break;
    }
    FUZZ_CHECK(StillThere(outside));
  }
  return 0;
}
