// A derivative geometry (a READGEO line naming a default file) edited in the geometry editor
// of the running program: choosing "Indirection" again after another type was chosen makes a
// new derivative of the same default file, with one question about the unsaved geometry, and
// what is saved runs in our engine as the default file did; Cancel at that question keeps the
// geometry what it was (its own type, or the derivative it is); an energy typed into a
// derivative is the energy the engine runs at. Browse onto the default file keeps the
// derivative its own name and leaves the default file as it was; a derivative runs in our
// engine as the same values written in full do (the default file's straggling and stopping
// lines included), and opens again showing what it overrides.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/windows/chngedir.hpp"

namespace {

namespace fs = std::filesystem;

const char* const kUnsavedQuestion = "Geometry unsaved. Continuing will lose changes";

class DerivativeGeometry : public talvo_program::ProgramTest {
  protected:
    using Result = EngineRun;
    // The au-on-si example's engine run: its sample report and simulated spectrum.
    Result runEngine() { return runEngineFor("aus01.res", "ausf0101.dat"); }
    // The multilayer example's ("zbl90" and "bohr 1" in its geometry).
    Result runMultilayer() { return runEngineFor("mla01.res", "mlaf0101.dat"); }
    Geometry1Form& openEditor() {
        forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
        EXPECT_NE(edit, nullptr);
        if (edit) edit->choose();
        vb::DoEvents();
        return forms::the<Geometry1Form>();
    }
    // File > OpenDerivative, Browse, the file chosen in the data folder and OK; the question
    // about the unsaved geometry answered OK.
    void deriveFromBrowsed(Geometry1Form& g, const std::string& file) {
        forms::Menu* derivative = g.findMenu("mnuOpenDerivativeFile");
        ASSERT_NE(derivative, nullptr);
        ASSERT_TRUE(derivative->choose());
        vb::DoEvents();
        ASSERT_TRUE(g.Frame7.Visible()) << boxesSince();
        driver.click(g.Command6(8));  // Browse
        vb::DoEvents();
        ASSERT_TRUE(forms::isLoaded<ChngeDir>()) << boxesSince();
        ChngeDir& c = forms::the<ChngeDir>();
        c.Dir1.setPath(data);
        vb::DoEvents();
        int at = -1;
        for (int i = 0; i < c.File1.ListCount(); ++i)
            if (c.File1.List(i) == file) at = i;
        ASSERT_GE(at, 0) << file;
        driver.select(c.File1, at);
        vb::DoEvents();
        const std::size_t from = user.shown.size();
        user.boxAnswers.push_back(vb::vbOK);
        driver.click(c.Command1);
        vb::DoEvents();
        ASSERT_FALSE(forms::isLoaded<ChngeDir>());
        ASSERT_TRUE(runUntil([&] { return !g.Timer1.Enabled(); }, 5000));
        vb::DoEvents();
        // The one box: the question about the geometry the derivative replaces in the editor.
        EXPECT_EQ(questionsAsked(from), 1u) << boxesSince(from);
        EXPECT_EQ(boxCount(), 1u) << boxesSince();
        derived = user.shown.size();
    }
    std::size_t derived = 0;  // what had been shown when the derivative was made
    std::size_t questionsAsked(std::size_t from) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < user.shown.size(); ++i)
            n += user.shown[i].kind == "box" && user.shown[i].text == kUnsavedQuestion;
        return n;
    }
};

TEST_F(DerivativeGeometry, IndirectionChosenAgainAsksOnceAndTheSavedDerivativeRunsAsItsDefault) {
    copyExampleRun("rbs-au-si");
    const fs::path geo = fs::path(data) / "ausi170.geo";
    const std::string original = readFile(geo);
    const Result before = runEngine();
    ASSERT_EQ(before.status, 0);
    ASSERT_FALSE(before.report.empty());

    // The batch's geometry becomes a derivative of a copy of itself.
    std::ofstream(fs::path(data) / "base.geo", std::ios::binary) << original;
    std::ofstream(geo, std::ios::binary) << "READGEO base.geo\n" + original;

    start();
    openBatch("ausi.spc");
    forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    Geometry1Form& g = forms::the<Geometry1Form>();
    ASSERT_TRUE(g.Frame7.Visible());
    ASSERT_EQ(Mod::Geometry.Indirection, -1);
    ASSERT_EQ(g.Text14.Text(), "base.geo");

    // Another type in the frame's list: an ordinary geometry again, unsaved.
    driver.select(g.Combo3, 0);
    vb::DoEvents();
    ASSERT_TRUE(g.Frame4.Visible());
    ASSERT_EQ(Mod::Geometry.Indirection, 0);
    ASSERT_FALSE(Mod::GeoUnsaved.empty());

    // "Indirection" once more, the loss of the change confirmed with OK.
    const std::size_t from = user.shown.size();
    user.boxAnswers.push_back(vb::vbOK);
    driver.select(g.Combo5, 7);
    vb::DoEvents();
    EXPECT_EQ(questionsAsked(from), 1u) << boxesSince(from);
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>());
    Geometry1Form& d = forms::the<Geometry1Form>();
    EXPECT_FALSE(forms::testkit::saveScreenshot(d, "derivative-geometry-new.png").empty());
    EXPECT_EQ(Mod::Geometry.Indirection, -1);
    EXPECT_EQ(Mod::Geometry.ReadgeoFile, "base.geo");
    EXPECT_EQ(Mod::GeoName, "ausi170");
    EXPECT_EQ(Mod::GeoUnsaved, "Unsaved");
    EXPECT_EQ(d.Caption(), "Geometry ausi170.geo Unsaved");
    EXPECT_TRUE(d.Frame7.Visible());
    EXPECT_FALSE(d.Frame4.Visible());
    EXPECT_EQ(d.Combo3.ListIndex(), 7);
    EXPECT_EQ(d.Text14.Text(), "base.geo");
    // Nothing is overridden yet: what a derivative takes from its default is greyed.
    for (auto* flag : {&Mod::Geometry.OvRoI, &Mod::Geometry.OvEnergy, &Mod::Geometry.OvAngles,
                       &Mod::Geometry.OvFWHM, &Mod::Geometry.OvSolid, &Mod::Geometry.OvCalib})
        EXPECT_EQ(*flag, 0);
    EXPECT_FALSE(d.Combo1.Enabled());
    EXPECT_FALSE(d.Combo4.Enabled());
    for (forms::Label* l : {&d.Label2(0), &d.Label3(0), &d.Label8, &d.Label9, &d.Label10,
                            &d.Label11, &d.Label12, &d.Label14, &d.Label15, &d.Label23})
        EXPECT_FALSE(l->Enabled()) << l->Caption();

    // Saved, the derivative names its default and the engine runs as it did on that file.
    forms::Menu* save = d.findMenu("mnuSaveFile");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->choose());
    vb::DoEvents();
    const std::string saved = readFile(geo);
    ASSERT_EQ(saved.rfind("READGEO base.geo", 0), 0u) << saved;
    EXPECT_EQ(readFile(fs::path(data) / "base.geo"), original);
    const Result after = runEngine();
    ASSERT_EQ(after.status, 0) << saved;
    EXPECT_TRUE(before.report == after.report) << saved;
    EXPECT_TRUE(before.spectrum == after.spectrum) << saved;
}

// Cancelled at the question, the geometry stays the type it was: saved, it is what the
// engine ran before, not a file without its particle line.
TEST_F(DerivativeGeometry, IndirectionCancelledKeepsTheTypeAndTheSavedFileRunsAsBefore) {
    copyExampleRun("rbs-au-si");
    const fs::path geo = fs::path(data) / "ausi170.geo";
    const std::string original = readFile(geo);
    const Result before = runEngine();
    ASSERT_EQ(before.status, 0);
    std::ofstream(fs::path(data) / "base.geo", std::ios::binary) << original;
    std::ofstream(geo, std::ios::binary) << "READGEO base.geo\n" + original;

    start();
    openBatch("ausi.spc");
    forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    Geometry1Form& g = forms::the<Geometry1Form>();
    driver.select(g.Combo3, 0);  // RBS: an ordinary geometry again, unsaved
    vb::DoEvents();
    ASSERT_EQ(Mod::Geometry.Indirection, 0);
    ASSERT_EQ(Mod::Geometry.ReadgeoFile, "base.geo");

    const std::size_t from = user.shown.size();
    user.boxAnswers.push_back(vb::vbCancel);
    driver.select(g.Combo5, 7);
    vb::DoEvents();
    EXPECT_EQ(questionsAsked(from), 1u) << boxesSince(from);
    EXPECT_EQ(Mod::Geometry.AnalysisType, 0);
    EXPECT_EQ(Mod::Geometry.Indirection, 0);
    EXPECT_EQ(g.Combo5.ListIndex(), 0);
    EXPECT_TRUE(g.Frame4.Visible());
    EXPECT_FALSE(g.Frame7.Visible());
    EXPECT_TRUE(g.Combo1.Enabled());

    forms::Menu* save = g.findMenu("mnuSaveFile");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->choose());
    vb::DoEvents();
    const std::string saved = readFile(geo);
    EXPECT_NE(saved.find("4He 4He"), std::string::npos) << saved;
    const Result after = runEngine();
    ASSERT_EQ(after.status, 0) << saved;
    EXPECT_TRUE(before.report == after.report) << saved;
    EXPECT_TRUE(before.spectrum == after.spectrum) << saved;
}

// An energy typed into a derivative overrides its default's: the label shows it, emptying
// the box gives the default's back; a new derivative asked for and cancelled leaves it as it
// was; and the saved derivative runs in our engine at the energy typed while the default file
// stays as it was.
TEST_F(DerivativeGeometry, AnEnergyTypedIntoADerivativeIsWhatTheEngineRuns) {
    copyExampleRun("rbs-au-si");
    const fs::path geo = fs::path(data) / "ausi170.geo";
    const std::string original = readFile(geo);
    std::ofstream(fs::path(data) / "base.geo", std::ios::binary) << original;
    std::ofstream(geo, std::ios::binary) << "READGEO base.geo\n" + original;

    start();
    openBatch("ausi.spc");
    forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    Geometry1Form& g = forms::the<Geometry1Form>();
    ASSERT_EQ(Mod::Geometry.Indirection, -1);
    ASSERT_EQ(Mod::Geometry.OvEnergy, 0);
    ASSERT_FALSE(g.Label8.Enabled());

    auto retype = [&](const std::string& text) {
        g.Text3.setSelStart(0);
        g.Text3.setSelLength(static_cast<int>(g.Text3.Text().size()));
        driver.type(g.Text3, "\b" + text);
        vb::DoEvents();
    };
    retype("2100\r");
    EXPECT_TRUE(g.Label8.Enabled());
    EXPECT_EQ(Mod::Geometry.OvEnergy, -1);
    EXPECT_FLOAT_EQ(Mod::Geometry.Energy, 2100.0f);
    retype("");
    driver.type(g.Text3, "\r");
    vb::DoEvents();
    EXPECT_FALSE(g.Label8.Enabled()) << "an empty box takes the default's energy";
    EXPECT_EQ(Mod::Geometry.OvEnergy, 0);
    retype("2100\r");
    ASSERT_EQ(Mod::Geometry.OvEnergy, -1);

    // File > "Open Derivative" on the unsaved derivative, cancelled: it stays the derivative
    // it was, with its override.
    const std::size_t from = user.shown.size();
    user.boxAnswers.push_back(vb::vbCancel);
    forms::Menu* derivative = g.findMenu("mnuOpenDerivativeFile");
    ASSERT_NE(derivative, nullptr);
    ASSERT_TRUE(derivative->choose());
    vb::DoEvents();
    EXPECT_EQ(questionsAsked(from), 1u) << boxesSince(from);
    EXPECT_EQ(Mod::Geometry.Indirection, -1);
    EXPECT_EQ(Mod::Geometry.AnalysisType, 0);
    EXPECT_EQ(Mod::Geometry.OvEnergy, -1);
    EXPECT_TRUE(g.Frame7.Visible());

    forms::Menu* save = g.findMenu("mnuSaveFile");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->choose());
    vb::DoEvents();
    const std::string saved = readFile(geo);
    ASSERT_EQ(saved.rfind("READGEO base.geo", 0), 0u) << saved;
    EXPECT_EQ(readFile(fs::path(data) / "base.geo"), original);
    const Result after = runEngine();
    ASSERT_EQ(after.status, 0) << saved;
    EXPECT_NE(after.report.find("RBS:   2100.0 keV 4He"), std::string::npos)
        << saved << "\n" << after.report.substr(0, 600);
}

// A second geometry, a copy of the default file, edited; OpenDerivative,
// Browse onto the default file. The derivative keeps the name of the geometry being edited,
// the default file stays byte for byte what it was, and the derivative runs as the copy did.
TEST_F(DerivativeGeometry, BrowseOntoTheDefaultFileKeepsTheDerivativesOwnName) {
    copyExampleRun("rbs-multilayer");
    const fs::path base = fs::path(data) / "mlay170.geo";
    const std::string original = readFile(base);
    std::ofstream(fs::path(data) / "cmt.geo", std::ios::binary) << original;
    std::ofstream(fs::path(data) / "mlay.spc", std::ios::binary) << "mlay.dat 10.0 cmt mlay\n";
    const Result before = runMultilayer();
    ASSERT_EQ(before.status, 0) << before.console;

    start();
    openBatch("mlay.spc");
    Geometry1Form& g = openEditor();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    ASSERT_EQ(g.Caption(), "Geometry cmt.geo");
    deriveFromBrowsed(g, "mlay170.geo");
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    Geometry1Form& d = forms::the<Geometry1Form>();
    EXPECT_FALSE(forms::testkit::saveScreenshot(d, "derivative-geometry-browsed.png").empty());
    EXPECT_EQ(Mod::GeoName, "cmt");
    EXPECT_EQ(d.Caption(), "Geometry cmt.geo Unsaved");
    EXPECT_EQ(Mod::Geometry.Indirection, -1);
    EXPECT_EQ(d.Text14.Text(), "mlay170.geo");
    EXPECT_EQ(readFile(base), original);

    forms::Menu* save = d.findMenu("mnuSaveFile");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->choose());
    vb::DoEvents();
    EXPECT_EQ(readFile(base), original) << "the default file is left as it was";
    const std::string saved = readFile(fs::path(data) / "cmt.geo");
    EXPECT_EQ(saved.rfind("READGEO ", 0), 0u) << saved;
    EXPECT_NE(saved.find("mlay170.geo"), std::string::npos) << saved;
    EXPECT_EQ(boxCount(derived), 0u) << boxesSince(derived);
    const Result after = runMultilayer();
    ASSERT_EQ(after.status, 0) << after.console << saved;
    EXPECT_TRUE(before.report == after.report) << saved;
    EXPECT_TRUE(before.spectrum == after.spectrum) << saved;
}

// A new derivative of the multilayer geometry with another beam energy typed in runs in our
// engine exactly as the same values written in full (the energy in the head, the default
// file's "zbl90" and "bohr 1" with it), and opens again showing that energy as its override
// and the rest as taken from the default file.
TEST_F(DerivativeGeometry, ADerivativeRunsAsTheSameValuesWrittenInFull) {
    copyExampleRun("rbs-multilayer");
    const fs::path geo = fs::path(data) / "mlay170.geo";
    const std::string original = readFile(geo);
    std::string full = original;
    const std::size_t energy = full.find("\n2000\n");
    ASSERT_NE(energy, std::string::npos);
    full.replace(energy, 6, "\n2200\n");
    std::ofstream(geo, std::ios::binary) << full;
    const Result inFull = runMultilayer();
    ASSERT_EQ(inFull.status, 0) << inFull.console;
    ASSERT_NE(inFull.report.find("Bohr"), std::string::npos) << inFull.report.substr(0, 900);
    std::ofstream(geo, std::ios::binary) << original;
    std::ofstream(fs::path(data) / "base.geo", std::ios::binary) << original;

    start();
    openBatch("mlay.spc");
    Geometry1Form& g = openEditor();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    deriveFromBrowsed(g, "base.geo");
    Geometry1Form& d = forms::the<Geometry1Form>();
    ASSERT_EQ(Mod::GeoName, "mlay170");
    d.Text3.setSelStart(0);
    d.Text3.setSelLength(static_cast<int>(d.Text3.Text().size()));
    driver.type(d.Text3, "\b2200\r");
    vb::DoEvents();
    ASSERT_EQ(Mod::Geometry.OvEnergy, -1);
    forms::Menu* save = d.findMenu("mnuSaveFile");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->choose());
    vb::DoEvents();
    EXPECT_EQ(boxCount(derived), 0u) << boxesSince(derived);
    EXPECT_EQ(readFile(fs::path(data) / "base.geo"), original);
    const std::string saved = readFile(geo);
    ASSERT_EQ(saved.rfind("READGEO ", 0), 0u) << saved;
    const Result after = runMultilayer();
    ASSERT_EQ(after.status, 0) << after.console << saved;
    EXPECT_TRUE(inFull.report == after.report) << saved << "\n" << after.report.substr(0, 900);
    EXPECT_TRUE(inFull.spectrum == after.spectrum) << saved;

    // Opened again: the energy is the derivative's own, the rest its default file's.
    forms::Unload<Geometry1Form>();
    vb::DoEvents();
    Geometry1Form& again = openEditor();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    EXPECT_FALSE(forms::testkit::saveScreenshot(again, "derivative-geometry-again.png").empty());
    EXPECT_EQ(Mod::Geometry.Indirection, -1);
    EXPECT_EQ(again.Text3.Text(), "2200");
    EXPECT_TRUE(again.Label8.Enabled());
    EXPECT_FALSE(again.Label10.Enabled());
    EXPECT_EQ(Mod::Geometry.StragModel, "bohr");
    EXPECT_EQ(boxCount(derived), 0u) << boxesSince(derived);
}

}  // namespace
