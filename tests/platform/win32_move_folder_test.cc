// What only the Windows move folder can show: a process killed at each step of a move, the
// folder refused inside a drive or with a manifest that is no plain file, and files put back
// with their time and DOS attributes, never over another.
#include "platform/win32_move_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/win32_file_system.h"
#include "tests/support/temp_folder.h"

namespace orvinta::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::string_view kAbcStored =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad.orvq";
constexpr std::u16string_view kHelpHta = u"C:\\windows\\system32\\help.hta";
constexpr Finding kFinding = {u"threat", u"question"};
// What a killed child answers, so the parent knows it reached the step.
constexpr UINT kKilled = 77;
constexpr wchar_t kStepVariable[] = L"ORVINTA_TEST_KILL_AT_STEP";
constexpr wchar_t kBaseVariable[] = L"ORVINTA_TEST_KILL_BASE";

std::wstring Wide(std::string_view utf8) {
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                    wide.data(), static_cast<int>(wide.size())));
  return wide;
}

std::string ContentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A drive C: at <base>\c holding help.hta, and the move folder at <base>\moved.
struct Layout {
  explicit Layout(const fs::path& base_path) : base(base_path) {
    drives.Map(u'C', root()).value();
  }
  fs::path root() const { return base / "c"; }
  fs::path moved() const { return base / "moved"; }
  fs::path help() const { return root() / "windows" / "system32" / "help.hta"; }
  // Every entry of the move folder but its manifest, with its content.
  std::map<std::string, std::string> Stored() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(moved())) {
      const std::string name = entry.path().filename().string();
      if (name != "manifest.jsonl") files[name] = ContentOf(entry.path());
    }
    return files;
  }
  std::vector<std::string> ManifestLines() const {
    std::ifstream in(moved() / "manifest.jsonl", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  Result<MovedFile> Move(const std::shared_ptr<Win32MoveFolder>& folder,
                         std::u16string_view path = kHelpHta,
                         RestartDeletion delete_at_restart = DeleteAtRestart) const {
    auto service = Win32FileSystemFactory(drives, folder, std::move(delete_at_restart))();
    auto file = service->GetFile(path);
    if (!file) return std::unexpected(file.error());
    return service->Move(*file, kFinding);
  }

  fs::path base;
  DriveMap drives;
};

class Win32MoveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { temp_.Write("c/windows/system32/help.hta", "abc"); }

  TempFolder temp_{"moves"};
  Layout layout_{temp_.path()};
};

// On the drive's own volume too: the stored file is a file of its own, with one name, so
// nothing written through another name of the drive's file reaches it.
TEST_F(Win32MoveFolderTest, TheStoredFileIsACopyOfItsOwn) {
  const fs::path second = layout_.base / "second";
  ASSERT_TRUE(::CreateHardLinkW(second.c_str(), layout_.help().c_str(), nullptr));
  auto folder = Win32MoveFolder::Open(layout_.moved(), layout_.drives);
  ASSERT_TRUE(folder.has_value());
  ASSERT_TRUE(layout_.Move(*folder).has_value());
  auto facts = [](const fs::path& path) {
    BY_HANDLE_FILE_INFORMATION info{};
    HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
    EXPECT_TRUE(::GetFileInformationByHandle(file, &info));
    ::CloseHandle(file);
    return info;
  };
  const BY_HANDLE_FILE_INFORMATION stored = facts(layout_.moved() / kAbcStored);
  const BY_HANDLE_FILE_INFORMATION other = facts(second);
  EXPECT_EQ(stored.nNumberOfLinks, 1u);
  EXPECT_FALSE(stored.nFileIndexLow == other.nFileIndexLow &&
               stored.nFileIndexHigh == other.nFileIndexHigh);
  std::ofstream(second, std::ios::binary) << "xyz";
  EXPECT_EQ(ContentOf(layout_.moved() / kAbcStored), "abc");
}

// A move folder opened as the child of a test that kills it at the step it is told, from
// the variables the test sets: nothing when the test runs on its own.
std::shared_ptr<Win32MoveFolder> FolderToKillIn(const Layout*& layout) {
  wchar_t step[8] = {}, base[MAX_PATH] = {};
  if (!::GetEnvironmentVariableW(kStepVariable, step, 8) ||
      !::GetEnvironmentVariableW(kBaseVariable, base, MAX_PATH))
    return nullptr;
  static const Layout child_layout{fs::path(base)};
  layout = &child_layout;
  auto folder = Win32MoveFolder::Open(child_layout.moved(), child_layout.drives);
  if (!folder) return nullptr;
  const int kill_at = std::wcstol(step, nullptr, 10);
  (*folder)->SetStepHook([kill_at](MoveStep reached) {
    if (static_cast<int>(reached) == kill_at) ::TerminateProcess(::GetCurrentProcess(), kKilled);
  });
  return *folder;
}

// Run by the tests below (and the Linux/Windows cross-check) in a process of its own, which
// they kill at the step they tell.
TEST(Win32MoveFolderChild, MovesUntilKilledAtTheStepItIsTold) {
  const Layout* layout = nullptr;
  const std::shared_ptr<Win32MoveFolder> folder = FolderToKillIn(layout);
  if (!folder) GTEST_SKIP() << "run only as the child of a test that kills it";
  (void)layout->Move(folder);
  FAIL() << "the move never reached the step";
}

// The same for the restore of the file on manifest line 1.
TEST(Win32MoveFolderChild, RestoresUntilKilledAtTheStepItIsTold) {
  const Layout* layout = nullptr;
  const std::shared_ptr<Win32MoveFolder> folder = FolderToKillIn(layout);
  if (!folder) GTEST_SKIP() << "run only as the child of a test that kills it";
  (void)folder->Restore(1);
  FAIL() << "the restore never reached the step";
}

// The same for a move of help.hta while this process maps it, as a program maps its own
// image while it runs: it is set aside, and its name goes on no list but the test's own.
TEST(Win32MoveFolderChild, MovesAMappedFileUntilKilledAtTheStepItIsTold) {
  const Layout* layout = nullptr;
  const std::shared_ptr<Win32MoveFolder> folder = FolderToKillIn(layout);
  if (!folder) GTEST_SKIP() << "run only as the child of a test that kills it";
  HANDLE file = ::CreateFileW(layout->help().c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  HANDLE mapping = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0), nullptr);
  (void)layout->Move(folder, kHelpHta, [](const std::wstring&) -> Result<void> { return {}; });
  FAIL() << "the move never reached the step";
}

// Runs the child test `test` in a new process; answers its exit code.
DWORD RunChild(MoveStep step, const fs::path& base,
               std::wstring_view test = L"MovesUntilKilledAtTheStepItIsTold") {
  wchar_t program[MAX_PATH];
  ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(program) +
                         L"\" --gtest_filter=Win32MoveFolderChild." + std::wstring(test);
  ::SetEnvironmentVariableW(kStepVariable, std::to_wstring(static_cast<int>(step)).c_str());
  ::SetEnvironmentVariableW(kBaseVariable, base.wstring().c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &process);
  ::SetEnvironmentVariableW(kStepVariable, nullptr);
  ::SetEnvironmentVariableW(kBaseVariable, nullptr);
  if (!started) return ~DWORD{0};
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return code;
}

// A kill at each step of a move, then the folder's next holder settles what it left: the file
// is either on its drive as it was, or stored and recorded; nothing else stays behind, and
// the manifest never names a move that did not happen.
TEST_F(Win32MoveFolderTest, AKillAtAnyStepOfAMoveLosesNothingAndRecordsNothingFalse) {
  struct Case {
    MoveStep step;
    bool moved;  // the file left its drive before the kill
  };
  const Case cases[] = {{MoveStep::kCopying, false}, {MoveStep::kCopied, false},
                        {MoveStep::kJournaled, false}, {MoveStep::kStored, false},
                        {MoveStep::kUnlinked, true},   {MoveStep::kRecorded, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    TempFolder temp("kill");
    temp.Write("c/windows/system32/help.hta", "abc");
    const Layout layout{temp.path()};
    ASSERT_EQ(RunChild(c.step, temp.path()), kKilled);
    auto next = Win32MoveFolder::Open(layout.moved(), layout.drives);
    ASSERT_TRUE(next.has_value());
    if (c.moved) {
      EXPECT_FALSE(fs::exists(layout.help()));
      EXPECT_EQ(layout.Stored(),
                (std::map<std::string, std::string>{{std::string(kAbcStored), "abc"}}));
      ASSERT_EQ(layout.ManifestLines().size(), 1u);
      EXPECT_NE(layout.ManifestLines()[0].find("help.hta"), std::string::npos);
      continue;
    }
    EXPECT_EQ(ContentOf(layout.help()), "abc");
    EXPECT_EQ(layout.Stored(), (std::map<std::string, std::string>{}));
    EXPECT_EQ(layout.ManifestLines(), std::vector<std::string>{});
  }
}

// A move of a file a program maps killed before it is set aside, once it is (its line not
// written yet), and once its line is written: the next holder of the folder records its copy
// once, with where it went, and never touches the file set aside.
TEST_F(Win32MoveFolderTest, AKilledMoveOfAMappedFileRecordsItsCopyOnceAndLeavesTheFileAside) {
  for (const MoveStep step : {MoveStep::kStored, MoveStep::kUnlinked, MoveStep::kRecorded}) {
    SCOPED_TRACE(static_cast<int>(step));
    TempFolder temp("kill-mapped");
    temp.Write("c/windows/system32/help.hta", "abc");
    const Layout layout{temp.path()};
    ASSERT_EQ(RunChild(step, temp.path(), L"MovesAMappedFileUntilKilledAtTheStepItIsTold"),
              kKilled);
    auto next = Win32MoveFolder::Open(layout.moved(), layout.drives);
    ASSERT_TRUE(next.has_value());
    if (step == MoveStep::kStored) {
      EXPECT_EQ(ContentOf(layout.help()), "abc");
      EXPECT_EQ(layout.Stored(), (std::map<std::string, std::string>{}));
      EXPECT_EQ(layout.ManifestLines(), std::vector<std::string>{});
      continue;
    }
    EXPECT_FALSE(fs::exists(layout.help()));
    EXPECT_EQ(layout.Stored(),
              (std::map<std::string, std::string>{{std::string(kAbcStored), "abc"}}));
    const std::vector<std::string> lines = layout.ManifestLines();
    ASSERT_EQ(lines.size(), 1u);
    const json line = json::parse(lines[0]);
    EXPECT_EQ(line["at_restart"], true) << lines[0];
    // Where it went holds it as it was.
    const fs::path aside_path(Wide(line.value("set_aside", "")));
    EXPECT_EQ(ContentOf(aside_path), "abc") << lines[0];
    fs::remove(aside_path);
  }
}

// A restore killed while its file is on the drive under a temporary name (Windows has no
// unnamed files), or once the file has its name but before the manifest says so: whoever
// next holds the folder removes the temporary, or writes the line and lets the copy go.
TEST_F(Win32MoveFolderTest, AKillAtAnyStepOfARestoreLeavesNothingOnTheDrive) {
  for (const MoveStep step : {MoveStep::kPutting, MoveStep::kPut}) {
    SCOPED_TRACE(static_cast<int>(step));
    TempFolder temp("kill-restore");
    temp.Write("c/windows/system32/help.hta", "abc");
    const Layout layout{temp.path()};
    {
      auto folder = Win32MoveFolder::Open(layout.moved(), layout.drives);
      ASSERT_TRUE(folder.has_value());
      ASSERT_TRUE(layout.Move(*folder).has_value());
    }
    ASSERT_EQ(RunChild(step, temp.path(), L"RestoresUntilKilledAtTheStepItIsTold"), kKilled);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(layout.help().parent_path()))
      left.push_back(entry.path().filename().string());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].starts_with(".orvq-"), step == MoveStep::kPutting) << left[0];
    auto next = Win32MoveFolder::Open(layout.moved(), layout.drives);
    ASSERT_TRUE(next.has_value());
    left.clear();
    for (const auto& entry : fs::directory_iterator(layout.help().parent_path()))
      left.push_back(entry.path().filename().string());
    if (step == MoveStep::kPutting) {
      EXPECT_EQ(left, std::vector<std::string>{}) << "the temporary is still there";
      EXPECT_EQ(layout.ManifestLines().size(), 1u);
      ASSERT_TRUE((*next)->Restore(1).has_value());
    } else {
      EXPECT_EQ(left, std::vector<std::string>{"help.hta"});
    }
    EXPECT_EQ(ContentOf(layout.help()), "abc");
    ASSERT_EQ(layout.ManifestLines().size(), 2u);
    EXPECT_TRUE(layout.ManifestLines()[1].starts_with(R"({"restored":1,)"));
    EXPECT_EQ(layout.Stored(), (std::map<std::string, std::string>{}));
  }
}

TEST_F(Win32MoveFolderTest, AFolderInsideADriveIsRefusedAndNotMade) {
  for (const fs::path& inside :
       {layout_.root() / "q", layout_.root() / "windows" / ".." / "q", layout_.root()}) {
    SCOPED_TRACE(inside.string());
    auto folder = Win32MoveFolder::Open(inside, layout_.drives);
    ASSERT_FALSE(folder.has_value());
    EXPECT_EQ(folder.error(), (MoveFolderRefusal{MoveFolderProblem::kInsideDrive, "C:", ""}));
    EXPECT_FALSE(fs::exists(layout_.root() / "q"));
  }
}

// Another name of the manifest could be written by whoever holds it.
TEST_F(Win32MoveFolderTest, AManifestWithASecondNameIsRefused) {
  temp_.Write("moved/manifest.jsonl", "");
  ASSERT_TRUE(::CreateHardLinkW((layout_.base / "second").c_str(),
                                (layout_.moved() / "manifest.jsonl").c_str(), nullptr));
  auto folder = Win32MoveFolder::Open(layout_.moved(), layout_.drives);
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error(), (MoveFolderRefusal{MoveFolderProblem::kManifestNotPlainFile, "", ""}));
}

TEST_F(Win32MoveFolderTest, AMissingFolderIsMadeOnlyWhenAskedFor) {
  auto missing = Win32MoveFolder::Open(layout_.moved(), layout_.drives, /*make_missing=*/false);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().problem, MoveFolderProblem::kMissing);
  EXPECT_FALSE(fs::exists(layout_.moved()));
  ASSERT_TRUE(Win32MoveFolder::Open(layout_.moved(), layout_.drives).has_value());
  EXPECT_TRUE(fs::is_directory(layout_.moved()));
}

// The file comes back with its bytes, last-write time and DOS attributes; its line says so,
// and the stored copy goes.
TEST_F(Win32MoveFolderTest, RestoreGivesBackTheFileWithItsTimeAndAttributes) {
  const std::wstring help = layout_.help().wstring();
  const FILETIME written = {0x12345670, 0x01C75C1A};  // 2007-03-01
  {
    HANDLE file = ::CreateFileW(help.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(::SetFileTime(file, nullptr, nullptr, &written));
    ::CloseHandle(file);
  }
  ASSERT_TRUE(::SetFileAttributesW(help.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  auto folder = Win32MoveFolder::Open(layout_.moved(), layout_.drives);
  ASSERT_TRUE(folder.has_value());
  ASSERT_TRUE(layout_.Move(*folder).has_value());
  ASSERT_FALSE(fs::exists(layout_.help()));
  EXPECT_NE(layout_.ManifestLines().at(0).find(R"("user.DOSATTRIB":"30783232")"),
            std::string::npos)
      << layout_.ManifestLines()[0];  // "0x22", hidden and archive
  fs::remove_all(layout_.root() / "windows");  // its folders are made again

  ASSERT_TRUE((*folder)->Restore(1).has_value());
  EXPECT_EQ(ContentOf(layout_.help()), "abc");
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(::GetFileAttributesExW(help.c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY |
                                     FILE_ATTRIBUTE_SYSTEM),
            DWORD{FILE_ATTRIBUTE_HIDDEN});
  // Kept to the manifest's nanoseconds: the same 100 ns count.
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, written.dwLowDateTime);
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, written.dwHighDateTime);
  EXPECT_EQ(layout_.Stored(), (std::map<std::string, std::string>{}));
  ASSERT_EQ(layout_.ManifestLines().size(), 2u);
  EXPECT_TRUE(layout_.ManifestLines()[1].starts_with(R"({"restored":1,)"));

  auto again = (*folder)->Restore(1);
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().code, ErrorCode::kNotFound);
}

// Last-write times before 1970 come back to the 100 ns, down to the earliest Windows keeps
// (or the earliest the volume under it keeps: Wine's ext4 stops at 1901).
TEST_F(Win32MoveFolderTest, RestoreGivesBackTimesBefore1970) {
  const std::wstring help = layout_.help().wstring();
  constexpr std::uint64_t kTicksTo1970 = 116'444'736'000'000'000;
  const std::uint64_t times[] = {kTicksTo1970 - 5, 94'354'848'000'000'123, 1};
  auto folder = Win32MoveFolder::Open(layout_.moved(), layout_.drives);
  ASSERT_TRUE(folder.has_value());
  std::size_t line = 1;
  for (const std::uint64_t ticks : times) {
    SCOPED_TRACE(ticks);
    temp_.Write("c/windows/system32/help.hta", "abc");
    const FILETIME written = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    HANDLE file = ::CreateFileW(help.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const bool set = ::SetFileTime(file, nullptr, nullptr, &written);
    ::CloseHandle(file);
    ASSERT_TRUE(set);
    WIN32_FILE_ATTRIBUTE_DATA kept;
    ASSERT_TRUE(::GetFileAttributesExW(help.c_str(), GetFileExInfoStandard, &kept));
    ASSERT_TRUE(layout_.Move(*folder).has_value());
    ASSERT_TRUE((*folder)->Restore(line).has_value());
    line += 2;
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(::GetFileAttributesExW(help.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, kept.ftLastWriteTime.dwLowDateTime);
    EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, kept.ftLastWriteTime.dwHighDateTime);
  }
}

TEST_F(Win32MoveFolderTest, RestoreRefusesATakenPlaceAndAChangedCopy) {
  auto folder = Win32MoveFolder::Open(layout_.moved(), layout_.drives);
  ASSERT_TRUE(folder.has_value());
  ASSERT_TRUE(layout_.Move(*folder).has_value());

  // Taken in another letter case: the same name to Windows.
  temp_.Write("c/windows/system32/HELP.HTA", "another");
  auto taken = (*folder)->Restore(1);
  ASSERT_FALSE(taken.has_value());
  EXPECT_EQ(taken.error().code, ErrorCode::kNotEmpty) << taken.error().detail;
  EXPECT_EQ(ContentOf(layout_.root() / "windows" / "system32" / "HELP.HTA"), "another");
  fs::remove(layout_.root() / "windows" / "system32" / "HELP.HTA");

  std::ofstream(layout_.moved() / kAbcStored, std::ios::binary) << "abd";
  auto changed = (*folder)->Restore(1);
  ASSERT_FALSE(changed.has_value());
  EXPECT_EQ(changed.error().code, ErrorCode::kChanged) << changed.error().detail;
  EXPECT_FALSE(fs::exists(layout_.help()));
  EXPECT_EQ(layout_.ManifestLines().size(), 1u);
}

// A name no host spelling gives back exactly (a lone surrogate) is not moved: the move
// would have no way back.
TEST_F(Win32MoveFolderTest, AFileWhoseNameTheManifestCannotKeepStaysWhereItIs) {
  const std::wstring name = std::wstring(L"x") + wchar_t{0xD800} + L".exe";
  const std::wstring path = L"\\\\?\\" + (layout_.root() / "windows").wstring() + L"\\" + name;
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) GTEST_SKIP() << "this host keeps no such name";
  ::CloseHandle(file);
  auto folder = Win32MoveFolder::Open(layout_.moved(), layout_.drives);
  ASSERT_TRUE(folder.has_value());
  const std::u16string windows_path =
      u"C:\\windows\\x" + std::u16string(1, char16_t{0xD800}) + u".exe";
  auto moved = layout_.Move(*folder, windows_path);
  ASSERT_FALSE(moved.has_value());
  EXPECT_EQ(moved.error().code, ErrorCode::kDecode) << moved.error().detail;
  EXPECT_NE(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(layout_.Stored(), (std::map<std::string, std::string>{}));
  EXPECT_EQ(layout_.ManifestLines(), std::vector<std::string>{});
}

// A name Windows would take otherwise than as it stands leads nowhere: ":" names a stream of
// another file, a NUL ends the name for the call ("..\0x" would be ".."), and dots and
// spaces alone are "." or ".." where trailing ones are trimmed.
TEST_F(Win32MoveFolderTest, RestoreGoesNowhereANameWindowsWouldNotTakeLeads) {
  struct Case {
    std::string path;       // as JSON writes it
    std::string host_path;  // as the manifest escapes it
  };
  const Case cases[] = {
      {R"(C:\\a:b)", "a:b"},
      {R"(C:\\..\u0000x\\evil)", "..%00x/evil"},
      {R"(C:\\...\\evil)", ".../evil"},
      {R"(C:\\. .\\evil)", ". ./evil"},
  };
  fs::create_directories(layout_.moved());
  std::ofstream(layout_.moved() / kAbcStored, std::ios::binary) << "abc";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host_path);
    std::ofstream(layout_.moved() / "manifest.jsonl", std::ios::binary | std::ios::trunc)
        << R"({"path":")" << c.path
        << R"(","size":3,"sha256":"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad","threat":"t","question":"q","time":"2007-03-01T12:00:00Z","stored":")"
        << kAbcStored << R"(","host_path":")" << c.host_path << R"("})" << '\n';
    auto folder = Win32MoveFolder::Open(layout_.moved(), layout_.drives);
    ASSERT_TRUE(folder.has_value());
    auto restored = (*folder)->Restore(1);
    ASSERT_FALSE(restored.has_value());
    EXPECT_EQ(restored.error().code, ErrorCode::kNotFound);
    EXPECT_EQ(restored.error().detail, "no place on a drive: " + c.host_path);
    // Nothing made beside the drive's own folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(layout_.root()), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(temp_.path() / "evil"));
  }
}

}  // namespace
}  // namespace orvinta::testing
