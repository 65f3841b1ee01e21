// Programs of the build run to their end by a test, as a person runs them from a shell: in a
// folder, with arguments and a changed environment, their output kept apart.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TProgramRun {
  // The exit code; 128 + the signal for a program a signal ended; -1 for one that could not
  // start or did not end within the wait (it is then killed).
  int Status = -1;
  std::string Out, Err;
};

// A variable the run's environment sets, or unsets where the value is empty.
using TEnvironmentChange = std::pair<std::string, std::optional<std::string>>;

// A program the build made, by its path from the folder of the running test program
// ("tools/mkimage", "QJEdit").
std::string BuiltProgram(const std::string& relativePath);

// Runs the program in the folder and waits for its end, `limit` at most: a limit only stops a
// wait for a program that hangs. Its output goes to files of the folder, removed afterwards.
TProgramRun RunProgram(const std::string& program, const std::string& folder, const std::vector<std::string>& arguments,
                       const std::vector<TEnvironmentChange>& environment = {},
                       std::chrono::milliseconds limit = std::chrono::seconds(60));
