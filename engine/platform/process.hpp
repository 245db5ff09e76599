#pragma once
// Starting another program and waiting for it. A program always gets an argument vector;
// nothing goes through a shell, so no argument text is ever interpreted.

#include <string>
#include <utility>
#include <vector>

namespace qvr::platform {

struct RunRequest {
    // The program: a path (relative paths are taken from the caller's working directory,
    // not from `folder`), or a bare name looked up in PATH.
    std::string program;
    // The arguments after the program name, each passed as it stands.
    std::vector<std::string> arguments;
    // Working directory of the child; empty keeps the caller's.
    std::string folder;
    // Variables added to (or replacing those of) the caller's environment; a name given
    // twice takes its last value.
    std::vector<std::pair<std::string, std::string>> environment;
    // When set, standard output and standard error both go into this file (created or
    // emptied first); relative to the caller's working directory.
    std::string output_file;
    // When set, standard input is read from this file (for example "/dev/null").
    std::string input_file;
};

struct RunResult {
    enum class Outcome {
        exited,       // the program ran and ended; `status` is its exit status
        signalled,    // the program was ended by a signal; `status` is the signal number
        not_started,  // the program could not be started; `error` says why
    };
    Outcome outcome = Outcome::not_started;
    int status = -1;
    std::string error;

    // True only for a program that ran and returned status 0.
    bool succeeded() const { return outcome == Outcome::exited && status == 0; }
};

// Runs the program and waits for it to end.
RunResult run_program(const RunRequest& request);

}  // namespace qvr::platform
