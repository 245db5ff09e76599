/*
 * Checks that the run settings in Mod::Techen give the same engine call in three forms: the text
 * of MakeCommandLine, the words of MakeCommandArgv and the quoted script that WriteBAT leaves as
 * qvr.bat. The fixture fills Techen with known values and creates a batch file, because without
 * one the command comes out empty. WriteBAT works from Mod::TCNdummy and lets Techen take those
 * settings over only when the write succeeds, so the tests give the two records different speeds
 * and look at which one is left. One test also runs the script through /bin/sh, and the last one
 * reads back what the quoting helper wrote.
 */
#include "frontend/run/command_line.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <vector>

#include "frontend/platform/process.hpp"
#include "frontend/run/tests/run_fixture.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace {

using Mod::RunSettings;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

class CommandLine : public run_test::RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        Mod::BatchName = "Run7";
        // The letter case differs from BatchName on purpose: the batch file must be found as Run7
        // although it is stored as run7.SPC.
        write("run7.SPC", "");
        RunSettings& t = Mod::Techen;
        t.CMDspeed = "3";
        t.compression = 0, t.fwhm = 1, t.isotopes = 1, t.smoothing = 0, t.pointbypoint = 1;
        // Flags use -1 for yes and 0 for no. A LogCutoff of -1 stands for no cut-off, while
        // another negative value loses its sign: -2.5 is written as 2.5.
        t.RunBatch = 0, t.NotFromSPX = -1, t.FromQVRprf = -1, t.X2norm = -1, t.LogCutoff = -1;
        t.SimPUPfromSim = 0, t.PoissonNoise = 0;
    }
    std::string qvr() const { return eng + "/qvr"; }
};

// Each number is printed with a place for its sign, hence two blanks before 0 but one before -1.
// In the text the places of a missing normalisation and cut-off stay as blanks; in the argument
// vector they are left out. The speed word is derived: "0" becomes "p" with pile-up from the
// simulation, and noise adds another "p", which gives "pp"; "p" without that flag becomes "0".
TEST_F(CommandLine, LinesAndArgumentVectors) {
    const struct {
        const char* what;
        std::function<void(RunSettings&)> change;
        std::string tail;  // the line after "<eng>/qvr Run7 "
        Strings args;      // the arguments after Run7
    } cases[] = {
        {"plain", [](RunSettings&) {}, "3  0  1  1  0  1 x   ", {"3", "0", "1", "1", "0", "1", "x"}},
        {"pile-up from the simulation and noise",
         [](RunSettings& t) { t.CMDspeed = "0", t.SimPUPfromSim = -1, t.PoissonNoise = -1; },
         "pp  0  1  1  0  1 x   ", {"pp", "0", "1", "1", "0", "1", "x"}},
        {"pile-up from the data", [](RunSettings& t) { t.CMDspeed = "p"; },
         "0  0  1  1  0  1 x   ", {"0", "0", "1", "1", "0", "1", "x"}},
        {"empty speed", [](RunSettings& t) { t.CMDspeed.clear(); },
         "0  0  1  1  0  1 x   ", {"0", "0", "1", "1", "0", "1", "x"}},
        {"noise", [](RunSettings& t) { t.CMDspeed = "5", t.PoissonNoise = -1; },
         "5p  0  1  1  0  1 x   ", {"5p", "0", "1", "1", "0", "1", "x"}},
        {"run batch", [](RunSettings& t) { t.RunBatch = -1, t.NotFromSPX = 0, t.FromQVRprf = 0; },
         "3  0  1  1  0  1 n   ", {"3", "0", "1", "1", "0", "1", "n"}},
        {"from the result batch", [](RunSettings& t) { t.NotFromSPX = 0, t.FromQVRprf = 0; },
         "3  0  1  1  0  1 f   ", {"3", "0", "1", "1", "0", "1", "f"}},
        {"own profiles", [](RunSettings& t) { t.FromQVRprf = 0; },
         "3  0  1  1  0  1 p   ", {"3", "0", "1", "1", "0", "1", "p"}},
        {"cut-off only", [](RunSettings& t) { t.LogCutoff = 0.25f; },
         "3  0  1  1  0  1 x 1 0.25 ", {"3", "0", "1", "1", "0", "1", "x", "1", "0.25"}},
        // No cut-off is no word: the engine would run any number given as one.
        {"normalisation only", [](RunSettings& t) { t.X2norm = 0; },
         "3  0  1  1  0  1 x 0  ", {"3", "0", "1", "1", "0", "1", "x", "0"}},
        {"negative cut-off", [](RunSettings& t) { t.X2norm = 1, t.LogCutoff = -2.5f; },
         "3  0  1  1  0  1 x 1 2.5 ", {"3", "0", "1", "1", "0", "1", "x", "1", "2.5"}},
        {"negative compression", [](RunSettings& t) { t.compression = -1; },
         "3 -1  1  1  0  1 x   ", {"3", "-1", "1", "1", "0", "1", "x"}},
    };
    const RunSettings start = Mod::Techen;
    for (const auto& c : cases) {
        // Every case starts from the same record, so a row shows the effect of its own change and
        // not of the rows before it.
        Mod::Techen = start;
        c.change(Mod::Techen);
        EXPECT_EQ(Mod::MakeCommandLine(), qvr() + " Run7 " + c.tail) << c.what;
        Strings argv = {qvr(), "Run7"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(Mod::MakeCommandArgv(), argv) << c.what;
    }
    Mod::Techen = start;
    // Building the line also repairs the record: an empty speed is stored back as "0".
    Mod::Techen.CMDspeed.clear();
    Mod::MakeCommandLine();
    EXPECT_EQ(Mod::Techen.CMDspeed, "0");
}

TEST_F(CommandLine, NoBatchFileNoLineAndNoFile) {
    Mod::BatchName = "Run8";
    EXPECT_EQ(Mod::MakeCommandLine(), "");
    EXPECT_TRUE(Mod::MakeCommandArgv().empty());

    const RunSettings before = Mod::Techen;
    // The speeds differ (4 here, 3 in Techen), so a refused write that copied the settings anyway
    // would show below.
    Mod::TCNdummy.CMDspeed = "4";
    dialogs.answerBox(vb::vbOK, "File Run8.spc does not exist.")
        .answerBox(vb::vbOK, "Please select a batch file,  QVR.BAT cannot be written without one");
    // The flag goes in as the wish for a message box and comes back as the result: 0 after a
    // refusal, -1 after a success that was reported.
    std::int16_t flag = 1;
    EXPECT_FALSE(Mod::WriteBAT(flag));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(dialogs.boxes.back().title, "WriteBAT warning");
    EXPECT_EQ(Mod::Techen.CMDspeed, before.CMDspeed);
    EXPECT_FALSE(exists("qvr.bat"));

    // Without a batch name nothing is said.
    Mod::BatchName.clear();
    flag = 1;
    EXPECT_FALSE(Mod::WriteBAT(flag));
    EXPECT_EQ(Mod::Techen.CMDspeed, before.CMDspeed);
}

TEST_F(CommandLine, WrittenFromTheWorkingSettings) {
    // The first argument is the target. TCNdummy takes the speed 3 before Techen is set to 1, so
    // the 3 in the line proves which record was used, and Techen must hold 3 afterwards.
    Mod::AssignRunSettings(Mod::TCNdummy, Mod::Techen);
    Mod::Techen.CMDspeed = "1";
    const std::string line = qvr() + " Run7 3  0  1  1  0  1 x   ";
    dialogs.answerBox(vb::vbOK, "qvr.bat written successfully with " + line);
    std::int16_t flag = 1;
    EXPECT_TRUE(Mod::WriteBAT(flag));
    EXPECT_EQ(flag, -1);
    EXPECT_EQ(dialogs.boxes.back().prompt, "qvr.bat written successfully with " + line);
    EXPECT_EQ(Mod::Techen.CMDspeed, "3");
    // The script is not the plain line: it first changes to the data directory, and it quotes the
    // directory, the program and the batch name, but not the settings.
    EXPECT_EQ(read("qvr.bat"), "cd '" + data + "'\n'" + qvr() + "' 'Run7' 3  0  1  1  0  1 x   \n");
    // Without the flag no box.
    flag = 0;
    EXPECT_TRUE(Mod::WriteBAT(flag));
}

TEST_F(CommandLine, FailedWriteKeepsTheOldSettings) {
    // A directory with the name of the script makes the write fail whatever the user's rights are.
    fs::create_directories(fs::path(data) / "qvr.bat");
    Mod::TCNdummy = Mod::Techen;
    Mod::TCNdummy.CMDspeed = "5";
    dialogs.answerBox(vb::vbOK, "Can't write QVR.BAT: ");
    std::int16_t flag = 1;
    EXPECT_FALSE(Mod::WriteBAT(flag));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(dialogs.boxes.back().title, "WriteBAT error");
    EXPECT_EQ(Mod::Techen.CMDspeed, "3");
}

TEST_F(CommandLine, ShellRunsQvrBatWithTheSameArguments) {
    // Names that a shell would otherwise split or expand.
    const std::string batch = "a b'c;$(x)";
    Mod::BatchName = batch;
    write(batch + ".spc", "");
    // The blank and the apostrophe in the directory name test the quoting of the script's cd line
    // as well.
    Mod::FilePath = (fs::path(data) / "it's here").string();
    fs::create_directories(Mod::FilePath);
    // The batch file was written into the old data directory and has to follow FilePath, or
    // WriteBAT would refuse.
    fs::rename(fs::path(data) / (batch + ".spc"), fs::path(Mod::FilePath) / (batch + ".spc"));
    // The engine stand-in lists its program name, the working directory and the arguments.
    const std::string standIn = eng + "/qvr";
    // Each argument is printed in brackets on its own line, so a split, joined or empty argument
    // shows in the comparison. The file args.out lands in whatever directory the script has
    // changed to.
    std::ofstream(standIn) << "#!/bin/sh\n{ printf '%s\\n' \"$0\" \"$(pwd)\"; "
                              "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > args.out\n";
    ::chmod(standIn.c_str(), 0755);
    Mod::Techen.LogCutoff = 0.5f;
    Mod::AssignRunSettings(Mod::TCNdummy, Mod::Techen);
    std::int16_t flag = 0;
    ASSERT_TRUE(Mod::WriteBAT(flag));
    const Strings argv = Mod::MakeCommandArgv();
    // Eleven words: the program, the batch name, seven settings up to the letter, then 1 and 0.5
    // for the cut-off.
    ASSERT_EQ(argv.size(), 11u);
    EXPECT_EQ(argv[1], batch);

    platform::ProcessSpec spec;
    spec.argv = {"/bin/sh", (fs::path(Mod::FilePath) / "qvr.bat").string()};
    // The shell starts in another directory than the data, so the right working directory in the
    // output can come only from the script's cd.
    spec.workDir = root.string();
    auto p = platform::Process::start(spec);
    ASSERT_TRUE(p);
    p->wait(20000);
    ASSERT_EQ(p->exitStatus(), 0);
    std::string expected = argv[0] + "\n" + Mod::FilePath + "\n";
    for (std::size_t i = 1; i < argv.size(); ++i) expected += "[" + argv[i] + "]\n";
    std::ifstream in(fs::path(Mod::FilePath) / "args.out");
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), expected);
}

// Pieces that touch join into one word, so 'it'\''s' gives it's, and an empty pair of quotes still
// counts as a word. A backslash outside quotes escapes a quote but stays as it is before a letter,
// which keeps a path such as C:\Eng\qvr whole.
TEST(ShellWords, QuotedAndPlainWords) {
    const std::pair<std::string, Strings> cases[] = {
        {"  a  b\tc ", {"a", "b", "c"}},
        {"'a b' 'it'\\''s' ''", {"a b", "it's", ""}},
        {"\"x \\\"y\\\"\" z", {"x \"y\"", "z"}},
        {"C:\\Eng\\qvr Run7", {"C:\\Eng\\qvr", "Run7"}},
        {"", {}},
    };
    for (const auto& [line, words] : cases) EXPECT_EQ(Mod::ShellWords(line), words) << line;
    // What ShellQuote writes must come back as exactly one word, also for the empty string and for
    // text that already holds quotes or a backslash.
    for (const std::string w : {"plain", "a b'c;$(x)", "''", "", "\\'"})
        EXPECT_EQ(Mod::ShellWords(Mod::ShellQuote(w)), Strings{w}) << w;
}

}  // namespace
