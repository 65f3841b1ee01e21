/*
 * Runs a program as a child process inside a folder, with its standard output and error sent to
 * files there and its environment changed, then returns its exit status and both texts. RunProgram
 * forks; the child changes folder, redirects, applies the environment and execs, while the parent
 * polls through WaitForExit and then reads and deletes both files with ReadAndRemove.
 */
#include "support/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

constexpr auto kExitPoll = std::chrono::milliseconds(10);

std::string ReadAndRemove(const std::string& path) {
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(path);
  return text;
}

// Called only in the child, so the test process's own environment stays as it was; an absent value
// unsets the name.
void ApplyEnvironment(const std::vector<TEnvironmentChange>& environment) {
  for (const auto& [name, value] : environment) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
}

// The exit status once the child ended within the limit; -1, with the child killed, otherwise.
int WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  pid_t ended = 0;
  // WNOHANG makes waitpid return 0 while the child still runs, so this polls every 10 ms until the
  // deadline.
  while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(kExitPoll);
  if (ended != pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
  }
  // A child ended by a signal reads as 128 plus its number, e.g. SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string BuiltProgram(const std::string& relativePath) {
  // Resolved beside the running test executable, through the Linux /proc link.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / relativePath).string();
}

TProgramRun RunProgram(const std::string& program, const std::string& folder, const std::vector<std::string>& arguments,
                       const std::vector<TEnvironmentChange>& environment, std::chrono::milliseconds limit) {
  const std::string out = folder + "/.out", err = folder + "/.err";
  const pid_t pid = ::fork();
  if (pid == 0) {
    // 126 marks a folder that could not be entered, 127 below an exec that failed.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
    ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    ApplyEnvironment(environment);
    // argv[0] is the bare file name, not the full path.
    const std::string name = std::filesystem::path(program).filename().string();
    std::vector<char*> argv = {const_cast<char*>(name.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  TProgramRun run;
  // If fork fails, Status is left unset here and only the files are read.
  if (pid > 0) run.Status = WaitForExit(pid, limit);
  run.Out = ReadAndRemove(out);
  run.Err = ReadAndRemove(err);
  return run;
}
