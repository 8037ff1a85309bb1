// Whole runs of orvinta-scan.exe on the live Windows system (under Wine, which keeps Windows'
// rules of sharing and carries out the deletions due at a restart at "wineboot -r"): a
// running program answered Yes, deleted or moved (and put back before and after the
// restart), a file held open by another program, the user without the right to have files
// deleted at the restart, and the console of its own that a double click gives the program.
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace orvinta {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* kFinished = "Сканирование успешно завершено.";
constexpr std::string_view kAsideFolder = "C:\\Orvinta AV 2007 - удаление при перезагрузке\\";

bool UnderWine() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// A program of the build, found from this test's own place.
fs::path BuiltProgram(const char* relative) {
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (fs::path(self).parent_path() / relative).lexically_normal();
}

std::wstring Wide(std::string_view utf8) {
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                    wide.data(), static_cast<int>(wide.size())));
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  std::string utf8(wide.size() * 3, '\0');
  utf8.resize(::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                    utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr));
  return utf8;
}

// One argument as the C runtime splits a command line back.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  return quoted.append(2 * backslashes, L'\\') + L'"';
}

// A process of its own, ended with the object if it is still running.
class Process {
 public:
  Process(const fs::path& program, const std::vector<std::wstring>& arguments, DWORD flags = 0,
          HANDLE in = nullptr, HANDLE out = nullptr) {
    std::wstring line = Quoted(program.wstring());
    for (const std::wstring& argument : arguments) line += L" " + Quoted(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (in != nullptr) {
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdInput = in;
      startup.hStdOutput = out;
      startup.hStdError = out;
    }
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, in != nullptr, flags,
                          nullptr, nullptr, &startup, &info))
      return;
    ::CloseHandle(info.hThread);
    process_ = info.hProcess;
    id_ = info.dwProcessId;
  }
  ~Process() {
    if (process_ == nullptr) return;
    End();
    ::CloseHandle(process_);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  explicit operator bool() const { return process_ != nullptr; }
  DWORD id() const { return id_; }
  // The exit status once it has ended within `milliseconds`.
  std::optional<DWORD> Wait(DWORD milliseconds) {
    DWORD status = 0;
    if (::WaitForSingleObject(process_, milliseconds) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(process_, &status))
      return std::nullopt;
    return status;
  }
  // Ended as a restart ends it.
  void End() {
    ::TerminateProcess(process_, 1);
    ::WaitForSingleObject(process_, 30'000);
  }

 private:
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

struct ScanRun {
  std::optional<DWORD> status;
  std::string out;  // standard output and error together
  std::vector<json> Events() const {
    std::vector<json> events;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) events.push_back(json::parse(line));
    return events;
  }
};

// The names on the system's list of deletions at the next restart.
std::vector<std::string> DueAtRestart() {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS)
    return {};
  DWORD size = 0;
  std::wstring names;
  if (::RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) ==
      ERROR_SUCCESS) {
    names.resize(size / sizeof(wchar_t));
    ::RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr,
                       reinterpret_cast<BYTE*>(names.data()), &size);
  }
  ::RegCloseKey(key);
  std::vector<std::string> due;
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t end = names.find(L'\0', at);
    const std::wstring name = names.substr(at, end - at);
    if (!name.empty()) due.push_back(Utf8(name));
    if (end == std::wstring::npos) break;
    at = end + 1;
  }
  return due;
}

// While it lives, nobody may change the list of deletions at the restart: the user is as one
// without administrator rights. The key's rights are put back as they were.
class NoAdministratorRights {
 public:
  NoAdministratorRights() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, READ_CONTROL | WRITE_DAC, &key) !=
        ERROR_SUCCESS)
      return;
    key_ = key;
    DWORD size = 0;
    ::RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, nullptr, &size);
    saved_.resize(size);
    if (size == 0 ||
        ::RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, saved_.data(), &size) != ERROR_SUCCESS)
      return;
    PSECURITY_DESCRIPTOR read_only = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1,
                                                                &read_only, nullptr))
      return;
    applied_ = ::RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, read_only) == ERROR_SUCCESS;
    ::LocalFree(read_only);
  }
  ~NoAdministratorRights() {
    if (applied_) ::RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, saved_.data());
    if (key_ != nullptr) ::RegCloseKey(key_);
  }
  NoAdministratorRights(const NoAdministratorRights&) = delete;
  NoAdministratorRights& operator=(const NoAdministratorRights&) = delete;
  bool applied() const { return applied_; }

 private:
  HKEY key_ = nullptr;
  std::vector<unsigned char> saved_;
  bool applied_ = false;
};

class WindowsRunTest : public ::testing::Test {
 protected:
  WindowsRunTest() {
    folder_.Write("drive/Program Files/Orvinta AV 2007/bd.orv", "\xc1\xe0\xe7\xe0");  // "База"
    folder_.Write("drive/Program Files/Orvinta AV 2007/bd1.orv", "");
    fs::create_directories(drive() / "Documents and Settings" / "Owner");
    fs::create_directories(drive() / "windows");
  }

  fs::path drive() const { return folder_.path() / "drive"; }
  fs::path running() const { return drive() / "windows" / "retadpu1.exe"; }
  fs::path held() const { return drive() / "windows" / "toolbar.exe"; }

  // retadpu1.exe, a program the name rules report, started from the drive.
  std::unique_ptr<Process> StartRunningProgram() {
    fs::copy_file(BuiltProgram("running_program.exe"), running());
    auto program = std::make_unique<Process>(running(), std::vector<std::wstring>{});
    EXPECT_TRUE(*program) << "running_program.exe did not start";
    return program;
  }

  ScanRun Scan(std::vector<std::wstring> arguments) {
    arguments.insert(arguments.begin(), {L"--drive", L"C=" + drive().wstring()});
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const fs::path out_path = folder_.path() / ("out" + std::to_string(++runs_) + ".txt");
    HANDLE in =
        ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr);
    HANDLE out = ::CreateFileW(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                               CREATE_ALWAYS, 0, nullptr);
    ScanRun run;
    EXPECT_NE(out, INVALID_HANDLE_VALUE) << ::GetLastError();
    {
      Process scan(BuiltProgram(ORVINTA_SCAN_FROM_TEST), arguments, CREATE_NO_WINDOW, in, out);
      EXPECT_TRUE(scan) << "orvinta-scan.exe did not start";
      if (scan) run.status = scan.Wait(120'000);
    }
    ::CloseHandle(in);
    ::CloseHandle(out);
    std::ifstream text(out_path, std::ios::binary);
    run.out.assign(std::istreambuf_iterator<char>(text), {});
    return run;
  }

  // The system restarts: every program ends, and what is due at the restart is deleted.
  static void Restart() {
    Process restart(fs::path(L"C:\\windows\\system32\\wineboot.exe"), {L"-r"});
    ASSERT_TRUE(restart);
    EXPECT_TRUE(restart.Wait(60'000));
  }

  // The delete event of `path` in a JSON run.
  static json DeleteOf(const ScanRun& run, std::string_view path) {
    for (const json& event : run.Events())
      if (event["event"] == "delete" && event["path"] == path) return event;
    return {};
  }

  testing::TempFolder folder_{"windows-run"};
  int runs_ = 0;
};

// A program started from the drive and answered Yes: gone from its place at once (so nothing
// starts it by its name), on the list of deletions at the restart under the name it was set
// aside as, never its old one, and off the disk once the system restarts. Another file that
// takes the old name after the scan stays.
TEST_F(WindowsRunTest, ARunningProgramLeavesItsPlaceNowAndTheDiskAtTheRestart) {
  if (!UnderWine()) GTEST_SKIP() << "the restart is Wine's (wineboot -r)";
  auto program = StartRunningProgram();
  const ScanRun run = Scan({L"--answer", L"yes", L"--json"});
  EXPECT_EQ(run.status, 1u) << run.out;
  const json deleted = DeleteOf(run, "c:\\windows\\retadpu1.exe");
  ASSERT_TRUE(deleted.is_object()) << run.out;
  EXPECT_EQ(deleted["shown_path"], "C:\\Windows\\retadpu1.exe");
  EXPECT_EQ(deleted["ok"], false);
  EXPECT_EQ(deleted["reason"], "in_use");
  EXPECT_EQ(deleted["error"], "файл используется запущенной программой");
  EXPECT_EQ(deleted["at_restart"], true);
  const std::string aside = deleted.value("set_aside_to", "");
  EXPECT_TRUE(aside.starts_with(kAsideFolder)) << aside;
  EXPECT_TRUE(aside.ends_with(".del")) << aside;
  const json figures = run.Events().back();
  EXPECT_EQ(figures["deleted"], "0");
  EXPECT_EQ(figures["at_restart"], json::array({"C:\\Windows\\retadpu1.exe"}));
  EXPECT_FALSE(fs::exists(running()));
  EXPECT_TRUE(fs::exists(Wide(aside)));
  std::vector<std::string> due = DueAtRestart();
  EXPECT_NE(std::find(due.begin(), due.end(), "\\??\\" + aside), due.end());
  for (const std::string& name : due) EXPECT_EQ(name.find("retadpu1"), std::string::npos) << name;

  // Another file takes the old name; then the restart ends the program and deletes what is due.
  folder_.Write("drive/windows/retadpu1.exe", "another file");
  program->End();
  Restart();
  EXPECT_FALSE(fs::exists(Wide(aside)));
  std::ifstream taker(running(), std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(taker), {}) == "another file")
      << "the file that took the old name is not what it was";
}

// A running program moved (--move): its copy is kept and recorded as for any file, and the
// program leaves its place at once as a deleted one does, to go at the restart; the manifest
// and the listing say so. The copy is put back (--restore) while the program still runs from
// where it was set aside, once it has ended, or after the restart.
TEST_F(WindowsRunTest, ARunningProgramMovedIsKeptAndPutBackBeforeOrAfterTheRestart) {
  if (!UnderWine()) GTEST_SKIP() << "the restart is Wine's (wineboot -r)";
  enum class Then { kStillRunning, kEnded, kRestarted };
  for (const Then then : {Then::kStillRunning, Then::kEnded, Then::kRestarted}) {
    SCOPED_TRACE(static_cast<int>(then));
    const std::wstring kept = (folder_.path() / ("moved" + std::to_string(runs_))).wstring();
    auto program = StartRunningProgram();
    std::ifstream image(running(), std::ios::binary);
    const std::string content(std::istreambuf_iterator<char>(image), {});
    image.close();
    const ScanRun run = Scan({L"--answer", L"yes", L"--json", L"--move", kept});
    EXPECT_EQ(run.status, 1u) << run.out;
    const json moved = DeleteOf(run, "c:\\windows\\retadpu1.exe");
    ASSERT_TRUE(moved.is_object()) << run.out;
    EXPECT_EQ(moved["ok"], false);
    EXPECT_EQ(moved["reason"], "in_use");
    EXPECT_EQ(moved["at_restart"], true);
    const std::string stored = moved.value("moved_to", "");
    const std::string aside = moved.value("set_aside_to", "");
    EXPECT_TRUE(aside.starts_with(kAsideFolder)) << aside;
    EXPECT_EQ(moved["shown_path"], "C:\\Windows\\retadpu1.exe");
    EXPECT_EQ(run.Events().back()["at_restart"], json::array({"C:\\Windows\\retadpu1.exe"}));
    EXPECT_FALSE(fs::exists(running()));
    EXPECT_TRUE(fs::exists(Wide(aside)));
    std::ifstream copy(fs::path(Wide(stored)), std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(copy), {}) == content) << stored;
    copy.close();
    std::vector<std::string> due = DueAtRestart();
    EXPECT_NE(std::find(due.begin(), due.end(), "\\??\\" + aside), due.end());
    for (const std::string& name : due) EXPECT_EQ(name.find("retadpu1"), std::string::npos) << name;

    // The manifest says where the program went and that it goes at the restart; so does the
    // listing.
    std::ifstream manifest(fs::path(kept) / "manifest.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(manifest, line));
    const json record = json::parse(line);
    EXPECT_EQ(record["path"], "c:\\windows\\retadpu1.exe");
    EXPECT_EQ(record["shown_path"], "C:\\Windows\\retadpu1.exe");
    EXPECT_EQ(record["set_aside"], aside);
    EXPECT_EQ(record["at_restart"], true);
    const ScanRun listed = Scan({L"--json", L"--list", kept});
    ASSERT_FALSE(listed.out.empty());
    const json entry = listed.Events().front();
    EXPECT_EQ(entry["event"], "moved") << listed.out;
    EXPECT_EQ(entry["restored"], false);
    EXPECT_EQ(entry["set_aside"], aside);
    EXPECT_EQ(entry["at_restart"], true);

    if (then != Then::kStillRunning) program->End();
    if (then == Then::kRestarted) {
      Restart();
      EXPECT_FALSE(fs::exists(Wide(aside)));
    }
    const ScanRun restored = Scan({L"--json", L"--restore", kept});
    EXPECT_EQ(restored.status, 0u) << restored.out;
    std::ifstream back(running(), std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(back), {}) == content)
        << restored.out;
    back.close();
    program->End();
    fs::remove(running());
    fs::remove(Wide(aside));
  }
}

// Without the right to have files deleted at the restart, the program still leaves its place,
// and the user hears what was done, what was not, and what to do; nothing is put on the list.
TEST_F(WindowsRunTest, WithoutAdministratorRightsTheUserIsToldWhatIsLeftToDo) {
  if (!UnderWine()) GTEST_SKIP() << "takes the system's own rights away for a while";
  auto program = StartRunningProgram();
  ScanRun json_run;
  std::vector<std::string> due_before, due_after;
  {
    NoAdministratorRights not_administrator;
    ASSERT_TRUE(not_administrator.applied());
    due_before = DueAtRestart();
    json_run = Scan({L"--answer", L"yes", L"--json"});
    due_after = DueAtRestart();
  }
  EXPECT_EQ(due_after, due_before);
  const json deleted = DeleteOf(json_run, "c:\\windows\\retadpu1.exe");
  ASSERT_TRUE(deleted.is_object()) << json_run.out;
  EXPECT_EQ(deleted["reason"], "in_use");
  EXPECT_EQ(deleted["at_restart"], false);
  EXPECT_EQ(deleted["restart_reason"], "access_denied");
  const std::string aside = deleted.value("set_aside_to", "");
  EXPECT_TRUE(aside.starts_with(kAsideFolder)) << aside;
  EXPECT_FALSE(fs::exists(running()));
  EXPECT_TRUE(fs::exists(Wide(aside)));
  const std::vector<json> events = json_run.Events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 3]["text"],
            "Не удалось удалить C:\\Windows\\retadpu1.exe: файл используется запущенной "
            "программой. Он убран со своего места в " +
                aside +
                ", но удалить его при перезагрузке нельзя: на это нужны права администратора. "
                "Удалите этот файл после перезагрузки компьютера.");
  EXPECT_EQ(events[events.size() - 2]["text"], kFinished);
  EXPECT_EQ(events.back()["after_restart"],
            json::array({{{"path", "C:\\Windows\\retadpu1.exe"}, {"now_at", aside}}}));
  program->End();
  fs::remove(Wide(aside));
}

// A file held open by another program without delete sharing can be neither deleted nor
// renamed: it stays, with its true reason, and the summary says what the user can do.
TEST_F(WindowsRunTest, AFileHeldOpenStaysWithItsTrueReason) {
  folder_.Write("drive/windows/toolbar.exe", std::string(11001, 'x'));
  HANDLE holder = ::CreateFileW(held().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const ScanRun json_run = Scan({L"--answer", L"yes", L"--json"});
  const ScanRun readable = Scan({L"--answer", L"yes"});
  ::CloseHandle(holder);
  EXPECT_EQ(json_run.status, 1u) << json_run.out;
  const json deleted = DeleteOf(json_run, "c:\\windows\\toolbar.exe");
  ASSERT_TRUE(deleted.is_object()) << json_run.out;
  EXPECT_EQ(deleted["ok"], false);
  EXPECT_EQ(deleted["reason"], "held_open");
  EXPECT_EQ(deleted["error"], "файл открыт другой программой");
  EXPECT_FALSE(deleted.contains("set_aside_to"));
  EXPECT_EQ(json_run.Events().back()["in_use"], json::array({"C:\\Windows\\toolbar.exe"}));
  EXPECT_TRUE(fs::exists(held()));
  // From the message on: the answer before it is said in the user's language.
  const std::size_t message = readable.out.find("(!) ");
  ASSERT_NE(message, std::string::npos) << readable.out;
  EXPECT_EQ(readable.out.substr(message),
            "(!) Не удалось удалить C:\\Windows\\toolbar.exe: файл открыт другой программой.\n" +
                ("    " + deleted.value("detail", "") + "\n") +
                "(i) Сканирование успешно завершено.\n"
                "\n"
                "Сканирование завершено\n"
                "Проверено           1\n"
                "Обнаружено malware  1\n"
                "Подозрительных      0\n"
                "Удалено             0\n"
                "\n"
                "Остались на месте, пока их держат другие программы (файлов: 1):\n"
                "C:\\Windows\\toolbar.exe\n"
                "Закройте эти программы и запустите проверку снова или перезагрузите компьютер "
                "и проверьте снова.\n");
}

// Started in a console of its own (a double click), the program waits for a key before it
// ends, so its console stays open to be read; started otherwise (every run above), it does not.
TEST_F(WindowsRunTest, InAConsoleOfItsOwnTheProgramWaitsForAKey) {
  if (!UnderWine()) GTEST_SKIP() << "writes keys into a console of its own";
  Process scan(BuiltProgram(ORVINTA_SCAN_FROM_TEST), {L"--version"}, CREATE_NEW_CONSOLE);
  ASSERT_TRUE(scan);
  EXPECT_FALSE(scan.Wait(3'000)) << "ended without waiting for a key";
  ::FreeConsole();
  ASSERT_TRUE(::AttachConsole(scan.id())) << ::GetLastError();
  HANDLE input =
      ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  INPUT_RECORD key[2] = {};
  for (int i = 0; i < 2; ++i) {
    key[i].EventType = KEY_EVENT;
    key[i].Event.KeyEvent.bKeyDown = i == 0;
    key[i].Event.KeyEvent.wRepeatCount = 1;
    key[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
    key[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
  }
  DWORD written = 0;
  EXPECT_TRUE(::WriteConsoleInputW(input, key, 2, &written));
  ::CloseHandle(input);
  ::FreeConsole();
  EXPECT_EQ(scan.Wait(30'000), 0u);
}

}  // namespace
}  // namespace orvinta
