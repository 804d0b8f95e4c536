/*
 * Starts a program with posix_spawn, with standard input read from /dev/null and standard output
 * and error written to files "out" and "err" in the object's own temporary folder. Wait blocks,
 * and WaitAtMost polls every 5 ms until its deadline. Both hand the wait status to Ended, which
 * marks the program as waited for and reads the two files back. The destructor kills and reaps a
 * program that nobody waited for, so none outlives the object.
 */
#include "support/run_program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>

extern char** environ;

namespace {

// Retries a wait that a signal interrupted.
int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::filesystem::path& folder) {
  const std::string outPath = (m_Output / "out").string(), errPath = (m_Output / "err").string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  // The pointers borrow the storage of program and args, which lives past the spawn, and the list
  // must end with a null pointer.
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const int failed = posix_spawn(&m_Pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + program);
}

StartedProgram::~StartedProgram() {
  if (m_bWaited) return;
  ::kill(m_Pid, SIGKILL);
  WaitFor(m_Pid);
}

ProgramResult StartedProgram::Wait() { return Ended(WaitFor(m_Pid)); }

std::optional<ProgramResult> StartedProgram::WaitAtMost(std::chrono::milliseconds within) {
  const auto end = std::chrono::steady_clock::now() + within;
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(m_Pid, &status, WNOHANG);
    if (ended == m_Pid) return Ended(status);
    if (ended < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

ProgramResult StartedProgram::Ended(int status) {
  m_bWaited = true;
  ProgramResult result;
  // A program ended by a signal has no exit code and gets -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadTextFile(m_Output / "out");
  result.err = ReadTextFile(m_Output / "err");
  return result;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& folder) {
  // Wait sets m_bWaited, so the destructor of the temporary sends no kill.
  return StartedProgram(program, args, folder).Wait();
}
