// The null-spectrum and fit-file dialogs driven as a user would, from the menus that open
// them: the overwrite question, the name rule, the sample that gains the null spectrum, the
// hidden run of a new simulation batch, and the fitted curve of our engine's fitted-spectrum
// file written as a spectrum file.

#include "frontend/tools/windows/spectrum_file_dialogs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_syntax.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/main/windows/window_links.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/plots/windows/plot_pige.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/new_sim_batch.hpp"
#include "frontend/tools/windows/tests/dialog_test_kit.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;

// Drives the null-spectrum and fit-file dialogs over a data directory and the shared sample
// records. A test opens a dialog from its menu, by a direct call or through the batch routine that
// keeps it hidden, queues the answer to an expected box before the click that raises it, and then
// compares the dialog, the files and Samples. GeometrySyntax is a global callback into this
// fixture, so it is bound in SetUp and cleared in TearDown; a test changes the name rule by
// assigning syntax.
class SpectrumFileDialogs : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        start();
        // The lambda reads the member at call time, so a test that assigns syntax halfway through
        // changes the answer without binding again.
        GeometrySyntax = [this] { return syntax; };
        // A sample of two spectra.
        NumSamples = 1;
        CurSample = 1;
        // Samples count from 1, so two elements are needed for sample 1 to exist; element 0 is a
        // filler.
        Samples.resize(2);
        Samples[1].Spectra.resize(2);
        Samples[1].NumSpectra = 2;
    }
    void TearDown() override {
        // The callback holds this fixture's address, so it is dropped before the fixture goes
        // away.
        GeometrySyntax = nullptr;
        WindowTest::TearDown();
    }
    void retype(forms::TextBox& box, const std::string& text) { toolstest::retype(driver, box, text); }
    // getline drops the line ends and gives no extra item after a final newline, so the size is
    // the number of lines. A missing file gives an empty vector, which the size checks then catch.
    std::vector<std::string> lines(const std::string& name) const {
        std::ifstream in(fs::path(data) / name);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    std::int16_t syntax = 1;
};

TEST_F(SpectrumFileDialogs, NullSpectrumFromTheMainWindowsMenu) {
    // An existing file brings up the overwrite question, and its old content shows whether a
    // refused save wrote anything.
    write("null.txt", "old\n");
    ::QVRcontrol& mainWindow = forms::the<::QVRcontrol>();
    forms::Menu* entry = mainWindow.findMenu("mnuSpectra")->find("mnuAddNullSpectrum");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->Enabled());
    entry->choose();
    ASSERT_TRUE(forms::isLoaded<DLG_AddNullSpec>());
    DLG_AddNullSpec& d = forms::the<DLG_AddNullSpec>();
    EXPECT_TRUE(d.Visible());
    EXPECT_EQ(d.Caption(), "Add Null Spectrum of type:");
    EXPECT_TRUE(d.Option1(0).Value());
    // Format 2 is disabled here, while the fit-file dialog enables it.
    EXPECT_FALSE(d.Option1(2).Enabled());
    EXPECT_EQ(d.Option1(8).Caption(), "13ln head, 1024ch x 1col");
    EXPECT_EQ(d.Frame1.Caption(), "File Format");
    EXPECT_EQ(forms::testkit::saveScreenshot(d, "dlg-addnullspec-window.png").empty(), false);

    // A click on a listed file takes its name; the shown dialog asks even with warnings off.
    const int at = toolstest::indexOf(d.File1, "null.txt");
    // A name that is not listed gives -1, which must not reach select.
    ASSERT_GE(at, 0);
    driver.select(d.File1, at);
    EXPECT_EQ(d.Text1.Text(), "null.txt");
    driver.click(d.Option1(1));
    SetWarningsShown(false);
    driver.boxes.answerBox(vb::vbCancel, "Over write null.txt?");
    driver.click(d.Command1);
    EXPECT_EQ(driver.boxes.boxes.back().title, "Please Check");
    ASSERT_TRUE(forms::isLoaded<DLG_AddNullSpec>()) << "the dialog stays with its entries";
    EXPECT_EQ(d.Text1.Text(), "null.txt");
    EXPECT_TRUE(d.Option1(1).Value());
    EXPECT_EQ(read("null.txt"), "old\n");

    // Long names are refused while the geometry syntax is old.
    retype(d.Text1, "abcde");
    // Five letters are already refused here, while null.txt, with four before the dot, gets as far
    // as the overwrite question.
    driver.boxes.answerBox(vb::vbOK, "Non DOS names not allowed in this version. Please use another name");
    driver.click(d.Command1);
    EXPECT_TRUE(forms::isLoaded<DLG_AddNullSpec>());
    EXPECT_FALSE(exists("abcde"));

    retype(d.Text1, "null.txt");
    driver.boxes.answerBox(vb::vbOK, "Over write null.txt?");
    driver.click(d.Command1);
    EXPECT_FALSE(forms::isLoaded<DLG_AddNullSpec>());
    const auto written = lines("null.txt");
    ASSERT_EQ(written.size(), 63u) << "code 1: eleven head lines, 51 rows and the closing row";
    EXPECT_EQ(written[0], "File Created by Talvo");
    EXPECT_EQ(written[62].substr(0, 5), "512 |");
    EXPECT_EQ(Samples[1].NumSpectra, 3);
    // The new entry is looked up at the raised count, 2 + 1 = 3, so the vector needs four
    // elements; the size is asserted first because the next line indexes it.
    ASSERT_GE(Samples[1].Spectra.size(), 4u);
    EXPECT_EQ(Samples[1].Spectra[3].DataFile, "null.txt");
    QVRcontrolView& list = qvrcontrol();
    ASSERT_GE(list.listCount(ListId::List1), 1);
    EXPECT_EQ(list.listItem(ListId::List1, list.listCount(ListId::List1) - 1), "null.txt");
}

// Both dialogs list the working directory; one removed meanwhile leaves the list empty and
// the dialog usable, rather than ending the program.
TEST_F(SpectrumFileDialogs, AWorkingDirectoryRemovedMeanwhileLeavesTheListEmpty) {
    const fs::path gone = fs::path(data) / "gone";
    fs::create_directories(gone);
    std::ofstream(gone / "old.dat") << "1\n";
    // The directory has to be entered while it exists; removing it comes afterwards.
    ASSERT_TRUE(platform::setCurrentDirectory(gone.string()));
    fs::remove_all(gone);
    // Takes the common base class, so one check serves both dialogs.
    auto check = [](SpectrumFileDialog& d) {
        d.Show();
        EXPECT_TRUE(d.Visible());
        EXPECT_EQ(d.File1.ListCount(), 0);
        EXPECT_TRUE(d.Option1(0).Value());
    };
    check(forms::the<DLG_AddNullSpec>());
    check(forms::the<DLG_SaveFitFile>());
    // Puts the data directory back, so that what runs next does not inherit a directory that is
    // gone.
    ASSERT_TRUE(platform::setCurrentDirectory(data));
}

TEST_F(SpectrumFileDialogs, ANewSimulationBatchDrivesTheHiddenDialog) {
    write("null.txt", "old\n");
    AddNullSpectrum(1);
    EXPECT_FALSE(forms::isLoaded<DLG_AddNullSpec>()) << "written without a question and unloaded";
    const auto written = lines("null.txt");
    // Format 0 is preselected: 512 channels in one column make 512 lines, against 63 for format 1
    // in the menu test.
    ASSERT_EQ(written.size(), 512u);
    for (const auto& l : written) ASSERT_EQ(l, " 0");
    const SampleRec& s = Samples[1];
    ASSERT_LT(static_cast<std::size_t>(s.NumSpectra), s.Spectra.size());
    EXPECT_EQ(s.Spectra[static_cast<std::size_t>(s.NumSpectra)].DataFile, "null.txt");
    // SetUp filled the records but not the window's list, so the null spectrum is its one entry.
    ASSERT_EQ(view().listCount(ListId::List1), 1);
    EXPECT_EQ(view().listItem(ListId::List1, 0), "null.txt");
}

TEST_F(SpectrumFileDialogs, FitFileHoldsTheEnginesFittedCurve) {
    // The example's data and fit plot from the key "Fit"; its File menu opens the dialog.
    copyExampleRun("rbs-au-si");
    chooseBatch("ausi.spc");
    press("Fit");
    ASSERT_EQ(NumFitSpectra, 1);
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    choose(forms::the<plotfit>(), "mnuSaveFit");
    ASSERT_TRUE(forms::isLoaded<DLG_SaveFitFile>());
    // The plot goes first: the dialog has to keep its list of curves without the window that
    // opened it.
    forms::Unload<plotfit>();
    DLG_SaveFitFile& d = forms::the<DLG_SaveFitFile>();
    EXPECT_EQ(d.Caption(), "Save Fit File:");
    ASSERT_EQ(d.Combo1.ListCount(), 1);
    EXPECT_EQ(d.Combo1.List(0), "ausf0101.dat Fit");
    EXPECT_EQ(d.Combo1.ListIndex(), 0);
    EXPECT_TRUE(d.Option1(2).Enabled());
    EXPECT_EQ(forms::testkit::saveScreenshot(d, "dlg-savefitfile-window.png").empty(), false);
    // Set before OK is clicked, so the longer name with a blank in it passes without a box.
    syntax = 2;
    driver.type(d.Text1, "au fit.dat");
    driver.click(d.Command1);
    EXPECT_FALSE(forms::isLoaded<DLG_SaveFitFile>());

    // Code 0: channels 0 to 511, the third item of the engine's data lines 1 to 512.
    const std::vector<float> engine = toolstest::engineFit((fs::path(data) / "ausf0101.dat").string());
    // The loop below indexes the engine's curve up to 511; a longer curve is fine, as format 0
    // stores the first 512 channels.
    ASSERT_GE(engine.size(), 512u);
    const auto written = lines("au fit.dat");
    ASSERT_EQ(written.size(), 512u);
    float peak = 0;
    for (std::size_t c = 0; c < 512; ++c) {
        ASSERT_FLOAT_EQ(static_cast<float>(vb::Val(written[c])), engine[c]) << c;
        peak = std::max(peak, engine[c]);
    }
    // Two curves of zeros would also agree channel by channel, so the peak shows that real data
    // was compared.
    EXPECT_GT(peak, 100) << "the curve is not all zeros";
}

TEST_F(SpectrumFileDialogs, FitFileWithoutParticleSpectra) {
    // Opened directly, with no fit made before, which leaves the list of curves empty.
    ToolsWindows::ShowSaveFitFile();
    DLG_SaveFitFile& d = forms::the<DLG_SaveFitFile>();
    EXPECT_EQ(d.Combo1.ListCount(), 0);
    driver.type(d.Text1, "fit.dat");
    // With no curve to choose, OK ends in the write error, the dialog stays open and no file is
    // left behind.
    driver.boxes.answerBox(vb::vbOK, "File write error");
    driver.click(d.Command1);
    EXPECT_TRUE(forms::isLoaded<DLG_SaveFitFile>());
    EXPECT_FALSE(exists("fit.dat"));
    driver.click(d.Command2);
    EXPECT_FALSE(forms::isLoaded<DLG_SaveFitFile>());
}

}  // namespace
