// orvinta-render-window: pictures of the window for the documentation. Opens Form1 on the
// given drives, saves it once idle, runs one report-only scan (every prompt answered No, so
// the drive is left as it was) and saves it again.
//
// Usage: orvinta-render-window [--drive L=DIR]... [--codepage NAME] IDLE.png AFTER.png
#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QTextStream>

#include "app/window/orvinta_window.h"
#include "app/window/window_options.h"
#include "scan/scan_run.h"

namespace orvinta::window {
namespace {

// Answers every box at once: No to prompts, OK to messages.
class ReportOnlyDialog : public MessageDialog {
 public:
  DialogAnswer Show(std::u16string_view, DialogButtons buttons, std::u16string_view) override {
    ++shown;
    return buttons == DialogButtons::kYesNoExclamation ? DialogAnswer::kNo : DialogAnswer::kOk;
  }
  int shown = 0;
};

bool Save(Form1& form, const QString& path) {
  QApplication::processEvents();
  return form.grab().save(path, "PNG");
}

int Main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orvinta-render-window"));
  QApplication::setApplicationVersion(QStringLiteral(ORVINTA_VERSION));
  QTextStream err(stderr);

  QCommandLineParser parser;
  AddWindowOptions(parser);
  parser.addPositionalArgument(QStringLiteral("IDLE.png"),
                               QStringLiteral("The window before a scan."));
  parser.addPositionalArgument(QStringLiteral("AFTER.png"),
                               QStringLiteral("The window after one scan."));
  parser.process(app);
  if (parser.positionalArguments().size() != 2) parser.showHelp(2);
  auto options = ReadWindowOptions(parser);
  if (!options) {
    err << options.error() << '\n';
    return 2;
  }

  const CodePage& code_page = options->code_page;
  ReportOnlyDialog dialog;
  OrvintaWindow window([&code_page](const FileSystemFactory& make_fs,
                                    ScanUi& ui) { ScanRun(make_fs, ui, code_page); },
                       options->make_fs, &dialog);
  if (!window.Load(code_page)) {
    err << "the drive has no Orvinta AV 2007 databases\n";
    return 2;
  }
  if (!Save(window.form(), parser.positionalArguments()[0])) return 1;

  QEventLoop loop;
  QObject::connect(&window, &OrvintaWindow::scanFinished, &loop, &QEventLoop::quit);
  if (!window.StartScan()) return 1;
  loop.exec();
  if (!Save(window.form(), parser.positionalArguments()[1])) return 1;
  err << "scan answered " << dialog.shown << " boxes\n";
  return 0;
}

}  // namespace
}  // namespace orvinta::window

int main(int argc, char** argv) { return orvinta::window::Main(argc, argv); }
