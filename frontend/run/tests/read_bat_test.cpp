#include <gtest/gtest.h>

#include "frontend/run/command_line.hpp"
#include "frontend/run/tests/run_fixture.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace {

using Mod::RunSettings;

class ReadBat : public run_test::RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        Mod::BatchName = "b";
        write("b.spc", "");
    }
    // qvr.bat with the cd line and a command line whose words after the engine are given.
    void bat(const std::string& words) { write("qvr.bat", "cd " + data + "\n" + eng + "/qvr " + words + "\n"); }
    bool readInto(RunSettings& r, std::int16_t quiet = 0) {
        std::int16_t flag = quiet;
        const bool ok = Mod::ReadBAT(r, flag);
        EXPECT_EQ(flag, ok ? -1 : 0);
        return ok;
    }
};

TEST_F(ReadBat, WrittenRecordsComeBack) {
    struct Case {
        std::int16_t compression, fwhm, isotopes, smoothing, pbp, runBatch, noise;
        const char* speed;
        std::int16_t preset;
    } cases[] = {
        {7, 0, 1, 1, 0, -1, -1, "4", 4},
        {0, 1, 0, 0, 1, 0, 0, "x", 0},
        {9, 1, 1, 1, 1, -1, -1, "p", 0},
    };
    for (const Case& c : cases) {
        RunSettings& d = Mod::TCNdummy;
        d.compression = c.compression, d.fwhm = c.fwhm, d.isotopes = c.isotopes;
        d.smoothing = c.smoothing, d.pointbypoint = c.pbp, d.RunBatch = c.runBatch;
        d.NotFromSPX = -1, d.FromQVRprf = -1, d.PoissonNoise = c.noise, d.CMDspeed = c.speed;
        d.SimPUPfromSim = std::string(c.speed) == "p" ? -1 : 0;
        std::int16_t flag = 0;
        ASSERT_TRUE(Mod::WriteBAT(flag));
        // Read into a record holding the opposite of every value.
        RunSettings r = Mod::StartupRunSettings(0);
        r.compression = 2, r.fwhm = 1 - c.fwhm, r.isotopes = 1 - c.isotopes;
        r.smoothing = 1 - c.smoothing, r.pointbypoint = 1 - c.pbp;
        r.RunBatch = c.runBatch == 0 ? -1 : 0, r.PoissonNoise = c.noise == 0 ? -1 : 0;
        Mod::TCNpreset = 6;
        ASSERT_TRUE(readInto(r)) << c.speed;
        EXPECT_EQ(r.compression, c.compression);
        EXPECT_EQ(r.fwhm, c.fwhm);
        EXPECT_EQ(r.isotopes, c.isotopes);
        EXPECT_EQ(r.smoothing, c.smoothing);
        EXPECT_EQ(r.pointbypoint, c.pbp);
        EXPECT_EQ(r.RunBatch, c.runBatch);
        EXPECT_EQ(r.PoissonNoise, c.noise) << c.speed;
        EXPECT_EQ(r.CMDspeed, c.speed);
        EXPECT_EQ(r.SimPUPfromSim, d.SimPUPfromSim);
        EXPECT_EQ(Mod::TCNpreset, c.preset);
        EXPECT_EQ(Mod::CompareTCN(r, d, 0), 0) << "the command-line part differs";
    }
}

TEST_F(ReadBat, NormalisationAndCutoffComeBack) {
    const struct {
        std::int16_t norm;
        float cutoff;
        std::int16_t normBack;
        float cutoffBack;
    } cases[] = {// The engine runs a cut-off below 1 as 1, and no cut-off as no word.
                 {1, 0.25f, 1, 1}, {-1, -1, -1, -1}, {0, 2, 0, 2}, {-1, 0.5f, 1, 1}, {0, -1, 0, -1},
                 {1, 2.5f, 1, 2.5f}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        Mod::TCNdummy.X2norm = c.norm;
        Mod::TCNdummy.LogCutoff = c.cutoff;
        std::int16_t flag = 0;
        ASSERT_TRUE(Mod::WriteBAT(flag));
        RunSettings r;
        ASSERT_TRUE(readInto(r));
        EXPECT_EQ(r.X2norm, c.normBack) << c.norm << " " << c.cutoff;
        EXPECT_FLOAT_EQ(r.LogCutoff, c.cutoffBack) << c.norm << " " << c.cutoff;
    }
}

TEST_F(ReadBat, IllegalFlagWords) {
    const std::string c = "Illegal compression in QVR.BAT is ignored (value is ";
    const struct {
        const char* words;
        std::vector<std::string> messages;
        std::int16_t compression, smoothing, pointbypoint;
    } cases[] = {
        {"b 3 3.5 1 1 0 1 x", {c + "3.5)"}, 4, 0, 1},
        {"b 3 12 1 1 0 1 x", {c + "12)", c + "12)"}, 5, 0, 1},
        {"b 3 '' 1 1 0 1 x", {c + ")"}, 0, 0, 1},
        {"b 3 2 1 1 2 1 x", {}, 2, 1, 1},
        {"b 3 2 1 1 1 2 x",
         {"Illegal point-by-point profiles flag in QVR.BAT is ignored (value is '2'): flag set as 2"},
         2, 1, 0},
        {"b 3 2 1 1 1 1.5 x",
         {"Illegal point-by-point profiles flag in QVR.BAT is ignored (value is '1.5'): flag set as 2"},
         2, 1, 0},
    };
    for (const auto& k : cases) {
        bat(k.words);
        for (const auto& m : k.messages) dialogs.answerBox(vb::vbOK, m);
        RunSettings r;
        r.compression = 5, r.smoothing = 1, r.pointbypoint = 0;
        const std::size_t before = dialogs.boxes.size();
        EXPECT_TRUE(readInto(r)) << k.words;
        ASSERT_EQ(dialogs.boxes.size() - before, k.messages.size()) << k.words;
        for (std::size_t i = 0; i < k.messages.size(); ++i)
            EXPECT_EQ(dialogs.boxes[before + i].prompt, k.messages[i]);
        EXPECT_EQ(r.compression, k.compression) << k.words;
        EXPECT_EQ(r.smoothing, k.smoothing) << k.words;
        EXPECT_EQ(r.pointbypoint, k.pointbypoint) << k.words;
    }
}

TEST_F(ReadBat, BrokenFiles) {
    RunSettings r;
    // No file, an empty one.
    dialogs.answerBox(vb::vbOK, "File qvr.bat does not exist.");
    EXPECT_FALSE(readInto(r));
    write("qvr.bat", "");
    EXPECT_FALSE(readInto(r));

    const struct {
        std::string text;
        const char* message;
        const char* title;
    } cases[] = {
        {"cd " + data + "\n", "Error in reading qvr.bat", "QVRsetup: unknown error condition"},
        // Not the directory line: read as the command line.
        {"CD " + data + "\n" + eng + "/qvr b 3\n", "Error in reading qvr.bat",
         "QVRsetup: unknown error condition"},
        // A first word that names no engine.
        {"cd " + data + "\n/other/qvx b 3 0 1 1 0 1 x\n", "Error in reading qvr.bat",
         "QVRsetup: unknown error condition"},
        {"cd " + data + "\n" + eng + "/qvr b 3 99999 1 1 0 1 x\n", "Error in reading qvr.bat",
         "QVRsetup: unknown error condition"},
    };
    for (const auto& c : cases) {
        write("qvr.bat", c.text);
        dialogs.answerBox(vb::vbOK, c.message);
        EXPECT_FALSE(readInto(r)) << c.text;
        EXPECT_EQ(dialogs.boxes.back().title, c.title) << c.text;
    }
    EXPECT_EQ(dialogs.boxes.back().prompt,
              "Error in reading qvr.bat");
    EXPECT_TRUE(Mod::WarningsShown);
}

TEST_F(ReadBat, TheDirectoryLine) {
    RunSettings r;
    // Another directory only warns.
    write("qvr.bat", "cd /else\n" + eng + "/qvr b 3 0 1 1 0 1 x\n");
    dialogs.answerBox(vb::vbOK, "filepath in QVR.BAT (/else: current path is " + data +
                                    ") is different! (Ignore!)");
    EXPECT_TRUE(readInto(r));
    EXPECT_EQ(dialogs.boxes.back().title, "QVRsetup warning (ReadBAT)");
    // A quiet read says nothing and leaves the warnings on.
    EXPECT_TRUE(readInto(r, 1));
    EXPECT_TRUE(Mod::WarningsShown);
    // Without the line the first line is the command line, here unquoted.
    write("qvr.bat", eng + "/qvr b 5  1  0  1  0  0 n   \n");
    EXPECT_TRUE(readInto(r));
    EXPECT_EQ(r.CMDspeed, "5");
    EXPECT_EQ(r.compression, 1);
    EXPECT_EQ(r.fwhm, 0);
    EXPECT_EQ(r.pointbypoint, 0);
    EXPECT_EQ(r.RunBatch, -1);
    EXPECT_EQ(r.X2norm, -1);
    EXPECT_FLOAT_EQ(r.LogCutoff, -1);
}

TEST_F(ReadBat, AnotherBatch) {
    RunSettings r;
    write("qvr.bat", "cd " + data + "\n" + eng + "/qvr other 3 0 1 1 0 1 x\n");
    dialogs.answerBox(vb::vbNo, "QVR.BAT names a different batchfile (other) from current one (b)");
    EXPECT_FALSE(readInto(r));
    EXPECT_EQ(Mod::BatchName, "other");
    EXPECT_EQ(dialogs.boxes.back().title, "ReadBAT error");

    // Yes runs the set-up window's write, then the second question; No there goes on.
    Mod::BatchName = "b";
    dialogs.answerBox(vb::vbYes, "QVR.BAT names a different batchfile")
        .answerBox(vb::vbNo, "There is a different batch file in QVR.BAT (other: current batch "
                             "file is b)! Do you want to use the current batch file in QVR.BAT?");
    EXPECT_TRUE(readInto(r));
    EXPECT_EQ(setup.writeAndExit, 1);
    EXPECT_EQ(Mod::BatchName, "b");

    // Yes to the second question writes qvr.bat for the current batch.
    dialogs.answerBox(vb::vbYes, "QVR.BAT names a different batchfile")
        .answerBox(vb::vbYes, "There is a different batch file")
        .answerBox(vb::vbOK, "qvr.bat written successfully with " + eng + "/qvr b ");
    EXPECT_TRUE(readInto(r));
    EXPECT_NE(read("qvr.bat").find("'b'"), std::string::npos);

    // Quietly, or without a batch, the batch of qvr.bat is taken.
    Mod::BatchName.clear();
    write("qvr.bat", "cd " + data + "\n" + eng + "/qvr other 3 0 1 1 0 1 x\n");
    EXPECT_TRUE(readInto(r));
    EXPECT_EQ(Mod::BatchName, "other");
}

TEST_F(ReadBat, IllegalSpeedIsAskedEvenWhenQuiet) {
    RunSettings r;
    r.CMDspeed = "2";
    bat("b 9 0 1 1 0 1 x");
    dialogs.answerBox(vb::vbNo,
                      "Illegal speed in QVR.BAT is ignored (value is 9) Do you want to exit this "
                      "read routine? (Y/N)");
    EXPECT_TRUE(readInto(r, 1));
    EXPECT_EQ(r.CMDspeed, "2");
    EXPECT_EQ(dialogs.boxes.back().title, "ReadBAT");
    dialogs.answerBox(vb::vbYes, "Illegal speed").answerBox(vb::vbOK, "Error in reading qvr.bat");
    EXPECT_FALSE(readInto(r, 1));
    EXPECT_TRUE(Mod::WarningsShown);
    // Cancel there silences warnings only for the read: the main window says so too.
    dialogs.answerBox(vb::vbCancel, "Illegal speed").answerBox(vb::vbOK, "Error in reading qvr.bat");
    EXPECT_FALSE(readInto(r, 1));
    EXPECT_TRUE(Mod::WarningsShown);
    EXPECT_EQ(view.labelCaption(Mod::LabelId::Label19), "Warnings shown");
}

// The command line as the engine is run by hand (its plain name from the search path), as
// the front end wrote it before the engine or the folder moved, and as another system names it:
// each is read, a named directory that is not the engine's is said once, and the words come as
// the engine takes them.
TEST_F(ReadBat, EveryFormOfTheEngineWord) {
    const std::string moved = "filepath of QVR.EXE in QVR.BAT (";
    const struct {
        std::string line;
        std::string box;  // empty: none
    } cases[] = {
        {"qvr b 2 4 1 0 0 0 x 1 0", ""},
        {"./qvr b 2 4 1 0 0 0 x 1 0", moved + ".: current path is " + eng + ") is different! (Ignore!)"},
        {"'" + eng + "/' b 2 4 1 0 0 0 x 1 0", "x"},
        {"'" + eng + "/qvr' 'b' 2  4  1  0  0  0 x 1 0 ", ""},
        {"'" + eng + "//qvr' 'b' 2  4  1  0  0  0 x 1 0 ", ""},
        {"'/elsewhere/engine/qvr' 'b' 2  4  1  0  0  0 x 1 0 ",
         moved + "/elsewhere/engine: current path is " + eng + ") is different! (Ignore!)"},
        {"C:\\Eng\\QVR.EXE b 2 4 1 0 0 0 x 1 0",
         moved + "C:\\Eng: current path is " + eng + ") is different! (Ignore!)"},
    };
    for (const auto& c : cases) {
        write("qvr.bat", c.line + "\n");
        if (c.box == "x") {
            // A directory alone names no engine.
            dialogs.answerBox(vb::vbOK, "Error in reading qvr.bat");
            RunSettings r;
            EXPECT_FALSE(readInto(r)) << c.line;
            continue;
        }
        if (!c.box.empty()) dialogs.answerBox(vb::vbOK, c.box);
        const std::size_t before = dialogs.boxes.size();
        RunSettings r;
        ASSERT_TRUE(readInto(r)) << c.line;
        ASSERT_EQ(dialogs.boxes.size() - before, c.box.empty() ? 0u : 1u) << c.line;
        if (!c.box.empty()) {
            EXPECT_EQ(dialogs.boxes.back().prompt, c.box);
        }
        EXPECT_EQ(r.CMDspeed, "2") << c.line;
        EXPECT_EQ(r.compression, 4) << c.line;
        EXPECT_EQ(r.isotopes, 0) << c.line;
        EXPECT_EQ(r.RunBatch, 0) << c.line;
        EXPECT_EQ(r.X2norm, 1) << c.line;
        EXPECT_FLOAT_EQ(r.LogCutoff, 0) << c.line;
    }
}

// The last three words as the engine reads them: no selection letter runs every sample, a
// normalisation word starting with 0 is off, and a cut-off other than "0" is at least 1.
TEST_F(ReadBat, TheLastWordsAsTheEngineTakesThem) {
    const struct {
        const char* words;
        std::int16_t runBatch, norm;
        float cutoff;
    } cases[] = {
        {"b 3 0 1 1 0 1", -1, -1, -1},       {"b 3 0 1 1 0 1 n", -1, -1, -1},
        {"b 3 0 1 1 0 1 x 0.5", 0, 0, -1},   {"b 3 0 1 1 0 1 x 1 0", 0, 1, 0},
        {"b 3 0 1 1 0 1 x 1 0.5", 0, 1, 1},  {"b 3 0 1 1 0 1 x 1 -2", 0, 1, 1},
        {"b 3 0 1 1 0 1 x 1 2.5", 0, 1, 2.5f},
    };
    for (const auto& c : cases) {
        bat(c.words);
        RunSettings r;
        r.RunBatch = 7;
        ASSERT_TRUE(readInto(r)) << c.words;
        EXPECT_EQ(r.RunBatch, c.runBatch) << c.words;
        EXPECT_EQ(r.X2norm, c.norm) << c.words;
        EXPECT_FLOAT_EQ(r.LogCutoff, c.cutoff) << c.words;
    }
}

}  // namespace
