#pragma once
// A benchmark case run in a child process of its own: the engine's shared state, seams and
// working folder it changes stay there, so the cases after it start from a fresh engine. The
// result (a plain struct) comes back from the child through a pipe.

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

// Runs `body` in a forked child and hands back the value it returns; a value-initialised T
// when the child delivers none (it stopped or crashed).
template <class T, class Body>
T run_in_child(Body&& body) {
    static_assert(std::is_trivially_copyable_v<T>, "the result crosses a pipe as bytes");
    T r{};
    int fd[2];
    if (pipe(fd) != 0) return r;
    const pid_t child = fork();
    if (child == 0) {
        close(fd[0]);
        const T c = body();
        const ssize_t n = write(fd[1], &c, sizeof c);
        _exit(n == static_cast<ssize_t>(sizeof c) ? 0 : 1);
    }
    close(fd[1]);
    if (child > 0) {
        if (read(fd[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = T{};
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(fd[0]);
    return r;
}

// A run of the engine as its program runs: a fresh scratch folder named after `tag` and this
// process, filled by `prepare(dir)`; then `run()` in a child with the folder as its working
// directory and PATHQVR set. The folder is removed afterwards.
template <class Result, class Prepare, class Run>
Result run_in_child(const std::string& tag, Prepare prepare, Run run) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / (tag + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    prepare(dir);
    const Result r = run_in_child<Result>([&] {
        fs::current_path(dir);
        setenv("PATHQVR", engine_dir().c_str(), 1);
        return run();
    });
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

}  // namespace qvr::bench_child
