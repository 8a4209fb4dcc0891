/*
 * Starts a child program with fork and execve, its standard output and error sent to a file, and
 * collects its exit status and that text once it ends. The constructor launches the child,
 * running() reaps it without blocking, and wait() polls through running() until the child ends or
 * the deadline passes, then kills what is left and reads the file. They share _pid, _status and
 * _reaped: once _reaped is set the pid is neither waited for nor signalled again, as the system
 * may reuse the number.
 */
#include "host/runner_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace runner_test {

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string runnerAsanOptions() {
    const char* own = std::getenv("ASAN_OPTIONS");
    // Put last so that it wins over a detect_leaks in the test's own options.
    return std::string(own && *own ? std::string(own) + ":" : "") + "detect_leaks=0";
}

Process::Process(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment, const std::string& outputFile)
    : _outputFile(outputFile) {
    // Everything the child needs is built before the fork: only async-signal-safe calls follow.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        std::string line = *entry;
        std::size_t equals = line.find('=');
        // Split at the first '=', since a value may hold more of them.
        if (equals != std::string::npos) variables[line.substr(0, equals)] = line.substr(equals + 1);
    }
    for (const auto& [name, value] : environment) {
        if (value.empty()) {
            variables.erase(name);
        } else {
            variables[name] = value;
        }
    }
    std::vector<std::string> lines;
    for (const auto& [name, value] : variables)
        lines.push_back(name + "=" + value);
    // These pointers reach into the strings of `lines` and `all`, which must not change from here
    // on.
    std::vector<char*> envp, argv;
    for (auto& line : lines)
        envp.push_back(line.data());
    envp.push_back(nullptr);
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    for (auto& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // _pid stays -1, so started() is false and wait() returns a default Finished.
    if (out < 0) return;
    _pid = fork();
    if (_pid == 0) {
        int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        dup2(out, 1);
        dup2(out, 2);
        // A group of its own, so that what it starts ends with it.
        setpgid(0, 0);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; the parent then sees an ordinary exit with status 127.
        _exit(127);
    }
    close(out);
}

Process::~Process() {
    if (started() && !_reaped) wait(0);
}

bool Process::running() {
    if (!started() || _reaped) return false;
    if (waitpid(_pid, &_status, WNOHANG) == _pid) _reaped = true;
    return !_reaped;
}

Finished Process::wait(double seconds) {
    Finished finished;
    if (!started()) return finished;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!_reaped) {
        // The group takes the child's own children too; the second kill covers a child that has
        // not reached setpgid yet.
        kill(-_pid, SIGKILL);
        kill(_pid, SIGKILL);
        waitpid(_pid, &_status, 0);
        _reaped = true;
    } else if (WIFEXITED(_status)) {
        finished.exited = true;
        finished.status = WEXITSTATUS(_status);
    }
    finished.output = readFile(_outputFile);
    return finished;
}

Finished run(const std::string& program, const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& environment, const std::string& outputFile,
             double seconds) {
    Process process(program, arguments, environment, outputFile);
    return process.wait(seconds);
}

}  // namespace runner_test
