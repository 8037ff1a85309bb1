#include "app/console/json_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "app/console/answers.h"
#include "app/console/console_ui.h"

namespace orvinta {
namespace {

using nlohmann::json;

std::vector<json> Lines(const std::string& text) {
  std::vector<json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

// Events as the engine produces them through the console's port: label texts are kept,
// prompts are answered and reported, failures carry their reason.
TEST(JsonReport, WritesOneLinePerEventInOrder) {
  std::ostringstream out;
  JsonReport report(out);
  FixedAnswers yes(true);
  ConsoleUi ui(yes, report);

  report.Database(u"Антивирусная база: 12.05.2007\r\nвторая строка");
  ui.SetField(Field::kStatus, u"Начато сканирование");
  EXPECT_TRUE(ui.Ask(PromptKind::kFound, u"C:\\x.exe  возможно   T.1. Удалить?"));
  ui.DeletionTried(u"c:\\x.exe", nullptr, {});
  ui.DeletionTried(u"c:\\z.exe", nullptr, "/home/owner/moved/ab12.orvq");
  EXPECT_TRUE(ui.Ask(PromptKind::kSuspicious, u"C:\\y\xDCE9.exe   H. Удалить?"));
  // The scanner's own refusal has no host words; the host's refusal has its own.
  Error read_only{ErrorCode::kReadOnly, "c:\\y.exe"};
  ui.DeletionTried(u"c:\\y\xDCE9.exe", &read_only, {});
  Error denied{ErrorCode::kAccessDenied, "delete c:\\w.exe: Permission denied",
               "Permission denied"};
  ui.DeletionTried(u"c:\\w.exe", &denied, {});
  ui.Tell(MessageKind::kWarning, u"Не удалось удалить c:\\y");
  ui.SetField(Field::kChecked, u"12");
  ui.SetField(Field::kFound, u"1");
  ui.SetField(Field::kSuspicious, u"1");
  ui.Tell(MessageKind::kInformation, u"Сканирование успешно завершено.");
  report.Figures(ui.figures());

  std::vector<json> want = {
      {{"event", "database"}, {"text", "Антивирусная база: 12.05.2007\r\nвторая строка"}},
      {{"event", "prompt"},
       {"kind", "found"},
       {"text", "C:\\x.exe  возможно   T.1. Удалить?"},
       {"answer", "yes"}},
      {{"event", "delete"}, {"path", "c:\\x.exe"}, {"ok", true}},
      {{"event", "delete"},
       {"path", "c:\\z.exe"},
       {"ok", true},
       {"moved_to", "/home/owner/moved/ab12.orvq"}},
      {{"event", "prompt"},
       {"kind", "suspicious"},
       {"text", "C:\\y\uFFFD.exe   H. Удалить?"},
       {"answer", "yes"}},
      {{"event", "delete"},
       {"path", "c:\\y\uFFFD.exe"},
       {"ok", false},
       {"error", "файл только для чтения"}},
      {{"event", "delete"},
       {"path", "c:\\w.exe"},
       {"ok", false},
       {"error", "нет доступа"},
       {"detail", "Permission denied"}},
      {{"event", "message"}, {"icon", "exclamation"}, {"text", "Не удалось удалить c:\\y"}},
      {{"event", "message"}, {"icon", "information"}, {"text", "Сканирование успешно завершено."}},
      {{"event", "figures"},
       {"checked", "12"},
       {"found", "1"},
       {"suspicious", "1"},
       {"deleted", ""},
       {"status", "Начато сканирование"}},
  };
  std::vector<json> got = Lines(out.str());
  ASSERT_EQ(got.size(), want.size()) << out.str();
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i;
  EXPECT_EQ(ui.prompts(), 2u);
  // The event name leads each line, so a reader can dispatch on the first field.
  EXPECT_TRUE(out.str().starts_with("{\"event\":\"database\""));
}

}  // namespace
}  // namespace orvinta
