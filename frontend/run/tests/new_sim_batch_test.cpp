// The new simulation batch pieces, the archive mark, and what the directory chooser's three
// modes do with the chosen directory and file.

#include "frontend/run/new_sim_batch.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/change_dir.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "run_fixture.hpp"

namespace {

using namespace Mod;

// Adds to RunTest a private configuration directory, a known working directory and a fresh
// session. The hooks that the tests set are taken away again afterwards.
class NewSimTest : public run_test::RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadConfig = old != nullptr;
        // The value is copied because the pointer from getenv may no longer hold after setenv. The
        // separate flag tells a variable that was not set from an empty one, so TearDown can
        // restore either state.
        if (old) oldConfig = old;
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        platform::setCurrentDirectory(data);
        freshSession();
    }
    void TearDown() override {
        if (hadConfig)
            setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // The tests point these hooks at their own local objects, which are gone by now, so they
        // must be cleared before anything else could call them.
        AddNullSpecOK = nullptr;
        ShowDataPathInPickers = nullptr;
        setGeoEditor(nullptr);
        setAdvGeomBrowse(nullptr);
        RunTest::TearDown();
    }
    bool hadConfig = false;
    std::string oldConfig;
};

// The plain name comes first, then the numbers from 1 up, and gaps are filled: with Sim, Sim1 and
// Sim3 taken the answer is Sim2, and once that exists it is Sim4.
TEST_F(NewSimTest, NewSimNameTakesTheFirstFreeBatchName) {
    EXPECT_EQ(NewSimName(), "Sim");
    write("Sim.spc", "");
    write("Sim1.spc", "");
    write("Sim3.spc", "");
    EXPECT_EQ(NewSimName(), "Sim2");
    write("Sim2.spc", "");
    EXPECT_EQ(NewSimName(), "Sim4");
}

TEST_F(NewSimTest, NullStructureHasFiveLinesAndCompletesItsArguments) {
    std::string name = "null", element;
    ASSERT_TRUE(WriteNullStructure(name, element));
    EXPECT_EQ(name, "null.str");
    EXPECT_EQ(element, "Si");
    EXPECT_EQ(read("null.str"), "100\n1\nSi\n0 25000\n0 1\n");
    struct Case {
        std::string in, out;
    };
    for (const Case& c : {Case{"a.b", "a.b.str"}, Case{"x.STR", "x.STR"},
                          Case{"mystr", "mystr.str"}, Case{"q.str", "q.str"}}) {
        std::string n = c.in, e = "Au";
        ASSERT_TRUE(WriteNullStructure(n, e));
        EXPECT_EQ(n, c.out);
        EXPECT_EQ(read(c.out), "100\n1\nAu\n0 25000\n0 1\n");
    }
    // The writer does not create missing directories; it returns false.
    std::string bad = "missing/dir/s.str", e;
    EXPECT_FALSE(WriteNullStructure(bad, e));
}

TEST_F(NewSimTest, NullSpectrumGivesTheSampleOneRecordAndWarningsOff) {
    NumSamples = 1;
    // Samples are counted from 1, so two entries are needed to hold sample 1. Its spectra start at
    // index 0.
    Samples.resize(2);
    Samples[1].Spectra.resize(3);
    Samples[1].Spectra[0].DataFile = "old.txt";
    Samples[1].NumSpectra = 3;
    std::vector<std::pair<std::string, int>> pressed;
    // The hook stands in for the window's OK step and records the name and number it is called
    // with.
    AddNullSpecOK = [&pressed](const std::string& n, int f) { pressed.emplace_back(n, f); };
    AddNullSpectrum(1);
    ASSERT_EQ(Samples[1].Spectra.size(), 1u);
    EXPECT_EQ(Samples[1].Spectra[0].DataFile, "");
    EXPECT_EQ(Samples[1].NumSpectra, 1);
    EXPECT_FALSE(WarningsShown);
    EXPECT_FALSE(WarningsAutoOn);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0], (std::pair<std::string, int>{"null.txt", 0}));
}

// The second argument is the action: 0 asks, 1 sets and 2 clears the mark. Setting and clearing
// return -1 when done, asking returns 1 or 0. A missing file gives -1 too, so for a question -1
// means failure.
TEST_F(NewSimTest, ArchiveBitFollowsWritesAndClears) {
    write("a.dat", "1");
    EXPECT_EQ(ArchiveBit("a.dat", 0), 1) << "a new file counts as changed";
    EXPECT_EQ(ArchiveBit("a.dat", 2), -1);
    EXPECT_EQ(ArchiveBit("a.dat", 0), 0);
    write("a.dat", "12");
    EXPECT_EQ(ArchiveBit("a.dat", 0), 1) << "a rewrite sets the mark";
    EXPECT_EQ(ArchiveBit("a.dat", 2), -1);
    EXPECT_EQ(ArchiveBit("a.dat", 1), -1);
    EXPECT_EQ(ArchiveBit("a.dat", 0), 1);
    dialogs.answerBox(vb::vbOK, "does not exist.");
    EXPECT_EQ(ArchiveBit("gone.dat", 0), -1);
}

// The chooser's modes.

struct RecordingBrowse : AdvGeomBrowseHost {
    int elementIndex() const override { return index; }
    void setBrowseToolTip(const std::string& t) override { tip = t; }
    void setFileText(const std::string& f) override { file = f; }
    void setNonRChecked(bool on) override { checked = on ? 1 : 0; }
    void showFileControls() override { shown = true; }
    // The selected element must match the one the test prepares in AdvGeomElements.
    int index = 1;
    std::string tip, file = "untouched";
    // Neither on nor off, so that a setter that was never called can be told from one that
    // switched off.
    int checked = -1;
    bool shown = false;
};

struct RecordingEditor : GeoEditorHost {
    bool loaded() const override { return true; }
    void setIndirectText(const std::string& t) override { indirect = t; }
    void setBrowseToolTip(const std::string& t) override { tip = t; }
    // The marker text shows whether the chooser wrote to the field at all.
    std::string indirect = "untouched", tip;
};

TEST_F(NewSimTest, ChooserModeOneSetsTheCrossSectionDirectoryAndFile) {
    RecordingBrowse adv;
    setAdvGeomBrowse(&adv);
    AdvGeomElements.ReDim(0, 2);
    AdvGeomElements(1).NonRuthFile = "kept.r33";
    // The element starts with its flag on and a file name. Choosing a directory without a file
    // must clear the flag but keep the name.
    AdvGeomElements(1).NonRuth = -1;

    // The data directory itself: an empty EBSFilePath, and the next opening starts there.
    ChngeDir::OK("1", data, "");
    EXPECT_EQ(EBSFilePath, "");
    EXPECT_EQ(ChngeDir::StartFolder(), data);
    EXPECT_EQ(AdvGeomElements(1).NonRuth, 0);
    EXPECT_EQ(AdvGeomElements(1).NonRuthFile, "kept.r33");
    EXPECT_EQ(adv.checked, 0);
    EXPECT_TRUE(adv.shown);
    // The two blanks are the place of the empty path, which stands for the data directory.
    EXPECT_EQ(adv.tip, "Directory for EBS cross-section files is  (click to change)");

    // Another directory with a file.
    const std::string xs = (root / "xs").string();
    std::filesystem::create_directories(xs);
    std::ofstream(root / "xs" / "c.r33") << "x";
    ChngeDir::OK("1", xs, "c.r33");
    EXPECT_EQ(EBSFilePath, xs + "/");
    // The element stores the full path, while the text field shows the bare file name.
    EXPECT_EQ(AdvGeomElements(1).NonRuthFile, xs + "/c.r33");
    EXPECT_EQ(AdvGeomElements(1).NonRuth, -1);
    EXPECT_EQ(adv.checked, 1);
    EXPECT_EQ(adv.file, "c.r33");
    // Choosing this directory must not move the program's working directory, unlike mode zero.
    EXPECT_EQ(platform::currentDirectory(), data);
    EXPECT_EQ(ChngeDir::StartFolder(), xs);
    // A folder that has gone: the chooser opens in the data directory.
    EBSFilePath = (root / "gone").string();
    EXPECT_EQ(ChngeDir::StartFolder(), data);
    // Asking for the start folder also tidies the stored path: it gains its closing slash although
    // the folder does not exist.
    EXPECT_EQ(EBSFilePath, (root / "gone/").string());
}

TEST_F(NewSimTest, ChooserModeTwoNamesTheDefaultGeometry) {
    RecordingEditor editor;
    setGeoEditor(&editor);
    write("base.geo", "x");
    ChngeDir::OK("2", data, "base.geo");
    EXPECT_EQ(READGEOfilePath, data + "/");
    // A file in the data directory is shown by its bare name and one from elsewhere by its full
    // path. Geometry.ReadgeoFile holds the full path in both cases.
    EXPECT_EQ(editor.indirect, "base.geo");
    EXPECT_EQ(Geometry.Indirection, -1);
    EXPECT_EQ(Geometry.ReadgeoFile, data + "/base.geo");
    EXPECT_EQ(editor.tip, "Directory for indirected GEO files is " + data + "/ (click to change)");

    const std::string other = (root / "defaults").string();
    std::filesystem::create_directories(other);
    std::ofstream(root / "defaults" / "d.geo") << "x";
    ChngeDir::OK("2", other, "d.geo");
    EXPECT_EQ(editor.indirect, other + "/d.geo");
    EXPECT_EQ(READGEOfilePath, other + "/");

    // No file: only the directory changes.
    editor.indirect = "untouched";
    ChngeDir::OK("2", data, "");
    EXPECT_EQ(READGEOfilePath, data + "/");
    EXPECT_EQ(editor.indirect, "untouched");
    // The geometry still names the earlier file, although READGEOfilePath has moved on to the data
    // directory.
    EXPECT_EQ(Geometry.ReadgeoFile, other + "/d.geo");
}

TEST_F(NewSimTest, ChooserModeZeroEmptiesTheBatchThenMovesTheDataDirectory) {
    view.listAdd(ListId::List2, "g1");
    // List6 holds the data directory, so its first entry has to change along with FilePath.
    view.listAdd(ListId::List6, data);
    std::vector<std::string> pickers;
    ShowDataPathInPickers = [&pickers](const std::string& f) { pickers.push_back(f); };
    ChngeDir::OK("0", data, "");
    EXPECT_EQ(view.listCount(ListId::List2), 0) << "emptied even for the same directory";
    EXPECT_EQ(FilePath, data);

    const std::string other = (root / "other").string();
    std::filesystem::create_directories(other);
    view.listAdd(ListId::List2, "g2");
    // The closing slash is given on purpose: FilePath, the list, the working directory and the
    // pickers must all receive the path without it.
    ChngeDir::OK("0", other + "/", "");
    EXPECT_EQ(view.listCount(ListId::List2), 0);
    EXPECT_EQ(FilePath, other);
    EXPECT_EQ(view.listItem(ListId::List6, 0), other);
    EXPECT_EQ(platform::currentDirectory(), other);
    // The pickers are told on every OK, also when the directory stayed the same.
    EXPECT_EQ(pickers, (std::vector<std::string>{data, other}));
}

}  // namespace
