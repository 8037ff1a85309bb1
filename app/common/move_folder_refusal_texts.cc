#include "app/common/move_folder_refusal_texts.h"

#include <array>
#include <string_view>

namespace orvinta {
namespace {

struct RefusalWords {
  MoveFolderProblem problem;
  // The reason with the refusal's argument between the two pieces.
  std::string_view english[2];
  std::string_view russian[2];
};

// In the order of the codes: a row for each, checked below.
// clang-format off
constexpr std::array kRefusalWords = std::to_array<RefusalWords>({
    {MoveFolderProblem::kInsideDrive, {"it lies inside the folder of drive ", ""}, {"она находится внутри папки диска ", ""}},
    {MoveFolderProblem::kInsideUnknown, {"cannot tell whether it lies inside a drive", ""}, {"не удаётся выяснить, не находится ли она внутри диска", ""}},
    {MoveFolderProblem::kMissing, {"it does not exist", ""}, {"она не существует", ""}},
    {MoveFolderProblem::kNotAFolder, {"it is not a folder", ""}, {"это не папка", ""}},
    {MoveFolderProblem::kCannotMake, {"it cannot be made", ""}, {"её не удаётся создать", ""}},
    {MoveFolderProblem::kCannotOpen, {"it cannot be opened", ""}, {"её не удаётся открыть", ""}},
    {MoveFolderProblem::kCannotExamine, {"it cannot be examined", ""}, {"её не удаётся проверить", ""}},
    {MoveFolderProblem::kOthersMayWrite, {"other users may write in it (mode ", ")"}, {"в неё могут записывать другие пользователи (права ", ")"}},
    {MoveFolderProblem::kCannotLock, {"lock the move folder", ""}, {"её не удаётся заблокировать", ""}},
    {MoveFolderProblem::kCannotList, {"list the move folder", ""}, {"не удаётся прочитать её содержимое", ""}},
    {MoveFolderProblem::kManifestIsLink, {"its manifest.jsonl is a link", ""}, {"её manifest.jsonl — ссылка", ""}},
    {MoveFolderProblem::kManifestNotWritable, {"its manifest.jsonl cannot be opened for writing", ""}, {"её manifest.jsonl не удаётся открыть для записи", ""}},
    {MoveFolderProblem::kManifestCannotBeExamined, {"its manifest.jsonl cannot be examined", ""}, {"её manifest.jsonl не удаётся проверить", ""}},
    {MoveFolderProblem::kManifestNotOwnPlainFile, {"its manifest.jsonl is not a plain file of this user with one name", ""}, {"её manifest.jsonl — не обычный файл этого пользователя с одним именем", ""}},
    {MoveFolderProblem::kManifestCannotBeRead, {"read manifest.jsonl", ""}, {"её manifest.jsonl не удаётся прочитать", ""}},
    {MoveFolderProblem::kManifestCannotBeWritten, {"write manifest.jsonl", ""}, {"в её manifest.jsonl не удаётся записать", ""}},
    {MoveFolderProblem::kJournalCannotBeOpened, {"open its journal", ""}, {"её журнал .orvq-journal не удаётся открыть", ""}},
    {MoveFolderProblem::kJournalNotOwnPlainFile, {"its .orvq-journal is not a plain file of this user with one name", ""}, {"её .orvq-journal — не обычный файл этого пользователя с одним именем", ""}},
    {MoveFolderProblem::kJournalCannotBeRead, {"read its journal", ""}, {"её журнал .orvq-journal не удаётся прочитать", ""}},
    {MoveFolderProblem::kFolderIsLink, {"it is a link", ""}, {"это ссылка", ""}},
    {MoveFolderProblem::kManifestNotPlainFile, {"its manifest.jsonl is not a plain file with one name", ""}, {"её manifest.jsonl — не обычный файл с одним именем", ""}},
    {MoveFolderProblem::kJournalNotPlainFile, {"its .orvq-journal is not a plain file with one name", ""}, {"её .orvq-journal — не обычный файл с одним именем", ""}},
    {MoveFolderProblem::kOthersMayWriteByRights, {"its permissions let others write in it (", ")"}, {"её разрешения позволяют записывать в неё другим (", ")"}},
    {MoveFolderProblem::kManifestOthersMayWrite, {"the permissions of its manifest.jsonl let others write in it (", ")"}, {"разрешения её manifest.jsonl позволяют записывать в него другим (", ")"}},
});
// clang-format on

constexpr bool EveryCodeHasItsRow() {
  if (kRefusalWords.size() != kMoveFolderProblemCount) return false;
  for (std::size_t i = 0; i < kRefusalWords.size(); ++i) {
    const RefusalWords& row = kRefusalWords[i];
    if (static_cast<std::size_t>(row.problem) != i || row.english[0].empty() ||
        row.russian[0].empty())
      return false;
  }
  return true;
}
static_assert(EveryCodeHasItsRow(), "every move folder problem needs its words, in code order");

std::string Worded(const std::string_view (&pieces)[2], const MoveFolderRefusal& refusal) {
  std::string text = std::string(pieces[0]) + refusal.argument + std::string(pieces[1]);
  if (!refusal.host_words.empty()) text += ": " + refusal.host_words;
  return text;
}

// kCount is no problem: asked for, it throws rather than read past the table.
const RefusalWords& RowOf(MoveFolderProblem problem) {
  return kRefusalWords.at(static_cast<std::size_t>(problem));
}

}  // namespace

std::string MoveFolderRefusalInEnglish(const MoveFolderRefusal& refusal) {
  return Worded(RowOf(refusal.problem).english, refusal);
}

std::string MoveFolderRefusalInRussian(const MoveFolderRefusal& refusal) {
  return Worded(RowOf(refusal.problem).russian, refusal);
}

StartFailure MoveFolderRefused(StartProblem problem, const std::string& folder,
                               const MoveFolderRefusal& refusal) {
  return StartFailure{problem,
                      {folder, MoveFolderRefusalInEnglish(refusal)},
                      {folder, MoveFolderRefusalInRussian(refusal)}};
}

}  // namespace orvinta
