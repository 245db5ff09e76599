// Rebuilds after a move of a fitted quantity: the non-Rutherford factors from the fitted cross
// section, the stopping tables from the fitted stopping curve, the stopping at the measured
// stopping-data energies, the roughness bounds and tables, and the random move of the
// stopping curve.
#include "engine/fitting/recalc.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/driver/angles.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/readstr.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/zbl_stopping.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

using namespace qvr;

namespace {


// Coefficients of the older proton formula for silicon (the engine's reference data file).
const ZblCoefficients kSilicon = {1.33101F, 4.43533e-3F, 1.52262F, 0.775843F,
                                  1227.02F, 0.914146F,   1091.17F, 0.0444972F};

// Four spectra of a sample of two elements (silicon and gold) and one molecule.
class Recalc : public ::testing::Test {
  protected:
    qvr::testing::SampleArrays arrays{4, 2, 1, true};
    std::vector<float> script;  // scripted uniform draws
    // Counts the scripted draws used so far, so a test can tell how many random numbers a routine
    // took.
    std::size_t next = 0;

    // Each spectrum starts as helium backscattering with a stopping table stepped by 250 keV, so
    // entry 10 stands at 2500 keV. Derived fixtures call this first and then overwrite what their
    // cases need.
    void SetUp() override {
        restore_fit_seam();
        for (std::int32_t g = 1; g <= 4; ++g) {
            rbsflag(g) = true;
            z1(g, 1) = 2;
            m1(g, 1) = 4.0026F;
            xnnstop(g) = 250.0F;
            scross(g) = 50.0F;
        }
        z(1) = 14;
        z(2) = 79;
        m(1) = 28.0855F;
        m(2) = 196.96657F;
    }
    // The switches are not members of the fixture and would keep their values into the next test,
    // so they go back to zero here. Restoring the seam also drops hooks that capture this fixture
    // before it is destroyed.
    void TearDown() override {
        restore_fit_seam();
        fit_sigma_index = 0;
        fit_sigma_geom = 0;
        fit_stop_geom = 0;
        fit_stop_kind = 0;
        istopfit_3 = 0;
        nfitsc = 0;
        p_local_search = 0.0F;
        rough_sw.fill(0);
    }

    // Replaces the uniform generator by a fixed list. When the list is used up each further draw
    // returns 0.5 and next stops advancing, so next equal to the list length means that the whole
    // script was consumed.
    void use_script(std::vector<float> draws) {
        script = std::move(draws);
        next = 0;
        fit_seam().R = [this] { return next < script.size() ? script[next++] : 0.5F; };
    }
};

// The fitted cross section of silicon belongs to spectrum 1: two points at ratio 3.
class NonRutherford : public Recalc {
  protected:
    // The values are chosen so that the source of a factor can be read from the result: 3 comes
    // from the fitted table of spectrum 1, 9 from a spectrum's own table, and -1 means that the
    // factor was not touched.
    void SetUp() override {
        Recalc::SetUp();
        fit_sigma_index = 1;
        fit_sigma_geom = 1;
        for (std::int32_t g = 1; g <= 4; ++g) {
            recalc_iong(g) = true;
            f_nonruth(1, g) = true;
            nnr(1, g) = 2;
            xnr(1, 1, g) = 100.0F;
            xnr(2, 1, g) = 200.0F;
            ynr(1, 1, g) = 9.0F;
            ynr(2, 1, g) = 9.0F;
            for (std::int32_t j = 0; j <= icross; ++j) nonrutcs(1, j, g) = -1.0F;
        }
        // This must follow the loop, which gives all four spectra the ratio 9; only spectrum 1
        // then differs.
        ynr(1, 1, 1) = 3.0F;
        ynr(2, 1, 1) = 3.0F;
    }
    // Spectrum 2 as the case describes it.
    struct Kind {
        const char* name;
        // Value for recalc_iong(2), the request to rebuild this spectrum.
        bool marked;
        bool pixe;
        bool tabulated;
        bool nra;
        // Q value of spectrum 2; it is compared with the 5.0 that make_spectrum_2 gives spectrum
        // 1.
        float q;
        // Expected outcome: whether spectrum 2 takes over the fitted ratio.
        bool rebuilt;
    };
    // Spectrum 1 is changed too: it becomes a reaction spectrum whenever spectrum 2 is one, so
    // that those cases differ only in Q. In the backscattering case the Q values are 5.0 and 0.0
    // and a rebuild is still expected, which shows that Q matters for reactions only.
    void make_spectrum_2(const Kind& c) {
        recalc_iong(2) = c.marked;
        pixeflag(2) = c.pixe;
        f_nonruth(1, 2) = c.tabulated;
        nraflag(2) = c.nra;
        rbsflag(2) = !c.nra && !c.pixe;
        qnra(2) = c.q;
        nraflag(1) = c.nra;
        rbsflag(1) = !c.nra;
        qnra(1) = 5.0F;
    }
    // The first row meets each condition for a rebuild. The following rows break one condition at
    // a time, and the reaction rows then test equal and unequal Q.
    static std::vector<Kind> kinds() {
        return {{"marked backscattering", true, false, true, false, 0.0F, true},
                {"not marked", false, false, true, false, 0.0F, false},
                {"PIXE", true, true, true, false, 0.0F, false},
                {"no tabulated cross section", true, false, false, false, 0.0F, false},
                {"reaction with the same Q", true, false, true, true, 5.0F, true},
                {"reaction with another Q", true, false, true, true, 2.0F, false}};
    }
};

TEST_F(NonRutherford, EveryMarkedSpectrumWithTheFittedTable) {
    for (const Kind& c : kinds()) {
        SCOPED_TRACE(c.name);
        // SetUp runs again for each case because the previous one may have overwritten the factors
        // and the tables of spectrum 2; without it the -1 and 9 checked below would be stale.
        SetUp();
        make_spectrum_2(c);
        RECALC_NONRUTCS();
        // Above the table's first point the factor is its ratio.
        EXPECT_EQ(nonrutcs(1, 5, 1), 3.0F);
        EXPECT_EQ(nonrutcs(1, 5, 2), c.rebuilt ? 3.0F : -1.0F);
        // The full rebuild also copies the fitted ratios into the table of spectrum 2, so its 9
        // becomes 3 at both points.
        EXPECT_EQ(ynr(1, 1, 2), c.rebuilt ? 3.0F : 9.0F);
        EXPECT_EQ(ynr(2, 1, 2), c.rebuilt ? 3.0F : 9.0F);
        // The routine uses iong as its running spectrum number and leaves it one past the last of
        // the four spectra.
        EXPECT_EQ(iong, 5);
    }
}

// The same cases for the variant that works on the spectrum in iong. It still takes the ratio 3
// from the fitted table of spectrum 1, although the table of spectrum 2 keeps its 9.
TEST_F(NonRutherford, CurrentSpectrumOnly) {
    for (const Kind& c : kinds()) {
        SCOPED_TRACE(c.name);
        SetUp();
        make_spectrum_2(c);
        iong = 2;
        RECALC_NONRUTCS_IONG();
        EXPECT_EQ(nonrutcs(1, 5, 2), c.rebuilt ? 3.0F : -1.0F);
        // Spectrum 1 is marked and owns the fitted table, yet it stays untouched because iong is
        // 2.
        EXPECT_EQ(nonrutcs(1, 5, 1), -1.0F);
        EXPECT_EQ(ynr(1, 1, 2), 9.0F);  // the table itself is not copied
        EXPECT_EQ(iong, 2);
    }
}

// Index 0 means that no cross section is fitted. All spectra are marked and have tables, so the
// index alone must stop both routines.
TEST_F(NonRutherford, NoFittedTableNoRebuild) {
    fit_sigma_index = 0;
    RECALC_NONRUTCS();
    iong = 1;
    RECALC_NONRUTCS_IONG();
    for (std::int32_t g = 1; g <= 4; ++g) EXPECT_EQ(nonrutcs(1, 5, g), -1.0F) << g;
}

// The fitted stopping curve: silicon (entry 1) for the beam of spectrum 1.
class Stopping : public Recalc {
  protected:
    // Two markers show what was written: -7 in the coefficients and -1 in the stopping tables. The
    // second index of mcoeff and the last of nnstop separate the incoming particle (1) from the
    // outgoing one (2).
    void SetUp() override {
        Recalc::SetUp();
        fit_stop_geom = 1;
        fit_stop_kind = 1;
        istopfit_3 = 1;
        for (std::int32_t g = 1; g <= 4; ++g) {
            scalese(g, 1, 1) = 1.0F;
            for (std::int32_t c = 1; c <= 8; ++c) {
                mcoeff(g, 1, 1, c) = -7.0F;
                mcoeff(g, 2, 1, c) = -7.0F;
            }
            for (std::int32_t p = 1; p <= 2; ++p)
                for (std::int32_t mm = 0; mm <= innstop; ++mm) nnstop(1, mm, g, p) = -1.0F;
        }
        // Only the fitted set, spectrum 1 and incoming particle, holds real coefficients; any
        // other set that shows them later must have been copied from it.
        for (std::int32_t c = 1; c <= 8; ++c) mcoeff(1, 1, 1, c) = kSilicon[c - 1];
    }
    // The table the beam of spectrum g should get from the coefficients a.
    static float expected(std::int32_t g, std::int32_t mm, const ZblCoefficients& a) {
        // The table index is turned into an energy with the step of that spectrum, for example 10
        // * 250 = 2500 keV.
        const float e = static_cast<float>(mm) * xnnstop(g);
        // At zero energy the electronic part is taken as 0 without calling the formula, so entry 0
        // holds the nuclear part alone.
        const float s = mm == 0 ? 0.0F : zbl90_helium(m1(g, 1), 14, e, a);
        // The scale factor acts on the electronic part only; the nuclear part is added unscaled.
        return s * scalese(g, 1, 1) + nuclearstopping(g, mm, 1);
    }
};

// Spectrum 2 shares the beam but has its own scale factor and nuclear stopping. This separates
// copying the coefficients, which is wanted, from copying the finished table, which would give
// wrong values.
TEST_F(Stopping, CurveCopiedToEverySpectrumOfTheSameBeam) {
    // 2: same beam, a reaction spectrum; 3: another helium isotope; 4: protons.
    rbsflag(2) = false;
    nraflag(2) = true;
    m1(3, 1) = 3.016F;
    z1(4, 1) = 1;
    m1(4, 1) = 1.00728F;
    scalese(2, 1, 1) = 1.1F;
    for (std::int32_t mm = 0; mm <= innstop; ++mm) {
        nuclearstopping(1, mm, 1) = 0.5F;
        // The nuclear part grows with the index here, so a table built with the constant 0.5 of
        // spectrum 1 or with a shifted index would not match.
        nuclearstopping(2, mm, 1) = 0.25F * static_cast<float>(mm);
    }
    RECALC_STOP(1);
    for (std::int32_t c = 1; c <= 8; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(mcoeff(2, 1, 1, c), kSilicon[c - 1]);
        EXPECT_EQ(mcoeff(2, 2, 1, c), -7.0F);  // a reaction product keeps its own
        // In the backscattering spectrum the beam particle also leaves the sample, so the outgoing
        // set follows the fitted one.
        EXPECT_EQ(mcoeff(1, 2, 1, c), kSilicon[c - 1]);
        EXPECT_EQ(mcoeff(3, 1, 1, c), -7.0F);
        EXPECT_EQ(mcoeff(4, 1, 1, c), -7.0F);
    }
    for (std::int32_t mm = 0; mm <= innstop; ++mm) {
        SCOPED_TRACE(mm);
        EXPECT_FLOAT_EQ(nnstop(1, mm, 1, 1), expected(1, mm, kSilicon));
        EXPECT_EQ(nnstop(1, mm, 1, 2), nnstop(1, mm, 1, 1));
        EXPECT_FLOAT_EQ(nnstop(1, mm, 2, 1), expected(2, mm, kSilicon));
        EXPECT_EQ(nnstop(1, mm, 2, 2), -1.0F);
        EXPECT_EQ(nnstop(1, mm, 3, 1), -1.0F);
        EXPECT_EQ(nnstop(1, mm, 4, 1), -1.0F);
    }
    // Silicon's electronic stopping of 2.5 MeV helium is about 44 eV/(1e15 at/cm2) in the
    // published tables; the nuclear part adds 0.5 here.
    EXPECT_GT(nnstop(1, 10, 1, 1), 40.0F);
    EXPECT_LT(nnstop(1, 10, 1, 1), 49.0F);
}

// Here the second index of nnstop counts measured points, not energy steps: entry i belongs to
// e_fitsc(i). The beam charge selects the proton, helium or heavy-ion formula, and charge 0 gives
// no stopping.
TEST_F(Stopping, StoppingAtTheMeasuredEnergies) {
    struct Case {
        const char* name;
        std::int32_t z_beam;
        float mass;
        std::function<float(float)> model;
    };
    // The lithium model reads vfermi and ambda when it is called, not when the list is built, so
    // setting them after the list is early enough.
    const std::vector<Case> cases = {
        {"protons", 1, 1.00728F, [](float e) { return zbl90_proton(1.00728F, 14, e, kSilicon); }},
        {"helium", 2, 4.0026F, [](float e) { return zbl90_helium(4.0026F, 14, e, kSilicon); }},
        {"lithium", 3, 7.016F,
         [](float e) { return zbl90_heavy(3, 7.016F, 14, e, kSilicon, vfermi(1), ambda(1, 1)); }},
        {"no charge", 0, 1.0087F, [](float) { return 0.0F; }}};
    vfermi(1) = 1.0F;
    ambda(1, 1) = 1.0F;
    nfitsc = 3;
    e_fitsc(1) = 0.0F;
    e_fitsc(2) = 500.0F;
    e_fitsc(3) = 1500.0F;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        z1(1, 1) = c.z_beam;
        m1(1, 1) = c.mass;
        // A value other than the fitted spectrum 1, so that the check at the end shows that the
        // routine puts iong back.
        iong = 3;
        RECALC_FITSC();
        // The first point has energy 0 and must give exactly 0 for all beams.
        EXPECT_EQ(nnstop(1, 1, 1, 1), 0.0F);
        EXPECT_FLOAT_EQ(nnstop(1, 2, 1, 1), c.model(500.0F));
        EXPECT_FLOAT_EQ(nnstop(1, 3, 1, 1), c.model(1500.0F));
        // With nfitsc = 3 the fourth entry lies past the last point and keeps its marker.
        EXPECT_EQ(nnstop(1, 4, 1, 1), -1.0F);
        EXPECT_EQ(iong, 3);
    }
}

// The table ends at index innstop, so the five surplus points have no entry. The last one that
// fits must still be computed at its own energy, 100 * innstop.
TEST_F(Stopping, MoreMeasuredPointsThanTheTableHolds) {
    nfitsc = innstop + 5;
    for (std::int32_t i = 1; i <= nfitsc; ++i) e_fitsc(i) = 100.0F * static_cast<float>(i);
    RECALC_FITSC();
    EXPECT_FLOAT_EQ(nnstop(1, innstop, 1, 1),
                    zbl90_helium(4.0026F, 14, e_fitsc(innstop), kSilicon));
}

// A moved coefficient is held between a fiftieth and fifty times its reference. For 40 the move
// gives about 40 * 25.7 = 1030, which is cut to 50; a coefficient of 0 is lifted to the end
// nearest zero, 1/50 = 0.02, with the sign of the reference.
TEST_F(Stopping, MoveBeyondItsRangeEndsAtTheRangeEnd) {
    struct Case {
        const char* name;
        float value;
        float reference;
        float expected;
    };
    // One coefficient (k = 1), var_move 1, wide step: d = 1000/|x| = 25, factor 1/26 + 0.99·(26
    // - 1/26) ~ 25.7, far beyond 50 times the reference.
    for (const Case& c : {Case{"positive reference", 40.0F, 1.0F, 50.0F},
                          Case{"negative reference", -40.0F, -1.0F, -50.0F},
                          Case{"zero coefficient", 0.0F, 1.0F, 0.02F},
                          Case{"zero coefficient, negative reference", 0.0F, -1.0F, -0.02F}}) {
        SCOPED_TRACE(c.name);
        var_move = 1.0F;
        mcoeff(1, 1, 1, 1) = c.value;
        xmcoeffx(1) = c.reference;
        dmcoeff(1) = 1000.0F;
        // The first draw selects a single move, which takes the other four draws; the last one,
        // 0.99, places the factor close to the top of its interval.
        use_script({0.1F, 0.01F, 0.5F, 0.2F, 0.99F});
        TRANSIT_STOPPING();
        EXPECT_EQ(next, 5U);
        EXPECT_FLOAT_EQ(mcoeff(1, 1, 1, 1), c.expected);
        // The tables follow the moved curve.
        ZblCoefficients a = kSilicon;
        // Only the first coefficient was picked, so the other seven still equal the silicon set.
        a[0] = c.expected;
        // The formula is compared only for a positive first coefficient; for a negative one the
        // test asks no more than that the entry is not the marker.
        if (c.expected > 0.0F) {
            EXPECT_FLOAT_EQ(nnstop(1, 4, 1, 1), expected(1, 4, a));
        }
        EXPECT_NE(nnstop(1, 4, 1, 1), -1.0F);
    }
}

// The number of draws shows the path taken: one for the number of moves, four for each move and,
// after three moves only, one for the local search. That gives 1 + 3 * 4 + 1 = 14 and 1 + 2 * 4 =
// 9.
TEST_F(Stopping, ThreeMovesMayRunTheLocalSearch) {
    struct Case {
        const char* name;
        float first;
        float last;
        float p;
        std::size_t draws;
        int searches;
    };
    for (const Case& c : {Case{"three moves, draw below", 0.9F, 0.2F, 0.3F, 14, 1},
                          Case{"three moves, draw above", 0.9F, 0.4F, 0.3F, 14, 0},
                          Case{"two moves", 0.5F, 0.0F, 1.0F, 9, 0}}) {
        SCOPED_TRACE(c.name);
        int searches = 0;
        // A counter takes the place of the local search. It refers to a variable of this loop
        // pass, so each case installs its own hook.
        fit_seam().OLDBAG_MCMC = [&] { ++searches; };
        p_local_search = c.p;
        for (std::int32_t k = 1; k <= 8; ++k) {
            // The reference equals the present coefficient and the width is zero, which keeps the
            // limits out of this test.
            xmcoeffx(k) = kSilicon[k - 1] == 0.0F ? 1.0F : kSilicon[k - 1];
            dmcoeff(k) = 0.0F;
        }
        std::vector<float> draws = {c.first};
        for (int i = 0; i < 3; ++i) draws.insert(draws.end(), {0.3F, 0.5F, 0.5F, 0.5F});
        // The list starts with 13 draws. For three moves it stays whole and the search draw
        // becomes the 14th; for two moves it is cut to 8 and the value in last becomes the final
        // draw of the second move.
        draws.resize(c.draws - 1);
        draws.push_back(c.last);
        use_script(draws);
        TRANSIT_STOPPING();
        EXPECT_EQ(next, c.draws);
        // A draw of 0.2 is below the probability 0.3 and starts the search, 0.4 does not. With two
        // moves even a probability of 1 starts none.
        EXPECT_EQ(searches, c.searches);
    }
}

// Each case spoils one of the three indices that locate the fitted curve. The routines have to
// return before they use it, or they would address entries that do not exist.
TEST_F(Stopping, CurveOutsideTheSampleChangesNothing) {
    struct Case {
        const char* name;
        std::int32_t geom, kind, entry;
    };
    for (const Case& c : {Case{"no spectrum", 0, 1, 1}, Case{"spectrum beyond the sample", 5, 1, 1},
                          Case{"no particle", 1, 0, 1}, Case{"entry beyond the table", 1, 1, 9}}) {
        SCOPED_TRACE(c.name);
        fit_stop_geom = c.geom;
        fit_stop_kind = c.kind;
        istopfit_3 = c.entry;
        use_script({0.9F});
        TRANSIT_STOPPING();
        RECALC_STOP(c.entry);
        // Not even the first draw is taken, so a call without a valid curve leaves the random
        // sequence where it was.
        EXPECT_EQ(next, 0U);
        EXPECT_EQ(mcoeff(1, 1, 1, 1), kSilicon[0]);
        EXPECT_EQ(nnstop(1, 3, 1, 1), -1.0F);
        EXPECT_EQ(nnstop(1, 3, 2, 1), -1.0F);
    }
}

// A long run with the seam's own generator in place of a script. After each call all eight
// coefficients must be finite and within the limits set by their references.
TEST_F(Stopping, ManyMovesStayInTheirRange) {
    // Mixed signs, with a reference of 0 and steps of every size.
    const float reference[8] = {2.0F, -3.0F, 1000.0F, 400.0F, 0.01F, -0.5F, 0.0F, 1.0F};
    for (std::int32_t k = 1; k <= 8; ++k) {
        xmcoeffx(k) = reference[k - 1];
        mcoeff(1, 1, 1, k) = reference[k - 1];
        // The added 0.1 keeps the width above zero for the coefficient whose reference is 0.
        dmcoeff(k) = 0.5F * std::fabs(reference[k - 1]) + 0.1F;
    }
    // This start lies below the range of 0.02 to 50 that belongs to its reference of 1.
    mcoeff(1, 1, 1, 8) = 0.0F;
    var_move = 0.8F;
    for (int call = 0; call < 10000; ++call) {
        TRANSIT_STOPPING();
        for (std::int32_t k = 1; k <= 8; ++k) {
            const double x = mcoeff(1, 1, 1, k);
            // The coefficient that starts at 0 keeps that value until it is first picked.
            if (k == 8 && x == 0.0) continue;
            const double r = reference[k - 1];
            // A negative reference swaps the ends: for -3 they are -0.06 and -150, so the lower
            // limit is -150. For a reference of 0 both ends are 0 and the coefficient must stay
            // there.
            const double lo = std::min(r / 50.0, 50.0 * r);
            const double hi = std::max(r / 50.0, 50.0 * r);
            ASSERT_TRUE(std::isfinite(x)) << call << " " << k;
            // The relative margin of 1e-6 allows for single-precision rounding. Its sign depends
            // on the limit so that it always widens the range: -150 becomes -150.00015 and 0.04
            // becomes 0.03999996.
            ASSERT_GE(x, lo * (1 + 1e-6 * (lo < 0 ? 1 : -1))) << call << " " << k;
            ASSERT_LE(x, hi * (1 + 1e-6 * (hi < 0 ? -1 : 1))) << call << " " << k;
        }
    }
    // The coefficient of 0 with reference 1 moved up to its lower bound and on from there.
    EXPECT_GE(mcoeff(1, 1, 1, 8), 0.02F);
    // Shows that moves did take place; coefficients that never changed would pass the range checks
    // as well.
    EXPECT_NE(mcoeff(1, 1, 1, 1), 2.0F);
}

// Roughness of kinds 1 to 4 in a sample of three layers.
class Roughness : public Recalc {
  protected:
    // The previous hooks are kept here and put back in TearDown, because the replacements capture
    // this fixture.
    std::function<void(std::int32_t)> old_nab;
    std::function<void()> old_sigmad;
    std::vector<std::pair<std::int32_t, std::int32_t>> nab_calls;  // (path, iong)
    int sigmad_calls = 0;

    void SetUp() override {
        Recalc::SetUp();
        old_nab = vbrecalculate_nab_seam;
        old_sigmad = vbrecalculate_sigmad_seam;
        vbrecalculate_nab_seam = [this](std::int32_t path) { nab_calls.emplace_back(path, iong); };
        vbrecalculate_sigmad_seam = [this] { ++sigmad_calls; };
        // All kinds are switched on and all values marked as fitted, so a case has to name only
        // what it turns off.
        rough_sw.fill(1);
        roughvar = 1;
        roughpar = 0.0F;
        thick(1) = 100.0F;
        thick(2) = 100.0F;
        for (std::int32_t l = 1; l <= 3; ++l) roughness_recursive(l) = false;
    }
    void TearDown() override {
        vbrecalculate_nab_seam = old_nab;
        vbrecalculate_sigmad_seam = old_sigmad;
        Recalc::TearDown();
    }
};

// With layers 100 thick, a layer roughness is limited to 100 / 2 = 50, so 80 becomes 50 and 20
// stays. A recursive layer is exempt from this upper limit but not from the lower limit of 0. A
// value that is not fitted or whose kind is switched off is left as it is.
TEST_F(Roughness, EachKindKeptInItsRange) {
    struct Case {
        const char* name;
        std::int32_t k, l;
        float value;
        bool switch_on, fitted, recursive;
        float expected;
    };
    for (const Case& c : {
             Case{"layer roughness above half the layer", 1, 2, 80.0F, true, true, false, 50.0F},
             Case{"recursive layer keeps its value", 1, 2, 80.0F, true, true, true, 80.0F},
             Case{"negative layer roughness", 1, 2, -3.0F, true, true, true, 0.0F},
             Case{"inside", 1, 2, 20.0F, true, true, false, 20.0F},
             Case{"not fitted", 1, 2, 80.0F, true, false, false, 80.0F},
             Case{"switch off", 1, 2, 80.0F, false, true, false, 80.0F},
             Case{"angular spread", 2, 1, -1.0F, true, true, false, 0.0F},
             Case{"second value of kind 3", 3, 2, 0.05F, true, true, false, 0.1F},
             Case{"first value of kind 3", 3, 1, -1.0F, true, true, false, 0.0F},
             Case{"first value of kind 3 at 0.05", 3, 1, 0.05F, true, true, false, 0.05F},
             Case{"third value of kind 3", 3, 3, -1.0F, true, true, false, -1.0F},
             Case{"unknown kind", 5, 1, -1.0F, true, true, false, -1.0F},
         }) {
        SCOPED_TRACE(c.name);
        // A kind beyond nrough_par has no row in these arrays, so its value is put in row 1, where
        // it must survive the call.
        const std::int32_t slot_k = c.k <= nrough_par ? c.k : 1;
        roughpar(slot_k, c.l) = c.value;
        rough_sw(slot_k) = c.switch_on ? 1 : 0;
        roughvar(slot_k, c.k == 1 ? c.l : (c.k == 2 ? 1 : c.l)) = c.fitted ? 1 : 0;
        roughness_recursive(c.l) = c.recursive;
        LIMITROUGH(c.k, c.l);
        EXPECT_EQ(roughpar(slot_k, c.l), c.expected);
        // Everything a case may have switched off is turned on again, so the order of the cases
        // does not matter.
        rough_sw.fill(1);
        roughvar = 1;
        roughness_recursive(c.l) = false;
    }
    // The kinds tested here only have their values limited; none of them starts a rebuild of the
    // tables.
    EXPECT_TRUE(nab_calls.empty());
    EXPECT_EQ(sigmad_calls, 0);
}

// Kind 4 raises its first value to at least 0.01 and then rebuilds the tables that depend on it.
TEST_F(Roughness, SurfaceRoughnessRebuildsEverySpectrum) {
    roughpar(4, 1) = 0.001F;
    roughpar(4, 2) = 3.0F;
    roughvar = 0;  // no fitted-flag test for this kind
    iong = 2;
    LIMITROUGH(4, 1);
    EXPECT_EQ(roughpar(4, 1), 0.01F);
    EXPECT_EQ(roughpar(4, 2), 3.0F);
    EXPECT_EQ(sigmad_calls, 1);
    // The order is part of the check: both paths of one spectrum come before the next spectrum,
    // and iong already holds that spectrum when the hook runs.
    const std::vector<std::pair<std::int32_t, std::int32_t>> calls = {
        {1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}, {1, 4}, {2, 4}};
    EXPECT_EQ(nab_calls, calls);
    EXPECT_EQ(iong, 2);

    // With the switch off neither the limit nor the rebuild happens, so the sigmad count stays at
    // the 1 from the first call.
    rough_sw(4) = 0;
    nab_calls.clear();
    roughpar(4, 1) = 0.001F;
    LIMITROUGH(4, 1);
    EXPECT_EQ(roughpar(4, 1), 0.001F);
    EXPECT_EQ(sigmad_calls, 1);
    EXPECT_TRUE(nab_calls.empty());
}

}  // namespace
