// The end-to-end helper itself, driven through the small stop program of the runtime.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/e2e_support.hpp"

using qvr::e2e::RunOptions;
using qvr::e2e::Sandbox;

TEST(E2eSupport, StopRunGivesStatusConsoleAndWrittenFiles) {
    Sandbox box;
    box.copy_fixtures(QVR_E2E_FIXTURES "/support", {"notes.txt"});
    box.write_file("sub/inline.txt", "abc");

    const auto out = box.run(QVR_STOP_PROBE, {"Please correct this", "probe.log"});
    ASSERT_TRUE(out.started) << out.error;
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.console.find("Please correct this"), std::string::npos) << out.console;
    // Only the sample log is new; copied fixtures are not reported as written.
    ASSERT_EQ(out.written.size(), 1u);
    ASSERT_EQ(out.written.count("probe.log"), 1u);
    EXPECT_NE(out.written.at("probe.log").find("Please correct this"), std::string::npos);
    EXPECT_EQ(box.files(), (std::vector<std::string>{"notes.txt", "probe.log", "sub/inline.txt"}));
    EXPECT_EQ(box.read_file("notes.txt"), "first line\nsecond line\n");
}

TEST(E2eSupport, NormalRunAndMissingProgram) {
    Sandbox box;
    const auto ok = box.run(QVR_STOP_PROBE, {});
    EXPECT_TRUE(ok.started);
    EXPECT_EQ(ok.status, 0);
    EXPECT_NE(ok.console.find("normal end"), std::string::npos);
    EXPECT_TRUE(ok.written.empty());

    const auto missing = box.run(box.path("no_such_program"), {});
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.status, -1);
    EXPECT_FALSE(missing.error.empty());
}

TEST(E2eSupport, SandboxesAreFreshAndRemoved) {
    std::string first;
    {
        Sandbox a;
        Sandbox b;
        first = a.dir();
        EXPECT_NE(a.dir(), b.dir());
        EXPECT_TRUE(a.files().empty());
        a.write_file("x.txt", "x");
        EXPECT_TRUE(a.exists("x.txt"));
        EXPECT_FALSE(b.exists("x.txt"));
    }
    if (std::getenv("QVR_KEEP_E2E") == nullptr) {
        EXPECT_FALSE(std::filesystem::exists(first));
    }
}

TEST(E2eSupport, EnvironmentAndConsoleInput) {
    // The probe ignores its console and PATHQVR; what matters is that a run with both set
    // starts, reads nothing unexpected and ends normally, and that a blank PATHQVR is allowed.
    Sandbox box;
    RunOptions options;
    options.pathqvr = "";
    options.console_input = "line one\n";
    options.environment = {{"QVR_E2E_EXTRA", "1"}};
    const auto out = box.run(QVR_STOP_PROBE, {}, options);
    EXPECT_TRUE(out.started) << out.error;
    EXPECT_EQ(out.status, 0);
}
