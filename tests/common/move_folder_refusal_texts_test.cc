// Why a move folder cannot serve, as each front end words the platform's reason code,
// letter for letter.
#include "app/common/move_folder_refusal_texts.h"

#include <gtest/gtest.h>

#include <set>

#include "app/common/translation.h"

namespace orvinta {
namespace {

TEST(MoveFolderRefusal, EveryReasonInBothLanguagesWithTheHostsWordsAfter) {
  struct Case {
    MoveFolderRefusal refusal;
    const char* english;
    const char* russian;
  };
  // clang-format off
  const Case cases[] = {
      {{MoveFolderProblem::kInsideDrive, "C:", ""}, "it lies inside the folder of drive C:", "она находится внутри папки диска C:"},
      {{MoveFolderProblem::kInsideUnknown, "", "Permission denied"}, "cannot tell whether it lies inside a drive: Permission denied", "не удаётся выяснить, не находится ли она внутри диска: Permission denied"},
      {{MoveFolderProblem::kMissing, "", ""}, "it does not exist", "она не существует"},
      {{MoveFolderProblem::kNotAFolder, "", ""}, "it is not a folder", "это не папка"},
      {{MoveFolderProblem::kCannotMake, "", "No such file or directory"}, "it cannot be made: No such file or directory", "её не удаётся создать: No such file or directory"},
      {{MoveFolderProblem::kCannotOpen, "", "Permission denied"}, "it cannot be opened: Permission denied", "её не удаётся открыть: Permission denied"},
      {{MoveFolderProblem::kCannotExamine, "", "Input/output error"}, "it cannot be examined: Input/output error", "её не удаётся проверить: Input/output error"},
      {{MoveFolderProblem::kOthersMayWrite, "0777", ""}, "other users may write in it (mode 0777)", "в неё могут записывать другие пользователи (права 0777)"},
      {{MoveFolderProblem::kCannotLock, "", "No locks available"}, "lock the move folder: No locks available", "её не удаётся заблокировать: No locks available"},
      {{MoveFolderProblem::kCannotList, "", "Permission denied"}, "list the move folder: Permission denied", "не удаётся прочитать её содержимое: Permission denied"},
      {{MoveFolderProblem::kManifestIsLink, "", ""}, "its manifest.jsonl is a link", "её manifest.jsonl — ссылка"},
      {{MoveFolderProblem::kManifestNotWritable, "", "Permission denied"}, "its manifest.jsonl cannot be opened for writing: Permission denied", "её manifest.jsonl не удаётся открыть для записи: Permission denied"},
      {{MoveFolderProblem::kManifestCannotBeExamined, "", "Input/output error"}, "its manifest.jsonl cannot be examined: Input/output error", "её manifest.jsonl не удаётся проверить: Input/output error"},
      {{MoveFolderProblem::kManifestNotOwnPlainFile, "", ""}, "its manifest.jsonl is not a plain file of this user with one name", "её manifest.jsonl — не обычный файл этого пользователя с одним именем"},
      {{MoveFolderProblem::kManifestCannotBeRead, "", "Input/output error"}, "read manifest.jsonl: Input/output error", "её manifest.jsonl не удаётся прочитать: Input/output error"},
      {{MoveFolderProblem::kManifestCannotBeWritten, "", "No space left on device"}, "write manifest.jsonl: No space left on device", "в её manifest.jsonl не удаётся записать: No space left on device"},
      {{MoveFolderProblem::kJournalCannotBeOpened, "", "Permission denied"}, "open its journal: Permission denied", "её журнал .orvq-journal не удаётся открыть: Permission denied"},
      {{MoveFolderProblem::kJournalNotOwnPlainFile, "", ""}, "its .orvq-journal is not a plain file of this user with one name", "её .orvq-journal — не обычный файл этого пользователя с одним именем"},
      {{MoveFolderProblem::kJournalCannotBeRead, "", "File too large"}, "read its journal: File too large", "её журнал .orvq-journal не удаётся прочитать: File too large"},
      {{MoveFolderProblem::kFolderIsLink, "", ""}, "it is a link", "это ссылка"},
      {{MoveFolderProblem::kManifestNotPlainFile, "", ""}, "its manifest.jsonl is not a plain file with one name", "её manifest.jsonl — не обычный файл с одним именем"},
      {{MoveFolderProblem::kJournalNotPlainFile, "", ""}, "its .orvq-journal is not a plain file with one name", "её .orvq-journal — не обычный файл с одним именем"},
      {{MoveFolderProblem::kOthersMayWriteByRights, "Everyone, S-1-1-0", ""}, "its permissions let others write in it (Everyone, S-1-1-0)", "её разрешения позволяют записывать в неё другим (Everyone, S-1-1-0)"},
      {{MoveFolderProblem::kManifestOthersMayWrite, "BUILTIN\\Users, S-1-5-32-545", ""}, "the permissions of its manifest.jsonl let others write in it (BUILTIN\\Users, S-1-5-32-545)", "разрешения её manifest.jsonl позволяют записывать в него другим (BUILTIN\\Users, S-1-5-32-545)"},
      {{MoveFolderProblem::kJournalNewer, "", ""}, "its .orvq-journal was written by a later version of the program, which must open the folder first", "её .orvq-journal записан более новой версией программы, которая и должна открыть папку первой"},
      {{MoveFolderProblem::kJournalDriveNotMapped, "C:", ""}, "a move or restore that died left work on drive C:, which is not mapped; map it with --drive", "прерванный перенос или возврат оставил незаконченное на диске C:, который не подключён; подключите его параметром --drive"},
      {{MoveFolderProblem::kForeignMoveUnsettled, "c:\\x.exe", ""}, "a move by the other build (Windows or Linux) died moving c:\\x.exe, and another file is there now; open the folder with that build first", "перенос другой сборкой (для Windows или Linux) прервался на c:\\x.exe, и теперь там другой файл; сначала откройте папку той сборкой"},
      {{MoveFolderProblem::kNoManifest, "", ""}, "it holds no manifest.jsonl: nothing was ever moved into it", "в ней нет manifest.jsonl: в неё ничего не перемещали"},
  };
  // clang-format on
  std::set<MoveFolderProblem> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    seen.insert(c.refusal.problem);
    EXPECT_EQ(MoveFolderRefusalText(c.refusal), c.english);
    const LanguageScope russian(Language::kRussian);
    EXPECT_EQ(MoveFolderRefusalText(c.refusal), c.russian);
  }
  // Every reason the platform can give has its words in both languages.
  EXPECT_EQ(seen.size(), kMoveFolderProblemCount);
  EXPECT_EQ(std::size(cases), kMoveFolderProblemCount);
}

// What the host says and what the reason names are put in as they are, never read for
// words of ours: host words that happen to start like one of our English reasons stay
// English after the Russian sentence.
TEST(MoveFolderRefusal, TheHostsWordsAreKeptAsTheyAre) {
  const MoveFolderRefusal refusal{MoveFolderProblem::kCannotOpen, "", "it is not a folder"};
  EXPECT_EQ(MoveFolderRefusalText(refusal), "it cannot be opened: it is not a folder");
  const LanguageScope russian(Language::kRussian);
  EXPECT_EQ(MoveFolderRefusalText(refusal), "её не удаётся открыть: it is not a folder");
}

// A start failure is worded in the language spoken when it is made, and said in it. A drive
// no --drive named is said to be mapped for that, and how --drive narrows the map.
TEST(MoveFolderRefusal, AStartFailureIsWordedInTheSpokenLanguage) {
  const MoveFolderRefusal refusal{MoveFolderProblem::kInsideDrive, "D:", ""};
  const DriveMapping given[] = {{'D', "/srv/d"}};
  const StartFailure failure =
      MoveFolderRefused(StartProblem::kBadKeptFolder, "/srv/q", refusal, given);
  EXPECT_EQ(Describe(failure), "cannot use the move folder /srv/q: it lies inside the folder of drive D:");
  EXPECT_EQ(Describe(MoveFolderRefused(StartProblem::kBadKeptFolder, "/srv/q", refusal)),
            "cannot use the move folder /srv/q: it lies inside the folder of drive D:, mapped "
            "because no --drive named the drives; with --drive only the drives named are mapped");
  const LanguageScope russian(Language::kRussian);
  EXPECT_EQ(Describe(MoveFolderRefused(StartProblem::kBadKeptFolder, "/srv/q", refusal, given)),
            "Не удаётся открыть папку перемещённых файлов /srv/q: она находится внутри папки диска D:");
  EXPECT_EQ(Describe(MoveFolderRefused(StartProblem::kBadKeptFolder, "/srv/q", refusal)),
            "Не удаётся открыть папку перемещённых файлов /srv/q: она находится внутри папки диска "
            "D:, сопоставленного потому, что --drive не назвал дисков; с --drive сопоставляются "
            "только названные диски");
}

}  // namespace
}  // namespace orvinta
