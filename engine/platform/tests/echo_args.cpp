// Writes what it was started with, one item a line, so a test can check that every argument
// arrived exactly as given. Exits with the status named by ECHO_ARGS_STATUS (default 0).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    char folder[4096];
    std::printf("cwd=%s\n", getcwd(folder, sizeof folder) ? folder : "?");
    std::printf("argc=%d\n", argc - 1);
    for (int i = 1; i < argc; ++i) std::printf("arg=[%s]\n", argv[i]);
    const char* extra = std::getenv("ECHO_ARGS_EXTRA");
    std::printf("extra=%s\n", extra ? extra : "(unset)");
    std::fflush(stdout);
    std::fprintf(stderr, "on stderr\n");
    const char* status = std::getenv("ECHO_ARGS_STATUS");
    return status ? std::atoi(status) : 0;
}
