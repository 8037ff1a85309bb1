// orvinta: the window program on Linux (window_main.h), drawn by Qt. --help and --version
// answer on the terminal, with or without a display.
#include <QApplication>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/exit_status.h"
#include "app/common/front_end_texts.h"
#include "app/common/program_arguments.h"
#include "app/common/users_language.h"
#include "app/qt/form1.h"
#include "app/qt/qt_toolkit.h"
#include "app/window/window_main.h"

namespace orvinta::qt {
namespace {

// Whether Qt can find a screen: a display server, or a platform chosen by hand.
bool HaveDisplay() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

int Main(int argc, char** argv) {
  // What is said on the terminal before the window opens is in the user's language; the
  // window itself speaks Russian (window_main.h).
  Speak(UsersLanguage());
  // Anything else wrong is told once the window's message boxes can be shown.
  if (auto early = ParseCommandLine(window::kWindowCommandLine, ProgramArguments(argc, argv));
      !early && !early.error().error) {
    std::cout << early.error().text << std::flush;
    return early.error().status;
  }
  if (!HaveDisplay()) {
    std::cerr << "orvinta: " << Translated(front_end_texts::kNoDisplay) << '\n';
    return kExitCannotStart;
  }

  QApplication app(argc, argv);  // takes out the arguments that are Qt's own
  // Every window and box of the program carries its icon.
  QApplication::setWindowIcon(QIcon(IconArtwork()));
  QtToolkit toolkit;
  return window::RunWindowProgram(toolkit, ProgramArguments(argc, argv));
}

}  // namespace
}  // namespace orvinta::qt

namespace {

// One line on standard error, put together without asking for memory.
void Say(std::string_view words) {
  std::fputs("orvinta: ", stderr);
  std::fwrite(words.data(), 1, words.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return orvinta::qt::Main(argc, argv);
  } catch (const std::bad_alloc&) {
    // Not even a box could be shown, nor the words put together in memory.
    Say(orvinta::Translated(orvinta::Msg("out of memory")));
  } catch (...) {
    Say(orvinta::Translated(orvinta::Msg("the program failed inside")));
  }
  return orvinta::kExitCannotStart;
}
