#pragma once
// A run of the engine in a child process of its own, in a scratch folder, as a run of the
// engine program does: the benchmarks that go through the engine's own run set the folder up,
// run in the child and read its result (a plain struct) back from a pipe, so that nothing the
// run leaves allocated or changed reaches the next one.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>

namespace qvr::bench_child {

// The engine directory: PATHQVR, or the build's qvr-home beside the benchmark's folder.
inline std::string engine_dir() {
    namespace fs = std::filesystem;
    if (const char* p = std::getenv("PATHQVR"); p != nullptr && *p != '\0') return p;
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "qvr-home").string();
}

// A fresh scratch folder named after `tag` and this process; `prepare(dir)` fills it, then
// `run()` runs in a child process with the folder as its working directory and PATHQVR set.
// Its result comes back, or a value-initialised Result when the child handed back none. The
// folder is removed afterwards.
template <class Result, class Prepare, class Run>
Result run_in_child(const std::string& tag, Prepare prepare, Run run) {
    static_assert(std::is_trivially_copyable_v<Result>);
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / (tag + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    prepare(dir);
    int fd[2];
    Result r{};
    if (pipe(fd) != 0) return r;
    const pid_t child = fork();
    if (child == 0) {
        close(fd[0]);
        fs::current_path(dir);
        setenv("PATHQVR", engine_dir().c_str(), 1);
        const Result done = run();
        const ssize_t n = write(fd[1], &done, sizeof done);
        _exit(n == static_cast<ssize_t>(sizeof done) ? 0 : 1);
    }
    close(fd[1]);
    if (child > 0) {
        if (read(fd[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = Result{};
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(fd[0]);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

}  // namespace qvr::bench_child
