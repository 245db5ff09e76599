// The latent basis: bounding, broadening, writing and dividing hand-made partial spectra.
#include "engine/simulation/latent.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/parspec.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/physics/resolution.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

using namespace qvr;

namespace {

// The storage of 220 channels is wider than the fit window 10..200, so counts can be put beyond
// either end of the window.
constexpr std::int32_t kChannels = 220;
constexpr std::int32_t kLayers = 12;
constexpr std::int32_t kElements = 3;
constexpr std::int32_t kSpectra = 2;

// Fixture that owns the global arrays for two spectra, three elements and twelve layers. The
// routines under test take no arguments: they get the spectrum number from iong and their data
// from these globals, so a test edits the globals, runs the steps and reads b_ijk, k_ij and
// flag_ij back.
class Latent : public ::testing::Test {
  protected:
    std::filesystem::path old_dir;
    std::filesystem::path dir;
    std::int32_t saved_nlays = 0;

    // reset() runs again for each case of a table, when the global arrays are already allocated,
    // so an existing allocation is dropped before the new bounds are set.
    template <class A, class... B>
    static void make(A& a, B... b) {
        if (a.allocated()) a.deallocate();
        a.allocate(b...);
    }

    void SetUp() override {
        old_dir = std::filesystem::current_path();
        // The process id and the test name keep test processes that run side by side out of each
        // other's files. Whatever is left under the same name is removed first, because some tests
        // count the files in the directory.
        dir = std::filesystem::temp_directory_path() /
              ("latent_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The partial spectra are written to the current directory, so each test works inside its
        // own.
        std::filesystem::current_path(dir);
        saved_nlays = driver_state::nlays;
        reset();
    }

    // A fresh sample of two backscattering spectra, window 10..200, kernel (0.4, 0.2, 0.1).
    void reset() {
        is = 1;
        make(ngeom, 1);
        ngeom(1) = kSpectra;
        nels = kElements;
        driver_state::nlays = kLayers;
        // Only rbsflag is raised again below; a test of another technique has to lower rbsflag
        // itself.
        for (auto* f : {&rbsflag, &erdaflag, &nraflag, &nrpflag, &pixeflag, &simsflag}) {
            make(*f, kSpectra);
            for (int g = 1; g <= kSpectra; ++g) (*f)(g) = false;
        }
        make(erdaelem, kSpectra);
        make(nraelem, kSpectra);
        make(nchcompr, kSpectra);
        make(xini, kSpectra, 5);
        make(xfin, kSpectra, 5);
        make(nrois, kSpectra);
        make(ifwhmx2, kSpectra);
        make(flagfwhm, kSpectra);
        make(ifwhmc, kSpectra);
        make(sigfwhm, kSpectra);
        make(fwhmconv, kSpectra, kElements);
        make(exp_par, nexp_par, kSpectra);
        // The first index is the distance from the source channel and starts at 0. One side is
        // enough, as the kernel is symmetric.
        make(dsigmad, FBounds{0, 2 * kChannels}, kSpectra);
        make(aux_rj, FBounds{0, 4 * kChannels + 1});
        make(b_ijk, kSpectra, kElements, nlay_max, kChannels);
        make(k_ij, kSpectra, kElements, nlay_max, 4);
        make(flag_ij, kSpectra, kElements, nlay_max);
        make(amnt, kElements, nlay_max);
        b_ijk.fill(0.0f);
        flag_ij.fill(false);
        // An amount of 1 makes the division neutral, so a test sees the plain broadened counts
        // unless it sets a fraction.
        amnt.fill(1.0f);
        dsigmad.fill(0.0f);
        exp_par.fill(0.0f);
        for (int g = 1; g <= kSpectra; ++g) {
            rbsflag(g) = true;
            nchcompr(g) = kChannels;
            xini(g, 1) = 10;
            xfin(g, 1) = 200;
            nrois(g) = 1;
            // With 0 here the analysed channels start at xini itself, channel 10.
            ifwhmx2(g) = 0;
            flagfwhm(g) = 1;
            ifwhmc(g) = 2;
            dsigmad(0, g) = 0.4f;
            dsigmad(1, g) = 0.2f;
            dsigmad(2, g) = 0.1f;
            for (int e = 1; e <= kElements; ++e) {
                fwhmconv(g, e) = 1;
                for (int l = 1; l <= nlay_max; ++l) {
                    // An empty range: the lower bound sits at the top and the upper one at 0, so
                    // the first channel that put() stores replaces both through its min and max.
                    k_ij(g, e, l, 1) = kChannels;
                    k_ij(g, e, l, 2) = 0;
                }
            }
        }
        iong = 1;
        verbose2b = false;
        namebatch = "abc.spc";
    }

    void TearDown() override {
        verbose2b = false;
        namebatch = "";
        driver_state::nlays = saved_nlays;
        for (auto* f : {&rbsflag, &erdaflag, &nraflag, &nrpflag, &pixeflag, &simsflag}) {
            f->deallocate();
        }
        for (auto* a : {&erdaelem, &nraelem, &nchcompr, &nrois, &ifwhmx2, &flagfwhm, &ifwhmc}) {
            a->deallocate();
        }
        for (auto* a : {&xini, &xfin, &fwhmconv}) a->deallocate();
        sigfwhm.deallocate();
        exp_par.deallocate();
        dsigmad.deallocate();
        aux_rj.deallocate();
        b_ijk.deallocate();
        k_ij.deallocate();
        flag_ij.deallocate();
        amnt.deallocate();
        ngeom.deallocate();
        // Step out of the directory before removing it, and give the next test the path it started
        // from.
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
    }

    // A partial spectrum as the slab expansion leaves it: values from channel `from` on.
    static void put(std::int32_t g, std::int32_t e, std::int32_t l, std::int32_t from,
                    const std::vector<float>& v) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::int32_t k = from + static_cast<std::int32_t>(i);
            b_ijk(g, e, l, k) = v[i];
            // The range only grows, so a second put() on the same pair covers both runs; channels
            // between them keep the zero from reset().
            k_ij(g, e, l, 1) = std::min(k_ij(g, e, l, 1), k);
            k_ij(g, e, l, 2) = std::max(k_ij(g, e, l, 2), k);
        }
    }

    // The order matters: VERIFY_LATENT sets the flags and bounds the ranges, CONV_LATENT broadens
    // the flagged spectra in place and widens their ranges, and MAKE_LATENT divides by the
    // amounts, writing the undivided values first when verbose2b is set.
    static void run_all() {
        VERIFY_LATENT();
        CONV_LATENT();
        MAKE_LATENT();
    }
};

// Broadening with the kernel (0.4, 0.2, 0.1), worked out by hand for each source.
TEST_F(Latent, BroadensBoundsAndDividesHandMadeSpectra) {
    struct Case {
        const char* what;
        std::int32_t from;
        std::vector<float> values;
        float fraction;
        std::int32_t lo, hi;          // range afterwards
        std::vector<float> expected;  // over lo..hi, after the division
    };
    // In the third case channel 10 gets 4 from itself, 2 from channel 11 and 1 from channel 12,
    // which makes 7; channel 13 gets 2 from channel 12 and 1 from channel 11, which makes 3.
    // Shares that would fall on channels 8 and 9 are dropped. In the last case both sources lie
    // within the half width of 2 of the window's end at 200, and their own counts become zero too.
    const std::vector<Case> cases = {
        {"one channel in the middle", 50, {10}, 1.0f, 48, 52, {1, 2, 4, 2, 1}},
        {"the same at fraction 0.25", 50, {10}, 0.25f, 48, 52, {4, 8, 16, 8, 4}},
        {"first channels spread up, and down only inside the range",
         10,
         {10, 10, 10},
         1.0f,
         10,
         14,
         {7, 8, 7, 3, 1}},
        {"the last fit channels spread nothing", 199, {10, 10}, 1.0f, 197, 200, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Broadening works in place, so without a fresh sample the counts and the widened range of
        // the previous case would mix with this one.
        reset();
        amnt(2, 3) = c.fraction;
        put(1, 2, 3, c.from, c.values);
        run_all();
        EXPECT_TRUE(flag_ij(1, 2, 3));
        ASSERT_EQ(k_ij(1, 2, 3, 1), c.lo);
        ASSERT_EQ(k_ij(1, 2, 3, 2), c.hi);
        for (std::int32_t k = c.lo; k <= c.hi; ++k) {
            EXPECT_NEAR(b_ijk(1, 2, 3, k), c.expected[static_cast<std::size_t>(k - c.lo)], 1e-5)
                << "channel " << k;
        }
        // Nothing outside the range.
        for (std::int32_t k = 1; k <= kChannels; ++k) {
            if (k < c.lo || k > c.hi) {
                EXPECT_EQ(b_ijk(1, 2, 3, k), 0.0f) << "channel " << k;
            }
        }
    }
}

// The 40 values fill channels 60..99, and the half width of 2 widens the range to 58..101 at the
// end.
TEST_F(Latent, CountsAreKeptWhereTheWholeKernelFits) {
    // A broad signal far from both ends: the kernel weights sum to 1, so the area stays.
    std::vector<float> v;
    double area = 0.0;
    for (int i = 0; i < 40; ++i) {
        v.push_back(static_cast<float>(i % 7 + 1));
        area += i % 7 + 1;
    }
    put(1, 1, 1, 60, v);
    VERIFY_LATENT();
    CONV_LATENT();
    double after = 0.0;
    for (std::int32_t k = k_ij(1, 1, 1, 1); k <= k_ij(1, 1, 1, 2); ++k) after += b_ijk(1, 1, 1, k);
    EXPECT_NEAR(after, area, 1e-3);
    EXPECT_EQ(k_ij(1, 1, 1, 1), 58);
    EXPECT_EQ(k_ij(1, 1, 1, 2), 101);
}

// Three layers of element 1: one below the analysed channels, one without the element and one that
// stays. For the first, the lower bound is raised to xini + ifwhmx2 = 10 + 5 = 15, past its last
// count at channel 9, so nothing is left to analyse.
TEST_F(Latent, RangesBelowTheAnalysedChannelsLoseTheirFlag) {
    put(1, 1, 1, 5, {1, 2, 3, 4, 5});  // 5..9, below xini + ifwhmx2 = 10
    ifwhmx2(1) = 0;
    amnt(1, 2) = 0.0f;
    put(1, 1, 2, 50, {3});  // element absent from layer 2
    put(1, 1, 4, 30, {3});
    ifwhmx2(1) = 5;  // analysed channels start at 15
    run_all();
    EXPECT_FALSE(flag_ij(1, 1, 1));
    EXPECT_EQ(k_ij(1, 1, 1, 1), 15);
    // Without the flag neither broadening nor division reaches the counts; they read 1..5 as they
    // were put.
    for (int k = 5; k <= 9; ++k) EXPECT_EQ(b_ijk(1, 1, 1, k), static_cast<float>(k - 4));
    EXPECT_FALSE(flag_ij(1, 1, 2));
    EXPECT_EQ(b_ijk(1, 1, 2, 50), 3.0f);
    // The analysed range starts at 15 but the fit window at 10: the low-edge rule is off.
    EXPECT_TRUE(flag_ij(1, 1, 4));
    EXPECT_EQ(k_ij(1, 1, 4, 1), 28);
    EXPECT_FLOAT_EQ(b_ijk(1, 1, 4, 30), 1.2f);
}

// With spread code 2 the detector kernel is not applied here: the range stays one channel wide and
// only the division acts, 10 / 0.5 = 20.
TEST_F(Latent, OtherSpreadCodesAreDividedButNotBroadened) {
    fwhmconv(1, 2) = 2;
    amnt(2, 1) = 0.5f;
    put(1, 2, 1, 50, {10});
    run_all();
    EXPECT_EQ(k_ij(1, 2, 1, 1), 50);
    EXPECT_EQ(k_ij(1, 2, 1, 2), 50);
    EXPECT_FLOAT_EQ(b_ijk(1, 2, 1, 50), 20.0f);
    EXPECT_EQ(b_ijk(1, 2, 1, 49), 0.0f);
}

// A spreading kernel near the top of a spectrum shorter than the storage may leave a range
// past the spectrum's last channel; nothing beyond it is divided or written.
TEST_F(Latent, RangesEndAtTheLastChannelOfTheSpectrum) {
    verbose2b = true;
    nchcompr(1) = 150;
    xfin(1, 1) = 150;
    fwhmconv(1, 2) = 2;
    amnt(2, 1) = 0.5f;
    put(1, 2, 1, 145, std::vector<float>(16, 10.0f));  // 145..160
    run_all();
    EXPECT_TRUE(flag_ij(1, 2, 1));
    EXPECT_EQ(k_ij(1, 2, 1, 1), 145);
    EXPECT_EQ(k_ij(1, 2, 1, 2), 150);
    for (int k = 145; k <= 160; ++k) {
        // Up to channel 150 the counts are divided, 10 / 0.5 = 20; above it they stay as they were
        // put.
        EXPECT_FLOAT_EQ(b_ijk(1, 2, 1, k), k <= 150 ? 20.0f : 10.0f) << "channel " << k;
    }
    std::ifstream file(dir / latent_file_name(1, 1, 2, 1));
    int lines = 0;
    int last = 0;
    float value = 0.0f;
    while (file >> last >> value) ++lines;
    // One line for each of the channels 145..150.
    EXPECT_EQ(lines, 6);
}

TEST_F(Latent, AFractionThatBecameZeroClearsTheFlagAndWritesNoFile) {
    verbose2b = true;
    put(1, 3, 2, 80, {6});
    VERIFY_LATENT();
    CONV_LATENT();
    ASSERT_TRUE(flag_ij(1, 3, 2));
    amnt(3, 2) = 0.0f;
    MAKE_LATENT();
    EXPECT_FALSE(flag_ij(1, 3, 2));
    EXPECT_FLOAT_EQ(b_ijk(1, 3, 2, 80), 2.4f);  // broadened, not divided
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// For a recoil spectrum only the element named in erdaelem takes part: element 2 gives 10 * 0.4 /
// 0.5 = 8, while element 1 keeps its 10 in spite of having counts and the same fraction.
TEST_F(Latent, TechniqueDecidesWhichElementsAreTouched) {
    rbsflag(1) = false;
    erdaflag(1) = true;
    erdaelem(1) = 2;
    amnt(1, 1) = 0.5f;
    amnt(2, 1) = 0.5f;
    put(1, 1, 1, 50, {10});
    put(1, 2, 1, 50, {10});
    run_all();
    EXPECT_FALSE(flag_ij(1, 1, 1));
    EXPECT_EQ(b_ijk(1, 1, 1, 50), 10.0f);
    EXPECT_TRUE(flag_ij(1, 2, 1));
    EXPECT_FLOAT_EQ(b_ijk(1, 2, 1, 50), 8.0f);
    // A spectrum of no backscattering, recoil or reaction technique touches nothing, whatever
    // an earlier spectrum covered.
    erdaflag(1) = false;
    simsflag(1) = true;
    put(1, 3, 1, 60, {10});
    run_all();
    EXPECT_FALSE(flag_ij(1, 3, 1));
    EXPECT_EQ(b_ijk(1, 3, 1, 60), 10.0f);
}

// With flagfwhm 2, CONV_LATENT replaces the hand-made kernel by one built from the resolution in
// exp_par.
TEST_F(Latent, EnergySpreadModesRebuildTheDetectorKernelOncePerCall) {
    exp_par(1, 1) = 2.0f;    // keV per channel
    exp_par(10, 1) = 9.42f;  // FWHM in keV: sigma 2 channels
    flagfwhm(1) = 2;
    put(1, 1, 1, 100, {10});
    VERIFY_LATENT();
    CONV_LATENT();
    // The kernel's stamp counts every kernel build of the run: a second call builds once more.
    const std::uint64_t first = channel_kernel_stamp(1);
    // The first call has spread the source and widened its range, so both are put back; otherwise
    // the second call would broaden an already broadened peak. Clearing 80..120 covers half widths
    // up to 20.
    k_ij(1, 1, 1, 1) = 100;
    k_ij(1, 1, 1, 2) = 100;
    for (int k = 80; k <= 120; ++k) b_ijk(1, 1, 1, k) = k == 100 ? 10.0f : 0.0f;
    CONV_LATENT();
    EXPECT_EQ(channel_kernel_stamp(1), first + 1);
    // The broadened spectrum follows the rebuilt Gaussian kernel.
    const double sigma = 9.42 / (2.0 * std::sqrt(2.0 * std::log(2.0))) / 2.0;
    // 9.42 keV / 2.355 is about 4 keV, and at 2 keV per channel that is 2 channels.
    EXPECT_NEAR(sigfwhm(1), sigma, 1e-4);
    const std::int32_t hw = ifwhmc(1);
    EXPECT_GE(hw, 5);
    EXPECT_EQ(k_ij(1, 1, 1, 1), 100 - hw);
    EXPECT_EQ(k_ij(1, 1, 1, 2), 100 + hw);
    for (int j = 0; j <= hw; ++j) {
        // A lone source of 10 copies the kernel into the spectrum, one offset per channel, so both
        // halves can be compared with dsigmad directly.
        EXPECT_FLOAT_EQ(b_ijk(1, 1, 1, 100 + j), 10.0f * dsigmad(j, 1));
        EXPECT_FLOAT_EQ(b_ijk(1, 1, 1, 100 - j), 10.0f * dsigmad(j, 1));
    }
    // Detector-only mode uses the kernel in place.
    flagfwhm(1) = 1;
    const std::uint64_t again = channel_kernel_stamp(1);
    CONV_LATENT();
    EXPECT_EQ(channel_kernel_stamp(1), again);
}

// Reads channel and value pairs until the stream fails. A file that cannot be opened gives an
// empty map, and a repeated channel keeps its last value.
std::map<int, double> read_pairs(const std::filesystem::path& p) {
    std::map<int, double> m;
    std::ifstream f(p);
    int k = 0;
    double v = 0.0;
    while (f >> k >> v) m[k] = v;
    return m;
}

// The file holds the broadened counts 1, 2, 4, 2, 1, while the array ends up divided: 4 / 0.25 =
// 16 at the centre. Sample 1, spectrum 2, element 3 and layer 12 all differ, so swapped fields in
// the file name would show.
TEST_F(Latent, WritesEachPartialSpectrumBeforeTheDivision) {
    verbose2b = true;
    iong = 2;
    driver_state::nlays = 12;
    amnt(3, 12) = 0.25f;
    put(2, 3, 12, 50, {10});
    run_all();
    const auto m = read_pairs(dir / "abce01020312.dat");
    const std::map<int, double> want = {{48, 1}, {49, 2}, {50, 4}, {51, 2}, {52, 1}};
    ASSERT_EQ(m.size(), want.size());
    for (const auto& [k, v] : want) EXPECT_NEAR(m.at(k), v, 1e-5) << "channel " << k;
    EXPECT_FLOAT_EQ(b_ijk(2, 3, 12, 50), 16.0f);
    // Only the pairs that take part have a file.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1);
}

// The name is made of up to three characters of the batch name, an e, and two characters each for
// sample, spectrum, element and layer. Sample 100 no longer fits two digits and becomes a0.
TEST_F(Latent, FileNamesFollowTheResultNameRule) {
    struct Case {
        const char* batch;
        int sample, spectrum, element, layer;
        const char* name;
    } cases[] = {
        {"abc.spc", 1, 2, 3, 12, "abce01020312.dat"},
        {"xy.spc", 1, 1, 1, 1, "xye01010101.dat"},
        {"longname.spc", 100, 2, 45, 99, "lonea0024599.dat"},
    };
    for (const Case& c : cases) {
        namebatch = c.batch;
        EXPECT_EQ(latent_file_name(c.sample, c.spectrum, c.element, c.layer), c.name);
    }
}

}  // namespace
