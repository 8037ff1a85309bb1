// The window program from its arguments to its end, whatever the toolkit: the options of
// orvinta-scan (its drives, code page and move folder), why it cannot start told in a box
// in Russian (and on the terminal, when there is one), the start-up check with the window
// still hidden, then Form1 until the user closes it. Nothing that escapes ends the program
// with an abort: it is told in a box (escaped_failure.h).
//
// A program with a terminal answers --help and --version there before it makes its toolkit
// (it may have no display to make one with); here they come in a box.
#pragma once

#include <string>
#include <vector>

#include "app/common/command_line.h"
#include "app/common/front_end_texts.h"
#include "app/window/form_view.h"

namespace orvinta::window {

inline const CommandLine kWindowCommandLine{.program = "orvinta",
                                            .description = front_end_texts::kWindowDescription};

// `arguments` without the program's name, as UTF-8. Answers the exit status.
int RunWindowProgram(Toolkit& toolkit, const std::vector<std::string>& arguments);

}  // namespace orvinta::window
