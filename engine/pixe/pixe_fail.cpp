#include "engine/pixe/pixe_fail.hpp"

#include <cstdio>
#include <cstdlib>

#include "engine/runtime/stop.hpp"

namespace qvr::pixe {

namespace {
bool standalone_mode = false;
std::string injected;
}  // namespace

void set_standalone(bool on) {
    standalone_mode = on;
}
bool standalone() {
    return standalone_mode;
}

namespace {
void framed(std::FILE* f, std::string_view text) {
    std::fputc('\n', f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
    std::fflush(f);
}
}  // namespace

void fail(std::string_view text, Stream stream) {
    if (standalone_mode) {
        framed(stream == Stream::output ? stdout : stderr, text);
        std::exit(1);
    }
    // The library's messages belong on the error stream in the engine too; the engine's stop
    // then puts the same text on the console and into the sample log. A message meant for the
    // standard output reaches it through the console alone.
    if (stream == Stream::error) framed(stderr, text);
    stop(text);
}

void fail_allocation(std::string_view table, Stream stream) {
    if (table.empty()) fail(" Error allocating memory", stream);
    fail(" Error allocating memory (" + std::string(table) + ")", stream);
}

void inject_allocation_failure(std::string_view table) {
    injected = std::string(table);
}

bool allocation_fails(std::string_view table) {
    if (injected.empty() || injected != table) return false;
    injected.clear();
    return true;
}

}  // namespace qvr::pixe
