/*
 * Runs INITPIXE, which prepares the PIXE library for a sample, against a recording fake, and
 * checks what the library would be given. The fake logs each call in calls and a copy of the
 * parameter block in seen_blocks, so the tests can look at the state at the time of a call and not
 * only at the end. One group of tests covers samples that need no set-up; the others cover the
 * choice of geometry, the contents of the block and the requested lines. The final test follows
 * CALL_CPIXEMAIN as it switches between calibration files. Nearly all inputs are global arrays, so
 * the fixtures set them before each test.
 */
#include "engine/simulation/initpixe.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/tests/sim_fixture.hpp"

namespace qvr::simtest {
namespace {

using stopping_state::iong;

// Starts with PIXE off in all three geometries; tests that need the library switch it on one
// geometry at a time.
class PixeSetUp : public SimFixture {
  protected:
    void SetUp() override {
        SimFixture::SetUp();
        make_sample(3, 10);
        for (std::int32_t g = 1; g <= 3; ++g) {
            pixeflag(g) = false;
            exp_par(6, g) = 2000.0f + 500.0f * static_cast<float>(g);
        }
        restore_entry_points();
        // Start values that a set-up would change, so a test can tell whether INITPIXE touched
        // them.
        iong = 2;
        pixe_mode = 7;
        flag_pixemulti = true;
    }

    void TearDown() override {
        restore_entry_points();
        flag_pixemulti = false;
        SimFixture::TearDown();
    }

    // Runs body and returns the text of the StopRun it throws. If body returns normally the test
    // is marked as failed and the text is empty.
    static std::string stop_text(const std::function<void()>& body) {
        try {
            body();
        } catch (const StopRun& s) {
            return s.text();
        }
        ADD_FAILURE() << "expected the run to stop";
        return {};
    }
};

TEST_F(PixeSetUp, ASampleWithoutPixeReturnsAtOnce) {
    INITPIXE();
    EXPECT_FALSE(flag_pixemulti);
    // Nothing else moves: no library call, the current geometry and the call mode as they were,
    // no record arrays made.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(iong, 2);
    EXPECT_EQ(pixe_mode, 7);
    EXPECT_FALSE(pixe_on);
    EXPECT_FALSE(PIXERESULTS.allocated());
    EXPECT_FALSE(PIXECALC.allocated());

    // The per-sample sequence and the simulation reach the same switched-off set-up.
    flag_pixemulti = true;
    // The flag is raised again before each route, since the call before has just cleared it.
    entry_points().INITPIXE();
    EXPECT_FALSE(flag_pixemulti);
    flag_pixemulti = true;
    restore_sim_entry_points();
    sim_entry_points().INITPIXE();
    EXPECT_FALSE(flag_pixemulti);
    EXPECT_EQ(iong, 2);
}

TEST_F(PixeSetUp, ASampleWithoutGeometriesReturnsAtOnce) {
    // With no geometries there is nothing to choose from, and the flag must still be cleared.
    ngeom(1) = 0;
    INITPIXE();
    EXPECT_FALSE(flag_pixemulti);
    EXPECT_TRUE(calls.empty());
}

// The library set-up of a sample with PIXE geometries: a recording fake in place of the library
// keeps a copy of the block at every call.
class PixeLibrarySetUp : public PixeSetUp {
  protected:
    FText<200> saved_dir;

    void SetUp() override {
        PixeSetUp::SetUp();
        saved_dir = enginedir;
        enginedir = "/opt/q";
        alloc(chpar, nexp_par, G);
        alloc(z, nels + nmols);
        alloc(m, nels + nmols);
        alloc(nlayfoil, G);
        alloc(nelsfoil, G, nfoil_max);
        alloc(zfoil, 92, G, nfoil_max);
        alloc(mfoil, 92, G, nfoil_max);
        z(1) = 26;
        z(2) = 29;
        m(1) = 55.845f;
        m(2) = 63.546f;
        for (std::int32_t g = 1; g <= G; ++g) {
            exp_par(4, g) = 6.0f;
            // The incidence angle is negative on purpose: the experiment record is expected to
            // hold +10 degrees.
            exp_par(8, g) = -10.0f * pi / 180.0f;
            exp_par(9, g) = 45.0f * pi / 180.0f;
            omega(g) = 10.0f;
            // Differs from the 1 that INITPIXE is expected to write, so the later check proves the
            // change.
            charge_state(g) = 2.0f;
            ionfull(g, 1) = "4He";
            z1(g, 1) = 2;
            m1(g, 1) = 4.002603f;
            pixecalibfile(g) = "detector.cal";
        }
    }

    void TearDown() override {
        enginedir = saved_dir;
        release_pixe_tables();
        pixe_calib_differs = false;
        PixeSetUp::TearDown();
    }

    // Makes geometry g a PIXE measurement in place of RBS, with beam energy kev and the allowed
    // change of that energy. Geometries not passed here stay out of the choice.
    void pixe(std::int32_t g, float kev, float change = 0.0f) {
        pixeflag(g) = true;
        rbsflag(g) = false;
        exp_par(6, g) = kev;
        chpar(6, g) = change;
    }

    // The calls without their geometry part: "CPIXEMAIN mode=0 g=2" becomes "CPIXEMAIN mode=0".
    std::vector<std::string> modes() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.substr(0, c.find(" g=")));
        return out;
    }
};

TEST_F(PixeLibrarySetUp, TheGeometryOfTheHighestReachableEnergySetsUpTheLibrary) {
    struct Case {
        const char* what;
        std::vector<std::pair<float, float>> geometries;  // beam energy, allowed change; 0: none
        std::int32_t chosen;
        bool multi;
    };
    const std::vector<Case> cases = {
        {"two spectra", {{2000.0f, 0.0f}, {3000.0f, 0.0f}, {0.0f, -1.0f}}, 2, true},
        {"one spectrum", {{0.0f, -1.0f}, {0.0f, -1.0f}, {2000.0f, 0.0f}}, 3, false},
        {"allowed change counts", {{2000.0f, 1500.0f}, {3000.0f, 0.0f}, {0.0f, -1.0f}}, 1, true},
        {"no positive energy is never chosen",
         {{-100.0f, 0.0f}, {1000.0f, -1000.0f}, {500.0f, 0.0f}},
         3,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        for (std::int32_t g = 1; g <= G; ++g) {
            pixeflag(g) = false;
            const auto& [kev, change] = c.geometries[static_cast<std::size_t>(g - 1)];
            // Only the pair 0 and -1 means no PIXE. An energy of -100 or a change of -1000 still
            // switches the geometry on, so that INITPIXE has to reject it itself.
            if (change >= 0.0f || kev != 0.0f) pixe(g, kev, change);
        }
        iong = 2;
        INITPIXE();
        // The energy plus its allowed change decides: 2000 + 1500 = 3500 beats 3000. In the last
        // case -100 and 1000 - 1000 = 0 are passed over and the 500 of geometry 3 wins.
        EXPECT_EQ(iong, c.chosen);
        // Counts all PIXE geometries, including those whose energy rules them out as the chosen
        // one.
        EXPECT_EQ(flag_pixemulti, c.multi);
        EXPECT_EQ(calls,
                  (std::vector<std::string>{"CPIXEMAIN mode=0 g=" + std::to_string(c.chosen),
                                            "CPIXEMAIN mode=1 g=" + std::to_string(c.chosen)}));
    }
}

TEST_F(PixeLibrarySetUp, NoPositiveBeamEnergyStops) {
    pixe(1, 0.0f);
    // The reachable energies are 0 and 1000 - 1500 = -500. The run must stop before the first
    // library call and leave the current geometry alone.
    pixe(3, 1000.0f, -1500.0f);
    EXPECT_EQ(stop_text([] { INITPIXE(); }),
              " No PIXE spectrum of sample   1 has a positive beam energy");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(iong, 2);
}

TEST_F(PixeLibrarySetUp, ExperimentRecord) {
    struct Case {
        const char* ion;
        float mass;
        float kev;
        std::string bytes;
        std::int32_t a;
        double bound;
    };
    for (const Case& c : {Case{"4He", 4.002603f, 2300.0f, std::string("4He", 3), 4, 100.0},
                          Case{"H", 1.007825f, 800.0f, std::string("H\0 ", 3), 1, 80.0}}) {
        SCOPED_TRACE(c.ion);
        // Cleared so that element 0 is the first call of this case and not of the one before.
        seen_blocks.clear();
        pixe(2, c.kev);
        ionfull(2, 1) = c.ion;
        m1(2, 1) = c.mass;
        INITPIXE();
        ASSERT_EQ(seen_blocks.size(), 2u);
        const PixeSetup& s = seen_blocks[0].setup;
        // The name field has three bytes. A shorter name is closed by a zero byte and then filled
        // with blanks, so "H" becomes H, zero, blank.
        EXPECT_EQ(std::string(s.ion, 3), c.bytes);
        EXPECT_EQ(s.ion_end, 0);
        // Stays 2 for the hydrogen case as well: the loop changes only the name and mass, and the
        // record takes the charge number from z1.
        EXPECT_EQ(s.ion_z, 2);
        // The mass number is the whole number next to the mass: 4.002603 gives 4 and 1.007825
        // gives 1.
        EXPECT_EQ(s.ion_a, c.a);
        EXPECT_NEAR(s.ion_mass, c.mass, 1e-6);
        EXPECT_NEAR(s.iso_mass, c.mass, 1e-6);
        EXPECT_EQ(s.ion_charge, 1.0);
        EXPECT_DOUBLE_EQ(s.kev, c.kev);
        EXPECT_EQ(s.beamcol, 1.0);
        EXPECT_EQ(s.detcolfac, 1.0);
        const double d = 3.14159265358979323846 / 180.0;
        EXPECT_NEAR(s.incang, 10.0, 1e-5);
        EXPECT_NEAR(s.exitang, 45.0, 1e-5);
        EXPECT_NEAR(s.cos_inc, std::cos(10.0 * d), 1e-6);
        EXPECT_NEAR(s.cos_exit, std::cos(45.0 * d), 1e-6);
        EXPECT_NEAR(s.cos_ratio, std::cos(10.0 * d) / std::cos(45.0 * d), 1e-6);
        EXPECT_NEAR(s.beam_area, 3.14159265358979323846 / 400.0, 1e-8);
        // At 800 keV the bound is a tenth of the energy, 80, while at 2300 keV it is expected to
        // be 100 and not 230.
        EXPECT_NEAR(s.energy_bound, c.bound, 1e-4);
        // The detector's 10 msr as a part of the full sphere: 0.01 / (4 pi), about 0.000796.
        EXPECT_NEAR(s.solid_angle_frac, 10.0 * 0.001 / (4.0 * 3.14159265358979323846), 1e-9);
        EXPECT_NEAR(s.projectile_count, 0.6, 1e-6);
        EXPECT_NEAR(s.charge, 0.6, 1e-6);
        EXPECT_EQ(s.allow_sxf_corr, 0);
        EXPECT_EQ(s.allow_xeq_calc, 0);
        EXPECT_EQ(s.livetime, 1.0);
        EXPECT_EQ(s.further, 0);
        for (std::size_t k = 0; k < 33; ++k) {
            // Eleven groups of three: entry 7 has 7 / 3 = 2 and 7 % 3 = 1, which gives 2.1.
            const double expected = static_cast<double>(k / 3) + 0.1 * static_cast<double>(k % 3);
            EXPECT_NEAR(s.line_table[k], expected, 1e-12) << k;
        }
        // The charge state is reset for each geometry, though only geometry 2 measures PIXE here.
        for (std::int32_t g = 1; g <= G; ++g) EXPECT_EQ(charge_state(g), 1.0f);
    }
}

TEST_F(PixeLibrarySetUp, DataBaseAndCalibrationNames) {
    // A folder of the working directory: the geometry file's name field holds 25 characters.
    const std::string dir = "initpixe_cal";
    std::filesystem::create_directories(dir);
    const std::string calib = dir + "/detector.cal";
    // The file on disk has a lower-case name. The third case asks for it in capitals and expects
    // the name as it is on disk.
    std::ofstream(calib) << "x\n";
    struct Case {
        const char* engine;
        std::string calibration;  // as the geometry file writes it
        std::string db;
        std::string fck;
        std::string abs;
        std::string xener;
        std::string cal;
    };
    const std::vector<Case> cases = {
        {"/opt/q", "detector.cal", "/opt/q/", "/opt/q/FCKCoefDB.fck", "/opt/q/xabsdb.abs",
         "/opt/q/xenerdb.dat", "detector.cal"},
        {"", "detector.cal", "", "FCKCoefDB.fck", "xabsdb.abs", "xenerdb.dat", "detector.cal"},
        {"/opt/q", dir + "/DETECTOR.CAL", "/opt/q/", "/opt/q/FCKCoefDB.fck", "/opt/q/xabsdb.abs",
         "/opt/q/xenerdb.dat", calib},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        seen_blocks.clear();
        enginedir = c.engine;
        pixe(1, 2000.0f);
        pixecalibfile(1) = c.calibration;
        INITPIXE();
        ASSERT_FALSE(seen_blocks.empty());
        const PixeBlock& b = seen_blocks[0];
        // A directory gets a closing slash, but an empty one stays empty; otherwise the data base
        // names would start at the root directory.
        EXPECT_EQ(std::string(b.dbdir), c.db);
        EXPECT_EQ(std::string(b.fckdb), c.fck);
        EXPECT_EQ(std::string(b.xabsdb), c.abs);
        EXPECT_EQ(std::string(b.xenerdb), c.xener);
        EXPECT_EQ(std::string(b.calibfile), c.cal);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(PixeLibrarySetUp, RequestRecordsMarkTheMeasuredLineGroups) {
    pixe(1, 2000.0f);
    pixe(2, 2500.0f);
    // Positions of the measured data: Ka12 1, La12 9, Lb1 13, Lb3 17, Ma 21.
    PIXEDATA(2, 1).pixarea[1] = 0.5;
    // Area 9 of element 1 and area 21 of element 2 are filled in every geometry, yet the expected
    // flags below leave both unmarked.
    for (std::int32_t g = 1; g <= G; ++g) {
        PIXEDATA(g, 1).pixarea[9] = 0.1;
        PIXEDATA(g, 2).pixarea[21] = 5.0;
    }
    PIXEDATA(1, 2).pixarea[13] = 0.2;
    // Geometry 3 is not switched to PIXE here, but its measured area still marks the line for
    // element 2.
    PIXEDATA(3, 2).pixarea[17] = 7.0;
    // Records left from an earlier sample of the same size are reused and cleared.
    alloc(PIXECALC, nels);
    alloc(PIXERESULTS, nels);
    for (std::int32_t i = 1; i <= nels; ++i) {
        // A value that is neither 0 nor 1, so any entry INITPIXE fails to clear shows up in the
        // checks.
        PIXECALC(i).d.fill(9.0);
        PIXERESULTS(i).d.fill(9.0);
    }
    INITPIXE();
    struct Flags {
        std::int32_t el;
        std::int32_t z;
        std::vector<std::size_t> set;  // doubles at 1
    };
    // Each flag sits one place after its measured area, because the first double holds the atomic
    // number: area 1 sets double 2, and areas 13 and 17 set 14 and 18.
    for (const Flags& f : {Flags{1, 26, {2}}, Flags{2, 29, {14, 18}}}) {
        SCOPED_TRACE(f.el);
        const PixeRecord& r = PIXECALC(f.el);
        std::int32_t zr = 0;
        // The atomic number is a 32-bit integer in the first bytes of the record, so it is copied
        // out as bytes and not read as a double.
        std::memcpy(&zr, r.d.data(), sizeof zr);
        EXPECT_EQ(zr, f.z);
        for (std::size_t k = 1; k <= 24; ++k) {
            const bool on = std::find(f.set.begin(), f.set.end(), k) != f.set.end();
            EXPECT_EQ(r.d[k], on ? 1.0 : 0.0) << "double " << k + 1;
        }
        const PixeRecord& res = PIXERESULTS(f.el);
        // Starts at -1 so that the zero checked below must come from the record.
        std::int32_t zres = -1;
        std::memcpy(&zres, res.d.data(), sizeof zres);
        EXPECT_EQ(zres, 0);
        for (std::size_t k = 1; k <= 24; ++k) EXPECT_EQ(res.d[k], 0.0);
    }
    const PixeBlock& b = seen_blocks[0];
    EXPECT_EQ(b.nresults, nels);
    // The block points at the sample's own records, so what the library writes there is seen
    // without copying.
    EXPECT_EQ(b.calc, &PIXECALC(1));
    EXPECT_EQ(b.results, &PIXERESULTS(1));
}

TEST_F(PixeLibrarySetUp, FilterOfTheChosenGeometry) {
    pixe(2, 2000.0f);
    ffoil(2) = true;
    nlayfoil(2) = 2;
    // The two foil layers hold different numbers of elements, which tests how the flat arrays are
    // packed.
    nelsfoil(2, 1) = 2;
    nelsfoil(2, 2) = 3;
    for (std::int32_t L = 1; L <= 2; ++L) {
        thfoil(2, L) = 100.0f * static_cast<float>(L);
        for (std::int32_t k = 1; k <= 3; ++k) {
            zfoil(k, 2, L) = 10 * L + k;
            mfoil(k, 2, L) = 2.0f * static_cast<float>(10 * L + k);
            cpfoil(k, 2, L) = 0.1f * static_cast<float>(k);
        }
    }
    INITPIXE();
    const PixeBlock& b = seen_blocks[0];
    ASSERT_EQ(b.nfilter, 2);
    // The widest layer sets the row length for all layers, here 3.
    ASSERT_EQ(b.nefilter, 3);
    EXPECT_EQ(b.nelsfilter[0], 2);
    EXPECT_EQ(b.nelsfilter[1], 3);
    for (std::int32_t L = 1; L <= 2; ++L) {
        EXPECT_EQ(b.thickfilter[L - 1], 100.0f * static_cast<float>(L));
        for (std::int32_t k = 1; k <= 3; ++k) {
            // Layers follow one another in rows of three, so element 1 of layer 2 is at 1 * 3 + 0
            // = 3. The third place of layer 1 is copied too, though that layer uses only two
            // elements.
            const std::size_t at = static_cast<std::size_t>((L - 1) * 3 + (k - 1));
            EXPECT_EQ(b.zfilter[at], 10 * L + k);
            EXPECT_EQ(b.mfilter[at], 2.0f * static_cast<float>(10 * L + k));
            EXPECT_EQ(b.amntfilter[at], 0.1f * static_cast<float>(k));
        }
    }

    seen_blocks.clear();
    // The foil arrays keep their contents; the switch alone must make the filter count zero.
    ffoil(2) = false;
    INITPIXE();
    EXPECT_EQ(seen_blocks[0].nfilter, 0);
}

TEST_F(PixeLibrarySetUp, TwoCallsWithThePlaceholderSample) {
    pixe(1, 2000.0f);
    // A profile of two layers that the placeholder of one layer has to replace.
    driver_state::nlays = 2;
    INITPIXE();
    EXPECT_EQ(modes(), (std::vector<std::string>{"CPIXEMAIN mode=0", "CPIXEMAIN mode=1"}));
    ASSERT_EQ(seen_blocks.size(), 2u);
    // The filter is handed over with the first call only; the second call must find the mark
    // cleared.
    EXPECT_EQ(seen_blocks[0].update_filter, 1);
    EXPECT_EQ(seen_blocks[1].update_filter, 0);
    EXPECT_EQ(pixe_mode, 1);
    EXPECT_EQ(driver_state::nlays, 1);
    // The placeholder is one layer of thickness 1e6 with equal parts of the two elements, 0.5
    // each.
    EXPECT_EQ(thick(1), 1.0e6f);
    for (std::int32_t e = 1; e <= nels; ++e) EXPECT_EQ(amnt(e, 1), 0.5f);
    const PixeBlock& b = seen_blocks[0];
    EXPECT_EQ(b.nels, 2);
    EXPECT_EQ(b.nlay, 1);
    // The block's arrays count from 0 and the sample's from 1, so z[1] is element 2.
    EXPECT_EQ(b.z[1], 29);
    EXPECT_EQ(b.m[0], 55.845f);
    EXPECT_EQ(b.thick[0], 1.0e6f);
    EXPECT_EQ(b.amnt[1], 0.5f);
    // Every PIXE array of the sample exists.
    EXPECT_TRUE(b_ijk_PIXElay.allocated());
    EXPECT_TRUE(b_ijk_PIXElay_tot.allocated());
    EXPECT_TRUE(b_ijk_PIXEtotal_loop.allocated());
    EXPECT_EQ(PIXERESULTS_total.ubound(3), 3);
    EXPECT_EQ(PIXERESULTS_nlay.ubound(2), nlay_max);
}

TEST_F(PixeLibrarySetUp, MeasuredDataMustExist) {
    pixe(1, 2000.0f);
    // The check for measured data must come before any library call, which the empty call list
    // confirms.
    PIXEDATA.deallocate();
    EXPECT_EQ(stop_text([] { INITPIXE(); }), "Memory allocation problem with PIXEDATA");
    EXPECT_TRUE(calls.empty());
}

// Geometries naming different calibration files: before a calculation of a geometry whose
// file the library does not hold, the library is set up again for it, and the fitted profile
// is left as it is.
TEST_F(PixeLibrarySetUp, EachCalculationSeesItsOwnCalibration) {
    // What one library call saw. The values are copied at the time of the call, because the block
    // only points to the thickness array and the profile changes later.
    struct Seen {
        std::int32_t mode;
        std::string calib;
        std::int32_t nlay;
        float thick1;
    };
    std::vector<Seen> seen;
    // Runs on each library call, when the last recorded block is the one of that call.
    pixe_fake = [this, &seen] {
        const PixeBlock& b = seen_blocks.back();
        seen.push_back({pixe_mode, std::string(b.calibfile), b.nlay, b.thick ? b.thick[0] : 0.0f});
    };
    struct Case {
        const char* second;
        std::int32_t set_ups;  // mode-0 calls in all
    };
    // INITPIXE picks geometry 2 for its higher energy, so other.cal is held first. The
    // calculations 1, 1, 2, 1 then need a new set-up at the first, third and fourth, which makes 4
    // in all. The trailing blank in the second name does not count as a difference, so one set-up
    // is enough there.
    for (const Case c : {Case{"other.cal", 4}, Case{"detector.cal ", 1}}) {
        SCOPED_TRACE(c.second);
        seen.clear();
        seen_blocks.clear();
        pixe(1, 2000.0f);
        pixe(2, 2500.0f);
        pixecalibfile(2) = c.second;
        INITPIXE();
        // The fit's profile replaces the placeholder.
        driver_state::nlays = 2;
        // Differs from the placeholder's 1e6, so each recorded call shows which profile was in
        // place.
        thick(1) = 123.0f;
        for (const std::int32_t g : {1, 1, 2, 1}) {
            iong = g;
            CALL_CPIXEMAIN();
        }
        std::int32_t set_ups = 0;
        std::string held;
        for (const Seen& s : seen) {
            if (s.mode == 0) {
                // A mode-0 call loads a calibration file, and each later calculation has to name
                // that same file. The set-up itself must see the one-layer placeholder even while
                // a fit profile is in use.
                ++set_ups;
                held = s.calib;
                EXPECT_EQ(s.nlay, 1);
                EXPECT_EQ(s.thick1, 1.0e6f);
            } else if (s.mode > 0) {
                EXPECT_EQ(s.calib, held);
            }
        }
        EXPECT_EQ(set_ups, c.set_ups);
        // The calculations themselves see the profile.
        EXPECT_EQ(seen.back().mode, 1);
        EXPECT_EQ(seen.back().nlay, 2);
        EXPECT_EQ(seen.back().thick1, 123.0f);
        // The last calculation may have needed a set-up with the placeholder, so thickness and
        // layer count must be back at the fit's values afterwards.
        EXPECT_EQ(thick(1), 123.0f);
        EXPECT_EQ(driver_state::nlays, 2);
    }
}
}  // namespace
}  // namespace qvr::simtest
