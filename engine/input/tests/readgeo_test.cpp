#include "engine/input/readgeo.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/channels.hpp"
#include "engine/input/tests/geo_fixture.hpp"
#include "engine/simulation/cpixeif.hpp"

namespace qvr {
namespace {

using testing::GeoTest;
using testing::head_with;
using testing::worked_head;

using GeoHead = GeoTest;

// Radians per degree: multiply to go into cos, divide to come back from acos.
constexpr double deg = 3.14159265358979323846 / 180.0;

// ---------------------------------------------------------------- the worked head

TEST_F(GeoHead, WorkedHeadOnTheFileAndTheCompressedAxis) {
    struct Case {
        std::string format_line;
        std::int32_t nchcompr;
        float factor;
        std::int32_t first, last;
        float gain, offset;
        float live, real;
    };
    // Format 15 is a 1024-channel file; 512 working channels halve the axis: window
    // (100 + 0.25 ... ) / 2 and the calibration at the centre 2x' - 0.5 of each working channel.
    const std::vector<Case> cases = {
        {"4", 1024, 1.0f, 100, 900, 2.0f, 50.0f, 90.0f, 100.0f},
        {"15 512", 512, 2.0f, 50, 450, 4.0f, 49.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format_line);
        allocate(1);
        clear_console();
        write("d1.dat", "90 100\n");
        write("g.geo", c.format_line + "\n");
        // This must run before the head is read: it sets nchcompr and xcmprfct from g.geo, and the
        // window and calibration are converted with them.
        GET_NCH_ORIGINAL();
        read_head(head_with(1, c.format_line));
        EXPECT_EQ(nchcompr(1), c.nchcompr);
        EXPECT_FLOAT_EQ(xcmprfct(1), c.factor);
        EXPECT_EQ(nrois(1), 1);
        EXPECT_EQ(xini(1, 1), c.first);
        EXPECT_EQ(xfin(1, 1), c.last);
        // exp_par keeps each quantity in a fixed slot: 1 gain, 2 offset, 5 quadratic term, 6
        // energy, 7 scattering angle, 8 incidence angle, 9 exit angle, 10 and 11 resolution. chpar
        // and flag4par_iong use the same slots for the allowed change and whether there is one.
        EXPECT_FLOAT_EQ(exp_par(1, 1), c.gain);
        EXPECT_FLOAT_EQ(exp_par(2, 1), c.offset);
        EXPECT_FLOAT_EQ(exp_par(5, 1), 0.0f);
        EXPECT_TRUE(rbsflag(1));
        EXPECT_FALSE(erdaflag(1) || nraflag(1) || pixeflag(1));
        EXPECT_FLOAT_EQ(exp_par(6, 1), 2000.0f);
        EXPECT_FLOAT_EQ(e0_beamfoil(1), 2000.0f);
        EXPECT_FLOAT_EQ(exp_par(7, 1), 160.0f);
        EXPECT_FLOAT_EQ(exp_par(8, 1), 0.0f);
        EXPECT_FLOAT_EQ(exp_par(9, 1), 20.0f);
        EXPECT_FLOAT_EQ(exp_par(10, 1), 15.0f);
        EXPECT_FLOAT_EQ(omega(1), 1.0f);
        EXPECT_EQ(geometry(1), 1);
        EXPECT_FALSE(trans_geo(1));
        EXPECT_EQ(flagfwhm(1), 2);
        EXPECT_EQ(fwhmconv(1, 1), 2);
        EXPECT_EQ(fwhmconv(1, 2), 2);
        EXPECT_EQ(f_strag_function(1), 1);
        EXPECT_EQ(z1(1, 1), 2);
        EXPECT_NEAR(m1(1, 1), 4.002603, 1e-5);
        EXPECT_EQ(z1(1, 2), 2);
        EXPECT_FLOAT_EQ(livetime(1), c.live);
        EXPECT_FLOAT_EQ(realtime(1), c.real);
        EXPECT_EQ(console_text(), "");
    }
}

TEST_F(GeoHead, DefaultsWhenTheFileEndsAfterTheFormatLine) {
    read_head({"4"});
    EXPECT_EQ(fmtcode(1), 4);
    EXPECT_EQ(nrois(1), 1);
    // Without a region line the window covers all 1024 channels; the other defaults checked here
    // match the worked head.
    EXPECT_EQ(xini(1, 1), 1);
    EXPECT_EQ(xfin(1, 1), 1024);
    EXPECT_TRUE(rbsflag(1));
    EXPECT_EQ(ionfull(1, 1), "4He");
    EXPECT_EQ(ionfull(1, 2), "4He");
    EXPECT_FLOAT_EQ(exp_par(6, 1), 2000.0f);
    EXPECT_FLOAT_EQ(exp_par(10, 1), 15.0f);
    EXPECT_FLOAT_EQ(exp_par(7, 1), 160.0f);
    EXPECT_FLOAT_EQ(exp_par(1, 1), 2.0f);
    EXPECT_FLOAT_EQ(exp_par(2, 1), 50.0f);
}

// ---------------------------------------------------------------- region line

TEST_F(GeoHead, RegionLines) {
    struct Case {
        std::string line;
        std::int32_t nrois;
        std::vector<std::int32_t> first, last;
        bool force, define;
    };
    // After force the window starts at 1 and the given start is kept apart in xiniforce. A single
    // window starting at 0 asks the engine to choose the region, but two such windows do not; in
    // both cases the start is raised to 1. Five pairs are the most allowed.
    const std::vector<Case> cases = {
        {"force 10 300", 1, {1}, {300}, true, false},
        {"0 1024", 1, {1}, {1024}, false, true},
        {"0 1024 0 1024", 2, {1, 1}, {1024, 1024}, false, false},
        {"100 200 300 400 500 600 700 800 850 900",
         5,
         {100, 300, 500, 700, 850},
         {200, 400, 600, 800, 900},
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        allocate(1);
        read_head(head_with(2, c.line));
        EXPECT_EQ(nrois(1), c.nrois);
        for (std::int32_t r = 1; r <= c.nrois; ++r) {
            EXPECT_EQ(xini(1, r), c.first[r - 1]);
            EXPECT_EQ(xfin(1, r), c.last[r - 1]);
        }
        EXPECT_EQ(forceroi(1), c.force);
        EXPECT_EQ(define_roi(1), c.define);
    }
    allocate(1);
    read_head(head_with(2, "force 10 300"));
    EXPECT_EQ(xiniforce(1), 10);
}

TEST_F(GeoHead, WindowsPutInOrderWithMessages) {
    // Neither starts nor ends may fall from one window to the next. The second start, 20, is
    // raised to 50 and the first end, 400, is lowered to 300, so both windows become 50 to 300.
    read_head(head_with(2, "50 400 20 300"));
    EXPECT_EQ(xini(1, 2), 50);
    EXPECT_EQ(xfin(1, 1), 300);
    EXPECT_EQ(console_text(),
              " g.geo start ROI     2 corrected to    50\n"
              " g.geo end ROI     1 corrected to   300\n");
}

TEST_F(GeoHead, WindowEndBeyondTheWorkingChannelsIsCut) {
    nchcompr(1) = 512;
    xcmprfct(1) = 2.0f;
    // The conversion to working channels comes before the cut: 101 becomes 50, and 1200 becomes
    // 600 and is then cut to 512. Cutting first would give 256.
    read_head(head_with(2, "101 1200"));
    EXPECT_EQ(xini(1, 1), 50);
    EXPECT_EQ(xfin(1, 1), 512);
    EXPECT_EQ(console_text(), " g.geo last channel in fit ROI corrected to maximum value   512\n");
}

TEST_F(GeoHead, RegionLinesThatStop) {
    struct Case {
        std::string line, message;
    };
    // The word force is recognised here only in lower case, so FORCE counts as a bad number. An
    // odd count of numbers stops as well, and so does a sixth pair.
    const std::vector<Case> cases = {
        {"FORCE 10 300",
         "ROIs wrong in geo file g.geo, line 2: FORCE 10 300 (the region line holds pairs of "
         "first and last channels)\n"},
        {"10 300 400",
         "ROIs wrong in geo file g.geo, line 2: 10 300 400 (the region line holds pairs of "
         "first and last channels)\n"},
        {"0",
         "ROIs wrong in geo file g.geo, line 2: 0 (the region line holds pairs of first and "
         "last channels)\n"},
        {"1 2 3 4 5 6 7 8 9 10 11 12", " More than 5 ROIs in geo file g.geo\n"},
        // No window at all: nothing to simulate or fit.
        {"", " No region of interest in geo file g.geo, line 2: the region line gives no pair of "
             "first and last channels\n"},
        {"force", " No region of interest in geo file g.geo, line 2: the region line gives no "
                  "pair of first and last channels\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        allocate(1);
        clear_console();
        // These stops carry only a blank; the reason is on the console, so both texts are checked.
        EXPECT_EQ(stop_text([&] { read_head(head_with(2, c.line)); }), " ");
        EXPECT_EQ(console_text(), c.message);
    }
}

TEST_F(GeoHead, NrpWindowsStayInPointsWithinTheFile) {
    nrpflag(1) = true;
    nch_original(1) = 300;
    nchcompr(1) = 300;
    emaxnrp(1) = 1500.0f;
    read_head(head_with(2, "10 400"));
    // The points of an excitation curve are not rescaled. The end, 400, is only cut to the 300
    // points of the file.
    EXPECT_EQ(xini(1, 1), 10);
    EXPECT_EQ(xfin(1, 1), 300);
    EXPECT_FLOAT_EQ(exp_par(6, 1), 1500.0f);  // the energy line is not read
    EXPECT_EQ(ionfull(1, 2), "1H");
}

// ---------------------------------------------------------------- particle line

TEST_F(GeoHead, ParticleLines) {
    struct Case {
        std::string line;
        bool rbs, erda, pixe, nra;
        std::string incident, detected;
    };
    // The case of x matters: a lower-case x asks for X-rays, while X1 is taken as a particle name.
    // Equal ions mean backscattering and different ones recoils. The short names d and T become 2H
    // and 3H, and 4he is put into its usual spelling.
    const std::vector<Case> cases = {
        {"4He 4He", true, false, false, false, "4He", "4He"},
        {"4He x", false, false, true, false, "4He", "4He"},
        {"4He X1", false, true, false, false, "4He", "X1"},
        {"d 1H", false, true, false, false, "2H", "1H"},
        {"4he T", false, true, false, false, "4He", "3H"},
        {"1H 15N 4He 12C 4965 4He", false, false, false, true, "15N", "4He"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        allocate(1);
        read_head(head_with(3, c.line));
        EXPECT_EQ(rbsflag(1), c.rbs);
        EXPECT_EQ(erdaflag(1), c.erda);
        EXPECT_EQ(pixeflag(1), c.pixe);
        EXPECT_EQ(nraflag(1), c.nra);
        EXPECT_EQ(ionfull(1, 1), c.incident);
        EXPECT_EQ(ionfull(1, 2), c.detected);
    }
}

TEST_F(GeoHead, NuclearReactionMassesAndProducts) {
    // The six words are target, beam, two products, the value for qnra and the detected ion. The
    // arrays use another order, beam, target, detected product, other product, so 15N moves to
    // index 1 and 1H to index 2.
    read_head(head_with(3, "1H 15N 4He 12C 4965 4He"));
    EXPECT_FLOAT_EQ(qnra(1), 4965.0f);
    EXPECT_NEAR(mnra(1, 1), 15.000109, 1e-5);  // beam 15N
    EXPECT_NEAR(mnra(1, 2), 1.007825, 1e-5);   // target 1H
    EXPECT_NEAR(mnra(1, 3), 4.002603, 1e-5);   // detected 4He, product 1
    EXPECT_EQ(zjnra(1, 3), 2);
    EXPECT_EQ(zjnra(1, 4), 6);
    EXPECT_NEAR(mnra(1, 4), 12.0, 1e-5);
    EXPECT_EQ(z1(1, 1), 7);
    EXPECT_EQ(z1(1, 2), 2);
}

TEST_F(GeoHead, NeutronDepthProfiling) {
    ndp_iong = 0;
    read_head(head_with(4, "5000"), 1);
    allocate(1);
    auto h = head_with(3, "14N NN 1H 14C 626 1H");
    h[3] = "5000";
    read_head(h);
    EXPECT_TRUE(nraflag(1));
    EXPECT_TRUE(ndpflag(1));
    EXPECT_FALSE(rbsflag(1));
    // ndp_iong holds the number of the geometry that uses neutrons, here 1. It was set to 0 at the
    // start so that the change shows.
    EXPECT_EQ(ndp_iong, 1);
    EXPECT_FLOAT_EQ(qnra(1), 626.0f);
    EXPECT_FLOAT_EQ(sigmandp(1), 5000.0f);
    EXPECT_FLOAT_EQ(exp_par(6, 1), 0.025f);
    EXPECT_EQ(z1(1, 1), 0);
    EXPECT_EQ(ionfull(1, 1), "Nn");
}

TEST_F(GeoHead, ParticleLineOfThreeWordsStops) {
    // Two words name beam and detected particle and six describe a reaction; three fit neither
    // form.
    EXPECT_EQ(stop_text([&] { read_head(head_with(3, "4He 4He 2000")); }), " ");
    EXPECT_EQ(console_text(), " Geometry g.geo: Something wrong with ion in/out\n");
}

TEST_F(GeoHead, PixeOnlyForHydrogenAndHelium) {
    EXPECT_EQ(stop_text([&] { read_head(head_with(3, "7Li x")); }), " ");
    EXPECT_EQ(console_text(), " Geometry g.geo: PIXE implemented in CPIXE only for H and He\n");
}

TEST_F(GeoHead, PixeCalibrationLine) {
    // The start value 5 is there only so that the reset to 0 can be seen.
    pixe_mode = 5;
    auto h = head_with(3, "1H x");
    h[8] = "Calib_File.DAT 0.05";
    read_head(h);
    EXPECT_TRUE(pixeflag(1));
    EXPECT_EQ(pixe_mode, 0);
    EXPECT_EQ(pixecalibfile(1), "Calib_File.DAT");
    EXPECT_TRUE(flagerrorpixeiong(1));
    EXPECT_FLOAT_EQ(errorpixeiong(1), 0.05f);
    // X-ray spectra get no convolution with the detector resolution, although the head still has a
    // resolution line.
    EXPECT_EQ(flagfwhm(1), 0);
    EXPECT_EQ(fwhmconv(1, 1), 0);
}

// ---------------------------------------------------------------- angles and types

TEST_F(GeoHead, ExitAngleFromTheGeometryType) {
    struct Case {
        std::string type;
        std::int32_t geometry;
        double exit;
    };
    // Cornell: the exit direction from cos(b) = cos(t) cos(a), reflected.
    const double cornell = 180.0 - std::acos(std::cos(170 * deg) * std::cos(10 * deg)) / deg;
    // In the IBM type the exit angle is 180 - |170 - 10| = 20. Cornell is recognised in either
    // case but not after a leading blank, and an unknown type is treated as IBM.
    const std::vector<Case> cases = {
        {"IBM", 1, 20.0},        {"Cornell", 2, cornell}, {" Cornell", 1, 20.0},
        {"cornell", 2, cornell}, {"xyz", 1, 20.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        allocate(1);
        auto h = head_with(6, c.type);
        h[6] = "10 170";
        read_head(h);
        EXPECT_EQ(geometry(1), c.geometry);
        EXPECT_NEAR(exp_par(9, 1), c.exit, 1e-3);
        EXPECT_FALSE(trans_geo(1));
    }
    // Pins the expected value itself, so an error in the formula above cannot pass unnoticed: cos
    // 170 times cos 10 is about -0.9698, an angle of 165.894 degrees.
    EXPECT_NEAR(cornell, 14.106, 1e-3);
}

// A scattering angle written negative is kept with its sign; the exit angle and the
// reflection follow from it as from any other angle.
TEST_F(GeoHead, SignedScatteringAngles) {
    struct Case {
        const char* angles;
        float scattering;
        float exit;
    };
    // The exit angle is 180 - |t - a| with the signs kept: for -10 and -150 the difference is 140,
    // which leaves 40.
    const Case cases[] = {
        {"0 -170", -170.0f, 10.0f},
        {"0 170", 170.0f, 10.0f},
        {"10 -170", -170.0f, 0.0f},  // |t - a| = 180: straight back along the normal
        {"-10 -150", -150.0f, 40.0f},
        {"0 -180", -180.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angles);
        allocate(1);
        clear_console();
        read_head(head_with(7, c.angles));
        EXPECT_FLOAT_EQ(exp_par(7, 1), c.scattering);
        EXPECT_NEAR(exp_par(9, 1), c.exit, 1e-4);
        EXPECT_FALSE(trans_geo(1));
        EXPECT_EQ(console_text(), "");
    }
    // Both angles must lie within -180 and 180. The limit itself is accepted, as the case of -180
    // shows, but half a degree beyond it is a read error.
    for (const char* angles : {"0 -180.5", "0 190", "-181 170"}) {
        SCOPED_TRACE(angles);
        allocate(1);
        EXPECT_EQ(stop_text([&] { read_head(head_with(7, angles)); }),
                  std::string(" Read error in file g.geo, line 7: ") + angles);
    }
}

TEST_F(GeoHead, TransmissionGeometries) {
    // A scattering angle of 30 at normal incidence sends the particle out through the far side;
    // the exit angle is then reported as 30 rather than 180 - 30 = 150.
    read_head(head_with(7, "0 30"));
    EXPECT_TRUE(trans_geo(1));
    EXPECT_FLOAT_EQ(exp_par(9, 1), 30.0f);
    EXPECT_EQ(console_text(),
              " Transmission geometry g.geo th_scatt,a_in,a_out=  30.00   0.00  30.00\n");

    allocate(1);
    clear_console();
    auto h = head_with(6, "General");
    // In the General type the third number is the exit angle itself. It is kept as given, and 95,
    // being above 90, marks transmission.
    h[6] = "0 160 95";
    read_head(h);
    EXPECT_TRUE(trans_geo(1));
    EXPECT_FLOAT_EQ(exp_par(9, 1), 95.0f);

    allocate(1);
    // A substrate defined for the sample rules out transmission, so the same angles that passed
    // above now stop the run.
    f_substrate = true;
    EXPECT_EQ(stop_text([&] { read_head(head_with(7, "0 30")); }),
              "Transmission geometry not consistent with substrate definition in STR file");
}

TEST_F(GeoHead, SmallBackscatteringAngles) {
    auto h = head_with(6, "General");
    // Below 15 degrees there is only a warning and below 2 degrees a stop. The exit angle of 80 is
    // given directly and lies below 90, so this forward angle does not count as transmission.
    h[6] = "0 10 80";
    read_head(h);
    EXPECT_EQ(console_text(),
              " Attention! Rutherford+Andersen cross section verified only down to 15deg\n");
    EXPECT_FLOAT_EQ(exp_par(9, 1), 80.0f);
    EXPECT_FALSE(trans_geo(1));

    allocate(1);
    h[6] = "0 1.5 80";
    EXPECT_EQ(stop_text([&] { read_head(h); }),
              "Scattering angles smaller than 2deg not allowed in RBS");
}

TEST_F(GeoHead, AngleAndCalibrationLinesThatStop) {
    auto general = head_with(6, "General");
    // The General type needs a third number for the exit angle, so two are not enough. The
    // calibration line takes two or three numbers; one or four are refused. A bad angle line and a
    // bad calibration line share one message.
    general[6] = "0 160";
    const std::vector<std::vector<std::string>> heads = {
        head_with(7, "abc 160"), head_with(9, "1.9"), head_with(9, "1 2 3 4"), general};
    for (const auto& h : heads) {
        allocate(1);
        clear_console();
        EXPECT_EQ(stop_text([&] { read_head(h); }), " ");
        EXPECT_EQ(console_text(), " Geometry g.geo: Something wrong with energy calibration\n");
    }
}

TEST_F(GeoHead, QuadraticCalibration) {
    // With three numbers the quadratic term comes first, which moves gain and offset one place to
    // the right.
    read_head(head_with(9, "0.001 1.9 40"));
    EXPECT_FLOAT_EQ(exp_par(5, 1), 0.001f);
    EXPECT_FLOAT_EQ(exp_par(1, 1), 1.9f);
    EXPECT_FLOAT_EQ(exp_par(2, 1), 40.0f);
}

TEST_F(GeoHead, RecoilsOfHydrogenIsotopes) {
    struct Case {
        std::string line;
        bool h1, h2;
    };
    const std::vector<Case> cases = {
        {"4He 1H", true, false},  {"4He 2H", false, true},  {"4He d", false, true},
        {"3He 1H", false, false}, {"4He 3H", false, false}, {"4He 12C", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        allocate(1);
        // Both switches start on, since reading the head can only be seen to clear them that way.
        // One survives only for a 4He beam with the matching recoil, 1H or 2H.
        erda_1h(1) = true;
        erda_2h(1) = true;
        auto h = head_with(3, c.line);
        h[6] = "75 150";
        read_head(h);
        EXPECT_TRUE(erdaflag(1));
        EXPECT_EQ(erda_1h(1), c.h1);
        EXPECT_EQ(erda_2h(1), c.h2);
    }
}

TEST_F(GeoHead, ResolutionSwitches) {
    struct Case {
        std::string line, solid;
        float fwhm, second;
        bool flag10, flag11;
        float ch10, ch11;
        std::int32_t conv;
    };
    // The line holds two resolution values and then their allowed changes. A change counts only if
    // its value is not zero, and an unreadable third word does not hide the fourth. A negative
    // first value is set to 0 when the second is 0 but kept when it is not. With both at 0 nothing
    // is convoluted.
    const std::vector<Case> cases = {
        {"20 0 5", "1", 20.0f, 0.0f, true, false, 5.0f, 0.0f, 2},
        {"0 0 5", "1", 0.0f, 0.0f, false, false, 0.0f, 0.0f, 0},
        {"20 0.01 abc 2", "1", 20.0f, 0.01f, false, true, 0.0f, 2.0f, 2},
        {"-3 0", "1", 0.0f, 0.0f, false, false, 0.0f, 0.0f, 0},
        {"-3 0.5", "1", -3.0f, 0.5f, false, false, 0.0f, 0.0f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        allocate(1);
        read_head(head_with(5, c.line));
        EXPECT_FLOAT_EQ(exp_par(10, 1), c.fwhm);
        EXPECT_FLOAT_EQ(exp_par(11, 1), c.second);
        EXPECT_EQ(flag4par_iong(10, 1), c.flag10);
        EXPECT_EQ(flag4par_iong(11, 1), c.flag11);
        EXPECT_FLOAT_EQ(chpar(10, 1), c.ch10);
        EXPECT_FLOAT_EQ(chpar(11, 1), c.ch11);
        EXPECT_EQ(flagfwhm(1), 2);
        EXPECT_EQ(fwhmconv(1, 1), c.conv);
    }
    allocate(1);
    // The global switch at 0 turns the convolution off even though the head gives a resolution of
    // 15.
    convolute_fwhm = 0;
    read_head(worked_head());
    EXPECT_EQ(flagfwhm(1), 0);
    EXPECT_EQ(fwhmconv(1, 2), 0);
}

TEST_F(GeoHead, GammaShapeWhenTheFileGainExceedsTheResolution) {
    // The gain of the worked head is 2, more than 1.5, so one channel is wider than the
    // resolution. With the usual 15 the function stays 1.
    read_head(head_with(5, "1.5"));
    EXPECT_EQ(f_strag_function(1), 2);
}

// ---------------------------------------------------------------- reading rules

TEST_F(GeoHead, UnreadableResolutionEndsTheHead) {
    // An unreadable resolution does not stop the run. It ends the reading of the head, and the
    // quantities after it keep their defaults.
    read_head(head_with(5, "x"));
    EXPECT_FLOAT_EQ(exp_par(10, 1), 15.0f);
    EXPECT_FLOAT_EQ(exp_par(7, 1), 160.0f);
    std::string next;
    // The bad line itself has been consumed, so the next reader starts at the geometry type.
    ASSERT_TRUE(geo_unit.read_line(next));
    EXPECT_EQ(next, "IBM");
}

TEST_F(GeoHead, CommentAsFirstLineEndsTheHeadWithDefaults) {
    auto h = worked_head();
    h.insert(h.begin(), "\\ a comment");
    // After the insertion index 2 is the region line. Its values differ from the defaults to prove
    // that it is not read.
    h[2] = "10 20";
    read_head(h);
    EXPECT_EQ(fmtcode(1), 4);
    EXPECT_EQ(xini(1, 1), 1);
    EXPECT_EQ(xfin(1, 1), 1024);
    std::string next;
    ASSERT_TRUE(geo_unit.read_line(next));
    // Only the comment was consumed; the format line is still waiting in the unit.
    EXPECT_EQ(next, "4");
}

TEST_F(GeoHead, CommentLinesFromTheRegionLineOnAreSkipped) {
    read_head({"4", "100 900", "\\", "\\ between region and particles", "4He 4He", "1500", "15",
               "IBM", "0 160", "\\ before the solid angle", "1", "2.0 50"});
    EXPECT_EQ(xini(1, 1), 100);
    EXPECT_TRUE(rbsflag(1));
    EXPECT_FLOAT_EQ(exp_par(6, 1), 1500.0f);
    EXPECT_FLOAT_EQ(exp_par(1, 1), 2.0f);
    std::string next;
    // The whole file must be used up, which shows that the skipped comments did not shift the
    // later lines.
    EXPECT_FALSE(geo_unit.read_line(next));
}

TEST_F(GeoHead, PlainNumberThatIsNoNumberIsTheReadError) {
    // Energy and solid angle are read as plain numbers, and a bad one stops the run with the line
    // quoted, unlike a bad resolution, which only ends the head.
    EXPECT_EQ(stop_text([&] { read_head(head_with(4, "abc")); }),
              " Read error in file g.geo, line 4: abc");
    allocate(1);
    EXPECT_EQ(stop_text([&] { read_head(head_with(8, "one")); }),
              " Read error in file g.geo, line 8: one");
}

TEST_F(GeoHead, AngleVariationsInRadians) {
    read_head(head_with(7, "0 160 2 3"));
    // Changes are stored in radians although the angles stay in degrees. They follow the order of
    // the line, incidence before scattering, so 2 belongs to slot 8 and 3 to slot 7.
    EXPECT_FLOAT_EQ(chpar(7, 1), 3.0f * 3.1415927f / 180.0f);
    EXPECT_FLOAT_EQ(chpar(8, 1), 2.0f * 3.1415927f / 180.0f);
    EXPECT_TRUE(flag4par_iong(7, 1));
    EXPECT_TRUE(flag4par_iong(8, 1));

    allocate(1);
    // The single letter g is enough to select General, where three angles are followed by their
    // three changes.
    auto h = head_with(6, "g");
    h[6] = "5 150 30 1 2 4";
    read_head(h);
    EXPECT_FLOAT_EQ(exp_par(8, 1), 5.0f);
    EXPECT_FLOAT_EQ(exp_par(7, 1), 150.0f);
    EXPECT_FLOAT_EQ(exp_par(9, 1), 30.0f);
    EXPECT_FLOAT_EQ(chpar(8, 1), 1.0f * 3.1415927f / 180.0f);
    EXPECT_FLOAT_EQ(chpar(7, 1), 2.0f * 3.1415927f / 180.0f);
    EXPECT_FLOAT_EQ(chpar(9, 1), 4.0f * 3.1415927f / 180.0f);
}

TEST_F(GeoHead, EnergyVariation) {
    read_head(head_with(4, "1800 40"));
    EXPECT_FLOAT_EQ(exp_par(6, 1), 1800.0f);
    EXPECT_FLOAT_EQ(chpar(6, 1), 40.0f);
    EXPECT_TRUE(flag4par_iong(6, 1));
    allocate(1);
    read_head(head_with(4, "1800 many"));
    // An unreadable change is ignored and leaves the energy free of an allowed change; only the
    // first word has to be a number.
    EXPECT_FLOAT_EQ(chpar(6, 1), 0.0f);
    EXPECT_FALSE(flag4par_iong(6, 1));
}

TEST_F(GeoHead, ReadgeoLineBeforeTheFormatLine) {
    struct Case {
        std::string first, file;
    };
    // The keyword is found in any case and after blanks, the file name keeps its spelling, and a
    // line without a name gives an empty one.
    const std::vector<Case> cases = {
        {"READGEO Other.geo", "Other.geo"},
        {"   readgeo sub/x.geo", "sub/x.geo"},
        {"ReadGeo", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        allocate(1);
        auto h = head_with(1, "15 512");
        h.insert(h.begin(), c.first);
        read_head(h);
        EXPECT_EQ(file_readgeo(1), c.file);
        EXPECT_EQ(fmtcode(1), 15);
        EXPECT_EQ(nchcompr_original(1), 512);
        // GET_NCH_ORIGINAL is not called here, so the window is not halved and still starts at 100
        // despite the 512 working channels.
        EXPECT_EQ(xini(1, 1), 100);
    }
    allocate(1);
    read_head({"readgeo none.geo"});
    EXPECT_EQ(fmtcode(1), 4);
    EXPECT_FLOAT_EQ(exp_par(6, 1), 2000.0f);
}

// ---------------------------------------------------------------- readgeo head file

using Readgeo = GeoTest;

std::vector<std::string> with_readgeo(std::vector<std::string> head) {
    // The head is a copy, so the caller's lines stay unchanged, but every line of the result lies
    // one further down.
    head.insert(head.begin(), "READGEO r.geo");
    return head;
}

TEST_F(Readgeo, ValuesReplaceThoseOfTheHead) {
    write("r.geo", "energy 1500 50\n");
    read_head(with_readgeo(worked_head()));
    // Only the quantity named in r.geo and its allowed change are replaced; the checks below
    // confirm that the rest of the head stands.
    EXPECT_FLOAT_EQ(exp_par(6, 1), 1500.0f);
    EXPECT_FLOAT_EQ(chpar(6, 1), 50.0f);
    EXPECT_TRUE(flag4par_iong(6, 1));
    EXPECT_FLOAT_EQ(exp_par(10, 1), 15.0f);
    EXPECT_FLOAT_EQ(exp_par(7, 1), 160.0f);
    EXPECT_FLOAT_EQ(exp_par(1, 1), 2.0f);
    EXPECT_EQ(xini(1, 1), 100);
    EXPECT_EQ(xfin(1, 1), 900);
}

TEST_F(Readgeo, KeywordLines) {
    struct Case {
        std::string lines;
        std::vector<std::string> head;
        // The checks capture nothing, because the arrays they look at are reachable without the
        // fixture object.
        std::function<void()> check;
    };
    auto general = head_with(6, "General");
    general[6] = "0 160 30";
    const std::vector<Case> cases = {
        {"Calibration 1.8 75\n", worked_head(),
         [] {
             // Keywords match in any case and by how they begin, so Calibration, CALIB and further
             // down even anglesxyz are accepted.
             EXPECT_FLOAT_EQ(exp_par(1, 1), 1.8f);
             EXPECT_FLOAT_EQ(exp_par(2, 1), 75.0f);
         }},
        {"CALIB 0.002 1.8 75\n", worked_head(), [] { EXPECT_FLOAT_EQ(exp_par(5, 1), 0.002f); }},
        {"roi force 20 800\n", worked_head(),
         [] {
             // As in the head, force moves the start to 1 and keeps the 20 in xiniforce.
             EXPECT_TRUE(forceroi(1));
             EXPECT_EQ(xiniforce(1), 20);
             EXPECT_EQ(xini(1, 1), 1);
             EXPECT_EQ(xfin(1, 1), 800);
         }},
        {"roi 20 800\n", head_with(2, "force 10 300"),
         [] {
             // A plain roi line must also clear the force switch that the head had set, or the old
             // start would still apply.
             EXPECT_FALSE(forceroi(1));
             EXPECT_EQ(xini(1, 1), 20);
             EXPECT_EQ(xfin(1, 1), 800);
         }},
        {"Roi 10 100 200 300\n", worked_head(),
         [] {
             EXPECT_EQ(nrois(1), 2);
             EXPECT_EQ(xfin(1, 2), 300);
         }},
        {"angles 0 170 10\n", general,
         [] {
             // The type from the head decides how the line is read: with General the third number
             // is the exit angle.
             EXPECT_FLOAT_EQ(exp_par(7, 1), 170.0f);
             EXPECT_FLOAT_EQ(exp_par(9, 1), 10.0f);
         }},
        {"angles 10 170 50\n", worked_head(),
         [] {
             // With the IBM type the third number, 50, is not an exit angle; that is still
             // computed as 180 - |170 - 10| = 20.
             EXPECT_FLOAT_EQ(exp_par(8, 1), 10.0f);
             EXPECT_FLOAT_EQ(exp_par(9, 1), 20.0f);
         }},
        {"anglesxyz 0 150 1 2\n", worked_head(),
         [] {
             EXPECT_FLOAT_EQ(exp_par(7, 1), 150.0f);
             EXPECT_FLOAT_EQ(chpar(7, 1), 2.0f * 3.1415927f / 180.0f);
             EXPECT_FLOAT_EQ(chpar(8, 1), 1.0f * 3.1415927f / 180.0f);
         }},
        {"fwhm 18 0.02 3 4\nsolid 2.5\n", worked_head(),
         [] {
             EXPECT_FLOAT_EQ(exp_par(10, 1), 18.0f);
             EXPECT_FLOAT_EQ(exp_par(11, 1), 0.02f);
             EXPECT_FLOAT_EQ(chpar(10, 1), 3.0f);
             EXPECT_FLOAT_EQ(chpar(11, 1), 4.0f);
             EXPECT_TRUE(flag4par_iong(10, 1) && flag4par_iong(11, 1));
             EXPECT_FLOAT_EQ(omega(1), 2.5f);
         }},
        {"\\ energy 900\n\nunknown 1 2\nenergy 1700\n", worked_head(),
         [] { EXPECT_FLOAT_EQ(exp_par(6, 1), 1700.0f); }},
        {"mspoly si\n300 1 2\nenergy 1600\n", worked_head(),
         [] { EXPECT_FLOAT_EQ(exp_par(6, 1), 1600.0f); }},
        {"mspoly si\n\nenergy 1500\n", worked_head(),
         [] { EXPECT_FLOAT_EQ(exp_par(6, 1), 2000.0f); }},
        {"mspoly si\n300 1 x\nenergy 1500\n", worked_head(),
         [] {
             // An unreadable number ends the reading of r.geo, so the energy line after it has no
             // effect. The two numbers read before it stay in the arrays, but the element is not
             // marked as read. A blank line after mspoly ends the file too.
             EXPECT_FLOAT_EQ(exp_par(6, 1), 2000.0f);
             EXPECT_EQ(mscutoff(1, 1), 300);
             EXPECT_FLOAT_EQ(mspoly(1, 1, 1), 1.0f);
             EXPECT_FALSE(readgeo_mspoly(1));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        allocate(1);
        write("r.geo", c.lines);
        read_head(with_readgeo(c.head));
        c.check();
    }
}

TEST_F(Readgeo, MissingFileIsPassedOverAndNamesAreCaseBlind) {
    read_head(with_readgeo(worked_head()));
    EXPECT_FLOAT_EQ(exp_par(6, 1), 2000.0f);
    EXPECT_EQ(console_text(), "");

    allocate(1);
    write("r.geo", "energy 1234\n");
    auto h = worked_head();
    // The file on disk is r.geo; asking for R.GEO must find it on a file system that tells case
    // apart as well.
    h.insert(h.begin(), "readgeo R.GEO");
    read_head(h);
    EXPECT_FLOAT_EQ(exp_par(6, 1), 1234.0f);
}

TEST_F(Readgeo, PixeCalibrationFileKeepsItsCase) {
    write("r.geo", "calib Pixe_Cal.txt 0.1\n");
    auto h = with_readgeo(head_with(3, "4He x"));
    read_head(h);
    // Keyword matching ignores case, but the calibration file name has to come through unchanged.
    EXPECT_EQ(pixecalibfile(1), "Pixe_Cal.txt");
    EXPECT_TRUE(flagerrorpixeiong(1));
    EXPECT_FLOAT_EQ(errorpixeiong(1), 0.1f);
}

TEST_F(Readgeo, MultipleScatteringPolynomialThroughTheValueAtTheCutoff) {
    flagmsfit_standard = 1;
    // Three numbers give the cut-off channel, the constant term and the value wanted at the
    // cut-off. With the cubic term fixed at -5.0e-9, it adds -0.135 at channel 300, so the linear
    // and quadratic terms must supply the other 1.135 to reach 2.
    write("r.geo", "mspoly si\n300 1 2\n");
    read_head(with_readgeo(worked_head()));
    EXPECT_EQ(mscutoff(1, 1), 300);
    EXPECT_FLOAT_EQ(mspoly(1, 4, 1), -5.0e-9f);
    const double x = 300.0;
    const double p = mspoly(1, 1, 1) + mspoly(1, 2, 1) * x + mspoly(1, 3, 1) * x * x +
                     mspoly(1, 4, 1) * x * x * x;
    // The coefficients are stored in single precision, so the sum meets 2 only within a small
    // tolerance.
    EXPECT_NEAR(p, 2.0, 2e-5);
    EXPECT_FLOAT_EQ(val_cutoff(1, 1), 2.0f);
    EXPECT_EQ(free_mspoly(1, 1), 2);
    EXPECT_FLOAT_EQ(chmspoly, 1000.0f);
    EXPECT_EQ(flagmsfit(1, 1), 1);
    EXPECT_TRUE(readgeo_mspoly(1));
    EXPECT_FALSE(readgeo_mspoly(2));
}

TEST_F(Readgeo, MultipleScatteringParameterLines) {
    // How many numbers follow the cut-off decides their meaning: four are the coefficients, seven
    // are a value and three channel pairs, six are the pairs alone. Silicon uses index 1 and
    // oxygen index 2, whatever their order in the file.
    write("r.geo", "mspoly O\n200 1 0.5 0.25 0.125\nmspoly si\n100 1.5 10 20 30 40 50 60\n");
    read_head(with_readgeo(worked_head()));
    // Oxygen: five numbers, the value at the cut-off from the cubic.
    EXPECT_EQ(mscutoff(2, 1), 200);
    // The sum is 1 + 100 + 10000 + 1000000, so val_cutoff is worked out from the coefficients
    // rather than read.
    EXPECT_FLOAT_EQ(val_cutoff(2, 1),
                    1.0f + 0.5f * 200 + 0.25f * 200 * 200 + 0.125f * 200 * 200 * 200);
    EXPECT_TRUE(readgeo_mspoly(2));
    EXPECT_EQ(flagmsfit(2, 1), 0);
    // Silicon: cut-off, value and three regions.
    EXPECT_EQ(mscutoff(1, 1), 100);
    EXPECT_FLOAT_EQ(mspoly(1, 1, 1), 1.5f);
    EXPECT_FLOAT_EQ(mspoly(1, 2, 1), 0.0f);
    EXPECT_EQ(free_mspoly(1, 1), 2);
    EXPECT_EQ(iel_msbrel(1), 1);
    EXPECT_TRUE(flag_msbrel(1));
    EXPECT_TRUE(flag_msbrel_val_cutoff(1));
    EXPECT_EQ(roi_msbrel(1, 1, 1), 10);
    EXPECT_EQ(roi_msbrel(1, 2, 1), 20);
    EXPECT_EQ(roi_msbrel(2, 1, 1), 30);
    EXPECT_EQ(roi_msbrel(3, 2, 1), 60);

    allocate(1);
    write("r.geo", "mspoly si\n100 10 20 30 40 50 60\n");
    read_head(with_readgeo(worked_head()));
    // Without a value the constant term falls back to 1 and the flag for a given value stays off,
    // while the three regions are still taken.
    EXPECT_FLOAT_EQ(mspoly(1, 1, 1), 1.0f);
    EXPECT_FALSE(flag_msbrel_val_cutoff(1));
    EXPECT_TRUE(flag_msbrel(1));
    EXPECT_EQ(free_mspoly(1, 1), 2);
    EXPECT_EQ(roi_msbrel(3, 1, 1), 50);
}

TEST_F(Readgeo, LinesThatStop) {
    struct Case {
        std::string lines, stop, message;
    };
    const std::string no_element =
        " There is something wrong with PS corr readgeo file r.geo               : iel=0\n";
    // The stop text differs by kind: empty for mspoly lines, a blank where the console has the
    // reason, and the full text for a plain read error. An unknown symbol such as xx has its own
    // message, while au and a silicon line with four numbers share the iel=0 one. Blank lines
    // count in the line numbers.
    const std::vector<Case> cases = {
        {"mspoly xx\n300 1 2\n", "",
         " Something wrong with readgeo file r.geo:xx element not recognised\n"},
        {"mspoly au\n300 1 2\n", "", no_element},
        {"mspoly si\n300 1 2 3\n", "", no_element},
        {"mspoly si\n0 1 2\n", "", " Cut-off 0 of MS polynomial in readgeo file r.geo\n"},
        {"calib 1 2 3 4\n", " ", " Readgeo file r.geo: Something wrong with energy calibration\n"},
        {"roi 1 2 3\n", " ",
         "ROIs wrong in readgeo file r.geo, line 1: roi 1 2 3 (the roi line holds pairs of first "
         "and last channels)\n"},
        {"\nroi\n", " ",
         " No region of interest in readgeo file r.geo, line 2: the region line gives no pair of "
         "first and last channels\n"},
        {"roi 1 2 3 4 5 6 7 8 9 10 11 12\n", " ", " More than 5 ROIs in readgeo file r.geo\n"},
        {"energy\n", " Read error in file r.geo, line 1: energy", ""},
        {"\nsolid abc\n", " Read error in file r.geo, line 2: solid abc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        allocate(1);
        clear_console();
        write("r.geo", c.lines);
        EXPECT_EQ(stop_text([&] { read_head(with_readgeo(worked_head())); }), c.stop);
        EXPECT_EQ(console_text(), c.message);
    }
}

TEST_F(Readgeo, NrpEnergyStaysTheLargestBeamEnergy) {
    nrpflag(1) = true;
    emaxnrp(1) = 991.0f;
    write("r.geo", "energy 1500\nfwhm 2 0.3\n");
    read_head(with_readgeo(worked_head()));
    // The largest energy of the measured points wins over the energy line in r.geo, because the
    // curve already fixes its energies.
    EXPECT_FLOAT_EQ(exp_par(6, 1), 991.0f);
    // For such a geometry the two fwhm numbers also go to md_bes and nrp_reswidth, besides the
    // usual resolution slot.
    EXPECT_FLOAT_EQ(md_bes(1), 2.0f);
    EXPECT_FLOAT_EQ(nrp_reswidth(1), 0.3f);
    EXPECT_FLOAT_EQ(exp_par(10, 1), 2.0f);
}

}  // namespace
}  // namespace qvr
