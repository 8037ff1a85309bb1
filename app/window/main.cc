// orvinta: the window program. Takes the same drive and code-page options as orvinta-scan,
// runs the start-up check with the window still hidden, then shows Form1.
#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include "app/window/message_box.h"
#include "app/window/orvinta_window.h"
#include "app/window/window_options.h"
#include "scan/scan_run.h"
#include "scan/texts.h"

namespace orvinta::window {
namespace {

// The exit status when the program cannot start (bad option, unmapped drive, missing
// database), as orvinta-scan has it.
constexpr int kExitCannotStart = 2;

// Nobody may be watching a terminal, so the reason goes in a box as well.
int CannotStart(const QString& why) {
  QTextStream(stderr) << "orvinta: " << why << '\n';
  MakeMessageBox(why.toStdU16String(), DialogButtons::kOkExclamation, texts::kTitle, nullptr)
      ->exec();
  return kExitCannotStart;
}

// Whether Qt can find a screen: a display server, or a platform chosen by hand.
bool HaveDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void NameTheProgram() {
  QCoreApplication::setApplicationName(QStringLiteral("orvinta"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ORVINTA_VERSION));
}

int Main(int argc, char** argv) {
  // --help and --version answer on the terminal, with or without a display.
  {
    QCoreApplication terminal(argc, argv);
    NameTheProgram();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Orvinta AntiVirus 2007: scans a Windows XP installation whose drives are host folders."));
    AddWindowOptions(parser);
    if (parser.parse(QCoreApplication::arguments())) {
      if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
      if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    }
  }
  if (!HaveDisplay()) {
    QTextStream(stderr)
        << "orvinta: no display to open the window on; orvinta-scan scans from a terminal.\n";
    return kExitCannotStart;
  }

  QApplication app(argc, argv);
  NameTheProgram();
  QCommandLineParser parser;
  AddWindowOptions(parser);
  if (!parser.parse(QCoreApplication::arguments())) return CannotStart(parser.errorText());
  if (!parser.positionalArguments().isEmpty()) {
    return CannotStart(QStringLiteral("Unexpected argument: ") +
                       parser.positionalArguments().first());
  }
  auto options = ReadWindowOptions(parser);
  if (!options) return CannotStart(options.error());

  const CodePage& code_page = options->code_page;
  OrvintaWindow window([&code_page](const FileSystemFactory& make_fs,
                                    ScanUi& ui) { ScanRun(make_fs, ui, code_page); },
                       options->make_fs);
  if (!window.Load(code_page)) return kExitCannotStart;
  return QApplication::exec();
}

}  // namespace
}  // namespace orvinta::window

int main(int argc, char** argv) { return orvinta::window::Main(argc, argv); }
