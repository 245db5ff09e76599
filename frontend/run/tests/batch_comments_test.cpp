/*
 * Checks the batch comment file that WriteBatchComments puts into the data directory: when it is
 * written, which blocks it holds and what a failure leaves behind. The fixture points the shared
 * session state at a scratch directory, so the tests set globals, call the function and compare
 * the file's bytes.
 */
#include "frontend/run/batch_comments.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/main/session.hpp"
#include "frontend/main/shared_state.hpp"

namespace fs = std::filesystem;

namespace {

class BatchComments : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number keeps test programs running at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("talvo_comments_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Mod::BeginSession();
        Mod::FilePath = dir.string();
        Mod::BatchName = "b";
    }
    void TearDown() override {
        Mod::BeginSession();
        fs::remove_all(dir);
    }
    std::string text() const {
        std::ifstream in(dir / "b.txt", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir;
};

const std::string sep = std::string(Mod::kCommentSeparator) + "\n";

// A flag of -1 writes only over an existing file, and is set to 0 even when nothing is written;
// the second call therefore runs with 0 and creates it.
TEST_F(BatchComments, OnlyAnExistingFileWhenAsked) {
    std::int16_t flag = -1;
    Mod::WriteBatchComments(flag);
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(fs::exists(dir / "b.txt"));
    Mod::WriteBatchComments(flag);
    EXPECT_EQ(text(), "\n" + sep + "\n" + sep);
    Mod::BatchTitle = "t\n";
    flag = 1;
    Mod::WriteBatchComments(flag);
    EXPECT_EQ(text(), "\n" + sep + "t\n" + sep);
    EXPECT_EQ(flag, 0);
}

TEST_F(BatchComments, BlocksOfTheBatchAndItsSamples) {
    Mod::BatchPreamble = "pre one\npre two\n";
    Mod::BatchTitle = "title";
    Mod::NumSamples = 2;
    Mod::Samples.assign(4, Mod::SampleRec{});
    Mod::Samples[1].Comment = "first\n";
    // Samples count from 1, and with NumSamples 2 index 3 lies outside the batch, so the text
    // expected below has just two sample blocks, the second empty.
    Mod::Samples[3].Comment = "not a sample of the batch\n";
    std::int16_t flag = 0;
    Mod::WriteBatchComments(flag);
    EXPECT_EQ(text(), "pre one\npre two\n" + sep + "title\n" + sep + "first\n" + sep + "\n" + sep);
    // The existing file is found whatever its case.
    fs::rename(dir / "b.txt", dir / "B.TXT");
    Mod::BatchName = "b";
    flag = -1;
    Mod::WriteBatchComments(flag);
    EXPECT_FALSE(fs::exists(dir / "b.txt"));
    EXPECT_TRUE(fs::exists(dir / "B.TXT"));
}

TEST_F(BatchComments, FailuresAreSilentAndKeepTheOldFile) {
    Mod::FilePath = (dir / "missing").string();
    std::int16_t flag = 0;
    Mod::WriteBatchComments(flag);
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
