/*
 * Checks the variation flags that go with a profile, as text on disk, as a matrix in the record
 * and as a choice in the technical combo. The number in QVRPRFordFL decides how they are made: -1
 * and 0 follow the amounts, 1 sets them all, 2 keeps them as edited. Records go out through
 * WritePRFord and come back through ReadPRFord, which drops to -1 when the text does not suit the
 * record. The tests share global state, namely the structure, the batch and sample numbers, the
 * technical view and the queued dialog replies, so these have to be in place before a call.
 */
#include "frontend/profile/prf_flags.hpp"

#include <gtest/gtest.h>

#include "frontend/profile/tests/profile_fixture.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace {

using profile_test::ProfileTest;

class PrfFlagsTest : public ProfileTest {
  protected:
    void SetUp() override {
        ProfileTest::SetUp();
        structure(2);
    }
    // One layer of 100 TFU with amounts 1 and 0.
    Mod::PRFrec oneLayer(int mode) {
        // The row holds the thickness in column 0 and the amounts in columns 1 and 2. Values
        // counts layers from 1 but VarFlags from 0, so this layer is Values(1, j) and VarFlags(0,
        // j).
        Mod::PRFrec rec = record({{100, 1, 0}}, 2);
        rec.QVRPRFordFL = static_cast<std::int16_t>(mode);
        return rec;
    }
};

TEST_F(PrfFlagsTest, WrittenByMode) {
    Mod::PRFrec rec = oneLayer(0);
    ASSERT_TRUE(Mod::WritePRFord(rec, 0));
    // The head is the layer count plus the word auto; the row has a flag per column: 100 gives 1,
    // amount 1 gives 1, amount 0 gives 0.
    EXPECT_EQ(read("QVRPRF.ORD"), "1  auto\n1  1  0\n");
    EXPECT_EQ(rec.VarFlags(0, 2), 0);

    rec = oneLayer(-1);
    ASSERT_TRUE(Mod::WritePRFord(rec, 0));
    EXPECT_EQ(read("QVRPRF.ORD"), "1  auto\n1  1  0\n");

    rec = oneLayer(1);
    ASSERT_TRUE(Mod::WritePRFord(rec, 0));
    EXPECT_EQ(read("QVRPRF.ORD"), "1\n1  1  1\n");
    // Mode 1 also fills the record's own flags, with -1 for true, even for the amount that is 0.
    for (int j = 0; j <= 2; ++j) EXPECT_EQ(rec.VarFlags(0, j), -1);

    rec = oneLayer(2);
    // Manual flags are written as they stand: column 1 stays 0 although its amount is 1, and the
    // -1 in column 2 becomes 1 in the file.
    rec.VarFlags(0, 0) = 0;
    rec.VarFlags(0, 2) = -1;
    ASSERT_TRUE(Mod::WritePRFord(rec, 0));
    EXPECT_EQ(read("QVRPRF.ORD"), "1\n0  0  1\n");

    // The flag file written over one of another letter case replaces it.
    write("qvrprf.ord", "old\n");
    // With the upper-case file gone, the writer has to find the lower-case one by ignoring case.
    // The two spellings are separate files only on a case-sensitive file system.
    std::remove((root / "data" / "QVRPRF.ORD").c_str());
    ASSERT_TRUE(Mod::WritePRFord(rec, 0));
    EXPECT_EQ(read("qvrprf.ord"), "1\n0  0  1\n");
    EXPECT_FALSE(exists("QVRPRF.ORD"));
}

TEST_F(PrfFlagsTest, SampleFilesAndFallback) {
    Mod::BatchName = "RunAB";
    Mod::NumSamples = 2;
    // Samples are counted from 1, so two samples need three entries.
    Mod::Samples.assign(3, Mod::SampleRec{});
    // The batch name is cut to three letters in lower case and followed by PRF and the sample
    // number in two digits; sample 0 stands for the general file.
    EXPECT_EQ(Mod::PRFordName(2), "runPRF02.ORD");
    EXPECT_EQ(Mod::PRFordName(0), "QVRPRF.ORD");

    Mod::CurSample = 2;
    Mod::PRFrec rec = oneLayer(1);
    Mod::WritePRFordFiles(rec, 0);
    EXPECT_EQ(read("QVRPRF.ORD"), "1\n1  1  1\n");
    EXPECT_EQ(read("runPRF02.ORD"), "1\n1  1  1\n");

    // A sample without its own flag file reads the general one.
    std::remove((root / "data" / "runPRF02.ORD").c_str());
    // These flags differ from the 1 1 1 written above, so the values checked below can only come
    // from this file.
    write("QVRPRF.ORD", "1\n0  1  1\n");
    rec = oneLayer(2);
    Mod::ReadPRFord(rec, 2);
    EXPECT_EQ(rec.QVRPRFordFL, 2);
    EXPECT_EQ(rec.VarFlags(0, 0), 0);
    EXPECT_EQ(rec.VarFlags(0, 2), -1);
}

TEST_F(PrfFlagsTest, ReadFallsBackOnAuto) {
    technical.open = true;
    // A fresh manual record for each case, so that a fallback to automatic in one does not leak
    // into the next. It has three layers of three columns, which is the shape a flag file must
    // match.
    const auto threeLayers = [&] {
        Mod::PRFrec r = record({{100, 1, 0}, {100, 0, 1}, {100, 1, 1}}, 2);
        r.QVRPRFordFL = 2;
        return r;
    };
    // Manual flags are accepted only if the count equals the record's three layers and each
    // layer's row has a readable flag for its three columns. One bad row drops the whole file to
    // -1. True and #FALSE# count as flags, and text after the needed items is ignored.
    struct Case {
        const char* file;
        int mode;
    } cases[] = {
        {"3 AUTO\n1 1 0\n1 0 1\n1 1 1\n", -1},
        {"2\n1 1 0\n1 0 1\n", -1},
        {"3\n1 1 0\n1 x 0\n1 1 1\n", -1},
        {"3\n1 1 0\n1 0\n1 1 1\n", -1},  // a short row
        {"3\n1 1 0\n1 0 1\n", -1},       // a missing row
        {"3\nTrue 1 0\n1 0 1\n1 1 #FALSE#\n", 2},
        {"3\n1 1 0\n1 0 1\n1 1 0 | comment\n", 2},
    };
    for (const auto& c : cases) {
        write("QVRPRF.ORD", c.file);
        Mod::PRFrec rec = threeLayers();
        Mod::ReadPRFord(rec, 0);
        EXPECT_EQ(rec.QVRPRFordFL, c.mode) << c.file;
        // Reading refreshes the combo too: automatic mode offers a single entry, while manual mode
        // has three with the list index equal to the mode.
        if (c.mode == -1) {
            EXPECT_EQ(technical.items, std::vector<std::string>{"(Auto)"}) << c.file;
            EXPECT_EQ(technical.listIndex, 0);
        } else {
            EXPECT_EQ(technical.items.size(), 3u);
            EXPECT_EQ(technical.listIndex, 2);
            // The amount here is 1, so flags derived from the amounts would give -1; the 0 agrees
            // with the file.
            EXPECT_EQ(rec.VarFlags(2, 2), 0);
        }
    }
    std::remove((root / "data" / "QVRPRF.ORD").c_str());
    Mod::PRFrec rec = threeLayers();
    Mod::ReadPRFord(rec, 0);
    EXPECT_EQ(rec.QVRPRFordFL, -1);
}

TEST_F(PrfFlagsTest, ModeShownByTheFlags) {
    Mod::PRFrec rec = record({{100, 1, 2}}, 2);
    // Both amounts are non-zero, so a full set of flags matches mode 0 as well as mode 1.
    for (int j = 0; j <= 2; ++j) rec.VarFlags(0, j) = -1;
    EXPECT_EQ(Mod::GetQVRPRFordFl(rec), 1);  // all set comes first
    rec = record({{100, 1, 0}}, 2);
    rec.VarFlags(0, 0) = -1;
    rec.VarFlags(0, 1) = -1;
    EXPECT_EQ(Mod::GetQVRPRFordFl(rec), 0);
    // Clearing the flag of the non-zero amount leaves a pattern that is neither full nor the one
    // the amounts give, which makes it manual.
    rec.VarFlags(0, 1) = 0;
    EXPECT_EQ(Mod::GetQVRPRFordFl(rec), 2);
    rec = Mod::PRFrec{};
    EXPECT_EQ(Mod::GetQVRPRFordFl(rec), 1);  // no layers

    // Flags smaller than the counts say.
    rec = record({{100, 1, 0}}, 2);
    // The count now claims three layers while the record was built with one. The mismatch gives
    // one warning and stores -1 in the record as well as returning it.
    rec.numLayers = 3;
    dialogs.answerBox(vb::vbOK, "Unexpected error in QVRPRF.ORD:  force AUTO");
    EXPECT_EQ(Mod::GetQVRPRFordFl(rec), -1);
    EXPECT_EQ(rec.QVRPRFordFL, -1);
    EXPECT_EQ(dialogs.boxes.back().title, "GetQVRPRFordFl");
    EXPECT_EQ(Mod::GetQVRPRFordFl(rec), -1);  // no second warning once automatic
}

TEST_F(PrfFlagsTest, TechnicalCombo) {
    technical.open = true;
    Mod::PRFrec rec = record({{100, 1, 0}}, 2);
    rec.VarFlags(0, 0) = -1;
    rec.VarFlags(0, 2) = -1;  // manual flags
    rec.QVRPRFordFL = 0;
    // The two numbers are the mode the flags show, 2, and the mode the record held, 0. The flags
    // win.
    dialogs.answerBox(vb::vbOK, "Unexpected error: QVRPRFordFL, keep = 2, 0");
    Mod::SetTechnicalORD(rec);
    EXPECT_EQ(dialogs.boxes.back().title, "SetTechnical ORD");
    EXPECT_EQ(rec.QVRPRFordFL, 2);
    // The call that corrects the mode stops before filling the combo; it takes a second call, with
    // flags and mode in agreement, to fill it.
    EXPECT_TRUE(technical.items.empty());
    EXPECT_EQ(technical.tooltipCalls, 0);

    rec.QVRPRFordFL = 2;
    Mod::SetTechnicalORD(rec);
    EXPECT_EQ(technical.items, (std::vector<std::string>{"(Default)", "All Zeros", "Manual"}));
    EXPECT_EQ(technical.listIndex, 2);
    // The entry is selected while the combo is disabled, and the combo is enabled afterwards.
    EXPECT_EQ(technical.enabledAtSelect, std::vector<bool>{false});
    EXPECT_TRUE(technical.enabled);
    EXPECT_EQ(technical.tooltipCalls, 1);

    // A closed window is left alone.
    technical = Mod::RecordingTechnicalOrdView{};
    rec.QVRPRFordFL = -1;
    Mod::SetTechnicalORD(rec);
    EXPECT_TRUE(technical.items.empty());
}

TEST_F(PrfFlagsTest, DefaultProfiles) {
    structure(3, false, 1);
    ASSERT_TRUE(Mod::WritePRFandORD("", false, ""));
    // An empty name means QVR.PRF. Each row has the thickness, three amounts, the roughness and
    // its variation mark.
    EXPECT_EQ(read("QVR.PRF"), "3\n100 1 0 0 0 0 \n100 0 1 0 0 0 \n100 0 0 1 0 0 \n");
    EXPECT_FALSE(exists("QVRPRF.ORD"));

    structure(3, true);
    ASSERT_TRUE(Mod::WritePRFandORD("d.prf", false, ""));
    // The inclusion takes the third LE, so only two layers are made; the last two zeros are its
    // fraction and its flag.
    EXPECT_EQ(read("d.prf"), "2\n100 1 0 0 0 \n100 0 1 0 0 \n");

    // Every default fits its structure and reads back with one pure layer per element.
    for (bool incl : {false, true}) {
        for (int model : {-1, 1, 6}) {
            structure(3, incl, model);
            ASSERT_TRUE(Mod::WritePRFandORD("d.prf", false, ""));
            EXPECT_TRUE(Mod::PRFfitsStructure("d.prf", Mod::STRfile)) << incl << model;
            Mod::PRFrec rec;
            ASSERT_TRUE(Mod::LoadPRFrec("d.prf", rec));
            EXPECT_EQ(rec.numLayers, incl ? 2 : 3);
            EXPECT_EQ(bool(rec.roughFL), model > 0) << incl << model;
            // This holds for model -1 as well, so roughVarFL alone does not tell whether there is
            // a roughness column.
            EXPECT_TRUE(rec.roughVarFL);
            EXPECT_EQ(rec.Values(1, 1), 1);
            EXPECT_EQ(rec.Values(2, 2), 1);
            EXPECT_EQ(rec.Values(1, 2), 0);
        }
    }
}

TEST_F(PrfFlagsTest, FlagFileFromTheProfile) {
    structure(3, false, 1);
    ASSERT_TRUE(Mod::WritePRFandORD("", true, ""));
    EXPECT_EQ(read("QVR.PRF"), "3\n100 1 0 0 0 0 \n100 0 1 0 0 0 \n100 0 0 1 0 0 \n");
    EXPECT_EQ(read("QVRPRF.ORD"), "3\n1 1 0 0 0 0 \n1 0 1 0 0 0 \n1 0 0 1 0 0 \n");

    // A profile that fits keeps its values; every item gets a flag.
    write("p.prf", " 2 \n50 .5 .5 0 3 1 \n20 0 1 1 0 0 7 \n");
    ASSERT_TRUE(Mod::WritePRFandORD("p.prf", true, "p.ord"));
    // Any non-zero item gives 1. The second row has seven items, one more than the structure's six
    // columns, and its closing 7 still gets a flag.
    EXPECT_EQ(read("p.ord"), "2\n1 1 1 0 1 1 \n1 0 1 1 0 0 1 \n");
    EXPECT_EQ(read("p.prf"), " 2 \n50 .5 .5 0 3 1 \n20 0 1 1 0 0 7 \n");

    // One that does not fit is replaced by the default first.
    write("p.prf", "1\n50 .5\n");
    // The row has two items, but three LEs with roughness need at least five: thickness, three
    // amounts and the roughness.
    ASSERT_TRUE(Mod::WritePRFandORD("p.prf", true, "p.ord"));
    EXPECT_EQ(read("p.prf"), "3\n100 1 0 0 0 0 \n100 0 1 0 0 0 \n100 0 0 1 0 0 \n");
    EXPECT_EQ(read("p.ord"), "3\n1 1 0 0 0 0 \n1 0 1 0 0 0 \n1 0 0 1 0 0 \n");

    // A flag file that cannot be written is reported.
    dialogs.answerBox(vb::vbOK, "Can't write nofolder/p.ord");
    EXPECT_FALSE(Mod::WritePRFandORD("p.prf", true, "nofolder/p.ord"));
    EXPECT_EQ(dialogs.boxes.back().title, "WritePRFandORD");
}

}  // namespace
