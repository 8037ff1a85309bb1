#include "app/console/readable_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>

#include "app/common/translation.h"
#include "app/console/answers.h"
#include "app/console/console_ui.h"

namespace orvinta {
namespace {

// A run as a person reads it: every prompt with its answer, every message with its icon, a
// failed delete's host reason under the message that reports it, then the summary. The
// answers are the report's own words, in the user's language; the rest is the scan's.
TEST(ReadableReport, ShowsARunLetterForLetter) {
  for (const auto& [language, yes_word, no_word, not_final] :
       {std::tuple{Language::kEnglish, "[Yes]", "[No]",
                   "    not final: the next question about this file decides\n"},
        std::tuple{Language::kRussian, "[Да]", "[Нет]",
                   "    ещё не решено: решит следующий вопрос об этом файле\n"}}) {
    const LanguageScope speaking(language);
    std::ostringstream out;
    ReadableReport report(out, /*echo_prompts=*/true);
    FixedAnswers yes(true);
    ConsoleUi ui(yes, report);

    report.Database(u"Антивирусная база: 12.05.2007");
    EXPECT_TRUE(ui.Ask(PromptKind::kFound, u"C:\\x.exe  возможно   T.1. Удалить?"));
    ui.DeletionTried(u"c:\\x.exe", {});
    // An answer another question about the same file overrides says so under it.
    report.Prompt(PromptKind::kSuspicious, u"C:\\y.exe   H. Удалить?", false, false);
    report.Prompt(PromptKind::kSuspicious, u"C:\\y.exe   H. Удалить?", false, true);
    // The host's words go under the message; the scanner's own refusal has none to add.
    const Error read_only{ErrorCode::kReadOnly, "c:\\y.exe"};
    ui.DeletionTried(u"c:\\y.exe", {.error = &read_only});
    ui.Tell(MessageKind::kWarning, u"Не удалось удалить c:\\y.exe: файл только для чтения.");
    const Error denied{ErrorCode::kAccessDenied, "delete c:\\w.exe: Permission denied",
                       "Permission denied"};
    ui.DeletionTried(u"c:\\w.exe", {.error = &denied});
    ui.Tell(MessageKind::kWarning, u"Не удалось удалить c:\\w.exe: нет доступа.");
    ui.Tell(MessageKind::kInformation, u"Сканирование успешно завершено.");
    ui.SetField(Field::kChecked, u"12");
    ui.SetField(Field::kFound, u"1");
    ui.SetField(Field::kSuspicious, u"1");
    ui.SetField(Field::kDeleted, u"0");
    ui.SetField(Field::kStatus, u"Сканирование завершено");
    report.Figures(ui.figures(), ui.left_to_do());

    EXPECT_EQ(out.str(),
              "Антивирусная база: 12.05.2007\n"
              "C:\\x.exe  возможно   T.1. Удалить? " +
                  std::string(yes_word) +
                  "\n"
                  "C:\\y.exe   H. Удалить? " +
                  no_word + "\n" + not_final + "C:\\y.exe   H. Удалить? " + no_word +
                  "\n"
                  "(!) Не удалось удалить c:\\y.exe: файл только для чтения.\n"
                  "(!) Не удалось удалить c:\\w.exe: нет доступа.\n"
                  "    Permission denied\n"
                  "(i) Сканирование успешно завершено.\n"
                  "\n"
                  "Сканирование завершено\n"
                  "Проверено           12\n"
                  "Обнаружено malware  1\n"
                  "Подозрительных      1\n"
                  "Удалено             0\n");
  }
}

// A file answered Yes under --move: the report says where it is kept, under its prompt.
TEST(ReadableReport, AMoveSaysWhereTheFileIsKept) {
  for (const auto& [language, yes_word, moved_to] :
       {std::tuple{Language::kEnglish, "[Yes]", "    moved to "},
        std::tuple{Language::kRussian, "[Да]", "    перемещён в "}}) {
    const LanguageScope speaking(language);
    std::ostringstream out;
    ReadableReport report(out, /*echo_prompts=*/true);
    FixedAnswers yes(true);
    ConsoleUi ui(yes, report);
    EXPECT_TRUE(ui.Ask(PromptKind::kFound, u"C:\\x.exe  возможно   T.1. Удалить?"));
    ui.DeletionTried(u"c:\\x.exe", {.moved_to = "/home/u/q/ab12.orvq"});
    EXPECT_TRUE(ui.Ask(PromptKind::kFound, u"C:\\y.exe  возможно   T.2. Удалить?"));
    ui.DeletionTried(u"c:\\y.exe", {.moved_to = "/home/u/q\x1b[2K/cd34.orvq"});
    EXPECT_EQ(out.str(),
              "C:\\x.exe  возможно   T.1. Удалить? " + std::string(yes_word) + "\n" + moved_to +
                  "/home/u/q/ab12.orvq\n"
                  "C:\\y.exe  возможно   T.2. Удалить? " + yes_word + "\n" + moved_to +
                  "/home/u/q\\x1b[2K/cd34.orvq\n");
  }
}

// Files a program uses: where a running program's image went (and whether it goes at the
// restart) under its prompt, in the person's language; what is left to do after the figures,
// each name escaped, the summary's own lines kept.
TEST(ReadableReport, FilesInUseAndWhatIsLeftToDo) {
  struct Case {
    Language language;
    const char* at_restart;
    const char* moved;  // a move's, kept and set aside
    const char* not_at_restart;
  };
  const Case cases[] = {
      {Language::kEnglish, "    set aside as C:\\aside\\1.del, to be deleted at the restart\n",
       "    moved to D:\\moved\\x.orvq\n"
       "    set aside as C:\\aside\\3.del, to be deleted at the restart\n",
       "    set aside as C:\\aside\\2.del\n"},
      {Language::kRussian, "    убран в C:\\aside\\1.del, будет удалён при перезагрузке\n",
       "    перемещён в D:\\moved\\x.orvq\n"
       "    убран в C:\\aside\\3.del, будет удалён при перезагрузке\n",
       "    убран в C:\\aside\\2.del\n"},
  };
  for (const Case& c : cases) {
    LanguageScope language(c.language);
    std::ostringstream out;
    ReadableReport report(out, /*echo_prompts=*/false);
    FixedAnswers yes(true);
    ConsoleUi ui(yes, report);
    const Error in_use{ErrorCode::kInUse, "delete c:\\r1.exe: Access denied", "Access denied"};
    ui.DeletionTried(u"c:\\r1.exe", {.error = &in_use, .set_aside_to = "C:\\aside\\1.del"});
    ui.DeletionTried(
        u"c:\\r3.exe",
        {.error = &in_use, .moved_to = "D:\\moved\\x.orvq", .set_aside_to = "C:\\aside\\3.del"});
    const Error no_right{ErrorCode::kAccessDenied, "have C:\\aside\\2.del deleted: denied",
                         "Access denied"};
    ui.DeletionTried(
        u"c:\\r2.exe",
        {.error = &in_use, .set_aside_to = "C:\\aside\\2.del", .not_at_restart = &no_right});
    ui.Tell(MessageKind::kWarning, u"Не удалось удалить c:\\r2.exe: …");
    LeftToDo left;
    left.at_restart = {u"c:\\r1.exe"};
    left.after_restart = {{u"c:\\r2.exe", u"C:\\aside\\2.del"}};
    left.in_use = {u"c:\\held\x1b[2K.exe"};
    ui.ScanLeaves(left);
    ui.SetField(Field::kStatus, u"Сканирование завершено");
    report.Figures(ui.figures(), ui.left_to_do());
    EXPECT_EQ(out.str(), std::string(c.at_restart) + c.moved + c.not_at_restart +
                             "(!) Не удалось удалить c:\\r2.exe: …\n"
                             "    Access denied\n"
                             "\n"
                             "Сканирование завершено\n"
                             "Проверено\n"
                             "Обнаружено malware\n"
                             "Подозрительных\n"
                             "Удалено\n"
                             "\n"
                             "При перезагрузке компьютера будут удалены запущенные программы, уже "
                             "убранные со своих мест (файлов: 1):\n"
                             "c:\\r1.exe\n"
                             "Остались на месте, пока их держат другие программы (файлов: 1):\n"
                             "c:\\held\\x1b[2K.exe\n"
                             "Закройте эти программы и запустите проверку снова или перезагрузите "
                             "компьютер и проверьте снова.\n"
                             "Убраны со своих мест, но при перезагрузке не удалятся (файлов: 1):\n"
                             "c:\\r2.exe — теперь C:\\aside\\2.del\n"
                             "Удалите эти файлы после перезагрузки.\n"
                             "Перезагрузите компьютер.\n");
  }
}

// A name cannot rewrite what a person reads: every control character (C0, DEL, C1) in the
// report, and in the question asked at the terminal, shows as \xNN.
TEST(ReadableReport, ShowsControlCharactersEscaped) {
  // ESC [2K, CR, BS, DEL and U+0085 (NEL) in a name; a tab and CR LF in the database line.
  const std::u16string name = u"C:\\a\x1b[2Kb\rc\bd\x7f\x85" u"e.exe";
  const std::string shown = "C:\\a\\x1b[2Kb\\x0dc\\x08d\\x7f\\x85e.exe";
  std::ostringstream out;
  ReadableReport report(out, /*echo_prompts=*/true);
  std::istringstream in("y\n");
  std::ostringstream asked;
  LineAnswers answers(in, &asked);
  ConsoleUi ui(answers, report);

  report.Database(u"Антивирусная база:\t1\r\n2");
  EXPECT_TRUE(ui.Ask(PromptKind::kFound, name + u"  возможно   T.1. Удалить?"));
  const Error gone{ErrorCode::kIo, "write c:\\a", "host\x1b]0;x\x07 words"};
  ui.DeletionTried(name, {.error = &gone});
  ui.Tell(MessageKind::kWarning, u"Не удалось удалить " + name + u": файл заменён.");
  ui.SetField(Field::kStatus, u"Сканирование\x9b завершено");
  report.Figures(ui.figures(), ui.left_to_do());

  EXPECT_EQ(asked.str(), shown + "  возможно   T.1. Удалить? [y/N] ");
  EXPECT_EQ(out.str(), "Антивирусная база:\\x091\\x0d\\x0a2\n" + shown +
                           "  возможно   T.1. Удалить? [Yes]\n"
                           "(!) Не удалось удалить " +
                           shown +
                           ": файл заменён.\n"
                           "    host\\x1b]0;x\\x07 words\n"
                           "\n"
                           "Сканирование\\x9b завершено\n"
                           "Проверено\n"
                           "Обнаружено malware\n"
                           "Подозрительных\n"
                           "Удалено\n");
}

TEST(ReadableReport, LeavesOutPromptsThePersonHasJustAnswered) {
  std::ostringstream out;
  ReadableReport report(out, /*echo_prompts=*/false);
  report.Prompt(PromptKind::kFound, u"C:\\x.exe  возможно   T.1. Удалить?", true, true);
  report.Message(MessageKind::kInformation, u"Сканирование успешно завершено.");
  EXPECT_EQ(out.str(), "(i) Сканирование успешно завершено.\n");
}

}  // namespace
}  // namespace orvinta
