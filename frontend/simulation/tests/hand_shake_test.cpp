// The hand-shake files and marks without a window: status captions, the files watched for a
// sample, talk.w both ways (in either letter case), the start profile and the archive marks.

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/main/shared_state.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/simulation/hand_shake.hpp"
#include "frontend/simulation/tests/sim_fixture.hpp"

namespace {

using namespace Simulation;

class HandShakeTest : public sim_test::SimTest {};

TEST_F(HandShakeTest, StatusCaptionsAndTheirAdvance) {
    const char* words[] = {"not started", "initialising", "running", "waiting", "finished"};
    for (std::int16_t c = 0; c <= 4; ++c)
        EXPECT_EQ(Lbl2Cap(c), std::string("Simulation ") + words[c]);
    // Codes on either side of 0..4 must leave the bare prefix rather than read outside the table
    // of words.
    EXPECT_EQ(Lbl2Cap(5), "Simulation ");
    EXPECT_EQ(Lbl2Cap(-1), "Simulation ");
    // Finished and not started both lead to initialising. Waiting, initialising and a text that is
    // no status at all lead to running.
    EXPECT_EQ(AdvancedStatus(Lbl2Cap(4)), Lbl2Cap(1));
    EXPECT_EQ(AdvancedStatus(Lbl2Cap(0)), Lbl2Cap(1));
    EXPECT_EQ(AdvancedStatus(Lbl2Cap(3)), Lbl2Cap(2));
    EXPECT_EQ(AdvancedStatus(Lbl2Cap(1)), Lbl2Cap(2));
    EXPECT_EQ(AdvancedStatus("No control, timer stopped"), Lbl2Cap(2));
}

TEST_F(HandShakeTest, WatchedAndResultFilesOfASample) {
    Mod::BatchName = "abcdef";
    Mod::NumSamples = 100;
    // Sample 100 is written as a0, which keeps the number at two characters, and the batch name is
    // cut to its first three letters.
    Mod::CurSample = 100;
    Mod::Techen.FromQVRprf = 0;
    EXPECT_EQ(WatchedFileName(), "abca0.prf");
    EXPECT_EQ(ResultFileName(), "abca0.res");
    // The setting moves only the watched file to the common qvr.prf; the result file keeps the
    // sample's name.
    Mod::Techen.FromQVRprf = -1;
    EXPECT_EQ(WatchedFileName(), "qvr.prf");
    EXPECT_EQ(ResultFileName(), "abca0.res");
}

TEST_F(HandShakeTest, TalkFileIsRewrittenUnderItsOwnSpellingAndDeleted) {
    EXPECT_EQ(ReadTalkItem(), "");
    EXPECT_EQ(DeleteTalk(), "") << "no file, no complaint";
    EXPECT_EQ(WriteTalk("r"), "");
    EXPECT_EQ(read("talk.w"), "r\n");
    EXPECT_EQ(ReadTalkItem(), "r");
    // With the file now spelled talk.W, the next write must reuse it. A second file named talk.w
    // beside it would be the failure, which the following checks look for.
    std::filesystem::rename(std::filesystem::path(data) / "talk.w",
                            std::filesystem::path(data) / "talk.W");
    EXPECT_EQ(WriteTalk("t"), "");
    EXPECT_FALSE(exists("talk.w"));
    EXPECT_EQ(read("talk.W"), "t\n");
    EXPECT_EQ(ReadTalkItem(), "t");
    EXPECT_EQ(DeleteTalk(), "");
    EXPECT_FALSE(exists("talk.W"));
}

TEST_F(HandShakeTest, StartProfileHasOneLayerOfEveryElement) {
    // The first line is the layer count; the second is the thickness 25000 followed by an amount
    // of 1 for each element.
    EXPECT_EQ(StartProfileText(3), "1\n25000 1 1 1\n");
    EXPECT_EQ(StartProfileText(1), "1\n25000 1\n");
}

TEST_F(HandShakeTest, ArchiveMarksFollowWritesAndClears) {
    // Starts as true, so the first check also proves that a successful call resets it.
    bool failed = true;
    EXPECT_EQ(ArchiveMark("qvr.prf", 0, failed), 0) << "missing";
    EXPECT_FALSE(failed);
    write("qvr.prf", "1\n");
    // Mode 0 reads the mark, mode 2 clears it and mode 1 sets it, as the sequence below shows. A
    // file whose mark was never cleared counts as marked.
    EXPECT_EQ(ArchiveMark("QVR.PRF", 0, failed), 1) << "never cleared, found without case";
    EXPECT_EQ(ArchiveMark("qvr.prf", 2, failed), 0);
    EXPECT_EQ(ArchiveMark("qvr.prf", 0, failed), 0);
    // The new text also differs in length, so the rewrite changes more than the file's time.
    write("qvr.prf", "1\n1000 1\n");
    EXPECT_EQ(ArchiveMark("qvr.prf", 0, failed), 1) << "written since";
    EXPECT_EQ(ArchiveMark("qvr.prf", 2, failed), 0);
    EXPECT_EQ(ArchiveMark("qvr.prf", 1, failed), 0);
    EXPECT_EQ(ArchiveMark("qvr.prf", 0, failed), 1) << "set by mode 1";
    // An unknown mode answers 0 without reporting a failure, although the mark was read as 1 just
    // before.
    EXPECT_EQ(ArchiveMark("qvr.prf", 7, failed), 0);
    EXPECT_FALSE(failed);

    // A store that cannot be written: the mark cannot be kept.
    std::filesystem::remove_all(root / "config" / "Talvo");
    // A directory now takes the name archive, so no file of that name can be written there.
    std::filesystem::create_directories(root / "config" / "Talvo" / "archive");
    EXPECT_EQ(ArchiveMark("qvr.prf", 2, failed), -1);
    EXPECT_TRUE(failed);
}

}  // namespace
