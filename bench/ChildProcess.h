#pragma once

#include <string>
#include <vector>

namespace zelvane::bench {

// How a child process went.
struct ChildRun {
    double seconds = 0;     // wall time from start to exit
    double cpuSeconds = 0;  // its user and system time
    long minorFaults = 0;   // its minor page faults (ru_minflt)
    std::string output;     // its standard output, when captured
};

// Runs `argv` (argv[0] is looked up in PATH) in the current directory and waits for it,
// with this process's environment plus `extraEnv` ("NAME=value" entries). Standard output
// is captured when `capture` is set and discarded otherwise. Throws std::runtime_error
// when it cannot start or does not exit with status 0.
ChildRun RunChild(const std::vector<std::string>& argv, bool capture = false,
                  const std::vector<std::string>& extraEnv = {});

// The path of the running program, to start it again in another mode.
std::string SelfPath();

}  // namespace zelvane::bench
