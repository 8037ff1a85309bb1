// orvinta: the window program. Takes the same drive and code-page options as orvinta-scan,
// runs the start-up check with the window still hidden, then shows Form1.
#include <QApplication>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/common/command_line.h"
#include "app/common/escaped_failure.h"
#include "app/common/exit_status.h"
#include "app/common/front_end_texts.h"
#include "app/common/visible_text.h"
#include "app/window/form1.h"
#include "app/window/message_box.h"
#include "app/window/orvinta_window.h"
#include "app/window/qt_text.h"
#include "scan/texts.h"

namespace orvinta::window {
namespace {

const CommandLine kCommandLine{.program = "orvinta",
                               .description = front_end_texts::kWindowDescription};

// Nobody may be watching a terminal, so the reason goes in a box as well, in the window's
// language.
int CannotStart(const StartFailure& failure, int status = kExitCannotStart) {
  const std::string why = DescribeInRussian(failure);
  std::cerr << "orvinta: " << DescribeInRussian(WithVisibleNames(failure)) << '\n';
  QtMessageDialog(nullptr).Show(Utf8ToQString(why).toStdU16String(), DialogButtons::kOkExclamation,
                                texts::kTitle);
  return status;
}

// Whether Qt can find a screen: a display server, or a platform chosen by hand.
bool HaveDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

// The window, from its options to its end, once Qt has its own arguments out.
int Run(int argc, char** argv, bool& scan_started) {
  auto options = ParseCommandLine(kCommandLine, Arguments(argc, argv));
  if (!options) return CannotStart(options.error().failure);
  auto setup = OpenScanSetup(*options, CurrentWineEnvironment());
  if (!setup) return CannotStart(setup.error());

  OrvintaWindow window(MakeScanEngine(setup->code_page, setup->disposal), setup->make_fs);
  if (!window.Load(setup->code_page)) return kExitCannotStart;
  QObject::connect(&window.form(), &Form1::image1Clicked, [&scan_started] { scan_started = true; });
  QObject::connect(&window, &OrvintaWindow::scanBrokeOff,
                   [] { QApplication::exit(kExitScanBrokeOff); });
  return QApplication::exec();
}

int Main(int argc, char** argv) {
  // --help and --version answer on the terminal, with or without a display; anything else
  // wrong is told once the window's message boxes can be shown.
  if (auto early = ParseCommandLine(kCommandLine, Arguments(argc, argv));
      !early && !early.error().error) {
    std::cout << early.error().text << std::flush;
    return early.error().status;
  }
  if (!HaveDisplay()) {
    std::cerr << "orvinta: " << front_end_texts::kNoDisplay << '\n';
    return kExitCannotStart;
  }

  QApplication app(argc, argv);  // takes out the arguments that are Qt's own
  // Every window and box of the program carries its icon.
  QApplication::setWindowIcon(QIcon(IconArtwork()));
  // Nothing that escapes ends the program with an abort: it is told in a box.
  return RunTellingEscapes([&](bool& scan_started) { return Run(argc, argv, scan_started); },
                           CannotStart);
}

}  // namespace
}  // namespace orvinta::window

int main(int argc, char** argv) {
  try {
    return orvinta::window::Main(argc, argv);
  } catch (const std::bad_alloc&) {
    // Not even a box could be shown.
    std::fputs("orvinta: out of memory\n", stderr);
  } catch (...) {
    std::fputs("orvinta: the program failed inside\n", stderr);
  }
  return orvinta::kExitCannotStart;
}
