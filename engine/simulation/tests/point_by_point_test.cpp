// Point-by-point profiles and correction files read back after a round trip through the
// simulation: a spectrum simulated from a known sample is post-processed as if measured. Every
// expected number is computed here from the sample, in double precision.

#include "engine/simulation/point_by_point.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/output/result_text.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/calibration.hpp"
#include "engine/simulation/spctrm_nra.hpp"
#include "engine/simulation/tests/postpro_fixture.hpp"

namespace qvr::spectest {
namespace {

std::vector<std::pair<double, double>> read_pairs(const std::string& name) {
    std::vector<std::pair<double, double>> out;
    for (const auto& l : file_lines(name)) {
        std::istringstream is(l);
        double e = 0.0;
        double v = 0.0;
        if (is >> e >> v) out.emplace_back(e, v);
    }
    return out;
}

// The value an E12.5 field prints: five significant digits.
double five_digits(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4E", v);
    return std::stod(buf);
}

class PointByPoint : public PostproFixture {
  protected:
    // Surface channel of an element of factor k whose energies fall with depth: the channel
    // whose upper edge lies below the surface energy, one lower when the edge is on it.
    std::int32_t surface_channel(double k) const {
        const double x = (static_cast<double>(static_cast<float>(k * e0)) - offset) / gain;
        auto c = static_cast<std::int32_t>(x);
        if (static_cast<double>(c) == x) --c;
        return c;
    }

    // The slab engine sums its detected energies in single precision: they drift from the
    // closed form by a few parts in 1e6 of the energy over the layer (3e-3 keV at 2000 of
    // depth here), and a depth is placed to a few units of the last place of an energy.
    static double depth_tolerance(double k, double e, double d) {
        return 5e-5 * std::abs(d) + 4.0 * e * std::ldexp(1.0, -23) / factor_of(k);
    }

    // Columns of the profile of an element of factor k and concentration conc: depth at every
    // channel (above the surface by the straight line through it), concentration and
    // nanometre depth at every channel at least three channels inside the signal. The first
    // line is channel `first`; `thickness` is the sample's. Returns the channels checked
    // inside the signal.
    std::int32_t expect_closed_form(const ProfileFile& p, double k, std::int32_t first, double conc,
                                    double density, double thickness = 2000.0) {
        const double top = k * e0;
        const double bottom = top - factor_of(k) * thickness;
        std::int32_t checked = 0;
        for (std::size_t i = 0; i < p.rows.size(); ++i) {
            const std::int32_t c = first - static_cast<std::int32_t>(i);
            const double e = energy(c);
            const auto& r = p.rows[i];
            SCOPED_TRACE("channel " + std::to_string(c));
            if (e >= bottom) {
                EXPECT_NEAR(r[0], depth_of(k, e), depth_tolerance(k, e, depth_of(k, e)));
            }
            if (e > top - 3 * gain || e < bottom + 3 * gain) continue;
            const double e1 = beam_at(k, e) - gain / 2.0;
            const double em = (beam_at(k, e) + beam_at(k, energy(c - 1))) / 2.0;
            const double expected = 100.0 * conc * (e1 / em) * (e1 / em);
            EXPECT_NEAR(r[2] / expected, 1.0, 1e-4);
            EXPECT_EQ(r[1], r[2]);
            EXPECT_NEAR(r[3] / (r[0] / density), 1.0, 1e-5);
            ++checked;
        }
        return checked;
    }

    std::int32_t first_channel_below(double e) const {
        std::int32_t c = NCH;
        while (c > 1 && energy(c) >= e) --c;
        return c;
    }
};

TEST_F(PointByPoint, RoundTripGivesDepthAndConcentrationOfEachElement) {
    make_round_trip();
    simulate_and_postprocess();
    const auto si = read_profile("rt010101.dat");
    ASSERT_TRUE(si.exists);
    EXPECT_GT(expect_closed_form(si, k_si(), surface_channel(k_si()), 0.5, 5.0), 140);
    const auto o = read_profile("rt010102.dat");
    ASSERT_TRUE(o.exists);
    EXPECT_GT(expect_closed_form(o, k_o(), surface_channel(k_o()), 0.5, 5.0), 120);
}

TEST_F(PointByPoint, SurfaceOnAChannelEdgeStillGivesTheProfile) {
    make_round_trip();
    // The surface energy of silicon exactly on the upper edge of a channel.
    const float es = static_cast<float>(k_si()) * static_cast<float>(e0);
    const float o = es - static_cast<float>(gain) * 565.0f;
    set_offset(o);
    simulate_and_postprocess();
    ASSERT_EQ(CHANNEL2E(565), es);
    const auto si = read_profile("rt010101.dat");
    ASSERT_TRUE(si.exists);
    EXPECT_EQ(surface_channel(k_si()), 564);
    EXPECT_GT(expect_closed_form(si, k_si(), 564, 0.5, 5.0), 140);
}

TEST_F(PointByPoint, HeaderAndLineFormat) {
    make_round_trip();
    simulate_and_postprocess();
    const auto p = read_profile("rt010101.dat");
    ASSERT_EQ(p.head.size(), 7u);
    EXPECT_NE(p.head[0].find("rt010101.dat"), std::string::npos);
    EXPECT_EQ(p.head[1].rfind("batch rt.spc", 0), 0u);
    EXPECT_EQ(p.head[2].rfind("str rt.str", 0), 0u);
    EXPECT_EQ(p.head[3].rfind("file rt.dat", 0), 0u);
    EXPECT_EQ(p.head[4].rfind("geo rt.geo", 0), 0u);
    EXPECT_EQ(p.head[5], "element Si   ");
    EXPECT_EQ(p.head[6], " depth(at/cm2) element>0 element depth(nm)");
    ASSERT_FALSE(p.lines.empty());
    // Four fields of 13 characters, each followed by a blank; the blank after the last
    // field ends no record.
    for (const auto& l : p.lines) {
        ASSERT_EQ(l.size(), 55u) << l;
        for (std::size_t f = 0; f < 4; ++f) {
            const std::string field = l.substr(14 * f, 13);
            if (f < 3) {
                EXPECT_EQ(l[14 * f + 13], ' ') << l;
            }
            const auto e = field.find('E');
            ASSERT_NE(e, std::string::npos) << l;
            EXPECT_EQ(e, 9u) << l;
            EXPECT_EQ(field.substr(e - 8, 2), "0.") << l;
        }
    }
}

TEST_F(PointByPoint, DetectorWidthStartsTheWalkAboveTheSurface) {
    make_round_trip();
    resolution(10.0f);
    simulate_and_postprocess();
    const auto p = read_profile("rt010101.dat");
    ASSERT_GT(p.rows.size(), 20u);
    const std::int32_t cs = surface_channel(k_si());
    const std::int32_t first = cs + 15;  // int(3 x 10 / 2) channels above
    for (std::int32_t i = 0; i < 15; ++i) {
        const double e = energy(first - i);
        SCOPED_TRACE(first - i);
        EXPECT_LT(p.rows[static_cast<std::size_t>(i)][0], 0.0);
        EXPECT_NEAR(p.rows[static_cast<std::size_t>(i)][0], depth_of(k_si(), e),
                    depth_tolerance(k_si(), e, depth_of(k_si(), e)));
        // Above the surface the nanometre depth comes from the first layer's density.
        EXPECT_NEAR(p.rows[static_cast<std::size_t>(i)][3],
                    p.rows[static_cast<std::size_t>(i)][0] / 5.0,
                    1e-5 * std::abs(p.rows[static_cast<std::size_t>(i)][0]));
    }
    EXPECT_GT(p.rows[15][0], 0.0);
}

TEST_F(PointByPoint, WalkPastTheDeepestLayerExtrapolatesAndStops) {
    make_round_trip();
    resolution(10.0f);
    simulate_and_postprocess();
    const auto p = read_profile("rt010101.dat");
    const std::int32_t first = surface_channel(k_si()) + 15;
    // The first channel whose energy lies below the energy from the bottom of the layer.
    const double bottom = k_si() * e0 - factor_of(k_si()) * 2000.0;
    const std::int32_t beyond = first_channel_below(static_cast<float>(bottom) - 0.01);
    const std::int32_t last = beyond - 10;  // int(2 x 10 / 2) channels further
    ASSERT_EQ(static_cast<std::int32_t>(p.rows.size()), first - last + 1);
    for (std::int32_t c = beyond; c >= last; --c) {
        const auto& r = p.rows[static_cast<std::size_t>(first - c)];
        SCOPED_TRACE(c);
        const double e = energy(c);
        EXPECT_GT(r[0], 2000.0);
        EXPECT_NEAR(r[0], depth_of(k_si(), e), depth_tolerance(k_si(), e, depth_of(k_si(), e)));
    }
    // The nanometre depth keeps growing with the last layer's density.
    const auto& a = p.rows[static_cast<std::size_t>(first - beyond)];
    const auto& b = p.rows.back();
    EXPECT_NEAR((b[3] - a[3]) / ((b[0] - a[0]) / 5.0), 1.0, 1e-4);
}

TEST_F(PointByPoint, NanometreSlopeFollowsTheDensityOfEachLayer) {
    make_round_trip(2, 1000.0f, {5.0f, 2.5f});
    simulate_and_postprocess();
    const auto p = read_profile("rt010101.dat");
    const std::int32_t first = surface_channel(k_si());
    const double interface = k_si() * e0 - factor_of(k_si()) * 1000.0;
    const std::int32_t ci = first_channel_below(interface);
    std::int32_t checked = 0;
    for (std::size_t i = 1; i < p.rows.size(); ++i) {
        const std::int32_t c = first - static_cast<std::int32_t>(i);
        if (c < 3 || std::abs(c - ci) <= 1) continue;
        if (energy(c) < k_si() * e0 - factor_of(k_si()) * 2000.0) break;
        const double slope = (p.rows[i][3] - p.rows[i - 1][3]) / (p.rows[i][0] - p.rows[i - 1][0]);
        SCOPED_TRACE(c);
        EXPECT_NEAR(slope, c > ci ? 1.0 / 5.0 : 1.0 / 2.5, 1e-3);
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

TEST_F(PointByPoint, NegativeCountsGiveANegativeSignedAndAZeroClippedColumn) {
    make_round_trip();
    run();
    const std::int32_t c = surface_channel(k_si()) - 20;
    for (std::int32_t n = 1; n <= NCH; ++n) data(n, 1) = totspc(n, 1);
    data(c, 1) = -5.0f;
    POSTPRO();
    const auto p = read_profile("rt010101.dat");
    const auto& r = p.rows[20];
    EXPECT_LT(r[1], 0.0);
    EXPECT_EQ(r[2], 0.0);
    EXPECT_GT(p.rows[19][2], 0.0);
}

// The correction file of the element non_ruth.cor names (silicon, stem "sipbp").
class CorrectionFile : public PointByPoint {
  protected:
    void name_silicon(std::int32_t skip_first = 0, std::int32_t skip_last = 0,
                      const char* stem = "sipbp") {
        pbp_element = 14;
        pbp_file = stem;
        pbp_skip_low = skip_first;
        pbp_skip_high = skip_last;
    }

    // The walked channels of silicon whose measured and simulated counts are both positive.
    std::int32_t kept_channels(const ProfileFile& p) const {
        const std::int32_t first = surface_channel(k_si());
        std::int32_t kept = 0;
        for (std::size_t i = 0; i < p.rows.size(); ++i) {
            const std::int32_t c = first - static_cast<std::int32_t>(i);
            if (data(c, 1) > 0.0f && partial(1, c, 1) > 0.0f) ++kept;
        }
        return kept;
    }
};

TEST_F(CorrectionFile, NameIsTheBareStemWithSampleAndSpectrumCodes) {
    make_round_trip();
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"sipbp", "sipbp0101.dat"},
        {" si", "si0101.dat"},
        {"  ab  ", "ab0101.dat"},
    };
    for (const auto& [stem, name] : cases) {
        pbp_file = stem;
        EXPECT_EQ(correction_file_name(), name) << stem;
    }
}

TEST_F(CorrectionFile, TabulatedRatioIsReadBackAtEveryKeptChannel) {
    make_round_trip();
    name_silicon();
    tabulated_ratio(1.3f);
    simulate_and_postprocess();
    const auto p = read_profile("rt010101.dat");
    // The profile divides the tabulated ratio out again.
    EXPECT_GT(expect_closed_form(p, k_si(), surface_channel(k_si()), 0.5, 5.0), 140);
    const auto pairs = read_pairs("sipbp0101.dat");
    ASSERT_EQ(static_cast<std::int32_t>(pairs.size()), kept_channels(p));
    ASSERT_GT(pairs.size(), 140u);
    const double lowest = beam_at(k_si(), k_si() * e0 - factor_of(k_si()) * 2000.0) - gain;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(pairs[i].second, 1.3, 1e-6);
        if (i > 0) {
            EXPECT_GT(pairs[i].first, pairs[i - 1].first);
        }
        EXPECT_GT(pairs[i].first, lowest - 2.0);
        EXPECT_LT(pairs[i].first, e0);
        // The values of the lines of the walk, five digits.
        EXPECT_EQ(static_cast<float>(pairs[i].first),
                  static_cast<float>(five_digits(pairs[i].first)));
    }
    // Each energy is the beam energy at a channel less half a channel.
    const std::int32_t inside = surface_channel(k_si()) - 10;
    const double e1 = beam_at(k_si(), energy(inside)) - gain / 2.0;
    bool found = false;
    for (const auto& pr : pairs) found = found || std::abs(pr.first - five_digits(e1)) < 0.11;
    EXPECT_TRUE(found) << e1;
}

TEST_F(CorrectionFile, MeasuredTwiceTheSimulationDoublesTheRatio) {
    make_round_trip();
    name_silicon();
    tabulated_ratio(1.3f);
    simulate_and_postprocess(2.0f);
    const auto pairs = read_pairs("sipbp0101.dat");
    ASSERT_GT(pairs.size(), 140u);
    for (const auto& pr : pairs) EXPECT_NEAR(pr.second, 2.6, 1e-5);
}

TEST_F(CorrectionFile, SkipsDropTheFirstAndLastWalkedPairs) {
    make_round_trip();
    name_silicon();
    tabulated_ratio(1.3f);
    simulate_and_postprocess();
    const auto all = read_pairs("sipbp0101.dat");
    ASSERT_GT(all.size(), 10u);
    const std::size_t m = all.size();
    struct Case {
        std::int32_t first, last;
        std::size_t lo, hi;  // the ascending pairs kept: all[lo .. hi)
    };
    // The walk falls in energy: the first walked are the highest.
    const std::vector<Case> cases = {
        {2, 3, 3, m - 2},
        {0, 1, 1, m},
        {static_cast<std::int32_t>(m), 0, 0, 0},
        {static_cast<std::int32_t>(m) - 4, 4, 0, 0},
        {static_cast<std::int32_t>(m) + 3, 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.last));
        name_silicon(c.first, c.last);
        POSTPRO();
        const auto kept = read_pairs("sipbp0101.dat");
        const std::vector<std::pair<double, double>> expected(
            all.begin() + static_cast<long>(c.lo), all.begin() + static_cast<long>(c.hi));
        EXPECT_EQ(kept, expected);
        EXPECT_TRUE(std::filesystem::exists("sipbp0101.dat"));
    }
}

TEST_F(CorrectionFile, OnlyChannelsWithPositiveCountsGiveLines) {
    make_round_trip();
    name_silicon();
    tabulated_ratio(1.3f);
    run();
    const std::int32_t keep = surface_channel(k_si()) - 30;
    struct Case {
        const char* what;
        std::int32_t skip_first;
        std::size_t lines;
    };
    const std::vector<Case> cases = {
        {"one pair", 0, 1},
        {"one pair skipped", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::int32_t n = 1; n <= NCH; ++n) {
            data(n, 1) = n == keep ? totspc(n, 1) : (n % 2 == 0 ? 0.0f : -1.0f);
            back(n, 1) = 0.0f;
        }
        name_silicon(c.skip_first, 0);
        POSTPRO();
        const auto pairs = read_pairs("sipbp0101.dat");
        ASSERT_EQ(pairs.size(), c.lines);
        if (c.lines == 1) {
            EXPECT_NEAR(pairs[0].second, 1.3, 1e-6);
        }
    }
    // No measured counts at all: an empty file.
    for (std::int32_t n = 1; n <= NCH; ++n) data(n, 1) = 0.0f;
    name_silicon();
    POSTPRO();
    EXPECT_TRUE(std::filesystem::exists("sipbp0101.dat"));
    EXPECT_TRUE(file_lines("sipbp0101.dat").empty());
}

TEST_F(CorrectionFile, NamedElementNotSeenGetsAnEmptyFileAndNoProfile) {
    make_round_trip();
    name_silicon();
    fsigfact(1, 1, 1) = false;
    run();
    {
        std::ofstream old("sipbp0101.dat");
        old << " 1.0 2.0\n";
    }
    for (std::int32_t n = 1; n <= NCH; ++n) data(n, 1) = totspc(n, 1);
    POSTPRO();
    EXPECT_TRUE(std::filesystem::exists("sipbp0101.dat"));
    EXPECT_TRUE(file_lines("sipbp0101.dat").empty());
    EXPECT_FALSE(std::filesystem::exists("rt010101.dat"));
    EXPECT_TRUE(std::filesystem::exists("rt010102.dat"));
}

TEST_F(CorrectionFile, StemThatIsNoPlainNameWritesNoFile) {
    make_round_trip();
    tabulated_ratio(1.3f);
    run();
    for (std::int32_t n = 1; n <= NCH; ++n) data(n, 1) = totspc(n, 1);
    std::filesystem::create_directories("sub");
    for (const char* stem : {"sub/x", "sub\\x", "..x", "../x"}) {
        SCOPED_TRACE(stem);
        name_silicon(0, 0, stem);
        std::filesystem::remove("rt010101.dat");
        std::ostringstream console;
        std::ostream* old = set_console(&console);
        POSTPRO();
        set_console(old);
        EXPECT_EQ(console.str(), std::string(" Correction file stem ") + stem +
                                     " of non_ruth.cor is not a plain name, no correction file "
                                     "written\n");
        EXPECT_TRUE(std::filesystem::exists("rt010101.dat"));
        EXPECT_TRUE(std::filesystem::is_empty("sub"));
        std::size_t files = 0;
        for (const auto& f : std::filesystem::directory_iterator(".")) files += f.is_regular_file();
        EXPECT_EQ(files, 2u);  // the two profiles
    }
    for (const auto& f : std::filesystem::directory_iterator(dir.parent_path()))
        EXPECT_EQ(f.path().filename().string().find("x0101"), std::string::npos);
}

TEST_F(PointByPoint, WriteFailureStopsAndKeepsTheOldFile) {
    make_round_trip();
    run();
    for (std::int32_t n = 1; n <= NCH; ++n) data(n, 1) = totspc(n, 1);
    {
        std::ofstream old("rt010101.dat");
        old << "old\n";
    }
    const WriteFault previous =
        set_write_fault([](const std::string& name) { return name == "rt010101.dat"; });
    std::string text;
    try {
        POSTPRO();
    } catch (const StopRun& s) {
        text = s.text();
    }
    set_write_fault(previous);
    EXPECT_EQ(text, " Write error in file rt010101.dat");
    EXPECT_EQ(file_lines("rt010101.dat"), std::vector<std::string>{"old"});
}

// Reaction products whose energy rises with depth: Q(E) = 5000 - 2E keV, so the product
// gains 2 keV for every keV the beam loses.
class ReactionProfile : public PostproFixture {
  protected:
    static constexpr double s_in = 100.0;
    static constexpr double s_out = 20.0;
    static constexpr double sigma = 50.0;
    static constexpr double conc = 0.6;
    static constexpr double nt = 6000.0;  // its signal runs past the last channel
    static constexpr double rise = 2.0 * s_in * 1e-3 - s_out * 1e-3;  // keV per 1e15 at/cm2

    void make_reaction(float fwhm) {
        make_round_trip();
        rbsflag(1) = false;
        nraflag(1) = true;
        nraelem(1) = 1;
        anra(1) = 0.0f;
        bnra(1) = 5.0f;
        cnra(1) = -2.0f;
        thick(1) = static_cast<float>(nt);
        amnt(1, 1) = static_cast<float>(conc);
        amnt(2, 1) = static_cast<float>(1.0 - conc);
        for (std::int32_t e = 1; e <= 2; ++e) {
            for (std::int32_t k = 0; k <= innstop; ++k) {
                nnstop(e, k, 1, 1) = static_cast<float>(s_in);
                nnstop(e, k, 1, 2) = static_cast<float>(s_out);
            }
        }
        angles(0.0, 0.0);
        nnr(1, 1) = 2;
        xnr(1, 1, 1) = 1.0f;
        xnr(2, 1, 1) = 4000.0f;
        ynr(1, 1, 1) = static_cast<float>(sigma);
        ynr(2, 1, 1) = static_cast<float>(sigma);
        MAKE_NONRUTCS(1, 1);
        resolution(fwhm);
        LAYERM();
        SPCTRM_NRA();
        for (std::int32_t c = 1; c <= NCH; ++c) {
            data(c, 1) = totspc(c, 1);
            back(c, 1) = 0.0f;
        }
        POSTPRO();
    }
};

TEST_F(ReactionProfile, EnergiesRisingWithDepthAreWalkedUpToTheLastChannelsButTwo) {
    make_reaction(0.0f);
    const auto p = read_profile("rt010101.dat");
    ASSERT_TRUE(p.exists);
    // Surface product energy 1000 keV on the upper edge of channel 500: the surface channel
    // is the one above it, and the walk runs to channel 1024 - 2.
    const std::int32_t first = 501;
    ASSERT_EQ(static_cast<std::int32_t>(p.rows.size()), 1022 - first + 1);
    std::int32_t checked = 0;
    for (std::size_t i = 0; i < p.rows.size(); ++i) {
        const std::int32_t c = first + static_cast<std::int32_t>(i);
        const double d = (energy(c) - 1000.0) / rise;
        SCOPED_TRACE(c);
        EXPECT_NEAR(p.rows[i][0], d, 5e-5 * d + 1e-2);
        if (c < first + 3) continue;
        EXPECT_NEAR(p.rows[i][2] / (100.0 * conc), 1.0, 1e-4);
        ++checked;
    }
    EXPECT_GT(checked, 500);
}

TEST_F(ReactionProfile, DetectorWidthStartsTheWalkBelowTheSurface) {
    make_reaction(10.0f);
    const auto p = read_profile("rt010101.dat");
    const std::int32_t first = 501 - 15;
    ASSERT_EQ(static_cast<std::int32_t>(p.rows.size()), 1022 - first + 1);
    // Channel 500 ends on the surface energy itself: depth 0.
    for (std::int32_t i = 0; i < 15; ++i) {
        const double d = (energy(first + i) - 1000.0) / rise;
        EXPECT_LE(p.rows[static_cast<std::size_t>(i)][0], 0.0);
        EXPECT_NEAR(p.rows[static_cast<std::size_t>(i)][0], d, 5e-5 * std::abs(d) + 1e-2);
    }
}

}  // namespace
}  // namespace qvr::spectest
