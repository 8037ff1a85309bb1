/*
 * Runs a binary as a child process for tests. Its stdin and stdout are pipes, and its stderr goes
 * to "live-stderr" in the test's folder. Write and CloseInput feed the child. ReadLine and
 * ReadBytes take its output through pending_, which holds bytes read but not yet handed out. Wait
 * closes the input, drains the output, reaps the child, and returns its exit status, output and
 * stderr. The destructor kills and reaps a child that was never waited for.
 */
#include "tests/support/live_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

namespace orvinta::testing {
namespace {

// The pointers point into `texts`, so that vector must stay alive and unchanged until execve. The
// last entry is null, as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

LiveProgram::LiveProgram(const TempFolder& folder, const std::string& binary,
                         std::vector<std::string> args, std::vector<std::string> env)
    : folder_(folder) {
  // A program that ends before reading all it was sent must not end the test with it.
  ::signal(SIGPIPE, SIG_IGN);
  args.insert(args.begin(), binary);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  const std::string err_path = (folder.path() / "live-stderr").string();
  int in[2];
  int out[2];
  // O_CLOEXEC keeps stray pipe ends out of the exec'd program; the copies dup2 makes onto 0 and 1
  // do not have it. If a pipe can't be made, no child starts.
  if (::pipe2(in, O_CLOEXEC) != 0) return;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::signal(SIGPIPE, SIG_DFL);  // the program meets a gone reader as any program would
    // The stderr file is opened in the child, and O_TRUNC means each run starts with an empty
    // file.
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || ::dup2(in[0], STDIN_FILENO) < 0 || ::dup2(out[1], STDOUT_FILENO) < 0 ||
        ::dup2(err, STDERR_FILENO) < 0)
      ::_exit(127);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  in_ = in[1];
  out_ = out[0];
}

LiveProgram::~LiveProgram() {
  CloseFd(in_);
  CloseFd(out_);
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void LiveProgram::Write(std::string_view text) {
  // This loops over partial writes. It stops quietly once the input is closed or a write fails;
  // because SIGPIPE is ignored, a gone reader gives an error here and does not kill the test.
  while (in_ >= 0 && !text.empty()) {
    const ssize_t count = ::write(in_, text.data(), text.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(count));
  }
}

void LiveProgram::CloseInput() { CloseFd(in_); }

// Returns the next line of output, without its '\n', taken from pending_ before reading more.
// Returns nullopt when no more output comes.
std::optional<std::string> LiveProgram::ReadLine() {
  while (true) {
    if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    std::string more = ReadBytes(4096);
    if (more.empty()) return std::nullopt;
    pending_ = std::move(more);
  }
}

// Reads until pending_ holds a newline or `within` runs out. The remaining time is recomputed for
// each poll. ReadLine then finds the line in pending_ without reading again.
std::optional<std::string> LiveProgram::ReadLine(std::chrono::milliseconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (pending_.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready = {out_, POLLIN, 0};
    if (out_ < 0 || left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
      return std::nullopt;
    char more[4096];
    const ssize_t got = ::read(out_, more, sizeof more);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    pending_.append(more, static_cast<std::size_t>(got));
  }
  return ReadLine();
}

// Hands out pending_ first, up to `count` bytes, without touching the pipe. Otherwise it does one
// read. An empty result means end of file, an error, or closed output.
std::string LiveProgram::ReadBytes(std::size_t count) {
  if (!pending_.empty()) {
    std::string some = pending_.substr(0, count);
    pending_.erase(0, some.size());
    return some;
  }
  std::string bytes(count, '\0');
  while (out_ >= 0) {
    const ssize_t got = ::read(out_, bytes.data(), count);
    if (got < 0 && errno == EINTR) continue;
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
  }
  return {};
}

void LiveProgram::CloseOutput() { CloseFd(out_); }

void LiveProgram::Signal(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
}

// Closing the input and draining the output before waitpid keeps a child blocked on a full pipe
// from hanging the wait. Status stays at its default unless the child exited normally, and pid_ -1
// keeps the destructor from killing it.
ProgramRun LiveProgram::Wait() {
  CloseInput();
  ProgramRun run;
  run.out = std::move(pending_);
  // A moved-from string is valid but unspecified, so it is cleared before ReadBytes looks at it.
  pending_.clear();
  for (std::string more; !(more = ReadBytes(4096)).empty();) run.out += more;
  CloseOutput();
  int status = 0;
  if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  pid_ = -1;
  std::ifstream err(folder_.path() / "live-stderr", std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(err), {});
  return run;
}

}  // namespace orvinta::testing
