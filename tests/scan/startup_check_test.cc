/*
 * Tests RunStartupCheck on an in-memory install folder. When both bd.orv and bd1.orv exist and
 * bd.orv can be read, the check logs and returns the decoded database line: the first 64 KiB of
 * bd.orv, shown after "Антивирусная база: ". Otherwise it logs the one exclamation warning and
 * returns an error. That error lists the missing database paths, or marks bd.orv as unread. Each
 * case builds its own drive and UI, so no log carries over between cases.
 */
#include "scan/startup_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/memory_file_system.h"
#include "recording_ui.h"

namespace orvinta {
namespace {

using testing::RecordingUi;
using testing::Utf8;

constexpr std::u16string_view kBd = u"C:\\Program Files\\Orvinta AV 2007\\bd.orv";
constexpr std::u16string_view kBd1 = u"C:\\Program Files\\Orvinta AV 2007\\bd1.orv";

TEST(StartupCheckTest, BothDatabasesOrOneWarning) {
  Result<CodePage> code_page = CodePage::Open(kDefaultCodePage);
  ASSERT_TRUE(code_page);
  const std::string line7 = "database line: Антивирусная база: ";
  const std::string warning =
      "tell exclamation: Нарушение целостности программы! Возможно изменение параметров "
      "вредоносным ПО. Рекомендуется переустановить программу.";
  struct {
    const char* what;
    bool bd;
    bool bd1;
    bool bd_unreadable;
    std::string bd_text;
    std::vector<std::string> log;
    // Why the check did not pass: the databases missing, or bd.orv not read.
    std::vector<std::u16string_view> missing = {};
    bool unread = false;
    // clang-format off
  } const cases[] = {
      // "\xC1\xE0\xE7\xE0 1.3" is "База 1.3" in Windows-1251.
      {"both present", true, true, false, "\xC1\xE0\xE7\xE0 1.3",
       {line7 + "База 1.3"}},
      {"two lines", true, true, false, "v1\r\nv2", {line7 + "v1\r\nv2"}},
      {"empty bd.orv", true, true, false, "", {line7}},
      {"only bd1.orv missing", true, false, false, "v1", {warning}, {kBd1}},
      {"only bd.orv missing", false, true, false, "", {warning}, {kBd}},
      {"both missing", false, false, false, "", {warning}, {kBd, kBd1}},
      {"bd.orv unreadable", true, true, true, "v1", {warning}, {}, true},
      // The line shows at most the first 64 KiB of bd.orv, with nothing added.
      {"64 KiB", true, true, false, std::string(65536, 'v'), {line7 + std::string(65536, 'v')}},
      {"longer than 64 KiB", true, true, false, std::string(65536, 'v') + "TAIL",
       {line7 + std::string(65536, 'v')}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryDrive drive;
    // The folder always exists, so only the presence of the two files changes between cases.
    drive.AddFolder(u"C:\\Program Files\\Orvinta AV 2007");
    if (c.bd) drive.AddFile(kBd, c.bd_text);
    // bd1.orv only has to exist; its content is never shown.
    if (c.bd1) drive.AddFile(kBd1);
    if (c.bd_unreadable) drive.RefuseRead(kBd);
    RecordingUi ui;
    const auto line = RunStartupCheck(*drive.Factory()(), ui, *code_page);
    EXPECT_EQ(ui.log(), c.log);
    // A case expects a line exactly when its first log entry is the database line, so the table
    // states each case's outcome only once.
    EXPECT_EQ(line.has_value(), c.log[0].starts_with("database line"));
    if (line) {
      EXPECT_EQ("database line: " + Utf8(*line), c.log[0]);
    } else {
      EXPECT_EQ(line.error().missing, c.missing);
      EXPECT_EQ(line.error().unread.has_value(), c.unread);
    }
  }
}

}  // namespace
}  // namespace orvinta
