// orvinta-render-window: the pictures of the window in the documentation, drawn afresh, or a
// check that the pictures there are still what the window draws.
//
// Usage: orvinta-render-window [--drive L=DIR]... [--codepage NAME] [--check]
//            (IDLE.png AFTER.png | --first-prompt PROMPT.png)
//
// - IDLE.png AFTER.png: Form1 on the given drives once idle, and again after one report-only
//   scan (every prompt answered No, so the drive is left as it was).
// - --first-prompt PROMPT.png: the window with the first prompt of a scan over it, as the
//   screen shows them, title bars included (this needs a window manager); the rest of the
//   scan is answered No.
// - --check: compares the pictures with these files instead of writing them
//   (picture_match.h); ends with 1, naming each picture that no longer matches, and leaves
//   the fresh one in the temporary folder for a look.
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/common/command_line.h"
#include "app/common/exit_status.h"
#include "app/qt/form1.h"
#include "app/qt/picture_match.h"
#include "app/qt/qt_message_box.h"
#include "app/qt/qt_toolkit.h"
#include "app/window/orvinta_window.h"

namespace orvinta::qt {
namespace {

// How long the window manager may take to frame, place and activate a window.
constexpr int kSettleMs = 10000;

// Handles events until `done` holds; false when it did not within kSettleMs.
bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > kSettleMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
  }
  return true;
}

// Where `window` is on the screen with the window manager's frame around it. Asked of the
// window system each time, since the frame comes some time after the window is shown.
QRect Framed(const QWidget* window) { return window->windowHandle()->frameGeometry(); }

// The windows as the screen shows them, frames included, the lowest first; the desktop
// around them is left transparent.
QImage Scene(const std::vector<const QWidget*>& windows) {
  QRect area;
  for (const QWidget* window : windows) area |= Framed(window);
  const QImage shot = windows.front()
                          ->screen()
                          ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                          .toImage()
                          .convertToFormat(QImage::Format_ARGB32);
  QImage scene(area.size(), QImage::Format_ARGB32);
  scene.fill(Qt::transparent);
  QPainter painter(&scene);
  for (const QWidget* window : windows) {
    const QRect place = Framed(window).translated(-area.topLeft());
    painter.drawImage(place.topLeft(), shot, place);
  }
  return scene;
}

// A scene once the window manager has finished drawing it: alike over kAlikeGrabs grabs in
// a row.
constexpr int kAlikeGrabs = 5;
QImage SettledScene(const std::vector<const QWidget*>& windows) {
  QImage last = Scene(windows);
  int alike = 0;
  const bool settled = WaitFor([&] {
    QImage scene = Scene(windows);
    alike = scene == last ? alike + 1 : 0;
    last = std::move(scene);
    return alike >= kAlikeGrabs;
  });
  return settled ? last : QImage();
}

// The window that the window manager holds active (_NET_ACTIVE_WINDOW), whose frame it draws
// as active; 0 when there is none or no X display.
WId ManagersActiveWindow() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return 0;
  xcb_connection_t* connection = x11->connection();
  constexpr std::string_view kName = "_NET_ACTIVE_WINDOW";
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(
          connection,
          xcb_intern_atom(connection, 1, static_cast<uint16_t>(kName.size()), kName.data()),
          nullptr),
      &std::free);
  if (atom == nullptr || atom->atom == XCB_ATOM_NONE) return 0;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
      xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
          nullptr),
      &std::free);
  if (property == nullptr || xcb_get_property_value_length(property.get()) < 4) return 0;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(property.get()));
}

// Answers every box at once, No to prompts and OK to messages; with `picture`, it first
// shows the first prompt for real over the window and keeps the scene.
class ReportOnlyDialog : public MessageDialog {
 public:
  explicit ReportOnlyDialog(QImage* picture) : picture_(picture) {}
  // The window the prompt opens over.
  void Attach(Form1& form) { form_ = &form; }

  DialogAnswer Show(std::u16string_view text, DialogButtons buttons,
                    std::u16string_view title) override {
    ++shown;
    const bool prompt = buttons == DialogButtons::kYesNoExclamation;
    if (prompt && picture_ != nullptr && form_ != nullptr && !taken_) {
      taken_ = true;
      std::unique_ptr<OrvintaMessageBox> box = MakeMessageBox(text, buttons, title, form_);
      box->show();
      const bool framed = WaitFor([&] {
        return box->isActiveWindow() && ManagersActiveWindow() == box->winId() &&
               Framed(box.get()) != box->geometry() && Framed(form_) != form_->geometry();
      });
      if (framed) *picture_ = SettledScene({form_, box.get()});
      box->close();
    }
    return prompt ? DialogAnswer::kNo : DialogAnswer::kOk;
  }

  int shown = 0;

 private:
  QImage* picture_;
  Form1* form_ = nullptr;
  bool taken_ = false;
};

// Writes `picture` to `path`, or with `check` compares it with the picture there
// (picture_match.h). False, with the reason on standard error, when it could not be written
// or does not match.
bool Deliver(const QImage& picture, const std::string& path, bool check) {
  const QString file = QString::fromStdString(path);
  if (picture.isNull()) {
    std::cerr << "orvinta-render-window: " << path << ": nothing was drawn (no window manager?)\n";
    return false;
  }
  if (!check) return picture.save(file, "PNG");
  const PictureDifference difference = ComparePictures(QImage(file), picture);
  if (difference.matches()) return true;
  const QString look =
      QDir::temp().filePath(QStringLiteral("orvinta-render-") + QFileInfo(file).fileName());
  picture.save(look, "PNG");
  std::cerr << "orvinta-render-window: " << path << " is no longer what the window draws (";
  if (difference.same_size) {
    const QRect& area = difference.unlike_area;
    std::cerr << difference.unlike_pixels << " pixels differ by up to " << difference.largest
              << " levels, within " << area.width() << "x" << area.height() << " at " << area.x()
              << "," << area.y();
  } else {
    std::cerr << "another size";
  }
  std::cerr << "); the window now draws " << look.toStdString()
            << " (scripts/render-window draws the pictures anew)\n";
  return false;
}

int Main(int argc, char** argv) {
  QApplication app(argc, argv);

  std::vector<std::string> pictures;
  bool check = false;
  bool first_prompt = false;
  const CommandLine command_line{
      .program = "orvinta-render-window",
      .description = Msg("Pictures of the window for the documentation, or a check of them."),
      .add_own =
          [&](CLI::App& cli) {
            cli.add_flag("--check", check, "Compares with the pictures instead of writing them.");
            cli.add_flag("--first-prompt", first_prompt,
                         "One picture: the window with the first prompt of a scan over it.");
            cli.add_option("pictures", pictures, "IDLE.png AFTER.png, or PROMPT.png")
                ->required()
                ->expected(1, 2);
          },
  };
  auto options = ParseCommandLine(command_line, std::vector<std::string>(argv + 1, argv + argc));
  if (!options) {
    (options.error().error ? std::cerr : std::cout) << options.error().text;
    return options.error().status;
  }
  if (pictures.size() != (first_prompt ? 1u : 2u)) {
    std::cerr << "orvinta-render-window: give IDLE.png AFTER.png, or --first-prompt PROMPT.png\n";
    return kExitCannotStart;
  }
  auto setup = OpenScanSetup(*options, CurrentWineEnvironment());
  if (!setup) {
    std::cerr << "orvinta-render-window: " << Describe(setup.error()) << '\n';
    return kExitCannotStart;
  }

  QImage prompt_picture;
  ReportOnlyDialog dialog(first_prompt ? &prompt_picture : nullptr);
  QtToolkit toolkit;
  window::OrvintaWindow window(toolkit, window::MakeScanEngine(setup->code_page), setup->make_fs,
                               &dialog);
  auto& form = static_cast<Form1&>(window.form());
  dialog.Attach(form);
  // A fixed place on the screen, and the window active as a user's would be, so that every
  // drawing is the same.
  form.move(64, 64);
  if (!window.Load(setup->code_page)) {
    std::cerr << "orvinta-render-window: the drive has no Orvinta AV 2007 databases\n";
    return kExitCannotStart;
  }
  form.activateWindow();
  if (!WaitFor([&] { return form.isActiveWindow(); })) {
    std::cerr << "orvinta-render-window: the window never became active\n";
    return 1;
  }

  bool delivered = true;
  if (!first_prompt) delivered = Deliver(form.grab().toImage(), pictures[0], check);
  QEventLoop loop;
  if (!window.StartScan([&loop] { loop.quit(); })) return 1;
  loop.exec();
  QApplication::processEvents();
  delivered =
      Deliver(first_prompt ? prompt_picture : form.grab().toImage(), pictures.back(), check) &&
      delivered;
  std::cerr << "orvinta-render-window: the scan answered " << dialog.shown << " boxes\n";
  return delivered ? 0 : 1;
}

}  // namespace
}  // namespace orvinta::qt

int main(int argc, char** argv) { return orvinta::qt::Main(argc, argv); }
