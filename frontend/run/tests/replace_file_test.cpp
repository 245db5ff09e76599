/*
 * Checks how Mod::ReplaceFile treats a directory that may already hold the target under another
 * letter case: the old entry keeps its name and permission bits, and a failed call adds nothing.
 * The tests judge a call by its returned text, empty on success, and by the data directory's
 * listing.
 */
#include "frontend/run/replace_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "frontend/run/tests/run_fixture.hpp"

namespace {

namespace fs = std::filesystem;

class ReplaceFile : public run_test::RunTest {};

TEST_F(ReplaceFile, AFileOfAnotherCaseIsReplacedUnderItsOwnName) {
    write("Talvo.INI", "old\n");
    ::chmod((data + "/Talvo.INI").c_str(), 0640);
    EXPECT_EQ(Mod::ReplaceFile(data + "/talvo.ini", std::vector<std::string>{"a", "b"}), "");
    EXPECT_EQ(listing(), std::vector<std::string>{"Talvo.INI"});
    EXPECT_EQ(read("Talvo.INI"), "a\nb\n");
    struct stat st {};
    ::stat((data + "/Talvo.INI").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A new file gets the name as given.
    EXPECT_EQ(Mod::ReplaceFile(data + "/qvr.prf", std::string_view("x\n")), "");
    EXPECT_EQ(listing(), (std::vector<std::string>{"Talvo.INI", "qvr.prf"}));
}

TEST_F(ReplaceFile, FailuresSayWhereAndLeaveNothingBehind) {
    Mod::ReplaceStage stage = Mod::ReplaceStage::None;
    EXPECT_NE(Mod::ReplaceFile(data + "/none/x.txt", std::string_view("x"), &stage), "");
    EXPECT_EQ(stage, Mod::ReplaceStage::Open);
    // A directory cannot be replaced by a file, and QVR.BAT matches qvr.bat but for case, so this
    // fails at Open too.
    fs::create_directories(fs::path(data) / "QVR.BAT");
    EXPECT_NE(Mod::ReplaceFile(data + "/qvr.bat", std::string_view("x"), &stage), "");
    EXPECT_EQ(stage, Mod::ReplaceStage::Open);
    EXPECT_EQ(listing(), std::vector<std::string>{"QVR.BAT"});
}

}  // namespace
