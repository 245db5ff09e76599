// The final uncertainty report: means and deviations, the depth-profile, layer, stopping and
// cross-section files with their names, and the best-fit values put back.
#include "engine/fitting/erfinal.hpp"

#include <cmath>
#include <regex>

#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/fitting/tests/chain_fixture.hpp"
#include "engine/output/result_text.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr::testing {
namespace {

// Runs the final report on short chains whose states are known, then compares the files and the
// globals it leaves with values worked out by hand. A test builds the sample with make, selects
// grid mode, layer mode or a fitted curve, sets a state and calls ERMEDAV to add it to the sums.
// ERFINAL comes last, since it turns those sums into means and deviations and puts the best-fit
// values back. Output is read from the working directory by relative name, so a test that reports
// more than once must allow for files left by the previous round.
class ChainReport : public ChainSample {
  public:
    // Grid mode with grid points 0 and 303.6145 inside a 400-thick sample, the rest beyond it.
    void two_point_grid(std::int32_t molecules = 2, std::int32_t sample = 1) {
        make(1, 1, molecules, 10, sample);
        grid_mode();
        xerc(1) = 0.0f;
        xerc(2) = 300.0f + 600.0f / 166.0f;
        // These depths start at 1003, beyond the 400-thick layer, so no state contributes to them
        // and they must be missing from the output.
        for (int p = 3; p <= 500; ++p) xerc(p) = 1000.0f + static_cast<float>(p);
    }
    // One state per amount of molecule 1; molecule 2 keeps 0.5.
    void states(const std::vector<float>& amounts) {
        for (const float a : amounts) {
            layers({400.0f}, {std::vector<float>(static_cast<std::size_t>(nmols), 0.5f)});
            // Overwrites the 0.5 that layers() gave molecule 1; the amounts need not add up to 1
            // for these tests.
            molamnt(1, 1) = a;
            ERMEDAV();
        }
    }
};

TEST_F(ChainReport, MomentsOfTheSamplesThemselves) {
    struct Case {
        std::vector<double> x;
    };
    for (const Case& c : {Case{{0.1, 0.2, 0.3}}, Case{{5, 5, 5, 5}}, Case{{-2, 4}}, Case{{7}}}) {
        double s = 0, s2 = 0;
        for (double x : c.x) {
            s += x;
            s2 += x * x;
        }
        const double n = static_cast<double>(c.x.size());
        // The reference works from the samples in two passes, while chain_moments sees only the
        // two sums and the count. The variance is divided by n, not n - 1: -2 and 4 give mean 1
        // and deviation 3, and a single sample gives 0.
        double mean = 0, var = 0;
        for (double x : c.x) mean += x / n;
        for (double x : c.x) var += (x - mean) * (x - mean) / n;
        const ChainMoments r = chain_moments(s, s2, n);
        EXPECT_NEAR(r.mean, mean, 1e-12);
        // The tolerance is wider than for the mean because the square root magnifies rounding: an
        // error of 1e-16 in a variance near 0 becomes 1e-8 in the deviation.
        EXPECT_NEAR(r.deviation, std::sqrt(var), 1e-7);
    }
    // Rounding that makes the variance negative gives 0, and no samples give nothing.
    EXPECT_EQ(chain_moments(0.3, 0.03 - 1e-12, 3).deviation, 0.0);
    // A count of 0 must yield 0 rather than the result of a division by zero.
    EXPECT_EQ(chain_moments(1.0, 1.0, 0).mean, 0.0);
}

TEST_F(ChainReport, DepthProfileLines) {
    two_point_grid();
    states({0.1f, 0.2f, 0.3f});
    ERFINAL();
    const auto m1 = read_lines("mcmc0101.dat");
    ASSERT_EQ(m1.size(), 2u);  // the points no state reached are left out; point 1 is there
    // The columns are depth, mean, mean minus deviation and mean plus deviation, the last three in
    // per cent: 20 - 8.165 = 11.835 and 20 + 8.165 = 28.165.
    EXPECT_EQ(m1[0], " 0.000000E+00  0.200000E+02  0.118350E+02  0.281650E+02");
    EXPECT_EQ(m1[1], " 0.303614E+03  0.200000E+02  0.118350E+02  0.281650E+02");
    // Mean 0.2, deviation sqrt(0.02 / 3) of the three samples, in per cent.
    const auto v = numbers(m1[1]);
    const double dev = std::sqrt(0.02 / 3.0) * 100.0;
    EXPECT_NEAR(v[2], 20.0 - dev, 1e-4);
    EXPECT_NEAR(v[3], 20.0 + dev, 1e-4);
    // A constant amount has no spread.
    const auto m2 = read_lines("mcmc0102.dat");
    ASSERT_EQ(m2.size(), 2u);
    EXPECT_EQ(m2[1], " 0.303614E+03  0.500000E+02  0.500000E+02  0.500000E+02");
}

TEST_F(ChainReport, MeansDivideByTheStatesAdded) {
    two_point_grid();
    // Dividing by this number instead of the two recorded states would turn the mean of 30 per
    // cent into 6.
    mcmc_iter = 10;  // the chain asked for more than it recorded
    states({0.2f, 0.4f});
    ERFINAL();
    const auto v = numbers(read_lines("mcmc0101.dat").at(0));
    EXPECT_NEAR(v[1], 30.0, 1e-4);
    EXPECT_NEAR(v[2], 20.0, 1e-4);
    EXPECT_NEAR(v[3], 40.0, 1e-4);
}

TEST_F(ChainReport, NoStatesNoFiles) {
    two_point_grid();
    // ERMEDAV has not been called, so there are sums of nothing to report.
    ERFINAL();
    EXPECT_FALSE(std::filesystem::exists("mcmc0101.dat"));
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(ChainReport, FileNames) {
    struct Case {
        const char* what;
        std::int32_t sample, molecules;
        bool grid, layer;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"sample 100", 100, 1, true, false, {"mcmca001.dat"}},
        {"sample 3, 12 molecules", 3, 12, true, false, {"mcmc0301.dat", "mcmc0312.dat"}},
        // Beyond the 93 slots of the name table the same rule names the files.
        {"95 molecules", 1, 95, true, false, {"mcmc0193.dat", "mcmc0194.dat", "mcmc0195.dat"}},
        {"layer mode", 3, 2, false, true, {"mcmc03.dat"}},
        {"neither mode", 3, 2, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The directory is emptied for each case because the files in it are counted at the end.
        for (const auto& e : std::filesystem::directory_iterator(dir))
            std::filesystem::remove(e.path());
        make(1, 1, c.molecules, 10, c.sample);
        if (c.grid) grid_mode();
        if (c.layer) layer_mode();
        layers({100.0f});
        ERMEDAV();
        ERFINAL();
        for (const auto& n : c.names) EXPECT_TRUE(std::filesystem::exists(n)) << n;
        std::size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            ++files;
            EXPECT_EQ(e.path().filename().string().rfind("mcmc", 0), 0u) << e.path();
        }
        // In grid mode there is one file per molecule and names lists just a selection; otherwise
        // names is the complete list.
        EXPECT_EQ(files, c.grid ? static_cast<std::size_t>(c.molecules) : c.names.size());
    }
}

TEST_F(ChainReport, AnOlderFileIsReplacedAndAFailedWriteStops) {
    two_point_grid(1);
    {
        std::ofstream old("mcmc0101.dat");
        old << "old line 1\nold line 2\nold line 3\n";
    }
    states({0.5f});
    ERFINAL();
    auto lines = read_lines("mcmc0101.dat");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], " 0.000000E+00  0.500000E+02  0.500000E+02  0.500000E+02");

    // A full disk keeps the file as it was and stops the run.
    const WriteFault old = set_write_fault([](const std::string&) { return true; });
    // The new amount would change the profile, so identical lines afterwards cannot come from a
    // second successful write.
    states({0.7f});
    try {
        ERFINAL();
        // ADD_FAILURE records the failure and carries on, so the write hook below is still put
        // back; a fatal assertion would return before that.
        ADD_FAILURE() << "no stop";
    } catch (const StopRun& s) {
        EXPECT_NE(std::string(s.what()).find("mcmc0101.dat"), std::string::npos) << s.what();
    }
    set_write_fault(old);
    EXPECT_EQ(read_lines("mcmc0101.dat"), lines);
}

TEST_F(ChainReport, LayerTable) {
    make(1, 1, 1);
    layer_mode();
    // Thickness 95 and 105 (mean 100, deviation 5), amount 0.68 and 0.72 (0.7 +- 0.02).
    layers({95.0f}, {{0.68f}});
    ERMEDAV();
    layers({105.0f}, {{0.72f}});
    ERMEDAV();
    ERFINAL();
    const auto lines = read_lines("mcmc01.dat");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "t (1e15 /cm2), erro ;  elmto(at%), erro  ; etc");
    // With two states the deviation is half their distance: 105 - 95 gives 5, and 72 - 68 per cent
    // gives 2.
    EXPECT_EQ(lines[1], " 0.1000E+03( 0.5000E+01)  70.0000(  2.0000) ");
    // Totals 95 x 0.68 = 64.6 and 105 x 0.72 = 75.6: mean 70.1, deviation 5.5.
    EXPECT_EQ(lines[2], "total (1e15 /cm2)    : 0.7010E+02( 0.55E+01)");
}

TEST_F(ChainReport, LayerTableOfThreeMoleculesAndManyLayers) {
    struct Case {
        int n;
        const char* totals;  // 10 n x 0.2, 0.3, 0.5, no spread
    };
    // Sixty layers take the table past row 51, which the two-layer case never reaches.
    for (const Case c :
         {Case{2, " 0.4000E+01( 0.00E+00) 0.6000E+01( 0.00E+00) 0.1000E+02( 0.00E+00)"},
          Case{60, " 0.1200E+03( 0.00E+00) 0.1800E+03( 0.00E+00) 0.3000E+03( 0.00E+00)"}}) {
        const int n = c.n;
        SCOPED_TRACE(n);
        // Both cases write the same name, so the old file is removed to keep one case from passing
        // on the other's output.
        std::filesystem::remove("mcmc01.dat");
        make(1, 1, 3);
        layer_mode();
        std::vector<std::vector<float>> a(static_cast<std::size_t>(n), {0.2f, 0.3f, 0.5f});
        layers(std::vector<float>(static_cast<std::size_t>(n), 10.0f), a);
        ERMEDAV();
        ERFINAL();
        const auto lines = read_lines("mcmc01.dat");
        // One heading, n layer lines and one line of totals; layer l is therefore lines[l].
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(n) + 2);
        const std::regex layer(
            R"( 0\.1000E\+02\( 0\.0000E\+00\)  20\.0000\(  0\.0000\)  30\.0000\(  0\.0000\)  50\.0000\(  0\.0000\) )");
        for (int l = 1; l <= n; ++l) EXPECT_TRUE(std::regex_match(lines[l], layer)) << lines[l];
        // The totals of every molecule, whatever row 51 holds.
        EXPECT_EQ(lines.back(), std::string("total (1e15 /cm2)    :") + c.totals);
    }
}

// The proton formula of the older stopping coefficients, in double precision: low- and
// high-energy branches joined harmonically above 25 keV/u, scaled below it.
double proton_stopping(const double a[8], int z2, double energy, double m1) {
    const double x = energy / m1;
    // Below 25 the branches are evaluated at 25 itself, and the power law further down supplies
    // the energy dependence.
    const double y = std::max(25.0, x);
    const double slow = a[0] * std::pow(y, a[1]) + a[2] * std::pow(y, a[3]);
    const double shigh = a[4] / std::pow(y, a[5]) * std::log(a[6] / y + a[7] * y);
    // The smaller branch dominates this combination; two equal branches give half of either.
    double s = slow * shigh / (slow + shigh);
    // The factor is 1 at x = 25, so the curve has no step there. For z2 = 14 the exponent is 0.45:
    // an energy of 20 with mass 1.00794 gives x = 19.84 and a factor of about 0.90.
    if (x <= 25.0) s *= std::pow(x / 25.0, z2 > 6 ? 0.45 : 0.25);
    return s;
}

TEST_F(ChainReport, StoppingFile) {
    const double a[8] = {4.0, 0.45, 5.0, 0.25, 4000.0, 1.0, 500.0, 0.01};
    struct Case {
        const char* what;
        std::int32_t kind;  // the sampled particle
        std::int32_t zion;  // its atomic number; the other particle's is 1 - zion
    };
    const Case cases[] = {{"proton beam", 1, 1},
                          {"ion of atomic number 0", 1, 0},
                          {"detected proton, beam of atomic number 0", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int32_t kind = c.kind;
        const std::int32_t zion = c.zion;
        make(2, 2, 1, 50);
        fit_stopping = true;
        fit_stop_geom = 2;
        fit_stop_kind = kind;
        istopfit_3 = 2;
        z(2) = 14;
        z1(2, kind) = zion;
        // Exactly one of the two particles has atomic number 1, so evaluating the curve with the
        // wrong one would exchange zero and non-zero results.
        z1(2, 3 - kind) = 1 - zion;
        m1(2, 1) = m1(2, 2) = 1.00794f;
        // This is the energy step of the table: point e lies at 20 e, which the first column must
        // show.
        xnnstop(2) = 20.0f;
        for (int c = 1; c <= 8; ++c) {
            // The best-fit set is kept distinct from the doubled and tripled sets below, so a
            // curve computed from either of those misses the expected values.
            mcoeffx(c) = static_cast<float>(a[c - 1]);
            // The chain's last state, and the other particle's curve, which is not evaluated.
            mcoeff(2, kind, 2, c) = 2.0f * static_cast<float>(a[c - 1]);
            mcoeff(2, 3 - kind, 2, c) = 3.0f * static_cast<float>(a[c - 1]);
        }
        // Two states of the sampled curve: e and 3e.
        for (const float f : {1.0f, 3.0f}) {
            for (std::int32_t e = 0; e <= innstop; ++e)
                nnstop(2, e, 2, kind) = f * static_cast<float>(e);
            ERMEDAV();
        }
        // Starts away from the fitted spectrum, so the 2 found afterwards must have been set
        // during the report.
        iong = 1;
        ERFINAL();
        EXPECT_EQ(iong, 2);
        for (int c = 1; c <= 8; ++c) EXPECT_EQ(mcoeff(2, kind, 2, c), mcoeffx(c)) << c;
        const auto lines = read_lines("stop01.dat");
        // The file starts at point 1 and has 50 lines, although the table itself also has a point
        // 0.
        ASSERT_EQ(lines.size(), 50u);
        const std::regex five(R"(( [ -]0\.\d{8}E[+-]\d\d){1}( [ -]0\.\d{8}E[+-]\d\d){4})");
        for (int e = 1; e <= 50; ++e) {
            SCOPED_TRACE(e);
            const std::string& line = lines[static_cast<std::size_t>(e - 1)];
            // The pattern wants a separating space before each field, and the first field of a
            // line has none, so one is added.
            EXPECT_TRUE(std::regex_match(" " + line, five)) << line;
            const auto v = numbers(line);
            ASSERT_EQ(v.size(), 5u);
            const double energy = 20.0 * e;
            EXPECT_NEAR(v[0], energy, 1e-6 * energy);
            // Atomic number 0 must give a best-fit column of exactly 0, while the mean and
            // deviation columns still come from the recorded table.
            const double best = zion == 0 ? 0.0 : proton_stopping(a, 14, energy, 1.00794);
            EXPECT_NEAR(v[1], best, 2e-5 * std::fabs(best));
            EXPECT_NEAR(v[2], 2.0 * e, 1e-6 * e);  // mean of e and 3e
            EXPECT_NEAR(v[3], 1.0 * e, 1e-6 * e);  // minus the deviation e
            EXPECT_NEAR(v[4], 3.0 * e, 1e-6 * e);
        }
        // Neither grid nor layer mode is on, so the stopping fit must not bring a layer table with
        // it.
        EXPECT_FALSE(std::filesystem::exists("mcmc01.dat"));
    }
}

TEST_F(ChainReport, CrossSectionFile) {
    make(2, 3, 1);
    fit_sigma = true;
    fit_sigma_index = 3;
    fit_sigma_geom = 2;
    nnr(3, 2) = 4;
    for (int k = 1; k <= 4; ++k) {
        xnr(k, 3, 2) = 1000.0f + 100.0f * static_cast<float>(k);
        // The best-fit curve of 1.5 k lies outside both chain states, 1.0 k and 1.2 k, so a
        // mixed-up column or a missing restore is noticed.
        ynrx(k) = 1.5f * static_cast<float>(k);
    }
    for (const float f : {1.0f, 1.2f}) {
        for (int k = 1; k <= 4; ++k) ynr(k, 3, 2) = f * static_cast<float>(k);
        ERMEDAV();
    }
    // Point 5 lies past the 4 points given by nnr, so this marker shows whether the restore runs
    // too far.
    ynr(5, 3, 2) = 77.0f;
    ERFINAL();
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(ynr(k, 3, 2), ynrx(k)) << k;
    EXPECT_EQ(ynr(5, 3, 2), 77.0f);  // beyond the table's points
    const auto lines = read_lines("cros0103.dat");
    ASSERT_EQ(lines.size(), 4u);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const auto v = numbers(lines[static_cast<std::size_t>(k - 1)]);
        ASSERT_EQ(v.size(), 5u);
        // Five fields of 13 characters and four separators make a line of 69.
        EXPECT_EQ(lines[static_cast<std::size_t>(k - 1)].size(), 5u * 13 + 4);
        EXPECT_NEAR(v[0], 1000.0 + 100.0 * k, 1e-3);
        EXPECT_NEAR(v[1], 1.5 * k, 1e-6 * k);
        // States of k and 1.2 k have mean 1.1 k and deviation 0.1 k, which puts the last two
        // columns back on the states themselves.
        EXPECT_NEAR(v[2], 1.1 * k, 1e-5 * k);
        EXPECT_NEAR(v[3], 1.0 * k, 1e-5 * k);
        EXPECT_NEAR(v[4], 1.2 * k, 1e-5 * k);
    }
}

TEST_F(ChainReport, StatisticsLeftForTheReport) {
    make(1, 3, 2);
    ivar_comp = 1;
    fit_dens = true;
    f_rough = true;
    rough_sw(1) = 1;
    rough_npar(1) = 1;
    nvals_formula = 3;
    // Two formula values are free here; the last part of the test frees just one and expects
    // different behaviour.
    change_formula(2) = change_formula(3) = 1;
    molnsub(1) = 1;
    molnats(1, 1) = 2;
    nmolcomp_var = 1;
    i_molcomp_var(1) = 1;
    nmolsubcomp_var = 1;
    i_molsubcomp_var(1) = 1;
    nmoldens_var = 1;
    i_moldens_var(1) = 1;
    nj_moldens_var(1) = 1;
    j_moldens_var(1, 1) = 1;
    // Two states of each: x and x + 2, so mean x + 1 and deviation 1.
    for (const float d : {0.0f, 2.0f}) {
        layers({10, 20});
        // The starting values 3, 5, 7, 9, 11 and 13 give six different means, so a statistic
        // stored under the wrong quantity cannot match by chance.
        molcomp(1, 1, 2) = 3.0f + d;
        molsubcomp(1, 1) = 5.0f + d;
        molatrho(1, 1) = 7.0f + d;
        roughpar(1, 2) = 9.0f + d;
        vals_formula(2) = 11.0f + d;
        vals_formula(3) = 13.0f + d;
        ERMEDAV();
    }
    ERFINAL();
    struct Pair {
        const char* what;
        float mean, dev, want;
    };
    const Pair pairs[] = {
        {"composition", mcm_comp(1, 1, 2), mcs_comp(1, 1, 2), 4.0f},
        {"part amount", mcm_subcomp(1, 1), mcs_subcomp(1, 1), 6.0f},
        {"density", mcm_moldens(1, 1), mcs_moldens(1, 1), 8.0f},
        {"roughness", mcmrough(1, 2), mcsrough(1, 2), 10.0f},
        {"formula a0", mcmformula(2), mcsformula(2), 12.0f},
        {"formula a1", mcmformula(3), mcsformula(3), 14.0f},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        EXPECT_FLOAT_EQ(p.mean, p.want);
        EXPECT_FLOAT_EQ(p.dev, 1.0f);
    }
    // The count was set to 1 above and reads 2 after the run, so code that follows the report
    // cannot rely on the value it set before.
    EXPECT_EQ(rough_npar(1), 2);

    // With a single free formula parameter no formula statistics are formed.
    mcmformula = 0.0f;
    // The first report left means of 12 and 14 and deviations of 1, so these arrays are cleared to
    // make any new write visible.
    mcsformula = 0.0f;
    change_formula(3) = 0;
    ERFINAL();
    EXPECT_EQ(mcmformula(2), 0.0f);
    EXPECT_EQ(mcsformula(2), 0.0f);
}

}  // namespace
}  // namespace qvr::testing
