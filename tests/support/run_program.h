// Runs a program with arguments (no shell between), in a given folder, with
// its standard output and error captured, for tests of the developer tools
// and scripts.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
// <chrono> itself cannot be compiled for CP932 literals; <thread> brings
// the clocks.
#include <thread>
#include <vector>

#include "support/temp_folder.h"

struct ProgramResult {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out;
  std::string err;
};

// A program running beside the test (another player, say). One that was
// not waited for is killed when the object goes.
class StartedProgram {
 public:
  StartedProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::filesystem::path& folder = std::filesystem::current_path());
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  ProgramResult Wait();
  // Waits at most `within`: the result once the program has ended, nothing
  // while it runs on.
  std::optional<ProgramResult> WaitAtMost(std::chrono::milliseconds within);
  pid_t Pid() const { return m_Pid; }

 private:
  // The result of the program, which ended with this wait status.
  ProgramResult Ended(int status);

  TempFolder m_Output;
  pid_t m_Pid = 0;
  bool m_bWaited = false;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& folder = std::filesystem::current_path());
