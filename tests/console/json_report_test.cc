/*
 * Checks that the console's JSON report writes each event as one JSON object on its own line, in
 * the order the events happen. Events reach the report two ways: through ConsoleUi, which answers
 * prompts from a FixedAnswers and passes each event on, and by calls straight to the report for
 * the database text and the closing figures. Each test parses the output back line by line and
 * compares it with nlohmann objects, whose equality ignores key order. A last test checks that
 * every error code maps to its own reason word.
 */
#include "app/console/json_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "app/console/answers.h"
#include "app/console/console_ui.h"

namespace orvinta {
namespace {

using nlohmann::json;

// Each line goes to json::parse, which throws on anything that is not one whole JSON value, so a
// broken or wrapped line fails the test rather than being skipped.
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
  // The UI keeps the fields, counts prompts and collects what is left to do; these are read back
  // below through figures(), left_to_do() and prompts().
  ConsoleUi ui(yes, report);

  // The database text goes straight to the report and is kept whole, "\r\n" included, as the first
  // expected line shows.
  report.Database(u"Антивирусная база: 12.05.2007\r\nвторая строка");
  // A field makes no line of its own; it appears only in the closing figures event, under
  // "status".
  ui.SetField(Field::kStatus, u"Начато сканирование");
  EXPECT_TRUE(ui.Ask(PromptKind::kFound, u"C:\\x.exe  возможно   T.1. Удалить?"));
  ui.DeletionTried(u"c:\\x.exe", {.shown_path = u"C:\\x.exe"});
  // With only moved_to given, the output's shown_path falls back to the path itself.
  ui.DeletionTried(u"c:\\z.exe", {.moved_to = "/home/owner/moved/ab12.orvq"});  // shown as it is
  // \xDCE9 is a lone surrogate; the expected lines show it as U+FFFD in both the prompt text and
  // the later delete event.
  EXPECT_TRUE(ui.Ask(PromptKind::kSuspicious, u"C:\\y\xDCE9.exe   H. Удалить?"));
  // The scanner's own refusal has no host words; the host's refusal has its own.
  Error read_only{ErrorCode::kReadOnly, "c:\\y.exe"};
  // This Error has no third field, so its line carries a reason and a Russian error text but no
  // "detail".
  ui.DeletionTried(u"c:\\y\xDCE9.exe", {.error = &read_only});
  // The third field becomes the event's "detail".
  Error denied{ErrorCode::kAccessDenied, "delete c:\\w.exe: Permission denied",
               "Permission denied"};
  ui.DeletionTried(u"c:\\w.exe", {.error = &denied});
  // kWarning is written with the icon "exclamation", kInformation with "information".
  ui.Tell(MessageKind::kWarning, u"Не удалось удалить c:\\y");
  ui.SetField(Field::kChecked, u"12");
  ui.SetField(Field::kFound, u"1");
  ui.SetField(Field::kSuspicious, u"1");
  ui.Tell(MessageKind::kInformation, u"Сканирование успешно завершено.");
  // kDeleted was never set, so "deleted" is an empty string. No lists of work left appear, unlike
  // in the second test.
  report.Figures(ui.figures(), ui.left_to_do());

  std::vector<json> want = {
      {{"event", "database"}, {"text", "Антивирусная база: 12.05.2007\r\nвторая строка"}},
      {{"event", "prompt"},
       {"kind", "found"},
       {"text", "C:\\x.exe  возможно   T.1. Удалить?"},
       {"answer", "yes"}},
      {{"event", "delete"}, {"path", "c:\\x.exe"}, {"shown_path", "C:\\x.exe"}, {"ok", true}},
      {{"event", "delete"},
       {"path", "c:\\z.exe"},
       {"shown_path", "c:\\z.exe"},
       {"ok", true},
       {"moved_to", "/home/owner/moved/ab12.orvq"}},
      {{"event", "prompt"},
       {"kind", "suspicious"},
       {"text", "C:\\y\uFFFD.exe   H. Удалить?"},
       {"answer", "yes"}},
      {{"event", "delete"},
       {"path", "c:\\y\uFFFD.exe"},
       {"shown_path", "c:\\y\uFFFD.exe"},
       {"ok", false},
       {"reason", "read_only"},
       {"error", "файл только для чтения"}},
      {{"event", "delete"},
       {"path", "c:\\w.exe"},
       {"shown_path", "c:\\w.exe"},
       {"ok", false},
       {"reason", "access_denied"},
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
  // The size is asserted first so the indexed loop below never reads past got.
  ASSERT_EQ(got.size(), want.size()) << out.str();
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i;
  // Only the two Ask calls count as prompts; deletions and messages do not.
  EXPECT_EQ(ui.prompts(), 2u);
  // The event name leads each line, so a reader can dispatch on the first field.
  EXPECT_TRUE(out.str().starts_with("{\"event\":\"database\""));
}

// A running program's image set aside, at the restart or not, a file held open, and the lists
// of what is left to do in the figures event.
TEST(JsonReport, FilesInUseAndWhatIsLeftToDo) {
  std::ostringstream out;
  JsonReport report(out);
  FixedAnswers yes(true);
  ConsoleUi ui(yes, report);
  const Error in_use{ErrorCode::kInUse, "delete c:\\r1.exe: Access denied", "Access denied"};
  const Error held{ErrorCode::kHeldOpen, "open c:\\h.exe: Sharing violation", "Sharing violation"};
  const Error no_right{ErrorCode::kAccessDenied, "have C:\\aside\\2.del deleted: Access denied",
                       "Access denied"};
  // With set_aside_to and no not_at_restart, the line ends with "at_restart": true.
  ui.DeletionTried(u"c:\\r1.exe", {.error = &in_use, .set_aside_to = "C:\\aside\\1.del"});
  // not_at_restart turns "at_restart" false and adds restart_reason and restart_detail, taken from
  // that Error's code and third field.
  ui.DeletionTried(
      u"c:\\r2.exe",
      {.error = &in_use, .set_aside_to = "C:\\aside\\2.del", .not_at_restart = &no_right});
  ui.DeletionTried(u"c:\\h.exe", {.error = &held});
  LeftToDo left;
  left.at_restart = {u"c:\\r1.exe"};
  left.after_restart = {{u"c:\\r2.exe", u"C:\\aside\\2.del"}};
  left.in_use = {u"c:\\h.exe"};
  // Figures writes these lists as "at_restart", "after_restart" (each entry an object with "path"
  // and "now_at") and "in_use".
  ui.ScanLeaves(left);
  report.Figures(ui.figures(), ui.left_to_do());
  std::vector<json> want = {
      {{"event", "delete"},
       {"path", "c:\\r1.exe"},
       {"shown_path", "c:\\r1.exe"},
       {"ok", false},
       {"reason", "in_use"},
       {"error", "файл используется запущенной программой"},
       {"detail", "Access denied"},
       {"set_aside_to", "C:\\aside\\1.del"},
       {"at_restart", true}},
      {{"event", "delete"},
       {"path", "c:\\r2.exe"},
       {"shown_path", "c:\\r2.exe"},
       {"ok", false},
       {"reason", "in_use"},
       {"error", "файл используется запущенной программой"},
       {"detail", "Access denied"},
       {"set_aside_to", "C:\\aside\\2.del"},
       {"at_restart", false},
       {"restart_reason", "access_denied"},
       {"restart_detail", "Access denied"}},
      {{"event", "delete"},
       {"path", "c:\\h.exe"},
       {"shown_path", "c:\\h.exe"},
       {"ok", false},
       {"reason", "held_open"},
       {"error", "файл открыт другой программой"},
       {"detail", "Sharing violation"}},
      {{"event", "figures"},
       {"checked", ""},
       {"found", ""},
       {"suspicious", ""},
       {"deleted", ""},
       {"status", ""},
       {"at_restart", {"c:\\r1.exe"}},
       {"after_restart", {{{"path", "c:\\r2.exe"}, {"now_at", "C:\\aside\\2.del"}}}},
       {"in_use", {"c:\\h.exe"}}},
  };
  std::vector<json> got = Lines(out.str());
  ASSERT_EQ(got.size(), want.size()) << out.str();
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i;
}

// Every reason has a word for programs of its own.
TEST(JsonReport, EveryReasonHasACodeOfItsOwn) {
  // Every value from 0 up to kErrorCodeCount is cast to ErrorCode and its word is put in a set. A
  // set as large as the count proves no two codes share a word.
  std::set<std::string_view> codes;
  for (std::size_t i = 0; i < kErrorCodeCount; ++i)
    codes.insert(ReasonCode(static_cast<ErrorCode>(i)));
  EXPECT_EQ(codes.size(), kErrorCodeCount);
  // A few words are pinned exactly, since readers of the report match on them.
  EXPECT_EQ(ReasonCode(ErrorCode::kAccessDenied), "access_denied");
  EXPECT_EQ(ReasonCode(ErrorCode::kInUse), "in_use");
  EXPECT_EQ(ReasonCode(ErrorCode::kHeldOpen), "held_open");
  EXPECT_EQ(ReasonCode(ErrorCode::kIo), "io");
}

}  // namespace
}  // namespace orvinta
