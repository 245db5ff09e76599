/*
 * Checks how READMS takes the lines for detector foils, beam foils, dead and active layers, the
 * nil factor, automatic layering and single elements. Foil, beam foil and Si lines may be followed
 * by a line of data, so many tests put a keyword, a blank line or nothing there and check where
 * reading goes on. Elements that a layer brings in are added to the shared element list after Si
 * and O, and DATAIN is recorded for each new one. Stops are checked together with the message,
 * whose wording, padding and place differ from case to case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/readms_foils.hpp"
#include "engine/input/tests/readms2_fixture.hpp"

namespace qvr {
namespace {

using testing::DatainCall;
using testing::Lines;

// Adds the active-layer arrays, whose size only some tests need, and a sample without silicon,
// which makes the detector's own Si a new list entry.
class Foils : public testing::Readms2 {
  public:
    // Room for `n` active-layer thicknesses per geometry.
    void active_room(std::int32_t n) {
        // The count is the limit the reader checks against, so it must agree with the second size
        // of both arrays. They are released first so that the call can be repeated.
        nthick_active = n;
        thick_active.deallocate();
        p_thick_active.deallocate();
        thick_active.allocate(ngeom(is), n);
        p_thick_active.allocate(ngeom(is), n);
    }
    // The sample's element 1 becomes carbon: a sample without silicon.
    static void carbon_sample() {
        // Number, mass and name are changed together because they describe the same list entry.
        z(1) = 6;
        m(1) = MASS[5];
        namefull(1) = "C";
    }
};

constexpr float mass_al = 26.9815f;  // g/mol, standard atomic weights
constexpr float mass_be = 9.01218f;
constexpr float mass_au = 196.967f;
constexpr float mass_si = 28.0855f;

// ---------------------------------------------------------------- detector foil

TEST_F(Foils, FoilOfOneElementIsListedOnceForTheSample) {
    // Two geometries are needed because the second run reads a foil into geometry 2.
    prepare(2);
    run({"foil 100", "Al 1"});
    EXPECT_TRUE(ffoil(1));
    EXPECT_EQ(nlayfoil(1), 1);
    // The index order differs between arrays: thfoil takes geometry then layer, while cpfoil,
    // zfoil and foil2nelstot take element, geometry, layer.
    EXPECT_FLOAT_EQ(thfoil(1, 1), 100.0f);
    EXPECT_EQ(nelsfoil(1, 1), 1);
    EXPECT_FLOAT_EQ(cpfoil(1, 1, 1), 1.0f);
    EXPECT_EQ(zfoil(1, 1, 1), 13);
    EXPECT_EQ(foil2nelstot(1, 1, 1), 3);
    EXPECT_EQ(nelstot, 3);
    EXPECT_EQ(namefull(3), "Al");
    EXPECT_EQ(z(3), 13);
    EXPECT_NEAR(m(3), mass_al, 1e-3);
    ASSERT_EQ(datain.size(), 1u);
    EXPECT_EQ(datain[0].Z, 13);
    EXPECT_EQ(datain[0].slot, 3);

    // The lower-case al is matched with the Al listed by geometry 1, so it shares slot 3 and no
    // second DATAIN call is made.
    run({"foil 50", "al 2"}, 2);
    EXPECT_EQ(foil2nelstot(1, 2, 1), 3);
    EXPECT_FLOAT_EQ(thfoil(2, 1), 50.0f);
    EXPECT_EQ(nelstot, 3);
    EXPECT_EQ(datain.size(), 1u);
}

TEST_F(Foils, FoilWithInhomogeneityAndTwoElements) {
    run({"foil 100 3", "AL 1 O 1.5"});
    EXPECT_FLOAT_EQ(inhfoil(1, 1), 3.0f);
    ASSERT_EQ(nelsfoil(1, 1), 2);
    // Amounts are divided by their sum: 1 / 2.5 = 0.4 and 1.5 / 2.5 = 0.6.
    EXPECT_FLOAT_EQ(cpfoil(1, 1, 1), 0.4f);
    EXPECT_FLOAT_EQ(cpfoil(2, 1, 1), 0.6f);
    EXPECT_EQ(foil2nelstot(1, 1, 1), 3);
    EXPECT_EQ(foil2nelstot(2, 1, 1), 2);  // O of the structure
    EXPECT_EQ(datain.size(), 1u);
}

TEST_F(Foils, FoilCompositionsThatSwitchOffOrStop) {
    // An amount of 0 leaves nothing to normalise, so the foil is switched off and Al is not added
    // to the list.
    run({"foil 100", "Al 0"});
    EXPECT_FALSE(ffoil(1));
    EXPECT_EQ(nelstot, 2);
    EXPECT_TRUE(datain.empty());

    const std::string message =
        " There is something wrong with the foil in geometry file g.geo       ";
    // One case each for a missing amount, an unknown element and an amount that is no number.
    for (const std::string composition : {"Al 1 O", "Xq 1", "Al x"}) {
        SCOPED_TRACE(composition);
        load({"foil 100", composition});
        EXPECT_EQ(stop_text([] { READMS(); }), " ");
        EXPECT_NE(log_text().find(message + "\n"), std::string::npos);
        EXPECT_NE(console_text().find(message + "\n"), std::string::npos);
    }
    load({"foil x", "Al 1"});
    EXPECT_EQ(stop_text([] { READMS(); }), " ");
    // A file that ends after the foil line stops the run, whereas the blank line in the next test
    // does not.
    load({"foil 100"});
    EXPECT_EQ(stop_text([] { READMS(); }), " ");
}

TEST_F(Foils, BlankLineAfterFoilLeavesItWithoutCompositionAndTheSectionGoesOn) {
    run({"foil 100", "", "tschalar off"});
    EXPECT_EQ(nelsfoil(1, 1), 0);
    EXPECT_FALSE(ffoil(1));  // no amounts: switched off as a composition summing to 0
    EXPECT_FALSE(tschalar(1));
    EXPECT_EQ(nelstot, 2);
}

TEST_F(Foils, PixeFilterLayers) {
    // With pixeflag set, the number after foil is a count of layers and not a thickness. Eleven is
    // refused before any layer line is read, and the message stays out of the log.
    load({"foil 11"});
    pixeflag(1) = true;
    EXPECT_EQ(stop_text([] { READMS(); }), "Maximum of 10 layers in foil+dead layer allowed");
    EXPECT_EQ(log_text().find("Maximum"), std::string::npos);

    // Each layer line holds a thickness and then pairs of element and amount, so its number of
    // words is odd.
    load({"foil 2", "25 Be 1", "10 Al 1"});
    pixeflag(1) = true;
    READMS();
    EXPECT_TRUE(ffoil(1));
    ASSERT_EQ(nlayfoil(1), 2);
    EXPECT_FLOAT_EQ(thfoil(1, 1), 25.0f);
    EXPECT_FLOAT_EQ(thfoil(1, 2), 10.0f);
    EXPECT_NEAR(mfoil(1, 1, 1), mass_be, 1e-3);
    EXPECT_NEAR(mfoil(1, 1, 2), mass_al, 1e-3);
    EXPECT_EQ(foil2nelstot(1, 1, 1), 3);
    EXPECT_EQ(foil2nelstot(1, 1, 2), 4);

    // An empty line cuts the layer lines short: the unread layers hold no element, so the
    // filter is switched off and nothing is listed; the line after it is a keyword line.
    for (const std::vector<std::string>& lines :
         {std::vector<std::string>{"foil 1", "", "25 Be 1", "tschalar off"},
          std::vector<std::string>{"foil 2", "25 Be 1", "", "tschalar off"}}) {
        SCOPED_TRACE(lines[0]);
        load(lines);
        pixeflag(1) = true;
        READMS();
        EXPECT_FALSE(ffoil(1));
        // The filter before this loop had listed Be and Al as 3 and 4; the count of 2 shows that
        // reading geometry 1 again starts the list afresh.
        EXPECT_EQ(nelstot, 2);
        EXPECT_FALSE(tschalar(1));
    }

    // An even layer line is an error.
    load({"foil 1", "Be 1"});
    pixeflag(1) = true;
    EXPECT_EQ(stop_text([] { READMS(); }), " ");
}

// ---------------------------------------------------------------- beam foil and dead layer

TEST_F(Foils, BeamFoilFollowedByAKeywordLine) {
    // The line after beamfoil is no composition, so it must be handled as a keyword line and not
    // lost. Unlike the detector foil, the beam foil stays switched on without elements.
    run({"beamfoil 50", "pile qh 1e-6"});
    EXPECT_TRUE(fbeamfoil(1));
    EXPECT_FLOAT_EQ(thbeamfoil(1, 1), 50.0f);
    EXPECT_EQ(nelsbeamfoil(1, 1), 0);
    EXPECT_EQ(pile_type(1), 1);
    EXPECT_FLOAT_EQ(pilupfct(1), 1e-6f);

    run({"beamfoil 50", "Au 3 Al 1"});
    // Normalised like the foil amounts: 3 of 3 + 1 gives 0.75.
    EXPECT_FLOAT_EQ(cpbeamfoil(1, 1, 1), 0.75f);
    EXPECT_EQ(beamfoil2nelstot(1, 1, 1), 3);
    EXPECT_EQ(beamfoil2nelstot(2, 1, 1), 4);

    load({"beamfoil 50", "Au 1"});
    nrpflag(1) = true;
    EXPECT_EQ(stop_text([] { READMS(); }), "");
    EXPECT_NE(log_text().find(" Beamfoil not implemented for NRP in geometry file g.geo" +
                              std::string(35, ' ') + "\n"),
              std::string::npos);
}

TEST_F(Foils, DeadLayerListsItsElementsAndSilicon) {
    // With carbon in place of silicon, the Si of the detector has to be added, and it comes after
    // the dead layer's own elements: Au is 3, Si is 4.
    carbon_sample();
    run({"dead 50", "Au 1"});
    EXPECT_TRUE(fdead(1));
    EXPECT_TRUE(fnil(1));
    EXPECT_FLOAT_EQ(thdead(1), 50.0f);
    // No factor was given, so the default applies: the polynomial in the nil test gives 0.5892 for
    // M = 4.
    EXPECT_NEAR(factornil(1), 0.5892f, 1e-4);
    EXPECT_NEAR(mdead(1, 1), mass_au, 1e-2);
    EXPECT_EQ(dead2nelstot(1, 1), 3);
    EXPECT_EQ(namefull(3), "Au");
    EXPECT_EQ(namefull(4), "Si");
    EXPECT_EQ(active2nelstot(1), 4);
    ASSERT_EQ(datain.size(), 2u);
    EXPECT_EQ(datain[0].Z, 79);
    EXPECT_EQ(datain[1].Z, 14);
    EXPECT_NEAR(datain[1].mass, mass_si, 1e-3);

    load({"dead 50", "Au x"});
    EXPECT_EQ(stop_text([] { READMS(); }), " ");
    EXPECT_NE(log_text().find(" There is something wrong with the dead layer in geometry file "
                              "g.geo" +
                              std::string(35, ' ') + "\n"),
              std::string::npos);
    // An unknown element gives the same wording as a bad amount, but the file name is padded to 12
    // characters instead of 40.
    load({"dead 50", "Xq 1"});
    EXPECT_EQ(stop_text([] { READMS(); }), " ");
    EXPECT_NE(log_text().find(" There is something wrong with the dead layer in geometry file "
                              "g.geo       \n"),
              std::string::npos);
}

TEST_F(Foils, ElementListBeyondItsCountedSizeStops) {
    // Room for three entries means that Al takes the last free one and Au no longer fits. The
    // reader has to stop there instead of writing past the arrays.
    prepare(1, 3);
    load({"foil 100", "Al 1 Au 1"});
    const std::string text = stop_text([] { READMS(); });
    EXPECT_EQ(text, " ");
    EXPECT_NE(console_text().find("3 element entries"), std::string::npos);
    EXPECT_NE(console_text().find("g.geo"), std::string::npos);
}

// ---------------------------------------------------------------- active layer, nil, autol

TEST_F(Foils, ActiveLayerRangesAndSingleThickness) {
    active_room(6);
    struct Case {
        std::string line;
        std::vector<float> thick;
        bool loop;
    };
    // A range is split into evenly spaced points with both ends included: 30 to 50 in 5 points has
    // a step of 20 / 4 = 5. A single point is the middle of the range, 40, and needs no loop.
    const std::vector<Case> cases = {
        {"active 30 50 5", {30, 35, 40, 45, 50}, true},
        {"active 30 50 1", {40}, false},
        {"active 40", {40}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        run({c.line});
        EXPECT_TRUE(factive(1));
        EXPECT_TRUE(fnil(1));
        EXPECT_FALSE(flag_thick_active(1));
        EXPECT_EQ(loop_function(1), c.loop);
        // The count is asserted before the loop because it tells how many entries of the arrays
        // were filled.
        ASSERT_EQ(loop_deltfoil_n(1), static_cast<std::int32_t>(c.thick.size()));
        for (std::size_t j = 0; j < c.thick.size(); ++j) {
            EXPECT_FLOAT_EQ(thick_active(1, static_cast<std::int32_t>(j + 1)), c.thick[j]);
            // Each thickness has the same weight, so five points have 0.2 each and together they
            // sum to 1.
            EXPECT_FLOAT_EQ(p_thick_active(1, static_cast<std::int32_t>(j + 1)),
                            1.0f / static_cast<float>(c.thick.size()));
        }
        EXPECT_EQ(active2nelstot(1), 1);  // the sample's own Si
        EXPECT_EQ(nelstot, 2);
    }
}

TEST_F(Foils, ActiveLayerFromADistributionFile) {
    active_room(6);
    // The first line is the number of points, followed by pairs of thickness and weight. The
    // weights 1, 1, 2 are divided by their sum 4.
    write_lines("Dist.dat", {"3", "10 1", "20 1", "30 2"});
    run({"active Dist.dat"});
    EXPECT_TRUE(flag_thick_active(1));
    EXPECT_TRUE(loop_function(1));
    EXPECT_EQ(file_thick_active(1), "Dist.dat");
    ASSERT_EQ(loop_deltfoil_n(1), 3);
    const float t[3] = {10, 20, 30};
    const float p[3] = {0.25f, 0.25f, 0.5f};
    for (std::int32_t j = 1; j <= 3; ++j) {
        EXPECT_FLOAT_EQ(thick_active(1, j), t[j - 1]);
        EXPECT_FLOAT_EQ(p_thick_active(1, j), p[j - 1]);
    }

    // Weights summing to 0, or too few points: the name is read as a thickness and fails.
    for (const Lines& file : {Lines{"2", "10 0", "20 0"}, Lines{"3", "10 1"}}) {
        write_lines("Bad.dat", file);
        load({"active Bad.dat"});
        EXPECT_EQ(stop_text([] { READMS(); }), " ");
    }
}

TEST_F(Foils, ActiveLayerErrorsAndLimits) {
    active_room(6);
    const std::string message =
        " There is something wrong with the dead layer in geometry file "
        "g.geo" +
        std::string(35, ' ');
    // A count of 0 would give no thickness at all, so it is refused like text that is no number.
    for (const std::string line : {"active x", "active 30 50 0", "active 30 y 2"}) {
        SCOPED_TRACE(line);
        load({line});
        EXPECT_EQ(stop_text([] { READMS(); }), " ");
        EXPECT_NE(log_text().find(message + "\n"), std::string::npos);
    }
    // The room is six thicknesses, so seven is the smallest count that must stop. For a range the
    // message names the geometry file, for a distribution the file that holds it.
    load({"active 30 50 7"});
    EXPECT_EQ(stop_text([] { READMS(); }), " ");
    EXPECT_NE(console_text().find("More than 6 active-layer thicknesses in g.geo"),
              std::string::npos);

    write_lines("Many.dat", {"7", "1 1", "2 1", "3 1", "4 1", "5 1", "6 1", "7 1"});
    load({"active Many.dat"});
    EXPECT_EQ(stop_text([] { READMS(); }), " ");
    EXPECT_NE(console_text().find("More than 6 active-layer thicknesses in Many.dat"),
              std::string::npos);
}

TEST_F(Foils, NilFactorIsKeptOrReset) {
    carbon_sample();
    // The active line also switches nil on, but it must keep the factor already given.
    run({"nil 0.7", "active 40"});
    EXPECT_FLOAT_EQ(factornil(1), 0.7f);
    EXPECT_TRUE(fnil(1));
    EXPECT_EQ(active2nelstot(1), 3);
    EXPECT_EQ(namefull(3), "Si");
    ASSERT_EQ(datain.size(), 1u);

    // A nil line without a number goes back to the default, even when an earlier line gave a
    // factor.
    run({"nil 0.7", "nil"});
    EXPECT_NEAR(factornil(1), 0.5892f, 1e-4);

    // The factor for a heavier detected particle: 12C, M = 12.
    const float M = 12.0f;
    const double expected = (((1.864e-5 - 1.09e-7 * M) * M - 9.103e-4) * M + 0.0109) * M + 0.559;
    EXPECT_NEAR(default_factornil(M), expected, 1e-6);
    // Heavy particles use a second polynomial, of lower degree; for M = 100 it gives about 0.425.
    EXPECT_NEAR(default_factornil(100.0f), (5.898e-6 * 100 - 0.00288) * 100 + 0.654, 1e-6);

    load({"nil x"});
    EXPECT_NE(stop_text([] { READMS(); }).find("Read error"), std::string::npos);
}

TEST_F(Foils, AutomaticLayering) {
    struct Case {
        std::string line;
        float reswidth;
        bool autolayer, nonrp, noauto;
    };
    // The word off has two effects: with a resonance width above 0 it sets nonrpautolayer, and
    // with no width it sets noautolayer. The word on sets none of the three flags, and upper or
    // lower case makes no difference.
    const std::vector<Case> cases = {
        {"autol", 0.0f, true, false, false},
        {"autol off", 2.0f, false, true, false},
        {"Autol OFF", 0.0f, false, false, true},
        {"autol on", 0.0f, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        load({c.line});
        nrp_reswidth(1) = c.reswidth;
        // The second case turns this flag on and the third expects it off, so it is cleared for
        // each case.
        nonrpautolayer(1) = false;
        READMS();
        EXPECT_EQ(autolayer(1), c.autolayer);
        EXPECT_EQ(nonrpautolayer(1), c.nonrp);
        EXPECT_EQ(noautolayer(1), c.noauto);
    }
}

// ---------------------------------------------------------------- element lines

TEST_F(Foils, MultipleScatteringPolynomialForms) {
    // Five numbers are the cut-off and the four coefficients. val_cutoff is the polynomial at the
    // cut-off, here 1 because the other coefficients are 0.
    run({"Si", "300 1 0 0 0"});
    EXPECT_EQ(mscutoff(1, 1), 300);
    EXPECT_FLOAT_EQ(mspoly(1, 1, 1), 1.0f);
    for (std::int32_t k = 2; k <= 4; ++k) EXPECT_FLOAT_EQ(mspoly(1, k, 1), 0.0f);
    EXPECT_FLOAT_EQ(val_cutoff(1, 1), 1.0f);

    EXPECT_EQ(flagmsfit(1, 1), 0);

    flagmsfit_standard = 1;
    // The value at the cut-off is 1 + 0.01 * 200 = 3. The fit flag now follows flagmsfit_standard,
    // which is global and is therefore set back below.
    run({"Si", "200 1 0.01 0 0"});
    EXPECT_FLOAT_EQ(val_cutoff(1, 1), 3.0f);
    EXPECT_EQ(flagmsfit(1, 1), 1);
    flagmsfit_standard = 0;

    // Cleared first so that the 1000 expected below can only come from this read.
    chmspoly = 0.0f;
    // With three numbers, the last is the value wanted at the cut-off, and the coefficients are
    // worked out to meet it. The cubic one is -5e-9, which adds -0.135 at 300; the whole
    // polynomial must still give 2 there.
    run({"Si", "300 1 2"});
    EXPECT_FLOAT_EQ(mspoly(1, 4, 1), -5e-9f);
    const double x = 300.0;
    const double p = mspoly(1, 1, 1) + mspoly(1, 2, 1) * x + mspoly(1, 3, 1) * x * x +
                     mspoly(1, 4, 1) * x * x * x;
    EXPECT_NEAR(p, 2.0, 2e-5);
    EXPECT_EQ(free_mspoly(1, 1), 2);
    EXPECT_FLOAT_EQ(chmspoly, 1000.0f);
    EXPECT_FLOAT_EQ(val_cutoff(1, 1), 2.0f);

    // Eight numbers are the cut-off, the value there and three pairs of limits, 10 20, 30 40 and
    // 50 60. The polynomial becomes the constant 1.5.
    run({"Si", "300 1.5 10 20 30 40 50 60"});
    EXPECT_FLOAT_EQ(val_cutoff(1, 1), 1.5f);
    EXPECT_EQ(roi_msbrel(1, 1, 1), 10);
    EXPECT_EQ(roi_msbrel(1, 2, 1), 20);
    EXPECT_EQ(roi_msbrel(2, 1, 1), 30);
    EXPECT_EQ(roi_msbrel(3, 2, 1), 60);
    EXPECT_EQ(iel_msbrel(1), 1);
    EXPECT_TRUE(flag_msbrel(1));
    EXPECT_TRUE(flag_msbrel_val_cutoff(1));
    EXPECT_FLOAT_EQ(mspoly(1, 1, 1), 1.5f);
    EXPECT_FLOAT_EQ(mspoly(1, 2, 1), 0.0f);
    EXPECT_FLOAT_EQ(mspoly(1, 3, 1), 0.0f);
    EXPECT_EQ(free_mspoly(1, 1), 2);

    // Seven numbers leave out the value at the cut-off, so its flag must go back to false after
    // the run before.
    run({"O", "100 1 2 3 4 5 6"});
    EXPECT_EQ(iel_msbrel(1), 2);
    EXPECT_FALSE(flag_msbrel_val_cutoff(1));
    EXPECT_FLOAT_EQ(mspoly(2, 1, 1), 1.0f);
    EXPECT_EQ(free_mspoly(2, 1), 2);
}

TEST_F(Foils, PolynomialFromTheReadgeoFileIsKept) {
    for (const std::string params : {"300 1 2", "300 1 0 0 0"}) {
        SCOPED_TRACE(params);
        load({"Si", params});
        // Set after load and before READMS: the line is still read, but it must not replace the
        // polynomial, so the cut-off stays 0.
        readgeo_mspoly(1) = true;
        READMS();
        EXPECT_EQ(mscutoff(1, 1), 0);
        EXPECT_FLOAT_EQ(mspoly(1, 1, 1), 0.0f);
    }
}

TEST_F(Foils, PolynomialLineThatIsNone) {
    // The line after Si is optional: a keyword there is handled as such, and a file that ends
    // there is accepted as well.
    run({"Si", "tschalar off"});
    EXPECT_EQ(mscutoff(1, 1), 0);
    EXPECT_FALSE(tschalar(1));

    run({"Si"});
    EXPECT_EQ(mscutoff(1, 1), 0);

    // The first word is a number, so the line counts as a polynomial line and the x in it is an
    // error. This message goes to the console only.
    load({"Si", "300 x 0 0 0"});
    EXPECT_EQ(stop_text([] { READMS(); }), " ");
    const std::string message =
        " There is something wrong with the non-R/plural scatt in geometry "
        "file g.geo" +
        std::string(35, ' ');
    EXPECT_NE(console_text().find(message + "\n"), std::string::npos);
    EXPECT_EQ(log_text().find("non-R/plural"), std::string::npos);

    load({"Si", "0 1 2"});
    EXPECT_EQ(stop_text([] { READMS(); }), "");
    EXPECT_NE(console_text().find(" Cut-off 0 of MS polynomial in geometry file g.geo\n"),
              std::string::npos);
}

TEST_F(Foils, OneWordLinesNamingNoSampleElement) {
    load({"Xq"});
    EXPECT_EQ(stop_text([] { READMS(); }), "");
    EXPECT_NE(console_text().find(
                  " Something wrong with geometry file g.geo:xq element not recognised\n"),
              std::string::npos);

    // Au is a real element that the sample lacks, so it is logged and the nil line is still
    // handled; the unknown Xq above stops the run.
    run({"Au", "nil"});
    EXPECT_NE(log_text().find(" There is something wrong with PS corr geo file g.geo" +
                              std::string(15, ' ') + ": iel=0\n"),
              std::string::npos);
    EXPECT_TRUE(fnil(1));
}

TEST_F(Foils, CrossSectionFileLines) {
    run({"Si Si.R33"});
    EXPECT_EQ(filenrut(1, 1, 1), "Si.R33");
    // As with a one-word line, an element missing from the sample is only logged, and reading goes
    // on.
    run({"Au au.r33", "nil"});
    EXPECT_NE(log_text().find(" Element au    is not in STR file s.str        but is in GEO file "
                              "g.geo       \n"),
              std::string::npos);
    EXPECT_TRUE(fnil(1));
}

TEST_F(Foils, ThinFilmCorrectionLines) {
    run({"Si 1.2 10 200"});
    EXPECT_FLOAT_EQ(cpstf(1, 1), 1.2f);
    EXPECT_EQ(clpstf(1, 1), 10);
    EXPECT_EQ(chpstf(1, 1), 200);

    run({"Si 1 2 3 4 5"});
    // The 1.2 is left from the run before, which shows that the line stored nothing.
    EXPECT_FLOAT_EQ(cpstf(1, 1), 1.2f);  // five words: ignored (as written before)

    struct Case {
        std::string line;
        std::string message;
    };
    const std::string tail =
        " thin film PS correction in geometry file g.geo" + std::string(35, ' ');
    // Au is known but not in the sample, and its wording differs from that for an unknown name or
    // a bad number. All three stop the run, unlike the cross-section lines, where Au is passed
    // over.
    const std::vector<Case> cases = {
        {"Au 1.2 10 200", " There is something wrong with the" + tail},
        {"Xq 1.2 10 200", " Something wrong with the" + tail},
        {"Si x 10 200", " Something wrong with the" + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        load({c.line});
        EXPECT_EQ(stop_text([] { READMS(); }), " ");
        EXPECT_NE(log_text().find(c.message + "\n"), std::string::npos);
    }
}

}  // namespace
}  // namespace qvr
