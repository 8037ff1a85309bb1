// One of the programs running beside the test, talked to through pipes: the test writes its
// standard input a line at a time, reads its standard output as it comes, may close either
// end or send a signal, and then waits for its end. So a test can hold a scan at a prompt
// (it waits for its answer) and act on the drive at exactly that moment.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace orvinta::testing {

class LiveProgram {
 public:
  // Starts `binary` with `args` and no environment but `env`; standard error goes to a file
  // in `folder`.
  LiveProgram(const TempFolder& folder, const std::string& binary, std::vector<std::string> args,
              std::vector<std::string> env);
  // Kills the program when the test did not wait for it.
  ~LiveProgram();
  LiveProgram(const LiveProgram&) = delete;
  LiveProgram& operator=(const LiveProgram&) = delete;

  // Writes `text` to the program's standard input.
  void Write(std::string_view text);
  void CloseInput();
  // The next line of standard output, without its "\n"; nullopt at its end.
  std::optional<std::string> ReadLine();
  // The same, waiting at most `within` for it: nullopt also when no whole line came by then.
  std::optional<std::string> ReadLine(std::chrono::milliseconds within);
  // Reads at most `count` bytes of standard output as they come.
  std::string ReadBytes(std::size_t count);
  // The test stops reading: the program's next write to standard output finds no reader.
  void CloseOutput();
  void Signal(int signal);
  pid_t pid() const { return pid_; }

  // Closes standard input, waits for the end, and answers the status, what standard output
  // still held, and standard error.
  ProgramRun Wait();

 private:
  const TempFolder& folder_;
  pid_t pid_ = -1;
  int in_ = -1;          // the program's standard input, our end
  int out_ = -1;         // the program's standard output, our end
  std::string pending_;  // read from standard output, not yet handed out
};

}  // namespace orvinta::testing
