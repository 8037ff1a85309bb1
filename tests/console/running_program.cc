// A program that only runs until it is ended: copied onto a test drive under a name the rules
// report and started, it is the image of a running program there.
#include <windows.h>

int main() {
  ::Sleep(INFINITE);
  return 0;
}
