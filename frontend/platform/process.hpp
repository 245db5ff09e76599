#pragma once
// Programs started by the front end: always an argument vector (never a shell), in a working
// directory, in a process group of their own, with standard output and standard error going
// to one file. The front end knows a program only by the id it started and stops only that
// process group, so the program's own children end with it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ProcessSpec {
    std::vector<std::string> argv;  // argv[0] is the program: a path, or a name found on PATH
    std::string workDir;            // empty: the current directory
    std::string outputFile;         // stdout and stderr; empty: discarded
    bool appendOutput = false;
    std::vector<std::string> environment;  // "NAME=value" entries added to (or replacing) ours
};

class Process {
  public:
    enum class Wait { Exited, StillRunning };

    Process() = default;
    // Never stops the program. An ended program stays a zombie while its Process lives, so
    // that its id (the id of its process group) cannot pass to another process before stop().
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts the program; std::nullopt with `error` set when it cannot be started (no such
    // program, not executable, the working directory or output file cannot be used).
    static std::optional<Process> start(const ProcessSpec& spec, std::string* error = nullptr);

    int pid() const { return pid_; }
    bool started() const { return pid_ > 0; }
    bool running();
    // Waits at most timeoutMs (negative: without limit).
    Wait wait(int timeoutMs);
    // The exit status once it has exited normally; std::nullopt while running or after a
    // signal ended it.
    std::optional<int> exitStatus() const { return exitStatus_; }
    bool signalled() const { return signalled_; }
    // Stops the program's process group: a polite signal, then after graceMs a forced one.
    // Returns when the program has ended.
    void stop(int graceMs = 2000);

  private:
    explicit Process(int pid) : pid_(pid) {}
    bool ended();  // looks without reaping
    void reap();
    void release();

    int pid_ = -1;
    bool ended_ = false;
    bool reaped_ = false;
    bool signalled_ = false;
    std::optional<int> exitStatus_;
};

}  // namespace platform
