// orvinta-scan: one start-up check and one scan of a Windows installation whose drives are
// host folders, from a terminal or a script.
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/command_line.h"
#include "app/common/escaped_failure.h"
#include "app/common/exit_status.h"
#include "app/common/program_arguments.h"
#include "app/common/translation.h"
#include "app/common/users_language.h"
#include "app/common/visible_text.h"
#include "app/console/answers.h"
#include "app/console/console_file_system.h"
#include "app/console/console_options.h"
#include "app/console/console_streams.h"
#include "app/console/console_ui.h"
#include "app/console/json_report.h"
#include "app/console/move_folder_commands.h"
#include "app/console/progress_line.h"
#include "app/console/readable_report.h"
#include "app/console/stop_signals.h"
#include "scan/scan_run.h"
#include "scan/startup_check.h"

namespace orvinta {
namespace {

int CannotStart(const StartFailure& why) {
  std::cerr << "orvinta-scan: " << Describe(WithVisibleNames(why)) << '\n';
  return kExitCannotStart;
}

// The scan stopped before the next file left its drive: its report could not be written,
// or a stop signal came. It ends as one broken off, whenever that was.
int BrokeOff(const StartFailure& why, ProgressLine* progress) {
  if (progress != nullptr) progress->Clear();
  std::cerr << "orvinta-scan: " << Describe(WithVisibleNames(why)) << '\n';
  return kExitScanBrokeOff;
}

std::unique_ptr<AnswerSource> MakeAnswers(AnswerMode mode, bool at_terminal) {
  switch (mode) {
    case AnswerMode::kYes:
      return std::make_unique<FixedAnswers>(true);
    case AnswerMode::kNo:
      return std::make_unique<FixedAnswers>(false);
    case AnswerMode::kAsk:
      break;
  }
  return std::make_unique<LineAnswers>(std::cin, at_terminal ? &std::cerr : nullptr);
}

// `scan_started` is set once the scan has begun: from then on an escaped exception breaks
// off a scan that may have deleted files.
int Main(int argc, char** argv, bool& scan_started) {
  Speak(UsersLanguage());
  UseUtf8Streams();
  CatchStopSignals();
  auto options = ParseConsoleOptions(ProgramArguments(argc, argv));
  if (!options) {
    if (options.error().error) return CannotStart(options.error().failure);
    std::cout << options.error().text;
    return options.error().status;
  }
  if (options->list_folder || options->restore_folder) {
    try {
      auto status = !options->list_folder
                        ? RestoreFromMoveFolder(*options, CurrentWineEnvironment(), std::cout)
                        : ListMoveFolder(*options, CurrentWineEnvironment(), std::cout);
      return status ? *status : CannotStart(status.error());
    } catch (const ReportBroken& broken) {
      return BrokeOff({options->list_folder ? StartProblem::kListingBroken
                                            : StartProblem::kRestoreBroken,
                       {broken.what()}},
                      nullptr);
    } catch (const ScanStopped& stopped) {
      return BrokeOff({StartProblem::kRestoreStopped, {stopped.what()}}, nullptr);
    }
  }
  auto setup = OpenScanSetup(*options, CurrentWineEnvironment());
  if (!setup) return CannotStart(setup.error());
  const FileSystemFactory& make_fs = setup->make_fs;
  const CodePage& code_page = setup->code_page;

  bool at_terminal = options->answer == AnswerMode::kAsk && IsTerminal(0);
  std::unique_ptr<AnswerSource> answers = MakeAnswers(options->answer, at_terminal);
  std::unique_ptr<RunReport> report;
  if (options->json) {
    report = std::make_unique<JsonReport>(std::cout);
  } else {
    // A person answering at the terminal has just seen each prompt there.
    bool echo_prompts = !(at_terminal && IsTerminal(1));
    // Answers from a pipe or a file: nobody asks at a terminal, so the report asks.
    const bool asks = options->answer == AnswerMode::kAsk && !at_terminal;
    report = std::make_unique<ReadableReport>(std::cout, echo_prompts, asks);
  }
  // A person watching a terminal sees how far a long scan has come; a pipe or a file never
  // gets the line, and neither does a program reading the JSON.
  std::unique_ptr<ProgressLine> progress;
  if (!options->json && TakesTerminalEscapes(2)) {
    progress = std::make_unique<ProgressLine>(std::cerr, [] { return TerminalWidth(2); });
  }
  ConsoleUi ui(*answers, *report, progress.get());

  try {
    std::unique_ptr<FileSystemService> startup_fs = make_fs();
    auto database_line = RunStartupCheck(*startup_fs, ui, code_page);
    startup_fs.reset();
    // The warning is the report; standard error says which files were looked for where.
    if (!database_line) return CannotStart(DatabasesNotReadFailure(database_line.error(), *setup));
    report->Database(*database_line);

    scan_started = true;
    RunScan(ConsoleFactory(make_fs, progress.get()), ui, code_page, setup->disposal);
    if (progress) progress->Clear();
    report->Figures(ui.figures(), ui.left_to_do());
  } catch (const ReportBroken& broken) {
    return BrokeOff({StartProblem::kReportBroken, {broken.what()}}, progress.get());
  } catch (const ScanStopped& stopped) {
    return BrokeOff({StartProblem::kScanStopped, {stopped.what()}}, progress.get());
  }
  return ui.prompts() > 0 ? kExitPrompted : kExitNoPrompt;
}

// Whatever escapes Main ends the program with one message, never an abort. A progress line
// left on the terminal is taken off first.
int Escaped(const StartFailure& failure, int status) noexcept {
  try {
    if (TakesTerminalEscapes(2)) std::cerr << "\r\x1b[K";
    std::cerr << "orvinta-scan: " << Describe(WithVisibleNames(failure)) << '\n' << std::flush;
  } catch (...) {
    // Not even the message fit in memory: words that need none.
    const std::string_view words = Translated(Msg("out of memory"));
    std::fputs("orvinta-scan: ", stderr);
    std::fwrite(words.data(), 1, words.size(), stderr);
    std::fputc('\n', stderr);
  }
  return status;
}

}  // namespace
}  // namespace orvinta

int main(int argc, char** argv) {
  // A console made for the program (a double click) closes as it ends: it waits for a key, so
  // what it said can be read. Told before anything is written.
  const bool own_console = orvinta::OwnsItsConsole();
#ifndef _WIN32
  // A report whose reader has gone fails its write, as a full disk does, and the scan stops
  // there (ReportBroken) rather than the program being killed half-way through a move.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  const int status = orvinta::RunTellingEscapes(
      [&](bool& scan_started) { return orvinta::Main(argc, argv, scan_started); },
      orvinta::Escaped);
  if (own_console) orvinta::WaitForAKey();
  return status;
}
