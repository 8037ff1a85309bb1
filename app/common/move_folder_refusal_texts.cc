/*
 * Words each refusal of a move folder from a table indexed by its problem code, checked as it
 * compiles to hold one row per code in code order with at most one placeholder each.
 * MoveFolderRefusalText translates the row, fills in the refusal's argument and appends the host's
 * words. MoveFolderRefused wraps that text in a StartFailure with the folder, except that a folder
 * inside a drive no --drive named gets a longer sentence about how --drive narrows the drives
 * mapped.
 */
#include "app/common/move_folder_refusal_texts.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace orvinta {
namespace {

struct RefusalWords {
  MoveFolderProblem problem;
  Message reason;  // "{0}" is the refusal's argument, where it has one
};

// In the order of the codes: a row for each, checked below.
// clang-format off
constexpr std::array kRefusalWords = std::to_array<RefusalWords>({
    {MoveFolderProblem::kInsideDrive, Msg("it lies inside the folder of drive {0}")},
    {MoveFolderProblem::kInsideUnknown, Msg("cannot tell whether it lies inside a drive")},
    {MoveFolderProblem::kMissing, Msg("it does not exist")},
    {MoveFolderProblem::kNotAFolder, Msg("it is not a folder")},
    {MoveFolderProblem::kCannotMake, Msg("it cannot be made")},
    {MoveFolderProblem::kCannotOpen, Msg("it cannot be opened")},
    {MoveFolderProblem::kCannotExamine, Msg("it cannot be examined")},
    {MoveFolderProblem::kOthersMayWrite, Msg("other users may write in it (mode {0})")},
    {MoveFolderProblem::kCannotLock, Msg("lock the move folder")},
    {MoveFolderProblem::kCannotList, Msg("list the move folder")},
    {MoveFolderProblem::kManifestIsLink, Msg("its manifest.jsonl is a link")},
    {MoveFolderProblem::kManifestNotWritable, Msg("its manifest.jsonl cannot be opened for writing")},
    {MoveFolderProblem::kManifestCannotBeExamined, Msg("its manifest.jsonl cannot be examined")},
    {MoveFolderProblem::kManifestNotOwnPlainFile, Msg("its manifest.jsonl is not a plain file of this user with one name")},
    {MoveFolderProblem::kManifestCannotBeRead, Msg("read manifest.jsonl")},
    {MoveFolderProblem::kManifestCannotBeWritten, Msg("write manifest.jsonl")},
    {MoveFolderProblem::kJournalCannotBeOpened, Msg("open its journal")},
    {MoveFolderProblem::kJournalNotOwnPlainFile, Msg("its .orvq-journal is not a plain file of this user with one name")},
    {MoveFolderProblem::kJournalCannotBeRead, Msg("read its journal")},
    {MoveFolderProblem::kFolderIsLink, Msg("it is a link")},
    {MoveFolderProblem::kManifestNotPlainFile, Msg("its manifest.jsonl is not a plain file with one name")},
    {MoveFolderProblem::kJournalNotPlainFile, Msg("its .orvq-journal is not a plain file with one name")},
    {MoveFolderProblem::kOthersMayWriteByRights, Msg("its permissions let others write in it ({0})")},
    {MoveFolderProblem::kManifestOthersMayWrite, Msg("the permissions of its manifest.jsonl let others write in it ({0})")},
    {MoveFolderProblem::kJournalNewer, Msg("its .orvq-journal was written by a later version of the program, which must open the folder first")},
    {MoveFolderProblem::kJournalDriveNotMapped, Msg("a move or restore that died left work on drive {0}, which is not mapped; map it with --drive")},
    {MoveFolderProblem::kForeignMoveUnsettled, Msg("a move by the other build (Windows or Linux) died moving {0}, and another file is there now; open the folder with that build first")},
    {MoveFolderProblem::kNoManifest, Msg("it holds no manifest.jsonl: nothing was ever moved into it")},
});
// clang-format on

constexpr bool EveryCodeHasItsRow() {
  // The row count must equal kMoveFolderProblemCount, so adding a code without its words fails the
  // static_assert below.
  if (kRefusalWords.size() != kMoveFolderProblemCount) return false;
  for (std::size_t i = 0; i < kRefusalWords.size(); ++i) {
    const RefusalWords& row = kRefusalWords[i];
    // A row's code must equal its index, since RowOf indexes by the code's value; more than one
    // placeholder is refused because MoveFolderRefusalText supplies only one argument.
    if (static_cast<std::size_t>(row.problem) != i || row.reason.placeholders() > 1) return false;
  }
  return true;
}
static_assert(EveryCodeHasItsRow(), "every move folder problem needs its words, in code order");

// kCount is no problem: asked for, it throws rather than read past the table.
const RefusalWords& RowOf(MoveFolderProblem problem) {
  // at() throws std::out_of_range for any value at or past the table's size, such as kCount.
  return kRefusalWords.at(static_cast<std::size_t>(problem));
}

}  // namespace

std::string MoveFolderRefusalText(const MoveFolderRefusal& refusal) {
  // Every row is given the same single argument, whether or not its text has a placeholder.
  const std::string argument[] = {refusal.argument};
  std::string text = FillIn(Translated(RowOf(refusal.problem).reason), argument);
  // The host's words follow after a colon, e.g. kCannotMake with "No such file or directory" gives
  // "it cannot be made: No such file or directory" in English.
  if (!refusal.host_words.empty()) text += ": " + refusal.host_words;
  return text;
}

StartFailure MoveFolderRefused(StartProblem problem, const std::string& folder,
                               const MoveFolderRefusal& refusal,
                               std::span<const DriveMapping> given) {
  // The refusal's argument is compared with each given drive written as its letter and a colon,
  // e.g. "C:"; with no `given` drives nothing is named.
  const bool named = std::ranges::any_of(given, [&](const DriveMapping& drive) {
    return refusal.argument == std::string{drive.letter, ':'};
  });
  // Only an inside-drive refusal whose drive no --drive named gets the longer sentence, and in
  // that case the host's words are not appended.
  if (refusal.problem == MoveFolderProblem::kInsideDrive && !named)
    return StartFailure{
        problem,
        {folder, Tr("it lies inside the folder of drive {0}, mapped because no --drive named the "
                    "drives; with --drive only the drives named are mapped",
                    refusal.argument)}};
  // Every other refusal, and an inside-drive one whose drive was named, takes the table's wording.
  return StartFailure{problem, {folder, MoveFolderRefusalText(refusal)}};
}

}  // namespace orvinta
