/*
 * Maps a typed character to a box answer by looking it up in a fixed table of letter rows, and
 * only for Yes/No boxes. Any other button code, and any letter not in the table, gives no answer.
 */
#include "app/window/letter_answers.h"

namespace orvinta::window {
namespace {

struct LetterRow {
  char32_t letter;
  DialogAnswer answer;
};

// clang-format off
constexpr LetterRow kLetterAnswers[] = {
    {U'Д', DialogAnswer::kYes}, {U'д', DialogAnswer::kYes},
    {U'Y', DialogAnswer::kYes}, {U'y', DialogAnswer::kYes},
    {U'Н', DialogAnswer::kNo},  {U'н', DialogAnswer::kNo},
    {U'N', DialogAnswer::kNo},  {U'n', DialogAnswer::kNo},
};
// clang-format on

}  // namespace

std::optional<DialogAnswer> LetterAnswer(char32_t letter, DialogButtons buttons) {
  if (buttons != DialogButtons::kYesNoExclamation) return std::nullopt;
  for (const LetterRow& row : kLetterAnswers) {
    if (row.letter == letter) return row.answer;
  }
  return std::nullopt;
}

}  // namespace orvinta::window
