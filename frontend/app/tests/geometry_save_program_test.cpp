// A geometry file opened in the geometry editor and saved with no edit runs in our engine
// exactly as before and opens again in the editor: one row per directive form of the
// engine's keyword section and per head form, each added to a shipped example's geometry (or
// a small PIXE sample), saved once through the editor's Save (Ctrl+S) and once through the
// advanced window (More, Done, then Save). The engine's report and simulated spectrum of the
// saved file are compared with those of the file as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/windows/chngedir.hpp"

namespace {

namespace fs = std::filesystem;

struct Example {
    const char* folder;
    const char* batch;     // the batch file the user opens
    const char* geometry;  // the geometry the batch names
    const char* report;    // what the engine writes for the sample
    const char* spectrum;
    // A folder of the source tree that is no shipped example, and the engine's arguments
    // for it (one a line, as an example's args.txt).
    const char* source = nullptr;
    const char* args = nullptr;
};

const Example kMultilayer{"rbs-multilayer", "mlay.spc", "mlay170.geo", "mla01.res", "mlaf0101.dat"};
// Resonance profiling (PIGE): "zbl90" and the non-Rutherford file line "27Al alres.dat".
const Example kNrp{"nrp-al", "alm.spc", "alm.geo", "alm01.res", "almf0101.dat"};
// The check of a cross-section file in mbarn/sr tells so when the geometry is read.
const char* const kMbarnNote = "Non-Rutherford file starts with mbarn/sr keyword";
// A sample light enough for double scattering to run in seconds.
const Example kAuSi{"rbs-au-si", "ausi.spc", "ausi170.geo", "aus01.res", "ausf0101.dat"};
// PIXE: a head whose calibration line names an efficiency file, and no filter line.
const Example kPixe{"pixe-fesi", "fesi.spc", "fesi.geo", "fes01.res", "fesf0101.dat",
                    "tests/e2e/fixtures/pixe-fesi", "fesi\n0\n0\n1\n0\n0\n0\nn\n1\n0\n"};

// Lines added to the example's geometry: before its own keyword lines and after them.
struct Row {
    const char* name;
    const Example* example;
    const char* before;
    const char* after;
    // The one kind of box the program gives for the row's line, where there is one: a line
    // older generations read otherwise (the syntax check), a switch that changes nothing.
    const char* box = nullptr;
    // A file the line names, written into the data folder: name and text.
    const char* file = nullptr;
    const char* text = nullptr;
    // The nine head lines (and the comment lines among them) in place of the example's own.
    const char* head = nullptr;
    // More files written into the data folder: name and text.
    std::vector<std::pair<const char*, const char*>> files = {};
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << r.name;
}

// The engine reads 132 columns of a line: a line with text only beyond them is blank for it
// and ends the keyword section (the lines after it are no directives); a number that starts
// beyond them is not read.
const std::string kBlankForTheEngine = std::string(135, ' ') + "chu 2\nscre n\n";
const std::string kNumberBeyondTheColumns = [] {
    std::string l = "   pile qh 1e-6";
    l.resize(133, ' ');  // the second time starts at column 134
    return l + "5e-7\n";
}();

// rbs-multilayer's geometry holds "zbl90" and "bohr 1"; its sample holds Au, Ag, Ti, O, N, Si.
const Row kRows[] = {
    {"shipped_zbl90_bohr1", &kMultilayer, "", ""},
    // stopping models: the keyword alone, with an ion and a target, other counts
    {"zbl00", &kMultilayer, "", "zbl00\n"},
    {"zbl00_ion_target", &kMultilayer, "", "zbl00 4He Au\n"},
    {"mstar_ion_target_then_zbl90", &kMultilayer, "mstar 4he au\n", ""},
    {"sr03_ion_target_then_zbl90", &kMultilayer, "sr03 4he si\n", ""},
    {"srim_two_words", &kMultilayer, "", "srim si\n"},
    {"zbl00_four_words", &kMultilayer, "", "zbl00 4he au si\n"},
    // straggling
    {"chu_factor", &kMultilayer, "", "chu 0.8\n"},
    {"chu_1", &kMultilayer, "", "chu 1\n"},
    {"bohr_0_off", &kMultilayer, "", "bohr 0\n"},
    {"bohr_alone", &kMultilayer, "", "bohr\n"},
    {"chu_three_words", &kMultilayer, "", "chu 1 2\n"},
    {"strag_gauss", &kMultilayer, "", "strag gauss\n"},
    {"strag_gamma", &kMultilayer, "", "strag gamma\n"},
    {"f_as", &kMultilayer, "", "f_as\n"},
    {"f_as_factor", &kMultilayer, "", "f_as 1.2\n"},
    {"x_as_factor", &kMultilayer, "", "x_as 1.5\n"},
    {"s_as", &kMultilayer, "", "s_as\n"},
    {"k_as_factor", &kMultilayer, "", "k_as 1.1\n"},
    // resonance switches and layering, in their order
    {"nores", &kMultilayer, "", "nores\n"},
    {"nores_au", &kMultilayer, "", "nores au\n"},
    {"allres", &kMultilayer, "", "allres\n"},
    {"allres_au_ag", &kMultilayer, "", "allres au ag\n"},
    {"allres_then_autol_off", &kMultilayer, "", "allres\nautol off\n"},
    {"autol_off_then_allres", &kMultilayer, "", "autol off\nallres\n"},
    {"autol", &kMultilayer, "", "autol\n"},
    {"autol_on", &kMultilayer, "", "autol on\n"},
    {"low_e", &kMultilayer, "", "low_e\n"},
    {"low_e_nores", &kMultilayer, "", "low_e\nnores\n"},
    {"low_e_off", &kMultilayer, "", "low_e off\n", "Low_E . Do you want to AVOID"},
    {"screen_e", &kMultilayer, "", "screen e\n"},
    {"scre_n", &kMultilayer, "", "scre n\n"},
    // pile-up
    {"pile_qh", &kMultilayer, "", "pile qh 1e-6 5e-7\n"},
    {"pile_wg_four_numbers", &kMultilayer, "", "pile wg 1e-6 0 1.9 1.2\n"},
    {"pile_wg_tw", &kMultilayer, "", "pile wg 2e-6\n"},
    {"pile_ga_gamma", &kMultilayer, "", "pile ga 2e-6 0 0.5\n"},
    {"pile_mg", &kMultilayer, "", "pile mg 1e-6 5e-7 1 500 10 2\n"},
    {"pile_one_number", &kMultilayer, "", "pile 2e-6\n", "PileUp . Do you want to AVOID"},
    {"lld", &kMultilayer, "", "lld 100\n"},
    {"lld_off", &kMultilayer, "", "lld off\n"},
    // fit switches and other options
    {"flagvar_charge_on", &kMultilayer, "", "flagvar_charge on\n"},
    {"flagvar_conv_off", &kMultilayer, "", "flagvar_conv off\n"},
    {"flagvar_offset_maybe", &kMultilayer, "", "flagvar_offset maybe\n",
     "The FLAGVAR_OFFSET  directive must have an argument ON/OFF"},
    {"xml", &kMultilayer, "", "xml\n"},
    {"tschalar_off", &kMultilayer, "", "tschalar off\n"},
    {"dperror", &kMultilayer, "", "dperror 2\n"},
    {"path_sigma", &kMultilayer, "", "path_sigma .\n"},
    {"elstop_table", &kMultilayer, "", "elstop 4He Si sise.dat\n", nullptr, "sise.dat",
     "100 40\n1000 60\n3000 45\n"},
    {"cros_window", &kMultilayer, "", "cros au 1000 2000\n"},
    {"cros_three_words", &kMultilayer, "", "cros au 1000\n"},
    // foils, dead layer, active layer
    {"beamfoil", &kMultilayer, "", "beamfoil 100\nC 1\n"},
    {"foil_with_spread", &kMultilayer, "", "foil 1000 0.5\nC 10 H 8 O 4\n"},
    {"dead", &kMultilayer, "", "dead 50\nSi 1\n"},
    {"nil", &kMultilayer, "", "nil\n"},
    {"nil_factor", &kMultilayer, "", "nil 0.7\n"},
    {"active", &kMultilayer, "", "active 30\n"},
    {"active_range", &kMultilayer, "", "active 30 50 5\n"},
    // element lines
    {"element_polynomial", &kMultilayer, "", "Au\n300 1 0 0 0\n"},
    {"element_stopping_factor", &kMultilayer, "", "4He Au 1.05\n"},
    {"element_thin_film", &kMultilayer, "", "Si 1.2 100 200\n"},
    // resonance profiling: the shipped lines, the efficiency as a number
    {"nrp_shipped_zbl90_nonr", &kNrp, "", "", kMbarnNote},
    {"nrp_effi", &kNrp, "", "effi 95\n", kMbarnNote},
    // double scattering: the explicit form with its element selection, the automatic forms
    {"ds_explicit_selection", &kAuSi, "", "ds 500 20 2 1.5\n+Si -Au\nzbl90\n"},
    {"ds_explicit_small", &kMultilayer, "", "ds 100 30 2 5\n+Si -O\n"},
    {"ds_normal", &kAuSi, "", "ds normal\n"},
    {"ds_fast_factor", &kAuSi, "", "ds fast 0.9\n"},
    {"ds_fast_nolow_factor", &kAuSi, "", "ds fast nolow 1.2\n"},
    {"ds_switches", &kMultilayer, "", "ngr\ndsms\nnpl\nnco\nco 1.8\n"},
    // head lines: the channels to compress to, every number of every line, the type by its
    // first letter, the comment lines among them
    {"head_compress_to_512", &kMultilayer, "", "", nullptr, nullptr, nullptr,
     "8 512\n1 1024\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2.0 0\n"},
    {"head_every_number", &kMultilayer, "", "", nullptr, nullptr, nullptr,
     "8 512\n30 1000\n4He 4He\n2000 5\n15 0.01 2 0.001\nIBM\n0 170 1 2\n1.0\n1e-6 2.0 0\n"},
    {"head_type_by_first_letter", &kMultilayer, "", "", nullptr, nullptr, nullptr,
     "8\n1 1024\n4He 4He\n2000\n15\ncorn\n10 170\n1\n2.0 0\n"},
    {"head_ibm_angles_of_three", &kMultilayer, "", "", nullptr, nullptr, nullptr,
     "8\n1 1024\n4He 4He\n2000\n15\nIBM\n10 170 30\n1\n2.0 0\n"},
    {"head_ibm_angles_with_a_fifth_word", &kMultilayer, "", "", nullptr, nullptr, nullptr,
     "8\n1 1024\n4He 4He\n2000\n15\nIBM\n0 170 1 2 3\n1\n2.0 0\n"},
    {"head_comment_lines", &kMultilayer, "", "", nullptr, nullptr, nullptr,
     "8\n\\ regions of interest\n1 1024\n\\ beam\n\\ and detected particle\n4He 4He\n2000\n15\n"
     "IBM\n\\ incidence, scattering\n0 170\n1\n\\ gain, offset\n2.0 0\n"},
    // regions of interest: forced, chosen by the engine, out of order
    {"roi_force", &kMultilayer, "", "", nullptr, nullptr, nullptr,
     "8\nforce 1 1024\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2.0 0\n"},
    {"roi_force_two_windows", &kMultilayer, "", "", nullptr, nullptr, nullptr,
     "8\nforce 300 500 600 900\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2.0 0\n"},
    {"roi_chosen_by_the_engine", &kMultilayer, "", "", nullptr, nullptr, nullptr,
     "8\n0 1024\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2.0 0\n"},
    {"roi_out_of_order", &kMultilayer, "", "", nullptr, nullptr, nullptr,
     "8\n500 900 300 700\n4He 4He\n2000\n15\nIBM\n0 170\n1\n2.0 0\n"},
    // the engine's columns
    {"line_blank_for_the_engine", &kMultilayer, "", kBlankForTheEngine.c_str()},
    {"number_beyond_the_columns", &kMultilayer, "", kNumberBeyondTheColumns.c_str()},
    // a beam foil whose composition line is blank: the engine reads no composition and goes
    // on with the next line as a directive
    {"beamfoil_then_blank_line", &kMultilayer, "", "beamfoil 50\n\nscre n\n"},
    // every head form the engine reads: PIXE without a filter line, with a filter count of 0
    // (a foil of no layers, which the engine's report lists) and with a filter; elastic recoil
    // (a sample holding the recoil); resonance profiling (the shipped nrp-al above) and PIGE
    // (the same head with a smooth gamma yield table); backscattering (the shipped rows above)
    {"pixe_without_a_filter", &kPixe, "", ""},
    {"pixe_filter_count_0", &kPixe, "", "foil 0\n"},
    {"pixe_filter", &kPixe, "", "foil  1\n 301200  Al 1\n"},
    {"erda", &kAuSi, "", "", nullptr, nullptr, nullptr,
     "8\n1 1024\n4He 1H\n2000\n15\nIBM\n75 30\n1\n2.0 0\n",
     {{"ausi.str", "1 100000\n3\nAu\n0 0\n0 1\nSi\n0 0\n0 1\n1H\n0 0\n0 1\n"},
      {"qvr.prf", "2\n50 0.5 0 0.5\n100000 0 1 0\n"}}},
    {"pige", &kNrp, "", "", kMbarnNote, "alres.dat", "mb\n0 0\n500 40\n5000 220\n",
     "32\n1 151\n1H 27Al\n1000\n1.0 0.1\nIBM\n0 135\n5\n1 0\n"},
};

enum class Path { Editor, Advanced };

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The first line where two texts differ, for a failure message.
std::string firstDifference(const std::string& a, const std::string& b) {
    const auto la = linesOf(a), lb = linesOf(b);
    for (std::size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const std::string x = i < la.size() ? la[i] : "<none>";
        const std::string y = i < lb.size() ? lb[i] : "<none>";
        if (x != y)
            return "line " + std::to_string(i + 2) + ":\n  before: " + x + "\n  after:  " + y;
    }
    return "";
}

class GeometrySave : public talvo_program::ProgramTest,
                     public ::testing::WithParamInterface<std::tuple<Row, Path>> {
  protected:
    using Result = EngineRun;
    Result runEngine(const Example& e) { return runEngineFor(e.report, e.spectrum); }
    void addLines(const Example& e, const Row& row) {
        const std::string path = (fs::path(data) / e.geometry).string();
        const auto lines = linesOf(readFile(path));
        std::string text;
        if (row.head)
            text = row.head;
        else
            for (std::size_t i = 0; i < lines.size() && i < 9; ++i) text += lines[i] + "\n";
        text += row.before;
        for (std::size_t i = 9; i < lines.size(); ++i) text += lines[i] + "\n";
        text += row.after;
        std::ofstream(path, std::ios::binary) << text;
    }
    void copyExample(const Example& e) {
        if (!e.source) {
            copyExampleRun(e.folder);
            return;
        }
        copyFolder((fs::path(TALVO_SOURCE_DIR) / e.source).string());
        std::ofstream(fs::path(data) / "args.txt", std::ios::binary) << e.args;
    }
    // The geometry editor opened on the batch's geometry through the main window's menu.
    void openEditor() {
        forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->choose());
        vb::DoEvents();
    }
};

TEST_P(GeometrySave, SavedWithNoEditTheEngineRunsAsBefore) {
    const Row& row = std::get<0>(GetParam());
    const Path path = std::get<1>(GetParam());
    const Example& e = *row.example;
    copyExample(e);
    if (row.file) std::ofstream(fs::path(data) / row.file, std::ios::binary) << row.text;
    for (const auto& [name, text] : row.files)
        std::ofstream(fs::path(data) / name, std::ios::binary) << text;
    addLines(e, row);
    const std::string geoPath = (fs::path(data) / e.geometry).string();
    const std::string unsaved = readFile(geoPath);
    const Result before = runEngine(e);
    ASSERT_EQ(before.status, 0) << before.console;

    Talvo_MDI& frame = start();
    (void)frame;
    openBatch(e.batch);
    openEditor();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    Geometry1Form& g = forms::the<Geometry1Form>();
    const auto stamp = fs::last_write_time(geoPath);
    std::string shot = std::string("geometry-save-") + row.name;
    if (path == Path::Editor) {
        forms::Menu* save = g.findMenu("mnuSaveFile");
        ASSERT_NE(save, nullptr);
        EXPECT_FALSE(forms::testkit::saveScreenshot(g, shot + "-editor.png").empty());
        ASSERT_TRUE(save->choose());
    } else {
        ASSERT_EQ(g.Command1.Caption(), "More");
        driver.click(g.Command1);
        vb::DoEvents();
        ASSERT_TRUE(forms::isLoaded<Geometry2Form>()) << boxesSince();
        Geometry2Form& a = forms::the<Geometry2Form>();
        EXPECT_FALSE(forms::testkit::saveScreenshot(a, shot + "-advanced.png").empty());
        ASSERT_EQ(a.Command1.Caption(), "Done");
        driver.click(a.Command1);
        vb::DoEvents();
        EXPECT_FALSE(forms::isLoaded<Geometry2Form>());
        ASSERT_EQ(g.Command3.Caption(), "Save");
        driver.click(g.Command3);
    }
    vb::DoEvents();
    // Opening the batch and the editor and saving show no box for a file the engine reads,
    // but the one the program gives for the row's line.
    if (row.box == nullptr) {
        EXPECT_EQ(boxCount(), 0u) << boxesSince();
    } else {
        EXPECT_GE(boxCount(), 1u);
        for (const auto& shown : user.shown) {
            if (shown.kind == "box") {
                EXPECT_NE(shown.text.find(row.box), std::string::npos)
                    << shown.title << ": " << shown.text;
            }
        }
    }
    ASSERT_NE(fs::last_write_time(geoPath), stamp) << "the geometry was not saved";
    const std::string saved = readFile(geoPath);
    // The saved file opens again in the editor, with no box of its own.
    {
        const std::size_t from = user.shown.size();
        forms::Unload<Geometry1Form>();
        vb::DoEvents();
        openEditor();
        EXPECT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince(from) << "saved:\n" << saved;
        if (row.box == nullptr) {
            EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
        }
    }
    // Every comment line stays, in its order.
    {
        std::vector<std::string> before, kept;
        for (const auto& l : linesOf(unsaved))
            if (!l.empty() && l[0] == '\\') before.push_back(l);
        for (const auto& l : linesOf(saved))
            if (!l.empty() && l[0] == '\\') kept.push_back(l);
        EXPECT_EQ(before, kept) << "saved:\n" << saved;
    }

    const Result after = runEngine(e);
    ASSERT_EQ(after.status, 0) << after.console << "\nsaved:\n" << saved;
    EXPECT_TRUE(before.report == after.report)
        << firstDifference(before.report, after.report) << "\nunsaved:\n"
        << unsaved << "saved:\n"
        << saved;
    EXPECT_TRUE(before.spectrum == after.spectrum)
        << firstDifference(before.spectrum, after.spectrum) << "\nunsaved:\n"
        << unsaved << "saved:\n"
        << saved;
}

// What the windows show of the file and of a new geometry.
class GeometryWindowsShow : public talvo_program::ProgramTest {
  protected:
    Geometry1Form& editGeometry() {
        forms::Menu* edit = forms::the<QVRcontrol>().findMenu("mnuCreateGeom");
        EXPECT_NE(edit, nullptr);
        if (edit) edit->choose();
        vb::DoEvents();
        return forms::the<Geometry1Form>();
    }
};

// The shipped geometry's "bohr 1" is the advanced window's straggling model, with its factor.
TEST_F(GeometryWindowsShow, TheAdvancedWindowShowsTheFilesBohrStraggling) {
    copyExampleRun("rbs-multilayer");
    start();
    openBatch("mlay.spc");
    Geometry1Form& g = editGeometry();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    driver.click(g.Command1);  // More
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry2Form>());
    Geometry2Form& a = forms::the<Geometry2Form>();
    EXPECT_FALSE(forms::testkit::saveScreenshot(a, "geometry-advanced-bohr.png").empty());
    ASSERT_GE(a.Combo3.ListIndex(), 0);
    EXPECT_EQ(a.Combo3.List(a.Combo3.ListIndex()), "Bohr");
    EXPECT_TRUE(a.Text7.Visible());
    EXPECT_EQ(a.Text7.Text(), "1");
    EXPECT_EQ(Mod::Geometry.StragModel, "bohr");
    // Typing the factor 1 again keeps the model.
    a.Text7.setText("1");
    int enter = 13;
    a.Text7_KeyPress(enter);
    EXPECT_EQ(a.Combo3.List(a.Combo3.ListIndex()), "Bohr");
    EXPECT_EQ(boxCount(), 0u) << boxesSince();
}

// A new geometry made in an empty folder after a 170 degree geometry was edited starts from
// a new geometry's angles: exit 20 for scattering 160 at incidence 0, and the list of
// scattering geometries shows its type.
TEST_F(GeometryWindowsShow, ANewGeometryInAnEmptyFolderShowsItsOwnDefaults) {
    copyExampleRun("rbs-multilayer");
    const fs::path empty = root / "empty";
    fs::create_directories(empty);
    start();
    openBatch("mlay.spc");
    Geometry1Form& g = editGeometry();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>());
    EXPECT_EQ(g.Text5.Text(), "170.00");
    EXPECT_EQ(g.Text13.Text(), "10.00");
    driver.click(g.Command2);  // Cancel
    vb::DoEvents();
    ASSERT_FALSE(forms::isLoaded<Geometry1Form>());

    QVRcontrol& w = forms::the<QVRcontrol>();
    user.boxAnswers.push_back(vb::vbYes);  // "Changing the Directory Will Reset ..."
    driver.click(w.List6);
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<ChngeDir>()) << boxesSince();
    ChngeDir& c = forms::the<ChngeDir>();
    c.Dir1.setPath(empty.string());
    driver.click(c.Command1);
    vb::DoEvents();
    ASSERT_EQ(Mod::FilePath, empty.string());

    forms::Menu* add = w.findMenu("mnuNewGeom");
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    Geometry1Form& n = forms::the<Geometry1Form>();
    EXPECT_FALSE(forms::testkit::saveScreenshot(n, "geometry-new-in-empty-folder.png").empty());
    EXPECT_EQ(n.Text5.Text(), "160.00");
    EXPECT_EQ(n.Text6.Text(), "0.00");
    EXPECT_EQ(n.Text13.Text(), "20.00");
    ASSERT_EQ(n.Combo4.ListIndex(), 0);
    EXPECT_EQ(n.Combo4.Text(), "ibm");
    EXPECT_FLOAT_EQ(Mod::Geometry.ExitAngle, 20.0f);
}

// New, with a geometry open in the editor, gives a new geometry: the defaults of a new one,
// named "null", the file edited before left as it was.
TEST_F(GeometryWindowsShow, NewWithAGeometryOpenGivesANewGeometry) {
    copyExampleRun("rbs-multilayer");
    const std::string geo = (fs::path(data) / "mlay170.geo").string();
    const std::string file = readFile(geo);
    start();
    openBatch("mlay.spc");
    Geometry1Form& g = editGeometry();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>());
    ASSERT_EQ(g.Text3.Text(), "2000");
    ASSERT_EQ(g.Text5.Text(), "170.00");
    forms::Menu* add = forms::the<QVRcontrol>().findMenu("mnuNewGeom");
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    Geometry1Form& n = forms::the<Geometry1Form>();
    EXPECT_FALSE(forms::testkit::saveScreenshot(n, "geometry-new-after-a-file.png").empty());
    EXPECT_EQ(n.Text3.Text(), "1500");
    EXPECT_EQ(n.Text5.Text(), "160.00");
    EXPECT_EQ(Mod::GeoName, "null");
    EXPECT_EQ(n.Caption(), "Geometry null.geo");
    EXPECT_FLOAT_EQ(Mod::Geometry.Energy, 1500.0f);
    EXPECT_FLOAT_EQ(Mod::Geometry.ScatAngle, 160.0f);
    EXPECT_EQ(readFile(geo), file);
    // Shown again, the new geometry without a file starts from the defaults: no file is
    // looked for.
    Geometry1Form& again = editGeometry();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
    EXPECT_EQ(again.Text3.Text(), "1500");
    EXPECT_EQ(again.Caption(), "Geometry null.geo");
    EXPECT_EQ(boxCount(), 0u) << boxesSince();
}

// An edit made in the advanced window is what the engine then reads: Chu in place of the
// file's Bohr, at the Bohr line's place, the rest of the file as it was.
TEST_F(GeometryWindowsShow, AStragglingChosenInTheAdvancedWindowIsWhatTheEngineReads) {
    copyExampleRun("rbs-multilayer");
    start();
    openBatch("mlay.spc");
    Geometry1Form& g = editGeometry();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>());
    driver.click(g.Command1);  // More
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry2Form>());
    Geometry2Form& a = forms::the<Geometry2Form>();
    int chu = -1;
    for (int i = 0; i < a.Combo3.ListCount(); ++i)
        if (a.Combo3.List(i) == "Chu") chu = i;
    ASSERT_GE(chu, 0);
    driver.select(a.Combo3, chu);
    driver.click(a.Command1);  // Done
    vb::DoEvents();
    driver.click(g.Command3);  // Save
    vb::DoEvents();
    EXPECT_EQ(boxCount(), 0u) << boxesSince();
    const auto lines = linesOf(readFile((fs::path(data) / "mlay170.geo").string()));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[9], "zbl90");
    EXPECT_EQ(lines[10], "chu  1");
    ASSERT_EQ(runEngineWithExampleArgs(), 0);
    const std::string report = readFile((fs::path(data) / "mla01.res").string());
    EXPECT_NE(report.find("keV, Chu straggling"), std::string::npos) << report.substr(0, 800);
    EXPECT_NE(report.find("All stopping powers are ZBL1990"), std::string::npos);
}

// The file's low-energy correction and its nores switch are what the advanced window shows,
// with the element selector on all elements.
TEST_F(GeometryWindowsShow, TheAdvancedWindowShowsTheFilesLowEnergyAndResonanceChoices) {
    copyExampleRun("rbs-multilayer");
    std::ofstream(fs::path(data) / "mlay170.geo", std::ios::app) << "low_e\nnores\n";
    start();
    openBatch("mlay.spc");
    Geometry1Form& g = editGeometry();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>());
    driver.click(g.Command1);  // More
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry2Form>());
    Geometry2Form& a = forms::the<Geometry2Form>();
    EXPECT_FALSE(forms::testkit::saveScreenshot(a, "geometry-advanced-low-e-nores.png").empty());
    EXPECT_EQ(a.Combo8(0).Text(), "nores");
    EXPECT_EQ(a.Combo8(1).Text(), "On");
    EXPECT_EQ(a.Label6(1).Caption(), "Low energy yield correction ON");
    EXPECT_EQ(Mod::AdvGeomLowEnergy, 1);
    EXPECT_EQ(Mod::AdvGeomEnergySpread, 1);
}

// Lines our engine reads otherwise than older generations: "low_e off" switches its
// low-energy correction on, "pile 2e-6" (a time without a method) runs no pile-up. The
// advanced window shows what the engine runs, raises only the syntax check's box for the
// older form, and a save with no edit keeps the line: the engine's report is unchanged.
struct OlderForm {
    const char* line;
    const char* report;  // what the engine's report says of the line
    const char* box;     // the syntax check's box for the older form
};
void PrintTo(const OlderForm& f, std::ostream* os) {
    *os << f.line;
}
class GeometryOlderForms : public GeometryWindowsShow,
                           public ::testing::WithParamInterface<OlderForm> {};

TEST_P(GeometryOlderForms, TheAdvancedWindowShowsTheEnginesReading) {
    const OlderForm& k = GetParam();
    {
        copyExampleRun("rbs-multilayer");
        const fs::path geo = fs::path(data) / "mlay170.geo";
        std::ofstream(geo, std::ios::app) << k.line << "\n";
        const std::string unsaved = readFile(geo.string());
        ASSERT_EQ(runEngineWithExampleArgs(), 0);
        const std::string before =
            withoutRunLine(readFile((fs::path(data) / "mla01.res").string()));
        EXPECT_NE(before.find(k.report), std::string::npos) << before.substr(0, 900);

        start();
        openBatch("mlay.spc");
        Geometry1Form& g = editGeometry();
        ASSERT_TRUE(forms::isLoaded<Geometry1Form>()) << boxesSince();
        driver.click(g.Command1);  // More
        vb::DoEvents();
        ASSERT_TRUE(forms::isLoaded<Geometry2Form>());
        Geometry2Form& a = forms::the<Geometry2Form>();
        const std::string name = std::string(k.line).substr(0, 4);
        EXPECT_FALSE(
            forms::testkit::saveScreenshot(a, "geometry-advanced-engine-" + name + ".png").empty());
        if (name == "low_") {
            EXPECT_EQ(a.Combo8(1).Text(), "low_e all");
            EXPECT_EQ(a.Label6(1).Caption(), "Low_E yield corr ON in ALL layers");
        } else {
            for (int i = 0; i <= 5; ++i) EXPECT_EQ(a.Check6(i).Value(), 0) << "pile-up model " << i;
        }
        driver.click(a.Command1);  // Done
        vb::DoEvents();
        driver.click(g.Command3);  // Save
        vb::DoEvents();
        ASSERT_GE(boxCount(), 1u);
        for (const auto& shown : user.shown) {
            if (shown.kind == "box") {
                EXPECT_NE(shown.text.find(k.box), std::string::npos)
                    << shown.title << ": " << shown.text;
            }
        }
        const std::string saved = readFile(geo.string());
        EXPECT_NE(saved.find(std::string(k.line) + "\n"), std::string::npos) << saved;
        ASSERT_EQ(runEngineWithExampleArgs(), 0);
        const std::string after = withoutRunLine(readFile((fs::path(data) / "mla01.res").string()));
        EXPECT_TRUE(before == after) << firstDifference(before, after) << "\nunsaved:\n"
                                     << unsaved << "saved:\n"
                                     << saved;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, GeometryOlderForms,
                         ::testing::Values(OlderForm{"low_e off", "Low energy correction applied",
                                                     "Low_E . Do you want to AVOID"},
                                           OlderForm{"pile 2e-6", "channels, no pileup correction",
                                                     "PileUp . Do you want to AVOID"}),
                         [](const ::testing::TestParamInfo<OlderForm>& info) {
                             return std::string(info.param.line).substr(0, 4) == "low_"
                                        ? "low_e_off"
                                        : "pile_time";
                         });

std::string rowName(const ::testing::TestParamInfo<std::tuple<Row, Path>>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == Path::Editor ? "_editor" : "_advanced");
}

INSTANTIATE_TEST_SUITE_P(Directives, GeometrySave,
                         ::testing::Combine(::testing::ValuesIn(kRows),
                                            ::testing::Values(Path::Editor, Path::Advanced)),
                         rowName);

}  // namespace
