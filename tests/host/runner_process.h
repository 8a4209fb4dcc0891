#pragma once
// Runs programs for the runner's tests as a person would: the built orvane-run (or a
// helper such as Xvfb) in a process of its own with the environment given, its output
// kept in a file. A process that outlives its deadline is killed, so a hang fails the
// test instead of stalling the suite.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace runner_test {

struct Finished {
    bool exited = false;  // false: killed at the deadline, or never started
    int status = -1;      // the exit status when exited
    std::string output;   // standard output and standard error, interleaved
};

class Process {
  public:
    // Starts `program` with the arguments; `environment` entries replace or add
    // variables (an empty value removes one). Output goes to `outputFile`.
    Process(const std::string& program, const std::vector<std::string>& arguments,
            const std::map<std::string, std::string>& environment, const std::string& outputFile);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return _pid > 0; }
    pid_t pid() const { return _pid; }
    // Still running (not yet reaped).
    bool running();
    // Waits up to `seconds` for the end; kills the process when it has not ended.
    Finished wait(double seconds);

  private:
    pid_t _pid = -1;
    bool _reaped = false;
    int _status = -1;
    std::string _outputFile;
};

// Runs the program to its end (or `seconds`) and gives what it said.
Finished run(const std::string& program, const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& environment, const std::string& outputFile,
             double seconds);

std::string readFile(const std::string& path);

// The sanitizer options for a runner process: the test's own without leak checking. The
// runner ends its GL display at exit, which unloads the software driver, and the leak
// checker then cannot name the driver's process-long allocations to suppress them; the
// library's own leaks are checked in the test processes, which keep the driver loaded.
std::string runnerAsanOptions();

}  // namespace runner_test
