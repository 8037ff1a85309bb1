/*
 * Maps each ErrorCode to the reason the user reads by plain indexing into one table. A
 * compile-time check ties the table's order and length to the enumeration, so the lookup needs no
 * search.
 */
#include "scan/failure_reason.h"

#include <cstddef>
#include <iterator>

namespace orvinta {
namespace {

struct FailureReason {
  ErrorCode code;
  std::u16string_view reason;
};

// clang-format off
constexpr FailureReason kFailureReasons[] = {
    {ErrorCode::kNotFound, u"файл не найден"},
    {ErrorCode::kNotAFile, u"это не обычный файл"},
    {ErrorCode::kAccessDenied, u"нет доступа"},
    {ErrorCode::kInUse, u"файл используется запущенной программой"},
    {ErrorCode::kHeldOpen, u"файл открыт другой программой"},
    {ErrorCode::kReadOnly, u"файл только для чтения"},
    {ErrorCode::kChanged, u"файл заменён после проверки"},
    {ErrorCode::kThroughLink, u"путь проходит через ссылку на другую папку"},
    {ErrorCode::kUnknownAttributes, u"не удалось прочитать атрибуты файла"},
    {ErrorCode::kNotEmpty, u"папка не пуста"},
    {ErrorCode::kDecode, u"текст не удалось прочитать"},
    {ErrorCode::kIo, u"ошибка ввода-вывода"},
};
// clang-format on

constexpr bool RowsFollowErrorCodeOrder() {
  // Row i must hold the code whose value is i, and the row count must equal kErrorCodeCount: a
  // code added without its row, or rows out of order, stops the build.
  for (std::size_t i = 0; i < std::size(kFailureReasons); ++i) {
    if (kFailureReasons[i].code != static_cast<ErrorCode>(i)) return false;
  }
  return std::size(kFailureReasons) == kErrorCodeCount;
}
static_assert(RowsFollowErrorCodeOrder(), "one reason per ErrorCode, in ErrorCode order");

}  // namespace

std::u16string_view DescribeFailure(const Error& error) {
  // Indexes by the code's value: kAccessDenied, the third row at index 2, gives "нет доступа".
  return kFailureReasons[static_cast<std::size_t>(error.code)].reason;
}

}  // namespace orvinta
