// A program's arguments (argv[1] onwards) as UTF-8, whatever the host: on Windows they are
// taken from the wide command line, so a folder named in any language reaches the options
// whole, not through the ANSI code page.
#pragma once

#include <string>
#include <vector>

namespace orvinta {

std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace orvinta
