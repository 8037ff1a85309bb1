/*
 * Words what a run could not finish deleting: one summary of up to three lists (deleted at the
 * restart, left in place while held, set aside but staying), and the message for one set-aside
 * file whose restart deletion was refused.
 */
#include "scan/left_to_do.h"

#include "scan/failure_reason.h"
#include "scan/scan_counters.h"
#include "scan/texts.h"

namespace orvinta {
namespace {

// Each list: its heading (then " (файлов: N):"), its lines, and what the user can do.
constexpr std::u16string_view kAtRestart =
    u"При перезагрузке компьютера будут удалены запущенные программы, уже убранные со своих мест";
constexpr std::u16string_view kInUse = u"Остались на месте, пока их держат другие программы";
constexpr std::u16string_view kInUseAdvice =
    u"Закройте эти программы и запустите проверку снова или перезагрузите компьютер и проверьте "
    u"снова.";
constexpr std::u16string_view kAfterRestart =
    u"Убраны со своих мест, но при перезагрузке не удалятся";
constexpr std::u16string_view kNowAt = u" — теперь ";
constexpr std::u16string_view kAfterRestartAdvice = u"Удалите эти файлы после перезагрузки.";
constexpr std::u16string_view kRestart = u"Перезагрузите компьютер.";

// The warning of a file out of its place that stays after the restart, around its paths.
constexpr std::u16string_view kNotAtRestart[] = {u". Он убран со своего места в ",
                                                 u", но удалить его при перезагрузке нельзя: ",
                                                 u". Удалите этот файл после перезагрузки "
                                                 u"компьютера."};
// Why, when the user may not have files deleted at the restart.
constexpr std::u16string_view kOnlyAdministrators = u"на это нужны права администратора";

void AddHeading(std::u16string& text, std::u16string_view heading, std::size_t count) {
  // Only later headings start on a new line, so the text never begins with one; a count of 3 gives
  // the heading, then " (файлов: 3):".
  if (!text.empty()) text += u'\n';
  text += heading;
  text += u" (файлов: ";
  text += ToDigits(count);
  text += u"):";
}

}  // namespace

std::u16string DescribeLeftToDo(const LeftToDo& left) {
  std::u16string text;
  if (!left.at_restart.empty()) {
    AddHeading(text, kAtRestart, left.at_restart.size());
    for (const std::u16string& path : left.at_restart) (text += u'\n') += path;
  }
  if (!left.in_use.empty()) {
    AddHeading(text, kInUse, left.in_use.size());
    for (const std::u16string& path : left.in_use) (text += u'\n') += path;
    (text += u'\n') += kInUseAdvice;
  }
  if (!left.after_restart.empty()) {
    AddHeading(text, kAfterRestart, left.after_restart.size());
    for (const LeftToDo::SetAside& file : left.after_restart)
      ((text += u'\n') += file.path) += std::u16string(kNowAt) + file.now_at;
    (text += u'\n') += kAfterRestartAdvice;
  }
  // One closing line asking for a restart follows when any file waits on the restart; files that
  // are only held open get no such line. With every list empty, the text stays empty.
  if (!left.at_restart.empty() || !left.after_restart.empty()) (text += u'\n') += kRestart;
  return text;
}

std::u16string NotAtRestartMessage(std::u16string_view path, std::u16string_view now_at,
                                   const Error& why) {
  std::u16string text(texts::kDeleteFailed);
  text += path;
  text += u": ";
  // The reason after the path is always that of a file in use, whatever `why` holds.
  text += DescribeFailure(Error{ErrorCode::kInUse, {}});
  text += kNotAtRestart[0];
  text += now_at;
  text += kNotAtRestart[1];
  // DeleteAtRestart answers kAccessDenied when the user may not add to the restart list, which
  // only an administrator may, so that case gets its own words; other codes use their usual
  // reason.
  text += why.code == ErrorCode::kAccessDenied ? kOnlyAdministrators : DescribeFailure(why);
  text += kNotAtRestart[2];
  return text;
}

}  // namespace orvinta
