// The geometry editor's helpers, the variation matrix and the layer editor, each left open
// with an edit while the toolbar's Open Batch opens another example's batch: the window asks
// about its edit, Yes writes it into its own file in the folder of the batch it was opened
// on (and nowhere else), No writes nothing. And the plots' arithmetic buffers, filled on one
// batch, hold nothing of it on the next.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/addfoil.hpp"
#include "frontend/geometry/windows/calibration.hpp"
#include "frontend/geometry/windows/depth_par_file.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/file_math.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_styles.hpp"
#include "frontend/plots/windows/filemath.hpp"
#include "frontend/plots/windows/filemath_fit.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/plots/windows/plotspectra.hpp"
#include "frontend/profile/layer_records.hpp"
#include "frontend/profile/windows/layer_windows.hpp"
#include "frontend/profile/windows/prf_windows.hpp"
#include "frontend/run/windows/run_windows.hpp"
#include "frontend/runtime/vb.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kReturn = 0x01000004;  // Qt::Key_Return

class BatchChangeTools;
struct ToolRow {
    const char* name;
    const char* a;  // "example/batch.spc": the batch the window is opened on
    const char* b;  // the batch opened next
    const char* window;
    // Opens the window on the first batch through the program's menus and buttons, makes an
    // edit in it and returns the file (under the data folder) the edit belongs in.
    std::function<std::string(BatchChangeTools&)> openAndEdit;
    // The file as saved on Yes holds the edit.
    std::function<void(BatchChangeTools&, const std::string& text)> holdsEdit;
};

class BatchChangeTools : public talvo_program::ProgramTest,
                         public ::testing::WithParamInterface<std::tuple<ToolRow, bool>> {
  public:
    BatchChangeTools() { user.keepWarnings = true; }
    using ProgramTest::boxesSince;
    using ProgramTest::data;
    using ProgramTest::driver;
    using ProgramTest::press;
    using ProgramTest::user;

    using ProgramTest::click;
    void menu(const std::string& window, const std::string& entry) { chooseIn(window, entry); }
    void retype(forms::TextBox& box, const std::string& text) {
        box.setText("");
        driver.type(box, text);
        driver.key(box, kReturn);
        vb::DoEvents();
    }
    // The geometry editor and its advanced window (More) on the batch's geometry.
    Geometry2Form& advanced() {
        menu("QVRcontrol", "mnuCreateGeom");
        EXPECT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
        click(forms::the<Geometry1Form>().Command1);
        EXPECT_TRUE(forms::isLoaded<Geometry2Form>()) << boxesSince();
        return forms::the<Geometry2Form>();
    }
    static std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> v;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }
};

const ToolRow kToolRows[] = {
    // Plot Spectra > Calibration, a gain typed: the spectrum's geometry takes it.
    {"Calibration", "rbs-multilayer/mlay.spc", "rbs-demo/demo.spc", "Calibration",
     [](BatchChangeTools& t) {
         t.press("spec");
         EXPECT_TRUE(forms::isLoaded<Plotspectra>());
         t.click(forms::the<Plotspectra>().Command13);
         EXPECT_TRUE(forms::isLoaded<CalibrationForm>()) << t.boxesSince();
         CalibrationForm& c = forms::the<CalibrationForm>();
         t.retype(c.Text2(0), "2.75");
         EXPECT_TRUE(c.HasUnsavedEdits());
         return std::string("rbs-multilayer/") + c.Label9(1).Caption();
     },
     [](BatchChangeTools& t, const std::string& text) {
         // The example's calibration line "2.0 0" (gain, offset), the ninth line.
         const std::vector<std::string> lines = t.linesOf(text);
         ASSERT_GE(lines.size(), 9u) << text;
         std::istringstream calibration(lines[8]);
         double gain = 0, offset = -1;
         calibration >> gain >> offset;
         EXPECT_EQ(gain, 2.75) << text;
         EXPECT_EQ(offset, 0.0) << text;
     }},
    // Geometry editor > More > Foils, the range foil on, "Set composition" with a formula
    // typed: the geometry's range foil is of that formula.
    {"FoilDialog", "rbs-multilayer/mlay.spc", "ni-au-on-si/nias.spc", "AddFoil",
     [](BatchChangeTools& t) {
         Geometry2Form& a = t.advanced();
         a.Topics.setTab(3);
         EXPECT_TRUE(a.Check4.Enabled());
         t.click(a.Check4);
         t.click(a.Command2);
         EXPECT_TRUE(forms::isLoaded<AddFoilForm>()) << t.boxesSince();
         AddFoilForm& d = forms::the<AddFoilForm>();
         d.Text2.setText("");
         t.driver.type(d.Text2, "Au");
         vb::DoEvents();
         EXPECT_TRUE(d.HasUnsavedEdits());
         return std::string("rbs-multilayer/mlay170.geo");
     },
     [](BatchChangeTools& t, const std::string& text) {
         // The example's geometry has no foil: the saved one is of gold, the line after it.
         const std::vector<std::string> lines = t.linesOf(text);
         bool gold = false;
         for (std::size_t i = 0; i + 1 < lines.size(); ++i)
             gold = gold || (Mod::LowerText(lines[i]).rfind("foil", 0) == 0 && lines[i + 1].rfind("Au", 0) == 0);
         EXPECT_TRUE(gold) << text;
     }},
    // Geometry editor > More, a DEPTH program and its parameter file named, Edit/Create, the
    // temperature typed: the parameter file holds it.
    {"DepthParameters", "rbs-au-si/ausi.spc", "rbs-multilayer/mlay.spc", "DepthParFile",
     [](BatchChangeTools& t) {
         Geometry2Form& g = t.advanced();
         t.driver.select(g.Combo9, 1);
         t.retype(g.Text11, "ausi.par");
         t.click(g.Command7);
         EXPECT_TRUE(forms::isLoaded<DepthParFile>()) << t.boxesSince();
         DepthParFile& w = forms::the<DepthParFile>();
         t.retype(w.Text1(1), "123");
         EXPECT_TRUE(w.HasUnsavedEdits());
         return std::string("rbs-au-si/ausi.par");
     },
     [](BatchChangeTools& t, const std::string& text) {
         const std::vector<std::string> lines = t.linesOf(text);
         ASSERT_GE(lines.size(), 2u) << text;
         EXPECT_EQ(vb::Val(lines[1]), 123) << "temperature";
     }},
    // Setup > QVRPRF.ORD, the editor, one flag inverted: the flag file holds it inverted.
    {"VariationMatrix", "rbs-multilayer/mlay.spc", "rbs-au-si/ausi.spc", "VariationMatrix",
     [](BatchChangeTools& t) {
         t.menu("QVRcontrol", "mnuQVRPRF_ORD");
         EXPECT_TRUE(forms::isLoaded<setupQVRprfOrd>());
         t.click(forms::the<setupQVRprfOrd>().Command3);
         EXPECT_TRUE(forms::isLoaded<VariationMatrix>()) << t.boxesSince();
         VariationMatrix& m = forms::the<VariationMatrix>();
         t.click(m.Command6(Mod::VarMatrix::Invert));
         t.click(m.Command1(0));
         EXPECT_TRUE(m.HasUnsavedEdits());
         for (const auto& e : fs::directory_iterator(fs::path(t.data) / "rbs-multilayer"))
             if (Mod::UpperText(e.path().filename().string()) == "QVRPRF.ORD")
                 return "rbs-multilayer/" + e.path().filename().string();
         return std::string("rbs-multilayer/QVRPRF.ORD");
     },
     [](BatchChangeTools& t, const std::string& text) {
         // The first layer's thickness flag, which the example's file has set (` 1 1 1 0 0 0 0`
         // below `3 auto`), now clear; the other flags of the line as they were.
         const std::vector<std::string> lines = t.linesOf(text);
         ASSERT_GE(lines.size(), 2u) << text;
         std::istringstream first(lines[1]);
         std::vector<int> flags;
         for (int f; first >> f;) flags.push_back(f);
         EXPECT_EQ(flags, (std::vector<int>{0, 1, 1, 0, 0, 0, 0})) << text;
     }},
    // Setup > QVR.ORD, the layer editor, the first layer's thickness typed in its details:
    // the profile it edits holds it.
    {"LayerEditor", "rbs-multilayer/mlay.spc", "rbs-au-si/ausi.spc", "Edit_layer",
     [](BatchChangeTools& t) {
         t.menu("QVRcontrol", "mnuORD");
         EXPECT_TRUE(forms::isLoaded<QVRordEditor>());
         t.click(forms::the<QVRordEditor>().Command4);
         EXPECT_TRUE(forms::isLoaded<Edit_layer>()) << t.boxesSince();
         t.driver.doubleClick(forms::the<Edit_layer>().Label1(0));
         vb::DoEvents();
         Layer_Details& d = forms::the<Layer_Details>();
         d.Text2.setText("");
         t.driver.type(d.Text2, "345");
         EXPECT_FLOAT_EQ(Mod::EditLayers(1).Thick, 345);
         EXPECT_TRUE(Mod::EditProfileUnsaved());
         return "rbs-multilayer/" + Mod::EditPRFname;
     },
     [](BatchChangeTools& t, const std::string& text) {
         const std::vector<std::string> lines = t.linesOf(text);
         ASSERT_GE(lines.size(), 2u) << text;
         double thickness = 0;
         std::istringstream(lines[1]) >> thickness;
         EXPECT_EQ(thickness, 345.0) << text;
     }},
};

std::string folderOf(const std::string& batch) {
    return batch.substr(0, batch.find('/'));
}

// The main window's check of the output files writes its report as it shows a sample of the
// batch opened; it is no input of the engine.
bool isOutputCheckReport(const std::string& name) {
    const std::string file = fs::path(name).filename().string();
    return file.rfind("Report", 0) == 0 && fs::path(name).extension() == ".txt";
}

TEST_P(BatchChangeTools, TheEditIsAskedAboutAndSavedOnlyIntoItsOwnFile) {
    const auto& [row, yes] = GetParam();
    const std::vector<std::string> folders{folderOf(row.a), folderOf(row.b)};
    copyExamples(folders);
    start();
    openBatch(row.a);
    ASSERT_EQ(Mod::BatchName, fs::path(row.a).stem().string());
    const std::string own = row.openAndEdit(*this);
    if (HasFatalFailure() || HasFailure()) return;
    ASSERT_NE(forms::Forms::find(row.window), nullptr) << row.window;
    const std::string caption = forms::Forms::find(row.window)->Caption();
    const auto before = snapshot(folders);

    // The tool's question is the first; every later one is answered as a careful user does.
    if (yes) user.boxAnswers.push_back(vb::vbYes);
    const std::size_t from = user.shown.size();
    openBatch(row.b);
    ASSERT_EQ(Mod::BatchName, fs::path(row.b).stem().string());
    EXPECT_EQ(forms::Forms::find(row.window), nullptr) << row.window << " still open";

    ASSERT_GE(boxCount(from), 1u) << "the window asks about its edit";
    std::size_t first = from;
    while (user.shown[first].kind != "box") ++first;
    const talvo_program::Shown& asked = user.shown[first];
    // The window itself asks, under its own caption, not an editor it belongs to.
    EXPECT_EQ(asked.title, caption) << boxesSince(from);
    EXPECT_NE(asked.text.find("unsaved changes"), std::string::npos) << boxesSince(from);
    EXPECT_NE(Mod::LowerText(asked.text).find(Mod::LowerText(fs::path(own).filename().string())),
              std::string::npos)
        << boxesSince(from);

    auto after = snapshot(folders);
    if (!yes) {
        EXPECT_EQ(differences(before, after), "") << boxesSince(from);
        return;
    }
    ASSERT_TRUE(after.count(own)) << own << " not written\n" << differences(before, after);
    EXPECT_TRUE(!before.count(own) || before.at(own) != after.at(own)) << own << " unchanged";
    row.holdsEdit(*this, after.at(own));
    if (HasFailure()) ADD_FAILURE() << boxesSince(from);
    // Nothing is written into the new batch's folder; in the old one only the edit's file
    // and the copies its own save keeps beside it.
    for (const auto& [name, text] : after)
        if ((!before.count(name) || before.at(name) != text) && !isOutputCheckReport(name)) {
            EXPECT_EQ(name.rfind(folderOf(row.a) + "/", 0), 0u) << name;
        }
}

void PrintTo(const std::tuple<ToolRow, bool>& p, std::ostream* os) {
    *os << std::get<0>(p).name << (std::get<1>(p) ? " Yes" : " No");
}

INSTANTIATE_TEST_SUITE_P(Rows, BatchChangeTools,
                         ::testing::Combine(::testing::ValuesIn(kToolRows), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Yes" : "_No");
                         });

// ---------------------------------------------------------------- the arithmetic buffers

class BatchChangeBuffers : public talvo_program::ProgramTest {
  protected:
    BatchChangeBuffers() { user.keepWarnings = true; }
    void menu(forms::Form& w, const std::string& entry) {
        forms::Menu* m = w.findMenu(entry);
        ASSERT_NE(m, nullptr) << entry;
        ASSERT_TRUE(m->choose()) << entry;
        vb::DoEvents();
    }
    static bool allZero(const vb::Array<double>& a) {
        if (!a.dimensioned()) return true;
        for (int i = a.LBound(); i <= a.UBound(); ++i)
            if (a(i) != 0) return false;
        return true;
    }
    // The counts of a file the arithmetic saved: all but the live time on the first line.
    std::vector<double> savedCounts(const std::string& file) const {
        std::ifstream in(fs::path(data) / file);
        std::vector<double> v;
        std::string first;
        std::getline(in, first);
        for (double x; in >> x;) v.push_back(x);
        return v;
    }
};

// Plot Spectra > FileMath on rbs-multilayer, its spectrum plus itself; then rbs-demo: the
// spectra plot draws no "File Math" curve, the arithmetic offers no "File Math Data" and
// no charge of it, and its Save As writes no count of the first batch.
TEST_F(BatchChangeBuffers, TheSpectraPlotsFileMathHoldsNothingOfTheBatchLeft) {
    copyExamples({"rbs-multilayer", "rbs-demo"});
    start();
    openBatch("rbs-multilayer/mlay.spc");
    press("spec");
    ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    menu(forms::the<Plotspectra>(), "mnufilemath");
    ASSERT_TRUE(forms::isLoaded<FileMath>());
    {
        FileMath& w = forms::the<FileMath>();
        driver.clickAt(w.Option1(0), 6, 6);
        driver.click(w.Option2(0));
        driver.clickAt(w.Option3(0), 6, 6);
        driver.click(w.Command1);
        vb::DoEvents();
        ASSERT_TRUE(Mod::SpectraStyles(21).Shown);
        ASSERT_GT(Mod::FileMathData.Charge, 0) << forms::the<FileMath>().Text6.Text();
        ASSERT_FALSE(allZero(Mod::FileMathData.Counts));
    }

    openBatch("rbs-demo/demo.spc");
    ASSERT_EQ(Mod::BatchName, "demo");
    EXPECT_FALSE(forms::isLoaded<FileMath>());
    press("spec");
    ASSERT_TRUE(forms::isLoaded<Plotspectra>());
    EXPECT_FALSE(Mod::SpectraStyles(21).Shown) << "the File Math curve is drawn";
    EXPECT_EQ(Mod::FileMathData.Charge, 0);
    EXPECT_TRUE(allZero(Mod::FileMathData.Counts));
    menu(forms::the<Plotspectra>(), "mnufilemath");
    ASSERT_TRUE(forms::isLoaded<FileMath>());
    FileMath& w = forms::the<FileMath>();
    EXPECT_FALSE(w.Option1(Mod::kMathBuffer).Enabled()) << "File Math Data offered";
    EXPECT_FALSE(w.Option3(Mod::kMathBuffer).Enabled()) << "File Math Data offered";
    w.Text1.setText("fmB.dat");
    driver.click(w.Command3);
    vb::DoEvents();
    for (double c : savedCounts("rbs-demo/fmB.dat")) ASSERT_EQ(c, 0.0) << "a count of the batch left";
}

// The fit plot's File Math on ni-au-on-si, data plus fit over RoI 0; then rbs-au-si with the
// fit plot still open: it draws no "File Math" curve, and the buffer and its charge are empty.
TEST_F(BatchChangeBuffers, TheFitPlotsFileMathHoldsNothingOfTheBatchLeft) {
    copyExamples({"ni-au-on-si", "rbs-au-si"});
    start();
    openBatch("ni-au-on-si/nias.spc");
    press("Fit");
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    menu(forms::the<plotfit>(), "mnufilemath");
    ASSERT_TRUE(forms::isLoaded<FileMath_Fit>());
    {
        FileMath_Fit& w = forms::the<FileMath_Fit>();
        Mod::FitRoIChannels(1) = 100;
        Mod::FitRoIChannels(2) = 900;
        driver.click(w.Option1(0));
        driver.click(w.Option3(1));
        driver.click(w.Option2(0));
        driver.click(w.Check1(0));
        driver.click(w.Command1);
        vb::DoEvents();
        ASSERT_TRUE(Mod::FitStyles(41).Shown) << boxesSince();
        ASSERT_FALSE(allZero(Mod::FitFileMathCurve));
    }

    openBatch("rbs-au-si/ausi.spc");
    ASSERT_EQ(Mod::BatchName, "ausi");
    ASSERT_TRUE(forms::isLoaded<plotfit>());
    EXPECT_FALSE(forms::isLoaded<FileMath_Fit>());
    EXPECT_FALSE(Mod::FitStyles(41).Shown) << "the File Math curve is drawn";
    EXPECT_TRUE(allZero(Mod::FitFileMathCurve));
    EXPECT_EQ(Mod::FitFileMathCharge, 0);
    menu(forms::the<plotfit>(), "mnufilemath");
    ASSERT_TRUE(forms::isLoaded<FileMath_Fit>());
    EXPECT_FALSE(forms::the<FileMath_Fit>().Option1(12).Enabled()) << "File Math Data offered";
}

}  // namespace
