/*
 * Tests INIT, the set-up of one sample, with the routines it calls replaced through the seam by
 * fakes that log their name and geometry number. A test describes its geometries, make_sample
 * sizes the global arrays and writes one small file per geometry, and INIT then opens these files
 * and calls the fakes, which copy the described values into the arrays as the real readers would.
 * Hooks that run inside the fakes play the part of keywords in the files. The results are read
 * from the global arrays, the call log, the sample log and the console. Since that state is
 * global, the fixture sets it before each test and releases or restores it afterwards.
 */
#include "engine/driver/init.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/driver/init_seam.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/driver/tests/init_test_support.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/input/readgeo.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/elements.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/sizing_scans.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace qvr {
namespace {


// What a geometry file "holds": the head reader's fake writes it into the arrays.
struct Geometry {
    // Selects the technique flag that read_head raises. For sims it raises none of its four flags;
    // make_sample marks that kind in simsflag before INIT runs.
    enum class Kind { rbs, erda, nra, pixe, sims } kind = Kind::rbs;
    float gain = 2.0f;
    float offset = 0.0f;
    float beam = 2000.0f;
    float fwhm = 15.0f;
    float beam_change = 0.0f;  // chpar(6)
    // First and last channel of the fit window.
    std::int32_t xini = 100;
    std::int32_t xfin = 800;
};

class Init : public testing::SetupFolder {
  protected:
    // One entry per faked call in call order: the name, followed by a blank and the geometry
    // number where the call belongs to a geometry.
    std::vector<std::string> calls;
    std::vector<Geometry> geos;
    // Run by the fake of the keyword section (READMS) and of the stopping keywords for
    // geometry g, after the record.
    std::function<void(std::int32_t)> keywords = [](std::int32_t) {};
    std::function<void(std::int32_t)> stopping_keywords = [](std::int32_t) {};
    // Runs inside the FOIL fake, where a test can fill the energy-loss table of the detector foil.
    std::function<void(std::int32_t)> foil = [](std::int32_t) {};
    // Thickness reported by the ISTOP fake; 0 leaves minthick as INIT set it.
    float istop_minthick = 0.0f;

    void SetUp() override {
        SetupFolder::SetUp();
        // The braces fill Saved by position, so this order must match its members; two swapped
        // floats would compile unnoticed.
        saved_ = {runtype, chconv, choff, chsolcha, chquad};
        runtype = 3;
        chconv = 0.05f;
        choff = 25.0f;
        chsolcha = 0.25f;
        chquad = 0.5f;
        // With entries 9, 10 and 11 at 1, layer count, thickness and composition all vary, so by
        // default INIT writes no "constant in fit" lines.
        flag4par(9) = 1;
        flag4par(10) = 1;
        flag4par(11) = 1;
        rough_sw(1) = 0;
        rough_model1 = 0;
        talkflag = '0';
        driver_state::flagfitsc = false;
        install_fakes();
    }

    void TearDown() override {
        // The fakes capture this fixture, so the seam must let go of them before the object is
        // destroyed.
        restore_init_seam();
        arrays_.reset();
        nmols_stop.deallocate();
        for (auto* a : {&fmultspec, &fchargespec, &fcalibspec}) a->deallocate();
        carga.deallocate();
        geoname.deallocate();
        runtype = saved_.runtype;
        chconv = saved_.chconv;
        choff = saved_.choff;
        chsolcha = saved_.chsolcha;
        chquad = saved_.chquad;
        talkflag = '0';
        driver_state::flagfitsc = false;
        rough_sw(1) = 0;
        rough_model1 = 0;
        SetupFolder::TearDown();
    }

    // One sample of the given geometries, each with a geometry file g<n>.geo of its own and a
    // charge of 10 on a solid angle of 2.
    void make_sample(std::vector<Geometry> g, std::int32_t elements = 2) {
        geos = std::move(g);
        const auto n = static_cast<std::int32_t>(geos.size());
        // Released first on purpose: assigning directly would build the new object while the old
        // one still exists and destroy the old one afterwards.
        arrays_.reset();
        arrays_ = std::make_unique<testing::SampleArrays>(n, elements, 1, true);
        for (auto* a : {&fmultspec, &fchargespec, &fcalibspec}) {
            a->deallocate();
            // At least one column is allocated, so a sample without geometries still has valid
            // arrays.
            a->allocate(1, std::max(n, 1));
            a->fill(0);
        }
        carga.deallocate();
        carga.allocate(1, std::max(n, 1));
        geoname.deallocate();
        geoname.allocate(1, std::max(n, 1));
        for (std::int32_t i = 1; i <= n; ++i) {
            const std::string name = "g" + std::to_string(i) + ".geo";
            geoname(1, i) = name;
            // The fakes never read this text, but the file must exist because INIT opens it before
            // the head reader is called.
            write_file(name, "geometry " + std::to_string(i) + "\n");
            // Together with the solid angle this gives a charge product of 10 * 2 = 20, the number
            // several tests start from.
            carga(1, i) = 10.0f;
            omega(i) = 2.0f;
            simsflag(i) = geos[static_cast<std::size_t>(i - 1)].kind == Geometry::Kind::sims;
        }
    }

    // The number comes from the global iong, so the log also shows which geometry INIT had current
    // at the call.
    void record(const std::string& name, bool with_geometry = true) {
        calls.push_back(with_geometry ? name + " " + std::to_string(iong) : name);
    }

    // May be called again within a test to undo a replaced slot, since it assigns every fake anew.
    void install_fakes() {
        InitSeam& s = init_seam();
        // The name is captured as a pointer, which is valid because only string literals are
        // passed in.
        auto plain = [this](const char* name) { return [this, name] { record(name, false); }; };
        auto per_geometry = [this](const char* name) { return [this, name] { record(name); }; };
        s.CHUCOEFF = plain("CHUCOEFF");
        s.ENVVAR = plain("ENVVAR");
        s.BUFFERS = plain("BUFFERS");
        s.ISOTOPES = plain("ISOTOPES");
        s.MOL_DENSITY = plain("MOL_DENSITY");
        s.GET_NCH_ORIGINAL = plain("GET_NCH_ORIGINAL");
        s.STOPC00 = plain("STOPC00");
        s.NDATAIN = plain("NDATAIN");
        s.CHPAR_REPEAT = plain("CHPAR_REPEAT");
        s.EMINEDOUT = plain("EMINEDOUT");
        s.IREADGEO = [this] {
            record("IREADGEO");
            // Pins the order in INIT: the geometry file is open before its head is read. The
            // stopping reader below checks that it is still open then.
            ASSERT_TRUE(geo_unit.is_open());
            read_head(iong);
        };
        s.READMS = [this] {
            record("READMS");
            keywords(iong);
        };
        s.READMS_STOP = [this] {
            record("READMS_STOP");
            ASSERT_TRUE(geo_unit.is_open());
            stopping_keywords(iong);
        };
        // These steps only need to be logged, so one loop gives each slot the same kind of fake.
        for (auto [slot, name] : std::vector<std::pair<InitSeam::Step*, const char*>>{
                 {&s.INITSIMS, "INITSIMS"},
                 {&s.INITNRA, "INITNRA"},
                 {&s.INITNRP, "INITNRP"},
                 {&s.IANGLE_ONCE, "IANGLE_ONCE"},
                 {&s.IANGLE, "IANGLE"},
                 {&s.ICONV, "ICONV"},
                 {&s.IKINEM_SIGMA_ONCE, "IKINEM_SIGMA_ONCE"},
                 {&s.IKINEM_SIGMA, "IKINEM_SIGMA"},
                 {&s.EMINFOILEMAXFOIL, "EMINFOILEMAXFOIL"},
                 {&s.INONRUT, "INONRUT"},
                 {&s.ZETA4STRAGG, "ZETA4STRAGG"},
                 {&s.INONRUTNRATHETA, "INONRUTNRATHETA"},
                 {&s.INONRERD, "INONRERD"},
                 {&s.EFFICIENCY, "EFFICIENCY"},
                 {&s.BEAMFOIL, "BEAMFOIL"}}) {
            *slot = per_geometry(name);
        }
        s.INONRERD_WRITEX = [this](std::int32_t& el, std::int32_t& kind) {
            // The two arguments become part of the name, so tests can check which element and kind
            // INIT asked for.
            record("INONRERD_WRITEX(" + std::to_string(el) + "," + std::to_string(kind) + ")");
        };
        s.ISTOP = [this] {
            record("ISTOP");
            // Only ever raises the value, so the result is the largest over the geometries and
            // anything INIT failed to clear would survive.
            minthick = std::max(minthick, istop_minthick);
        };
        s.FOIL = [this] {
            record("FOIL");
            foil(iong);
        };
        // The energy of a channel by the quadratic calibration of the current geometry.
        s.CHANNEL2E = [this](std::int32_t& c) {
            record("CHANNEL2E");
            // Quadratic term, gain and offset in nested form: channel 100 with no quadratic term,
            // gain 2 and offset 30 gives 230.
            const float ch = static_cast<float>(c);
            return (exp_par(5, iong) * ch + exp_par(1, iong)) * ch + exp_par(2, iong);
        };
    }

    // Runs before the keyword hooks of the same geometry, so a hook can override anything written
    // here.
    void read_head(std::int32_t g) {
        const Geometry& h = geos[static_cast<std::size_t>(g - 1)];
        // All four flags are assigned, not just the matching one, so nothing remains from a
        // previous sample.
        rbsflag(g) = h.kind == Geometry::Kind::rbs;
        erdaflag(g) = h.kind == Geometry::Kind::erda;
        nraflag(g) = h.kind == Geometry::Kind::nra;
        pixeflag(g) = h.kind == Geometry::Kind::pixe;
        exp_par(1, g) = h.gain;
        exp_par(2, g) = h.offset;
        exp_par(6, g) = h.beam;
        exp_par(10, g) = h.fwhm;
        chpar(6, g) = h.beam_change;
        xini(g, 1) = h.xini;
        xfin(g, 1) = h.xfin;
        // A helium beam, charge 2 and mass 4.0026; a test that needs another beam changes z1 in a
        // hook.
        z1(g, 1) = 2;
        m1(g, 1) = 4.0026f;
    }

    // The calls made for geometry g, in order, without the geometry number.
    std::vector<std::string> calls_of(std::int32_t g) const {
        std::vector<std::string> out;
        // The leading blank makes the whole number match, so geometry 1 does not pick up entries
        // of geometry 11.
        const std::string tail = " " + std::to_string(g);
        for (const std::string& c : calls) {
            if (c.size() > tail.size() &&
                c.compare(c.size() - tail.size(), tail.size(), tail) == 0) {
                out.push_back(c.substr(0, c.size() - tail.size()));
            }
        }
        return out;
    }

    bool called(const std::string& name) const {
        for (const std::string& c : calls) {
            // Matches the full entry or the name followed by a blank. Thus "ISTOP" finds "ISTOP
            // 1", while "IANGLE" does not find "IANGLE_ONCE 1" and "FOIL" does not find
            // "EMINFOILEMAXFOIL 1".
            if (c == name || c.rfind(name + " ", 0) == 0) return true;
        }
        return false;
    }

  private:
    struct Saved {
        std::int32_t runtype;
        float chconv, choff, chsolcha, chquad;
    } saved_{};
    std::unique_ptr<testing::SampleArrays> arrays_;
};

TEST_F(Init, SequenceOfOneBackscatteringGeometry) {
    make_sample({Geometry{}});
    INIT();
    // Steps done once per sample come first, then the three readers for the geometry, then STOPC00
    // and NDATAIN, which need all files read, and only then the physics of each geometry.
    const std::vector<std::string> expected = {"CHUCOEFF",
                                               "ENVVAR",
                                               "BUFFERS",
                                               "ISOTOPES",
                                               "MOL_DENSITY",
                                               "GET_NCH_ORIGINAL",
                                               "IREADGEO 1",
                                               "READMS 1",
                                               "READMS_STOP 1",
                                               "STOPC00",
                                               "NDATAIN",
                                               "IANGLE_ONCE 1",
                                               "IANGLE 1",
                                               "ICONV 1",
                                               "IKINEM_SIGMA_ONCE 1",
                                               "IKINEM_SIGMA 1",
                                               "EMINFOILEMAXFOIL 1",
                                               "INONRUT 1",
                                               "ZETA4STRAGG 1",
                                               "ISTOP 1",
                                               "CHANNEL2E 1",
                                               "EMINEDOUT"};
    EXPECT_EQ(calls, expected);
    // The loop counter ends one past the last geometry, as after a Fortran DO loop.
    EXPECT_EQ(iong, 2);
}

TEST_F(Init, SetUpCallsByTechnique) {
    Geometry erda;
    erda.kind = Geometry::Kind::erda;
    Geometry nra;
    nra.kind = Geometry::Kind::nra;
    Geometry pixe;
    pixe.kind = Geometry::Kind::pixe;
    Geometry sims;
    sims.kind = Geometry::Kind::sims;
    // The last geometry is plain backscattering again, to show that the techniques before it do
    // not alter its sequence.
    make_sample({Geometry{}, erda, nra, pixe, sims, Geometry{}});
    INIT();
    const std::vector<std::string> rbs = {"IREADGEO",          "READMS",       "READMS_STOP",
                                          "IANGLE_ONCE",       "IANGLE",       "ICONV",
                                          "IKINEM_SIGMA_ONCE", "IKINEM_SIGMA", "EMINFOILEMAXFOIL",
                                          "INONRUT",           "ZETA4STRAGG",  "ISTOP",
                                          "CHANNEL2E"};
    EXPECT_EQ(calls_of(1), rbs);
    EXPECT_EQ(calls_of(2), rbs);
    EXPECT_EQ(calls_of(6), rbs);
    // INITNRA comes after the angles and before ICONV. The kinematics calls and the channel energy
    // are absent, and INONRUTNRATHETA is added.
    EXPECT_EQ(calls_of(3),
              (std::vector<std::string>{"IREADGEO", "READMS", "READMS_STOP", "IANGLE_ONCE",
                                        "IANGLE", "INITNRA", "ICONV", "EMINFOILEMAXFOIL", "INONRUT",
                                        "ZETA4STRAGG", "INONRUTNRATHETA", "ISTOP"}));
    EXPECT_EQ(calls_of(4), (std::vector<std::string>{"IREADGEO", "READMS", "READMS_STOP",
                                                     "IANGLE_ONCE", "IANGLE", "ISTOP"}));
    // SIMS skips angles, kinematics and stopping, but still needs INITSIMS and the energy of its
    // first channel.
    EXPECT_EQ(calls_of(5), (std::vector<std::string>{"IREADGEO", "READMS", "READMS_STOP",
                                                     "INITSIMS", "INONRUT", "CHANNEL2E"}));
}

TEST_F(Init, RecoilsWithBuiltInOrSigmaCalcCrossSections) {
    Geometry erda;
    erda.kind = Geometry::Kind::erda;
    make_sample({erda}, 3);
    keywords = [](std::int32_t g) {
        erdaelem(g) = 2;
        erda_1h(g) = true;
    };
    // The flags are raised inside INONRUT because INIT looks at them after that call.
    init_seam().INONRUT = [this] {
        record("INONRUT");
        sigmacalc(3, iong, 1) = true;
        sigmacalc(1, iong, 2) = true;
    };
    INIT();
    std::vector<std::string> cross;
    bool after = false;
    for (const std::string& c : calls) {
        if (c == "INONRUT 1") after = true;
        // Keeps only the calls from INONRUT on that concern cross sections; the steps that close
        // the set-up are dropped.
        if (after && c != "ISTOP 1" && c.rfind("CHANNEL2E", 0) != 0 && c != "EMINEDOUT") {
            cross.push_back(c);
        }
    }
    // The built-in recoil, element 2, comes first with its own write-out. The two flagged pairs
    // then follow by element, (1,2) before (3,1), although they were set the other way round and
    // kind 1 would sort first.
    EXPECT_EQ(cross, (std::vector<std::string>{"INONRUT 1", "ZETA4STRAGG 1", "INONRERD 1",
                                               "INONRERD_WRITEX(2,1) 1", "INONRERD_WRITEX(1,2) 1",
                                               "INONRERD_WRITEX(3,1) 1"}));
}

TEST_F(Init, ChargeProductsAndLiveTime) {
    make_sample({Geometry{}, Geometry{}});
    // 90 / 100 gives a live fraction of 0.9 and a charge product of 10 * 2 * 0.9 = 18. The second
    // spectrum has no real time, so its fraction is 1 and the product stays 20.
    livetime(1) = 90.0f;
    realtime(1) = 100.0f;
    livetime(2) = 90.0f;
    realtime(2) = 0.0f;
    INIT();
    EXPECT_FLOAT_EQ(live_real(1), 0.9f);
    EXPECT_FLOAT_EQ(exp_par(4, 1), 18.0f);
    EXPECT_FLOAT_EQ(live_real(2), 1.0f);
    EXPECT_FLOAT_EQ(exp_par(4, 2), 20.0f);
    // the charge limits follow the dead-time corrected product: 0.25 either side
    EXPECT_FLOAT_EQ(xparx(1, 4, 1), 13.5f);
    EXPECT_FLOAT_EQ(xparx(1, 4, 2), 22.5f);
}

TEST_F(Init, ChargeAndCalibrationLinks) {
    Geometry second;
    second.gain = 3.0f;
    second.offset = 40.0f;
    make_sample({Geometry{}, second, Geometry{}});
    carga(1, 2) = 30.0f;
    fchargespec(1, 2) = 1;
    fcalibspec(1, 3) = 2;
    // Gives each geometry a different quadratic term, so the value found in spectrum 3 tells where
    // it came from.
    keywords = [](std::int32_t g) { exp_par(5, g) = 1e-4f * static_cast<float>(g); };
    // A marker that INIT must leave alone.
    spec_cha(1) = -7.0f;
    INIT();
    // The ratio of the charge products: 30 * 2 = 60 against 10 * 2 = 20 of the spectrum it is
    // linked to. The unlinked third spectrum gets 1.
    EXPECT_FLOAT_EQ(spec_cha(2), 60.0f / 20.0f);
    EXPECT_FLOAT_EQ(spec_cha(3), 1.0f);
    EXPECT_EQ(spec_cha(1), -7.0f);  // the first spectrum is never linked
    EXPECT_FLOAT_EQ(exp_par(1, 3), 3.0f);
    EXPECT_FLOAT_EQ(exp_par(2, 3), 40.0f);
    EXPECT_FLOAT_EQ(exp_par(5, 3), 2e-4f);
    // the lowest energy of the linked spectrum follows its new calibration
    const float c = 100.0f;
    // Channel 100 lies at (0.02 + 3) * 100 + 40 = 342 keV, and one gain below that is 339. With
    // its own calibration of gain 2 and offset 0 the result would differ.
    EXPECT_FLOAT_EQ(emin(3), (2e-4f * c + 3.0f) * c + 40.0f - 3.0f);
}

TEST_F(Init, LinkToASpectrumWithoutChargeKeepsItsOwn) {
    make_sample({Geometry{}, Geometry{}});
    // The ratio would divide by this zero charge, so INIT must fall back to 1.
    carga(1, 1) = 0.0f;
    fchargespec(1, 2) = 1;
    INIT();
    EXPECT_TRUE(std::isfinite(spec_cha(2)));
    EXPECT_FLOAT_EQ(spec_cha(2), 1.0f);
}

TEST_F(Init, SummedSpectraShareTheUnionOfTheirWindows) {
    Geometry a;
    Geometry b;
    b.xini = 50;
    b.xfin = 700;
    make_sample({a, b});
    // Links the second spectrum to the first for summing.
    fmultspec(1, 2) = 1;
    INIT();
    for (std::int32_t g = 1; g <= 2; ++g) {
        // The lower of 100 and 50 and the higher of 800 and 700, written to both spectra; the pair
        // then counts as one independent spectrum.
        EXPECT_EQ(xini(g, 1), 50);
        EXPECT_EQ(xfin(g, 1), 800);
    }
    EXPECT_FLOAT_EQ(nspec_indep, 1.0f);
}

TEST_F(Init, KernelHalfWidth) {
    struct Case {
        const char* what;
        float fwhm, gain;
        bool forced;
        std::int32_t expected;
    };
    // sqrt(2 ln 100) FWHM / (2 sqrt(2 ln 2)) / gain, rounded: the half-width at 1/100 height.
    const std::vector<Case> cases = {
        {"15 keV at 2 keV per channel", 15.0f, 2.0f, false, 10},
        {"narrow peak", 1.0f, 2.0f, false, 1},
        {"fine channels", 20.0f, 0.5f, false, 52},
        {"forced width", 15.0f, 2.0f, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Geometry g;
        g.fwhm = c.fwhm;
        g.gain = c.gain;
        make_sample({g});
        calls.clear();
        keywords = [](std::int32_t) {};
        // The forced row replaces the head reader so that the width is set while the file is read.
        // The other rows install the standard fakes again.
        if (c.forced) {
            init_seam().IREADGEO = [this] {
                read_head(iong);
                forceroi(iong) = true;
                xiniforce(iong) = 7;
            };
        } else {
            install_fakes();
        }
        const double exact = std::sqrt(2.0 * std::log(100.0)) * c.fwhm /
                             (2.0 * std::sqrt(2.0 * std::log(2.0))) / c.gain;
        if (!c.forced) {
            // Checks the table itself with the exact formula: 15 keV at 2 keV per channel gives
            // 9.67, which rounds to 10, and 20 keV at 0.5 gives 51.55, which rounds to 52.
            EXPECT_EQ(static_cast<std::int32_t>(exact + 0.5), c.expected);
        }
        INIT();
        EXPECT_EQ(ifwhmx2ini(1), c.expected);
    }
}

TEST_F(Init, GainZeroStopsInsteadOfDividing) {
    Geometry g;
    // The half-width is divided by the gain, so INIT has to stop with a message that names the
    // file before it gets there.
    g.gain = 0.0f;
    make_sample({g});
    try {
        INIT();
        FAIL() << "no stop";
    } catch (const StopRun& s) {
        EXPECT_EQ(s.text(),
                  " Geometry g1.geo              : Something wrong with energy calibration");
    }
}

TEST_F(Init, MoleculeAmountLimitsFromTheMinimumThickness) {
    make_sample({Geometry{}, Geometry{}});
    istop_minthick = 3.01f;
    INIT();
    // The limits follow from the smallest thickness and lie a factor of 100 apart, while the
    // thickness itself is kept in xdmin_ref.
    EXPECT_NEAR(molamnt_min, 100.0f, 1e-3);
    EXPECT_NEAR(molamnt_max, 10000.0f, 1e-1);
    EXPECT_FLOAT_EQ(xdmin_ref, 3.01f);
}

TEST_F(Init, MinimumThicknessStartsOverForEverySample) {
    make_sample({Geometry{}});
    // The ISTOP fake takes the larger value, so 50 would survive if INIT did not start again from
    // 0.
    minthick = 50.0f;
    INIT();
    EXPECT_EQ(minthick, 0.0f);
    EXPECT_EQ(molamnt_min, 0.0f);
    EXPECT_EQ(molamnt_max, 0.0f);
}

// A sample that fitted a stopping set and ran with a lowered layer cap leaves nothing of that
// to the next sample of the batch.
TEST_F(Init, StoppingFitChoiceAndLayerCapStartOverForEverySample) {
    make_sample({Geometry{}, Geometry{}});
    stopping_keywords = [](std::int32_t g) {
        fit_stopping = true;
        fit_stop_geom = g;
        fit_stop_kind = 1;
        istopfit_3 = 1;
        // Counts up instead of assigning, so a count left over from an earlier sample would show.
        nmols_stop(g) += 1;
    };
    INIT();
    // Confirms that the first sample really left something behind; otherwise the second half would
    // prove nothing.
    ASSERT_TRUE(fit_stopping);
    ASSERT_EQ(nmols_stop(2), 1);
    nlay_fitmax = 7;  // as the annealing leaves it

    // Three geometries after two, so the count array has to be allocated anew and not merely
    // zeroed.
    make_sample({Geometry{}, Geometry{}, Geometry{}});
    std::vector<std::int32_t> seen;
    // Reads the counts while the files are being read, which shows that they were cleared before
    // the first geometry and not at the end.
    stopping_keywords = [&seen](std::int32_t g) { seen.push_back(nmols_stop(g)); };
    INIT();
    EXPECT_FALSE(fit_stopping);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(nmols_stop.ubound(1), 3);
    EXPECT_EQ(nlay_fitmax, nlay_max);
}

TEST_F(Init, SimsGeometry) {
    for (std::int32_t type : {3, 6}) {
        SCOPED_TRACE(type);
        runtype = type;
        Geometry g;
        g.kind = Geometry::Kind::sims;
        make_sample({g});
        calls.clear();
        // Would give positive amount limits if ISTOP ran, so the zero at the end also shows that
        // the step is skipped.
        istop_minthick = 3.01f;
        INIT();
        // Run type 6 keeps the allowed gain change of the run control, 0.05; run type 3 holds the
        // gain of a SIMS spectrum constant.
        EXPECT_EQ(chpar(1, 1), type == 6 ? 0.05f : 0.0f);
        // The allowed offset change of 25 is raised to at least 1000, and the charge change of
        // 0.25 is lowered to at most 0.05.
        EXPECT_GE(chpar(2, 1), 1000.0f);
        EXPECT_LE(chpar(4, 1), 0.05f);
        EXPECT_FALSE(called("ISTOP"));
        EXPECT_FALSE(called("IANGLE_ONCE"));
        EXPECT_TRUE(called("INITSIMS"));
        EXPECT_EQ(molamnt_min, 0.0f);
    }
}

TEST_F(Init, AllowedChangeDefaultsOfTheRunControl) {
    chconv = 0.08f;
    choff = 12.0f;
    chsolcha = 0.3f;
    chquad = 0.2f;
    make_sample({Geometry{}});
    // A leftover that must return to 0, as the run control has no default for this entry.
    chpar(3, 1) = 5.0f;
    INIT();
    EXPECT_FLOAT_EQ(chpar(1, 1), 0.08f);
    EXPECT_FLOAT_EQ(chpar(2, 1), 12.0f);
    EXPECT_EQ(chpar(3, 1), 0.0f);
    EXPECT_FLOAT_EQ(chpar(4, 1), 0.3f);
    EXPECT_FLOAT_EQ(chpar(5, 1), 0.2f);
}

TEST_F(Init, SampleWithoutGeometry) {
    make_sample({});
    INIT();
    EXPECT_EQ(nspec_indep, 0.0f);
    // The search for the maximum starts at the lowest finite float, and with no geometry nothing
    // replaces it.
    EXPECT_EQ(e0max, -3.40282347e38f);
    EXPECT_EQ(molamnt_min, 0.0f);
    EXPECT_EQ(molamnt_max, 0.0f);
    // A loop over zero geometries leaves the counter at its start value.
    EXPECT_EQ(iong, 1);
    EXPECT_FALSE(called("IREADGEO"));
}

TEST_F(Init, HighestBeamEnergy) {
    Geometry a;
    a.beam = 1500.0f;
    Geometry b;
    // The highest energy sits in the middle, so neither taking the first nor the last geometry
    // would pass.
    b.beam = 3040.0f;
    make_sample({a, b, Geometry{}});
    INIT();
    EXPECT_EQ(e0max, 3040.0f);
}

TEST_F(Init, StoppingCurveFitEndsTheSetUpEarly) {
    make_sample({Geometry{}});
    stopping_keywords = [](std::int32_t g) {
        // This flag makes INIT return after NDATAIN, before any angle, stopping or energy step.
        driver_state::flagfitsc = true;
        fit_stopping = true;
        fit_stop_geom = g;
        fit_stop_kind = 1;
        istopfit_3 = 1;
    };
    INIT();
    const std::vector<std::string> lines = {" stopping power search",
                                            " Fitting of a stopping curve"};
    EXPECT_EQ(log_lines(), lines);
    EXPECT_EQ(console_lines(), lines);
    EXPECT_FALSE(called("IANGLE_ONCE"));
    EXPECT_FALSE(called("ISTOP"));
    EXPECT_FALSE(called("EMINEDOUT"));
    EXPECT_TRUE(called("NDATAIN"));
    // Left by the loop that read the files, since the later loop over geometries is never entered.
    EXPECT_EQ(iong, 2);
}

TEST_F(Init, StoppingSearchIsSharedByGeometriesOfTheSameBeam) {
    Geometry low;
    low.beam = 1000.0f;
    Geometry high;
    high.beam = 3000.0f;
    Geometry other_beam;
    other_beam.beam = 5000.0f;
    Geometry higher;
    higher.beam = 2500.0f;
    make_sample({low, high, other_beam, higher});
    const std::int32_t target = 2;
    stopping_keywords = [&](std::int32_t g) {
        // Set after read_head has written helium, so geometry 3 has the highest energy but a
        // different beam.
        if (g == 3) z1(3, 1) = 1;  // a proton beam
        if (g != 1) return;
        fit_stopping = true;
        fit_stop_geom = 1;
        fit_stop_kind = 1;
        istopfit_3 = target;
        for (std::int32_t kind = 1; kind <= 2; ++kind) {
            // Each value tells its kind and index: kind 1, k = 3 gives 13 and kind 2, k = 3 gives
            // 23.
            for (std::int32_t k = 1; k <= 8; ++k) mcoeff(1, kind, target, k) = 10.0f * kind + k;
        }
    };
    INIT();
    // The search moves from geometry 1 to the one with the highest energy among those with the
    // same beam: 3000 keV, not the 5000 keV of the protons.
    EXPECT_EQ(fit_stop_geom, 2);
    for (std::int32_t k = 1; k <= 8; ++k) {
        EXPECT_EQ(xmcoeffx(k), 10.0f + k);
        // The fit starts from the coefficients of kind 1, each with a step of 5 %: for k = 3 the
        // start is 13 and the step 0.65.
        EXPECT_FLOAT_EQ(dmcoeff(k), 0.05f * (10.0f + k));
        for (std::int32_t kind = 1; kind <= 2; ++kind) {
            EXPECT_EQ(mcoeff(2, kind, target, k), 10.0f * kind + k);
            EXPECT_EQ(mcoeff(4, kind, target, k), 10.0f * kind + k);
            // The proton geometry does not receive the helium coefficients.
            EXPECT_EQ(mcoeff(3, kind, target, k), 0.0f);
        }
    }
    // Geometries 2 and 4, which received the coefficients, are marked 1 for both kinds. Geometry 3
    // and the original geometry 1 keep the default 2.
    EXPECT_EQ(zblmstar(2, 1, target), 1);
    EXPECT_EQ(zblmstar(4, 2, target), 1);
    EXPECT_EQ(zblmstar(3, 1, target), 2);
    EXPECT_EQ(zblmstar(1, 1, target), 2);
    EXPECT_EQ(log_lines(), (std::vector<std::string>{" stopping power search"}));
}

TEST_F(Init, ClosingMessagesByRunType) {
    struct Case {
        const char* what;
        std::int32_t type;
        std::int32_t nlay, thick, comp;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"simulation only", 0, 0, 0, 0, {}},
        {"layer count kept", 3, 0, 1, 1, {" Number of layers constant in fit"}},
        {"everything kept",
         1,
         0,
         0,
         0,
         {" Number of layers constant in fit", " Layer thickness constant in fit",
          " Layer composition constant in fit"}},
        {"everything varies", 3, 1, 1, 1, {}},
    };
    // Run type 0 writes nothing even with all three flags at 0. In the other run types each flag
    // at 0 adds its own line, in a fixed order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runtype = c.type;
        flag4par(9) = c.nlay;
        flag4par(10) = c.thick;
        flag4par(11) = c.comp;
        make_sample({Geometry{}});
        // Log and console are renewed for every row, so only the lines of this INIT call are
        // compared.
        samplelog::close();
        ASSERT_TRUE(samplelog::open((dir_ / "sample.log").string()));
        clear_output();
        INIT();
        EXPECT_EQ(log_lines(), c.lines);
        EXPECT_EQ(console_lines(), c.lines);
    }
}

TEST_F(Init, InferenceSettingsAreResetAndReadOnlyWhenFitting) {
    write_file("mcmc.bi", "10000 2 0 1\n");
    // The settings file is present for both run types, so any difference comes from the run type
    // alone.
    for (std::int32_t type : {0, 3}) {
        SCOPED_TRACE(type);
        runtype = type;
        make_sample({Geometry{}});
        // Planted leftovers: with run type 0 they must be cleared, and with run type 3 be replaced
        // from the file.
        flagbi = true;
        mcmc_profile_search = true;
        mcmc_iter = 5;
        mcmc_errdata = 0;
        INIT();
        EXPECT_EQ(flagbi, type != 0);
        EXPECT_EQ(mcmc_profile_search, type != 0);
        // 10000 is the first number in the file; the leftover 5 must not survive in either case.
        EXPECT_EQ(mcmc_iter, type != 0 ? 10000 : 0);
        EXPECT_EQ(mcmc_errdata, 1);
        // With inference switched on, the number of layers is held constant even though its flag
        // still allows it to vary.
        EXPECT_EQ(ivar_nlay, type != 0 ? 0 : 1);
    }
}

TEST_F(Init, LayerRoughnessKeepsTheLayerCount) {
    // The layer-count flag is still 1, so the message expected below is caused by the roughness
    // alone.
    rough_sw(1) = 1;
    rough_model1 = 1;
    make_sample({Geometry{}});
    INIT();
    EXPECT_EQ(ivar_nlay, 0);
    EXPECT_EQ(log_lines(), (std::vector<std::string>{" Number of layers constant in fit"}));

    rough_model1 = 4;  // interfacial roughness changes nothing here
    make_sample({Geometry{}});
    INIT();
    EXPECT_EQ(ivar_nlay, 1);
}

TEST_F(Init, MissingSecondGeometryFileStops) {
    make_sample({Geometry{}, Geometry{}});
    // Only the second file is missing, so geometry 1 is read normally and the stop occurs when
    // INIT tries to open the next one.
    std::filesystem::remove(dir_ / "g2.geo");
    const int status = run_engine_main([] {
        INIT();
        return 0;
    });
    EXPECT_EQ(status, 1);
    const std::vector<std::string> out = console_lines();
    // Must be a fatal check, because the next line indexes the first element.
    ASSERT_GE(out.size(), 1u);
    EXPECT_EQ(out[0], " Problem with geometry file g2.geo               number  2 of sample  1");
    // The text goes to the console only and must not appear in the sample log.
    for (const std::string& line : log_lines()) EXPECT_EQ(line.find("Problem"), std::string::npos);
    EXPECT_FALSE(called("IREADGEO 2"));
}

TEST_F(Init, GeometryFileNameIsFoundWhateverItsCase) {
    make_sample({Geometry{}});
    // The sample still asks for "g1.geo", so on a case-sensitive file system INIT has to find the
    // file under its other spelling.
    std::filesystem::rename(dir_ / "g1.geo", dir_ / "G1.GEO");
    INIT();
    EXPECT_TRUE(called("READMS_STOP 1"));
}

TEST_F(Init, CrossSectionFitWindowDoesNotLeakIntoTheNextSample) {
    make_sample({Geometry{}});
    keywords = [](std::int32_t g) {
        fit_sigma = true;
        fit_sigma_index = 1;
        fit_sigma_geom = g;
        fit_sigma_emin = 1200.0f;
        fit_sigma_emax = 1800.0f;
        // Four data sets for the fitted geometry: the index list must then hold 1 to 4 and zeros
        // after that.
        nnr(1, g) = 4;
    };
    INIT();
    EXPECT_EQ(fit_sigma_emin, 1200.0f);
    EXPECT_EQ(fit_sigma_emax, 1800.0f);
    for (std::int32_t k = 1; k <= 4; ++k) EXPECT_EQ(innr(k), k);
    EXPECT_EQ(innr(5), 0);

    // the next sample's cros line gives no bounds
    make_sample({Geometry{}});
    // The cross-section fit is requested again but without energies, so the 1200 and 1800 of the
    // previous sample would show if they were kept.
    keywords = [](std::int32_t g) {
        fit_sigma = true;
        fit_sigma_index = 1;
        fit_sigma_geom = g;
    };
    INIT();
    // The window is back to its widest, 1e-32 to 1e32, which excludes no energy in practice.
    EXPECT_EQ(fit_sigma_emin, 1e-32f);
    EXPECT_EQ(fit_sigma_emax, 1e32f);

    // and a sample without a cros line has no cross-section fit at all
    make_sample({Geometry{}});
    keywords = [](std::int32_t) {};
    INIT();
    EXPECT_FALSE(fit_sigma);
}

// What an earlier sample's geometry files set at sample level is gone before this sample's
// files are read: a sample whose files set none of it ends with all of it cleared.
TEST_F(Init, SampleLevelSettingsOfTheGeometryFilesStartCleared) {
    make_sample({Geometry{}});
    // Planted directly in the globals, as an earlier sample would leave them; the empty hook below
    // sets none of them again.
    xml_output = xml_onlyfit = xml_fit = true;
    fit_sigma = true;
    fit_sigma_index = fit_sigma_geom = 1;
    flagstopfile = true;
    ndp_iong = 1;
    keywords = [](std::int32_t) {};
    INIT();
    EXPECT_FALSE(xml_output || xml_onlyfit || xml_fit);
    EXPECT_FALSE(fit_sigma);
    EXPECT_EQ(fit_sigma_index, 0);
    EXPECT_EQ(fit_sigma_geom, 0);
    EXPECT_FALSE(flagstopfile);
    EXPECT_EQ(ndp_iong, 0);
}

TEST_F(Init, RepeatModeRestoresTheRepeatLimits) {
    talkflag = 'r';
    chconv = 0.8f;
    make_sample({Geometry{}});
    init_seam().CHPAR_REPEAT = [this] {
        record("CHPAR_REPEAT", false);
        // Changes the allowed beam energy change after the files have been read.
        chpar(6, 1) = 300.0f;
    };
    INIT();
    EXPECT_TRUE(called("CHPAR_REPEAT"));
    EXPECT_FLOAT_EQ(chpar(1, 1), 0.8f);
    // the limits are rebuilt after the repeat values are in
    EXPECT_FLOAT_EQ(xparx(1, 6, 1), 1700.0f);
    EXPECT_FLOAT_EQ(xparx(1, 6, 2), 2300.0f);
    EXPECT_TRUE(console_lines().empty());
}

TEST_F(Init, NoRepeatLimitsOutsideRepeatMode) {
    make_sample({Geometry{}});
    INIT();
    EXPECT_FALSE(called("CHPAR_REPEAT"));
}

TEST_F(Init, HighestEnergiesOfTheElasticPaths) {
    Geometry g;
    g.beam = 2000.0f;
    g.beam_change = 100.0f;
    g.fwhm = 15.0f;
    g.gain = 2.0f;
    Geometry pixe = g;
    pixe.kind = Geometry::Kind::pixe;
    make_sample({g, pixe});
    init_seam().EMINFOILEMAXFOIL = [this] {
        record("EMINFOILEMAXFOIL");
        emaxfoil(iong) = 1234.0f;
    };
    INIT();
    // Two widths of 15, the allowed beam change of 100, the beam energy and one channel of 2 add
    // up to 2132 keV.
    EXPECT_FLOAT_EQ(emax_inout(1, 1), 2.0f * 15.0f + 100.0f + 2000.0f + 2.0f);
    EXPECT_FLOAT_EQ(emax_inout(1, 2), 1234.0f);
    // The stopping grid covers 2102 keV, the same sum without the detector width, and it is set up
    // for the PIXE geometry too.
    EXPECT_FLOAT_EQ(xnnstop(2), (100.0f + 2000.0f + 2.0f) / static_cast<float>(innstop));
    // PIXE has no elastic path, so its highest energy stays 0.
    EXPECT_EQ(emax_inout(2, 1), 0.0f);
}

TEST_F(Init, LowestEnergies) {
    Geometry rbs;
    rbs.gain = 2.0f;
    rbs.offset = 30.0f;
    rbs.xini = 100;
    Geometry nra;
    nra.kind = Geometry::Kind::nra;
    Geometry transmission = rbs;
    make_sample({rbs, nra, transmission});
    keywords = [](std::int32_t g) {
        if (g == 3) trans_geo(g) = true;
    };
    // Leftovers that must go to 0, since neither the NRA nor the transmission geometry gets a
    // lowest energy from its window.
    emin(2) = 99.0f;
    emin(3) = 99.0f;
    INIT();
    // Channel 100 lies at 230 keV, and one channel of 2 keV below it gives 228.
    EXPECT_FLOAT_EQ(emin(1), 2.0f * 100.0f + 30.0f - 2.0f);
    EXPECT_EQ(emin(2), 0.0f);
    EXPECT_EQ(emin(3), 0.0f);
}

TEST_F(Init, EnergyLostInTheDetectorFoilLowersTheHighestEnergy) {
    struct Case {
        const char* what;
        float emaxfoil;
        float a, b;
        float expected;
    };
    // deltfoil(j) = 10 + j on a grid E_j = b + a j
    const std::vector<Case> cases = {
        {"inside the table", 1000.0f, 10.0f, 0.0f, 1000.0f - (10.0f + 100.0f)},
        {"nearest entry", 1004.0f, 10.0f, 0.0f, 1004.0f - (10.0f + 100.0f)},
        {"above the table", 1e6f, 10.0f, 0.0f, 1e6f - (10.0f + 2000.0f)},
        {"below the table", 100.0f, 10.0f, 500.0f, 100.0f - 10.0f},
        {"no energy reaches the foil", -1e30f, 0.0f, 0.0f, -1e30f},
    };
    // The entry is the one nearest to (E - b) / a, held within the table: 1004 / 10 gives entry
    // 100 and a loss of 110, while (100 - 500) / 10 = -40 becomes entry 0 with a loss of 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_sample({Geometry{}});
        keywords = [](std::int32_t g) { ffoil(g) = true; };
        init_seam().EMINFOILEMAXFOIL = [&c] { emaxfoil(iong) = c.emaxfoil; };
        foil = [&c](std::int32_t g) {
            // The grid step is then 0 and must not be used as a divisor; the energy has to come
            // through unchanged.
            if (c.a == 0.0f) return;  // the table stays empty
            afoil(g) = c.a;
            bfoil(g) = c.b;
            // Both ends are included, so the last entry is 2000 with a loss of 2010, the one used
            // far above the table.
            for (std::int32_t j = 0; j <= nfoilstep_max; ++j) deltfoil(j, g, 1) = 10.0f + j;
        };
        calls.clear();
        INIT();
        EXPECT_TRUE(called("FOIL 1"));
        EXPECT_FLOAT_EQ(emax_inout(1, 2), c.expected);
    }
}

TEST_F(Init, FoilsAndBeamFoilsByGeometry) {
    Geometry pixe;
    pixe.kind = Geometry::Kind::pixe;
    make_sample({Geometry{}, pixe, Geometry{}, Geometry{}});
    // Geometry 1 has only a beam foil, the PIXE geometry 2 a beam foil and a dead layer, geometry
    // 3 an active layer, and geometry 4 nothing.
    keywords = [](std::int32_t g) {
        fbeamfoil(g) = g <= 2;
        fdead(g) = g == 2;
        factive(g) = g == 3;
        fnil(g) = false;
    };
    INIT();
    EXPECT_TRUE(called("BEAMFOIL 1"));
    EXPECT_TRUE(called("BEAMFOIL 2"));
    EXPECT_FALSE(called("BEAMFOIL 3"));
    EXPECT_FALSE(called("FOIL 1"));
    EXPECT_FALSE(called("FOIL 2"));  // no detector foils in a PIXE spectrum
    EXPECT_TRUE(called("FOIL 3"));
    EXPECT_FALSE(called("FOIL 4"));
}

TEST_F(Init, NarrowResonanceBecomesAThinLayerAtTheBeamEnergy) {
    make_sample({Geometry{}}, 2);
    init_seam().INONRUT = [this] {
        record("INONRUT");
        f_resonance(1, iong) = true;
        f_resonance(2, iong) = true;
        // The two elements differ only in this value: the resonance with 1 is turned into a layer,
        // and the one with 2 stays a resonance.
        fwhmconv(iong, 1) = 1;
        fwhmconv(iong, 2) = 2;
    };
    INIT();
    // The flag is cleared once the layer exists, so the element is not treated in both ways.
    EXPECT_FALSE(f_resonance(1, 1));
    // Two depth points describe the layer, starting at the beam energy of 2000 keV and at depth 0,
    // each with a small spread of 0.1.
    EXPECT_EQ(idepth(1, 1), 2);
    EXPECT_EQ(depth(1, 1, 1, 1), 2000.0f);
    EXPECT_EQ(depth(1, 1, 1, 2), 0.0f);
    for (std::int32_t a = 1; a <= 2; ++a) {
        for (std::int32_t b = 1; b <= 2; ++b) EXPECT_EQ(de_depth(1, 1, a, b), 0.1f);
    }
    EXPECT_TRUE(f_resonance(2, 1));
    EXPECT_EQ(idepth(1, 2), 0);
}

TEST_F(Init, RecoilInTheFoilOfADoubleScatteringGeometry) {
    Geometry erda;
    erda.kind = Geometry::Kind::erda;
    make_sample({erda, erda}, 2);
    // Turns element 2, the detected recoil, into hydrogen, so that it matches the second element
    // of the foil defined below.
    z(2) = 1;
    m(2) = MASS[0];
    keywords = [](std::int32_t g) {
        erdaelem(g) = 2;
        ffoil(g) = true;
        // The geometries are otherwise identical, so this flag alone decides whether the recoil in
        // the foil is marked.
        ds_flag(g) = g == 1;
        nelsfoil(g, 1) = 2;
        namefoil(1, g, 1) = "C";
        namefoil(2, g, 1) = "H";
    };
    INIT();
    EXPECT_TRUE(ds_erdafoil(1));
    EXPECT_FALSE(ds_erdafoil(2));
}

TEST_F(Init, DefaultsOfEveryGeometry) {
    make_sample({Geometry{}, Geometry{}}, 2);
    // Every planted value differs from the default expected below, so a field that INIT forgets to
    // reset fails.
    for (std::int32_t g = 1; g <= 2; ++g) {
        f_strag(g) = 3.0f;
        flagbohr(g) = 1;
        recalc_iong(g) = false;
        for (std::int32_t el = 1; el <= 2; ++el) {
            filenrut(el, g, 1) = "old.r33";
            mspoly(el, 2, g) = 5.0f;
            flagmsfit(el, g) = 1;
            f_nonruth(el, g) = true;
        }
        zblmstar(g, 1, 1) = 7;
        scalese(g, 1, 2) = 3.0f;
    }
    INIT();
    for (std::int32_t g = 1; g <= 2; ++g) {
        EXPECT_EQ(f_strag(g), 1.0f);
        EXPECT_EQ(flagbohr(g), 0);
        EXPECT_EQ(flagfwhm(g), 2);
        EXPECT_TRUE(recalc_iong(g));
        EXPECT_EQ(zblmstar(g, 1, 1), 2);
        EXPECT_EQ(scalese(g, 1, 2), 1.0f);
        for (std::int32_t el = 1; el <= 2; ++el) {
            EXPECT_EQ(filenrut(el, g, 1), "");
            EXPECT_EQ(mspoly(el, 2, g), 0.0f);
            EXPECT_EQ(flagmsfit(el, g), 0);
            EXPECT_FALSE(f_nonruth(el, g));
        }
    }
}

TEST_F(Init, StragglingModelMessages) {
    make_sample({Geometry{}, Geometry{}, Geometry{}});
    keywords = [](std::int32_t g) {
        // Geometry 1 has function 1, geometry 2 has function 2 but another width flag, and
        // geometry 3 has function 3. Only the first may write a line.
        f_strag_function(g) = g;
        if (g == 2) flagfwhm(g) = 1;
    };
    INIT();
    const std::vector<std::string> lines = {
        " Geometry   1 g1.geo               has Gaussian straggling"};
    EXPECT_EQ(log_lines(), lines);
    // Function 2 with the default width flag does report gamma straggling, so the silence of
    // geometry 2 above came from its width flag.
    keywords = [](std::int32_t g) { f_strag_function(g) = 2; };
    make_sample({Geometry{}});
    samplelog::close();
    ASSERT_TRUE(samplelog::open((dir_ / "sample.log").string()));
    INIT();
    EXPECT_EQ(
        log_lines(),
        (std::vector<std::string>{" Geometry   1 g1.geo               has gamma straggling"}));
}

}  // namespace
}  // namespace qvr
