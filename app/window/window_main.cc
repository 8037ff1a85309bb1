#include "app/window/window_main.h"

#include <iostream>

#include "app/common/escaped_failure.h"
#include "app/common/exit_status.h"
#include "app/common/visible_text.h"
#include "app/window/orvinta_window.h"
#include "platform/utf8.h"
#include "scan/texts.h"

namespace orvinta::window {
namespace {

// In a box, in the window's language: nobody may be watching a terminal.
int CannotStart(Toolkit& toolkit, const StartFailure& failure, int status = kExitCannotStart) {
  const std::string why = Describe(WithVisibleNames(failure));
  if (toolkit.HasTerminal()) std::cerr << "orvinta: " << why << '\n';
  toolkit.MakeDialog(nullptr)->Show(Utf16FromUtf8(why), DialogButtons::kOkExclamation,
                                    texts::kTitle);
  return status;
}

int Run(Toolkit& toolkit, const std::vector<std::string>& arguments, bool& scan_started) {
  auto options = ParseCommandLine(kWindowCommandLine, arguments);
  if (!options && !options.error().error) {
    // --help or --version, with no terminal to print on: in the window's language.
    toolkit.MakeDialog(nullptr)->Show(Utf16FromUtf8(BoxText(options.error())),
                                      DialogButtons::kOkInformation, texts::kTitle);
    return options.error().status;
  }
  if (!options) return CannotStart(toolkit, options.error().failure);
  auto setup = OpenScanSetup(*options, CurrentWineEnvironment());
  if (!setup) return CannotStart(toolkit, setup.error());

  OrvintaWindow window(toolkit, MakeScanEngine(setup->code_page, setup->disposal), setup->make_fs);
  if (auto loaded = window.Load(setup->code_page); !loaded) {
    // The warning box has said it; a terminal also learns which files were looked for where.
    if (toolkit.HasTerminal())
      std::cerr << "orvinta: "
                << Describe(WithVisibleNames(DatabasesNotReadFailure(loaded.error(), *setup)))
                << '\n';
    return kExitCannotStart;
  }
  window.OnScanStarted([&scan_started] { scan_started = true; });
  return toolkit.RunEventLoop();
}

}  // namespace

int RunWindowProgram(Toolkit& toolkit, const std::vector<std::string>& arguments) {
  // Form1 and its boxes are Russian, whatever the user's locale: so is all the window says.
  const LanguageScope russian(Language::kRussian);
  return RunTellingEscapes(
      [&](bool& scan_started) { return Run(toolkit, arguments, scan_started); },
      [&](const StartFailure& failure, int status) {
        return CannotStart(toolkit, failure, status);
      });
}

}  // namespace orvinta::window
