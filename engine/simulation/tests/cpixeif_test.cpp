/*
 * Checks what CALL_CPIXEMAIN hands to the PIXE program and what it takes back, and how CLOSEPIXE
 * ends the session. The program itself is replaced by a recorder: seen_blocks keeps the block
 * passed at a call, calls logs mode and spectrum, and pixe_fake can write results. The interface
 * works on the spectrum in the global iong, so tests set iong before calling and check where
 * CLOSEPIXE leaves it.
 */
#include "engine/simulation/cpixeif.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/simulation/tests/sim_fixture.hpp"

namespace qvr::simtest {
namespace {

using stopping_state::iong;

// Two proton spectra with PIXE on and RBS off; tests change single settings from this base.
class PixeInterface : public SimFixture {
  protected:
    void SetUp() override {
        SimFixture::SetUp();
        make_sample(2, 10);
        for (std::int32_t g = 1; g <= 2; ++g) {
            rbsflag(g) = false;
            pixeflag(g) = true;
            exp_par(6, g) = 2300.0f;
            exp_par(4, g) = 6.0f;
            exp_par(8, g) = -pi / 6.0f;  // 30 degrees
            exp_par(9, g) = pi / 3.0f;   // 60 degrees
            omega(g) = 10.0f;
            charge_state(g) = 2.0f;
            ionfull(g, 1) = "H";
            z1(g, 1) = 1;
            m1(g, 1) = 1.00782f;
        }
        alloc(PIXERESULTS, nels);
        alloc(PIXECALC, nels);
        alloc(thickfilter, 3);
        alloc(amntfilter, 2, 3);
        pixe_on = true;
        iong = 1;
    }
};

TEST_F(PixeInterface, SetUpRecord) {
    struct Case {
        float kev;
        double bound;
    };
    // The energies lie on either side of a ceiling: 80 is a tenth of 800, while 2300 gives 100 and
    // not 230.
    for (const Case c : {Case{2300.0f, 100.0}, Case{800.0f, 80.0}}) {
        exp_par(6, 1) = c.kev;
        CALL_CPIXEMAIN();
        const PixeSetup& s = seen_blocks.back().setup;
        EXPECT_DOUBLE_EQ(s.kev, c.kev);
        EXPECT_NEAR(s.energy_bound, c.bound, 1e-9);
    }
    const PixeSetup& s = seen_blocks.back().setup;
    // The name is ended by a zero byte and the rest of the field is filled with blanks.
    EXPECT_EQ(std::string(s.ion, 3), std::string("H\0 ", 3));
    EXPECT_EQ(s.ion_end, 0);
    EXPECT_EQ(s.ion_z, 1);
    EXPECT_EQ(s.ion_a, 1);
    EXPECT_NEAR(s.ion_mass, 1.00782, 1e-6);
    // The tilt was set as -pi/6 radians; the record holds degrees without the sign.
    EXPECT_NEAR(s.incang, 30.0, 1e-4);
    EXPECT_NEAR(s.exitang, 60.0, 1e-4);
    EXPECT_NEAR(s.cos_ratio, std::cos(M_PI / 6) / std::cos(M_PI / 3), 1e-5);
    EXPECT_NEAR(s.beam_area, M_PI / 400, 1e-8);
    EXPECT_DOUBLE_EQ(s.beamcol, 1.0);
    EXPECT_DOUBLE_EQ(s.detcolfac, 1.0);
    EXPECT_DOUBLE_EQ(s.livetime, 1.0);
    // Solid angle 10 msr as a fraction of the full sphere, about 7.96e-4.
    EXPECT_NEAR(s.solid_angle_frac, 10.0 * 0.001 / (4 * M_PI), 1e-9);
    // exp_par(4) divided by the solid angle and the charge state: 6 / 10 / 2 = 0.3.
    EXPECT_NEAR(s.charge, 6.0 / 10.0 / 2.0, 1e-7);
    EXPECT_DOUBLE_EQ(s.ion_charge, 2.0);
    EXPECT_EQ(seen_blocks.back().nlay, driver_state::nlays);
    EXPECT_EQ(calls.back(), "CPIXEMAIN mode=1 g=1");
}

TEST_F(PixeInterface, CalibrationFileAndTexts) {
    pixecalibfile(1) = "abcdefghijklmnopqrstuvwxy";  // 25 characters
    CALL_CPIXEMAIN();
    const char* f = seen_blocks.back().calibfile;
    EXPECT_EQ(std::string(f, 25), "abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(f[25], '\0');
    EXPECT_EQ(f[26], ' ');
    EXPECT_EQ(f[255], ' ');

    char dst[4];
    FSTRING2CSTRING("abcd  ", dst, sizeof dst);  // fills the field: no zero byte
    EXPECT_EQ(std::string(dst, 4), "abcd");
    FSTRING2CSTRING("ab", 2, dst, 4);
    EXPECT_EQ(std::string(dst, 4), std::string("ab\0 ", 4));
}

TEST_F(PixeInterface, AbsorberAfterAGeometryWithFoil) {
    ffoil(1) = true;
    for (std::int32_t k = 1; k <= 3; ++k) {
        thfoil(1, k) = 10.0f * k;
        cpfoil(1, 1, k) = 0.25f;
        cpfoil(2, 1, k) = 0.75f;
    }
    CALL_CPIXEMAIN();
    EXPECT_EQ(seen_blocks.back().update_filter, 1);
    EXPECT_FLOAT_EQ(thickfilter(2), 20.0f);
    EXPECT_FLOAT_EQ(amntfilter(2, 3), 0.75f);

    // Spectrum 2 is given no foil, yet the filter must be updated again, or the absorber of
    // spectrum 1 would stay in force. Its layers are replaced by very thin ones.
    iong = 2;
    CALL_CPIXEMAIN();
    EXPECT_EQ(seen_blocks.back().update_filter, 1);
    for (FIndex k = 1; k <= 3; ++k) {
        EXPECT_FLOAT_EQ(thickfilter(k), 1e-4f);
        EXPECT_FLOAT_EQ(amntfilter(1, k), 1.0f);
        EXPECT_FLOAT_EQ(amntfilter(2, k), 1.0f);
    }
}

TEST_F(PixeInterface, RequestsAndResults) {
    for (int p = 0; p < 24; ++p) PIXEDATA(1, 2).pixarea[p] = 100.0 + p;
    PIXECALC(2).d[0] = 14.0;  // atomic number from the set-up, kept
    pixe_fake = [] {
        for (FIndex i = 1; i <= PIXERESULTS.ubound(1); ++i) {
            for (int p = 0; p < 49; ++p) PIXERESULTS(i).d[p] = 1000.0 * i + p;
        }
    };
    for (int p = 0; p < 24; ++p) PIXEFIT(1, 2).pixarea[p] = -1.0;
    CALL_CPIXEMAIN();
    EXPECT_DOUBLE_EQ(PIXECALC(2).d[0], 14.0);
    // Requests sit one place higher than in PIXEDATA because place 0 holds the atomic number.
    for (int p = 1; p <= 24; ++p) EXPECT_DOUBLE_EQ(PIXECALC(2).d[p], 100.0 + p - 1);
    for (int p = 0; p < 24; ++p) {
        // Places 0, 4 to 8, 12, 16 and 20 must keep the -1 set before the call. The others come
        // from one place higher in the result record, so place 1 of element 2 becomes 2002.
        const bool copied = (p >= 1 && p <= 3) || (p >= 9 && p <= 11) || (p >= 13 && p <= 15) ||
                            (p >= 17 && p <= 19) || (p >= 21 && p <= 23);
        EXPECT_DOUBLE_EQ(PIXEFIT(1, 2).pixarea[p], copied ? 2000.0 + p + 1 : -1.0) << p;
    }
}

// The charge is refreshed even with pixe_on false, while the calibration file and energy stay
// empty.
TEST_F(PixeInterface, WithoutSetUpOnlyTheChargeFieldsAreWritten) {
    pixe_on = false;
    pixecalibfile(1) = "calib.dat";
    CALL_CPIXEMAIN();
    const PixeBlock& b = seen_blocks.back();
    EXPECT_EQ(b.calibfile[0], '\0');
    EXPECT_DOUBLE_EQ(b.setup.kev, 0.0);
    EXPECT_NEAR(b.setup.charge, 0.3, 1e-7);
}

TEST_F(PixeInterface, Close) {
    // With spectrum 1 switched off, the closing call has to go out for spectrum 2, and iong stays
    // there.
    pixeflag(1) = false;
    CLOSEPIXE();
    EXPECT_EQ(calls, (std::vector<std::string>{"CPIXEMAIN mode=-1 g=2"}));
    EXPECT_EQ(pixe_mode, -1);
    EXPECT_EQ(iong, 2);

    calls.clear();
    pixeflag(2) = false;
    CLOSEPIXE();
    EXPECT_TRUE(calls.empty());
    // With no PIXE spectrum left the search runs past the end, so iong is the spectrum count plus
    // one and no call is made.
    EXPECT_EQ(iong, 3);
}

}  // namespace
}  // namespace qvr::simtest
