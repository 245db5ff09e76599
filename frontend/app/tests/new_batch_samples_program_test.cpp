// A batch made in a folder that holds no batch yet, as a new user makes one: a structure saved
// in the structure editor before the first spectrum, a geometry added with F7, a spectrum with
// Spectra > Add Spectra, Associate All and Save Batch; and Batch > Add Extra Sample before
// the first save. The structure saved is the first sample's, the first sample stays whole when
// a second is added, and the batch file saved runs in our engine with what the user gave.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/structure/windows/structure4.hpp"
#include "frontend/tools/windows/dlg_rbsfiles.hpp"
#include "frontend/tools/windows/file_picker_windows.hpp"
#include "frontend/tools/windows/save_dialog_windows.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

namespace fs = std::filesystem;

class NewBatch : public talvo_program::ProgramTest {
  protected:
    NewBatch() { user.keepWarnings = true; }

    // The folder holds rbs-au-si's spectrum (twice, under two names), its geometry and
    // profile, the example's arguments, and its structure under the name the structure
    // editor's "New" reads: no batch file, no qvr.bat, no qvr.ord.
    void SetUp() override {
        ProgramTest::SetUp();
        const fs::path example = fs::path(exampleRuns()) / "rbs-au-si";
        for (const char* name : {"ausi.dat", "ausi170.geo", "qvr.prf", "args.txt"})
            fs::copy(example / name, fs::path(data) / name);
        fs::copy(example / "ausi.dat", fs::path(data) / "ausi2.dat");
        fs::copy(example / "ausi.str", fs::path(data) / "New.str");
        start();
        ASSERT_TRUE(Mod::BatchName.empty());
    }

    QVRcontrol& main() { return forms::the<QVRcontrol>(); }
    void choose(const std::string& entry) { chooseEntry(main(), entry); }
    std::vector<std::string> items(const forms::ListBox& l) const {
        std::vector<std::string> out;
        for (int i = 0; i < l.ListCount(); ++i) out.push_back(l.List(i));
        return out;
    }
    std::vector<std::string> items(const forms::ComboBox& c) const {
        std::vector<std::string> out;
        for (int i = 0; i < c.ListCount(); ++i) out.push_back(c.List(i));
        return out;
    }
    // A file of a picker's file list clicked, as the user picks it.
    void pick(forms::FileListBox& files, const std::string& name) {
        int at = -1;
        for (int i = 0; i < files.ListCount(); ++i)
            if (files.List(i) == name) at = i;
        ASSERT_GE(at, 0) << name;
        driver.select(files, at);
    }
    std::vector<std::string> lines(const std::string& name) const {
        std::vector<std::string> out;
        std::istringstream in(readFile(platform::resolveCase((fs::path(data) / name).string())));
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    static std::vector<std::string> words(const std::string& line) {
        std::istringstream in(line);
        std::vector<std::string> out;
        for (std::string w; in >> w;) out.push_back(w);
        return out;
    }

    // Setup > Structure > New, which reads the folder's New.str into the editor; the editor's
    // "Save ^S", then "Exit".
    void saveNewStructure() {
        choose("mnuNewStruc");
        ASSERT_TRUE(forms::isLoaded<Structure4>()) << boxesSince();
        Structure4& s = forms::the<Structure4>();
        click(s.Command1(2));
        click(s.Command1(1));
        ASSERT_FALSE(forms::isLoaded<Structure4>()) << boxesSince();
    }
    // Setup > Geometries > Add Geometry (F7), the file picked, OK.
    void addGeometry(const std::string& file) {
        choose("mnuAddGeom");
        ASSERT_TRUE(forms::isLoaded<DLG_GeomFiles>());
        DLG_GeomFiles& d = forms::the<DLG_GeomFiles>();
        pick(d.File1, file);
        click(d.Command1);
    }
    // Spectra > Add Spectra, the data files listed, the file picked, "Store".
    void addSpectrum(const std::string& file) {
        choose("mnuAddFiles");
        ASSERT_TRUE(forms::isLoaded<DLG_RBSFiles>());
        DLG_RBSFiles& d = forms::the<DLG_RBSFiles>();
        d.Text1.setText("*.dat");
        driver.key(d.Text1, 0x01000004);  // Return: the filter applies
        pick(d.File1, file);
        click(d.Command1);
        ASSERT_FALSE(forms::isLoaded<DLG_RBSFiles>());
    }
    // Spectra > Change Charge on the sample's association, the charge typed, OK.
    void changeCharge(const std::string& charge) {
        choose("mnuChangeCharge");
        ASSERT_TRUE(forms::isLoaded<DLG_Charge>()) << boxesSince();
        DLG_Charge& d = forms::the<DLG_Charge>();
        d.Text1.setText(charge);
        click(d.Command1);
    }
    // Batch > Save Batch; the batch has no name yet, so the save dialog asks for one.
    void saveBatch(const std::string& name) {
        choose("mnuSave");
        ASSERT_TRUE(forms::isLoaded<DLG_Save_batch>()) << boxesSince();
        DLG_Save_batch& d = forms::the<DLG_Save_batch>();
        d.Text1.setText(name);
        click(d.Command1);
    }
    // The boxes whose prompt holds a part of the texts the program gives for a fault: a
    // refused save, a sample it cannot show, an unexpected error.
    std::string faultBoxes(std::size_t from = 0) const {
        std::string s;
        for (std::size_t i = from; i < user.shown.size(); ++i) {
            const talvo_program::Shown& b = user.shown[i];
            if (b.kind != "box") continue;
            for (const char* fault : {"No structure file selected", "nexpected", "Can't Open",
                                      "appears not to", "Not all Data Files"})
                if (b.text.find(fault) != std::string::npos || b.title.find(fault) != std::string::npos)
                    s += "[" + b.title + "] " + b.text + "\n";
        }
        return s;
    }
    // The rows of an engine result file of a spectrum, from its column heads on (the lines
    // before name the run and its files).
    static std::string channelRows(const std::string& text) {
        const std::size_t at = text.find(" channel");
        return at == std::string::npos ? std::string() : text.substr(at);
    }
    // The simulated counts of such a file (the third column: channel, data, simulation),
    // summed.
    double simulatedSum(const std::string& name) const {
        double sum = 0;
        std::istringstream in(channelRows(readFile(platform::resolveCase((fs::path(data) / name).string()))));
        std::string head;
        std::getline(in, head);
        for (std::string l; std::getline(in, l);) {
            const std::vector<std::string> w = words(l);
            if (w.size() >= 3) sum += vb::Val(w[2]);
        }
        return sum;
    }
};

// The structure saved before the first spectrum is sample 1's: after Associate All the
// structure box still names it, Save Batch writes the batch file, and our engine, run on the
// folder with the example's arguments, simulates the example's spectrum from it.
TEST_F(NewBatch, AStructureSavedBeforeTheFirstSpectrumIsTheFirstSamplesStructure) {
    EXPECT_EQ(Mod::CurSample, 1) << "the selector shows sample 1";
    saveNewStructure();
    EXPECT_EQ(Mod::Samples[1].StructFile, "New");
    addGeometry("ausi170.geo");
    addSpectrum("ausi.dat");
    click(main().Command3);  // Associate All
    ASSERT_EQ(items(main().List3), std::vector<std::string>{"ausi.dat ==> ausi170"}) << boxesSince();
    EXPECT_EQ(items(main().List4), std::vector<std::string>{"New"}) << "the structure box";
    forms::testkit::saveScreenshot(main(), "new-batch-first-sample-associated.png");

    saveBatch("ausi");
    const std::vector<std::string> batch = lines("ausi.spc");
    ASSERT_EQ(batch.size(), 1u) << readFile(fs::path(data) / "ausi.spc") << boxesSince();
    const std::vector<std::string> w = words(batch[0]);
    ASSERT_EQ(w.size(), 4u) << batch[0];
    EXPECT_EQ(w[0], "ausi.dat");
    EXPECT_EQ(w[2], "ausi170");
    EXPECT_EQ(w[3], "New");
    EXPECT_EQ(faultBoxes(), "") << boxesSince();

    // The example's own batch gives the same data, geometry, structure and charge: the
    // engine's simulated spectrum is the example run's.
    ASSERT_EQ(vb::Val(w[1]), 10.0) << "the charge the association read";
    const EngineRun run = runEngineFor("aus01.res", "ausf0101.dat");
    ASSERT_EQ(run.status, 0) << run.console;
    const std::string rows = channelRows(run.spectrum);
    ASSERT_FALSE(rows.empty()) << run.spectrum;
    EXPECT_EQ(rows, channelRows(readFile(fs::path(exampleRuns()) / "rbs-au-si/ausf0101.dat")));
}

// Batch > Add Extra Sample before the first save: sample 1 keeps its spectrum, association,
// charge and structure, sample 2 comes after it (qvr.ord selects sample 1 alone), and Save
// Batch writes both samples, which our engine simulates with the charges given: the same
// spectrum in proportion to the charge.
TEST_F(NewBatch, AddExtraSampleBeforeTheFirstSaveKeepsSampleOneWhole) {
    saveNewStructure();
    addGeometry("ausi170.geo");
    addSpectrum("ausi.dat");
    click(main().Command3);
    changeCharge("3.204");
    ASSERT_EQ(items(main().List5), std::vector<std::string>{"3.204"}) << boxesSince();

    const std::size_t from = user.shown.size();
    choose("mnuaddsample");
    EXPECT_EQ(items(main().Combo1), (std::vector<std::string>{"1", " 2"}));
    EXPECT_EQ(Mod::NumSamples, 2);
    EXPECT_EQ(Mod::CurSample, 2);
    EXPECT_EQ(lines("qvr.ord"), (std::vector<std::string>{"1", "0"})) << "the new sample unselected";
    EXPECT_EQ(items(main().List4), std::vector<std::string>{"New"}) << "sample 1's structure";
    EXPECT_EQ(items(main().List2), std::vector<std::string>{"ausi170"}) << "sample 1's geometry";
    EXPECT_EQ(items(main().List1), std::vector<std::string>{}) << "the new sample has no spectrum yet";
    EXPECT_EQ(items(main().List3), std::vector<std::string>{});
    addSpectrum("ausi2.dat");
    click(main().Command3);
    ASSERT_EQ(items(main().List3), std::vector<std::string>{"ausi2.dat ==> ausi170"}) << boxesSince(from);

    driver.select(main().Combo1, 0);
    vb::DoEvents();
    EXPECT_EQ(Mod::CurSample, 1);
    EXPECT_EQ(items(main().List1), std::vector<std::string>{"ausi.dat"});
    EXPECT_EQ(items(main().List3), std::vector<std::string>{"ausi.dat ==> ausi170"});
    EXPECT_EQ(items(main().List5), std::vector<std::string>{"3.204"});
    EXPECT_EQ(items(main().List4), std::vector<std::string>{"New"});
    forms::testkit::saveScreenshot(main(), "new-batch-extra-sample-first-kept.png");

    saveBatch("ausi");
    EXPECT_EQ(faultBoxes(from), "") << boxesSince(from);
    const std::vector<std::string> batch = lines("ausi.spc");
    ASSERT_EQ(batch.size(), 2u) << readFile(fs::path(data) / "ausi.spc");
    EXPECT_EQ(words(batch[0]), (std::vector<std::string>{"ausi.dat", "3.204", "ausi170", "New"}));
    EXPECT_EQ(words(batch[1]), (std::vector<std::string>{"ausi2.dat", "10", "ausi170", "New"}));

    // The example's arguments run every sample of the batch.
    ASSERT_EQ(runEngineWithExampleArgs(), 0) << readFile(root / "engine-output.txt");
    const double first = simulatedSum("ausf0101.dat"), second = simulatedSum("ausf0201.dat");
    ASSERT_GT(second, 0);
    EXPECT_NEAR(first / second, 3.204 / 10, 1e-5);
}

}  // namespace
