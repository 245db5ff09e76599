#pragma once
// The engine's one way to end a run early. A stop throws `StopRun`; only the program's
// `main` (through `run_engine_main`) catches it, writes the text to the console and the
// open sample log, and returns exit status 1.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace qvr {

class StopRun : public std::exception {
public:
    explicit StopRun(std::string text) : text_(std::move(text)) {}
    const std::string& text() const noexcept { return text_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

[[noreturn]] void stop(std::string_view text);

// Runs `body` as the whole program: returns body's status (0 for a normal end), or 1 after a
// stop, whose text then goes to the console and to the sample log when one is open.
int run_engine_main(const std::function<int()>& body);

}  // namespace qvr
