/*
 * Runs one external program to its end and reports how it ended. The request is checked first,
 * then redirections and the folder change are queued as spawn actions, argument and environment
 * arrays are built, and the caller blocks until the child is gone. Problems met before the child
 * starts come back as a not_started result with a text, and descriptors and spawn actions are
 * released on every return path.
 */
#include "engine/platform/process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/files.hpp"
#include "engine/platform/system.hpp"

extern char** environ;

namespace qvr::platform {

namespace {

// Closes a descriptor when the run ends, however it ends.
struct Descriptor {
    // -1 means nothing was opened, so an unused redirection closes nothing.
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

// Ties the init and destroy calls together, so the early returns in run_program can't leak the
// action list.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

RunResult failure(std::string text) {
    RunResult r;
    r.outcome = RunResult::Outcome::not_started;
    r.error = std::move(text);
    return r;
}

std::string system_error(const std::string& what, int code) {
    return what + ": " + std::strerror(code);
}

// The caller's environment with the requested variables added or replaced.
std::vector<std::string> child_environment(
    const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        // An entry without "=" makes find return npos, and the whole entry is then taken as the
        // key.
        const std::string key = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& kv : extra) replaced = replaced || kv.first == key;
        if (!replaced) env.push_back(std::move(entry));
    }
    // A name given twice takes its last value.
    for (std::size_t i = 0; i < extra.size(); ++i) {
        bool later = false;
        for (std::size_t j = i + 1; j < extra.size(); ++j)
            later = later || extra[j].first == extra[i].first;
        // An empty value still sets the variable, as "NAME=". With A=1 followed by A=2 in the
        // request, only "A=2" is added.
        if (!later) env.push_back(extra[i].first + "=" + extra[i].second);
    }
    return env;
}

}  // namespace

RunResult run_program(const RunRequest& request) {
    if (request.program.empty()) return failure("no program named");
    for (const auto& kv : request.environment) {
        // A "=" inside the name would move the split point: name "A=B" with value "c" would reach
        // the child as variable A with value "B=c".
        if (kv.first.empty() || kv.first.find('=') != std::string::npos) {
            return failure("bad environment variable name \"" + kv.first + "\"");
        }
    }

    // A relative path would otherwise be looked up again after the change of folder.
    std::string program = request.program;
    // Without a slash the name is left alone, and posix_spawnp below searches PATH for it.
    const bool has_path = program.find('/') != std::string::npos;
    if (has_path && program.front() != '/') program = join_path(current_directory(), program);

    if (!request.folder.empty() && !directory_exists(request.folder)) {
        return failure("folder \"" + request.folder + "\" does not exist");
    }

    FileActions fa;
    Descriptor out, in;
    if (!request.output_file.empty()) {
        // Opened in the caller, before the child changes folder, so a relative file name refers to
        // the caller's working directory. O_CLOEXEC keeps this descriptor out of the started
        // program, while the copies made by dup2 stay open there.
        out.fd = open(request.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out.fd < 0) return failure(system_error("cannot open " + request.output_file, errno));
        posix_spawn_file_actions_adddup2(&fa.actions, out.fd, STDOUT_FILENO);
        // Both streams share one open file and therefore one offset, so errors and normal output
        // follow each other instead of overwriting.
        posix_spawn_file_actions_adddup2(&fa.actions, out.fd, STDERR_FILENO);
    }
    if (!request.input_file.empty()) {
        in.fd = open(request.input_file.c_str(), O_RDONLY | O_CLOEXEC);
        if (in.fd < 0) return failure(system_error("cannot open " + request.input_file, errno));
        posix_spawn_file_actions_adddup2(&fa.actions, in.fd, STDIN_FILENO);
    }
    if (!request.folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&fa.actions, request.folder.c_str());
    }

    std::vector<std::string> args;
    // The child sees the program name as requested, not the joined absolute path.
    args.push_back(request.program);
    args.insert(args.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of args, as envp does into env; neither vector may change or go
    // away before the spawn call returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env = child_environment(request.environment);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    // glibc's posix_spawn reports a failed exec (missing program, no permission) as its
    // own error, so a program that never ran can't be mistaken for one that ended.
    pid_t pid = -1;
    const int rc =
        has_path
            ? posix_spawn(&pid, program.c_str(), &fa.actions, nullptr, argv.data(), envp.data())
            : posix_spawnp(&pid, program.c_str(), &fa.actions, nullptr, argv.data(), envp.data());
    // posix_spawn returns its error code instead of setting errno, so the text is built from rc.
    if (rc != 0) return failure(system_error("cannot start " + request.program, rc));

    int wstatus = 0;
    // A signal handled by the caller can interrupt the wait; retrying on EINTR keeps the child
    // from being left unreaped.
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) return failure(system_error("lost " + request.program, errno));
    }
    RunResult r;
    // A nonzero exit status still counts as exited; judging the status is left to the caller.
    if (WIFEXITED(wstatus)) {
        r.outcome = RunResult::Outcome::exited;
        r.status = WEXITSTATUS(wstatus);
    } else {
        r.outcome = RunResult::Outcome::signalled;
        r.status = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : -1;
        r.error = request.program + " ended by signal " + std::to_string(r.status);
    }
    return r;
}

}  // namespace qvr::platform
