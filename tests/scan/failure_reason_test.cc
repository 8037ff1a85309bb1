// How the user hears of a failure: the reason of each kind of failure, and the one message
// of a Yes that could not be carried out.
#include "scan/failure_reason.h"

#include <gtest/gtest.h>

#include "recording_ui.h"
#include "scan/failed_deletions.h"

namespace orvinta {
namespace {

using testing::Utf8;

TEST(FailureReason, EveryKindOfFailureInTheUsersWords) {
  struct Case {
    ErrorCode code;
    const char* reason;
  };
  // clang-format off
  const Case cases[] = {
      {ErrorCode::kNotFound, "файл не найден"},
      {ErrorCode::kNotAFile, "это не обычный файл"},
      {ErrorCode::kAccessDenied, "нет доступа"},
      {ErrorCode::kInUse, "файл используется запущенной программой"},
      {ErrorCode::kHeldOpen, "файл открыт другой программой"},
      {ErrorCode::kReadOnly, "файл только для чтения"},
      {ErrorCode::kChanged, "файл заменён после проверки"},
      {ErrorCode::kThroughLink, "путь проходит через ссылку на другую папку"},
      {ErrorCode::kUnknownAttributes, "не удалось прочитать атрибуты файла"},
      {ErrorCode::kNotEmpty, "папка не пуста"},
      {ErrorCode::kDecode, "текст не удалось прочитать"},
      {ErrorCode::kIo, "ошибка ввода-вывода"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(DescribeFailure(Error{c.code, "detail"})), c.reason);
  }
  // Every kind of failure has its row.
  EXPECT_EQ(std::size(cases), kErrorCodeCount);
}

TEST(FailedDeletions, OneMessageNamesEveryFileLeftWithItsReason) {
  testing::RecordingUi ui;
  FailedDeletions none;
  none.Report(ui);
  EXPECT_TRUE(ui.log().empty());

  FailedDeletions two;
  two.Add(u"C:\\a\\x.exe", Error{ErrorCode::kReadOnly, ""});
  two.Add(u"C:\\a\\y.dll", Error{ErrorCode::kAccessDenied, ""});
  two.Report(ui);
  ASSERT_EQ(ui.log().size(), 1u);
  EXPECT_EQ(ui.log()[0],
            "tell exclamation: Не удалось удалить C:\\a\\x.exe: файл только для чтения; "
            "C:\\a\\y.dll: нет доступа.");
}

}  // namespace
}  // namespace orvinta
