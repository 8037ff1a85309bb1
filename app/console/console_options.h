// The command line of orvinta-scan: the options every front end takes (command_line.h) and
// the console's own, read into a ConsoleOptions without touching the terminal or the disk, so
// that it can be tested as a table.
//
// Promises: either options to run with, or the text to print and the exit status to end
// with (--help and --version end with 0 on standard output; a bad option ends with 2 and a
// message for standard error). Nothing is thrown.
#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/common/command_line.h"
#include "app/console/answers.h"

namespace orvinta {

struct ConsoleOptions : ScanOptions {
  AnswerMode answer = AnswerMode::kAsk;
  bool json = false;
  // --list: show what this move folder holds, and scan nothing.
  std::optional<std::string> list_folder;
  // --restore: put files back from this move folder, and scan nothing.
  std::optional<std::string> restore_folder;
  std::vector<std::string> restore_names;  // with --restore: only these paths or digests
};

// `args` holds argv[1] onwards.
std::expected<ConsoleOptions, EarlyExit> ParseConsoleOptions(std::span<const std::string> args);

}  // namespace orvinta
