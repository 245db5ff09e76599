// The start-up's reckoning without windows: the engine's version number from its banner, the
// frame's caption, the splash wait across whole seconds and midnight, and the glossary's
// version line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "frontend/main/startup.hpp"

namespace {

TEST(StartupReckoning, EngineVersionNumberOfTheBanner) {
    struct Case {
        const char* banner;
        const char* item;
        std::int16_t major;
        std::int16_t number;
    };
    // major x 1000 + 100 x minor + the letter's place in the alphabet.
    const Case cases[] = {
        {"QVR v9.6i 30Riz16 rev 30Riz16", "v9.6i", 9, 9609},
        {"QVR v9.4g 1Jan10", "v9.4g", 9, 9407},
        {"QVR v10.12a x", "v10.12a", 10, 11201},
    };
    for (const Case& c : cases) {
        const std::string item = Mod::EngineVersionItem(c.banner);
        EXPECT_EQ(item, c.item);
        EXPECT_EQ(Mod::EngineVersionNumber(item, c.major), c.number) << c.banner;
    }
    EXPECT_THROW(Mod::EngineVersionNumber("v9.x", 9), std::invalid_argument);
    EXPECT_THROW(Mod::EngineVersionNumber("v9", 9), std::invalid_argument);
}

TEST(StartupReckoning, FrameCaption) {
    EXPECT_EQ(Mod::TalvoVersion(), "9.3.87");
    EXPECT_EQ(Mod::FrameCaption("v9.6i"), "Talvo v9.3.87:  running QVR version v9.6i");
    EXPECT_EQ(Mod::FrameCaption("v9.6i", "Rev: 12b more"),
              "Talvo v9.3.87 (rev: 12b):  running QVR version v9.6i");
}

TEST(StartupReckoning, SplashWaitEndsOneWholeSecondOn) {
    const double noon = 12 * 3600.0;
    // Shown at 12:00:00.4 it goes at 12:00:01; at 12:00:00.6 at 12:00:02.
    EXPECT_FALSE(Mod::SplashWaitOver(noon + 0.4, noon + 0.99));
    EXPECT_TRUE(Mod::SplashWaitOver(noon + 0.4, noon + 1.0));
    EXPECT_FALSE(Mod::SplashWaitOver(noon + 0.6, noon + 1.99));
    EXPECT_TRUE(Mod::SplashWaitOver(noon + 0.6, noon + 2.0));
    // Shown at 23:59:59.6, the clock passes midnight and the wait still ends.
    EXPECT_FALSE(Mod::SplashWaitOver(86399.6, 0.5));
    EXPECT_TRUE(Mod::SplashWaitOver(86399.6, 1.0));
}

TEST(StartupReckoning, GlossaryVersion) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("talvo_glossary_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "Glossary.rtf").string();
    EXPECT_EQ(Mod::GlossaryVersionOf(path), path + " not found");
    std::ofstream(path) << "{\\rtf1 header\nTalvo Glossary (v9.3) x\nGlossary (other)\n";
    EXPECT_EQ(Mod::GlossaryVersionOf(path), "Glossary for v9.3");
    std::ofstream(path) << "no such line\n";
    EXPECT_EQ(Mod::GlossaryVersionOf(path), path + " not found");
    std::filesystem::remove_all(dir);
}

}  // namespace
