#include "app/console/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

#include "app/common/translation.h"
#include "app/console/console_ui.h"
#include "app/console/readable_report.h"

namespace orvinta {
namespace {

using namespace std::chrono_literals;

// A progress line on a string, with a clock and a width the test sets.
class ProgressLineTest : public ::testing::Test {
 protected:
  // What the line wrote since the last call.
  std::string Written() {
    std::string text = out.str();
    out.str("");
    return text;
  }

  std::ostringstream out;
  std::chrono::steady_clock::time_point now{};
  std::size_t width = 80;
  ProgressLine line{out, [this] { return width; }, [this] { return now; }};
};

TEST_F(ProgressLineTest, DrawsAtOnceThenAtMostTenTimesASecond) {
  line.PassStarted(ScanPass::kFolderSweep);
  EXPECT_EQ(Written(), "\rfiles checked: 0 | system folders\x1b[K");
  line.FileTaken(u"C:\\windows\\system32\\a.exe");
  now += 99ms;
  line.FileTaken(u"C:\\windows\\system32\\b.exe");
  EXPECT_EQ(Written(), "");
  now += 1ms;
  line.FileTaken(u"C:\\windows\\system32\\c.exe");
  EXPECT_EQ(Written(), "\rfiles checked: 3 | system folders | C:\\windows\\system32\x1b[K");
  now += 100ms;
  line.PassStarted(ScanPass::kKnownFolderCheck);
  line.FolderRead(u"C:\\Program Files\\hotbar");
  EXPECT_EQ(Written(), "\rfiles checked: 3 | known malware folders | C:\\windows\\system32\x1b[K");
  now += 100ms;
  line.PassStarted(ScanPass::kScriptSweep);
  now += 100ms;
  line.PassStarted(ScanPass::kDatabasePass);
  EXPECT_EQ(Written(),
            "\rfiles checked: 3 | script files | C:\\Program Files\\hotbar\x1b[K"
            "\rfiles checked: 3 | signature database | C:\\Program Files\\hotbar\x1b[K");
}

// In the user's language, each pass by its name, cut to the terminal's columns, not bytes.
TEST_F(ProgressLineTest, SpeaksTheUsersLanguage) {
  const LanguageScope russian(Language::kRussian);
  const std::pair<ScanPass, const char*> passes[] = {
      {ScanPass::kFolderSweep, "системные папки"},
      {ScanPass::kKnownFolderCheck, "известные папки вредоносных программ"},
      {ScanPass::kScriptSweep, "файлы сценариев"},
      {ScanPass::kDatabasePass, "база сигнатур"},
  };
  for (const auto& [pass, name] : passes) {
    now += 100ms;
    line.PassStarted(pass);
    EXPECT_EQ(Written(), "\rпроверено файлов: 0 | " + std::string(name) + "\x1b[K");
  }
  width = 21;
  now += 100ms;
  line.FileTaken(u"C:\\windows\\a.exe");
  EXPECT_EQ(Written(), "\rпроверено файлов: 1 \x1b[K");
}

TEST_F(ProgressLineTest, ClearErasesOnlyALineThatIsShown) {
  line.Clear();
  EXPECT_EQ(Written(), "");
  line.PassStarted(ScanPass::kScriptSweep);
  Written();
  line.Clear();
  EXPECT_EQ(Written(), "\r\x1b[K");
  line.Clear();
  EXPECT_EQ(Written(), "");
  // Clearing is no drawing: the next redraw still waits its turn.
  line.FolderRead(u"C:\\");
  EXPECT_EQ(Written(), "");
  now += 100ms;
  line.FolderRead(u"C:\\");
  EXPECT_EQ(Written(), "\rfiles checked: 0 | script files | C:\\\x1b[K");
}

// The line leaves the last column free, however narrow the terminal: a long folder loses its
// front, a narrower terminal the folder, the narrowest the end of the counts.
TEST_F(ProgressLineTest, FitsTheTerminal) {
  struct Case {
    std::size_t width;
    std::string text;
  };
  // clang-format off
  const Case cases[] = {
      {80, "files checked: 0 | system folders | C:\\Documents and Settings\\Owner\\Desktop"},
      {61, "files checked: 0 | system folders | ...ettings\\Owner\\Desktop"},
      {42, "files checked: 0 | system folders | ...op"},
      {41, "files checked: 0 | system folders | ...p"},
      {40, "files checked: 0 | system folders"},
      {10, "files che"},
      {1, ""},
  };
  // clang-format on
  line.PassStarted(ScanPass::kFolderSweep);
  for (const Case& c : cases) {
    width = c.width;
    now += 100ms;
    Written();
    line.FolderRead(u"C:\\Documents and Settings\\Owner\\Desktop");
    const std::string written = Written();
    EXPECT_EQ(written, c.text.empty() ? "" : "\r" + c.text + "\x1b[K") << "width " << c.width;
  }
}

// As a terminal measures: a Cyrillic letter takes one column, so a 40-letter Russian folder
// name stays whole on 80 columns; a wide East Asian letter takes two, and a cut never halves
// one.
TEST_F(ProgressLineTest, MeasuresLettersAsATerminalDoes) {
  struct Case {
    std::size_t width;
    std::u16string_view folder;
    std::string text;
  };
  // clang-format off
  const Case cases[] = {
      {80, u"C:\\НовыеДокументыПользователяАдминистратора",
       "files checked: 0 | system folders | C:\\НовыеДокументыПользователяАдминистратора"},
      {53, u"C:\\Мои документы\\Рабочий стол",
       "files checked: 0 | system folders | ...\\Рабочий стол"},
      {68, u"C:\\Documents\\我的文档\\新建文件夹\\桌面上的文件",
       "files checked: 0 | system folders | ...文档\\新建文件夹\\桌面上的文件"},
      {67, u"C:\\Documents\\我的文档\\新建文件夹\\桌面上的文件",
       "files checked: 0 | system folders | ...档\\新建文件夹\\桌面上的文件"},
  };
  // clang-format on
  line.PassStarted(ScanPass::kFolderSweep);
  for (const Case& c : cases) {
    width = c.width;
    now += 100ms;
    Written();
    line.FolderRead(c.folder);
    EXPECT_EQ(Written(), "\r" + c.text + "\x1b[K") << "width " << c.width;
  }
}

// A folder name cannot move the cursor or rewrite the screen.
TEST_F(ProgressLineTest, ShowsControlCharactersEscaped) {
  line.FolderRead(
      u"C:\\a\x1b[2J\rb\x7f\x9b"
      u"c");
  EXPECT_EQ(Written(), "\rfiles checked: 0 | C:\\a\\x1b[2J\\x0db\\x7f\\x9bc\x1b[K");
}

// A prompt, a message and a deletion start on a clean line.
TEST_F(ProgressLineTest, ConsoleUiClearsTheLineBeforeWritingToTheTerminal) {
  std::istringstream in("y\n");
  LineAnswers answers(in, &out);
  std::ostringstream report_out;
  ReadableReport report(report_out, false);
  ConsoleUi ui(answers, report, &line);

  ui.PassStarted(ScanPass::kFolderSweep);
  EXPECT_EQ(Written(), "\rfiles checked: 0 | system folders\x1b[K");
  EXPECT_TRUE(ui.Ask(PromptKind::kFound, u"C:\\x.exe Удалить?"));
  EXPECT_EQ(Written(),
            "\r\x1b[K"
            "C:\\x.exe Удалить? [y/N] ");
  now += 100ms;
  ui.PassStarted(ScanPass::kDatabasePass);
  Written();
  ui.DeletionTried(u"C:\\x.exe", {});
  EXPECT_EQ(Written(), "\r\x1b[K");
  now += 100ms;
  ui.PassStarted(ScanPass::kDatabasePass);
  Written();
  ui.Tell(MessageKind::kInformation, u"Готово");
  EXPECT_EQ(Written(), "\r\x1b[K");
}

}  // namespace
}  // namespace orvinta
