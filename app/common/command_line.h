// The command line every front end shares: "--drive L=DIR" (repeatable), "--codepage NAME",
// "--move DIR", "--help" and "--version", defined once here so that both programs take them
// with the same words, and the scan set-up they lead to (the drive map with the Wine prefix
// fallback, the code page, the move folder).
//
// Promises: nothing is thrown and nothing is printed; either options to run with, or how the
// program ends at once (help and version text for standard output with status 0, or a failure
// with status 2). Reading the options touches neither the terminal nor the disk.
#pragma once

#include <CLI/CLI.hpp>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/drive_options.h"
#include "app/common/exit_status.h"
#include "app/common/start_failure.h"
#include "app/common/translation.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "scan/disposal.h"
#include "scan/startup_check.h"

namespace orvinta {

// The options every front end takes.
struct ScanOptions {
  std::vector<DriveMapping> drives;  // --drive, in the order given
  std::string code_page;             // --codepage, the databases' code page
  std::optional<std::string> move_folder = {};  // --move: where a Yes moves files, else deleted
};

// How a program ends without scanning.
struct EarlyExit {
  int status = kExitNoPrompt;
  // Help or version: the text for standard output. A failure: "<program>: <the failure>\n",
  // for standard error.
  std::string text;
  bool error = false;  // true: a failure, described by `failure`
  StartFailure failure;
  bool help = false;  // --help (else, without `error`, --version)
};

// A program's command line: its name (in messages and --version), its --help description,
// and the options of its own, which `add_own` adds after the shared ones.
struct CommandLine {
  std::string_view program;
  Message description;
  std::function<void(CLI::App&)> add_own = [](CLI::App&) {};
};

// Parses `args` (argv[1] onwards). Every option that takes a folder (its type name "DIR")
// refuses an empty or blank one, and so does --codepage, before anything is read.
std::expected<ScanOptions, EarlyExit> ParseCommandLine(const CommandLine& command_line,
                                                       std::span<const std::string> args);

// How `program` ends when it cannot start for `failure`.
EarlyExit CannotStartEarly(std::string_view program, StartFailure failure);

// What the window says in its box for an early end: its help (each option over what it does,
// for a box's proportional font), its version, or why it cannot start.
std::string BoxText(const EarlyExit& early);

// What a scan runs with: the host file services over the drive map (C: always mapped), with
// the move folder when one was asked for, the databases' code page, and what a Yes does.
struct ScanSetup {
  FileSystemFactory make_fs;
  CodePage code_page;
  Disposal disposal = Disposal::kDelete;
  std::filesystem::path drive_c = {};  // the host folder of drive C:, where the databases lie
};

// The set-up the options ask for, the Wine prefix filling in when C: is not given. The move
// folder is made when missing, and refused when it lies inside a mapped drive.
std::expected<ScanSetup, StartFailure> OpenScanSetup(const ScanOptions& options,
                                                     const WineEnvironment& env);

// Why the start-up check did not pass, as the line the program adds to the integrity
// warning: which databases were looked for, in which folder.
StartFailure DatabasesNotReadFailure(const DatabasesNotRead& why, const ScanSetup& setup);

}  // namespace orvinta
