// The stop mechanism seen from outside: a whole program that stops, and one that doesn't.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/process.hpp"

namespace fs = std::filesystem;

TEST(StopProcess, ExitStatusAndConsoleText) {
    struct Case {
        const char* label;
        std::vector<std::string> arguments;
        int status;
        std::string console;
    };
    // The console text is searched for as a part of the output, so other output around it does not
    // matter.
    const std::vector<Case> cases = {
        {"stop", {"Please correct this"}, 1, "Please correct this"},
        {"normal end", {}, 0, "normal end"},
    };
    // mkdtemp overwrites the X characters in place, so the string has to be writable, and dir can
    // be taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "qvr_stop_process_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        qvr::platform::RunRequest rq;
        rq.program = QVR_STOP_PROBE;
        rq.arguments = c.arguments;
        rq.folder = dir.string();
        rq.output_file = (dir / "console.out").string();
        const auto r = qvr::platform::run_program(rq);
        // The exit status is compared only once the program is known to have exited, so a failed
        // start shows r.error instead.
        ASSERT_EQ(r.outcome, qvr::platform::RunResult::Outcome::exited) << r.error;
        EXPECT_EQ(r.status, c.status);
        std::ifstream in(rq.output_file);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find(c.console), std::string::npos) << text.str();
    }
    // With an error code given, a failed removal does not throw, so it can't fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}
