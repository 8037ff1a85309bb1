// orvinta.exe: the native window program. Takes the same drive and code-page options as
// orvinta-scan.exe, runs the start-up check with the window still hidden, then shows Form1.
// A program without a console: help, version and why it cannot start come in boxes.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "app/common/command_line.h"
#include "app/common/escaped_failure.h"
#include "app/common/exit_status.h"
#include "app/common/front_end_texts.h"
#include "app/common/program_arguments.h"
#include "app/win32/message_box.h"
#include "app/win32/orvinta_window.h"
#include "app/win32/wide_text.h"
#include "scan/texts.h"

namespace orvinta::win32 {
namespace {

const CommandLine kCommandLine{.program = "orvinta",
                               .description = front_end_texts::kWindowDescription};

int CannotStart(const StartFailure& failure, int status = kExitCannotStart) {
  Win32MessageDialog(nullptr).Show(Utf16(DescribeInRussian(failure)),
                                   DialogButtons::kOkExclamation, texts::kTitle);
  return status;
}

// The window, from its options to its end.
int Run(int argc, char** argv, bool& scan_started) {
  auto options = ParseCommandLine(kCommandLine, ProgramArguments(argc, argv));
  if (!options && !options.error().error) {
    // --help or --version: there is no console to print on, and the window speaks Russian.
    Win32MessageDialog(nullptr).Show(Utf16(InRussian(options.error())),
                                     DialogButtons::kOkInformation, texts::kTitle);
    return options.error().status;
  }
  if (!options) return CannotStart(options.error().failure);
  auto setup = OpenScanSetup(*options, CurrentWineEnvironment());
  if (!setup) return CannotStart(setup.error());

  OrvintaWindow window(window::MakeScanEngine(setup->code_page, setup->disposal), setup->make_fs);
  if (!window.Load(setup->code_page, SW_SHOWDEFAULT)) return kExitCannotStart;
  window.OnScanStarted([&scan_started] { scan_started = true; });
  return RunMessageLoop(window.form());
}

int Main(int argc, char** argv) {
  // The buttons and statics of common controls 6, which the manifest asks for.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // Nothing that escapes ends the program with an abort: it is told in a box.
  return RunTellingEscapes([&](bool& scan_started) { return Run(argc, argv, scan_started); },
                           CannotStart);
}

}  // namespace
}  // namespace orvinta::win32

int main(int argc, char** argv) {
  try {
    return orvinta::win32::Main(argc, argv);
  } catch (...) {
    // Not even a box could be shown; there is no console to say it on.
  }
  return orvinta::kExitCannotStart;
}
