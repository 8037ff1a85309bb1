#include "tests/support/program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace orvinta::testing {
namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ProgramRun RunProgram(const TempFolder& folder, const std::string& binary,
                      std::vector<std::string> args, std::vector<std::string> env,
                      const std::optional<std::string>& input) {
  const std::filesystem::path in_path = folder.path() / "stdin";
  const std::filesystem::path out_path = folder.path() / "stdout";
  const std::filesystem::path err_path = folder.path() / "stderr";
  if (input) folder.Write(in_path, *input);
  args.insert(args.begin(), binary);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);

  const pid_t pid = fork();
  if (pid == 0) {
    close(STDIN_FILENO);
    if (input && open(in_path.c_str(), O_RDONLY) != STDIN_FILENO) _exit(127);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) {
      _exit(127);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ProgramRun run;
  int wait_status = 0;
  if (pid > 0 && waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) {
    run.status = WEXITSTATUS(wait_status);
  }
  run.out = Slurp(out_path);
  run.err = Slurp(err_path);
  return run;
}

}  // namespace orvinta::testing
