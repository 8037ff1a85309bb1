// A program that only runs until it is ended: copied onto a test drive under a name the rules
// report and started, it is the image of a running program there. Given a path, it makes a
// file there once it runs, for a caller that cannot otherwise tell when it has started.
#include <windows.h>

int main(int argc, char** argv) {
  if (argc > 1) {
    HANDLE started = ::CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (started != INVALID_HANDLE_VALUE) ::CloseHandle(started);
  }
  ::Sleep(INFINITE);
  return 0;
}
