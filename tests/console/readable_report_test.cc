#include "app/console/readable_report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/console/answers.h"
#include "app/console/console_ui.h"

namespace orvinta {
namespace {

// A run as a person reads it: every prompt with its answer, every message with its icon, a
// failed delete's host reason under the message that reports it, then the summary.
TEST(ReadableReport, ShowsARunLetterForLetter) {
  std::ostringstream out;
  ReadableReport report(out, /*echo_prompts=*/true);
  FixedAnswers yes(true);
  ConsoleUi ui(yes, report);

  report.Database(u"Антивирусная база: 12.05.2007");
  EXPECT_TRUE(ui.Ask(PromptKind::kFound, u"C:\\x.exe  возможно   T.1. Удалить?"));
  ui.DeletionTried(u"c:\\x.exe", nullptr);
  report.Prompt(PromptKind::kSuspicious, u"C:\\y.exe   H. Удалить?", false);
  const Error read_only{ErrorCode::kReadOnly, "c:\\y.exe: read-only"};
  ui.DeletionTried(u"c:\\y.exe", &read_only);
  ui.Tell(DialogButtons::kOkExclamation, u"Не удалось удалить c:\\y.exe: файл только для чтения.");
  ui.Tell(DialogButtons::kOkInformation, u"Сканирование успешно завершено.");
  ui.SetLabel(Label::kLabel2, u"12");
  ui.SetLabel(Label::kLabel4, u"1");
  ui.SetLabel(Label::kLabel14, u"1");
  ui.SetLabel(Label::kLabel10, u"0");
  ui.SetLabel(Label::kLabel11, u"Сканирование завершено");
  report.Figures(ui.figures());

  EXPECT_EQ(out.str(),
            "Антивирусная база: 12.05.2007\n"
            "C:\\x.exe  возможно   T.1. Удалить? [Да]\n"
            "C:\\y.exe   H. Удалить? [Нет]\n"
            "(!) Не удалось удалить c:\\y.exe: файл только для чтения.\n"
            "    c:\\y.exe: read-only\n"
            "(i) Сканирование успешно завершено.\n"
            "\n"
            "Сканирование завершено\n"
            "Проверено           12\n"
            "Обнаружено malware  1\n"
            "Подозрительных      1\n"
            "Удалено             0\n");
}

TEST(ReadableReport, LeavesOutPromptsThePersonHasJustAnswered) {
  std::ostringstream out;
  ReadableReport report(out, /*echo_prompts=*/false);
  report.Prompt(PromptKind::kFound, u"C:\\x.exe  возможно   T.1. Удалить?", true);
  report.Message(DialogButtons::kOkInformation, u"Сканирование успешно завершено.");
  EXPECT_EQ(out.str(), "(i) Сканирование успешно завершено.\n");
}

}  // namespace
}  // namespace orvinta
