// The pile-up driver's paths for spectra without a pile-up correction.
#include "engine/simulation/pileup.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/tests/sample_arrays.hpp"

using namespace qvr;

namespace {

// Drives XPILEUP through the global state arrays and checks what it leaves in back, pup, the
// console and the result file. The first fixture covers spectra that must come out uncorrected.
// The later ones build on PileupFixture: one swaps the pulse-shape model for a stub to see the
// compressed working spectrum, another lets its SetUp write a result file that the test bodies
// then reuse, damage or parse. Since the state is global and a stored result can be picked up
// again, a test that calls XPILEUP repeatedly has to reset settings, console or file in between.
class Pileup : public ::testing::Test {
  protected:
    qvr::testing::SampleArrays arrays{1, 1, 1, true};
    void SetUp() override {
        fmultspec.deallocate();
        fmultspec.allocate(1, 1);
        fmultspec = 0;
        iong = 1;
        nchcompr(1) = 16;
        rbsflag(1) = true;
    }
    void TearDown() override { fmultspec.deallocate(); }
};

TEST_F(Pileup, NoCorrectionLeavesTheBackgroundAndWritesNothing) {
    struct Case {
        const char* name;
        bool pixe, sims, nrp;
        std::int32_t link;
        float live, tw;
        bool pup_cleared;
    };
    // rbsflag stays true from SetUp in every row, so the other kind flag or the link must stop the
    // correction by itself. Those four rows leave pup untouched; the two rows that fail on live
    // time or pulse time have pup zeroed first. The pulse time of 1e-15 is tiny but not zero, so
    // it is not enough to compare with exactly zero.
    for (const Case& c : {Case{"PIXE", true, false, false, 0, 100.0F, 1e-6F, false},
                          Case{"SIMS", false, true, false, 0, 100.0F, 1e-6F, false},
                          Case{"resonance", false, false, true, 0, 100.0F, 1e-6F, false},
                          Case{"linked spectrum", false, false, false, 2, 100.0F, 1e-6F, false},
                          Case{"no live time", false, false, false, 0, 0.0F, 1e-6F, true},
                          Case{"no pulse time", false, false, false, 0, 100.0F, 1e-15F, true}}) {
        SCOPED_TRACE(c.name);
        pixeflag(1) = c.pixe;
        simsflag(1) = c.sims;
        nrpflag(1) = c.nrp;
        fmultspec(1, 1) = c.link;
        livetime(1) = c.live;
        pilupfct(1) = c.tw;
        // Two different non-zero fill values let the checks tell an untouched array from a cleared
        // one.
        pup = 3.0F;
        back = 5.0F;
        // This fixture runs in whatever directory the test was started from, so the entry count is
        // compared before and after instead of expecting an empty folder.
        const auto files = std::distance(std::filesystem::directory_iterator("."),
                                         std::filesystem::directory_iterator());
        XPILEUP();
        for (std::int32_t ch = 1; ch <= 16; ++ch) {
            ASSERT_EQ(back(ch, 1), 5.0F);
            ASSERT_EQ(pup(ch), c.pup_cleared ? 0.0F : 3.0F);
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                                std::filesystem::directory_iterator()),
                  files);
    }
}

}  // namespace

#include <cmath>
#include <vector>

#include "engine/simulation/compression.hpp"
#include "engine/simulation/tests/pileup_fixture.hpp"

namespace {

using Driver = qvr::testing::PileupFixture;

TEST_F(Driver, FileNameIsTheFittedSpectrumNameOfKindU) {
    struct Case {
        const char* batch;
        std::int32_t spectrum;
        const char* name;
    };
    // At most three characters of the batch name before the dot are kept, followed by u:
    // longname.spc gives lon, a.b gives just a. The last two digits follow iong, so spectrum 2
    // ends in 02.
    for (const Case& c : {Case{"abc.spc", 2, "abcu0102.dat"}, Case{"a.b", 1, "au0101.dat"},
                          Case{"longname.spc", 1, "lonu0101.dat"}}) {
        namebatch = c.batch;
        iong = c.spectrum;
        EXPECT_EQ(pileup_file_name(), c.name);
    }
}

// What the calculation runs on: the working channel count, the compression factor and, for
// the pulse-shape model, the working spectrum it receives.
TEST_F(Driver, WorkingAxisByMethodAndSpeedFile) {
    struct Case {
        const char* name;
        std::int32_t method, channels, speed;
        std::int32_t working, factor, first;
    };
    // Speed 0 lets the method choose the target, 512 for method 2 and 256 for methods 3 and 4;
    // speed 1 keeps all channels, and other values are the target itself. The factor is the
    // integer quotient, at least 1: 1000 / 256 gives 3, 600 / 512 gives 1. With 200 channels the
    // target drops to 200.
    for (const Case& c :
         {Case{"GA, 600", 2, 600, 0, 512, 1, 4}, Case{"GA, 1024", 2, 1024, 0, 512, 2, 4},
          Case{"WG, 1000", 3, 1000, 0, 256, 3, 2}, Case{"QH, speed 128", 1, 1024, 128, 128, 8, 2},
          Case{"QH, speed 1", 1, 1024, 1, 1024, 1, 4}, Case{"GA, speed 1", 2, 1024, 1, 1024, 1, 4},
          Case{"MG, by method", 4, 1000, 0, 256, 3, 2},
          Case{"MG, 200 channels", 4, 200, 0, 200, 1, 2},
          Case{"WG, speed 512", 3, 1024, 512, 512, 2, 4}}) {
        SCOPED_TRACE(c.name);
        single_line(1, c.channels, 60, 1e5F, c.method);
        // Counts in the very last channel show whether it is covered: with 1000 channels and
        // factor 3, 333 working channels reach only to channel 999.
        data(c.channels, 1) = 10.0F;
        ipilespeed = c.speed;
        PileupWindow seen;
        std::int32_t seen_channels = 0;
        float seen_sum = 0.0F;
        // The stub holds references to locals of this loop pass, so each pass installs its own
        // before calling XPILEUP.
        pulse_shape_model() = [&](const PileupWindow& w) {
            seen = w;
            seen_channels = nchcompr(1);
            for (std::int32_t i = 1; i <= w.n; ++i) {
                seen_sum += data(i, 1);
                pup(i) = 1.0F;
            }
        };
        XPILEUP();
        EXPECT_EQ(npileup_ch, c.working);
        EXPECT_EQ(pilecmpr, c.factor);
        if (c.method >= 3) {
            const std::int32_t n = c.channels / c.factor;
            EXPECT_EQ(seen.n, n);
            EXPECT_EQ(seen_channels, n);
            EXPECT_EQ(seen.d, c.first);
            // The working spectrum holds every count of the channels it covers.
            EXPECT_EQ(seen_sum, n * c.factor == c.channels ? 1e5F + 10.0F : 1e5F);
            // The stub puts 1 into each working channel, and spreading it back must conserve that
            // total. With factor 3 each of the channels 1 to 999 receives 1/3, and channel 1000,
            // outside the working axis, stays at 0.
            for (std::int32_t i = 1; i <= n * c.factor; ++i) {
                ASSERT_FLOAT_EQ(back(i, 1), 1.0F / static_cast<float>(c.factor)) << i;
            }
            for (std::int32_t i = n * c.factor + 1; i <= c.channels; ++i) {
                ASSERT_EQ(back(i, 1), 0.0F) << i;
            }
        }
        EXPECT_EQ(nchcompr(1), c.channels);
        EXPECT_EQ(data(60, 1), 1e5F);
        EXPECT_EQ(data(c.channels, 1), 10.0F);
        EXPECT_EQ(xcmprfct(1), 1.0F);
        // A stored result that matched would be reused and the stub never called, so no case may
        // leave its file to the next.
        std::filesystem::remove(dir_ / "abcu0101.dat");
    }
}

TEST_F(Driver, DiscriminatorChannelOnTheWorkingAxis) {
    single_line(1, 512, 60, 1e5F, 3);
    f_lld(1) = true;
    lld(1) = 21;
    std::int32_t during = 0;
    pulse_shape_model() = [&](const PileupWindow&) { during = lld(1); };
    XPILEUP();
    EXPECT_EQ(pilecmpr, 2);
    // Working channel 11 covers file channels 21 and 22, so the odd discriminator channel 21
    // rounds up; plain integer division would give 10, one channel too low.
    EXPECT_EQ(during, 11);
    EXPECT_EQ(lld(1), 21);
}

TEST_F(Driver, UnknownFilterCodeStops) {
    single_line(1, 512, 60, 1e5F, 4);
    crrc_molodtsov(1) = 3;
    try {
        XPILEUP();
        // FAIL() returns from the test, so a call that comes back normally never reaches the text
        // comparison.
        FAIL() << "no stop";
    } catch (const StopRun& e) {
        EXPECT_EQ(e.text(),
                  " Pile-up filter code   3 of geometry file first.geo is neither 1 nor 2");
    }
}

// Compressing by two and running the pair calculation on 512 channels gives the pile-up of
// the full calculation on 1024 channels to within one working channel.
TEST_F(Driver, CompressedCalculationAgreesWithTheFullOne) {
    // A Gaussian of height 2e4 and width 12 channels. Its centre, 300.5, falls on the border
    // between two working channels when channels are joined in pairs.
    const auto peak = [](std::int32_t i) {
        const double u = (i - 300.5) / 12.0;
        return static_cast<float>(2e4 * std::exp(-0.5 * u * u));
    };
    const auto run = [&](std::int32_t method, std::int32_t speed) {
        // Called with zero counts only to reset the spectrum and its settings, because the loop
        // below fills every channel.
        single_line(1, 1024, 300, 0.0F, method);
        for (std::int32_t i = 1; i <= 1024; ++i) data(i, 1) = peak(i);
        exp_par(2, 1) = 5.0F;
        exp_par(5, 1) = 1e-5F;
        f_lld(1) = true;
        lld(1) = 40;
        // Without amplitude spread method 2 gives the same result as method 1, so any difference
        // between the two runs comes from compression alone.
        gamma_amsel(1) = 0.0F;
        ipilespeed = speed;
        XPILEUP();
        std::vector<float> out(1025);
        for (std::int32_t i = 1; i <= 1024; ++i) out[i] = back(i, 1);
        std::filesystem::remove(dir_ / "abcu0101.dat");
        return out;
    };
    const std::vector<float> full = run(1, 0);
    EXPECT_EQ(pilecmpr, 1);
    const std::vector<float> compressed = run(2, 0);
    EXPECT_EQ(pilecmpr, 2);
    for (std::int32_t i = 1; i <= 1024; ++i) {
        ASSERT_EQ(data(i, 1), peak(i)) << i;
    }
    // Calibration and discriminator must return exactly, not merely to rounding, or they would
    // drift over repeated calls.
    EXPECT_EQ(nchcompr(1), 1024);
    EXPECT_EQ(exp_par(1, 1), 1.0F);
    EXPECT_EQ(exp_par(2, 1), 5.0F);
    EXPECT_EQ(exp_par(5, 1), 1e-5F);
    EXPECT_EQ(xcmprfct(1), 1.0F);
    EXPECT_EQ(lld(1), 40);
    double sum_full = 0, sum_compressed = 0;
    // The search starts well above the peak at 300.5. Energies add, so two pulses of about 306.4
    // keV make 612.8 keV, which puts the pair peak near channel 604.
    std::int32_t top_full = 400, top_compressed = 400;
    for (std::int32_t i = 1; i <= 1024; ++i) {
        sum_full += full[i];
        sum_compressed += compressed[i];
        if (i > 400 && full[i] > full[top_full]) top_full = i;
        if (i > 400 && compressed[i] > compressed[top_compressed]) top_compressed = i;
    }
    EXPECT_NEAR(sum_compressed, sum_full, 0.01 * std::fabs(sum_full));
    // One working channel is two file channels of about 1 keV each.
    const auto energy = [](std::int32_t ch) { return (1e-5 * ch + 1.0) * ch + 5.0; };
    EXPECT_LE(std::fabs(energy(top_compressed) - energy(top_full)), 4.0);
}

class Reuse : public qvr::testing::PileupFixture {
  protected:
    void SetUp() override {
        PileupFixture::SetUp();
        single_line(1, 512, 100, 1e5F, 1);
        data(150, 1) = 3e4F;
        data(151, 1) = 2.5e4F;
        data(40, 1) = 7.0F;
        XPILEUP();
        for (std::int32_t i = 1; i <= 512; ++i) first_.push_back(back(i, 1));
        // Without this reset, a second call that added nothing would still leave the first result
        // in back and pass the comparison.
        for (std::int32_t i = 1; i <= 512; ++i) back(i, 1) = 0.0F;
        clear_console();
    }
    // Searches everything printed since the last clear_console(), so the console has to be cleared
    // before the call being judged.
    bool reused() const {
        return console_text().find(" previously calculated pileup is used: abcu0101.dat\n") !=
               std::string::npos;
    }
    std::vector<float> first_;
};

TEST_F(Reuse, SameSettingsAndDataAddTheSamePileup) {
    XPILEUP();
    EXPECT_TRUE(reused()) << console_text();
    EXPECT_EQ(console_text().find("calculate pile-up"), std::string::npos);
    // The comparison is exact: the pile-up taken from the text file must equal the computed one
    // float for float.
    for (std::int32_t i = 1; i <= 512; ++i) ASSERT_EQ(back(i, 1), first_[i - 1]) << i;
    EXPECT_EQ(filepu(1), "abcu0101.dat");
}

TEST_F(Reuse, ChangedSettingsDataOrFileRecomputeIt) {
    const std::string file = read("abcu0101.dat");
    struct Case {
        const char* name;
        std::function<void()> change;
        bool reused;
    };
    // Builds a change that keeps only the first `records` lines of the good file. The count is
    // captured by value because the returned lambda outlives this call's parameter.
    const auto cut_after = [&](int records) {
        return [&, records] {
            std::string text = file;
            std::size_t at = 0;
            for (int r = 0; r < records; ++r) at = text.find('\n', at) + 1;
            write("abcu0101.dat", text.substr(0, at));
        };
    };
    // The gain has a tolerance, so 0.5 % off is accepted and 1.5 % is not, while the live time is
    // refused at the same 0.5 %. The cuts fall inside the 18 setting records and, at 23, five
    // records into the channel table.
    for (const Case& c : {
             Case{"gain 0.5 % off", [] { exp_par(1, 1) = 1.005F; }, true},
             Case{"gain 1.5 % off", [] { exp_par(1, 1) = 1.015F; }, false},
             Case{"purco changed", [] { purco(1) = 1.3F; }, false},
             Case{"live time changed", [] { livetime(1) = 100.5F; }, false},
             Case{"one data channel edited", [] { data(300, 1) = 1.0F; }, false},
             Case{"file cut after record 10", cut_after(10), false},
             Case{"file cut after 5 channel records", cut_after(23), false},
         }) {
        SCOPED_TRACE(c.name);
        // The intact file is put back first because a recomputation overwrites it, and c.change()
        // must come after this and the settings so that its edit survives.
        write("abcu0101.dat", file);
        single_line(1, 512, 100, 1e5F, 1);
        data(150, 1) = 3e4F;
        data(151, 1) = 2.5e4F;
        data(40, 1) = 7.0F;
        c.change();
        clear_console();
        XPILEUP();
        EXPECT_EQ(reused(), c.reused) << console_text();
        if (!c.reused) {
            EXPECT_NE(console_text().find("calculate pile-up"), std::string::npos);
            const std::string now = read("abcu0101.dat");
            // A recomputation must replace even a truncated file with a complete one.
            EXPECT_EQ(std::count(now.begin(), now.end(), '\n'), 18 + 512);
        }
    }
}

TEST_F(Reuse, FileHoldsTheSettingsThenOneRecordPerChannel) {
    const std::string text = read("abcu0101.dat");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 18U + 512U);
    EXPECT_EQ(lines[0], " 0");
    EXPECT_EQ(lines[1], " F");
    EXPECT_EQ(lines[3], " T");
    EXPECT_EQ(lines[4], " 1");
    EXPECT_EQ(std::strtof(lines[5].c_str(), nullptr), 1e-6F);
    EXPECT_EQ(std::strtof(lines[7].c_str(), nullptr), 1.9F);
    EXPECT_EQ(lines[16], " 512");
    // Five columns of 15 characters make 75. With 18 setting lines and zero-based indexing,
    // channel c sits at lines[17 + c].
    for (std::size_t r = 18; r < lines.size(); ++r) ASSERT_EQ(lines[r].size(), 75U) << r;
    // Channel 100: the pile-up, two zero columns, the net counts and their positive part.
    std::istringstream ch(lines[17 + 100]);
    float p, g, l, net, pos;
    ch >> p >> g >> l >> net >> pos;
    EXPECT_EQ(p, first_[99]);
    EXPECT_EQ(g, 0.0F);
    EXPECT_EQ(l, 0.0F);
    // Channel 100 loses counts, so p is negative and the net value lies above 1e5. Floats of that
    // size are 1/128, about 0.008, apart, hence the tolerance of 0.01.
    EXPECT_NEAR(net, 1e5F - p, 0.01F);
    EXPECT_EQ(pos, net);
    EXPECT_EQ(lines[17 + 1].substr(0, 15), "  0.0000000E+00");
}

}  // namespace
