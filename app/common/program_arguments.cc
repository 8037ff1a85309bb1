/*
 * Gives the program's arguments after its name: on Windows reparsed from the wide command line and
 * converted to UTF-8, ignoring argc and argv; elsewhere argv copied as it is.
 */
#include "app/common/program_arguments.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include <string_view>

#include "platform/host_name.h"
#endif

namespace orvinta {

#ifdef _WIN32
std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  // Starting at 1 skips the program's name.
  for (int i = 1; i < count; ++i) {
    const std::wstring_view arg = wide[i];
    args.push_back(ToDisplayUtf8({reinterpret_cast<const char16_t*>(arg.data()), arg.size()}));
  }
  ::LocalFree(wide);
  return args;
}
#else
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}
#endif

}  // namespace orvinta
