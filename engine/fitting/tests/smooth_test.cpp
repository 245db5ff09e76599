// Spectra here are built with 0-based indices j (daxx(j)); "channel" in a comment or a
// name means the 1-based channel number j + 1, the convention of the fits and the report.
#include "engine/fitting/smooth.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/fitting/cfsp.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {
namespace {

template <class A>
void release(A& a) {
    if (a.allocated()) a.deallocate();
}

class SmoothTest : public ::testing::Test {
  protected:
    std::vector<float> lld_calls;

    void SetUp() override { prepare(64, 1.0f, 11.77f); }
    void TearDown() override {
        restore_fit_seam();
        for (auto* a : {&daxx, &sdata, &aspline, &bspline, &cspline, &dspline}) release(*a);
        release(nchcompr);
        release(exp_par);
        release(f_lld);
        release(f_lld_off);
    }

    void prepare(std::int32_t channels, float gain, float fwhm) {
        TearDown();
        iong = 1;
        nchcompr.allocate(1);
        nchcompr(1) = channels;
        exp_par.allocate(20, 1);
        exp_par = 0.0f;
        exp_par(1, 1) = gain;
        exp_par(10, 1) = fwhm;
        f_lld.allocate(1);
        f_lld(1) = false;
        f_lld_off.allocate(1);
        f_lld_off(1) = false;
        const std::int32_t top = std::max(channels, 1) - 1;
        for (auto* a : {&daxx, &sdata, &aspline, &bspline, &cspline, &dspline}) {
            a->allocate({0, top});
            *a = 0.0f;
        }
        lld_calls.clear();
        fit_seam().MAKE_LLD = [this](float& p) { lld_calls.push_back(p); };
    }

    void load(const std::vector<float>& v) {
        for (std::size_t j = 0; j < v.size(); ++j) daxx(static_cast<FIndex>(j)) = v[j];
    }
    std::vector<float> result(std::size_t n) const {
        std::vector<float> out(n);
        for (std::size_t j = 0; j < n; ++j) out[j] = sdata(static_cast<FIndex>(j));
        return out;
    }
};

std::vector<float> wiggly(std::size_t n) {
    std::vector<float> v(n);
    for (std::size_t j = 0; j < n; ++j)
        v[j] = 50.0f + 10.0f * std::sin(0.7f * static_cast<float>(j)) +
               static_cast<float>((j * 37) % 11);
    return v;
}

// Smoothing as the routine documents it, repeated by hand with the spline itself.
std::vector<float> smooth_by_hand(std::vector<float> f, float weight, int repeats) {
    const auto n = static_cast<std::int32_t>(f.size()) - 1;
    std::vector<float> x(f.size()), w(f.size(), weight), a(f.size()), b(f.size()), c(f.size()),
        d(f.size());
    for (std::size_t j = 0; j < x.size(); ++j) x[j] = static_cast<float>(j);
    for (int r = 0; r < repeats; ++r) {
        std::int32_t st = 0;
        CFSPNP(n, x, f, w, 0.0f, 0.0f, a, b, c, d, st);
        EXPECT_EQ(st, 0);
        for (std::int32_t j = 1; j < n; ++j)
            f[static_cast<std::size_t>(j)] = a[static_cast<std::size_t>(j)];
        f[static_cast<std::size_t>(n)] = a[static_cast<std::size_t>(n - 1)];
    }
    std::vector<float> out(a.begin(), a.end());
    out[static_cast<std::size_t>(n)] = a[static_cast<std::size_t>(n - 1)];
    return out;
}

TEST_F(SmoothTest, ShortSpectrumModeOneIsThreeUniformSmoothings) {
    prepare(8, 1.0f, 11.77f);
    const auto in = wiggly(8);
    load(in);
    std::ostringstream os;
    SMOOTH(1, os);
    EXPECT_EQ(os.str(), "");
    EXPECT_EQ(npeaks, 0);
    EXPECT_EQ(nedges, 0);
    const auto want = smooth_by_hand(in, 0.1f, 3);
    const auto got = result(8);
    for (std::size_t j = 0; j < 8; ++j)
        EXPECT_NEAR(got[j], want[j], 1e-4f * std::fabs(want[j])) << j;
}

TEST_F(SmoothTest, ModeZeroIsOneSmoothingWithWeightOneTenth) {
    prepare(8, 1.0f, 11.77f);
    const auto in = wiggly(8);
    load(in);
    std::ostringstream os;
    SMOOTH(0, os);
    EXPECT_EQ(os.str(), "");
    const auto want = smooth_by_hand(in, 0.1f, 1);
    const auto got = result(8);
    for (std::size_t j = 0; j < 8; ++j)
        EXPECT_NEAR(got[j], want[j], 1e-4f * std::fabs(want[j])) << j;
    for (std::size_t j = 0; j < 8; ++j) EXPECT_EQ(daxx(static_cast<FIndex>(j)), in[j]);
}

TEST_F(SmoothTest, ModeThreeInterpolates) {
    for (std::int32_t ch : {8, 40, 300}) {
        prepare(ch, 1.0f, 11.77f);
        const auto in = wiggly(static_cast<std::size_t>(ch));
        load(in);
        std::ostringstream os;
        SMOOTH(3, os);
        EXPECT_EQ(os.str(), "");
        const auto got = result(in.size());
        for (std::size_t j = 0; j + 1 < in.size(); ++j)
            EXPECT_NEAR(got[j], in[j], 1e-3f) << ch << " " << j;
        EXPECT_EQ(got.back(), got[in.size() - 2]);
    }
}

TEST_F(SmoothTest, TooShortSpectraStayAsMeasured) {
    for (std::int32_t ch : {5, 1, 3}) {
        prepare(ch, 1.0f, 11.77f);
        const auto in = wiggly(static_cast<std::size_t>(ch));
        for (std::int32_t mode : {0, 1, 3}) {
            load(in);
            std::ostringstream os;
            SMOOTH(mode, os);
            EXPECT_EQ(os.str(), "");
            EXPECT_EQ(result(in.size()), in) << ch << " mode " << mode;
            EXPECT_TRUE(lld_calls.empty());
        }
    }
}

TEST_F(SmoothTest, LastChannelCopiesTheOneBeforeAndFirstCountStays) {
    for (std::int32_t mode : {0, 1, 2, 3}) {
        prepare(200, 1.0f, 11.77f);
        const auto in = wiggly(200);
        load(in);
        std::ostringstream os;
        SMOOTH(mode, os);
        EXPECT_EQ(sdata(199), sdata(198)) << mode;
        EXPECT_EQ(daxx(0), in[0]) << mode;
    }
}

// A mode that no caller uses runs the full analysis from fresh starting weights, whatever
// an earlier call left behind.
TEST_F(SmoothTest, OtherModesDoNotDependOnEarlierCalls) {
    prepare(300, 1.0f, 11.77f);
    std::vector<float> in(300, 100.0f);
    for (std::size_t j = 0; j < in.size(); ++j) {
        const float t = (static_cast<float>(j) - 150.0f) / 5.0f;
        in[j] += 2000.0f * std::exp(-0.5f * t * t);
    }
    load(in);
    std::ostringstream o1;
    SMOOTH(1, o1);
    const auto ref = result(300);
    load(in);
    std::ostringstream o3;
    SMOOTH(3, o3);  // leaves interpolation weights behind
    load(in);
    std::ostringstream o2;
    SMOOTH(2, o2);
    EXPECT_EQ(o2.str(), o1.str());
    EXPECT_EQ(result(300), ref);
}

struct ElimCase {
    std::vector<float> maxima, rising, falling, peaks, edges;
    std::vector<float> lld;
};

TEST_F(SmoothTest, CandidatesBecomePeaksAndEdges) {
    prepare(4096, 1.0f, 11.77f);
    const float w = 5.556f;
    const std::vector<ElimCase> cases{
        {{400}, {50, 392}, {408}, {400}, {50}, {}},
        {{400}, {392}, {}, {}, {392}, {392}},
        {{400}, {402}, {}, {}, {402}, {402}},
        {{100, 400}, {20}, {95, 405}, {100, 400}, {20, 95}, {}},
    };
    auto fill = [](std::array<float, smooth_candidates + 1>& l, std::int32_t& n,
                   const std::vector<float>& v) {
        l.fill(0.0f);
        n = static_cast<std::int32_t>(v.size());
        for (std::size_t k = 0; k < v.size(); ++k) l[k + 1] = v[k];
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const auto& k = cases[c];
        lld_calls.clear();
        fill(smooth_module.maxpos, smooth_module.nmaxpos, k.maxima);
        fill(smooth_module.minpos, smooth_module.nminpos, {});
        fill(smooth_module.dmaxpos, smooth_module.ndmaxpos, k.rising);
        fill(smooth_module.dminpos, smooth_module.ndminpos, k.falling);
        ELIMPEAK(w);
        std::vector<float> p(smooth_module.peakpos.begin() + 1,
                             smooth_module.peakpos.begin() + 1 + npeaks);
        std::vector<float> e(smooth_module.edgepos.begin() + 1,
                             smooth_module.edgepos.begin() + 1 + nedges);
        EXPECT_EQ(p, k.peaks) << c;
        EXPECT_EQ(e, k.edges) << c;
        EXPECT_EQ(lld_calls, k.lld) << c;
    }
}

TEST_F(SmoothTest, DiscriminatorCallsThatDoNothingStayHere) {
    prepare(4096, 1.0f, 11.77f);
    struct Case {
        bool fixed, off;
        std::int32_t channels;
        bool reaches;
    };
    for (const Case k : {Case{false, false, 4096, true}, Case{true, false, 4096, false},
                         Case{false, true, 4096, false}, Case{false, false, 3000, false}}) {
        f_lld(1) = k.fixed;
        f_lld_off(1) = k.off;
        nchcompr(1) = k.channels;
        lld_calls.clear();
        smooth_module.maxpos.fill(0.0f);
        smooth_module.maxpos[1] = 400.0f;
        smooth_module.nmaxpos = 1;
        smooth_module.dmaxpos.fill(0.0f);
        smooth_module.dmaxpos[1] = 392.0f;
        smooth_module.ndmaxpos = 1;
        smooth_module.nminpos = smooth_module.ndminpos = 0;
        ELIMPEAK(5.556f);
        EXPECT_EQ(lld_calls.size(), k.reaches ? 1u : 0u);
        EXPECT_EQ(npeaks, 0);
    }
}

struct Line {
    std::string word;
    int k = 0;
    float mean = 0, fwhm = 0;
};

std::vector<Line> parse(const std::string& text) {
    std::vector<Line> out;
    std::istringstream is(text);
    std::string s;
    while (std::getline(is, s)) {
        Line l;
        char word[8] = {};
        if (std::sscanf(s.c_str(), "%4s %d mean= %f FWHM= %f", word, &l.k, &l.mean, &l.fwhm) == 4) {
            l.word = word;
            out.push_back(l);
        }
    }
    return out;
}

std::vector<float> spectrum(std::size_t n, bool step, float flat,
                            const std::vector<std::pair<float, float>>& gauss, float height) {
    std::vector<float> v(n, 0.0f);
    for (std::size_t j = 0; j < n; ++j) {
        const float ch = static_cast<float>(j + 1);
        v[j] = step ? (ch >= 50.0f ? flat : 0.0f) : flat;
        for (auto [c, s] : gauss) {
            const float t = (ch - c) / s;
            v[j] += height * std::exp(-0.5f * t * t);
        }
    }
    return v;
}

TEST_F(SmoothTest, PeakAndEdgeAreFoundAndFitted) {
    prepare(1024, 1.0f, 11.77f);
    load(spectrum(1024, true, 100.0f, {{400.0f, 5.0f}}, 10000.0f));
    std::ostringstream os;
    SMOOTH(1, os);
    const auto lines = parse(os.str());
    int peaks = 0, edges = 0;
    for (const auto& l : lines) {
        if (l.word == "Peak") {
            ++peaks;
            EXPECT_NEAR(l.mean, 400.0f, 0.5f);
            EXPECT_NEAR(l.fwhm, 11.77f, 1.177f);
        } else if (l.word == "Edge") {
            ++edges;
            EXPECT_NEAR(l.mean, 50.0f, 1.5f);
        }
    }
    EXPECT_EQ(peaks, 1) << os.str();
    EXPECT_EQ(edges, 1) << os.str();
    EXPECT_TRUE(lld_calls.empty());
    EXPECT_NE(os.str().find("Peak   1 mean="), std::string::npos);
}

// The flank of a lone peak is no edge: the derivative's levels on both sides of its maximum
// differ by about the peak's steepest fall (10000 / (5 sqrt(e)) = 1213 per channel), far
// more than four errors (4 sqrt(6100) = 312), so the candidate is refused and only the peak
// is reported.
TEST_F(SmoothTest, LonePeakOnAFlatBackgroundHasNoEdge) {
    prepare(4096, 1.0f, 11.77f);
    load(spectrum(4096, false, 100.0f, {{400.0f, 5.0f}}, 10000.0f));
    std::ostringstream os;
    SMOOTH(1, os);
    int peaks = 0;
    for (const auto& l : parse(os.str())) {
        EXPECT_EQ(l.word, "Peak") << os.str();
        ++peaks;
    }
    EXPECT_EQ(peaks, 1);
    EXPECT_TRUE(lld_calls.empty());
}

// A spectrum that starts with a cut-off: nothing below channel 50, then a slow fall. Its
// first maximum sits on its first rising edge, so it is no peak and the edge goes to the
// discriminator (it lies below a tenth of the channels).
TEST_F(SmoothTest, MaximumOnTheCutOffGoesToTheDiscriminator) {
    prepare(1024, 1.0f, 11.77f);
    std::vector<float> v(1024, 0.0f);
    for (std::size_t j = 49; j < v.size(); ++j)
        v[j] = 100.0f + 5000.0f * std::exp(-static_cast<float>(j - 49) / 100.0f);
    load(v);
    std::ostringstream os;
    SMOOTH(1, os);
    for (const auto& l : parse(os.str())) EXPECT_NE(l.word, "Peak") << os.str();
    ASSERT_EQ(lld_calls.size(), 1u) << os.str();
    const float maximum_index = 49.0f;  // channel 50
    EXPECT_GE(lld_calls[0], maximum_index - (3.0f * 11.77f / 4.5f + 0.5f));
    EXPECT_LE(lld_calls[0], maximum_index + 3.0f);
}

// A lone peak fitted without neighbouring edges: both half widths (1.17741 * 20) exceed 15
// channels, so each side is reported as 15 and gets the weight 0.25.
TEST_F(SmoothTest, WideFitsAreCappedAtFifteenChannels) {
    prepare(1024, 1.0f, 11.77f);
    load(spectrum(1024, true, 100.0f, {{400.0f, 20.0f}}, 10000.0f));
    for (std::size_t j = 0; j < 1023; ++j) smooth_module.ddata[j + 1] = 0.0f;
    smooth_module.maxpos.fill(0.0f);
    smooth_module.maxpos[1] = 400.0f;
    smooth_module.nmaxpos = 1;
    smooth_module.peakpos.fill(0.0f);
    smooth_module.peakpos[1] = 400.0f;
    npeaks = 1;
    nedges = 0;
    GAUSHIT(11.77f / 4.5f, 1023);
    EXPECT_EQ(smooth_module.peakfwhm[1], 30.0f);
    EXPECT_EQ(fmt("(F7.2)", smooth_module.peakfwhm[1]), "  30.00");
    // The windows raise weights to 0.25 or its root only: nothing above 0.5 anywhere.
    float top = 0.0f;
    for (std::size_t j = 0; j < 1024; ++j) top = std::max(top, smooth_module.wspline[j]);
    EXPECT_EQ(top, 0.5f);
    EXPECT_EQ(smooth_module.wspline[0], 0.1f);
}

// Two overlapping windows: every weight is at least 0.1, and a channel covered by both keeps
// the larger value of the two lone fits.
TEST_F(SmoothTest, WeightsOnlyGrowWhereWindowsOverlap) {
    prepare(1024, 1.0f, 11.77f);
    auto lone = [&](float centre) {
        load(spectrum(1024, false, 100.0f, {{centre, 5.0f}}, 10000.0f));
        smooth_module.maxpos.fill(0.0f);
        smooth_module.maxpos[1] = centre;
        smooth_module.peakpos.fill(0.0f);
        smooth_module.peakpos[1] = centre;
        npeaks = 1;
        nedges = 0;
        smooth_module.sigl = smooth_module.sigr = 3.0f;
        GAUSHIT(11.77f / 4.5f, 1023);
        return std::vector<float>(smooth_module.wspline.begin(),
                                  smooth_module.wspline.begin() + 1024);
    };
    const auto a = lone(400.0f);
    const auto b = lone(400.0f);
    EXPECT_EQ(a, b);  // nothing of an earlier fit leaks into the weights
    for (float v : a) EXPECT_GE(v, 0.1f);
    float top = 0.0f;
    for (float v : a) top = std::max(top, v);
    EXPECT_GT(top, 1.0f);
}

// A lone rising edge whose derivative falls off sharply on its left: the fitted left width is
// below the resolution unit N1 = int(w + 0.5) = 4, so the two widths are drawn together
// before they set the weights, as for a peak. (With w = 4.44 a fitted sL of 0.81 becomes
// 1.60, and the left weight falls from about 241 to about 23.5.)
TEST_F(SmoothTest, NarrowEdgeWidthsAreDrawnTogether) {
    prepare(1024, 1.0f, 4.44f * 4.5f);
    const float w = 4.44f;
    const std::int32_t n = 1023;
    for (std::size_t j = 0; j < 1024; ++j) {
        const float x = static_cast<float>(j + 1) - 400.0f;  // channel j + 1
        const float s = x <= 0.0f ? 0.809f : 3.97f;
        smooth_module.ddata[j] = 1000.0f * std::exp(-x * x / (2.0f * s * s));
    }
    SmoothModule& sm = smooth_module;
    sm.dmaxpos.fill(0.0f);
    sm.dmaxpos[1] = 400.0f;
    sm.ndmaxpos = 1;
    sm.edgepos.fill(0.0f);
    sm.edgepos[1] = 400.0f;
    nedges = 1;
    npeaks = 0;

    // The fit alone, on the lone edge's window int(E) - int(20 w + 0.5) .. int(E) + 20.
    auto diffs = [](std::int32_t k) {
        return smooth_module.ddata[static_cast<std::size_t>(k - 1)];
    };
    float centre = 400.0f, sl = 3.0f, sr = 3.0f;
    FITG(diffs, 400 - 89, 420, centre, sl, sr, 1.0f, w);
    ASSERT_LT(sl, 4.0f);
    ASSERT_GT(sr, sl);

    sm.sigl = sm.sigr = 3.0f;
    sm.sign = 1.0f;
    GAUSHIT(w, n);
    const float drawn_l = (3.0f * sl + sr) / 4.0f;
    const float drawn_r = (sl + 3.0f * sr) / 4.0f;
    EXPECT_FLOAT_EQ(sm.sigl, drawn_l);
    EXPECT_FLOAT_EQ(sm.sigr, drawn_r);
    // The width sum is kept, so the reported width is that of the fit.
    EXPECT_NEAR(sm.edgefwhm[1], 1.17741f * (sl + sr), 1e-4f);

    // Side weight exp(Q(h)) of the half width h, Q the weighting polynomial.
    auto weight = [](double h) {
        const double c[] = {11.8742,  -10.1593,   4.53601,     -1.08729,
                            0.146387, -0.0111459, 0.000448249, -0.00000739747};
        double q = 0.0, p = 1.0;
        for (const double k : c) {
            q += k * p;
            p *= h;
        }
        return std::exp(q);
    };
    const double left = weight(1.17741 * drawn_l);
    ASSERT_GT(left, 0.1);
    EXPECT_LT(left, 0.5 * weight(1.17741 * sl));
    // Channel int(u) - 1 lies in the left window only (its reach is int(2.145966 sL) >= 1).
    ASSERT_GE(static_cast<int>(2.145966f * drawn_l), 1);
    const auto below = static_cast<std::size_t>(static_cast<int>(sm.edgepos[1]) - 1);
    EXPECT_NEAR(sm.wspline[below - 1], left, 1e-4 * left);
}

TEST_F(SmoothTest, AtMostFiftyPeaksTheLowestKept) {
    prepare(4096, 1.0f, 11.77f);
    std::vector<std::pair<float, float>> g;
    for (int k = 0; k < 60; ++k) g.push_back({150.0f + 60.0f * static_cast<float>(k), 5.0f});
    load(spectrum(4096, true, 100.0f, g, 10000.0f));
    std::ostringstream os;
    SMOOTH(1, os);
    std::vector<float> means;
    for (const auto& l : parse(os.str()))
        if (l.word == "Peak") means.push_back(l.mean);
    ASSERT_EQ(means.size(), 50u) << os.str();
    for (std::size_t k = 0; k < means.size(); ++k)
        EXPECT_NEAR(means[k], 150.0f + 60.0f * static_cast<float>(k), 1.0f);
}

TEST_F(SmoothTest, ReportLineFormat) {
    prepare(1024, 1.0f, 11.77f);
    load(spectrum(1024, true, 100.0f, {{400.0f, 5.0f}}, 10000.0f));
    std::ostringstream os;
    SMOOTH(1, os);
    std::istringstream is(os.str());
    std::string first, second;
    std::getline(is, first);
    std::getline(is, second);
    ASSERT_EQ(first.size(), std::string("Peak   1 mean=   401.00 FWHM=  11.77").size()) << first;
    EXPECT_EQ(first.substr(0, 15), "Peak   1 mean= ");
    EXPECT_EQ(first.substr(23, 6), " FWHM=");
    EXPECT_EQ(first[20], '.');
    EXPECT_EQ(first[33], '.');
    EXPECT_EQ(second.find_first_not_of(' '), std::string::npos);
    EXPECT_FALSE(second.empty());
}

TEST_F(SmoothTest, LongSpectrumStaysInsideTheFixedStorage) {
    prepare(4096, 1.0f, 11.77f);
    std::vector<std::pair<float, float>> g;
    for (int k = 0; k < 20; ++k) g.push_back({200.0f + 180.0f * static_cast<float>(k), 4.0f});
    load(spectrum(4096, true, 300.0f, g, 5000.0f));
    std::ostringstream os;
    SMOOTH(1, os);
    EXPECT_EQ(sdata(4095), sdata(4094));
    for (FIndex j = 0; j < 4096; ++j) ASSERT_TRUE(std::isfinite(sdata(j))) << j;
}

TEST(SmoothFit, SplitGaussianWidthsAndMean) {
    std::vector<float> y(1000, 0.0f);
    for (std::size_t k = 0; k < y.size(); ++k) {
        const float x = static_cast<float>(k);
        const float s = x <= 400.0f ? 4.0f : 6.0f;
        const float t = (x - 400.0f) / s;
        y[k] = 10.0f + 1000.0f * std::exp(-0.5f * t * t);
    }
    float c = 400.0f, sl = 3.0f, sr = 3.0f;
    FITG([&](std::int32_t k) { return y[static_cast<std::size_t>(k)]; }, 360, 440, c, sl, sr, 1.0f,
         2.616f);
    EXPECT_NEAR(sl, 4.0f, 0.4f);
    EXPECT_NEAR(sr, 6.0f, 0.6f);
    EXPECT_NEAR(c, 400.0f + 0.7978845f * 2.0f, 0.3f);
}

// The previous fit's centre index is reused only inside the present window.
TEST(SmoothFit, CentreBeyondTheWindowReusesAClampedIndex) {
    std::vector<float> y(1000, 5.0f);
    float c = 900.0f, sl = 3.0f, sr = 3.0f;
    auto curve = [&](std::int32_t k) { return y[static_cast<std::size_t>(k)]; };
    FITG(curve, 500, 990, c, sl, sr, 1.0f, 2.0f);  // a far centre index
    c = 200.0f;
    FITG(curve, 10, 20, c, sl, sr, 1.0f, 2.0f);  // no point reaches 200
    EXPECT_TRUE(std::isfinite(c));
    EXPECT_EQ(smooth_module.fitg_k, 11);
}

TEST(SmoothFit, GridWalkEndsOnNonFiniteMerit) {
    std::vector<float> x(9), y(9);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = static_cast<float>(i + 1);
        y[i] = 1e30f;
    }
    set_fit_window(x, y, 5.0f);
    std::array<float, 6> p{0.0f, 0.0f, 5.0f, 2.0f, 2.0f, 10.0f};
    std::array<float, 6> st{1e30f, 1.0f, 0.2f, 0.2f, 0.2f, 1e30f}, err{};
    float m = 0.0f;
    SGRIDLS(p, st, err, 9, 1.0f, m);
    for (float v : p) EXPECT_FALSE(std::isnan(v));
}

TEST(SmoothFit, SideWeights) {
    struct Case {
        float h, w;
    };
    for (const Case k :
         {Case{1, 200.2f}, Case{3, 10.21f}, Case{5, 5.226f}, Case{10, 1.158f}, Case{15, 0.505f}})
        EXPECT_NEAR(smooth_side_weight(k.h), k.w, 0.005f * k.w) << k.h;
}

TEST(SmoothFit, StandardDeviations) {
    const std::vector<float> y{0.0f, 4.0f, 4.5f, 100.0f, -9.0f};
    std::vector<float> e(5);
    STANDDEV(y, e, 4);
    EXPECT_EQ(e, (std::vector<float>{2.0f, 2.0f, std::sqrt(4.5f), 10.0f, 2.0f}));
}

TEST(SmoothFit, FixedWindowWeights) {
    std::vector<float> w(201, -1.0f);
    std::vector<float> peaks{0.0f, 100.0f}, edges{0.0f};
    CALCW(5, 1, peaks, 0, edges, w, 2.0f, 200);
    EXPECT_EQ(w[0], 0.1f);
    EXPECT_EQ(w[100], 6.0f);
    EXPECT_EQ(w[int(100 - 0.5f - 14.0f)], 6.0f);
    EXPECT_EQ(w[int(100 + 0.5f + 14.0f)], 6.0f);
    EXPECT_EQ(w[int(100 + 0.5f + 17.0f)], 2.0f);
    EXPECT_EQ(w[150], 0.1f);
}

}  // namespace
}  // namespace qvr
