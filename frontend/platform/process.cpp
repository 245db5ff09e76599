#include "frontend/platform/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"

extern char** environ;

namespace platform {

namespace {

// Programs whose Process object went away while they ran: reaped when they end, so they leave
// no zombie behind. Never signalled.
std::vector<int>& orphans() {
    static std::vector<int> list;
    return list;
}

void reapOrphans() {
    auto& list = orphans();
    for (std::size_t i = 0; i < list.size();) {
        int status;
        pid_t r = waitpid(list[i], &status, WNOHANG);
        if (r == list[i] || (r < 0 && errno == ECHILD)) {
            list[i] = list.back();
            list.pop_back();
        } else {
            ++i;
        }
    }
}

}  // namespace

void Process::release() {
    if (pid_ <= 0 || reaped_) return;
    if (ended())
        reap();
    else
        orphans().push_back(pid_);
}

Process::~Process() {
    release();
}

Process::Process(Process&& other) noexcept
    : pid_(other.pid_),
      ended_(other.ended_),
      reaped_(other.reaped_),
      signalled_(other.signalled_),
      exitStatus_(other.exitStatus_) {
    other.pid_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        release();
        pid_ = other.pid_;
        ended_ = other.ended_;
        reaped_ = other.reaped_;
        signalled_ = other.signalled_;
        exitStatus_ = other.exitStatus_;
        other.pid_ = -1;
    }
    return *this;
}

std::optional<Process> Process::start(const ProcessSpec& spec, std::string* error) {
    reapOrphans();
    auto fail = [&](const std::string& what) -> std::optional<Process> {
        if (error) *error = what;
        return std::nullopt;
    };
    if (spec.argv.empty() || spec.argv[0].empty()) return fail("no program given");
    if (!spec.workDir.empty() && !directoryExists(spec.workDir))
        return fail("working folder not found: " + spec.workDir);

    // A program given with a folder must exist and be executable; a bare name is looked up
    // on PATH by the spawn itself, which reports a missing one.
    const std::string& program = spec.argv[0];
    bool hasFolder = program.find('/') != std::string::npos;
    std::string programPath = program;
    if (hasFolder && program[0] != '/' && !spec.workDir.empty())
        programPath = joinPath(spec.workDir, program);
    if (hasFolder && (!fileExists(programPath) || access(programPath.c_str(), X_OK) != 0))
        return fail("program not found or not executable: " + program);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    // The program starts with the default signal dispositions and mask.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The output file is opened before the change of folder: a relative name is ours.
    std::string out = spec.outputFile.empty() ? std::string("/dev/null") : spec.outputFile;
    int flags = O_WRONLY | O_CREAT | (spec.appendOutput ? O_APPEND : O_TRUNC);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), flags, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!spec.workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, spec.workDir.c_str());

    // Our environment with the requested entries added or replaced.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& x : spec.environment)
            if (x.substr(0, x.find('=')) == name) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    for (const std::string& x : spec.environment) env.push_back(x);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<char*> args;
    for (const std::string& a : spec.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // The change of folder comes first, so a relative program is found in workDir.
    int rc = hasFolder
                 ? posix_spawn(&pid, program.c_str(), &actions, &attr, args.data(), envp.data())
                 : posix_spawnp(&pid, program.c_str(), &actions, &attr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return fail("cannot start " + program + ": " + std::strerror(rc));
    return Process(pid);
}

bool Process::ended() {
    if (pid_ <= 0 || ended_) return true;
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno == ECHILD) ended_ = true;  // not ours to wait for any more
        return ended_;
    }
    if (info.si_pid != pid_) return false;
    ended_ = true;
    if (info.si_code == CLD_EXITED)
        exitStatus_ = info.si_status;
    else
        signalled_ = true;
    return true;
}

void Process::reap() {
    if (pid_ <= 0 || reaped_) return;
    int status = 0;
    pid_t r;
    while ((r = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    ended_ = true;
    if (r == pid_) {
        exitStatus_.reset();
        signalled_ = false;
        if (WIFEXITED(status))
            exitStatus_ = WEXITSTATUS(status);
        else
            signalled_ = true;
    }
}

bool Process::running() {
    return !ended();
}

Process::Wait Process::wait(int timeoutMs) {
    std::int64_t until = timeoutMs < 0 ? 0 : monotonicMs() + timeoutMs;
    while (!ended()) {
        if (timeoutMs >= 0 && monotonicMs() >= until) return Wait::StillRunning;
        sleepMs(5);
    }
    return Wait::Exited;
}

void Process::stop(int graceMs) {
    if (pid_ <= 0 || reaped_) return;
    // Only the group this program leads, by the id it was started with. The leader is not
    // reaped before the last signal, so the id cannot have passed to another process; an
    // ended leader's children are stopped all the same.
    kill(-pid_, SIGTERM);
    std::int64_t until = monotonicMs() + graceMs;
    while (!ended() && monotonicMs() < until) sleepMs(5);
    kill(-pid_, SIGKILL);  // whatever is left of the group, children included
    reap();
}

}  // namespace platform
