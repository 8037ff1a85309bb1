/*
 * Runs a program once in a forked child and collects what it left behind. Standard input comes
 * from a file written beforehand, or stays closed, and standard output always goes to a file.
 * Standard error goes to a file, or to a pipe or terminal whose ends are opened before the fork so
 * the child inherits them. The parent drains that pipe or terminal before it waits, and reads the
 * files once the child is gone.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

namespace orvinta::testing {
namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pointers point into the strings' own buffers, so `texts` must stay alive and unchanged until
// execve; the trailing null ends the list as execve needs.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Everything `fd` gives until its end: the end of a pipe, or EIO once the last program holding
// a terminal's other side has ended.
std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // A read of 0 is the end of a pipe; any other failure, such as EIO on a terminal, also ends
      // the text.
      return text;
    }
  }
}

// The two ends of standard error when it is no file: what the program writes to, and what
// the test reads from.
struct ErrorEnds {
  int program = -1;
  int test = -1;
};

ErrorEnds OpenErrorEnds(ErrorStream stream) {
  ErrorEnds ends;
  if (stream == ErrorStream::kPipe) {
    int fds[2];
    if (pipe(fds) == 0) ends = {fds[1], fds[0]};
  } else if (stream == ErrorStream::kTerminal) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 24;
    if (openpty(&ends.test, &ends.program, nullptr, nullptr, &size) != 0) ends = {};
  }
  return ends;
}

}  // namespace

ProgramRun RunProgram(const TempFolder& folder, const std::string& binary,
                      std::vector<std::string> args, std::vector<std::string> env,
                      const std::optional<std::string>& input, ErrorStream error_stream,
                      RunAs run_as) {
  const std::filesystem::path in_path = folder.path() / "stdin";
  const std::filesystem::path out_path = folder.path() / "stdout";
  const std::filesystem::path err_path = folder.path() / "stderr";
  if (input) folder.Write(in_path, *input);
  args.insert(args.begin(), binary);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);

  ProgramRun run;
  const ErrorEnds ends = OpenErrorEnds(error_stream);
  // Without the pipe or terminal the run is given up, leaving status -1 and empty output.
  if (error_stream != ErrorStream::kFile && ends.program < 0) return run;

  const pid_t pid = fork();
  if (pid == 0) {
    close(STDIN_FILENO);
    // Descriptor 0 was just closed, so open takes the lowest free number, 0; without input it
    // stays closed.
    if (input && open(in_path.c_str(), O_RDONLY) != STDIN_FILENO) _exit(127);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = error_stream == ErrorStream::kFile
                        ? open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                        : ends.program;
    if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) {
      _exit(127);
    }
    if (ends.test >= 0) close(ends.test);
    constexpr uid_t kNobody = 65534;
    if (run_as == RunAs::kUnprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      _exit(126);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent must drop its copy of the program's end, or the read below would never see the end.
  if (ends.program >= 0) close(ends.program);
  if (ends.test >= 0) {
    run.err = ReadToEnd(ends.test);
    close(ends.test);
  }
  int wait_status = 0;
  // Status stays -1 when fork failed, waitpid failed, or a signal ended the program.
  if (pid > 0 && waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) {
    run.status = WEXITSTATUS(wait_status);
  }
  run.out = Slurp(out_path);
  if (error_stream == ErrorStream::kFile) run.err = Slurp(err_path);
  return run;
}

}  // namespace orvinta::testing
