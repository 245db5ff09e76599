// The file pickers driven as a user would, over files of a data directory of the test's own:
// the Shift and Ctrl selection of the geometry picker and what its OK adds, the structure
// picker's preselection, the patterns and hand-overs of the profile, fit and separated-spectra
// pickers, and the receivers their OK starts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/plots/elem_curves.hpp"
#include "frontend/plots/fit_spectra.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/tools/windows/file_picker_windows.hpp"

namespace {

using Names = std::vector<std::string>;

// A window of the receiver's name with its hidden box, counting the box's clicks.
struct ProfilePlotStandIn : forms::Form {
    forms::CheckBox Check2{*this, "Check2"};
    int reads = 0;
    Names files;
    ProfilePlotStandIn() : Form("plotelements", true) {
        // Rebuilds the list on each click, so it holds the curve names of the latest read alone,
        // and none when NumElemCurves is 0. The handler captures this, so the form must stay where
        // it was created.
        Check2.Click = [this] {
            ++reads;
            files.clear();
            for (int i = 0; i < Mod::NumElemCurves; ++i)
                files.push_back(Mod::ElemCurves[static_cast<std::size_t>(i)].FileName);
        };
    }
};

// Shared ground of the picker tests: a started program with sample 1 current, a helper that plays
// modifier keys around a click, and readers that turn list boxes into plain name vectors.
class PickerWindows : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        start();
        // Set after start(), so that nothing the start-up does to the current sample can override
        // it. The tests fill and check Samples[1] on the strength of this.
        Mod::CurSample = 1;
    }
    // The main window's Spectra > "&Add Geometry".
    void openGeometryPicker() { choose(forms::the<QVRcontrol>(), "mnuAddGeom"); }
    // Copies the entries in their displayed order, so a comparison with it checks order and
    // repeated names as well as membership.
    static Names entries(const forms::ListBox& l) {
        Names out;
        for (int i = 0; i < l.ListCount(); ++i) out.push_back(l.List(i));
        return out;
    }
    // A click on entry i with the modifier keys held on the file list.
    void clickWith(PickerDialog& d, int i, bool shift, bool ctrl) {
        // The key handlers are called directly because select() carries no modifier state. Down
        // must come before the selection and up after it; without the release the key would still
        // count as held at the next click.
        if (shift) d.File1_KeyDown(Mod::Pickers::kKeyShift);
        if (ctrl) d.File1_KeyDown(Mod::Pickers::kKeyCtrl);
        driver.select(d.File1, i);
        if (shift) d.File1_KeyUp(Mod::Pickers::kKeyShift);
        if (ctrl) d.File1_KeyUp(Mod::Pickers::kKeyCtrl);
    }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }
    static Names list(Mod::ListId id) { return listed(id); }
};

TEST_F(PickerWindows, GeometrySelectionByShiftAndCtrlAndWhatOKAdds) {
    // The last two names lie outside "*.geo" and serve to show that the pattern really filters.
    for (const char* f : {"a.geo", "b.geo", "c.geo", "d.geo", "e.geo", "run.ge", "x.str"})
        write(f, "geometry\n");
    Mod::AddGeomPattern = "*.geo";
    openGeometryPicker();
    DLG_GeomFiles& d = forms::the<DLG_GeomFiles>();
    EXPECT_EQ(d.Caption(), "Select Geometry files");
    EXPECT_EQ(d.Label3.Caption(), data);
    EXPECT_EQ(d.Text1.Text(), "*.geo");
    EXPECT_EQ(d.Command1.ToolTipText(), "Put the selected files into the Geometries list in QVRcontrol");
    // An ASSERT, because the clicks below address files by index: 0 is a.geo and 4 is e.geo.
    ASSERT_EQ(entries(d.File1), (Names{"a.geo", "b.geo", "c.geo", "d.geo", "e.geo"}));
    EXPECT_TRUE(Mod::WindowRect(Mod::Win::DLG_GeomFiles).Open);

    const struct {
        const char* what;
        // Each click is the entry index, then Shift, then Ctrl. In the second case b is selected,
        // Ctrl adds d, and Ctrl on b takes it out again, which leaves d.
        std::vector<std::tuple<int, bool, bool>> clicks;
        Names selection;
    } cases[] = {
        {"b; then d", {{1, false, false}, {3, false, false}}, {"d"}},
        {"b; Ctrl+d; Ctrl+b", {{1, false, false}, {3, false, true}, {1, false, true}}, {"d"}},
        {"b; Shift+d", {{1, false, false}, {3, true, false}}, {"b", "c", "d"}},
        {"d; Shift+b", {{3, false, false}, {1, true, false}}, {"b", "c", "d"}},
        {"then Shift+a: a new anchor appended",
         {{1, false, false}, {3, true, false}, {0, true, false}},
         {"b", "c", "d", "a"}},
        {"b; Shift+Ctrl+c", {{1, false, false}, {2, true, true}}, {"b"}},
    };
    for (const auto& c : cases) {
        // Each case starts from a plain click elsewhere, so the file list's entry changes.
        driver.select(d.File1, 4);
        for (const auto& [i, shift, ctrl] : c.clicks) clickWith(d, i, shift, ctrl);
        EXPECT_EQ(entries(d.List1), c.selection) << c.what;
    }
    // After a range a Shift click has no anchor: it appends without clearing.
    driver.select(d.File1, 1);
    // Traced: the plain click leaves b as the anchor, Shift on entry 3 gives b, c, d and uses the
    // anchor up, and Shift on entry 2 then only appends c.
    clickWith(d, 3, true, false);
    clickWith(d, 2, true, false);
    EXPECT_EQ(entries(d.List1), (Names{"b", "c", "d", "c"})) << "a name can stand twice";

    driver.select(d.File1, 4);
    driver.select(d.File1, 1);
    clickWith(d, 3, true, false);
    shot(d, "tools_dlg_geomfiles.png");
    // List2 already holds c and the count agrees with it, so OK has one duplicate to skip. Of b, c
    // and d only b and d are added behind it, and the count goes from 1 to 3. The flag starts as
    // true so that its clearing can be seen.
    view().listAdd(Mod::ListId::List2, "c");
    Mod::Samples[1].NumGeoFiles = 1;
    Mod::Samples[1].AllGeoAssociated = true;
    // Moves the window before it closes, to show that the position stored is the one at closing
    // time.
    d.setLeft(480);
    // OK unloads the form, so the checks after this click read the shared state and no longer
    // touch d.
    driver.click(d.Command1);
    EXPECT_FALSE(forms::isLoaded<DLG_GeomFiles>());
    EXPECT_EQ(list(Mod::ListId::List2), (Names{"c", "b", "d"}));
    EXPECT_EQ(Mod::Samples[1].NumGeoFiles, 3);
    EXPECT_FALSE(Mod::Samples[1].AllGeoAssociated);
    EXPECT_FALSE(Mod::WindowRect(Mod::Win::DLG_GeomFiles).Open);
    EXPECT_EQ(Mod::WindowRect(Mod::Win::DLG_GeomFiles).Left, 480);
}

TEST_F(PickerWindows, GeometryFilterOnEnterAndShortNames) {
    for (const char* f : {"a.geo", "run.ge", "ab.g"}) write(f, "geometry\n");
    openGeometryPicker();
    DLG_GeomFiles& d = forms::the<DLG_GeomFiles>();
    d.Text1.setText("*.*");
    EXPECT_EQ(entries(d.File1), Names{"a.geo"}) << "the filter waits for Enter";
    // Enter in the filter box does two things: it refills the file list and stores the pattern in
    // AddGeomPattern, from which the next showing takes its text.
    driver.type(d.Text1, "\r");
    EXPECT_TRUE(forms::isLoaded<DLG_GeomFiles>()) << "Enter filters, it is not OK";
    EXPECT_EQ(Mod::AddGeomPattern, "*.*");
    // With the start-up's chain settings, mcmc.nbi.
    ASSERT_EQ(entries(d.File1), (Names{"a.geo", "ab.g", "mcmc.nbi", "run.ge"}));
    // The delivered name is the file name less its last four characters, whatever the extension's
    // length: "run.ge" gives "ru", "mcmc.nbi" gives "mcmc", and "ab.g" gives an empty name, which
    // is dropped.
    driver.select(d.File1, 3);
    EXPECT_EQ(entries(d.List1), Names{"ru"});
    driver.select(d.File1, 1);
    EXPECT_EQ(entries(d.List1), Names{}) << "ab.g has no name left to deliver";
    // Entry 1 still serves as the anchor although it delivered no name, so the range covers
    // entries 1 to 3.
    clickWith(d, 3, true, false);
    driver.click(d.Command1);
    EXPECT_EQ(list(Mod::ListId::List2), (Names{"mcmc", "ru"})) << "the range, ab.g left out";

    // Esc is Cancel: nothing delivered.
    openGeometryPicker();
    DLG_GeomFiles& again = forms::the<DLG_GeomFiles>();
    EXPECT_EQ(again.Text1.Text(), "*.*") << "the last filter is kept";
    // Selects a file first, so that Esc has something it could wrongly deliver.
    driver.select(again.File1, 0);
    driver.type(again.File1, "\x1b");
    EXPECT_FALSE(forms::isLoaded<DLG_GeomFiles>());
    EXPECT_EQ(list(Mod::ListId::List2), (Names{"mcmc", "ru"}));
}

TEST_F(PickerWindows, StructurePickerPreselectsTheSamplesFile) {
    for (const char* f : {"SiO2.STR", "zz.str", "notes.txt"}) write(f, "100\n");
    view().listAdd(Mod::ListId::List4, "sio2");
    // The stored name differs in case from the file on disk. The preselection has to match without
    // regard to case, and the selected name then shows the spelling of the file.
    Mod::Samples[1].StructFile = "sio2";
    ToolWindows::ShowStrFiles();
    DLG_StrFiles& d = forms::the<DLG_StrFiles>();
    EXPECT_EQ(d.Caption(), "Select Structure file");
    EXPECT_EQ(d.Label1.Caption(), "Select File:");
    EXPECT_EQ(d.Label2.Caption(), "Selected File:");
    EXPECT_EQ(d.Text1.Text(), "*.str");
    ASSERT_EQ(entries(d.File1), (Names{"SiO2.STR", "zz.str"}));
    EXPECT_EQ(d.File1.ListIndex(), 0) << "the first entry is found too";
    EXPECT_EQ(entries(d.List1), Names{"SiO2"});
    EXPECT_EQ(d.Label4.ToolTipText(), "Current directory");
    shot(d, "tools_dlg_strfiles.png");
    driver.select(d.File1, 1);
    EXPECT_EQ(entries(d.List1), Names{"zz"}) << "one file only";
    // Unlike the geometry picker, this one filters and stores on every change of the text, with no
    // Enter. The 4 entries are the three files written here and the one from the start-up.
    d.Text1.setText("*.*");
    EXPECT_EQ(Mod::AddStrPattern, "*.*") << "every change is stored";
    EXPECT_EQ(d.File1.ListCount(), 4) << "with the start-up's mcmc.nbi";
    // OK replaces the structure entry instead of appending to it: List4 goes from sio2 to zz
    // alone.
    driver.click(d.Command1);
    EXPECT_EQ(list(Mod::ListId::List4), Names{"zz"});
    EXPECT_EQ(Mod::Samples[1].StructFile, "zz");

    // OK with nothing selected changes nothing.
    ToolWindows::ShowStrFiles();
    DLG_StrFiles& none = forms::the<DLG_StrFiles>();
    // Emptied by hand, because the sample now has a structure file that the picker could
    // preselect.
    none.List1.Clear();
    driver.click(none.Command1);
    EXPECT_EQ(list(Mod::ListId::List4), Names{"zz"});
    EXPECT_EQ(Mod::Samples[1].StructFile, "zz");
}

TEST_F(PickerWindows, ProfilePickerListsTheBatchsFilesAndStartsThePlotsRead) {
    for (const char* f : {"ab010101.dat", "ab120203.dat", "ab2x.dat", "abqf0101.dat", "xy.txt"})
        write(f, "1 2\n");
    // Creates the receiver before any picker opens, so that OK finds a loaded window whose box it
    // can click.
    ProfilePlotStandIn& plot = forms::the<ProfilePlotStandIn>();
    Mod::BatchName = "abq";
    ToolWindows::ShowElemFiles();
    DLG_ElemFiles& d = forms::the<DLG_ElemFiles>();
    EXPECT_EQ(d.Caption(), "Select Element file");
    // The pattern drops the last letter of the batch name and asks for a 0 or 1 next: from "abq"
    // come ab0 and ab1. That keeps out ab2x.dat and abqf0101.dat.
    EXPECT_EQ(d.File1.Pattern(), "ab0*.dat; ab1*.dat");
    EXPECT_EQ(entries(d.File1), (Names{"ab010101.dat", "ab120203.dat"}));
    EXPECT_FALSE(d.Text1.Visible()) << "no filter box";
    driver.select(d.File1, 0);
    clickWith(d, 1, false, true);
    driver.type(d.File1, "\r");  // Enter is OK
    EXPECT_FALSE(forms::isLoaded<DLG_ElemFiles>());
    // Two files were chosen but the box is clicked once: the names are handed over together, and
    // one read takes them all.
    EXPECT_EQ(plot.reads, 1);
    EXPECT_EQ(plot.files, (Names{"ab010101.dat", "ab120203.dat"})) << "full names";

    ToolWindows::ShowElemFiles();
    driver.click(forms::the<DLG_ElemFiles>().Command1);
    EXPECT_EQ(plot.reads, 2) << "an empty OK still starts the read";
    // The two names of the earlier OK are gone, so an empty selection resets the count and does
    // not keep the old curves.
    EXPECT_EQ(Mod::NumElemCurves, 0);

    Mod::BatchName.clear();
    ToolWindows::ShowElemFiles();
    DLG_ElemFiles& all = forms::the<DLG_ElemFiles>();
    EXPECT_EQ(all.File1.Pattern(), "*.dat");
    ASSERT_EQ(all.File1.ListCount(), 4);
    driver.select(all.File1, 0);
    // A plain selection replaces the one before it, so the double click delivers entry 3 and not
    // entry 0 as well.
    driver.select(all.File1, 3);
    driver.doubleClick(all.File1);
    EXPECT_FALSE(forms::isLoaded<DLG_ElemFiles>());
    EXPECT_EQ(plot.reads, 3);
    EXPECT_EQ(plot.files, Names{"abqf0101.dat"}) << "the double-clicked file alone";
}

TEST_F(PickerWindows, FitPickerPatternFilterAndDoubleClick) {
    for (const char* f : {"abqf0101.dat", "abqf0102.dat", "abqx0101.dat", "zzf0101.dat"})
        write(f, "1 2 3\n");
    // The array is dimensioned before the picker writes into it. Slots 0 and 1 are the ones read
    // below.
    Mod::FitSpectra.ReDim(0, 2);
    Mod::BatchName = "abq";
    ToolWindows::ShowDataFitFiles();
    DLG_DataFitFiles& d = forms::the<DLG_DataFitFiles>();
    EXPECT_EQ(d.Caption(), "Select Data Fit files");
    EXPECT_EQ(d.Text1.Text(), "*.*");
    // The filter box already reads "*.*", yet the list follows the batch name until Enter is
    // pressed. Here all three letters of "abq" count, so abqx0101.dat and zzf0101.dat are left
    // out.
    EXPECT_EQ(entries(d.File1), (Names{"abqf0101.dat", "abqf0102.dat"}));
    driver.type(d.Text1, "\r");
    EXPECT_TRUE(forms::isLoaded<DLG_DataFitFiles>()) << "Enter in the filter box filters";
    EXPECT_EQ(d.File1.ListCount(), 5) << "with the start-up's mcmc.nbi";
    EXPECT_EQ(Mod::AddGeomPattern, "*.geo") << "the filter is not stored";
    shot(d, "tools_dlg_datafitfiles.png");
    // In sorted order mcmc.nbi takes entry 3, which puts zzf0101.dat at entry 4.
    driver.select(d.File1, 4);
    driver.doubleClick(d.File1);
    EXPECT_FALSE(forms::isLoaded<DLG_DataFitFiles>());
    EXPECT_EQ(Mod::FitSpectra(0).FileName, "zzf0101.dat");
    EXPECT_EQ(Mod::FitSpectra(1).FileName, "") << "that file alone";

    Mod::BatchName.clear();
    ToolWindows::ShowDataFitFiles();
    EXPECT_EQ(forms::the<DLG_DataFitFiles>().File1.Pattern(), "*f*.dat");
    driver.type(forms::the<DLG_DataFitFiles>().File1, "\r");  // Enter on the list is OK
    EXPECT_FALSE(forms::isLoaded<DLG_DataFitFiles>());
    EXPECT_EQ(Mod::FitSpectra(0).FileName, "zzf0101.dat") << "an empty OK writes no name";
}

TEST_F(PickerWindows, SeparatedSpectraNameAndCharge) {
    Mod::BatchName = "abcd";
    // Samples are addressed by their number, so sample 100 needs 101 elements.
    Mod::Samples.resize(101);
    const struct {
        std::int16_t sample;
        int entry;
        // The name is built from the first three letters of the batch, an x, two characters for
        // the sample and two digits for the entry counted from 1. Sample 12 with entry 0 gives 12
        // and 01; sample 100 with entry 4 gives a0 and 05.
        const char* name;
    } cases[] = {{12, 0, "abcx1201.dat"}, {100, 4, "abcxa005.dat"}};
    for (const auto& c : cases) {
        Mod::CurSample = c.sample;
        Mod::SampleRec& s = Mod::Samples[static_cast<std::size_t>(c.sample)];
        s.Spectra.resize(5);
        s.NumSpectra = 5;
        // The same data file stands at places 0, 2 and 4 with charges 10, 12 and 14. Choosing
        // entry 0 must still yield 14, so the charge is looked up by file name and not by entry.
        const char* files[] = {"r1.dat", "r2.dat", "r1.dat", "r3.dat", "r1.dat"};
        for (int i = 0; i < 5; ++i) {
            s.Spectra[static_cast<std::size_t>(i)].DataFile = files[i];
            s.Spectra[static_cast<std::size_t>(i)].Charge = 10.0f + static_cast<float>(i);
        }
        ToolWindows::ShowSepSpecFiles();
        DLG_SepSpecFiles& d = forms::the<DLG_SepSpecFiles>();
        EXPECT_EQ(d.Caption(), "Separated Spectra");
        EXPECT_EQ(d.Label2.Caption(), "Select file to get separated spectra from");
        ASSERT_EQ(entries(d.List1), (Names{"r1.dat", "r2.dat", "r1.dat", "r3.dat", "r1.dat"}));
        if (c.sample == 12) shot(d, "tools_dlg_sepspecfiles.png");
        driver.select(d.List1, c.entry);
        driver.click(d.Command1);
        EXPECT_FALSE(forms::isLoaded<DLG_SepSpecFiles>());
        EXPECT_EQ(Mod::SepSpecFile, c.name);
        EXPECT_FLOAT_EQ(Mod::SepSpecCharge, 14) << "the last spectrum of that data file";
    }
    // OK with no entry chosen delivers nothing.
    Mod::SepSpecFile = "kept.dat";
    // The current sample is still 100 from the loop, so the list has entries and only the choice
    // is lacking.
    ToolWindows::ShowSepSpecFiles();
    driver.click(forms::the<DLG_SepSpecFiles>().Command1);
    EXPECT_EQ(Mod::SepSpecFile, "kept.dat");
}

TEST_F(PickerWindows, OnlyTheGeometryAndStructurePickersHaveACloseBox) {
    ToolWindows::ShowElemFiles();
    driver.closeBox(forms::the<DLG_ElemFiles>());
    EXPECT_TRUE(forms::isLoaded<DLG_ElemFiles>());
    openGeometryPicker();
    driver.closeBox(forms::the<DLG_GeomFiles>());
    EXPECT_FALSE(forms::isLoaded<DLG_GeomFiles>());
    // A form name that matches no loaded window is reported by the return value, without an error
    // box.
    EXPECT_FALSE(ToolWindows::ToggleHiddenBox("nowhere", "Check2"));
}

}  // namespace
