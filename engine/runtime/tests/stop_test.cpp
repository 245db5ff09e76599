/*
 * Checks the stop from inside the process: stop throws StopRun with its text, and run_engine_main
 * turns that into status 1 and writes the text to the console and to the sample log if one is
 * open. A string stream replaces the console while a test runs, so the output can be compared
 * exactly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"

namespace fs = std::filesystem;

namespace {
// Members are initialised in the order declared, so out exists before its address is handed over.
// The destructor puts the earlier console back, also when a test leaves early.
struct ConsoleCapture {
    std::ostringstream out;
    std::ostream* previous;
    ConsoleCapture() : previous(qvr::set_console(&out)) {}
    ~ConsoleCapture() { qvr::set_console(previous); }
};

std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(Stop, StopReturnsStatusOneAndWritesConsoleAndSampleLog) {
    ConsoleCapture cap;
    fs::path log = fs::temp_directory_path() / "qvr_stop_test.log";
    int status = qvr::run_engine_main([&] {
        EXPECT_TRUE(qvr::samplelog::open(log.string()));
        qvr::say(" first line");
        // Control does not come back from this call, so the status of 1 checked below is not the
        // body's own 0.
        qvr::stop("Please correct this");
        return 0;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(cap.out.str(), " first line\nPlease correct this\n");
    EXPECT_FALSE(qvr::samplelog::is_open());
    EXPECT_EQ(read_file(log), " first line\nPlease correct this\n");
    fs::remove(log);
}

TEST(Stop, NormalEndReturnsBodyStatusAndNoLogWhenNoneOpen) {
    ConsoleCapture cap;
    EXPECT_EQ(qvr::run_engine_main([] { return 0; }), 0);
    // The first run wrote nothing, so the console holds just this run's text.
    EXPECT_EQ(qvr::run_engine_main([] {
                  qvr::stop("Memory allocation problem with spectra");
                  return 0;
              }),
              1);
    EXPECT_EQ(cap.out.str(), "Memory allocation problem with spectra\n");
}

TEST(Stop, StopExceptionCarriesText) {
    try {
        qvr::stop("It will not be used");
        FAIL();
    } catch (const qvr::StopRun& s) {
        EXPECT_EQ(s.text(), "It will not be used");
    }
}
