// orvinta.exe: the window program on Windows (window_main.h), drawn by Windows itself. A
// program without a console: help, version and why it cannot start come in boxes.
// <commctrl.h> needs what <windows.h> declares first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "app/common/exit_status.h"
#include "app/common/program_arguments.h"
#include "app/win32/win32_toolkit.h"
#include "app/window/window_main.h"

int main(int argc, char** argv) {
  try {
    // The buttons and statics of common controls 6, which the manifest asks for.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    orvinta::win32::Win32Toolkit toolkit;
    return orvinta::window::RunWindowProgram(toolkit, orvinta::ProgramArguments(argc, argv));
  } catch (...) {
    // Not even a box could be shown; there is no console to say it on.
  }
  return orvinta::kExitCannotStart;
}
