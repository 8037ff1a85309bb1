// The letters that answer a Yes/No box, as a message box on a Russian system has them: the
// underlined first letters of "Да" and "Нет", and Y and N as well, so that a Latin keyboard
// layout answers too; either case, with Alt or without. An OK box takes no letter.
#pragma once

#include <optional>

#include "app/common/message_dialog.h"

namespace orvinta::window {

// The answer `letter` (a character the key typed) gives in a box of `buttons`, if any.
std::optional<DialogAnswer> LetterAnswer(char32_t letter, DialogButtons buttons);

}  // namespace orvinta::window
