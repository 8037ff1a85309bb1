// Every start-up failure as the window says it, and orvinta-scan to a Russian user, letter
// for letter.
#include <gtest/gtest.h>

#include "app/common/front_end_texts.h"
#include "app/common/start_failure.h"
#include "app/common/translation.h"

namespace orvinta {
namespace {

TEST(StartFailure, RussianWordsOfEveryProblem) {
  const LanguageScope russian(Language::kRussian);
  struct Case {
    StartFailure failure;
    const char* says;
  };
  // clang-format off
  const Case cases[] = {
      {{StartProblem::kBadOption, {"x"}}, "Ошибка в командной строке: x.\nЗапустите программу с --help, чтобы увидеть её параметры."},
      {{StartProblem::kBadDriveOption, {"C:/srv"}}, "Параметр --drive задаётся как L=DIR, буква диска и папка, а не «C:/srv»."},
      {{StartProblem::kDriveMappedTwice, {"C:"}}, "Диск C: указан больше одного раза."},
      {{StartProblem::kDriveNotAFolder, {"/srv/x", "D:"}}, "Путь /srv/x, указанный для диска D:, не является папкой."},
      {{StartProblem::kDriveMissing, {"/srv/x", "D:"}}, "Путь /srv/x, указанный для диска D:, не существует."},
      {{StartProblem::kNoDriveC, {}}, "Диску C: не сопоставлена папка. Укажите её параметром --drive C=DIR, где DIR — папка с диском Windows (drive_c префикса Wine или смонтированный раздел Windows), или задайте в WINEPREFIX префикс Wine, у которого dosdevices/c: ведёт к этой папке."},
      {{StartProblem::kNoDriveCInPrefix, {"/home/u/.wine"}}, "Диску C: не сопоставлена папка. Укажите её параметром --drive C=DIR, где DIR — папка с диском Windows (drive_c префикса Wine или смонтированный раздел Windows), или задайте в WINEPREFIX префикс Wine, у которого dosdevices/c: ведёт к этой папке (искали в /home/u/.wine)."},
      {{StartProblem::kCannotMapDrive, {"1:"}}, "Не удаётся подключить диск 1:."},
      {{StartProblem::kBadCodePage, {"UTF-8"}}, "Неизвестная или многобайтовая кодовая страница: UTF-8"},
      {{StartProblem::kNoCodePageName, {}}, "Параметру --codepage нужно имя кодовой страницы, например WINDOWS-1251."},
      {{StartProblem::kDriveUnreadable, {"/srv/x", "C:", "Permission denied"}}, "Папку /srv/x, указанную для диска C:, не удаётся прочитать: Permission denied"},
      {{StartProblem::kOutOfMemory, {}}, "Недостаточно памяти, чтобы начать проверку."},
      {{StartProblem::kStartError, {"bad lock"}}, "Не удалось начать проверку: bad lock."},
      {{StartProblem::kScanOutOfMemory, {}}, "Проверка прервана: недостаточно памяти. Удалённое до этого остаётся удалённым; остальное не проверено."},
      {{StartProblem::kScanError, {"bad lock"}}, "Проверка прервана: bad lock. Удалённое до этого остаётся удалённым; остальное не проверено."},
      {{StartProblem::kBadMoveFolder, {"/srv/q", "it is not a folder"}}, "Не удаётся переместить файлы в папку /srv/q: it is not a folder"},
      {{StartProblem::kMoveAnswersNo, {}}, "С --answer no, который отвечает «Нет» на каждую находку, --move ничего не переместит; уберите один из них."},
      {{StartProblem::kNoFolderName, {"--move"}}, "Параметру --move нужно имя папки."},
      {{StartProblem::kBlankRestoreName, {}}, "NAME после --restore — путь Windows или SHA-256, а не пустое место."},
      {{StartProblem::kBadKeptFolder, {"/srv/q", "it does not exist"}}, "Не удаётся открыть папку перемещённых файлов /srv/q: it does not exist"},
      {{StartProblem::kDatabasesMissing, {"C:\\a\\bd.orv", "/srv/xp"}}, "Проверка не может начаться: нет C:\\a\\bd.orv на диске C: (папка /srv/xp). Базы ставятся вместе с Orvinta AntiVirus 2007 на проверяемую Windows."},
      {{StartProblem::kDatabaseUnread, {"C:\\a\\bd.orv", "/srv/xp", "Permission denied"}}, "Проверка не может начаться: не удаётся прочитать C:\\a\\bd.orv на диске C: (папка /srv/xp): Permission denied"},
      {{StartProblem::kReportBroken, {"No space left on device"}}, "Проверка прервана: не удалось записать отчёт (стандартный вывод: No space left on device), поэтому больше ничего не удалено и не перемещено. Удалённое до этого остаётся удалённым; остальное не проверено."},
      {{StartProblem::kScanStopped, {"SIGINT"}}, "Проверка остановлена сигналом SIGINT между двумя файлами. Удалённое до этого остаётся удалённым; остальное не проверено."},
      {{StartProblem::kListingBroken, {"Broken pipe"}}, "Просмотр прерван: не удалось записать вывод (стандартный вывод: Broken pipe)."},
      {{StartProblem::kRestoreBroken, {"Broken pipe"}}, "Возврат прерван: не удалось записать отчёт (стандартный вывод: Broken pipe), поэтому больше ничего не возвращено. Возвращённое до этого остаётся на месте."},
      {{StartProblem::kRestoreStopped, {"SIGINT"}}, "Возврат остановлен сигналом SIGINT между двумя файлами. Возвращённое до этого остаётся на месте."},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(c.failure), c.says) << static_cast<int>(c.failure.problem);
  }
  // Every problem has its row.
  EXPECT_EQ(std::size(cases), std::size(front_end_texts::kStartMessages));
}

}  // namespace
}  // namespace orvinta
