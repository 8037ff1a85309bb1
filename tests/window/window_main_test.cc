// The window program from its arguments, over a toolkit without a terminal: what it says
// comes in boxes, and it ends with the statuses of orvinta-scan.
#include "app/window/window_main.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <sddl.h>
#endif

#include <filesystem>
#include <fstream>

#include "platform/utf8.h"

#include "tests/support/temp_folder.h"
#include "tests/window/headless_view.h"

namespace orvinta::window::testing {
namespace {

TEST(WindowMainTest, HelpAndWhyItCannotStartComeInBoxes) {
  const orvinta::testing::TempFolder drive("window-main");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    DialogButtons buttons;
    std::u16string_view text;
  };
  const Case cases[] = {
      {{"--version"}, 0, DialogButtons::kOkInformation, u"Orvinta AntiVirus 2007, версия 1.3"},
      {{"--drive", "C:/srv"},
       2,
       DialogButtons::kOkExclamation,
       u"Параметр --drive задаётся как L=DIR, буква диска и папка, а не «C:/srv»."},
      // A name in a box shows its direction marks and control characters escaped.
      {{"--drive", "C:/s\u202Er\tv"},
       2,
       DialogButtons::kOkExclamation,
       u"Параметр --drive задаётся как L=DIR, буква диска и папка, а не «C:/s\\u202er\\x09v»."},
      // A drive without the databases: the window is made, and never shown.
      {{"--drive", "C=" + drive.path().string()},
       2,
       DialogButtons::kOkExclamation,
       u"Нарушение целостности программы! Возможно изменение параметров вредоносным ПО. "
       u"Рекомендуется переустановить программу."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    HeadlessView view;
    EXPECT_EQ(RunWindowProgram(view, c.arguments), c.status);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].text, c.text);
    EXPECT_EQ(view.boxes[0].buttons, c.buttons);
  }
}

// An empty or blank folder, drive folder or code page is no option left out: the window names
// the option in its box and ends with 2 before it reads a drive, and nothing is deleted.
TEST(WindowMainTest, AnEmptyOrBlankValueCannotStart) {
  const orvinta::testing::TempFolder drive("window-blank");
  drive.Write("Program Files/Orvinta AV 2007/bd.orv", "\xC1\xE0\xE7\xE0");
  drive.Write("Program Files/Orvinta AV 2007/bd1.orv", "");
  const std::filesystem::path finding = drive.Write("windows/system32/help.hta", std::string(5000, 'x'));
  struct Case {
    std::vector<std::string> arguments;  // after --drive C=<the drive>
    std::u16string_view text;
  };
  const Case cases[] = {
      {{"--move", ""}, u"Параметру --move нужно имя папки."},
      {{"--move", " \t"}, u"Параметру --move нужно имя папки."},
      {{"--drive", "D="}, u"Параметр --drive задаётся как L=DIR, буква диска и папка, а не «D=»."},
      {{"--drive", "C="}, u"Параметр --drive задаётся как L=DIR, буква диска и папка, а не «C=»."},
      {{"--move=", "--drive", "D=" + drive.path().string()}, u"Параметру --move нужно имя папки."},
      {{"--drive="}, u"Параметр --drive задаётся как L=DIR, буква диска и папка, а не «»."},
      {{"--drive", ""}, u"Параметр --drive задаётся как L=DIR, буква диска и папка, а не «»."},
      {{"--drive", "D= "}, u"Параметр --drive задаётся как L=DIR, буква диска и папка, а не «D= »."},
      {{"--codepage", ""}, u"Параметру --codepage нужно имя кодовой страницы, например WINDOWS-1251."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--drive", "C=" + drive.path().string()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(arguments.back());
    HeadlessView view;
    EXPECT_EQ(RunWindowProgram(view, arguments), 2);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].text, c.text);
    EXPECT_EQ(view.boxes[0].buttons, DialogButtons::kOkExclamation);
    ASSERT_TRUE(std::filesystem::exists(finding));
  }
}

// A drive without the databases: the box gives the integrity warning, and a terminal also
// learns which files were looked for on which folder.
TEST(WindowMainTest, MissingDatabasesAreNamedOnTheTerminal) {
  const orvinta::testing::TempFolder drive("window-main");
  drive.Write("Program Files/Orvinta AV 2007/bd.orv", "v1");
  HeadlessView view;
  view.terminal = true;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunWindowProgram(view, {"--drive", "C=" + drive.path().string()}), 2);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].buttons, DialogButtons::kOkExclamation);
  EXPECT_EQ(said,
            "orvinta: Проверка не может начаться: нет C:\\Program Files\\Orvinta AV "
            "2007\\bd1.orv на диске C: (папка " +
                drive.path().string() +
                "). Базы ставятся вместе с Orvinta AntiVirus 2007 на проверяемую "
                "Windows.\n");
}

// Why a drive or a move folder cannot serve, all in Russian: the host's own words for a failed
// call come after the Russian ones, never in their place.
TEST(WindowMainTest, WhyAFolderCannotServeIsSaidInRussian) {
  const orvinta::testing::TempFolder root("window-folders");
  const std::string drive = (root.path() / "drive").string();
  const std::string file = (root.path() / "a-file").string();
  std::filesystem::create_directory(drive);
  { std::ofstream(file) << "x"; }
  struct Case {
    std::vector<std::string> arguments;
    std::u16string text;
  };
  const auto u16 = [](const std::string& text) { return Utf16FromUtf8(text); };
  std::vector<Case> cases = {
      {{"--drive", "C=" + drive + "/gone"},
       u"Путь " + u16(drive) + u"/gone, указанный для диска C:, не существует."},
      {{"--drive", "C=" + file}, u"Путь " + u16(file) + u", указанный для диска C:, не является папкой."},
  };
#ifndef _WIN32
  const std::vector<Case> move_cases = {
      {{"--drive", "C=" + drive, "--move", drive + "/q"},
       u"Не удаётся переместить файлы в папку " + u16(drive) + u"/q: она находится внутри папки диска C:"},
      {{"--drive", "C=" + drive, "--move", file},
       u"Не удаётся переместить файлы в папку " + u16(file) + u": это не папка"},
      {{"--drive", "C=" + drive, "--move", drive + "-none/q"},
       u"Не удаётся переместить файлы в папку " + u16(drive) +
           u"-none/q: её не удаётся создать: No such file or directory"},
  };
  cases.insert(cases.end(), move_cases.begin(), move_cases.end());
#else
  // A move folder whose permissions let Everyone write in it.
  const std::string open = drive + "-open";
  std::filesystem::create_directory(open);
  PSECURITY_DESCRIPTOR everyone = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
      L"D:(A;;FA;;;WD)", SDDL_REVISION_1, &everyone, nullptr));
  ASSERT_TRUE(::SetFileSecurityW(std::filesystem::path(open).c_str(),
                                 DACL_SECURITY_INFORMATION, everyone));
  ::LocalFree(everyone);
  cases.push_back({{"--drive", "C=" + drive, "--move", open},
                   u"Не удаётся переместить файлы в папку " + u16(open) +
                       u": её разрешения позволяют записывать в неё другим (Everyone, S-1-1-0)"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    HeadlessView view;
    EXPECT_EQ(RunWindowProgram(view, c.arguments), 2);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].text, c.text);
    EXPECT_EQ(view.boxes[0].buttons, DialogButtons::kOkExclamation);
  }
}

}  // namespace
}  // namespace orvinta::window::testing
