#include "frontend/run/technical_file.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/setup_rules.hpp"
#include "frontend/run/tests/run_fixture.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace {

using Mod::RunSettings;
namespace fs = std::filesystem;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string join(const std::vector<std::string>& lines, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + "\n";
    return text;
}

class TechnicalFile : public run_test::RunTest {
  protected:
    // The 30 lines of the fallback values, as the engine's reader takes them.
    std::vector<std::string> fallbackLines() {
        RunSettings r;
        Mod::TechnicalFallback(r);
        return Mod::TechnicalFileLines(r);
    }
    std::string writeNamed(std::string name) {
        Mod::QVRcontrol::writeTCN(name);
        return name;
    }
};

TEST_F(TechnicalFile, LinesOfTheFallbackValues) {
    Mod::TechnicalFallback(Mod::Techen);
    EXPECT_EQ(writeNamed("run"), "run");
    const std::string text = read("run.tcn");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    ASSERT_EQ(text.back(), '\n');
    const auto lines = linesOf(text);
    ASSERT_EQ(lines.size(), 30u);
    const std::vector<std::string> head = {" 1",   " 1  .02", " 1  10",    " 0  .01",  " 1  .1",
                                           " 0  .1", " .9",    " .23  .52", " 40  100", " 75000"};
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << i + 1;
    EXPECT_EQ(lines[15], " 50000");
    EXPECT_EQ(lines[19], " 1 ");
    EXPECT_EQ(lines[20], " 0 ");
    EXPECT_EQ(lines[22], " 5000");
    EXPECT_EQ(lines[29], " 0");
    EXPECT_EQ(setup.captions, std::vector<std::string>{"QVRsetup: run.tcn"});
}

TEST_F(TechnicalFile, NamesOfTheFileWritten) {
    Mod::TCNpreset = 3;
    EXPECT_EQ(writeNamed(""), "Normal.TCN");
    EXPECT_TRUE(exists("Normal.TCN"));
    Mod::TCNpreset = 0;
    writeNamed("");
    EXPECT_TRUE(exists("qvr.tcn"));
    Mod::dlg_FileName = "typed.tcn";
    writeNamed("");
    EXPECT_TRUE(exists("typed.tcn"));
    Mod::dlg_FileName.clear();
    // A name with a folder goes there; an existing file of another case is replaced.
    fs::create_directories(root / "d.x");
    writeNamed((root / "d.x" / "mine").string());
    EXPECT_TRUE(fs::exists(root / "d.x" / "mine.tcn"));
    write("NORMAL.tcn", "old\n");
    fs::remove(fs::path(data) / "Normal.TCN");
    Mod::TCNpreset = 3;
    writeNamed("");
    EXPECT_FALSE(exists("Normal.TCN"));
    EXPECT_EQ(linesOf(read("NORMAL.tcn")).size(), 22u)
        << "settings that hold none of the optional lines leave them to the engine";
}

TEST_F(TechnicalFile, ZerosAreAskedFirst) {
    write("z.tcn", "old file\r\n");
    Mod::Techen = RunSettings{};
    Mod::Techen.fwhm = 1;
    dialogs.answerBox(vb::vbNo, "You are about to write a *.tcn file full of zeros!  Do you want to "
                                "continue? (Cancel to stop in debug mode)");
    writeNamed("z.tcn");
    EXPECT_EQ(dialogs.boxes.back().title, "QVRcontrol.writeTCN warning");
    dialogs.answerBox(vb::vbCancel, "full of zeros");
    writeNamed("z.tcn");
    EXPECT_EQ(read("z.tcn"), "old file\r\n");
    EXPECT_TRUE(setup.captions.empty());
    dialogs.answerBox(vb::vbYes, "full of zeros");
    writeNamed("z.tcn");
    EXPECT_EQ(linesOf(read("z.tcn"))[18], " 1");
}

TEST_F(TechnicalFile, FailedWritesKeepTheOldFile) {
    const std::string old = std::string(200, 'x') + "\n";
    write("qvr.tcn", old);
    Mod::TechnicalFallback(Mod::Techen);
    const std::string path = data + "/qvr.tcn";
    // Files may grow to 32 bytes: the write fails in line 6.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit{}, saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    limit.rlim_cur = 32;
    setrlimit(RLIMIT_FSIZE, &limit);
    dialogs.answerBox(vb::vbOK, "Can't Open " + path + " for writing");
    writeNamed("qvr.tcn");
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(dialogs.boxes.back().title, "Please Check");
    EXPECT_EQ(read("qvr.tcn"), old);
    EXPECT_EQ(listing(), std::vector<std::string>{"qvr.tcn"});
    EXPECT_TRUE(setup.captions.empty());

    // A folder that does not exist: the file cannot be opened.
    Mod::FilePath = data + "/missing";
    dialogs.answerBox(vb::vbOK, "Error in writing to " + data + "/missing/qvr.tcn");
    writeNamed("qvr.tcn");
    EXPECT_EQ(dialogs.boxes.back().title, "Please Check");
}

TEST_F(TechnicalFile, RequiredAndOptionalLines) {
    const auto lines = fallbackLines();
    RunSettings r;
    r.imaxnlays = 11, r.icross = 12, r.innstop = 13, r.f4_nlays = 14, r.f4_thick = 15;
    r.f4_comp = 16, r.flagndp[1] = 17, r.flagndp[2] = 18;
    const RunSettings tail = r;
    // The optional lines a file lacks take the values the engine's reader gives them without
    // the lines (2000 internal layers, 1000 cross-section and stopping values, every layer
    // freedom and background flag 1), and a write gives the file back as it was.
    write("t22.tcn", join(lines, 22));
    EXPECT_TRUE(Mod::ReadTCN(data + "/t22.tcn", r));
    EXPECT_EQ(r.pointbypoint, 1);
    EXPECT_FLOAT_EQ(r.maxthick, 50000);
    EXPECT_EQ(r.imaxnlays, 2000);
    EXPECT_EQ(r.icross, 1000);
    EXPECT_EQ(r.innstop, 1000);
    EXPECT_EQ(r.f4_nlays + r.f4_thick + r.f4_comp, 3);
    EXPECT_EQ(r.flagndp[1], 1);
    EXPECT_EQ(r.flagndp[2], 1);
    EXPECT_EQ(r.tailLines, 0);
    EXPECT_EQ(Mod::TechnicalFileLines(r), std::vector<std::string>(lines.begin(), lines.begin() + 22));
    write("t24.tcn", join(lines, 24));
    EXPECT_TRUE(Mod::ReadTCN(data + "/t24.tcn", r));
    EXPECT_EQ(r.icross, 3000);
    EXPECT_EQ(r.innstop, 1000);
    EXPECT_EQ(Mod::TechnicalFileLines(r), std::vector<std::string>(lines.begin(), lines.begin() + 24));
    // An edit of a later line holds it and the lines before it, as the window shows them.
    std::string text = "0";
    EXPECT_EQ(Mod::EnterParameter(r, 24, text), Mod::EnterResult::Accepted);
    const auto edited = Mod::TechnicalFileLines(r);
    ASSERT_EQ(edited.size(), 29u);
    EXPECT_EQ(edited[24], " 1000");
    EXPECT_EQ(edited[28], " 0");
    // A value beyond 16 bits, which the engine takes, is read with the lines after it.
    std::vector<std::string> wide = lines;
    wide[24] = "70000";
    wide[29] = "1";
    write("wide.tcn", join(wide, 30));
    r = tail;
    EXPECT_TRUE(Mod::ReadTCN(data + "/wide.tcn", r));
    EXPECT_EQ(r.icross, 3000);
    EXPECT_EQ(r.innstop, 70000);
    EXPECT_EQ(r.flagndp[2], 1);
    EXPECT_EQ(r.tailLines, 8);
    const auto written = Mod::TechnicalFileLines(r);
    ASSERT_EQ(written.size(), 30u);
    EXPECT_EQ(Mod::Trim(written[24]), "70000");
    // A line beyond 32 bits, which the engine does not read, ends the reading there.
    std::vector<std::string> bad = lines;
    bad[24] = "3000000000";
    write("bad.tcn", join(bad, 30));
    r = tail;
    EXPECT_TRUE(Mod::ReadTCN(data + "/bad.tcn", r));
    EXPECT_EQ(r.icross, 3000);

    write("t21.tcn", join(lines, 21));
    EXPECT_FALSE(Mod::ReadTCN(data + "/t21.tcn", r));
    EXPECT_FALSE(Mod::ReadTCN(data + "/none.tcn", r));
}

TEST_F(TechnicalFile, NumbersAsTheReaderTakesThem) {
    const auto lines = fallbackLines();
    const struct {
        std::size_t line;
        const char* text;
        bool ok;
        std::function<void(const RunSettings&)> check;
    } cases[] = {
        // As the engine reads the file: a remark after a line's values is dropped, a read
        // that lacks a value takes it from the next line, and a text that is not a number of
        // the field's kind (a letter, a decimal on an integer line) is refused.
        {2, "1, .02 remark", true,
         [](const RunSettings& r) { EXPECT_EQ(r.fitflag[1], 1); EXPECT_FLOAT_EQ(r.gainvar, 0.02f); }},
        {4, "1", false, [](const RunSettings&) {}},
        {1, "2.5", false, [](const RunSettings&) {}},
        {1, "3.5", false, [](const RunSettings&) {}},
        {1, "x", false, [](const RunSettings&) {}},
        {17, "-2.5", false, [](const RunSettings&) {}},
        {8, " 1E-05  -.5x", false, [](const RunSettings&) {}},
        {8, " 1E-05  -.5", true,
         [](const RunSettings& r) { EXPECT_FLOAT_EQ(r.ak, 1e-5f); EXPECT_FLOAT_EQ(r.bk, -0.5f); }},
        {8, "1.5d-2,2*", true,
         [](const RunSettings& r) { EXPECT_FLOAT_EQ(r.ak, 0.015f); EXPECT_FLOAT_EQ(r.bk, 0.52f); }},
        {7, "abc", false, [](const RunSettings&) {}},
        {10, "75000.5", false, [](const RunSettings&) {}},
        // The engine reads line 9 as two reals and the whole numbers as 32-bit values.
        {9, "40000 100", true, [](const RunSettings& r) { EXPECT_FLOAT_EQ(r.al, 40000); }},
        {9, "40 32768", true, [](const RunSettings& r) { EXPECT_FLOAT_EQ(r.bl, 32768); }},
        {9, "40.5 100", true, [](const RunSettings& r) { EXPECT_FLOAT_EQ(r.al, 40.5f); }},
        {17, "70000", true, [](const RunSettings& r) { EXPECT_EQ(r.nlini, 70000); }},
        {17, "3000000000", false, [](const RunSettings&) {}},
        {9, "-32768 32767", true,
         [](const RunSettings& r) { EXPECT_EQ(r.al, -32768); EXPECT_EQ(r.bl, 32767); }},
        {10, "1E+39", false, [](const RunSettings&) {}},
    };
    for (const auto& c : cases) {
        auto changed = lines;
        changed[c.line - 1] = c.text;
        write("n.tcn", join(changed, 30));
        RunSettings r;
        // An empty value keeps the field's earlier one: here the file's own.
        r.bk = 0.52f;
        EXPECT_EQ(Mod::ReadTCN(data + "/n.tcn", r), c.ok) << c.line << ": " << c.text;
        c.check(r);
    }
}

TEST_F(TechnicalFile, WrittenAndReadBack) {
    RunSettings& t = Mod::Techen;
    t = RunSettings{};
    t.Flagoldb = 3;
    t.fitflag = {0, 1, 0, 0, 0, 1};
    t.gainvar = 0.1234567f, t.offsetvar = -12.5f, t.quadvar = 1e-5f, t.chargevar = 7654321;
    t.msflag = 1, t.msvar = 0.3333333f, t.P0 = 0.75f, t.ak = 1.5e-7f, t.bk = 2.5e8f;
    t.al = -300, t.bl = 32767, t.maxtrans = 123457, t.error1 = 0.0001f, t.error2 = 9.999999f;
    t.Tminimo = 1e-3f, t.accmax = 0.0625f, t.factnlay = 1.125f, t.xdmin = 199.9f;
    t.maxthick = 5e5f, t.nlini = 49, t.compression = 9, t.fwhm = 0, t.isotopes = 1;
    t.smoothing = 1, t.pointbypoint = 0, t.imaxnlays = 5001, t.icross = 3001, t.innstop = 999;
    t.f4_nlays = 0, t.f4_thick = 1, t.f4_comp = 0, t.flagndp = {0, 1, 0};
    writeNamed("rt");
    RunSettings r = Mod::StartupRunSettings(0);
    r.CMDspeed = "6";
    ASSERT_TRUE(Mod::ReadTCN(data + "/rt.tcn", r));
    // The fields the file does not hold keep their values.
    r.fitflag[3] = t.fitflag[3], r.sparevar = t.sparevar;
    r.CMDspeed = t.CMDspeed, r.FromQVRprf = t.FromQVRprf, r.BI = t.BI;
    r.X2norm = t.X2norm, r.LogCutoff = t.LogCutoff;
    EXPECT_EQ(Mod::CompareTCN(r, t, 0), 0);
    for (auto [a, b] : {std::pair{r.gainvar, t.gainvar}, {r.msvar, t.msvar}, {r.ak, t.ak},
                        {r.maxtrans, t.maxtrans}, {r.error2, t.error2}})
        EXPECT_FLOAT_EQ(a, b);
    EXPECT_EQ(r.fitflag[5], 1);
    EXPECT_EQ(r.fitflag[4], 0);
}

TEST_F(TechnicalFile, SwitchesShownByTheSetupWindow) {
    auto lines = fallbackLines();
    lines[18] = " 0";
    lines[17] = " 6";
    write("f.tcn", join(lines, 30));
    Mod::TCNdummy.fwhm = 1, Mod::TCNdummy.isotopes = 1, Mod::TCNdummy.smoothing = 0;
    // A run at a speed of the command line takes its switches from qvr.bat: the file's are
    // not the run set-up's, and the file is written back with its own.
    Mod::TCNdummy.CMDspeed = "2";
    RunSettings commandLine = Mod::TCNdummy;
    ASSERT_TRUE(Mod::ReadTCN(data + "/f.tcn", commandLine));
    EXPECT_TRUE(setup.mouseDowns.empty());
    EXPECT_TRUE(setup.compressions.empty());
    EXPECT_EQ(commandLine.fwhm, 1);
    EXPECT_EQ(commandLine.compression, Mod::TCNdummy.compression);
    EXPECT_EQ(Mod::TechnicalFileLines(commandLine), lines);
    // A custom run reads them from the file: the set-up shows the file's.
    commandLine.CMDspeed = "6";
    EXPECT_EQ(Mod::TechnicalFileLines(commandLine)[18], " 1") << "the run's switch is written";
    Mod::TCNdummy.CMDspeed = "6";
    RunSettings copy = Mod::TCNdummy;
    ASSERT_TRUE(Mod::ReadTCN(data + "/f.tcn", copy));
    ASSERT_EQ(setup.mouseDowns.size(), 1u);
    EXPECT_EQ(setup.mouseDowns[0].index, 3);
    EXPECT_EQ(setup.mouseDowns[0].button, 1);
    EXPECT_EQ(setup.mouseDowns[0].shift, 0);
    EXPECT_EQ(setup.compressions, std::vector<std::int16_t>{6});
    setup.mouseDowns.clear();
    ASSERT_TRUE(Mod::ReadTCN(data + "/f.tcn", Mod::TCNdummy));
    EXPECT_TRUE(setup.mouseDowns.empty());
    EXPECT_EQ(Mod::TCNdummy.fwhm, 0);
}

class ReadIntoWorkingSettings : public TechnicalFile {};

TEST_F(ReadIntoWorkingSettings, NamesThatAreRefused) {
    const RunSettings before = Mod::TCNdummy;
    for (const char* name : {"abc.txt", "my.run.tcn"}) {
        write(name, join(fallbackLines(), 30));
        Mod::dlg_FileName = name;
        dialogs.answerBox(vb::vbOK, data + "/" + name + " is not a tcn file");
        Mod::Technical::Check2_Click();
        EXPECT_EQ(dialogs.boxes.back().title, "Technical.Check2: Please Check");
        EXPECT_EQ(Mod::CompareTCN(Mod::TCNdummy, before, 0), 0);
        EXPECT_EQ(Mod::Technical::TCNfile, name);
    }
    // Without warnings nothing is said.
    Mod::WarningsShown = false;
    Mod::Technical::Check2_Click();
}

TEST_F(ReadIntoWorkingSettings, ShortWorkingFileGivesTheFallback) {
    write("qvr.tcn", join(fallbackLines(), 21));
    Mod::dlg_FileName = "qvr.tcn";
    Mod::TCNdummy.BI = {77, 2, 1, 0};
    Mod::TCNdummy.PoissonNoise = -1;
    const auto files = listing();
    dialogs.answerBox(vb::vbOK, data + "/qvr.tcn doesn't exist: default qvr.tcn created and may be written");
    Mod::Technical::Check2_Click();
    EXPECT_EQ(dialogs.boxes.back().title, "Technical.Check2: Defaulting to Fast speed");
    RunSettings fallback = Mod::TCNdummy;
    Mod::TechnicalFallback(fallback);
    EXPECT_EQ(Mod::CompareTCN(Mod::TCNdummy, fallback, 0), 0);
    EXPECT_EQ(Mod::TCNdummy.CMDspeed, "1");
    EXPECT_FLOAT_EQ(Mod::TCNdummy.xdmin, 50);
    EXPECT_EQ(Mod::TCNdummy.BI[0], 77);
    EXPECT_EQ(Mod::TCNdummy.PoissonNoise, -1);
    EXPECT_EQ(listing(), files);

    // The same file named in capitals is not the working file.
    fs::rename(fs::path(data) / "qvr.tcn", fs::path(data) / "QVR.TCN");
    Mod::dlg_FileName = "QVR.TCN";
    Mod::TCNdummy = Mod::Techen;
    Mod::Technical::Check2_Click();
    EXPECT_EQ(Mod::CompareTCN(Mod::TCNdummy, Mod::Techen, 0), 0);
}

TEST_F(ReadIntoWorkingSettings, MissingAndGoodFiles) {
    Mod::dlg_FileName = "qvr.tcn";
    dialogs.answerBox(vb::vbOK, "File qvr.tcn does not exist.");
    Mod::Technical::Check2_Click();
    EXPECT_EQ(Mod::CompareTCN(Mod::TCNdummy, Mod::Techen, 0), 0);

    // An empty name reads the preset file of the current speed when there is one.
    Mod::dlg_FileName.clear();
    Mod::TCNpreset = 2;
    Mod::Technical::Check2_Click();
    EXPECT_EQ(Mod::dlg_FileName, "");
    write("Fast.TCN", join(fallbackLines(), 30));
    Mod::Technical::Check2_Click();
    EXPECT_EQ(Mod::dlg_FileName, "Fast.TCN");
    EXPECT_EQ(Mod::Technical::TCNfile, "Fast.TCN");
    EXPECT_EQ(Mod::TCNdummy.al, 40);
    EXPECT_EQ(Mod::TCNdummy.imaxnlays, 5000);
    EXPECT_EQ(Mod::TCNdummy.CMDspeed, "0");
}

// The transitions per temperature are written as the whole number the engine reads (a value
// kept with a fraction, or one beyond the plain form of a real, is no engine input), and read
// back as it was written.
TEST_F(TechnicalFile, TransitionsAreWrittenAsAWholeNumber) {
    for (const auto& [kept, line] : {std::pair{75000.5f, " 75000"}, {10000000.0f, " 10000000"},
                                     {100.0f, " 100"}}) {
        Mod::RunSettings r = Mod::StartupRunSettings(0);
        r.maxtrans = kept;
        const std::vector<std::string> lines = Mod::TechnicalFileLines(r);
        ASSERT_GE(lines.size(), 10u);
        EXPECT_EQ(lines[9], line) << kept;
        write("w.tcn", join(lines, lines.size()));
        Mod::RunSettings back = r;
        ASSERT_TRUE(Mod::ReadTCN(data + "/w.tcn", back)) << kept;
        EXPECT_EQ(back.maxtrans, static_cast<float>(std::atof(line))) << kept;
    }
}

}  // namespace
