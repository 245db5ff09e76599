#include "engine/runtime/console.hpp"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>

namespace qvr {
namespace {
std::ostream* g_console = nullptr;
std::ofstream g_log;
std::string g_log_path;
}  // namespace

std::ostream& console() { return g_console ? *g_console : std::cout; }

std::ostream* set_console(std::ostream* stream) {
    std::ostream* previous = g_console;
    g_console = stream;
    return previous;
}

void flush_console_lines() {
    // The console stream writes through the C standard output (the streams stay synchronised
    // with it), so its line buffering covers every writer; a terminal is line-buffered already.
    if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

namespace samplelog {
bool open(const std::string& path, bool append) {
    close();
    g_log.open(path, append ? std::ios::out | std::ios::app : std::ios::out | std::ios::trunc);
    if (!g_log) return false;
    g_log_path = path;
    return true;
}

void close() {
    if (g_log.is_open()) g_log.close();
    g_log.clear();
    g_log_path.clear();
}

bool is_open() { return g_log.is_open(); }
const std::string& path() { return g_log_path; }

void write(std::string_view line) {
    if (!g_log.is_open()) return;
    // Each line reaches the file at once: a killed run keeps what its log had said.
    g_log << line << '\n';
    g_log.flush();
}

void flush() {
    if (g_log.is_open()) g_log.flush();
}
}  // namespace samplelog

void say(std::string_view line) {
    samplelog::write(line);
    console() << line << '\n';
}

}  // namespace qvr
