// Text as it may safely reach a terminal or a report a person reads: every control
// character (C0, DEL, C1) shown as a visible \xNN, so that a file name cannot move the
// cursor, rewrite a line, retitle the terminal or hide part of a prompt; and every mark that
// turns the direction of what follows (U+202E and its kin) as a visible \uNNNN, so that a
// name cannot show itself in another order ("evil\u202etxt.exe" as "evilexe.txt").
#pragma once

#include <string>
#include <string_view>

#include "app/common/start_failure.h"
#include "scan/left_to_do.h"

namespace orvinta {

// `text` (UTF-8) with every control character escaped as \xNN (ESC as \x1b, U+0085 as \x85)
// and every direction mark as \uNNNN (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to
// U+2069).
std::string EscapeControls(std::string_view text);

// A text of the program's (UTF-16: a prompt, a message) as a person may be shown it, in the
// console's report and in the window's boxes alike: UTF-8 with a visible replacement character
// for each lone surrogate, and control characters and direction marks escaped as above.
std::string VisibleText(std::u16string_view text);

// `left` with every path as VisibleText shows it, for DescribeLeftToDo: its own line breaks
// stay.
LeftToDo WithVisiblePaths(LeftToDo left);

// `failure` with the control characters of its names escaped (a folder, an option's text),
// for a message on a terminal; the message's own line breaks stay.
StartFailure WithVisibleNames(StartFailure failure);

}  // namespace orvinta
