// orvinta-render-window: pictures of the window for the documentation. Opens Form1 on the
// given drives, saves it once idle, runs one report-only scan (every prompt answered No, so
// the drive is left as it was) and saves it again.
//
// Usage: orvinta-render-window [--drive L=DIR]... [--codepage NAME] IDLE.png AFTER.png
#include <QApplication>
#include <QEventLoop>
#include <QTextStream>
#include <iostream>
#include <string>
#include <vector>

#include "app/common/command_line.h"
#include "app/common/exit_status.h"
#include "app/window/orvinta_window.h"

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

bool Save(Form1& form, const std::string& path) {
  QApplication::processEvents();
  return form.grab().save(QString::fromStdString(path), "PNG");
}

int Main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTextStream err(stderr);

  std::string idle_png, after_png;
  const CommandLine command_line{
      .program = "orvinta-render-window",
      .description = "Pictures of the window before and after a report-only scan.",
      .add_own =
          [&](CLI::App& cli) {
            cli.add_option("idle", idle_png, "The window before a scan")
                ->type_name("IDLE.png")
                ->required();
            cli.add_option("after", after_png, "The window after one scan")
                ->type_name("AFTER.png")
                ->required();
          },
  };
  auto options = ParseCommandLine(command_line, std::vector<std::string>(argv + 1, argv + argc));
  if (!options) {
    (options.error().error ? std::cerr : std::cout) << options.error().text;
    return options.error().status;
  }
  auto setup = OpenScanSetup(*options, CurrentWineEnvironment());
  if (!setup) {
    err << QString::fromStdString(Describe(setup.error())) << '\n';
    return kExitCannotStart;
  }

  ReportOnlyDialog dialog;
  OrvintaWindow window(MakeScanEngine(setup->code_page), setup->make_fs, &dialog);
  if (!window.Load(setup->code_page)) {
    err << "the drive has no Orvinta AV 2007 databases\n";
    return kExitCannotStart;
  }
  if (!Save(window.form(), idle_png)) return 1;

  QEventLoop loop;
  QObject::connect(&window, &OrvintaWindow::scanFinished, &loop, &QEventLoop::quit);
  if (!window.StartScan()) return 1;
  loop.exec();
  if (!Save(window.form(), after_png)) return 1;
  err << "scan answered " << dialog.shown << " boxes\n";
  return 0;
}

}  // namespace
}  // namespace orvinta::window

int main(int argc, char** argv) { return orvinta::window::Main(argc, argv); }
