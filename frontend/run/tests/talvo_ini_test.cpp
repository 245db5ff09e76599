// Talvo.INI: a saved file has its 200 lines and loads back into every setting; damaged and
// short files are refused or loaded as far as they go; saving replaces the file whole.

#include "frontend/run/talvo_ini.hpp"

#include <gtest/gtest.h>

#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/files.hpp"
#include "frontend/run/tests/run_fixture.hpp"

namespace {

namespace fs = std::filesystem;

// Most tests fill the global settings, save them with SaveIni, damage or shorten the file, reset
// the globals with freshSession and load the file again with LoadIni. The result is judged by
// single lines of the file, by single settings, or by snapshot, which turns the settings into one
// text. changeEverything and snapshot walk the same settings and must be kept in step, since a
// setting missing from either is not covered by the round trip. The main window is replaced by a
// recording frame, and the writer behind SaveIni can be swapped to make a save fail.
class TalvoIni : public run_test::RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        Mod::setIniFrame(&frame);
        ini = (fs::path(data) / "talvo.ini").string();
    }
    void TearDown() override {
        // The frame is a member of the fixture and ends with the test, so the pointer handed out
        // in SetUp is withdrawn here.
        Mod::setIniFrame(nullptr);
        // FailedSaveKeepsTheOldFile installs a writer that fails. IniWriter is global, so without
        // this reset later tests in the same process would use it too.
        Mod::IniWriter = [](const std::string& p, const std::string& t) {
            return Mod::ReplaceFile(p, t);
        };
        RunTest::TearDown();
    }

    std::vector<std::string> lines(const std::string& name = "talvo.ini") const {
        return platform::splitLines(read(name));
    }
    // The saved file cut after line n.
    void cutAfter(int n) {
        // The file must have at least n lines, as l[i] is not checked against the size.
        std::string text;
        auto l = lines();
        for (int i = 0; i < n; ++i) text += l[i] + "\n";
        write("talvo.ini", text);
    }

    // Every setting the file holds, as one text, to compare a state with another.
    static std::string snapshot() {
        std::string s;
        auto style = [&](vb::Array<Mod::CurveStyle>& a) {
            // Entries 0 to 20 are the ones the file stores; a SepSpecStyles made longer is
            // compared only up to 20.
            for (int k = 0; k <= 20; ++k) {
                std::string t;
                // The last argument gives the direction: true writes the style into t, false reads
                // it from the text.
                Mod::CurveStyleText(a(k), t, true);
                s += t + ";";
            }
        };
        for (auto* a : {&Mod::SpectraStyles, &Mod::StructStyles, &Mod::StructREStyles,
                        &Mod::FitStyles, &Mod::SepSpecStyles, &Mod::ElemStyles})
            style(*a);
        for (auto* f : {&Mod::SpectraFont, &Mod::StructFont, &Mod::StructREFont, &Mod::FitFont,
                        &Mod::ElemFont})
            s += f->Name + std::to_string(f->Size) + std::to_string(f->Bold) +
                 std::to_string(f->Italic) + std::to_string(f->Strikethru) +
                 std::to_string(f->Underline) + ";";
        for (auto* a : {&Mod::SpectraAxes, &Mod::FitAxes, &Mod::StructAxes, &Mod::StructREAxes,
                        &Mod::ElemAxes})
            s += std::to_string(a->SymbolSpacing) + std::to_string(a->AxesWidth) +
                 std::to_string(a->TicSpacing) + std::to_string(a->Legend) + ";";
        s += std::to_string(Mod::DataFormatCode[0]) + "," + std::to_string(Mod::DataFormatCode[1]) +
             Mod::ImportExtension + ";";
        for (const auto& r : Mod::WindowRects)
            s += std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                 std::to_string(r.Height) + "," + std::to_string(r.Width) + "," +
                 std::to_string(r.Open) + ";";
        for (auto* k : {&Mod::TopDataDir, &Mod::EBSFilePath, &Mod::READGEOfilePath,
                        &Mod::FilePath_Notepad, &Mod::FilePath_Wordpad, &Mod::FilePath_NotepadPlus,
                        &Mod::ParticleDataFilter, &Mod::PIXEDataFilter, &Mod::AddGeomPattern,
                        &Mod::AddStrPattern, &Mod::AddSpcPattern, &Mod::StoreGeomPattern,
                        &Mod::StoreStrPattern})
            s += *k + ";";
        return s;
    }

    // Settings that differ from the start values everywhere.
    void changeEverything() {
        // v runs on through all six arrays of 21 entries, so each entry has its own colour and a
        // mix-up of arrays shows. Entry 0 of StructStyles gets v = 22: colour 22 * 4099, line
        // style 4, width 5, symbol 1, shown.
        int v = 1;
        for (auto* a : {&Mod::SpectraStyles, &Mod::StructStyles, &Mod::StructREStyles,
                        &Mod::FitStyles, &Mod::SepSpecStyles, &Mod::ElemStyles})
            for (int k = 0; k <= 20; ++k, ++v)
                (*a)(k) = {static_cast<std::uint32_t>(v * 4099), static_cast<std::int16_t>(v % 6),
                           static_cast<std::int16_t>(v % 6 + 1), static_cast<std::int16_t>(v % 7),
                           v % 2 == 0};
        int i = 0;
        // The comma inside the name checks that a quoted field is not split when it is read back.
        for (auto* f : {&Mod::SpectraFont, &Mod::StructFont, &Mod::StructREFont, &Mod::FitFont,
                        &Mod::ElemFont}) {
            *f = {"Font, " + std::to_string(i), static_cast<std::int16_t>(9 + i), i % 2 == 0,
                  i % 3 == 0, i == 4, i == 1};
            ++i;
        }
        // i goes on from the fonts, so the axes take 5 to 9; the first gets 5 % 6 + 1 = 6, then 1,
        // 2 and true.
        for (auto* a : {&Mod::SpectraAxes, &Mod::FitAxes, &Mod::StructAxes, &Mod::StructREAxes,
                        &Mod::ElemAxes}) {
            *a = {static_cast<std::int16_t>(i % 6 + 1), static_cast<std::int16_t>(i % 4),
                  static_cast<std::int16_t>(i % 4 + 1), i % 2 == 1};
            ++i;
        }
        Mod::DataFormatCode = {7, 30};
        Mod::ImportExtension = "mca";
        for (int w = 0; w < Mod::kWindowRectCount; ++w)
            Mod::WindowRects[w] = {100 + w, 200 + w, 300 + w, 400 + w, w % 2 == 0};
        // 40000 does not fit a signed 16-bit number, so the round trip also shows that window
        // positions are kept wider than that.
        Mod::WindowRect(Mod::Win::Geometry1).Left = 40000;
        i = 0;
        // The keys are numbered 0 to 12 in this order, and the expected lines rely on it:
        // ParticleDataFilter is value 6, StoreStrPattern value 12.
        for (auto* k : {&Mod::TopDataDir, &Mod::EBSFilePath, &Mod::READGEOfilePath,
                        &Mod::FilePath_Notepad, &Mod::FilePath_Wordpad, &Mod::FilePath_NotepadPlus,
                        &Mod::ParticleDataFilter, &Mod::PIXEDataFilter, &Mod::AddGeomPattern,
                        &Mod::AddStrPattern, &Mod::AddSpcPattern, &Mod::StoreGeomPattern,
                        &Mod::StoreStrPattern})
            *k = "/some dir/value " + std::to_string(i++);
    }

    // Stands for the main window: a test sets isMaximised before a save and reads the counts
    // places and maximises after a load.
    Mod::RecordingIniFrame frame;
    std::string ini;
};

TEST_F(TalvoIni, SavedFileHasItsLayoutAndLoadsBackEverySetting) {
    changeEverything();
    const std::string saved = snapshot();
    Mod::SaveIni(ini, true);
    const std::string text = read("talvo.ini");
    const auto l = lines();
    // This must stop the test on failure, because the lines below index l without a check.
    ASSERT_EQ(l.size(), 200u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 200);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(l[0], "\"" + ini + "\"");
    EXPECT_EQ(l[1], "4099,1,2,1,0") << "entry 0 of the spectra styles";
    // The styles are stored entry by entry across the six arrays, so entry k of array a, both from
    // 0, is at index 1 + 6 * k + a.
    EXPECT_EQ(l[2], std::to_string(22 * 4099) + ",4,5,1,1") << "entry 0 of the structure styles";
    EXPECT_EQ(l[127], "\"Font, 0\",9,#TRUE#,#TRUE#,#FALSE#,#FALSE#");
    EXPECT_EQ(l[137], "7,\"/some dir/value 6\"");
    EXPECT_EQ(l[139], "\"mca\"");
    EXPECT_EQ(l[145], "305,405,40000,205,#FALSE#") << "Geometry1: Height, Width, Left, Top, open";
    EXPECT_EQ(l[187], "\"TopDataDir: /some dir/value 0\"");
    EXPECT_EQ(l[199], "\"StoreStrPattern: /some dir/value 12\"");

    freshSession();
    // Without this check a freshSession that left the settings alone would let the comparison
    // after the load pass with nothing loaded.
    ASSERT_NE(snapshot(), saved);
    Mod::LoadIni(ini);
    // (The frame's record, index 46, was saved open, as the load leaves it.)
    EXPECT_EQ(snapshot(), saved);
    EXPECT_EQ(Mod::WindowRect(Mod::Win::Geometry1).Left, 40000);
    EXPECT_EQ(frame.places, 1);
    // Record 46 was given Left = 100 + 46.
    EXPECT_EQ(frame.placed.Left, 146);
}

TEST_F(TalvoIni, MaximisedFrameIsStoredAsZerosAndMaximisedOnLoad) {
    frame.isMaximised = true;
    // The record starts with nonzero numbers, so the zeros found in the file can only come from
    // the frame being maximised.
    Mod::WindowRect(Mod::Win::Talvo_MDI) = {10, 20, 30, 40, true};
    Mod::SaveIni(ini, true);
    // The window records start at index 140, so the frame's record 46 is at 186.
    EXPECT_EQ(lines()[186], "0,0,0,0,#TRUE#");
    // Cleared so that the load has to maximise the frame by itself.
    frame.isMaximised = false;
    Mod::LoadIni(ini);
    EXPECT_EQ(frame.maximises, 1);
    EXPECT_EQ(frame.places, 0);
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::Talvo_MDI).Open);
}

TEST_F(TalvoIni, FileEndingAfterTheWindowRecordsGivesTheKeysTheirDefaults) {
    changeEverything();
    Mod::SaveIni(ini, true);
    // Keeps indices 0 to 186, up to the last window record, and drops the 13 key lines.
    cutAfter(187);
    freshSession();
    // Set apart from the default, so that the default found later must have been assigned by the
    // load.
    Mod::TopDataDir = "changed";
    Mod::LoadIni(ini);
    EXPECT_EQ(Mod::DataFormatCode[0], 7);
    EXPECT_EQ(Mod::WindowRect(Mod::Win::Geometry1).Left, 40000);
    EXPECT_EQ(Mod::ParticleDataFilter, "*.dt") << "the key lines win over line 138";
    EXPECT_EQ(Mod::TopDataDir, Mod::DefaultTopDataDir());
    EXPECT_EQ(Mod::EBSFilePath, Mod::DefaultTopDataDir() + "EBScross-sections/");
    EXPECT_EQ(Mod::READGEOfilePath, data + "/");
    EXPECT_EQ(Mod::FilePath_Notepad, "");
}

TEST_F(TalvoIni, ShortOrDamagedFilesAreNotLoaded) {
    changeEverything();
    Mod::SaveIni(ini, true);
    const std::string full = read("talvo.ini");
    struct Case {
        int keep;
        std::string counter;
    };
    // The fonts are at indices 127 to 131. A file of 131 lines holds four of the five, and the
    // message counts i=4; one of 100 lines ends among the styles, and it counts i=100.
    for (const Case& c : {Case{131, "(i=4;"}, Case{100, "(i=100;"}}) {
        // cutAfter shortens the file in place, so each case starts again from the full text.
        write("talvo.ini", full);
        cutAfter(c.keep);
        freshSession();
        const std::string before = snapshot();
        dialogs.answerBox(vb::vbOK, "Corrupted talvo.ini (" + ini + "),  not loaded " + c.counter);
        Mod::LoadIni(ini);
        EXPECT_EQ(dialogs.boxes.back().title, "Open TALVO.INI error, warning only!");
        EXPECT_NE(dialogs.boxes.back().prompt.find(".  This may be due to a new version of Talvo"),
                  std::string::npos);
        EXPECT_EQ(snapshot(), before) << c.keep;
    }
    // An empty font name fails the check too.
    write("talvo.ini", full);
    auto l = lines();
    // All five font lines are present here, so the count reaches 5 and only the missing name makes
    // the check fail.
    l[129] = "\"\",9,#TRUE#,#TRUE#,#FALSE#,#FALSE#";
    std::string text;
    for (const auto& x : l) text += x + "\n";
    write("talvo.ini", text);
    dialogs.answerBox(vb::vbOK, "not loaded (i=5;");
    Mod::LoadIni(ini);
    // A missing file.
    dialogs.answerBox(vb::vbOK, "Can't Open " + data + "/none.ini");
    Mod::LoadIni(data + "/none.ini");
    // A file that passes the check but breaks later is loaded up to the break.
    l[150] = "1,2";
    // text still holds the previous file and would otherwise be continued.
    text.clear();
    // The font name is put back, as the check would otherwise refuse the file before the broken
    // line is reached.
    l[129] = "\"Font, 2\",9,#TRUE#,#TRUE#,#FALSE#,#FALSE#";
    // Index 150, the last line written, is window record 10 with two values instead of five; the
    // lines before it are whole.
    for (int i = 0; i < 151; ++i) text += l[i] + "\n";
    write("talvo.ini", text);
    freshSession();
    dialogs.answerBox(vb::vbOK, "Corrupt or truncated " + ini + " loaded, beware");
    Mod::LoadIni(ini);
    EXPECT_EQ(Mod::DataFormatCode[0], 7) << "what came before the break is kept";
}

TEST_F(TalvoIni, ForgivingStyleAndKeyLines) {
    // No field starts at zero or false, so the zeros expected below must come from the reading,
    // not from the earlier values.
    Mod::CurveStyle style{1, 1, 1, 1, true};
    std::string line = "255,2,3";
    Mod::CurveStyleText(style, line, false);
    EXPECT_EQ(style.Colour, 255u);
    EXPECT_EQ(style.LineStyle, 2);
    EXPECT_EQ(style.LineWidth, 3);
    // Fields the line does not have are cleared, not kept.
    EXPECT_EQ(style.Symbol, 0);
    EXPECT_FALSE(style.Shown);
    // Blanks around a number are ignored, "x" counts as 0, and 3.5 goes to 4 just as 2.5 goes to
    // 2.
    line = " 16711680 , 2.5 ,x,3.5,1";
    Mod::CurveStyleText(style, line, false);
    EXPECT_EQ(style.Colour, 16711680u);
    EXPECT_EQ(style.LineStyle, 2) << "halves to the even neighbour";
    EXPECT_EQ(style.LineWidth, 0);
    EXPECT_EQ(style.Symbol, 4);
    EXPECT_TRUE(style.Shown);

    write("keys.txt",
          "\"FilePath_Notepad:\"\n\"FilePath_Notepad:   /usr/bin/ed  \"\n\"Other: x\"\n");
    const int n = vb::FreeFile();
    vb::Open(data + "/keys.txt", vb::OpenMode::Input, n);
    std::string setting = "old";
    // Each call takes the next line of the open file whether or not the key matches, so the four
    // calls meet the empty value, the good line, the other key and the end, in that order.
    Mod::ReadIniKey("FilePath_Notepad", n, setting, "default");
    EXPECT_EQ(setting, "default") << "an empty value";
    Mod::ReadIniKey("FilePath_Notepad", n, setting, "default");
    EXPECT_EQ(setting, "/usr/bin/ed");
    Mod::ReadIniKey("FilePath_Notepad", n, setting, "default");
    EXPECT_EQ(setting, "default") << "another key";
    // setting already holds "default" from the call before; without this the last check would pass
    // even if nothing were assigned.
    setting = "old";
    Mod::ReadIniKey("FilePath_Notepad", n, setting, "default");
    EXPECT_EQ(setting, "default") << "past the end";
    vb::Close(n);
}

TEST_F(TalvoIni, LongSeparatedSpectraStylesAreCutAfterAsking) {
    Mod::SepSpecStyles.ReDim(0, 29);
    // Entry 20 is the last one that survives the cut, so its colour shows that the cut keeps the
    // contents.
    Mod::SepSpecStyles(20).Colour = 77;
    dialogs.answerBox(vb::vbNo, "Storing redimensions the PlotFit separated spectra details "
                                "arrays!  Do you want to continue?");
    // false is a save asked for by the user, which may put the question; true is the save on exit.
    // After the answer No neither the file nor the array is touched.
    Mod::SaveIni(ini, false);
    EXPECT_EQ(dialogs.boxes.back().title, "Save *.INI (talvo.ini file) warning");
    EXPECT_FALSE(exists("talvo.ini"));
    EXPECT_EQ(Mod::SepSpecStyles.UBound(), 29);

    dialogs.answerBox(vb::vbYes);
    Mod::SaveIni(ini, false);
    EXPECT_EQ(Mod::SepSpecStyles.UBound(), 20);
    EXPECT_EQ(Mod::SepSpecStyles(20).Colour, 77u);
    EXPECT_EQ(lines().size(), 200u);
    // Entry 20 of the fifth array, at index 1 + 20 * 6 + 4 = 125.
    EXPECT_EQ(lines()[1 + 20 * 6 + 4].substr(0, 3), "77,");
    // Saving on exit does not ask.
    Mod::SepSpecStyles.ReDim(0, 29);
    Mod::SaveIni(ini, true);
}

TEST_F(TalvoIni, FailedSaveKeepsTheOldFile) {
    // The carriage return and the missing final line end would be lost in a rewrite, so equal
    // contents mean the file was left alone.
    write("talvo.ini", "old\r\ncontents");
    // A writer reports failure by returning a message instead of throwing.
    Mod::IniWriter = [](const std::string&, const std::string&) {
        return std::string("No space left on device");
    };
    dialogs.answerBox(vb::vbOK, "Can't Open " + ini +
                                    " for writing.  Is it read only, or locked by another "
                                    "program,  or is the disc full?");
    Mod::SaveIni(ini, true);
    EXPECT_EQ(dialogs.boxes.back().title, "SaveIni error");
    // The mask keeps the icon bits of the box style and leaves out the buttons.
    EXPECT_EQ(dialogs.boxes.back().style & 0x70, vb::vbExclamation);
    EXPECT_EQ(read("talvo.ini"), "old\r\ncontents");
}

TEST_F(TalvoIni, SavingReplacesTheFileUnderItsOwnSpelling) {
    fs::remove(ini);
    write("Talvo.INI", "old\n");
    // SaveIni gets a bare name below, so the current folder must be the data folder.
    ASSERT_TRUE(platform::setCurrentDirectory(data));
    Mod::SaveIni("talvo.ini", true);
    // The existing file is found despite the different case and replaced under its own name, with
    // no second file beside it; the first line still quotes the name as it was passed.
    EXPECT_EQ(listing(), (std::vector<std::string>{"Talvo.INI"}));
    EXPECT_EQ(lines("Talvo.INI")[0], "\"talvo.ini\"");
    EXPECT_EQ(lines("Talvo.INI").size(), 200u);
}

}  // namespace
