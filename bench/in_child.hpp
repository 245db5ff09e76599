#pragma once
// A benchmark case run in a child process of its own: the engine's shared state, seams and
// working folder it changes stay there, so the cases after it start from a fresh engine.

#include <sys/wait.h>
#include <unistd.h>

#include <type_traits>

namespace qvr::bench_child {

// Runs `body` in a forked child and hands back the value it returns through a pipe; a
// value-initialised T when the child delivers none (it stopped or crashed).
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

}  // namespace qvr::bench_child
