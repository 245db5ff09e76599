// A machine file imported into the fit example as a user imports one (Spectra > Add Spectra,
// the Durham type, the file clicked, "Store file and geo file, and associate"): what the file
// lacks for the geometry is asked for in its box before anything is written, the files
// written are what the engine runs, and the engine run on the folder reads them so.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/tools/windows/dlg_rbsfiles.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kReturn = 0x01000004;  // Qt::Key_Return

class MachineImport : public talvo_program::ProgramTest {
  protected:
    MachineImport() { user.keepWarnings = true; }

    void SetUp() override {
        ProgramTest::SetUp();
        copyExampleRun("ni-au-on-si");
        // The example's counts as a Durham machine file: live and real time 1000 s, 15.5 uC,
        // Theta 0 and Psi 15, and no scattering angle.
        fs::copy(fs::path(TALVO_SOURCE_DIR) / "frontend/app/tests/data/durham1.dur",
                 fs::path(data) / "durham1.dur");
        start();
        openBatch("nias.spc");
        ASSERT_EQ(Mod::BatchName, "nias");
    }

    DLG_RBSFiles& readDurham() {
        forms::Menu* add = forms::the<QVRcontrol>().findMenu("mnuAddFiles");
        EXPECT_NE(add, nullptr);
        add->choose();
        vb::DoEvents();
        DLG_RBSFiles& d = forms::the<DLG_RBSFiles>();
        driver.select(d.Combo1, d.DurhamIndex);
        d.Text1.setText("*.dur");
        driver.key(d.Text1, kReturn);
        int at = -1;
        for (int i = 0; i < d.File1.ListCount(); ++i)
            if (d.File1.List(i) == "durham1.dur") at = i;
        EXPECT_GE(at, 0);
        driver.select(d.File1, at);
        // Down in the list of channels to use: 1024, the example's own spectrum size.
        driver.key(d.Combo2(0), 0x01000015);
        EXPECT_EQ(d.Combo2(0).List(d.Combo2(0).ListIndex()), "1024");
        return d;
    }

    // The store pressed; the boxes it showed since then.
    std::vector<talvo_program::Shown> store(DLG_RBSFiles& d) {
        const std::size_t from = user.shown.size();
        driver.click(d.Command5);
        vb::DoEvents();
        std::vector<talvo_program::Shown> out;
        for (std::size_t i = from; i < user.shown.size(); ++i)
            if (user.shown[i].kind == "box") out.push_back(user.shown[i]);
        return out;
    }

    std::vector<std::string> lines(const std::string& name) const {
        std::ifstream in(fs::path(data) / name, std::ios::binary);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            out.push_back(l);
        }
        return out;
    }
    static std::vector<double> numbers(const std::vector<std::string>& text) {
        std::vector<double> out;
        for (const std::string& l : text) {
            std::istringstream s(l);
            for (double v; s >> v;) out.push_back(v);
        }
        return out;
    }
};

TEST_F(MachineImport, WhatTheFileLacksIsAskedForAndTheEngineRunsTheFilesWritten) {
    DLG_RBSFiles& d = readDurham();
    // Reading the file checks no file under an empty name (the kept geometry has none yet).
    for (const std::string& w : Mod::WarningLog)
        EXPECT_EQ(w.find("File .geo does not exist"), std::string::npos) << w;
    EXPECT_EQ(d.Text2(6).Text(), "0");
    EXPECT_EQ(d.Text2(7).Text(), "15");
    EXPECT_EQ(d.Text2(9).Text(), "") << "a Durham file gives no scattering angle";
    EXPECT_EQ(d.Text2(10).Text(), "") << "nor an incidence angle";

    // Each angle the file lacks is asked for in turn, with its box in focus, and nothing is
    // written or listed meanwhile.
    struct Ask {
        int box;
        const char* request;
        const char* typed;
    };
    const Ask asks[] = {
        {10, "The machine file gives no Incidence Angle (degrees)", "0"},
        {9, "The machine file gives no Scattering Angle (degrees)", "0"},
        {9, "Scattering Angle (degrees) is 0: the geometry file needs a number from 2 to 180", "165"},
    };
    for (const Ask& a : asks) {
        SCOPED_TRACE(a.request);
        driver.activate(d);
        const auto boxes = store(d);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.rfind(a.request, 0), 0u) << boxes[0].text;
        EXPECT_EQ(boxes[0].title, "Store file and geo file");
        EXPECT_TRUE(driver.hasKeyboard(d.Text2(a.box)));
        EXPECT_FALSE(fs::exists(fs::path(data) / "durham1.nec"));
        EXPECT_FALSE(fs::exists(fs::path(data) / "durham1.geo"));
        EXPECT_EQ(Mod::Samples[1].NumSpectra, 1);
        d.Text2(a.box).setText(a.typed);
    }
    EXPECT_FALSE(forms::testkit::saveScreenshot(d, "import-angles-typed.png").empty());

    // Stored: the association's checks of a spectrum whose results the engine has not yet
    // written (two missing files, then the output check's question, No).
    user.boxAnswers.assign({vb::vbOK, vb::vbOK, vb::vbNo});
    store(d);
    user.boxAnswers.clear();
    ASSERT_EQ(Mod::Samples[1].NumSpectra, 2) << boxesSince();
    EXPECT_EQ(Mod::Samples[1].Spectra[1].DataFile, "durham1.nec");
    // The geometry as typed, the word the file gave.
    const std::vector<std::string> geo = lines("durham1.geo");
    ASSERT_EQ(geo.size(), 9u);
    EXPECT_EQ(geo[0], " 6");
    EXPECT_EQ(geo[1], " 1 1023");
    EXPECT_EQ(geo[2], "4He 4He");
    EXPECT_EQ(geo[3], "2000");
    EXPECT_EQ(geo[5], "IBM");
    EXPECT_EQ(geo[6], "0  165");
    // The spectrum: the live and the real time (1000 s each), then the file's counts, so that
    // it equals the example's own spectrum of the same counts line by line.
    const std::vector<double> written = numbers(lines("durham1.nec"));
    const std::vector<double> example = numbers(lines("nias.dat"));
    ASSERT_EQ(written.size(), 1024u);
    EXPECT_EQ(written, example);
    EXPECT_EQ(Mod::Samples[1].Spectra[1].Charge, 15.5f);
    d.Unload();
    vb::DoEvents();

    // Saved and run by our engine with the example's command line: it runs both spectra, and
    // reads no problem with the new one's times.
    ASSERT_TRUE(forms::the<QVRcontrol>().findMenu("mnuSave")->choose());
    vb::DoEvents();
    ASSERT_TRUE(platform::writeText(data + "/args.txt", "nias\n6\n0\n1\n0\n0\n1\nn\n1\n0\n"));
    ASSERT_EQ(runEngineWithExampleArgs(), 0) << platform::readText((root / "engine-output.txt").string()).value_or("");
    const std::string console = platform::readText((root / "engine-output.txt").string()).value_or("");
    EXPECT_EQ(console.find("real/livetime"), std::string::npos) << console;
    EXPECT_EQ(console.find("deadtime"), std::string::npos) << console;
    // The report's block of the new spectrum: the angles typed and the charge given, which the
    // engine scales by the file's live over real time (1000 / 1000).
    const std::vector<std::string> report = lines("nia01.res");
    std::string angles, charge;
    bool block = false;
    for (const std::string& l : report) {
        if (l.find("File: durham1.nec") != std::string::npos) block = true;
        if (!block) continue;
        if (angles.empty() && l.find("scattering angle") != std::string::npos) angles = l;
        if (charge.empty() && l.find("Charge =") != std::string::npos) charge = l;
    }
    ASSERT_TRUE(block) << "the engine's report has a block of durham1.nec";
    EXPECT_NE(angles.find("angle of incidence =    0.00, scattering angle =  165.00"), std::string::npos)
        << angles;
    EXPECT_NE(charge.find("Charge = 0.15500E+02 puC"), std::string::npos) << charge;
}

TEST_F(MachineImport, TheIdentifierLineTakesTheTimesAfterTheirCapitalMarks) {
    // The example's file with other identifier lines: names that hold the marks' letters in
    // small ones, and marks in small letters only.
    const std::string file =
        readFile(fs::path(TALVO_SOURCE_DIR) / "frontend/app/tests/data/durham1.dur");
    const std::string rest = file.substr(file.find('\n'));
    struct Case {
        const char* name;
        const char* identifier;
        const char* live;     // Text2(0)
        const char* percent;  // Text2(1): 100 x live / real
    } cases[] = {
        {"sport.dur", "Identifier sport LT = 300 RT 400", "300", "75"},
        {"ends.dur", "Identifier ends LT = 250 RT 1000", "250", "25"},
        {"alt.dur", "Identifier alt =3 LT = 300 RT 400", "300", "75"},
        // No mark in capitals: both boxes keep what the file before gave.
        {"lower.dur", "Identifier lower lt = 5 rt 10", "300", "75"},
    };
    for (const Case& c : cases) {
        std::ofstream out(fs::path(data) / c.name, std::ios::binary);
        out << c.identifier << rest;
    }
    DLG_RBSFiles& d = readDurham();
    ASSERT_EQ(d.Text2(0).Text(), "1000");
    ASSERT_EQ(d.Text2(1).Text(), "100");
    for (const Case& c : cases) {
        int at = -1;
        for (int i = 0; i < d.File1.ListCount(); ++i)
            if (d.File1.List(i) == c.name) at = i;
        ASSERT_GE(at, 0) << c.name;
        driver.select(d.File1, at);
        vb::DoEvents();
        EXPECT_EQ(d.Text2(0).Text(), c.live) << c.identifier;
        EXPECT_EQ(d.Text2(1).Text(), c.percent) << c.identifier;
    }
}

TEST_F(MachineImport, TheOpenImportWindowListsTheFolderOfABatchOpenedElsewhere) {
    DLG_RBSFiles& d = readDurham();
    ASSERT_EQ(d.Label3.Caption(), data);
    // Another example in a folder of its own, opened with the import window still open.
    const fs::path other = fs::path(data) / "other";
    fs::create_directories(other);
    for (const auto& e : fs::directory_iterator(exampleRuns() + "/rbs-au-si"))
        fs::copy(e.path(), other / e.path().filename());
    fs::copy(fs::path(TALVO_SOURCE_DIR) / "frontend/app/tests/data/durham1.dur", other / "run2.dur");
    openBatch("other/ausi.spc");
    ASSERT_EQ(Mod::BatchName, "ausi");
    ASSERT_TRUE(forms::isLoaded<DLG_RBSFiles>());
    EXPECT_EQ(fs::path(d.Label3.Caption()), other);
    EXPECT_EQ(fs::path(d.File1.Path()), other);
    std::vector<std::string> listed;
    for (int i = 0; i < d.File1.ListCount(); ++i) listed.push_back(d.File1.List(i));
    EXPECT_EQ(listed, std::vector<std::string>{"run2.dur"}) << "the new folder's machine files";
}

}  // namespace
