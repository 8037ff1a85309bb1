// A program that imports what Windows XP's kernel32 lacks (GetTickCount64, which came with
// Vista): the check of the programs' imports must refuse it, or it cannot be trusted to refuse
// anything.
#include <windows.h>

// The headers of a build for XP leave it out.
extern "C" __declspec(dllimport) ULONGLONG WINAPI GetTickCount64();

int main() { return static_cast<int>(GetTickCount64() & 1); }
