// The sample report's run sections, spectrum block, stopping lines and best-fit geometry file.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/input/readms_stop.hpp"
#include "engine/input/readprf.hpp"
#include "engine/input/spec.hpp"
#include "engine/output/bestfit_geo.hpp"
#include "engine/output/report_experiment.hpp"
#include "engine/output/report_run.hpp"
#include "engine/output/report_stopping.hpp"
#include "engine/output/tests/writer_fixture.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/runtime/stop.hpp"

namespace {

using namespace writer_test;

// Splits on newline without keeping it. A final newline adds no extra entry, but an unterminated
// tail is kept, so "a\n\nb" gives "a", "", "b" and empty text gives no lines. The size checks
// below rely on this.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Drops trailing blanks only; tabs and leading blanks stay. It is for report lines that are padded
// on the right, where the padding is not what the test is about.
std::string rstrip(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// After stripping, a line of blanks only compares equal to an empty one. Tests where the exact
// padding matters use lines_of instead.
std::vector<std::string> stripped_lines(const std::string& text) {
    auto v = lines_of(text);
    for (auto& s : v) s = rstrip(s);
    return v;
}

// The report functions take little more than a stream and read the rest from global state, so this
// fixture sets a full baseline before each test. A test changes just the values it is about, and
// several put flags back before they end.
class Report : public WriterTest {
  protected:
    void SetUp() override {
        // Has to come first, as the assignments below write into arrays indexed by sample, element
        // and spectrum.
        make(SampleSize{1, 1, 1, 1024, 1});
        // The table may still be allocated at this point, so it is released before being allocated
        // again with the current ngeom_max.
        if (fmtcode.allocated()) fmtcode.deallocate();
        fmtcode.allocate(ngeom_max);
        parname(is) = "si.str";
        namefull(1) = "Si";
        nname(1) = "Si";
        nelstot = 1;
        runtype = 3;
        use_isotopes = 1;
        smooth_data = 0;
        f_rough = false;
        inlays = inlays_std;
        icross = 1000;
        innstop = 1000;
        x2_normalised = true;
        // The figure of merit with its logarithmic cut-off, at the value that is not reported.
        x2_standard = false;
        // At exactly log_cutoff_std the report leaves the cut-off line blank; 20 instead would
        // give " with log_cutoff0= 0.200E+02".
        log_cutoff0 = log_cutoff_std;
        files_per_sample = false;
        xml_output = false;
        local_search = false;
        simann_prf = false;
        fit_method = 1;
        anneal_t0 = 1250.0f;
        anneal_cool = 0.523f;
        anneal_moves = 1100;
        driver_state::flagbi = false;
        mcmc_errdata = 1;
        fit_stopping = false;
        // Runs last and sets x2_normalised back to false, overriding the value given above. Tests
        // that want the normalised wording must set it again themselves.
        spectrum();
    }

    void TearDown() override {
        fmtcode.deallocate();
        // Clears the hook so that a callable installed by one test, which may refer to that test's
        // locals, is not left for the next one.
        report_structure_entry() = nullptr;
        WriterTest::TearDown();
    }

    // The spectrum block fixture: RBS, 2000 keV 4He on an IBM geometry.
    static void spectrum() {
        iong = 1;
        namedata(1) = "si.dat";
        fmtcode(1) = 6;
        geoname(is, 1) = "si.geo";
        nchcompr(1) = 1024;
        nch_original(1) = 1024;
        xcmprfct(1) = 1.0f;
        pilupfct(1) = 0.0f;
        flagfwhm(1) = 2;
        flagbohr(1) = 0;
        f_strag_function(1) = 1;
        f_strag(1) = 1.0f;
        exp_par(10, 1) = 15.0f;
        exp_par(6, 1) = 2000.0f;
        exp_par(1, 1) = 2.0f;
        exp_par(2, 1) = 10.0f;
        exp_par(4, 1) = 50.0f;
        // Angles are held in radians and printed in degrees, so this one appears as 160.00 in the
        // geometry line.
        exp_par(7, 1) = 160.0f * pi / 180.0f;
        exp_par(8, 1) = 0.0f;
        exp_par(9, 1) = 20.0f * pi / 180.0f;
        // The charge printed in the block is 0.10000E+02, which equals exp_par(4, 1) over omega:
        // 50 / 5 = 10.
        omega(1) = 5.0f;
        geometry(1) = 1;
        ionfull(1, 1) = "4He";
        ionfull(1, 2) = "4He";
        z1(1, 1) = z1(1, 2) = 2;
        m1(1, 1) = m1(1, 2) = 4.0026f;
        nrois(1) = 1;
        xini(1, 1) = 100;
        xfin(1, 1) = 900;
        ifwhmx2(1) = 10;
        f_screen(1) = "a";
        ds_co(1) = 1.5f;
        ds_corr(1) = 1.0f;
        // Both particles get the same model code and a scale of 1 for each element, so the
        // stopping part shrinks to the single line "All stopping powers are ZBL2000".
        for (std::int32_t k = 1; k <= 2; ++k)
            for (std::int32_t e = 1; e <= nelstot_final + nmols; ++e) {
                zblmstar(1, k, e) = 2;
                scalese(1, e, k) = 1.0f;
            }
        tschalar(1) = true;
        chig0x(1) = 1.234f;
        x2_norm = 1.0f;
        x2_normalised = false;
    }

    static std::string run_part() {
        std::ostringstream os;
        report_run_switches(os);
        return os.str();
    }
    // The argument is the final temperature, printed as Tf; the default 0.1 appears as 0.1000E+00.
    static std::string fit_part(float t = 0.1f) {
        std::ostringstream os;
        report_fit_settings(os, t);
        return os.str();
    }
    static std::string block() {
        std::ostringstream os;
        // The block function takes no spectrum number; iong selects it, so it is set again before
        // the call in case a test has moved it.
        iong = 1;
        report_spectrum_block(os);
        return os.str();
    }
    static std::string stopping() {
        std::ostringstream os;
        iong = 1;
        report_stopping_lines(os);
        return os.str();
    }
};

// The two empty strings at the end are separate lines: the place of the cut-off, blank at the
// standard value, and the blank that closes the section.
TEST_F(Report, RunSections) {
    x2_normalised = true;
    const auto v = stripped_lines(run_part());
    const std::vector<std::string> want = {"",
                                           "Batch ab.spc structure si.str. The data switches were:",
                                           "  Isotopic distribution was used.",
                                           "  Data was not smoothed.",
                                           "  x2 is normalised and standard",
                                           "",
                                           ""};
    EXPECT_EQ(v, want);
}

// The figure-of-merit line as the command line's tenth argument leaves the run: "0" (or
// blank) asks for the plain figure of merit (x2_standard), any other number for the standard
// one with that logarithmic cut-off (at least 1).
TEST_F(Report, FigureOfMeritLine) {
    struct Case {
        // Used only to label a failure; nothing parses it. The three values after it are what the
        // case puts into the global state.
        const char* argument;
        bool plain;
        float cutoff;
        bool normalised;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"0", true, 0.0f, true, {"  x2 is normalised and not standard", ""}},
        {"20", false, 20.0f, true,
         {"  x2 is normalised and standard", " with log_cutoff0= 0.200E+02", ""}},
        {"10", false, log_cutoff_std, true, {"  x2 is normalised and standard", "", ""}},
        {"0", true, 0.0f, false, {"  x2 is not normalised and not standard", ""}},
        {"20", false, 20.0f, false,
         {"  x2 is not normalised and standard", " with log_cutoff0= 0.200E+02", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // A second trace is needed because "0" and "20" each occur twice and differ only in
        // normalisation.
        SCOPED_TRACE(c.normalised);
        x2_standard = c.plain;
        log_cutoff0 = c.cutoff;
        x2_normalised = c.normalised;
        const auto v = stripped_lines(run_part());
        // The first four lines (blank, batch, isotopes, smoothing) are the same for each case.
        // Checking the size first keeps the begin() + 4 slice inside the vector.
        ASSERT_EQ(v.size(), 4u + c.lines.size());
        EXPECT_EQ(std::vector<std::string>(v.begin() + 4, v.end()), c.lines);
    }
}

// With runtype 0 the smoothing line goes as well as the figure-of-merit line, even though
// x2_normalised is set, and just one closing blank remains.
TEST_F(Report, SimulationOnlyHasNoFigureOfMeritLine) {
    x2_normalised = true;
    runtype = 0;
    const auto v = stripped_lines(run_part());
    const std::vector<std::string> want = {"",
                                           "Batch ab.spc structure si.str. The data switches were:",
                                           "  Isotopic distribution was used.", ""};
    EXPECT_EQ(v, want);
}

// A batch read back from its result batch names that result batch, the name the run wrote.
TEST_F(Report, ResultBatchReadBackIsNamed) {
    // Both the flag and the name are set for the extra line, which follows the ordinary batch line
    // and does not replace it.
    files_per_sample = true;
    namebatchx = "ab.spx";
    const auto v = stripped_lines(run_part());
    files_per_sample = false;
    namebatchx = "";
    ASSERT_GE(v.size(), 3u);
    EXPECT_EQ(v[1], "Batch ab.spc structure si.str. The data switches were:");
    EXPECT_EQ(v[2], "Batch SPX actually used was ab.spx. The data switches were:");
}

// Compared without stripping, so the leading blanks and number widths count. T0 = 1250 is written
// as 0.1250E+04, and Tf is the argument of fit_part.
TEST_F(Report, AnnealingSettings) {
    const auto v = lines_of(fit_part(0.1f));
    const std::vector<std::string> want = {
        "The simulated annealing parameters were:",
        "  Normal cooling: T0 = 0.1250E+04, Tf = 0.1000E+00, Cooling factor: 0.523",
        "  Maximum number of functions proposed at each T:  1100", "", "Error from data."};
    EXPECT_EQ(v, want);
}

TEST_F(Report, AnnealingWithoutPresetName) {
    // With this run type the words "Normal cooling:" are left out although fit_method is still 1,
    // and the line then starts with one blank instead of two.
    runtype = 9;
    const auto v = lines_of(fit_part(0.1f));
    ASSERT_GE(v.size(), 2u);
    EXPECT_EQ(v[1], " T0 = 0.1250E+04, Tf = 0.1000E+00, Cooling factor: 0.523");
}

// The local search line takes the place of the three annealing lines, and flag_prford adds the
// constraints line. The closing error line is the same as for annealing.
TEST_F(Report, LocalSearchHasNoAnnealingBlock) {
    runtype = 6;
    local_search = true;
    prf_name = "ab01.prf";
    flag_prford = true;
    const auto v = lines_of(fit_part());
    const std::vector<std::string> want = {
        "Custom local search optimisation, from ab01.prf and QVR.TCN", "",
        "Fine constraints on fit imposed with file QVRPRF.ORD", "", "Error from data."};
    EXPECT_EQ(v, want);
    flag_prford = false;
}

TEST_F(Report, SimulationOnlyHasNoFitSettings) {
    runtype = 0;
    // The result is wholly empty, with not even a separating blank line.
    EXPECT_EQ(fit_part(), "");
}

// Each case picks the wording from three codes: fake or raw data, the source of the error, and the
// kind of search. Search code 7 has no wording of its own, so that line ends after the iteration
// count.
TEST_F(Report, ChainLines) {
    struct Case {
        std::int32_t fake, kind, search;
        std::string want;
    };
    const std::vector<Case> cases = {
        {0, 1, 1,
         "Markov Chain raw data, error from data, read from MCMC.BI:   10000, depth profile "
         "search"},
        {1, 0, 2,
         "Markov Chain fake data, error from misfit, read from MCMC.BI:   10000, layer thickness "
         "and "
         "composition search"},
        {0, 2, 7, "Markov Chain raw data, no error (4), read from MCMC.BI:   10000"},
    };
    driver_state::flagbi = true;
    mcmc_iter = 10000;
    for (const auto& c : cases) {
        mcmc_fake = c.fake;
        mcmc_errdata = c.kind;
        mcmc_kind = c.search;
        const auto v = lines_of(fit_part());
        ASSERT_GE(v.size(), 5u);
        // Index 4 follows the three annealing lines and a blank. It is the place where "Error from
        // data." stands when flagbi is off.
        EXPECT_EQ(v[4], c.want);
    }
    driver_state::flagbi = false;
}

// The full baseline block, which fixes the line indices the later tests use: 1 pile-up, 3
// technique and region, 4 geometry, 5 calibration, 6 screening, 7 stopping. The last entry is the
// blank that closes the block.
TEST_F(Report, SpectrumBlock) {
    const auto v = lines_of(block());
    const std::vector<std::string> want = {
        "File: si.dat: 1024 ch, single col. Geometry file si.geo",
        "Compressed to  1024 channels, no pileup correction",
        "Detector FWHM  0.15000E+02 keV, Chu straggling Gauss. ",
        "RBS:   2000.0 keV 4He   ROI=  100+ 10: 900",
        "IBM geometry: angle of incidence =    0.00, scattering angle =  160.00, exit angle =   "
        "20.00",
        "E = 0.20000E+01 ch + 0.10000E+02 keV, Charge = 0.10000E+02 puC,  Omega = 0.50000E+01 msr",
        "Andersen screening",
        "All stopping powers are ZBL2000",
        "Partial chisquared  0.1234E+01",
        ""};
    EXPECT_EQ(v, want);
}

TEST_F(Report, CompressedCalibrationIsShownPerFileChannel) {
    // Two file channels are joined into one, so the gain per file channel is 4 / 2 = 2. The offset
    // moves to 50 because compressed channel c is centred on file channel 2c - 0.5, and 2 * (2c -
    // 0.5) + 50 = 4c + 49.
    xcmprfct(1) = 2.0f;
    exp_par(1, 1) = 4.0f;
    exp_par(2, 1) = 49.0f;
    const auto v = lines_of(block());
    EXPECT_EQ(
        v[5],
        "E = 0.20000E+01 ch + 0.50000E+02 keV, Charge = 0.10000E+02 puC,  Omega = 0.50000E+01 msr");
    fmultspec(is, 1) = 1;
    const auto w = lines_of(block());
    // The attachment line is the last one with text, just before the closing blank, hence size() -
    // 2.
    EXPECT_EQ(w[w.size() - 2], "Simulation attached to spectrum  1");
}

TEST_F(Report, BlockVariants) {
    // Held in seconds and printed in microseconds, so 1e-6 appears as 0.10000E+01us.
    pilupfct(1) = 1e-6f;
    pile_type(1) = 2;
    gamma_amsel(1) = 0.5f;
    EXPECT_EQ(rstrip(lines_of(block())[1]),
              "Compressed to  1024 channels, pileup GA Tw= 0.10000E+01us, gamma= 0.500, no PUR");
    // A tiny value that is not zero still counts as no pile-up correction, even with pile_type and
    // gamma_amsel set.
    pilupfct(1) = 1.0001e-15f;
    EXPECT_EQ(lines_of(block())[1], "Compressed to  1024 channels, no pileup correction");
    pilupfct(1) = 0.0f;

    // The technique flags are separate switches, so RBS is turned off before another is turned on.
    // It stays off through the ERDA and SIMS checks and comes back after them.
    rbsflag(1) = false;
    erdaflag(1) = true;
    exp_par(6, 1) = 10000.0f;
    ionfull(1, 1) = "35Cl";
    ionfull(1, 2) = "1H";
    xini(1, 1) = 50;
    xfin(1, 1) = 400;
    EXPECT_EQ(lines_of(block())[3], "ERDA:  10000.0 keV 35Cl  on 1H    ROI=   50+ 10: 400");
    erdaflag(1) = false;
    ionfull(1, 1) = "4He";
    ionfull(1, 2) = "4He";
    exp_par(6, 1) = 2000.0f;

    simsflag(1) = true;
    xini(1, 1) = 1;
    xfin(1, 1) = 200;
    const auto s = lines_of(block());
    // The region is written without the "+ 10" part here, although ifwhmx2 still holds 10.
    EXPECT_EQ(s[3], "\"SIMS\" with energies given in data file. ROI=    1: 200");
    // The geometry and stopping lines must be absent altogether, so each line is searched instead
    // of one fixed index.
    for (const auto& l : s) EXPECT_EQ(l.find("geometry:"), std::string::npos) << l;
    for (const auto& l : s) EXPECT_EQ(l.find("All stopping"), std::string::npos) << l;
    simsflag(1) = false;
    rbsflag(1) = true;

    ds_flag(1) = true;
    auto_ds(1) = true;
    ds_reject(1) = 1e-5f;
    // Double scattering takes index 7, where the baseline block has its stopping line, directly
    // after the screening line.
    EXPECT_EQ(rstrip(lines_of(block())[7]), "Double scattering calculated: full");
    ds_flag(1) = false;

    fbeamfoil(1) = true;
    e0_beamfoil(1) = 2000.0f;
    // Behind a foil, exp_par(6) is the energy that reaches the sample. The RBS line shows
    // e0_beamfoil, 2000, and an added line gives the 1900 keV left after the foil.
    exp_par(6, 1) = 1900.0f;
    xini(1, 1) = 100;
    xfin(1, 1) = 900;
    const auto f = lines_of(block());
    EXPECT_EQ(f[3], "RBS:   2000.0 keV 4He   ROI=  100+ 10: 900");
    EXPECT_EQ(rstrip(f[4]), "Beam energy after beam foil (before sample):   1900.0 keV");
}

// The fit works on the energy after the foil, while the report wants the one before it. The table
// holds the energies after the foil for a beam changed by -10, 0 and +10 keV (chpar), so 1905 lies
// halfway from 1900 to 1910 and gives 2000 + 0.5 * 10 = 2005. The second value checks the lower
// side, 1995.
TEST_F(Report, FittedBeamEnergyBehindAFoilIsInterpolated) {
    fbeamfoil(1) = true;
    e0_beamfoil(1) = 2000.0f;
    flag4par_iong(6, 1) = true;
    chpar(6, 1) = 10.0f;
    de_beamfoil(1, -1) = 1890.0f;
    de_beamfoil(1, 0) = 1900.0f;
    de_beamfoil(1, 1) = 1910.0f;
    exp_par(6, 1) = 1905.0f;
    EXPECT_FLOAT_EQ(report_beam_energy(), 2005.0f);
    exp_par(6, 1) = 1895.0f;
    EXPECT_FLOAT_EQ(report_beam_energy(), 1995.0f);
}

TEST_F(Report, StoppingModelLines) {
    struct Case {
        std::int32_t code;
        std::string want;
    };
    srim_version = "SRIM-2003.26";
    const std::vector<Case> cases = {{1, "All stopping powers are ZBL1990"},
                                     {2, "All stopping powers are ZBL2000"},
                                     {3, "All stopping powers are MSTAR version 3.12"},
                                     {4, "All stopping powers are SRIM version SRIM-2003.26"}};
    for (const auto& c : cases) {
        // Both particles take the same code so that the summary line applies; differing codes in
        // an ERDA spectrum give one line per particle and element.
        for (std::int32_t k = 1; k <= 2; ++k) zblmstar(1, k, 1) = c.code;
        EXPECT_EQ(lines_of(stopping()), std::vector<std::string>{c.want});
    }
}

// The incoming ion and the recoil are different particles with different model codes, 1 and 2, so
// the summary line gives way to one line for each.
TEST_F(Report, StoppingLinesPerElementInErda) {
    rbsflag(1) = false;
    erdaflag(1) = true;
    ionfull(1, 1) = "35Cl";
    ionfull(1, 2) = "1H";
    z1(1, 1) = 17;
    m1(1, 1) = 35.0f;
    z1(1, 2) = 1;
    m1(1, 2) = 1.0f;
    zblmstar(1, 1, 1) = 1;
    zblmstar(1, 2, 1) = 2;
    const std::vector<std::string> want = {"Stopping power of 35Cl  in Si    is ZBL1990",
                                           "Stopping power of 1H    in Si    is ZBL2000"};
    EXPECT_EQ(lines_of(stopping()), want);
}

TEST_F(Report, ScalingAndTschalarLines) {
    // A factor other than 1 adds its own line and leaves the model summary above it unchanged. The
    // Tschalar line appears only in the off state, after the scaling.
    scalese(1, 1, 1) = 1.05f;
    tschalar(1) = false;
    const std::vector<std::string> want = {
        "All stopping powers are ZBL2000",
        "Stopping power of 4He   in Si    is scaled by a factor of  1.0500",
        "Tschalar effect turned off by user"};
    EXPECT_EQ(lines_of(stopping()), want);
}

// Turns on the optional pile-up parts together to fix their order in the line: width, pile-up
// rejection time, filter, R, lost first pulse, file name.
TEST_F(Report, BlockMorePileUpAndNuclearLines) {
    pilupfct(1) = 1e-6f;
    pile_type(1) = 4;
    pile_pur(1) = true;
    pur(1) = 0.5e-6f;
    crrc_molodtsov(1) = 2;
    r_molodtsov(1) = 1.5f;
    pur_1stlost(1) = true;
    filepu(1) = "abu0101.dat";
    EXPECT_EQ(rstrip(lines_of(block())[1]),
              "Compressed to  1024 channels, pileup MG Tw= 0.10000E+01us, Tpur= 0.50000E+00us, "
              "CR-2RC filter , "
              "R= 0.15000E+01, no BLR 1st pulse of a bimodal signal lost, from file abu0101.dat");
    pilupfct(1) = 0.0f;

    rbsflag(1) = false;
    nraflag(1) = true;
    namenra(1, 1) = "16O";
    namenra(1, 2) = "2H";
    namenra(1, 3) = "1H";
    namenra(1, 4) = "17O";
    namenra(1, 5) = "1H";
    // Q is rounded to whole keV, not cut off: -1917.6 becomes -1918.
    qnra(1) = -1917.6f;
    EXPECT_EQ(
        lines_of(block())[3],
        "NRA: 16O  (2H      2000.0 keV,1H   )17O   Q= -1918 keV Detect:1H    ROI=  100+ 10: 900");
    // An exact tie, since 1917.5 has an exact binary value. Rounding away from zero and rounding
    // to even both give 1918.
    qnra(1) = 1917.5f;
    EXPECT_EQ(
        lines_of(block())[3],
        "NRA: 16O  (2H      2000.0 keV,1H   )17O   Q=  1918 keV Detect:1H    ROI=  100+ 10: 900");
    nraflag(1) = false;
    rbsflag(1) = true;
}

TEST_F(Report, DepthLineListsTheElementsOnDepth) {
    md_flag(1) = true;
    fmdepth(1) = "si.mdp";
    // With 4 the line ends after the file name; with 1 it goes on with the f_depth factor and the
    // heading for the elements. The trailing blanks are part of the expected text.
    fwhmconv(1, 1) = 4;
    EXPECT_EQ(lines_of(block())[3], "MDEPTH was used based on file si.mdp ");
    fwhmconv(1, 1) = 1;
    f_depth(1, 1) = 1.2f;
    EXPECT_EQ(lines_of(block())[3],
              "MDEPTH was used based on file si.mdp Scaling factor  0.12000E+01 for elements:  ");
}

TEST_F(Report, RoughnessAndInclusionLines) {
    // The assignments below write into roughpar, so the test is skipped when that table has not
    // been allocated.
    if (!roughpar.allocated()) GTEST_SKIP() << "no roughness table";
    f_rough = true;
    rough_sw(1) = 0;
    rough_sw(2) = 1;
    rough_sw(3) = 0;
    rough_sw(4) = 0;
    roughpar(2, 1) = 1.0f * pi / 180.0f;
    mcmrough(2, 1) = 2.0f * pi / 180.0f;
    mcsrough(2, 1) = 0.5f * pi / 180.0f;
    mcmc_profile_search = true;
    const auto v = lines_of(run_part());
    // The roughness lines begin at index 4, straight after the smoothing line. Radians are turned
    // into degrees, and the MCMC line adds the value from mcsrough in brackets.
    EXPECT_EQ(v[4], "  Roughness model 2. dAlpha_inc= 1.00000 degrees.");
    EXPECT_EQ(v[5], "  Roughness model 2 MCMC. dAlpha_inc= 2.00000( 0.50000) degrees.");
    mcmc_profile_search = false;
    rough_sw(2) = 0;
    f_rough = false;
}

TEST_F(Report, UserStoppingFilesAndEffectiveCharge) {
    rbsflag(1) = false;
    erdaflag(1) = true;
    ionfull(1, 1) = "35Cl";
    ionfull(1, 2) = "1H";
    z1(1, 1) = 17;
    z1(1, 2) = 1;
    f_stop_el(1, 1, 1) = true;
    // The blanks around the name check that it is trimmed before printing.
    file_stop(1, 1, 1) = " cl.coef ";
    f_stop_el(1, 2, 1) = true;
    // Code 5 marks the file as an (E,[S]) table, and then no model line is written for that
    // particle. Particle 1 keeps code 2, so it gets both its ZBL2000 line and the a1-a8 file line.
    zblmstar(1, 2, 1) = 5;
    file_stop(1, 2, 1) = "h.dat";
    f_charge_state(1, 1) = true;
    file_effective_charge(1, 1) = "q.dat";
    const auto v = lines_of(stopping());
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], "Stopping power of 35Cl  in Si    is ZBL2000");
    EXPECT_EQ(v[1], "Stopping power of 35Cl  in element Si    read from a1-a8 file cl.coef");
    EXPECT_EQ(v[2], "Stopping power of 1H    in element Si    read from (E,[S]) file h.dat");
    // The charge state file name is written in a field of 132 characters, so the expected text
    // carries the padding too.
    EXPECT_EQ(v[3], "Effective charge state on way in read from file " + fixed_width("q.dat", 132));
}

TEST_F(Report, StoppingSearchWritesItsTable) {
    // Replaces the 1000 from SetUp. The table runs from index 0 to innstop, so 4 gives the five
    // rows counted at the end.
    innstop = 4;
    xnnstop(1) = 100.0f;
    fit_stopping = true;
    fit_stop_geom = 1;
    istopfit_3 = 1;
    f_stop_el(1, 1, 1) = true;
    file_stop(1, 1, 1) = "si.coef";
    for (std::int32_t i = 0; i <= 4; ++i) nnstop(1, i, 1, 1) = 10.0f * static_cast<float>(i);
    // The fitted entry is named by the search, not among the user files.
    EXPECT_EQ(lines_of(stopping()), std::vector<std::string>{"All stopping powers are ZBL2000"});
    std::ostringstream os;
    report_stopping_search(os);
    const auto v = lines_of(os.str());
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], "Stopping power search of 4He   on element Si initial guess in file si.coef");
    EXPECT_EQ(v[1], "[S](E) written to file se0101.dat");
    // Only the start of the line is compared; rfind from position 0 returns 0 just when the text
    // begins with it. The parameter values are left open.
    EXPECT_EQ(v[2].rfind("Parameters ZBL90 a1-a8:", 0), 0u);
    EXPECT_EQ(lines_of(read("se0101.dat")).size(), 5u);
    fit_stopping = false;
    istopfit_3 = 0;
}

TEST_F(Report, SecondParticleSearchTableKeepsItsOwnName) {
    innstop = 2;
    xnnstop(1) = 100.0f;
    rbsflag(1) = false;
    erdaflag(1) = true;
    ionfull(1, 1) = "35Cl";
    ionfull(1, 2) = "1H";
    fit_stopping = true;
    fit_stop_geom = 1;
    istopfit_3 = 1;
    for (std::int32_t k = 1; k <= 2; ++k) {
        f_stop_el(1, k, 1) = true;
        file_stop(1, k, 1) = k == 1 ? "cl.coef" : "h.coef";
        // Particle and row are both coded into the value, k * 100 + i, so a table written for the
        // wrong particle shows at once.
        for (std::int32_t i = 0; i <= 2; ++i) nnstop(1, i, 1, k) = static_cast<float>(k * 100 + i);
    }
    std::ostringstream os;
    report_stopping_search(os);
    const auto v = lines_of(os.str());
    ASSERT_EQ(v.size(), 7u);
    EXPECT_EQ(v[0], "Stopping power search of 35Cl  on element Si initial guess in file cl.coef");
    EXPECT_EQ(v[1], "[S](E) written to file se0101.dat");
    EXPECT_EQ(v[3], "Stopping power search of 1H    on element Si initial guess in file h.coef");
    EXPECT_EQ(v[4], "[S](E) written to file se0101_2.dat");
    const auto first = lines_of(read("se0101.dat"));
    const auto second = lines_of(read("se0101_2.dat"));
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    // Reads the energy and the stopping value of a table row as numbers, so column widths do not
    // matter here.
    auto pair = [](const std::string& l) {
        std::istringstream in(l);
        float e = 0.0f, v = 0.0f;
        in >> e >> v;
        return std::pair<float, float>{e, v};
    };
    EXPECT_EQ(first[2][0], ' ');
    // Row 2 has energy 2 * 100 = 200 from the step xnnstop, and value 102 for particle 1. The
    // second file must hold 202 at the same energy.
    EXPECT_EQ(pair(first[2]), (std::pair<float, float>{200.0f, 102.0f}));
    EXPECT_EQ(pair(second[2]), (std::pair<float, float>{200.0f, 202.0f}));
    fit_stopping = false;
    istopfit_3 = 0;
}

// Fitted values replace the numbers in the source, while the lines between them, such as "scre u",
// are copied as they stand. The energy keeps its second number because it is fitted, and the
// polynomial starts with 1.1 from mspoly instead of the 1 in the file.
TEST_F(Report, BestFitGeometryFile) {
    {
        std::ofstream f("si.geo");
        f << "6\n100 900\n4He 4He\n2000 10\n15\nIBM\n0 160\n5\n2.0 10\nscre u\nSi\n300 1 0.002 "
             "-1e-6 -5e-9\n";
    }
    exp_par(6, 1) = 1995.5f;
    flag4par_iong(6, 1) = true;
    chpar(6, 1) = 10.0f;
    exp_par(9, 1) = 0.0f;
    exp_par(1, 1) = 2.01f;
    exp_par(2, 1) = 9.5f;
    mscutoff(1, 1) = 300;
    mspoly(1, 1, 1) = 1.1f;
    mspoly(1, 2, 1) = 0.002f;
    mspoly(1, 3, 1) = -1e-6f;
    mspoly(1, 4, 1) = -5e-9f;
    z(1) = 14;
    m(1) = 28.0855f;
    iong = 1;
    ReportCalibration cal = report_calibration();
    WRITEBGSFGEO("abf0101.dat", cal);
    const std::string want =
        "6\n100 900\n4He 4He\n 0.199550E+04  0.100000E+02\n   0.150000E+02 \nIBM\n"
        "  0.000000E+00  0.160000E+03 \n 0.500000E+01\n 0.201000E+01  0.950000E+01\nscre u\nSi\n"
        "   300  0.11000E+01  0.20000E-02 -0.10000E-05 -0.50000E-08\n";
    EXPECT_EQ(read("abg0101.geo"), want);
}

class BestFitGeo : public Report {
  protected:
    void SetUp() override {
        // The base set-up has to run first: it prepares the arrays and sets exp_par(9) to 20
        // degrees, which the next line replaces with 0.
        Report::SetUp();
        exp_par(9, 1) = 0.0f;
        z(1) = 14;
        m(1) = 28.0855f;
    }
    // Writes the source geometry, runs the writer and returns the new file. The inner block closes
    // the stream, so the text is on disk before it is read.
    static std::string written(const std::string& source) {
        {
            std::ofstream f("si.geo");
            f << source;
        }
        iong = 1;
        WRITEBGSFGEO("abf0101.dat", report_calibration());
        return read("abg0101.geo");
    }
};

TEST_F(BestFitGeo, HeadVariants) {
    // The nine head lines are identified by position, so v[3] is the energy, v[4] the resolution,
    // v[5] and v[6] the geometry and v[8] the calibration. Each variant resets its values before
    // the next.
    const std::string head = "6\n100 900\n4He 4He\n2000\n15\nIBM\n0 160\n5\n2.0 10\n";
    // An unfitted energy: one number on line 4.
    auto v = lines_of(written(head));
    ASSERT_EQ(v.size(), 9u);
    EXPECT_EQ(v[3], " 0.200000E+04");

    // General geometry: three angles, then their changes in degrees when they are fitted.
    geometry(1) = 3;
    exp_par(9, 1) = 20.0f * pi / 180.0f;
    // One changed angle is enough to bring out all three changes: the line gets 0, 160, 20 and
    // then 0, 2, 0.
    chpar(7, 1) = 2.0f * pi / 180.0f;
    v = lines_of(written(head));
    EXPECT_EQ(v[5], "General");
    EXPECT_EQ(
        v[6],
        "  0.000000E+00  0.160000E+03  0.200000E+02  0.000000E+00  0.200000E+01  0.000000E+00 ");
    geometry(1) = 1;
    chpar(7, 1) = 0.0f;

    // A resolution line with the energy-dependent term.
    exp_par(11, 1) = 0.5f;
    v = lines_of(written(head));
    EXPECT_EQ(v[4], "   0.150000E+02  0.500000E+00  0.000000E+00  0.000000E+00 ");
    exp_par(11, 1) = 0.0f;

    // A quadratic calibration writes three coefficients.
    exp_par(5, 1) = 0.001f;
    v = lines_of(written(head));
    EXPECT_EQ(v[8], " 0.100000E-02  0.200000E+01  0.100000E+02");
    exp_par(5, 1) = 0.0f;

    // PIXE keeps its calibration line as it was.
    pixeflag(1) = true;
    // The name is copied with its surrounding blanks removed and is not replaced by the numeric
    // calibration.
    v = lines_of(written("6\n100 900\n4He 4He\n2000\n15\nIBM\n0 160\n5\n  calib.dat  \n"));
    EXPECT_EQ(v[8], "calib.dat");
    pixeflag(1) = false;
}

TEST_F(BestFitGeo, FittedEnergyBehindABeamFoilKeepsTheFit) {
    const std::string head = "6\n100 900\n4He 4He\n2000 10\n15\nIBM\n0 160\n5\n2.0 10\n";
    fbeamfoil(1) = true;
    e0_beamfoil(1) = 2000.0f;
    de_beamfoil(1, -1) = 1890.0f;
    de_beamfoil(1, 0) = 1900.0f;
    de_beamfoil(1, 1) = 1910.0f;
    exp_par(6, 1) = 1900.0f;
    chpar(6, 1) = 10.0f;
    // Without the fit flag the energy before the foil is written alone, although chpar is 10 and
    // the source line has a second number.
    EXPECT_EQ(lines_of(written(head))[3], " 0.200000E+04");
    flag4par_iong(6, 1) = true;
    exp_par(6, 1) = 1905.0f;
    // Once fitted, 1905 after the foil is converted back to 2005 before it, and the change of 10
    // is written beside it.
    EXPECT_EQ(lines_of(written(head))[3], " 0.200500E+04  0.100000E+02");
}

// Head lines are found by counting, so counting these two as well would shift every later
// replacement. Eleven lines come out, with the calibration still last.
TEST_F(BestFitGeo, CommentsAndReadgeoLinesAreCopiedAndNotCounted) {
    const auto v =
        lines_of(written("readgeo head.geo\n\\ a comment\n6\n100 900\n4He 4He\n2000\n15\nIBM\n"
                         "0 160\n5\n2.0 10\n"));
    ASSERT_EQ(v.size(), 11u);
    EXPECT_EQ(v[0], "readgeo head.geo");
    EXPECT_EQ(v[1], "\\ a comment");
    EXPECT_EQ(v[2], "6");
    EXPECT_EQ(v[10], " 0.200000E+01  0.100000E+02");
}

// The "Si" block follows the blank line in the source but comes out ahead of it. Its coefficients
// are those of mspoly, 1.1 and zeros, not the ones in the source.
TEST_F(BestFitGeo, PolynomialBlocksGoBeforeABlankLine) {
    mscutoff(1, 1) = 300;
    mspoly(1, 1, 1) = 1.1f;
    const auto v =
        lines_of(written("6\n100 900\n4He 4He\n2000\n15\nIBM\n0 160\n5\n2.0 10\nscre u\n\nSi\n"
                         "300 1 0.002 -1e-6 -5e-9\n"));
    ASSERT_EQ(v.size(), 13u);
    EXPECT_EQ(v[9], "scre u");
    EXPECT_EQ(v[10], "Si");
    EXPECT_EQ(v[11], "   300  0.11000E+01  0.00000E+00  0.00000E+00  0.00000E+00");
    EXPECT_EQ(v[12], "");
}

// The line after "Si" does not hold numbers, so it is copied and not taken as a polynomial. The
// leading tab goes, while the two blanks inside the text stay.
TEST_F(BestFitGeo, AnElementLineWithoutAPolynomialIsKept) {
    const auto v =
        lines_of(written("6\n100 900\n4He 4He\n2000\n15\nIBM\n0 160\n5\n2.0 10\nSi\n\tfoil  x\n"));
    ASSERT_EQ(v.size(), 11u);
    EXPECT_EQ(v[9], "Si");
    EXPECT_EQ(v[10], "foil  x");
}

// The source ends after four of the nine head lines, which must stop the run with a message naming
// the file, the spectrum and the sample.
TEST_F(BestFitGeo, AShortHeadStops) {
    {
        std::ofstream f("si.geo");
        f << "6\n100 900\n4He 4He\n2000\n";
    }
    iong = 1;
    try {
        WRITEBGSFGEO("abf0101.dat", report_calibration());
        // Without this a call that returns normally would let the test pass. FAIL records the
        // failure and leaves the function; it does not throw, so the handler below is not entered.
        FAIL() << "no stop";
    } catch (const StopRun& e) {
        EXPECT_EQ(std::string(e.what()), " Problem in geo file si.geo number  1 of sample  1");
    }
}

TEST_F(Report, BestFitGeometryOfAMissingSourceStops) {
    iong = 1;
    try {
        WRITEBGSFGEO("abf0101.dat", report_calibration());
        FAIL() << "no stop";
    } catch (const StopRun& e) {
        // Searched for as a part of the message, so other text may stand around it.
        EXPECT_NE(std::string(e.what()).find(" Problem in geo file si.geo number  1 of sample  1"),
                  std::string::npos);
    }
}

TEST_F(Report, BodyInThePartsOrder) {
    {
        std::ofstream f("si.geo");
        f << "6\n100 900\n4He 4He\n2000\n15\nIBM\n0 160\n5\n2.0 10\n";
    }
    std::vector<std::string> calls;
    // Stands in for the structure section, leaving a marker line whose position can be compared
    // with the others.
    report_structure_entry() = [&](std::ostream& os) { os << "STRUCTURE\n"; };
    flagfinal = true;
    verbosity(is) = 1;
    area_data(1, 1) = 1234.0f;
    area_data_raw(1, 1) = 2345.0f;
    std::ostringstream os;
    REPORT_BODY(os, 0.1f);
    const auto v = lines_of(os.str());
    // Gives the index of the first line equal to the text, or -1 when there is none; the result is
    // signed so that -1 sorts before each real index.
    auto at = [&](const std::string& text) {
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i] == text) return static_cast<std::int64_t>(i);
        return std::int64_t{-1};
    };
    const auto spectrum = at("File: si.dat: 1024 ch, single col. Geometry file si.geo");
    const auto settings = at("The simulated annealing parameters were:");
    const auto structure = at("STRUCTURE");
    const auto areas =
        at("Signal areas (in counts) - Data, with the calculated partial spectra from other "
           "elements and backgroung subtracted");
    // Together with the strictly rising order below, this also shows that the later sections were
    // found, since a missing one would be -1.
    ASSERT_GE(spectrum, 0);
    EXPECT_LT(spectrum, settings);
    EXPECT_LT(settings, structure);
    EXPECT_LT(structure, areas);
    ASSERT_LT(areas + 5, static_cast<std::int64_t>(v.size()));
    EXPECT_EQ(v[static_cast<std::size_t>(areas - 2)], "");
    EXPECT_EQ(v[static_cast<std::size_t>(areas + 1)], "Geometry     Si   ");
    EXPECT_EQ(v[static_cast<std::size_t>(areas + 2)], "       1       0.1234E+04");
    EXPECT_EQ(v[static_cast<std::size_t>(areas + 3)], "");
    EXPECT_EQ(v[static_cast<std::size_t>(areas + 4)],
              "Signal areas (in counts) - same as before, but backgroung not subtracted");
    EXPECT_EQ(v[static_cast<std::size_t>(areas + 6)], "       1       0.2345E+04");
    // The body writes the best-fit geometry file as well as the report text, which is why si.geo
    // had to exist.
    EXPECT_TRUE(fs::exists("abg0101.geo"));
}

TEST_F(Report, NoSignalAreasWithoutPointByPointOrVerbosity) {
    // Set to true so that the empty result comes from pbp_profile and verbosity both being 0, not
    // from a run that is still unfinished.
    flagfinal = true;
    pbp_profile = 0;
    verbosity(is) = 0;
    std::ostringstream os;
    report_signal_areas(os);
    EXPECT_EQ(os.str(), "");
}

TEST(BestFitGeoName, FromTheFittedSpectrumName) {
    // The trailing blank is dropped, the third letter changes from f to g, and the extension
    // becomes .geo.
    EXPECT_EQ(bestfit_geo_name("abf0101.dat "), "abg0101.geo");
}

}  // namespace
