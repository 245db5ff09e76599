/*
 * Tests double scattering at two levels. The first fixture runs the real DOUBLE_SCATT_CALC on a
 * thin gold layer over silicon and checks physical relations such as scaling, repeatability and
 * limits, since the exact yields are not known beforehand. The second runs the driver DOUBLE_SCATT
 * around a calculation that adds simple known patterns, which makes the order of families, the
 * cache files, the convolution and the correction factor checkable by number. Both work on global
 * arrays and on the replaceable routines in ds_entry_points, so each test sets up its sample
 * first, then replaces routines, then runs.
 */
#include "engine/simulation/double_scatt.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/ds_entry_points.hpp"
#include "engine/simulation/ds_grid.hpp"
#include "engine/simulation/ds_state.hpp"
#include "engine/simulation/tests/ds_calc_fixture.hpp"
#include "engine/state/options.hpp"

namespace qvr {
namespace {

// Console output goes to out_, a member that dies with the test, so TearDown must put the previous
// stream back before the object is gone.
class DoubleScattCalcTest : public dstest::DsCalcFixture {
  protected:
    void SetUp() override {
        previous_ = set_console(&out_);
        gold_on_silicon();
    }
    void TearDown() override {
        set_console(previous_);
        DsCalcFixture::TearDown();
    }

    // Runs the calculation on cleared channels, so that several runs in one test do not see each
    // other's counts, and returns a copy that later runs cannot change. Channel ch, counted from
    // 1, lands at index ch - 1.
    std::vector<float> run() {
        clear_counts();
        DOUBLE_SCATT_CALC();
        std::vector<float> c(static_cast<std::size_t>(nchcompr(1)));
        for (std::int32_t ch = 1; ch <= nchcompr(1); ++ch)
            c[static_cast<std::size_t>(ch - 1)] = counts(ch);
        return c;
    }

    static double sum(const std::vector<float>& c) {
        double s = 0.0;
        for (const float v : c) s += v;
        return s;
    }

    std::ostringstream out_;
    std::ostream* previous_ = nullptr;
};

TEST_F(DoubleScattCalcTest, YieldFollowsTheChargeExactly) {
    const std::vector<float> once = run();
    ASSERT_GT(sum(once), 0.0);
    // Doubling a binary float changes only its exponent and adds no rounding, which is why the
    // comparison below can ask for exact equality. A factor such as 1.1 would need a tolerance.
    exp_par(4, 1) *= 2.0f;
    const std::vector<float> twice = run();
    for (std::size_t i = 0; i < once.size(); ++i)
        ASSERT_EQ(twice[i], 2.0f * once[i]) << "channel " << i + 1;
}

// The calculation works through global tables, and a value left there by the first run that leaked
// into the second would show up as a difference here.
TEST_F(DoubleScattCalcTest, SameCalculationTwiceIsBitIdentical) {
    const std::vector<float> a = run();
    const std::vector<float> b = run();
    ASSERT_GT(sum(a), 0.0);
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "channel " << i + 1;
}

TEST_F(DoubleScattCalcTest, TwoRutherfordEventsScaleWithTheFourthPowerOfTheCharge) {
    // Pure silicon; doubling the target's atomic number (mass and stopping kept) multiplies
    // each Rutherford event by 4.
    layer(1, 500.0f, 2);
    // With the beam undiminished, no loss that depends on the atomic number enters. Going from 14
    // to 28 then gives 2^2 = 4 for each of the two events, 4 x 4 = 16 in total.
    ds_npl(1) = true;
    const std::vector<float> base = run();
    ASSERT_GT(sum(base), 0.0);
    z(2) = 28;
    const std::vector<float> doubled = run();
    for (std::size_t i = 0; i < base.size(); ++i)
        ASSERT_NEAR(doubled[i], 16.0 * base[i], 1e-6 * 16.0 * std::fabs(base[i]) + 1e-30)
            << "channel " << i + 1;
}

TEST_F(DoubleScattCalcTest, SplittingAnElementChangesNothing) {
    const std::vector<float> whole = run();
    // The same sample with gold in two slots of half the amount each.
    gold_on_silicon(1);
    // This has to follow gold_on_silicon(1), which fills slot 3 with a light element and gives
    // slot 1 the whole gold layer. The two halves of 0.5 then add up to the same amount of gold as
    // before.
    element(3, 79, dstest::kMassAu);
    amnt(1, 1) = 0.5f;
    amnt(3, 1) = 0.5f;
    const std::vector<float> split = run();
    // Splitting changes the order in which floats are added, so the spectra agree only within
    // rounding. The part of the tolerance tied to the peak covers nearly empty channels, where a
    // relative limit alone would be too strict.
    double peak = 0.0;
    for (const float v : whole) peak = std::max(peak, static_cast<double>(v));
    for (std::size_t i = 0; i < whole.size(); ++i)
        ASSERT_NEAR(split[i], whole[i], 1e-5 * std::fabs(whole[i]) + 1e-6 * peak)
            << "channel " << i + 1;
}

TEST_F(DoubleScattCalcTest, NothingWithoutSlabsOrFirstScatterers) {
    const std::vector<float> full = run();
    ASSERT_GT(sum(full), 0.0);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The beam starts at 2000 keV and the first gold slab, 250 units at 600 eV each, takes 150
    // keV. That leaves 1850, below the limit of 1990, so no slab remains to scatter in.
    const std::vector<Case> cases = {
        {"beam stopped in the first slab", [] { eminedou(1) = 1990.0f; }},
        {"no element may scatter first", [] { calc_ds = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilding the sample before each change keeps one case from carrying over into the
        // next; the energy limit, for example, goes back to 100.
        gold_on_silicon();
        c.change();
        EXPECT_EQ(sum(run()), 0.0);
    }
    // An element present nowhere contributes nothing.
    gold_on_silicon(1);
    const std::vector<float> with_absent = run();
    double peak = 0.0;
    for (const float v : full) peak = std::max(peak, static_cast<double>(v));
    for (std::size_t i = 0; i < full.size(); ++i)
        ASSERT_NEAR(with_absent[i], full[i], 1e-5 * std::fabs(full[i]) + 1e-6 * peak)
            << "channel " << i + 1;
}

// Beam lost to scattering can only lower the yield, so switching that loss off must give at least
// as much in every channel, not merely in the sum.
TEST_F(DoubleScattCalcTest, UndiminishedBeamNeverGivesLess) {
    const std::vector<float> lossy = run();
    ds_npl(1) = true;
    const std::vector<float> full = run();
    for (std::size_t i = 0; i < full.size(); ++i)
        ASSERT_GE(full[i], lossy[i]) << "channel " << i + 1;
}

TEST_F(DoubleScattCalcTest, GridRebuiltAtLayerBoundariesOnlyWhenGrazing) {
    for (const bool grazing : {false, true}) {
        SCOPED_TRACE(grazing ? "grazing" : "standard");
        gold_on_silicon();
        ds_grazing(1) = grazing;
        std::vector<std::int32_t> at;
        // The recorder passes the call on to the real GEOM_DS, so the grid is still built and the
        // run stays valid. It must be installed after gold_on_silicon, which restores the entry
        // points. That same restoring, or TearDown after the last round, drops the reference to
        // the local list before it could be used again.
        ds_entry_points().GEOM_DS = [&at](std::int32_t j, FArray<float, 1>& psi,
                                          FArray<float, 1>& phi, float domega, float norm) {
            at.push_back(j);
            GEOM_DS(j, psi, phi, domega, norm);
        };
        run();
        // Gold fills slabs 2 and 3 (250 units each), silicon starts at slab 4.
        std::vector<std::int32_t> expected{2};
        if (grazing) expected.push_back(4);
        EXPECT_EQ(at, expected);
    }
}

TEST_F(DoubleScattCalcTest, ProgressMessages) {
    // Half the stopping: the beam crosses enough slabs for two progress items.
    flat_stopping(300.0f);
    run();
    const std::string text = out_.str();
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, " Calculating double scattering. Approximately:");
    std::vector<std::string> progress;
    std::string last;
    while (std::getline(lines, line)) {
        if (line.find("% done... ") != std::string::npos) progress.push_back(line);
        last = line;
    }
    EXPECT_EQ(last, " ready");
    ASSERT_FALSE(progress.empty());
    // At every tenth slab: (j - 1) / ((nslab1 - 2) 4/5) x 100 as F6.2.
    char expected[32];
    // The first message comes at j = 10, hence the 9. With nslab1 = 27, for example, it would read
    // 9 / (25 x 0.8) x 100 = 45.00. nslab1 is set by the run, so the text can only be built
    // afterwards.
    std::snprintf(expected, sizeof expected, " %6.2f%% done... ",
                  9.0 / ((nslab1 - 2) * 0.8) * 100.0);
    EXPECT_EQ(progress.front(), expected);
}

TEST_F(DoubleScattCalcTest, UltraThinCorrectionOnlyWithDsmsInGrazingGeometry) {
    struct Case {
        bool grazing, dsms, reached;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, false},
                          Case{false, true, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "grazing " << c.grazing << " dsms " << c.dsms);
        gold_on_silicon();
        ds_grazing(1) = c.grazing;
        dsms(1) = c.dsms;
        std::int32_t calls = 0;
        bool first_filled = false;
        // This replaces the correction by a counter that changes nothing in the spectrum. The
        // value of filled is noted at the first call only, where it must already be true, and k
        // must be an element that takes part in the cross-section tables.
        ds_entry_points().MS = [&](std::int32_t j, std::int32_t k, bool& filled) {
            if (calls == 0) first_filled = filled;
            ++calls;
            EXPECT_GE(j, 2);
            EXPECT_TRUE(do_cross_sec(k));
        };
        run();
        EXPECT_EQ(calls > 0, c.reached);
        if (c.reached) {
            EXPECT_TRUE(first_filled);
        }
    }
}

TEST_F(DoubleScattCalcTest, RecoilFamiliesStayFiniteAndPositive) {
    // Forward recoil geometry: 2 MeV He at 75 degrees incidence, detector at 30 degrees,
    // hydrogen recoils from a hydrogen-bearing silicon layer.
    gold_on_silicon(1);
    element(3, 1, dstest::kMassH);
    layer(1, 500.0f, 3);
    // These two lines come after layer(), which made the layer pure hydrogen, and turn it into
    // equal parts of silicon and hydrogen.
    amnt(2, 1) = 0.5f;
    amnt(3, 1) = 0.5f;
    // The angles 75 + 75 + 30 add up to 180, so the paths in and out are equally inclined. Both
    // have the factor 1 / cos 75 = 3.86, which is why factg2 can be copied from factg1.
    angles(30.0, 75.0, 75.0);
    cinc(1) = static_cast<float>(1.0 / std::cos(dstest::rad(75.0)));
    factg1(1) = static_cast<float>(0.001 / std::cos(dstest::rad(75.0)));
    factg2(1) = factg1(1);
    rbsflag(1) = false;
    erdaflag(1) = true;
    erdaelem(1) = 3;
    z1(1, 2) = 1;
    m1(1, 2) = static_cast<float>(dstest::kMassH);
    // In pass 1 the beam scatters from any element and then knocks out hydrogen from slot 3. In
    // pass 2 the hydrogen is knocked out first and then scatters from any element, so the element
    // ranges swap places.
    for (const std::int32_t pass : {1, 2}) {
        SCOPED_TRACE(pass);
        ipart = pass;
        if (pass == 1) {
            technique(1) = "rbs";
            technique(2) = "erd";
            nels1(1) = 1;
            nels2(1) = nels;
            nels1(2) = nels2(2) = 3;
        } else {
            technique(1) = "erd";
            technique(2) = "rbs";
            nels1(1) = nels2(1) = 3;
            nels1(2) = 1;
            nels2(2) = nels;
        }
        const std::vector<float> c = run();
        for (std::size_t i = 0; i < c.size(); ++i) {
            ASSERT_TRUE(std::isfinite(c[i])) << "channel " << i + 1;
            ASSERT_GE(c[i], 0.0f) << "channel " << i + 1;
        }
    }
}

// The driver around a recording calculation: every family adds a known pattern, so the test
// knows the contribution before the convolution.
class DoubleScattDriverTest : public dstest::DsCalcFixture {
  protected:
    static constexpr std::int32_t kCh = 300;

    // A snapshot of the globals the driver sets before each calculation. It has to be copied at
    // the moment of the call, because the driver overwrites them for the next family. The
    // defaulted comparison lets whole lists be checked at once.
    struct Family {
        std::int32_t ipart;
        std::string first, second;
        std::int32_t from1, to1, from2, to2;
        bool operator==(const Family&) const = default;
    };

    // The driver writes its cache files under relative names, so each test moves into a fresh
    // directory of its own; otherwise a file left by one test could be read by another in fast
    // mode. mkdtemp replaces the X characters in the string itself, so dir_ is taken after the
    // call.
    void SetUp() override {
        old_dir_ = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvr-ds-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
        previous_ = set_console(&out_);
        ASSERT_TRUE(samplelog::open((dir_ / "sample.log").string()));
        make_calc(3, 1, kCh);
        namebatch = "thin.spc";
        is = 1;
        iong = 1;
        geoname(1, 1) = "g.geo";
        exp_par(10, 1) = 10.0f;  // 10 keV resolution on 1 keV channels
        // Channel ch receives ch from the first part and ch / 4 from the second, so the two can be
        // told apart in the files. The technique names are trimmed before they are stored, so they
        // compare equal to plain strings.
        ds_entry_points().DOUBLE_SCATT_CALC = [this] {
            families.push_back(Family{ipart, std::string(rtrim(technique(1).str())),
                                      std::string(rtrim(technique(2).str())), nels1(1), nels2(1),
                                      nels1(2), nels2(2)});
            const float scale = ipart == 1 ? 1.0f : 0.25f;
            for (std::int32_t ch = 1; ch <= nchcompr(1); ++ch)
                counts(ch) += scale * static_cast<float>(ch);
        };
        ds_entry_points().DS_ERDA_FOIL = [this] {
            foil_calls.push_back(Family{ipart, std::string(rtrim(technique(1).str())),
                                        std::string(rtrim(technique(2).str())), nels1(1), nels2(1),
                                        0, 0});
            for (std::int32_t ch = 1; ch <= nchcompr(1); ++ch) counts(ch) += 3.0f;
        };
    }

    // The log is closed and the old directory restored before the temporary one is deleted. The
    // error code overload keeps a failed deletion from throwing out of the teardown.
    void TearDown() override {
        samplelog::close();
        set_console(previous_);
        std::filesystem::current_path(old_dir_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        DsCalcFixture::TearDown();
    }

    // The columns of a cache file, one row per line.
    static std::vector<std::vector<double>> read_columns(const std::string& name) {
        std::vector<std::vector<double>> rows;
        std::ifstream in(name);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::vector<double> row;
            // Reading stops at the first field that is not a number, so the length of a row tells
            // how many columns the line really has.
            double v;
            while (ls >> v) row.push_back(v);
            rows.push_back(row);
        }
        return rows;
    }

    static void write_file(const std::string& name, const std::vector<std::string>& lines) {
        std::ofstream out(name);
        for (const auto& l : lines) out << l << "\n";
    }

    std::vector<float> delivered() const {
        std::vector<float> c;
        for (std::int32_t ch = 1; ch <= kCh; ++ch) c.push_back(counts(ch));
        return c;
    }

    std::string log_text() const {
        // The file is read through a separate stream, so lines still held in the log's buffer
        // would be missing without this.
        samplelog::flush();
        std::ifstream in(dir_ / "sample.log");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::vector<Family> families;
    std::vector<Family> foil_calls;
    std::filesystem::path old_dir_, dir_;
    std::ostringstream out_;
    std::ostream* previous_ = nullptr;
};

TEST_F(DoubleScattDriverTest, CacheNames) {
    struct Case {
        const char* batch;
        std::int32_t sample, geo;
        const char* name;
        const char* extended;
    };
    // The name is made of up to three characters of the batch name before its dot, then ds, then
    // two places each for sample and geometry. Sample 100 no longer fits two digits, so its tens
    // become a letter: 10 is written as a, giving a0.
    const Case cases[] = {
        {"thin.spc", 1, 2, "thids0102.dat", "thids0102s.dat"},
        {"thin.spc", 100, 1, "thidsa001.dat", "thidsa001s.dat"},
        {"ab.spc", 1, 1, "abds0101.dat", "abds0101s.dat"},
        {"abcdef", 3, 12, "abcds0312.dat", "abcds0312s.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        namebatch = c.batch;
        EXPECT_EQ(ds_cache_name(c.sample, c.geo), c.name);
        EXPECT_EQ(ds_cache_name_ext(c.sample, c.geo), c.extended);
    }
}

TEST_F(DoubleScattDriverTest, FamiliesOfBackscatteringAndRecoilSpectra) {
    DOUBLE_SCATT();
    EXPECT_EQ(families, (std::vector<Family>{{1, "rbs", "rbs", 1, 3, 1, 3}}));
    EXPECT_TRUE(foil_calls.empty());
    EXPECT_EQ(nslab1_max, 2000);
    EXPECT_EQ(nslab2_max, 2000);

    families.clear();
    rbsflag(1) = false;
    erdaflag(1) = true;
    erdaelem(1) = 2;
    ds_erdafoil(1) = true;
    DOUBLE_SCATT();
    EXPECT_EQ(families,
              (std::vector<Family>{{1, "rbs", "erd", 1, 3, 2, 2}, {2, "erd", "rbs", 2, 2, 1, 3}}));
    // The foil routine runs once for the two families, and it sees the settings of the first:
    // scattering from elements 1 to 3, then recoil.
    ASSERT_EQ(foil_calls.size(), 1u);
    EXPECT_EQ(foil_calls[0].first, "rbs");
    EXPECT_EQ(foil_calls[0].second, "erd");
    EXPECT_EQ(foil_calls[0].from1, 1);
    EXPECT_EQ(foil_calls[0].to1, 3);
}

TEST_F(DoubleScattDriverTest, ExtendedFileHoldsThePartsBeforeConvolution) {
    rbsflag(1) = false;
    erdaflag(1) = true;
    erdaelem(1) = 2;
    for (const bool foil : {false, true}) {
        SCOPED_TRACE(foil ? "with the stopping foil" : "without it");
        families.clear();
        ds_erdafoil(1) = foil;
        verbosity(1) = 1;
        // Removing the file matters in the second round, where the one written in the first would
        // make the check at verbosity 1 fail.
        std::filesystem::remove("thids0101s.dat");
        DOUBLE_SCATT();
        EXPECT_FALSE(std::filesystem::exists("thids0101s.dat"));
        families.clear();
        verbosity(1) = 2;
        DOUBLE_SCATT();
        const auto rows = read_columns("thids0101s.dat");
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(kCh));
        for (std::int32_t ch = 1; ch <= kCh; ++ch) {
            const auto& r = rows[static_cast<std::size_t>(ch - 1)];
            ASSERT_EQ(r.size(), foil ? 4u : 3u);
            EXPECT_EQ(r[0], ch);
            // The columns hold the exact patterns of the two parts because they are written before
            // the detector resolution smooths them; the delivered counts would differ, above all
            // near the ends of the ramp.
            EXPECT_FLOAT_EQ(r[1], ch);
            EXPECT_FLOAT_EQ(r[2], 0.25 * ch);
            if (foil) {
                EXPECT_FLOAT_EQ(r[3], 3.0);
            }
        }
        EXPECT_NE(log_text().find(" writing extended double scattering file thids0101s.dat"),
                  std::string::npos);
    }
}

TEST_F(DoubleScattDriverTest, WholeSpectrumConvolvedWhateverTheWindows) {
    xini(1, 1) = 100;
    xfin(1, 1) = 200;
    // All counts sit in channel 50, outside the fit window of 100 to 200. A resolution of 10 keV
    // is a standard deviation of about 4.2 channels, so channels 46 and 54 must receive some while
    // the total stays near 1000. The driver has to hand the windows back unchanged.
    ds_entry_points().DOUBLE_SCATT_CALC = [] { counts(50) = 1000.0f; };
    DOUBLE_SCATT();
    EXPECT_EQ(xini(1, 1), 100);
    EXPECT_EQ(xfin(1, 1), 200);
    EXPECT_LT(counts(50), 1000.0f);
    EXPECT_GT(counts(46), 0.0f);
    EXPECT_GT(counts(54), 0.0f);
    double total = 0.0;
    for (std::int32_t ch = 1; ch <= kCh; ++ch) total += counts(ch);
    EXPECT_NEAR(total, 1000.0, 1.0);
}

TEST_F(DoubleScattDriverTest, FastModeReadsTheLatestFileBack) {
    DOUBLE_SCATT();
    const std::vector<float> computed = delivered();
    EXPECT_NE(log_text().find(" writing double scattering file thids0101.dat"), std::string::npos);
    EXPECT_NE(out_.str().find(" writing double scattering file thids0101.dat"), std::string::npos);
    ds_fast(1) = true;
    families.clear();
    // With the channels zeroed and no family recorded, the values can only have come from the
    // file. They match exactly, so the file keeps enough digits to restore each float.
    clear_counts();
    DOUBLE_SCATT();
    EXPECT_TRUE(families.empty());
    const std::string msg = " Reading DS for geo g.geo from file thids0101.dat";
    EXPECT_NE(out_.str().find(msg), std::string::npos);
    EXPECT_NE(log_text().find(msg), std::string::npos);
    const std::vector<float> read = delivered();
    for (std::size_t i = 0; i < read.size(); ++i)
        ASSERT_EQ(read[i], computed[i]) << "channel " << i + 1;
}

TEST_F(DoubleScattDriverTest, FastModeUsesOnlyAWholeFile) {
    const auto numbered = [](std::int32_t from, std::int32_t to) {
        std::vector<std::string> lines;
        for (std::int32_t ch = from; ch <= to; ++ch)
            lines.push_back(" " + std::to_string(ch) + " 7.5");
        return lines;
    };
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool read;
    };
    std::vector<std::string> bad = numbered(1, kCh);
    bad[4] = " 5 abc";
    std::vector<std::string> extra_first = numbered(0, kCh);
    std::vector<std::string> short_but_last = numbered(1, kCh - 2);
    short_but_last.push_back(" " + std::to_string(kCh) + " 7.5");
    const std::vector<Case> cases = {
        {"exactly the channels", numbered(1, kCh), true},
        {"more lines", numbered(1, kCh + 5), false},
        {"fewer lines", numbered(1, kCh - 1), false},
        {"more lines, the last number the channel count", extra_first, true},
        {"a line that fails after the count", bad, false},
        {"fewer lines, the last number the channel count", short_but_last, false},
    };
    ds_fast(1) = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("thids0101.dat", c.lines);
        families.clear();
        // Neither the file nor the calculation yields -1, so a channel that still holds it was
        // never delivered.
        for (std::int32_t ch = 1; ch <= kCh; ++ch) counts(ch) = -1.0f;
        DOUBLE_SCATT();
        EXPECT_EQ(families.empty(), c.read);
        if (c.read) {
            for (std::int32_t ch = 2; ch <= kCh; ++ch) ASSERT_EQ(counts(ch), 7.5f) << ch;
        } else {
            // A fresh calculation, whole, and a new file of it.
            for (std::int32_t ch = 1; ch <= kCh; ++ch) ASSERT_NE(counts(ch), -1.0f) << ch;
            EXPECT_EQ(read_columns("thids0101.dat").size(), static_cast<std::size_t>(kCh));
        }
    }
}

TEST_F(DoubleScattDriverTest, CorrectionFactorAppliedOnDeliveryOnly) {
    DOUBLE_SCATT();
    const std::vector<float> plain = delivered();
    ds_corr(1) = 2.0f;
    DOUBLE_SCATT();
    const auto rows = read_columns("thids0101.dat");
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kCh));
    for (std::int32_t ch = 1; ch <= kCh; ++ch) {
        const std::size_t i = static_cast<std::size_t>(ch - 1);
        ASSERT_EQ(counts(ch), 2.0f * plain[i]) << ch;
        ASSERT_FLOAT_EQ(static_cast<float>(rows[i][1]), plain[i]) << ch;
    }
    // The file keeps the uncorrected values and the factor is applied again after reading. If it
    // were stored as well, the counts here would come back at 2 x 2 = 4 times the plain ones.
    ds_fast(1) = true;
    families.clear();
    DOUBLE_SCATT();
    EXPECT_TRUE(families.empty());
    for (std::int32_t ch = 1; ch <= kCh; ++ch)
        ASSERT_EQ(counts(ch), 2.0f * plain[static_cast<std::size_t>(ch - 1)]) << ch;
}

TEST_F(DoubleScattDriverTest, NuclearReactionSpectrumGivesZeros) {
    rbsflag(1) = false;
    nraflag(1) = true;
    // The old counts of 5 must be replaced by zeros although no family is calculated, and the
    // cache file is still written with one row per channel.
    for (std::int32_t ch = 1; ch <= kCh; ++ch) counts(ch) = 5.0f;
    DOUBLE_SCATT();
    EXPECT_TRUE(families.empty());
    const auto rows = read_columns("thids0101.dat");
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kCh));
    for (std::int32_t ch = 1; ch <= kCh; ++ch) {
        EXPECT_EQ(counts(ch), 0.0f);
        EXPECT_EQ(rows[static_cast<std::size_t>(ch - 1)][1], 0.0);
    }
}

TEST_F(DoubleScattDriverTest, WritingMessageInLogAndConsole) {
    DOUBLE_SCATT();
    const std::string line = " writing double scattering file thids0101.dat";
    EXPECT_NE(log_text().find(line + "\n"), std::string::npos);
    EXPECT_NE(out_.str().find(line + "\n"), std::string::npos);
}

}  // namespace
}  // namespace qvr
