// Runs one of the programs as a user would, for tests of whole runs: its exit status and
// everything it wrote.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace orvinta::testing {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when the program did not exit by itself
  std::string out;  // standard output
  std::string err;  // standard error
};

// What standard error is to the program: a file, a pipe, or a terminal of 80 columns.
enum class ErrorStream { kFile, kPipe, kTerminal };

// Whom the program runs as: the test's own user, or one that permissions apply to (run by
// root, the program becomes the user nobody; the binary and its folders must be open to all).
enum class RunAs { kTestUser, kUnprivileged };

// Runs `binary` with `args` and no environment but `env` ("NAME=value"). Standard input is
// `input` when given, else closed. Standard output passes through a file in `folder`, and so
// does standard error unless `error_stream` says otherwise.
ProgramRun RunProgram(const TempFolder& folder, const std::string& binary,
                      std::vector<std::string> args, std::vector<std::string> env,
                      const std::optional<std::string>& input = {},
                      ErrorStream error_stream = ErrorStream::kFile,
                      RunAs run_as = RunAs::kTestUser);

}  // namespace orvinta::testing
