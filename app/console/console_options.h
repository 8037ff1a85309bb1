// The command line of orvinta-scan, read into a ConsoleOptions without touching the
// terminal or the disk, so that it can be tested as a table.
//
// Promises: either options to run with, or the text to print and the exit status to end
// with (--help and --version end with 0 on standard output; a bad option ends with 2 and a
// message for standard error). Nothing is thrown.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "app/console/answers.h"
#include "app/console/drive_options.h"

namespace orvinta {

struct ConsoleOptions {
  std::vector<DriveMapping> drives;  // --drive, in the order given
  AnswerMode answer = AnswerMode::kAsk;
  std::string code_page;  // --codepage, the databases' code page
  bool json = false;
};

// How the program ends without scanning.
struct EarlyExit {
  int status = 0;
  std::string text;    // ends in a newline
  bool error = false;  // true: for standard error
};

// The exit statuses of orvinta-scan.
inline constexpr int kExitNoPrompt = 0;
inline constexpr int kExitPrompted = 1;
inline constexpr int kExitCannotStart = 2;

// `args` holds argv[1] onwards.
std::expected<ConsoleOptions, EarlyExit> ParseConsoleOptions(std::span<const std::string> args);

}  // namespace orvinta
