/*
 * Drives READMS, the reader of the keyword section that follows the head of a geometry file. Each
 * line is matched against the global table readms_keywords by its first word, its number of words
 * and, for one row, a flag of the geometry; the row's handler then sets globals of the current
 * geometry, and may read further lines or end the section. The fixture allocates those globals,
 * writes a geometry file, reads its head and leaves the file at the first keyword line. The tests
 * then call READMS and look at the globals, the sample log, the console and the next unread line.
 * Some tests swap handlers in the table to watch dispatch alone.
 */
#include "engine/input/readms.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/readgeo.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/input/tests/geo_fixture.hpp"
#include "engine/physics/elements.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {
namespace {

using Lines = std::vector<std::string>;

// Degrees to radians: the ds line gives its cutoff angle in degrees, while a_cutoff holds radians.
constexpr double deg = 3.14159265358979323846 / 180.0;

// A sample of Si and O (elements 1 and 2) with both allocation stages made; `listed` element
// entries in all (a foil element beyond the sample's two when it is 3), the sample log open.
class Readms : public testing::GeoTest {
  public:
    // The keyword table, the MDEPTH hook, flag4par and f_rough are saved because tests overwrite
    // them and they outlive a test. The base set-up has to run first, since prepare opens the
    // sample log in dir_.
    void SetUp() override {
        GeoTest::SetUp();
        saved_table_ = readms_keywords;
        saved_mdepth_ = read_mdepth_seam;
        saved_flag4par_ = flag4par;
        saved_rough_ = f_rough;
        // These options are global rather than allocated per geometry, so prepare doesn't bring
        // them back; they are set here, and again by hand in tests that loop over cases.
        xml_output = xml_onlyfit = xml_fit = false;
        fit_sigma = false;
        fit_sigma_index = fit_sigma_geom = 0;
        fit_sigma_emin = fit_sigma_emax = 0.0f;
        prepare(1);
    }

    // The log is closed and the second-stage arrays are released before the base class tears down
    // what it set up itself.
    void TearDown() override {
        samplelog::close();
        readms_keywords = saved_table_;
        read_mdepth_seam = saved_mdepth_;
        flag4par = saved_flag4par_;
        f_rough = saved_rough_;
        release_vars_2();
        verbosity.deallocate();
        GeoTest::TearDown();
    }

    // Can be called again within a test to start over: it closes the log, drops the arrays of the
    // previous round and builds new ones. Tests that loop over cases rely on this, as they compare
    // the whole log text with the messages of a single case. It doesn't restore swapped keyword
    // handlers.
    void prepare(std::int32_t geometries, std::int32_t listed = 2) {
        samplelog::close();
        release_vars_2();
        allocate(geometries);
        nelstot_final = listed;
        // The counts and limits are set before ALLOC_VARS_2, the second allocation stage; set
        // after it, they would come too late for the arrays it makes.
        inlays = 10;
        icross = 10;
        innstop = 10;
        nchcompr_max = 1024;
        nch_original_max = 1024;
        nnrp_geom = 0;
        verbosity.deallocate();
        verbosity.allocate(1);
        ALLOC_VARS_2();
        for (std::int32_t i = 1; i <= listed; ++i) {
            // Si, O and, for any further entry, C. The mass table starts at index 0 with Z = 1,
            // hence the Z - 1 below.
            z(i) = i == 1 ? 14 : i == 2 ? 8 : 6;
            m(i) = MASS[static_cast<std::size_t>(z(i) - 1)];
        }
        // In a helper, a failed ASSERT returns from the helper only; the calling test goes on with
        // the failure recorded.
        ASSERT_TRUE(samplelog::open((dir_ / "s.log").string()));
    }

    // Writes geometry file g (the head, then the keyword lines) and reads its head; the keyword
    // section is left for READMS.
    void load(const Lines& keyword_lines, std::int32_t g = 1,
              const Lines& head = testing::worked_head()) {
        Lines all = head;
        all.insert(all.end(), keyword_lines.begin(), keyword_lines.end());
        read_head(all, g);
        // Drops what reading the head printed, so that console checks see the output of READMS
        // alone.
        clear_console();
    }

    void run(const Lines& keyword_lines, std::int32_t g = 1,
             const Lines& head = testing::worked_head()) {
        load(keyword_lines, g, head);
        READMS();
    }

    std::string log_text() {
        // Without the flush, messages still held in the buffer would be missing from the file read
        // back here.
        samplelog::flush();
        std::ifstream in(dir_ / "s.log", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The next line of the geometry file after the section, or "<end>".
    static std::string next_line() {
        // Reads from the same unit as READMS, so it shows how far the section got. It also
        // consumes the line it returns, so a second call gives the one after it.
        std::string line;
        return geo_unit.read_line(line) ? line : "<end>";
    }

    // Every row records its number instead of acting.
    void record_rows(std::vector<std::int32_t>& calls) {
        for (std::int32_t r = 1; r <= nkeyword_rows; ++r) record_row(r, calls);
    }
    // Replaces the handler of one row, with rows counted from 1 and the table from 0. The list is
    // captured by reference and must live until READMS returns, while the extra action is copied.
    // Returning next_line keeps the section going, so a recorded row never ends it or takes
    // further lines.
    void record_row(std::int32_t r, std::vector<std::int32_t>& calls,
                    std::function<void()> also = {}) {
        readms_keywords[static_cast<std::size_t>(r - 1)].handler = [r, &calls, also] {
            calls.push_back(r);
            if (also) also();
            return KeywordNext::next_line;
        };
    }

    // Lets a test that counted calls through its own hook go back to the real reader before the
    // test ends.
    void restore_mdepth_seam() { read_mdepth_seam = saved_mdepth_; }

  private:
    std::array<KeywordRow, nkeyword_rows> saved_table_;
    std::function<void()> saved_mdepth_;
    StaticArray<std::int32_t, 11> saved_flag4par_;
    bool saved_rough_ = false;
};

// The worked head with its sixth and seventh lines replaced, so that incidence, scattering and
// exit angle can be chosen freely, as in "10 170 85".
Lines general_head(const std::string& angles) {
    Lines h = testing::worked_head();
    h.at(5) = "General";
    h.at(6) = angles;
    return h;
}

// ---------------------------------------------------------------- frame and dispatch

TEST_F(Readms, LinesGoToTheFirstMatchingRow) {
    struct Case {
        std::string line;
        bool ndpflag;
        std::int32_t row;
    };
    // Rows 49 to 53 are the fallbacks by word count: one word goes to 49, two to 51, three to 50,
    // four to 52 and five to 53. Several keyword rows also ask for a word count, so "co 1.2" is
    // row 25 while "co" falls to 49 and "co 1 2" to 50. The indented backslash line isn't a
    // comment, because the backslash isn't in the first column; with two words it ends up in row
    // 51.
    const std::vector<Case> cases = {
        {"DSMS", false, 22},
        {"Dsms", false, 22},
        {"ds 100 1 2 1", false, 29},
        {"strag gauss", false, 10},
        {"straggling gamma", false, 10},
        {"strag gauss x", false, 50},
        {"co 1.2", false, 25},
        {"Co file.dat", false, 25},
        {"co", false, 49},
        {"co 1 2", false, 50},
        {"ndpback 1 2", false, 50},
        {"ndpback 1 2", true, 1},
        {"efficiency E.dat", false, 8},
        {"activex 5", false, 51},
        {"active 5", false, 45},
        {" \\dperror 4", false, 51},
        {"Sr03 si", false, 32},
        {"SRIM", false, 32},
        {"flagvar_ch on", false, 9},
        {"beamfoil 1", false, 42},
        {"foil 1", false, 43},
        {"elfit a b", false, 35},
        {"cros si", false, 39},
        {"chu 1", false, 41},
        {"PILE qh 1e-6", false, 48},
        {"si", false, 49},
        {"si si.r33", false, 51},
        {"si 1 2 3", false, 52},
        {"si 1 2 3 4", false, 53},
        {"\tmstar", false, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::int32_t> calls;
        record_rows(calls);
        load({c.line, "after"});
        // Set after load and right before READMS, so that this is the value dispatch sees. Row 1
        // takes ndpback only when the flag is on; otherwise the three words fall to row 50.
        ndpflag(1) = c.ndpflag;
        READMS();
        // "after" is a one-word line: row 49.
        EXPECT_EQ(calls, (std::vector<std::int32_t>{c.row, 49}));
    }
}

// Asks the table directly, with the first word, the word count and the ndp flag, without a file.
// "nilx" still finds the nil row 46, so that keyword is compared by its leading letters, while
// "activ" is too short for row 45 and falls back by count. No words at all gives 0, meaning no
// row.
TEST_F(Readms, MatchingByTheTableAlone) {
    EXPECT_EQ(match_keyword_row("tschalar", 1, false), 3);
    EXPECT_EQ(match_keyword_row("active", 2, false), 45);
    EXPECT_EQ(match_keyword_row("activ", 2, false), 51);
    EXPECT_EQ(match_keyword_row("nilx", 1, false), 46);
    EXPECT_EQ(match_keyword_row("anything", 0, false), 0);
    EXPECT_EQ(match_keyword_row("ndpback", 3, true), 1);
    EXPECT_EQ(match_keyword_row("ndpback", 3, false), 50);
}

TEST_F(Readms, CommentsAreSkippedAndTheSectionEndsAtBlankCtrlZOrEnd) {
    // 100 blanks, two tabs and 30 blanks make 132 blank characters, and the keyword comes after
    // them. The line still ends the section as a blank one, so text beyond column 132 doesn't
    // count.
    const std::string blanks_then_text =
        std::string(100, ' ') + "\t\t" + std::string(30, ' ') + "dsms";
    ASSERT_GT(blanks_then_text.size(), 132u);
    struct Case {
        std::string end_line;
        std::string after;
    };
    const std::vector<Case> cases = {
        {blanks_then_text, "ngr"},
        {"", "ngr"},
        {"\x1a ngr", "ngr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end_line.size());
        // The first line starts with a backslash and is skipped, so dperror keeps its default of
        // 3. npl is acted on; the lines behind the end line must have no effect.
        load({"\\dperror 4", "npl", c.end_line, c.after, "nco"});
        READMS();
        EXPECT_FLOAT_EQ(dperror(1), 3.0f);
        EXPECT_TRUE(ds_npl(1));
        EXPECT_FALSE(ds_ngr(1));
        EXPECT_FALSE(dsms(1));
        // The line that ends the section is consumed, so reading resumes with the one after it.
        // That is where the next reader of the file would start.
        EXPECT_EQ(next_line(), c.after);
    }

    load({"npl"});
    READMS();
    EXPECT_TRUE(ds_npl(1));
    EXPECT_EQ(next_line(), "<end>");
}

TEST_F(Readms, TheMdepthFileIsReadOnceWhenTheSectionSetMdFlag) {
    std::vector<std::int32_t> calls;
    record_row(27, calls, [] { md_flag(iong) = true; });
    std::int32_t mdepth_calls = 0;
    read_mdepth_seam = [&] { ++mdepth_calls; };
    // The blank line ends the section before "mdep y", so row 27 is recorded once and the hook
    // runs once.
    run({"mdep x.mdp", "dsms", "", "mdep y"});
    EXPECT_EQ(calls, std::vector<std::int32_t>{27});
    EXPECT_EQ(mdepth_calls, 1);

    // A section that a handler ends reads it too.
    mdepth_calls = 0;
    // After an explicit ds line its handler reads the next line itself. Here that line is blank,
    // so the end of the section is found inside the handler, and the depth file must still be
    // read.
    run({"mdep x.mdp", "ds 100 1 2 1", "", "dsms"});
    EXPECT_EQ(mdepth_calls, 1);
    EXPECT_FALSE(dsms(1));

    mdepth_calls = 0;
    // With no mdep line the flag stays cleared from entry, and the hook isn't called.
    run({"dsms"});
    EXPECT_EQ(mdepth_calls, 0);
}

TEST_F(Readms, RowsOfOtherReadersReachTheirHandlers) {
    std::int32_t mdepth_calls = 0;
    // The hook only counts, so wdep can name a parameter file that was never written.
    read_mdepth_seam = [&] { ++mdepth_calls; };

    // wdep: a run of the outside DEPTH program with its parameter file.
    run({"wdep f"});
    EXPECT_TRUE(wd_flag(1));
    EXPECT_TRUE(md_flag(1));
    EXPECT_EQ(std::string(trim(fmdepth(1).str())), "f");
    EXPECT_EQ(fwhmconv(1, 1), 4);
    EXPECT_EQ(mdepth_calls, 1);

    // molstop is left for the stopping pass: the section goes on with the next line.
    run({"molstop a b", "dsms"});
    EXPECT_TRUE(dsms(1));
    EXPECT_EQ(next_line(), "<end>");

    // autol: automatic layering.
    run({"autol"});
    EXPECT_TRUE(autolayer(1));

    // One word: an element line that reads the line after it, here a keyword line of its own.
    run({"si", "dsms"});
    EXPECT_TRUE(dsms(1));
    EXPECT_EQ(next_line(), "<end>");

    // Three words: the stopping factor of an element for the beam (and, the detected particle
    // being the same ion, for it too).
    run({"4he si 1.5"});
    EXPECT_EQ(scalese(1, 1, 1), 1.5f);
    EXPECT_EQ(scalese(1, 1, 2), 1.5f);

    // Two words: the cross-section file of an element, as written.
    run({"si Sig.R33"});
    // Keywords and element names match in any case, but file names must keep theirs, which matters
    // on file systems that tell them apart.
    EXPECT_EQ(std::string(trim(filenrut(1, 1, 1).str())), "Sig.R33");

    // Five words and more carry nothing.
    run({"a b c d e f", "dsms"});
    EXPECT_TRUE(dsms(1));

    // The shipped MDEPTH reader takes the file the section named.
    restore_mdepth_seam();
    // The file isn't there, so the real reader stops the run. The name in the log shows that the
    // word from the mdep line reached it.
    load({"mdep no_such.mdp"});
    EXPECT_EQ(stop_text([] { READMS(); }), "");
    EXPECT_NE(log_text().find(" DEPTH file no_such.mdp"), std::string::npos);
    EXPECT_NE(log_text().find(" does not exist or has problems"), std::string::npos);
}

// ---------------------------------------------------------------- defaults

TEST_F(Readms, EntrySetsTheDefaultsOfItsGeometryOnly) {
    // Two geometries and three listed elements: geometry 1 gets a setting that must survive,
    // geometry 2 is filled with leftovers that must go, and the third element shows that the reset
    // covers foil entries as well.
    prepare(2, 3);
    flag4par(1) = 1;
    flag4par(2) = 1;
    flag4par(3) = 0;
    flag4par(4) = 1;
    flag4par(5) = 1;
    run({"scre b"}, 1);
    EXPECT_EQ(f_screen(1), "b");

    // An empty keyword section, so whatever changes in geometry 2 comes from the entry defaults.
    load({}, 2);
    const std::int32_t g = 2;
    // Settings an earlier reading left behind.
    dperror(g) = 7.0f;
    ds_co(g) = 9.0f;
    ds_corr(g) = 9.0f;
    factornil(g) = 4.0f;
    tschalar(g) = false;
    loop_deltfoil_n(g) = 5;
    pilupfct(g) = 1.0f;
    factor_x_as(g) = factor_s_as(g) = 3.0f;
    f_x_as(g) = f_s_as(g) = f_k_as(g) = true;
    f_screen(g) = "m";
    calc_ds(g, 1) = calc_ds(g, 2) = 0;
    nores(g) = allres(g) = true;
    nores_el(1, g) = allres_el(2, g) = true;
    ds_flag(g) = dsms(g) = ds_fast(g) = ds_erdafoil(g) = true;
    md_flag(g) = wd_flag(g) = d_flag(g) = false;
    autolayer(g) = noautolayer(g) = ffoil(g) = fdead(g) = fnil(g) = factive(g) = true;
    nelsfoil(g, 1) = nelsfoil(g, nfoil_max) = 3;
    f_depth(g, 1) = cte_depth(g, 2) = 2.0f;
    f_charge_state(g, 1) = f_charge_state(g, 2) = true;
    path_sigma(g) = "x";
    path_data(g) = "y";
    flag_thick_active(g) = loop_function(g) = true;
    flag_lowe(g) = f_lld(g) = f_lld_off(g) = true;
    for (std::int32_t k = 1; k <= 2; ++k) {
        // Five entries are marked with 9 although three elements are listed. The defaults must
        // turn entries 1 to 3 into 2 and leave 4 and 5, which belong to molecules, untouched.
        for (std::int32_t i = 1; i <= 5; ++i) zblmstar(g, k, i) = 9;
    }
    driver_state::flagfitsc = true;
    // The fifth fit switch depends on this term as well as on flag4par(5): with a zero term it is
    // turned off although flag4par asks for it.
    exp_par(5, g) = 0.0f;
    READMS();

    EXPECT_FLOAT_EQ(dperror(g), 3.0f);
    EXPECT_EQ(f_screen(g), "a");
    // Geometry 1 keeps the "b" it read earlier, so the defaults reach no further than the geometry
    // being read.
    EXPECT_EQ(f_screen(1), "b");
    EXPECT_FLOAT_EQ(ds_co(g), 1.5f);
    EXPECT_FLOAT_EQ(ds_corr(g), 1.0f);
    EXPECT_EQ(calc_ds(g, 1), 1);
    EXPECT_EQ(calc_ds(g, 2), 1);
    EXPECT_FLOAT_EQ(factornil(g), -1.0f);
    EXPECT_TRUE(tschalar(g));
    EXPECT_EQ(loop_deltfoil_n(g), 1);
    EXPECT_FLOAT_EQ(pilupfct(g), 0.0f);
    EXPECT_FLOAT_EQ(factor_x_as(g), 1.0f);
    EXPECT_FLOAT_EQ(factor_s_as(g), 1.0f);
    EXPECT_FALSE(f_x_as(g) || f_s_as(g));
    EXPECT_TRUE(f_k_as(g));  // not among the section's defaults
    EXPECT_FALSE(nores(g) || allres(g) || nores_el(1, g) || allres_el(2, g));
    EXPECT_FALSE(ds_flag(g) || dsms(g) || ds_fast(g) || ds_erdafoil(g));
    EXPECT_FALSE(autolayer(g) || noautolayer(g) || ffoil(g) || fdead(g) || fnil(g) || factive(g));
    EXPECT_EQ(nelsfoil(g, 1), 0);
    EXPECT_EQ(nelsfoil(g, nfoil_max), 0);
    EXPECT_FLOAT_EQ(f_depth(g, 1), 0.0f);
    EXPECT_FLOAT_EQ(cte_depth(g, 2), 0.0f);
    EXPECT_FALSE(f_charge_state(g, 1) || f_charge_state(g, 2));
    EXPECT_EQ(path_sigma(g), "");
    EXPECT_EQ(path_data(g), "");
    EXPECT_FALSE(flag_thick_active(g) || loop_function(g));
    EXPECT_FALSE(flag_lowe(g) || f_lld(g) || f_lld_off(g));
    EXPECT_FALSE(driver_state::flagfitsc);
    for (std::int32_t k = 1; k <= 2; ++k) {
        for (std::int32_t i = 1; i <= 3; ++i) EXPECT_EQ(zblmstar(g, k, i), 2);
        // The molecule entries are the stopping files' business.
        EXPECT_EQ(zblmstar(g, k, 4), 9);
        EXPECT_EQ(zblmstar(g, k, 5), 9);
    }
    // flag4par was set to 1, 1, 0, 1, 1. The first four are copied as they are and the fifth is
    // off because of the zero quadratic term.
    const std::vector<bool> fit = {true, true, false, true, false};
    for (std::int32_t k = 1; k <= 5; ++k) {
        EXPECT_EQ(static_cast<bool>(flag4par_iong(k, g)), fit[static_cast<std::size_t>(k - 1)])
            << k;
    }

    // A quadratic term in the spectrum lets its switch follow the technical file.
    load({}, 2);
    // Any nonzero term would do to tell the two cases apart; with it the fifth switch takes the 1
    // from flag4par.
    exp_par(5, g) = 1.0e-6f;
    READMS();
    EXPECT_TRUE(flag4par_iong(5, g));
    EXPECT_EQ(console_text(), "");
}

// ---------------------------------------------------------------- general options

TEST_F(Readms, GeneralOptionsSetTheirSettings) {
    // The before step runs between reading the head and READMS, so it can change what the head
    // set. It can't be used to preset a value that READMS resets on entry.
    struct Case {
        Lines lines;
        std::function<void()> before;
        std::function<void()> check;
    };
    // Many cases show what a line leaves alone. An unknown word such as "both" or "lorentz" keeps
    // the earlier setting, as does a surplus word in "x_as 2 3". Whole-number options drop the
    // fraction towards zero, so "lld 200.9" gives 200 and "lld -3.9" gives -3. k_as and x_as share
    // factor_x_as, and f_as sets every one of the three switches and both factors. "nores si au"
    // passes over au, which isn't in the sample.
    const std::vector<Case> cases = {
        {{"Tschalar off"}, {}, [] { EXPECT_FALSE(tschalar(1)); }},
        {{"tschalar on off"}, {}, [] { EXPECT_TRUE(tschalar(1)); }},
        {{"tschalar"}, {}, [] { EXPECT_TRUE(tschalar(1)); }},
        {{"ndpback 1.5 2e3"},
         [] { ndpflag(1) = true; },
         [] {
             EXPECT_FLOAT_EQ(ndpback(1), 1.5f);
             EXPECT_FLOAT_EQ(ndpback(2), 2000.0f);
         }},
        {{"EBSfiles My.Lst"},
         {},
         [] {
             EXPECT_TRUE(f_ebsfiles(1));
             EXPECT_EQ(file_ebsfiles(1), "My.Lst");
         }},
        {{"Path_Sigma Xs/R33", "PATH_DATA Data"},
         {},
         [] {
             EXPECT_EQ(path_sigma(1), "Xs/R33");
             EXPECT_EQ(path_data(1), "Data");
         }},
        {{"cha_eff in Ch.dat"},
         {},
         [] {
             EXPECT_TRUE(f_charge_state(1, 1));
             EXPECT_FALSE(f_charge_state(1, 2));
             EXPECT_EQ(file_effective_charge(1, 1), "Ch.dat");
         }},
        {{"cha_eff both Ch.dat"}, {}, [] { EXPECT_FALSE(f_charge_state(1, 1)); }},
        {{"dperror 4.5"}, {}, [] { EXPECT_FLOAT_EQ(dperror(1), 4.5f); }},
        {{"efficiency E.dat"},
         {},
         [] {
             EXPECT_TRUE(effi_flag(1));
             EXPECT_EQ(effi_file(1), "E.dat");
         }},
        {{"eff 0.25"},
         [] { nrpflag(1) = true; },
         [] {
             EXPECT_TRUE(effi_flag(1));
             EXPECT_FLOAT_EQ(effi(1, 1), 0.25f);
             EXPECT_EQ(effi_file(1), "");
         }},
        {{"strag gamma"}, {}, [] { EXPECT_EQ(f_strag_function(1), 2); }},
        {{"strag gauss"},
         [] { f_strag_function(1) = 2; },
         [] { EXPECT_EQ(f_strag_function(1), 1); }},
        {{"strag lorentz"},
         [] { f_strag_function(1) = 2; },
         [] { EXPECT_EQ(f_strag_function(1), 2); }},
        {{"f_as 1.2"},
         {},
         [] {
             EXPECT_TRUE(f_s_as(1) && f_k_as(1) && f_x_as(1));
             EXPECT_FLOAT_EQ(factor_x_as(1), 1.2f);
             EXPECT_FLOAT_EQ(factor_s_as(1), 1.2f);
         }},
        {{"k_as 0.8"},
         {},
         [] {
             EXPECT_TRUE(f_k_as(1));
             EXPECT_FALSE(f_x_as(1) || f_s_as(1));
             EXPECT_FLOAT_EQ(factor_x_as(1), 0.8f);
             EXPECT_FLOAT_EQ(factor_s_as(1), 1.0f);
         }},
        {{"x_as", "s_as 0.5"},
         {},
         [] {
             EXPECT_TRUE(f_x_as(1) && f_s_as(1));
             EXPECT_FALSE(f_k_as(1));
             EXPECT_FLOAT_EQ(factor_x_as(1), 1.0f);
             EXPECT_FLOAT_EQ(factor_s_as(1), 0.5f);
         }},
        {{"x_as 2 3"}, {}, [] { EXPECT_FLOAT_EQ(factor_x_as(1), 1.0f); }},
        {{"xml onlyfit"},
         {},
         [] {
             EXPECT_TRUE(xml_output && xml_onlyfit);
             EXPECT_FALSE(xml_fit);
         }},
        {{"xml fit"}, {}, [] { EXPECT_TRUE(xml_output && xml_fit); }},
        {{"lld off"},
         {},
         [] {
             EXPECT_TRUE(f_lld_off(1));
             EXPECT_FALSE(f_lld(1));
         }},
        {{"lld 200"},
         {},
         [] {
             EXPECT_TRUE(f_lld(1));
             EXPECT_FALSE(f_lld_off(1));
             EXPECT_EQ(lld(1), 200);
         }},
        {{"lld 200.9"}, {}, [] { EXPECT_EQ(lld(1), 200); }},
        {{"lld -3.9"}, {}, [] { EXPECT_EQ(lld(1), -3); }},
        {{"scre L"}, {}, [] { EXPECT_EQ(f_screen(1), "l"); }},
        {{"nores si au"},
         {},
         [] {
             EXPECT_TRUE(nores_el(1, 1));
             EXPECT_FALSE(nores_el(2, 1) || nores(1));
         }},
        {{"nores"}, {}, [] { EXPECT_TRUE(nores(1) && nores_el(1, 1) && nores_el(2, 1)); }},
        {{"allres o"},
         {},
         [] {
             EXPECT_TRUE(allres_el(2, 1) && autolayer(1));
             EXPECT_FALSE(allres_el(1, 1) || allres(1));
         }},
        {{"allres"},
         {},
         [] { EXPECT_TRUE(allres(1) && allres_el(1, 1) && allres_el(2, 1) && autolayer(1)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.front());
        prepare(1);
        // prepare doesn't touch the xml switches, so without this line the xml cases would leave
        // them on for those that follow.
        xml_output = xml_onlyfit = xml_fit = false;
        load(c.lines);
        if (c.before) c.before();
        READMS();
        c.check();
        // Only the xml line writes, and to the console alone.
        const bool xml = c.lines.front().rfind("xml", 0) == 0;
        EXPECT_EQ(console_text(), xml ? " XML output not supported: no agreement between "
                                        "different code developers\n"
                                      : "");
        // None of these lines writes to the sample log; options that do are tested with their
        // messages further down.
        EXPECT_EQ(log_text(), "");
    }
}

// allres normally turns automatic layering on as well. An earlier "autol off" takes precedence, so
// allres then acts alone.
TEST_F(Readms, AllresKeepsAutomaticLayeringOffAfterAutolOff) {
    std::vector<std::int32_t> calls;
    record_row(47, calls, [] { noautolayer(iong) = true; });
    run({"autol off", "allres"});
    EXPECT_EQ(calls, std::vector<std::int32_t>{47});
    EXPECT_TRUE(allres(1));
    EXPECT_FALSE(autolayer(1));
}

TEST_F(Readms, GeneralOptionMessages) {
    // Two field widths are in use for the geometry name: 5 + 15 = 20 characters and 5 + 35 = 40.
    // The charge messages below carry the name without padding.
    const std::string g20 = "g.geo" + std::string(15, ' ');
    const std::string g40 = "g.geo" + std::string(35, ' ');
    const std::string way_out =
        " Way out charge state in geometry  1 g.geo not valid. Only way in in QVR 9.6i 30Riz16"
        " rev 30Riz16\n";
    const std::string charge = " Charge in geometry  1 g.geo changes: T\n";
    const std::string low_e = " Low energy correction applied in geometry " + g40 + "\n";
    const std::string rough = " Roughness or inclusions in geometry " + g40 +
                              "\n not consistent with low_e option. Low_e disabled.  NOT NOT NOT\n";
    const std::string xml =
        " XML output not supported: no agreement between different code developers\n";
    struct Case {
        Lines lines;
        bool rough;
        std::string log;
        std::string console;
        std::function<void()> check;
    };
    // The messages report the state after the line, not the word given: "flagvar_ch maybe" changes
    // nothing and still logs T from the line before. An unknown pair of letters such as xy is
    // silent. With roughness, low_e first reports that it applies and then that it is disabled, so
    // both messages appear in that order and the flag ends up off.
    const std::vector<Case> cases = {
        {{"flagvar_ch on", "flagvar_ch maybe"},
         false,
         charge + charge,
         charge + charge,
         [] { EXPECT_TRUE(flag4par_iong(4, 1)); }},
        {{"flagvar_co off"},
         false,
         " Gain in geometry  1 " + g20 + " changes: F\n",
         " Gain in geometry  1 " + g20 + " changes: F\n",
         [] { EXPECT_FALSE(flag4par_iong(1, 1)); }},
        {{"FLAGVAR_QU ON", "flagvar.of on"},
         false,
         " Quad term in geometry  1 " + g20 + " changes: T\n Offset in geometry  1 " + g20 +
             " changes: T\n",
         " Quad term in geometry  1 " + g20 + " changes: T\n Offset in geometry  1 " + g20 +
             " changes: T\n",
         [] { EXPECT_TRUE(flag4par_iong(5, 1) && flag4par_iong(2, 1)); }},
        {{"flagvar_xy on"}, false, "", "", [] {}},
        {{"cha_eff out Ch.dat"},
         false,
         way_out,
         way_out,
         [] {
             EXPECT_FALSE(f_charge_state(1, 1));
             EXPECT_EQ(file_effective_charge(1, 1), "");
         }},
        {{"low_e"}, false, low_e, low_e, [] { EXPECT_TRUE(flag_lowe(1)); }},
        {{"low_e"}, true, low_e + rough, low_e + rough, [] { EXPECT_FALSE(flag_lowe(1)); }},
        {{"xml"}, false, "", xml, [] { EXPECT_TRUE(xml_output); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.front() + (c.rough ? " (rough)" : ""));
        prepare(1);
        f_rough = c.rough;
        // READMS copies these switches into the geometry on entry. Starting from zero, a T in a
        // message can only come from the keyword line.
        flag4par.fill(0);
        run(c.lines);
        c.check();
        EXPECT_EQ(log_text(), c.log);
        EXPECT_EQ(console_text(), c.console);
    }
}

TEST_F(Readms, GeneralOptionStops) {
    struct Case {
        std::string line;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"dperror x", " Read error in file g.geo, line 10: dperror x"},
        {"DPERROR", " Read error in file g.geo, line 10: DPERROR"},
        {"lld 2e30", " Read error in file g.geo, line 10: lld 2e30"},
        {"k_as One", " Read error in file g.geo, line 10: k_as One"},
        {"scre x", "Something wrong with a screening option"},
        {"scre", "Something wrong with a screening option"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        prepare(1);
        load({c.line});
        EXPECT_EQ(stop_text([] { READMS(); }), c.text);
        EXPECT_EQ(log_text(), "");
    }
    prepare(1);
    ndpflag(1) = false;
    // ndpback is placed second to show that the line number moves on, to 11 here.
    load({"nil", "ndpback 1 x"});
    ndpflag(1) = true;
    std::vector<std::int32_t> calls;
    record_row(46, calls);
    EXPECT_EQ(stop_text([] { READMS(); }), " Read error in file g.geo, line 11: ndpback 1 x");
}

// ---------------------------------------------------------------- double scattering

TEST_F(Readms, ExplicitDoubleScatteringCorrectsItsValues) {
    struct Case {
        std::string line;
        std::int32_t np;
        float cutoff_deg;
        float p_cutoff;
        float xdmin;
        std::string messages;
    };
    // The words after ds are the number of points, the cutoff angle, the cutoff path ratio and the
    // coarseness. Points are held within 100 to 5000 and made even, so 101 becomes 100, while 5001
    // is first cut to 5000 and then needs no second message. The angle is held within 0.1 to 80
    // degrees and the coarseness within 0.5 to 5. A path ratio of exactly 1 already draws its
    // message, though the value stays the same. The last case is within the ranges and logs
    // nothing.
    const std::vector<Case> cases = {
        {"ds 99 1 2 1", 100, 1.0f, 2.0f, 1.0f,
         " N. points for double scattering corrected to 100\n"},
        {"ds 5001 1 2 1", 5000, 1.0f, 2.0f, 1.0f,
         " N. points for double scattering corrected to 5000\n"},
        {"ds 101 1 2 1", 100, 1.0f, 2.0f, 1.0f, " N. points corrected to an even value\n"},
        {"ds 100 0.05 2 1", 100, 0.1f, 2.0f, 1.0f,
         " Cutoff angle for double scattering corrected to 0.1 degrees\n"},
        {"ds 100 90 2 1", 100, 80.0f, 2.0f, 1.0f,
         " Cutoff angle for double scattering corrected to 80 degrees\n"},
        {"ds 100 1 1 1", 100, 1.0f, 1.0f, 1.0f,
         " Cutoff path ratio for double scattering corrected to 1.\n"},
        {"ds 100 1 2 6", 100, 1.0f, 2.0f, 5.0f,
         " Coarseness for double scattering corrected to 5.0\n"},
        {"ds 100 1 2 0.2", 100, 1.0f, 2.0f, 0.5f,
         " Coarseness for double scattering corrected to 0.5\n"},
        {"ds 200 5 3 2", 200, 5.0f, 3.0f, 2.0f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        prepare(1);
        // Switched on beforehand to show that an explicit line clears the nolow variant, which
        // belongs to the automatic form.
        auto_ds_nolow(1) = true;
        run({c.line});
        EXPECT_TRUE(ds_flag(1));
        EXPECT_FALSE(auto_ds_nolow(1));
        EXPECT_EQ(np(1), c.np);
        // The table gives degrees, so the expected value is converted; 80 degrees is about 1.396
        // radians.
        EXPECT_NEAR(a_cutoff(1), c.cutoff_deg * deg, 1e-6);
        EXPECT_FLOAT_EQ(p_cutoff(1), c.p_cutoff);
        EXPECT_FLOAT_EQ(xdmin_ds(1), c.xdmin);
        // The worked head: incidence 0, exit 20 degrees.
        EXPECT_EQ(static_cast<bool>(ds_grazing(1)), c.cutoff_deg >= 70.0f);
        EXPECT_EQ(log_text(), c.messages);
        EXPECT_EQ(console_text(), c.messages);
    }
}

// With five words the line counts as explicit whatever the second word is, so "ds full nolow 1 2"
// fails on "full" instead of choosing the automatic form. The number of points must be whole,
// hence 100.5 stops too. This message goes to the console and not to the log.
TEST_F(Readms, ExplicitDoubleScatteringWithAWordThatIsNoNumber) {
    for (const std::string line : {"ds 100 x 2 1", "ds 100.5 1 2 1", "ds full nolow 1 2"}) {
        SCOPED_TRACE(line);
        prepare(1);
        load({line});
        EXPECT_EQ(stop_text([] { READMS(); }), " ");
        EXPECT_EQ(console_text(),
                  " There is something wrong with the non-R/plural scatt in geometry file g.geo" +
                      std::string(35, ' ') + "\n");
        EXPECT_EQ(log_text(), "");
    }
}

TEST_F(Readms, TheLineAfterAnExplicitDsLineMaySelectElements) {
    struct Case {
        Lines after;
        std::int32_t si, o;
        bool auto_ds;
        std::string next;  // the first line the section did not read
    };
    // The sign before an element picks its calc_ds value: + gives 1, - gives 0, / gives 2, a
    // backslash 3, = gives 4 and a leading 0 gives -1. A line opening with a backslash, a comment
    // elsewhere, is therefore a selection directly after a ds line. Elements that aren't in the
    // sample, like au, are passed over. A blank or Ctrl-Z line here ends the whole section.
    const std::vector<Case> cases = {
        {{"+si -o", "dsms", "", "x"}, 1, 0, false, "x"},
        {{"\\Si =O", "", "x"}, 3, 4, false, "x"},
        {{"/si 0o +au", "", "x"}, 2, -1, false, "x"},
        {{"pile qh 1e-6", "", "x"}, 1, 1, true, "x"},
        {{"", "dsms"}, 1, 1, true, "dsms"},
        {{"\x1a", "dsms"}, 1, 1, true, "dsms"},
        {{}, 1, 1, true, "<end>"},  // the end of the file leaves the choice as it was
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after.empty() ? std::string("<end>") : c.after.front());
        prepare(1);
        Lines lines = {"ds 100 1 2 1"};
        lines.insert(lines.end(), c.after.begin(), c.after.end());
        load(lines);
        // Both are preset so that three outcomes can be told apart: a selection clears auto_ds and
        // keeps 0.5, a line without one leaves auto_ds on and changes the rejection value, and the
        // end of the file changes neither.
        auto_ds(1) = true;
        ds_reject(1) = 0.5f;
        READMS();
        EXPECT_EQ(calc_ds(1, 1), c.si);
        EXPECT_EQ(calc_ds(1, 2), c.o);
        EXPECT_EQ(static_cast<bool>(auto_ds(1)), c.auto_ds);
        if (c.auto_ds && !c.after.empty()) {
            EXPECT_FLOAT_EQ(ds_reject(1), 0.001834f);
        } else {
            EXPECT_FLOAT_EQ(ds_reject(1), 0.5f);
        }
        // Shows that the handler neither swallows a line too many nor leaves the end line behind:
        // after "+si -o" the section carries on through dsms to the blank line.
        EXPECT_EQ(next_line(), c.next);
    }
    // The keyword line after the selection is read as one.
    prepare(1);
    run({"ds 100 1 2 1", "+si -o", "dsms"});
    EXPECT_TRUE(dsms(1));
    prepare(1);
    // A line that is no selection has already been read by the ds handler. It must be passed on to
    // dispatch, or the pile-up setting would be lost without a message.
    run({"ds 100 1 2 1", "pile qh 1e-6"});
    EXPECT_EQ(pile_type(1), 1);
    EXPECT_FLOAT_EQ(pilupfct(1), 1e-6f);
}

TEST_F(Readms, ASelectionBrokenByAPlainWordIsUndoneAndDispatched) {
    std::vector<std::int32_t> calls;
    // Row 51 is the fallback for two words. Recording it shows that the broken selection went
    // through normal dispatch as a whole line.
    record_row(51, calls);
    run({"ds 100 1 2 1", "-o si.r33", "dsms"});
    // "-o" would have set this to 0 before "si.r33" was met. The value is back at 1, so a
    // selection counts as a whole or not at all.
    EXPECT_EQ(calc_ds(1, 2), 1);
    EXPECT_TRUE(auto_ds(1));
    EXPECT_EQ(calls, std::vector<std::int32_t>{51});
    EXPECT_TRUE(dsms(1));

    // The dispatched line may be another explicit ds line, with a selection of its own.
    prepare(1);
    // The second ds line is read by the handler of the first and then dispatched. It must again
    // look at the line after it, so its own "-si" is still honoured.
    run({"ds 100 1 2 1", "ds 300 1 2 1", "-si"});
    EXPECT_EQ(np(1), 300);
    EXPECT_EQ(calc_ds(1, 1), 0);
    EXPECT_FALSE(auto_ds(1));
}

TEST_F(Readms, AutomaticDoubleScattering) {
    // Backscattering at 170 degrees with incidence 10: (0.975 - 0.05)(0.025 + 0.925) 1.5.
    prepare(1);
    // Incidence 10, scattering 170, exit 85. The exit leaves 90 - 85 = 5 degrees to the surface,
    // less than the cutoff of 20, so the geometry counts as grazing.
    run({"ds full"}, 1, general_head("10 170 85"));
    EXPECT_TRUE(ds_flag(1) && auto_ds(1) && ds_grazing(1));
    EXPECT_FALSE(ds_f_flag(1) || ds_fast(1));
    EXPECT_EQ(np(1), 5000);
    EXPECT_NEAR(a_cutoff(1), 20.0 * deg, 1e-6);
    // 0.925 * 0.95 * 1.5 = 1.318125, the product given above the test's first lines.
    EXPECT_NEAR(xdmin_ds(1), 1.318125, 1e-5);
    EXPECT_FLOAT_EQ(p_cutoff(1), 2.0f);
    EXPECT_FLOAT_EQ(ds_reject(1), 1e-5f);

    struct Case {
        std::string line;
        std::string angles;  // incidence, scattering, exit
        std::int32_t np;
        float xdmin;
        float reject;
        bool fast, nolow;
        float corr;
    };
    // The number of points follows the larger of incidence and exit angle: 500 at 30 degrees, 524
    // at 45.5, 750 at 50, 1250 at 65 and 2000 at 75. The rejection value depends on the mode, 0.01
    // for precise and 0.03 for normal and fast. A closing number such as 0.9 or 1.2 becomes the
    // correction factor, and in "ds precise x y" the extra words are passed over.
    const std::vector<Case> cases = {
        {"ds precise", "0 150 30", 500, 1.5f, 0.01f, false, false, 1.0f},
        {"ds normal 0.9", "50 170 10", 750, 1.5f, 0.03f, false, true, 0.9f},
        {"ds fast nolow 1.2", "65 170 10", 1250, 1.5f, 0.03f, true, true, 1.2f},
        {"ds fast nolow", "10 160 75", 2000, 1.5f * 0.975f * 0.95f, 0.03f, true, true, 1.0f},
        {"ds precise x y", "10 170 45.5", 524, 1.318125f, 0.01f, false, true, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line + " / " + c.angles);
        prepare(1);
        // Preset so that clearing shows. "ds precise" has two words and clears it, while "ds
        // normal 0.9" has three and leaves it on.
        auto_ds_nolow(1) = true;
        run({c.line}, 1, general_head(c.angles));
        EXPECT_EQ(np(1), c.np);
        EXPECT_NEAR(xdmin_ds(1), c.xdmin, 1e-5);
        EXPECT_FLOAT_EQ(ds_reject(1), c.reject);
        EXPECT_EQ(static_cast<bool>(ds_fast(1)), c.fast);
        // Only two words clear the variant and only nolow sets it; it was on before.
        EXPECT_EQ(static_cast<bool>(auto_ds_nolow(1)), c.nolow);
        EXPECT_FLOAT_EQ(ds_corr(1), c.corr);
        EXPECT_EQ(log_text(), "");
    }
}

TEST_F(Readms, DoubleScatteringFromAFile) {
    // A second word that is none of the modes is taken as a file name, kept in its own case, and
    // the number after it scales the result. ds_flag stays off, as nothing is to be calculated.
    run({"ds My.dat 0.5"});
    EXPECT_FALSE(ds_flag(1));
    EXPECT_TRUE(ds_f_flag(1));
    EXPECT_EQ(ds_file(1), "My.dat");
    EXPECT_FLOAT_EQ(ds_corr(1), 0.5f);

    prepare(1);
    // The third word after a mode must be nolow or a number; "x" is neither, and this stop is
    // reported in the log as well as on the console.
    load({"ds fast x"});
    EXPECT_EQ(stop_text([] { READMS(); }), " ");
    const std::string message =
        " There is something wrong with the DS correction in geometry file g.geo" +
        std::string(35, ' ') + "\n";
    EXPECT_EQ(log_text(), message);
    EXPECT_EQ(console_text(), message);
}

TEST_F(Readms, DoubleScatteringSwitches) {
    run({"ngr", "npl", "nco", "co 2.5"});
    EXPECT_TRUE(ds_ngr(1) && ds_npl(1) && ds_nco(1));
    EXPECT_FALSE(dsms(1) || ds_flag(1));
    EXPECT_FLOAT_EQ(ds_co(1), 2.5f);
}

// ---------------------------------------------------------------- stopping models

TEST_F(Readms, StoppingModelForAllElements) {
    struct Case {
        std::string line;
        std::int32_t code;
        std::string message;
    };
    // srim and sr03 are two names for code 4 and share one message. The ZBL1990 text lacks the
    // "for" of the others, so the strings can't be built from one pattern.
    const std::vector<Case> cases = {
        {"zbl90", 1, " ZBL1990 stopping override all elements\n"},
        {"ZBL00", 2, " ZBL2000 stopping override for all elements\n"},
        {"mstar", 3, " MSTAR stopping override for all elements\n"},
        {"srim", 4, " SRIM stopping override for all elements\n"},
        {"sr03", 4, " SRIM stopping override for all elements\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A third listed element is added to check that the override reaches foil elements too,
        // not just the two of the sample.
        prepare(1, 3);
        run({c.line});
        for (std::int32_t k = 1; k <= 2; ++k) {
            for (std::int32_t i = 1; i <= 3; ++i) EXPECT_EQ(zblmstar(1, k, i), c.code);
        }
        EXPECT_EQ(log_text(), c.message);
        EXPECT_EQ(console_text(), c.message);
    }
}

TEST_F(Readms, StoppingModelForOneIonAndTarget) {
    // The ion name is written in lower case in a fixed field and Z takes two places, which is why
    // oxygen appears below as "Z= 8".
    const std::string mstar = " MSTAR stopping for ion 4he   in target Z=14\n";
    const std::string zbl00 = " ZBL2000 stopping for ion 4he   in target Z=14\n";
    struct Case {
        Lines lines;
        std::string particles;
        std::int32_t beam_si, detected_si, detected_o;
        std::string messages;
    };
    // With 4He as both beam and detected particle a line acts twice and logs twice; with Cl in and
    // H out, "srim h si" touches the detected particle alone. The default code is 2, the same as
    // zbl00 sets, so in the zbl00 cases the messages are the proof that the line acted. "silico"
    // is accepted as Si by zbl00 but not by mstar. A missing mass number, as in "mstar he si", an
    // ion that isn't in the geometry or a wrong word count leaves the codes alone without a
    // message.
    const std::vector<Case> cases = {
        {{"mstar 4he si"}, "4He 4He", 3, 3, 2, mstar + mstar},
        {{"srim h si"}, "Cl H", 2, 4, 2, " SR2003 stopping for ion h     in target Z=14\n"},
        {{"zbl90", "zbl00 4he o"},
         "4He 4He",
         1,
         1,
         2,
         " ZBL1990 stopping override all elements\n ZBL2000 stopping for ion 4he   in target Z= 8\n"
         " ZBL2000 stopping for ion 4he   in target Z= 8\n"},
        {{"mstar 4he silico"}, "4He 4He", 2, 2, 2, ""},
        {{"zbl00 4he silico"}, "4He 4He", 2, 2, 2, zbl00 + zbl00},
        {{"sr03 si"}, "4He 4He", 2, 2, 2, ""},
        {{"mstar he si"}, "4He 4He", 2, 2, 2, ""},
        {{"mstar 4he au"}, "4He 4He", 2, 2, 2, ""},
        {{"mstar 4he si o"}, "4He 4He", 2, 2, 2, ""},
        {{"mstar 12c si"}, "4He 4He", 2, 2, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back() + " / " + c.particles);
        prepare(1);
        run(c.lines, 1, testing::head_with(3, c.particles));
        EXPECT_EQ(zblmstar(1, 1, 1), c.beam_si);
        EXPECT_EQ(zblmstar(1, 2, 1), c.detected_si);
        EXPECT_EQ(zblmstar(1, 2, 2), c.detected_o);
        EXPECT_EQ(log_text(), c.messages);
        EXPECT_EQ(console_text(), c.messages);
    }
}

// ---------------------------------------------------------------- straggling, cross-section fit

TEST_F(Readms, StragglingModel) {
    // A positive factor stores itself, sets the Bohr flag to 1 for bohr or 0 for chu, and gives
    // method 2 to elements that have none, so O changes from 0 to 2 while Si keeps its 3. Zero or
    // a negative factor switches the geometry and both elements to method 1. With convolute_fwhm
    // at 0, or with a word count other than two, nothing changes.
    struct Case {
        std::string line;
        std::int32_t convolute;
        float f_strag;
        std::int32_t flagbohr, flagfwhm, si, o;
    };
    // Si has a DEPTH energy spread (3) beforehand, the geometry method 2, Bohr flag 7.
    const std::vector<Case> cases = {
        {"bohr 1.2", 1, 1.2f, 1, 2, 3, 2}, {"chu 1.2", 1, 1.2f, 0, 2, 3, 2},
        {"bohr 0", 1, 0.0f, 0, 1, 1, 1},   {"chu -1", 1, -1.0f, 0, 1, 1, 1},
        {"bohr 1.2", 0, 5.0f, 7, 2, 3, 0}, {"chu 1 2", 1, 5.0f, 7, 2, 3, 0},
        {"bohr", 1, 5.0f, 7, 2, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line + " convolute " + std::to_string(c.convolute));
        prepare(1);
        load({c.line, "dsms"});
        // Set after load so that nothing done while reading the head can replace the starting
        // values; 5 and 7 are markers that show whether the line acted.
        convolute_fwhm = c.convolute;
        f_strag(1) = 5.0f;
        flagbohr(1) = 7;
        flagfwhm(1) = 2;
        fwhmconv(1, 1) = 3;
        fwhmconv(1, 2) = 0;
        READMS();
        EXPECT_FLOAT_EQ(f_strag(1), c.f_strag);
        EXPECT_EQ(flagbohr(1), c.flagbohr);
        EXPECT_EQ(flagfwhm(1), c.flagfwhm);
        EXPECT_EQ(fwhmconv(1, 1), c.si);
        EXPECT_EQ(fwhmconv(1, 2), c.o);
        EXPECT_TRUE(dsms(1));
    }
    // The line is ignored when this is 0, so it has to be on for the bad number to be reached.
    convolute_fwhm = 1;
    prepare(1);
    load({"bohr x"});
    EXPECT_EQ(stop_text([] { READMS(); }), " ");
    // The same text is used for a bad number on a cros line. The name field is 12 characters here,
    // so "g.geo" is followed by 7 blanks.
    const std::string message =
        " There is something wrong with the foil in geometry file g.geo       \n";
    EXPECT_EQ(log_text(), message);
    EXPECT_EQ(console_text(), message);
}

TEST_F(Readms, CrossSectionFit) {
    prepare(2);
    // au isn't in the sample, so the fitted element stays Si with index 1, but the line's energy
    // window is still taken over and replaces 1500 to 3000.
    run({"cros si 1500 3000", "cros au 1000 2000"}, 2);
    EXPECT_TRUE(fit_sigma);
    EXPECT_EQ(fit_sigma_index, 1);
    EXPECT_EQ(fit_sigma_geom, 2);
    EXPECT_FLOAT_EQ(fit_sigma_emin, 1000.0f);
    EXPECT_FLOAT_EQ(fit_sigma_emax, 2000.0f);

    // Two words keep the window; three words are dropped.
    run({"cros o", "cros si 1"}, 1);
    EXPECT_EQ(fit_sigma_index, 2);
    EXPECT_EQ(fit_sigma_geom, 1);
    EXPECT_FLOAT_EQ(fit_sigma_emin, 1000.0f);
    EXPECT_FLOAT_EQ(fit_sigma_emax, 2000.0f);
    EXPECT_EQ(log_text(), "");

    // au is an element the sample merely lacks and is passed over; qq is no element at all and
    // stops the run.
    load({"cros qq"}, 1);
    EXPECT_EQ(stop_text([] { READMS(); }),
              "There is something wrong with the MCMC non-R in some geometry file");
    EXPECT_EQ(log_text(), "");

    load({"cros si 1000 x"}, 1);
    EXPECT_EQ(stop_text([] { READMS(); }), " ");
    EXPECT_EQ(log_text(),
              " There is something wrong with the foil in geometry file g.geo       \n");
}

// ---------------------------------------------------------------- pile-up

TEST_F(Readms, PileUp) {
    // Lists the complete pile-up state rather than just the fields a line names, so that a value
    // wrongly left over or changed by another type shows up.
    struct Case {
        Lines lines;
        std::int32_t type;
        float tw, pur;
        bool pile_pur;
        float gamma, tptw, purco;
        std::int32_t crrc;
        float r, blr;
        bool blr_on, first_lost;
        std::string messages;
    };
    // After the type come the pile-up time and the rejection time, and a positive rejection time
    // turns pile_pur on. What follows depends on the type: ga reads gamma, held within 0 to 1 with
    // a message; wg reads the TpTw and purco values, where -1 keeps 1.9; mg reads the crrc number,
    // r, blr and a last number that sets first_lost when it is 2 but not when it is 3. A blr of 0
    // leaves blr_on off. A time of 0 becomes 1e-15, and an unknown type gives 0 while its times
    // are still read.
    const std::vector<Case> cases = {
        {{"pile ga 2e-6 0 1.5"},
         2,
         2e-6f,
         0.0f,
         false,
         1.0f,
         1.9f,
         1.2f,
         2,
         1000.0f,
         0.0f,
         false,
         false,
         " gamma_amsel corrected to 1\n"},
        {{"pile ga 2e-6 0 -0.5"},
         2,
         2e-6f,
         0.0f,
         false,
         0.0f,
         1.9f,
         1.2f,
         2,
         1000.0f,
         0.0f,
         false,
         false,
         " gamma_amsel corrected to 0\n"},
        {{"PILE MG 1e-6 5e-7 1 500 10 2"},
         4,
         1e-6f,
         5e-7f,
         true,
         0.2f,
         1.9f,
         1.2f,
         1,
         500.0f,
         10.0f,
         true,
         true,
         ""},
        {{"pile mg 1e-6 5e-7 1 500 0 3"},
         4,
         1e-6f,
         5e-7f,
         true,
         0.2f,
         1.9f,
         1.2f,
         1,
         500.0f,
         0.0f,
         false,
         false,
         ""},
        {{"pile qh 0"},
         1,
         1e-15f,
         0.0f,
         false,
         0.2f,
         1.9f,
         1.2f,
         2,
         1000.0f,
         0.0f,
         false,
         false,
         ""},
        {{"pile xy 1e-6 1e-7 5"},
         0,
         1e-6f,
         1e-7f,
         true,
         0.2f,
         1.9f,
         1.2f,
         2,
         1000.0f,
         0.0f,
         false,
         false,
         ""},
        {{"pile wg 1e-6 0 -1 3"},
         3,
         1e-6f,
         0.0f,
         false,
         0.2f,
         1.9f,
         3.0f,
         2,
         1000.0f,
         0.0f,
         false,
         false,
         ""},
        {{"pile wg 1e-6 0 2.5"},
         3,
         1e-6f,
         0.0f,
         false,
         0.2f,
         2.5f,
         1.2f,
         2,
         1000.0f,
         0.0f,
         false,
         false,
         ""},
        // A second line starts from the defaults; the rejection time stays.
        {{"pile mg 1e-6 5e-7 1 500 10 2", "pile ga 2e-6"},
         2,
         2e-6f,
         5e-7f,
         false,
         0.2f,
         1.9f,
         1.2f,
         2,
         1000.0f,
         0.0f,
         false,
         false,
         ""},
        {{"pile qh 1e-6", "pile off"},
         0,
         1e-6f,
         0.0f,
         false,
         0.2f,
         1.9f,
         1.2f,
         2,
         1000.0f,
         0.0f,
         false,
         false,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.front());
        prepare(1);
        run(c.lines);
        EXPECT_EQ(pile_type(1), c.type);
        EXPECT_FLOAT_EQ(pilupfct(1), c.tw);
        EXPECT_FLOAT_EQ(pur(1), c.pur);
        EXPECT_EQ(static_cast<bool>(pile_pur(1)), c.pile_pur);
        EXPECT_FLOAT_EQ(gamma_amsel(1), c.gamma);
        EXPECT_FLOAT_EQ(TpTw(1), c.tptw);
        EXPECT_FLOAT_EQ(purco(1), c.purco);
        EXPECT_EQ(crrc_molodtsov(1), c.crrc);
        EXPECT_FLOAT_EQ(r_molodtsov(1), c.r);
        EXPECT_FLOAT_EQ(blr(1), c.blr);
        EXPECT_EQ(static_cast<bool>(blr_on(1)), c.blr_on);
        EXPECT_EQ(static_cast<bool>(pur_1stlost(1)), c.first_lost);
        EXPECT_EQ(log_text(), c.messages);
        EXPECT_EQ(console_text(), c.messages);
    }

    // The first line fails on a word that is no number, the second on 1.5 where mg needs a whole
    // number. Both give the same message, in the log and on the console.
    for (const std::string line : {"pile ga x", "pile mg 1e-6 0 1.5"}) {
        SCOPED_TRACE(line);
        prepare(1);
        load({line});
        EXPECT_EQ(stop_text([] { READMS(); }), " ");
        const std::string message =
            " Something wrong with the pileup correction in geometry file g.geo" +
            std::string(35, ' ') + "\n";
        EXPECT_EQ(log_text(), message);
        EXPECT_EQ(console_text(), message);
    }
}

}  // namespace
}  // namespace qvr
