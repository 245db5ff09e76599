// The Markov chain of the uncertainty estimate, driven through the fitting seam and the chain
// driver's own seam: its sizes, the accept tests, the chain files and their names, the sweep
// bound, and a linear toy whose posterior is Gaussian in closed form.

#include "engine/fitting/newbag_latent.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/initia.hpp"
#include "engine/fitting/latent_diff.hpp"
#include "engine/fitting/recalc.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/fitting/tests/chain_fixture.hpp"
#include "engine/fitting/transit.hpp"
#include "engine/fitting/transit_latent.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/batch_arrays.hpp"

namespace qvr::testing {
namespace {

// ---------------------------------------------------------------------------------------------
// Sizes.

TEST(ChainSizes, TableOfIterationCountsAndSwitches) {
    struct Case {
        std::int32_t n;
        bool profile, mcoeff, nonrut;
        std::int32_t b, p, s;
        float p_local;  // < 0: not checked
    };
    const Case cases[] = {
        {1000, false, false, false, 333, 2, 166, 0.002f},
        {100000, false, false, false, 20000, 15, 1001, -1.0f},
        {100000, true, false, false, 20000, 19, 1001, -1.0f},
        {10000, false, true, false, 2000, 2, 1000, 0.001f},
        // Very short chains still sweep: one state of burn-in, one sweep per cycle.
        {5, false, false, false, 1, 2, 1, -1.0f},
    };
    for (const Case& c : cases) {
        const ChainSizes s = chain_sizes(c.n, c.profile, c.mcoeff, c.nonrut);
        EXPECT_EQ(s.burn, c.b) << c.n;
        EXPECT_EQ(s.cycles, c.p) << c.n;
        EXPECT_EQ(s.sweeps, c.s) << c.n;
        if (c.p_local >= 0.0f) {
            EXPECT_FLOAT_EQ(s.p_local_search, c.p_local) << c.n;
        }
    }
    EXPECT_EQ(chain_sizes_line(chain_sizes(1000, false, false, false)),
              " Minimum number of burn-in LM =   333 Minimum number of burn-in cycles =  2 "
              "Proposed per cycle =  166");
}

TEST(ChainSizes, StateAndBlockNamesGrowPastTheirDigits) {
    const std::pair<std::int32_t, std::string> states[] = {
        {1, "m00001.dat"}, {99999, "m99999.dat"}, {100000, "m100000.dat"}};
    for (const auto& [n, name] : states) EXPECT_EQ(chain_state_file_name('m', n), name);
    EXPECT_EQ(chain_state_file_name('b', 42), "b00042.dat");
    const std::pair<std::int32_t, std::string> blocks[] = {
        {0, "00"}, {7, "07"}, {99, "99"}, {100, "100"}};
    for (const auto& [b, code] : blocks) EXPECT_EQ(chain_block_code(b), code);
}

// ---------------------------------------------------------------------------------------------
// A toy sample of one spectrum: y_k = t a_k + c b_k, t the thickness of the only layer, c the
// fitted offset exp_par(2, 1); the objective is sum (y - d)^2 / v with noise-free data d at
// (t*, c*) and v = 4 + d.

class ChainToy : public ChainSample {
  public:
    static constexpr int kChannels = 200;
    static constexpr double kT = 500.0;
    static constexpr double kC = 50.0;
    std::vector<double> a, b, d, v;
    std::mt19937 gen;
    long objective_calls = 0;
    // Extra rise of the objective at every call (the bounded-chain toy).
    double rise = 0.0;
    std::vector<std::pair<double, double>> recorded;
    long layer_tests = 0, layer_accepts = 0, spec_sweeps = 0, spec_accepts = 0;

    void SetUp() override {
        ChainSample::SetUp();
        keep(error2);
        keep(mcmc_profile_search);
        keep(chain_flags::acc_any);
        keep(p_local_search);
        keep(fit_spec_now);
        keep(flagchain);
        keep(laycomp_rare);
        chain_flags::acc_any = false;
        for (int k = 1; k <= kChannels; ++k) {
            const double x = (k - 90.0) / 25.0;
            a.push_back(std::exp(-0.5 * x * x));
            b.push_back(k / 100.0);
        }
        for (int k = 0; k < kChannels; ++k) {
            d.push_back(kT * a[k] + kC * b[k]);
            v.push_back(4.0 + d.back());
        }
        make(1, 1, 1);
        ivar_nlay = 0;
        ivar_thick = 1;
        ivar_comp = 0;
        mcmc_kind = 2;
        mcmc_profile_search = false;
        error2 = 0.0f;
        layers({500.0f});
        thick_min = 0.0f;
        nrois(1) = 1;
        xini(1, 1) = 1;
        xfin(1, 1) = kChannels;
        flag4par_iong(2, 1) = true;
        exp_par(2, 1) = 50.0f;
        entry_points().INIT_NTESKSIM = [] {};
        entry_points().WRITE = [](float&) {};
        FitSeam& fs = fit_seam();
        fs.NTESKSIM = [this](float& x2) {
            ++objective_calls;
            const double t = thick(1);
            const double c = exp_par(2, 1);
            double s = 0.0;
            for (int k = 0; k < kChannels; ++k) {
                const double r = t * a[k] + c * b[k] - d[k];
                s += r * r / v[k];
            }
            s += rise * static_cast<double>(objective_calls);
            chig(1) = static_cast<float>(s);
            x2 = chig(1);
            iong = 2;
        };
        fs.LIMIT3 = [](float, std::int32_t k, std::int32_t g) {
            if (k == 2) exp_par(2, g) = std::clamp(exp_par(2, g), 0.0f, 100.0f);
        };
        fs.LIMIT = [] {};
        fs.STRAGGLING = [] { ADD_FAILURE() << "no spectrum computes its spread by straggling"; };
        seed(1);
        ChainDriverSeam& cs = chain_driver_seam();
        // The widths the linearised updates give this linear toy: the conditional deviations.
        cs.CALL_PERTURBL = [this](float) {
            sl_thick(1) = static_cast<float>(1.0 / std::sqrt(fisher()[0]));
            sl_par(1, 2) = static_cast<float>(1.0 / std::sqrt(fisher()[2]));
        };
        cs.ERMEDAV = [this] {
            recorded.emplace_back(thick(1), exp_par(2, 1));
            ERMEDAV();
        };
        cs.TRANSIT_LATENT = [this](float& x2) {
            const std::size_t before = chain_console_buffer().size();
            TRANSIT_LATENT(x2);
            const std::string lines = chain_console_buffer().substr(before);
            for (std::size_t at = lines.find(" accept"); at != std::string::npos;
                 at = lines.find(" accept", at + 1)) {
                ++layer_accepts;
            }
            for (std::size_t at = lines.find("\n"); at != std::string::npos;
                 at = lines.find("\n", at + 1)) {
                ++layer_tests;
            }
            ++spec_sweeps;
            if (chain_flags::acc_spec) ++spec_accepts;
        };
    }

    void TearDown() override {
        restore_chain_driver_seam();
        chain_console_buffer().clear();
        ChainSample::TearDown();
    }

    void seed(unsigned s) {
        gen.seed(s);
        FitSeam& fs = fit_seam();
        fs.R = [this] {
            std::uniform_real_distribution<float> u(1e-7f, 1.0f);
            return u(gen);
        };
        fs.RGAUSS = [this] {
            std::normal_distribution<float> g(0.0f, 1.0f);
            return g(gen);
        };
    }

    // J^T V^-1 J with J = [a, b]: F11, F12, F22.
    std::vector<double> fisher() const {
        double f11 = 0, f12 = 0, f22 = 0;
        for (int k = 0; k < kChannels; ++k) {
            f11 += a[k] * a[k] / v[k];
            f12 += a[k] * b[k] / v[k];
            f22 += b[k] * b[k] / v[k];
        }
        return {f11, f12, f22};
    }

    static std::string file(const std::string& name) {
        std::ifstream f(name, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

TEST_F(ChainToy, PosteriorOfALinearToyIsTheClosedFormGaussian) {
    const std::vector<double> f = fisher();
    const double det = f[0] * f[2] - f[1] * f[1];
    const double sig_t = std::sqrt(f[2] / det);
    const double sig_c = std::sqrt(f[0] / det);
    const double rho = -f[1] / std::sqrt(f[0] * f[2]);
    ASSERT_LT(rho, -0.3);  // the toy is correlated
    mcmc_iter = 20000;
    std::string chains[3];
    for (unsigned s = 1; s <= 3; ++s) {
        seed(s);
        recorded.clear();
        layer_tests = layer_accepts = spec_sweeps = spec_accepts = 0;
        thick(1) = 500.0f;
        exp_par(2, 1) = 50.0f;
        float x2 = 0.0f;
        fit_seam().NTESKSIM(x2);
        const float chig_before = chig(1);
        const float var_move_before = var_move;
        const float thick_min_before = thick_min;

        NEWBAG_LATENT();

        ASSERT_EQ(recorded.size(), 20000u) << s;
        double st = 0, sc = 0, stt = 0, scc = 0, stc = 0;
        for (const auto& [t, c] : recorded) {
            st += t;
            sc += c;
        }
        const double n = static_cast<double>(recorded.size());
        const double mt = st / n, mc = sc / n;
        for (const auto& [t, c] : recorded) {
            stt += (t - mt) * (t - mt);
            scc += (c - mc) * (c - mc);
            stc += (t - mt) * (c - mc);
        }
        const double dt = std::sqrt(stt / n), dc = std::sqrt(scc / n);
        EXPECT_NEAR(mt, kT, 0.1 * sig_t) << s;
        EXPECT_NEAR(mc, kC, 0.1 * sig_c) << s;
        EXPECT_NEAR(dt / sig_t, 1.0, 0.1) << s;
        EXPECT_NEAR(dc / sig_c, 1.0, 0.1) << s;
        EXPECT_NEAR(stc / (n * dt * dc), rho, 0.1) << s;

        // The layer table of the chain sums gives the same thickness statistics.
        const auto lines = read_lines("mcmc01.dat");
        ASSERT_GE(lines.size(), 2u);
        std::string row = lines[1];
        for (char& ch : row) {
            if (ch == '(' || ch == ')') ch = ' ';
        }
        const std::vector<double> tv = numbers(row);
        ASSERT_GE(tv.size(), 2u);
        EXPECT_NEAR(tv[0], kT, 0.1 * sig_t);
        EXPECT_NEAR(tv[1] / sig_t, 1.0, 0.1);
        // ... and the offsets of the main-chain file have the mean of the recorded states.
        double sum_c = 0;
        int nc = 0;
        for (const std::string& l : read_lines("maine0100.dat")) {
            const std::vector<double> w = numbers(l);
            ASSERT_EQ(w.size(), 2u) << l;
            sum_c += w[1];
            ++nc;
        }
        EXPECT_EQ(nc, 20000);
        EXPECT_NEAR(sum_c / nc, kC, 0.1 * sig_c);

        const double layer_rate = static_cast<double>(layer_accepts) / layer_tests;
        const double spec_rate = static_cast<double>(spec_accepts) / spec_sweeps;
        EXPECT_GT(layer_rate, 0.2);
        EXPECT_LT(layer_rate, 0.9);
        EXPECT_GT(spec_rate, 0.2);
        EXPECT_LT(spec_rate, 0.9);

        EXPECT_EQ(thick(1), 500.0f);
        EXPECT_EQ(exp_par(2, 1), 50.0f);
        EXPECT_EQ(chig(1), chig_before);
        EXPECT_FALSE(flagchain);
        EXPECT_EQ(var_move, var_move_before);
        EXPECT_EQ(thick_min, thick_min_before);
        EXPECT_EQ(iong, 2);
        chains[s - 1] = file("mainc0100.dat") + file("maine0100.dat") + file("burnc01.dat");
    }
    EXPECT_NE(chains[0], chains[1]);
    EXPECT_NE(chains[1], chains[2]);
    // The same seed again gives the same files, byte for byte.
    seed(2);
    recorded.clear();
    NEWBAG_LATENT();
    EXPECT_EQ(file("mainc0100.dat") + file("maine0100.dat") + file("burnc01.dat"), chains[1]);
}

TEST_F(ChainToy, InitialLinearisedPasses) {
    // Each pass (the updates with their shift on) halves the distance to the optimum, or, in
    // the last case, doubles it. X2 goes with the square of the distance.
    struct Case {
        float tolerance;
        double factor;
        int passes;
        bool reverted;
    };
    const Case cases[] = {
        {0.0f, 0.5, 3, false},  // zero tolerance: three passes
        {0.5f, 0.5, 3, false},  // X2 falls by 3/4, then by 3/16 of the start: both >= tolerance
        {0.8f, 0.5, 1, false},  // 3/4 < 0.8: one pass
        {0.0f, 2.0, 1, true},   // worse: back to the state before, and no further pass
    };
    const std::vector<double> f = fisher();
    const double det = f[0] * f[2] - f[1] * f[1];
    const double sig_t = std::sqrt(f[2] / det), sig_c = std::sqrt(f[0] / det);
    for (const Case& c : cases) {
        int passes = 0;
        std::vector<std::pair<float, float>> after;
        chain_driver_seam().CALL_PERTURBL = [&](float) {
            sl_thick(1) = static_cast<float>(1.0 / std::sqrt(f[0]));
            sl_par(1, 2) = static_cast<float>(1.0 / std::sqrt(f[2]));
            if (!latent_apply_shift) return;
            ++passes;
            thick(1) = static_cast<float>(kT + c.factor * (thick(1) - kT));
            exp_par(2, 1) = static_cast<float>(kC + c.factor * (exp_par(2, 1) - kC));
        };
        auto inner = chain_driver_seam().TRANSIT_LATENT;
        bool first = true;
        chain_driver_seam().TRANSIT_LATENT = [&](float& x2) {
            if (first) after.emplace_back(thick(1), exp_par(2, 1));
            first = false;
            inner(x2);
        };
        error2 = c.tolerance;
        const float t0 = static_cast<float>(kT + 3.0 * sig_t);
        const float c0 = static_cast<float>(kC - 3.0 * sig_c);
        thick(1) = t0;
        exp_par(2, 1) = c0;
        out.str("");
        mcmc_iter = 5;
        NEWBAG_LATENT();
        EXPECT_EQ(passes, c.passes) << c.tolerance;
        EXPECT_EQ(out.str().find("reverting (yes)") != std::string::npos, c.reverted);
        ASSERT_EQ(after.size(), 1u);
        const double left = c.reverted ? 3.0 : 3.0 * std::pow(0.5, c.passes);
        EXPECT_NEAR(after[0].first, kT + left * sig_t, 1e-3 * sig_t) << c.tolerance;
        EXPECT_NEAR(after[0].second, kC - left * sig_c, 1e-3 * sig_c) << c.tolerance;
        if (c.passes == 3) {
            EXPECT_LT(std::fabs(after[0].first - kT), 0.4 * sig_t);
        }
        // The fitted state is back at the end.
        EXPECT_EQ(thick(1), t0);
        EXPECT_EQ(exp_par(2, 1), c0);
        chain_driver_seam().TRANSIT_LATENT = inner;
    }
}

TEST_F(ChainToy, ChainFilesAndBlocks) {
    // N = 12: B = 4 states of burn-in (N div 3), P = 2 cycles of S = 2 sweeps.
    mcmc_iter = 12;
    chain_driver_seam().block_states = 5;
    NEWBAG_LATENT();
    const std::regex values_line(R"(^[ 0-9]{7} ( ?-?0\.[0-9]{5}E[+-][0-9]{2} )+$)");
    const auto burn = read_lines("burnc01.dat");
    ASSERT_FALSE(burn.empty());
    for (const std::string& l : burn) EXPECT_TRUE(std::regex_match(l, values_line)) << l;
    // Every state is recorded (no cross section or stopping curve sampled), so the numbering
    // runs on from the burn-in into the blocks of five.
    std::int32_t next = static_cast<std::int32_t>(burn.size()) + 1;
    const std::pair<const char*, std::size_t> blocks[] = {
        {"mainc0100.dat", 5}, {"mainc0101.dat", 5}, {"mainc0102.dat", 2}};
    for (const auto& [name, count] : blocks) {
        const auto lines = read_lines(name);
        ASSERT_EQ(lines.size(), count) << name;
        for (const std::string& l : lines) {
            EXPECT_TRUE(std::regex_match(l, values_line)) << l;
            EXPECT_EQ(std::stoi(l.substr(0, 7)), next++) << name;
            // X2 and chig of the one spectrum: equal values.
            const std::vector<double> w = numbers(l);
            ASSERT_EQ(w.size(), 3u);
            EXPECT_EQ(w[1], w[2]);
        }
    }
    EXPECT_FALSE(std::filesystem::exists("mainc0103.dat"));
    for (const char* name : {"maine0100.dat", "maine0101.dat", "maine0102.dat"}) {
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists("burnh01.dat"));
    EXPECT_EQ(recorded.size(), 12u);
    const std::string log = out.str();
    EXPECT_NE(log.find(" Minimum number of burn-in LM =     4 Minimum number of burn-in cycles "
                       "=  2 Proposed per cycle =    2"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" Burn-in "), std::string::npos);
}

TEST_F(ChainToy, FiveIterationsRecordFiveStates) {
    mcmc_iter = 5;
    NEWBAG_LATENT();
    EXPECT_EQ(recorded.size(), 5u);
    EXPECT_EQ(read_lines("mainc0100.dat").size(), 5u);
}

TEST_F(ChainToy, AChainThatNeverAcceptsStopsAtItsBound) {
    // Every call raises X2 by 1e6: nothing is ever accepted, so no state is recorded.
    rise = 1e6;
    mcmc_iter = 30;  // B = 10, P = 2, S = 5: the bound is 2 x max(10, 10) = 20 sweeps
    chain_driver_seam().sweep_factor = 2;
    long sweeps = 0;
    auto inner = chain_driver_seam().TRANSIT_LATENT;
    chain_driver_seam().TRANSIT_LATENT = [&](float& x2) {
        ++sweeps;
        inner(x2);
    };
    NEWBAG_LATENT();
    EXPECT_EQ(sweeps, 20);
    EXPECT_NE(out.str().find(" MCMC chain stopped after 20 sweeps, 0 of 10 states recorded"),
              std::string::npos)
        << out.str();
    EXPECT_TRUE(recorded.empty());
    EXPECT_FALSE(std::filesystem::exists("mcmc01.dat"));
    EXPECT_FALSE(std::filesystem::exists("mainc0100.dat"));
    EXPECT_EQ(thick(1), 500.0f);
    EXPECT_EQ(exp_par(2, 1), 50.0f);
    EXPECT_FALSE(flagchain);
}

// A sampled cross section of three points that the toy's objective does not see: every move of
// it is accepted, so every sweep records a state and writes the state's cross-section file.
class ChainToyCrossSection : public ChainToy {
  public:
    void SetUp() override {
        ChainToy::SetUp();
        keep(fit_sigma);
        keep(fit_sigma_emax);
        keep(fit_stopping);
        fit_sigma = true;
        fit_sigma_index = 1;
        fit_sigma_geom = 1;
        fit_sigma_emax = 1e32f;
        nnr(1, 1) = 3;
        for (std::int32_t p = 1; p <= 3; ++p) {
            innr(p) = p;
            xnr(p, 1, 1) = 1000.0f + 250.5f * p;
            ynr(p, 1, 1) = 1.0f;
            sl_ynr(p, 1, 1) = 0.01f;
        }
        fit_seam().RECALC_NONRUTCS = [] {};
    }
};

TEST_F(ChainToyCrossSection, EveryStateWritesItsCrossSectionFile) {
    // N = 3: B = 1, P = 2, S = 1: two burn-in states, then three of the main chain.
    mcmc_iter = 3;
    NEWBAG_LATENT();
    for (const char* f : {"b00001.dat", "b00002.dat", "m00001.dat", "m00002.dat", "m00003.dat"}) {
        EXPECT_TRUE(std::filesystem::exists(f)) << f;
    }
    EXPECT_FALSE(std::filesystem::exists("b00003.dat"));
    EXPECT_FALSE(std::filesystem::exists("m00004.dat"));
    const auto lines = read_lines("m00003.dat");
    ASSERT_EQ(lines.size(), 3u);
    const std::regex point(R"(^[ 0-9]{5}\.[0-9]{2} [ 0-9-]{4}\.[0-9]{3}$)");
    for (const std::string& l : lines) EXPECT_TRUE(std::regex_match(l, point)) << l;
    EXPECT_EQ(lines[0].substr(0, 8), " 1250.50");
    EXPECT_EQ(out.str().find("no good transition!"), std::string::npos);
}

TEST_F(ChainToyCrossSection, NoCrossSectionMoveNoStateAndTheChainStops) {
    // Every point lies above the sampled window: the cross section never moves, the other
    // classes are accepted, so sweeps are not recorded and say so, until the sweep bound.
    fit_sigma_emax = 100.0f;
    mcmc_iter = 30;
    chain_driver_seam().sweep_factor = 1;
    NEWBAG_LATENT();
    EXPECT_NE(out.str().find(" no good transition!"), std::string::npos);
    EXPECT_NE(out.str().find(" MCMC chain stopped after 10 sweeps, 0 of 10 states recorded"),
              std::string::npos)
        << out.str();
    EXPECT_FALSE(std::filesystem::exists("b00001.dat"));
}

TEST_F(ChainToyCrossSection, AStateRecordedForAStoppingMoveIsCheckedAgain) {
    // Cross section never moved, stopping curve sampled and always accepted.
    fit_sigma_emax = 100.0f;
    fit_stopping = true;
    stop_mol(1) = true;
    for (std::int32_t k = 1; k <= 8; ++k) {
        xmcoeffx(k) = mcoeff(1, 1, 1, k) = 1.0f;
        sl_mcoeff(1, k) = 0.01f;
    }
    fit_seam().RECALC_STOP = [](std::int32_t) {};
    fit_seam().OLDBAG_MCMC = [] {};
    chain_driver_seam().MCMC_INI_MCMC = [] {};
    chain_driver_seam().MCMC_END_MCMC = [] {};
    mcmc_iter = 3;
    NEWBAG_LATENT();
    EXPECT_NE(out.str().find("problem somewhere. Old/real x2 are "), std::string::npos);
    const auto burn = read_lines("burnc01.dat");
    ASSERT_FALSE(burn.empty());
    // The line number, the eight coefficients and X2; then the message.
    EXPECT_EQ(numbers(burn[0]).size(), 10u) << burn[0];
    EXPECT_NE(burn[1].find("problem somewhere. Old/real x2 are "), std::string::npos);
    // In the main chain also chig of the spectrum.
    const auto main = read_lines("mainc0100.dat");
    ASSERT_FALSE(main.empty());
    EXPECT_EQ(numbers(main[0]).size(), 11u) << main[0];
    EXPECT_FALSE(std::filesystem::exists("burnh01.dat"));
}

// The chain's files: one that cannot be opened or that the disk does not take stops the chain
// with a message naming it, and no later state is written.
TEST_F(ChainToyCrossSection, AStateFileThatCannotBeWrittenStopsTheChain) {
    struct Case {
        const char* file;
        bool full;  // the name leads to a full disk; else it is a folder
        std::string message;
        const char* never;  // a file of a later state
    };
    const Case cases[] = {
        {"m00002.dat", false, " Cannot open file m00002.dat", "m00003.dat"},
        {"m00002.dat", true, " Write error in file m00002.dat", "m00003.dat"},
        {"b00001.dat", true, " Write error in file b00001.dat", "b00002.dat"},
        {"burne01.dat", false, " Cannot open file burne01.dat", "b00001.dat"},
        {"mainc0100.dat", true, " Write error in file mainc0100.dat", "m00002.dat"},
        {"maine0100.dat", true, " Write error in file maine0100.dat", "m00002.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The files of the case before, the chain's names starting with b or m.
        std::vector<std::filesystem::path> old;
        for (const auto& e : std::filesystem::directory_iterator(".")) {
            const char first = e.path().filename().string().front();
            if (first == 'b' || first == 'm') old.push_back(e.path());
        }
        for (const auto& f : old) std::filesystem::remove_all(f);
        if (c.full) {
            std::filesystem::create_symlink("/dev/full", c.file);
        } else {
            std::filesystem::create_directory(c.file);
        }
        mcmc_iter = 3;  // two burn-in states, then three of the main chain
        std::string text = "(no stop)";
        try {
            NEWBAG_LATENT();
        } catch (const StopRun& e) {
            text = e.text();
        }
        EXPECT_EQ(text, c.message);
        EXPECT_FALSE(std::filesystem::exists(c.never));
    }
}

// After the local search of a sampled stopping curve, the widths of the linearised stopping
// updates are a twentieth of each coefficient, whatever the search left in them.
TEST_F(ChainToy, StoppingWidthsAreATwentiethOfTheCoefficients) {
    keep(fit_stopping);
    fit_stopping = true;
    stop_mol(1) = true;
    for (std::int32_t k = 1; k <= 8; ++k) {
        xmcoeffx(k) = mcoeff(1, 1, 1, k) = static_cast<float>(2 + k);
        sl_mcoeff(1, k) = 0.01f;
    }
    fit_seam().RECALC_STOP = [](std::int32_t) {};
    fit_seam().OLDBAG_MCMC = [] {
        for (std::int32_t k = 1; k <= 8; ++k) dmcoeff(k) = 7.0f;
    };
    chain_driver_seam().MCMC_INI_MCMC = [] {};
    chain_driver_seam().MCMC_END_MCMC = [] {};
    std::vector<std::vector<float>> seen;
    chain_driver_seam().CALL_PERTURBL = [&](float) {
        std::vector<float> d;
        for (std::int32_t k = 1; k <= 8; ++k) d.push_back(dmcoeff(k));
        seen.push_back(d);
    };
    mcmc_iter = 3;
    NEWBAG_LATENT();
    ASSERT_FALSE(seen.empty());
    for (std::int32_t k = 1; k <= 8; ++k) {
        // 0.15, 0.2, ... 0.5
        EXPECT_FLOAT_EQ(seen[0][static_cast<std::size_t>(k - 1)], 0.05f * (2 + k)) << k;
    }
}

// ---------------------------------------------------------------------------------------------
// Accept tests with a scripted objective and scripted draws.

class AcceptTest : public ChainToy {
  public:
    std::vector<float> x2s;
    std::vector<float> draws;
    std::vector<std::vector<std::int32_t>> marks;

    void script() {
        fit_seam().NTESKSIM = [this](float& x2) {
            std::vector<std::int32_t> m;
            for (std::int32_t g = 1; g <= ngeom(is); ++g) {
                if (recalc_iong(g)) m.push_back(g);
            }
            marks.push_back(m);
            x2 = x2s.at(marks.size() - 1);
            // Only the marked spectra are simulated again.
            for (std::int32_t g : m) chig(g) = x2 + g;
        };
        fit_seam().R = [this] {
            const float u = draws.front();
            draws.erase(draws.begin());
            return u;
        };
    }
};

TEST_F(AcceptTest, MetropolisRuleAndItsLines) {
    struct Case {
        float x2new, u;
        bool accepted;
        const char* line;
    };
    const Case cases[] = {
        {100.0f, 0.0f, true, " accept lt   100.0   100.0\n"},
        {102.0f, 0.3f, true, " accept gt   100.0   102.0\n"},  // exp(-1) = 0.368 > 0.3
        {102.0f, 0.5f, false, " reject gt   100.0   102.0\n"},
    };
    for (const Case& c : cases) {
        script();
        x2s = {c.x2new};
        draws = {c.u};
        chig(1) = 7.0f;
        chain_console_buffer().clear();
        float x2new = 0.0f;
        bool accepted = false;
        ACC_REJ(100.0f, x2new, accepted);
        EXPECT_EQ(accepted, c.accepted) << c.line;
        EXPECT_EQ(x2new, c.x2new);
        EXPECT_EQ(chain_console_buffer(), c.line);
        // A rejected proposal gets the per-spectrum figures of the accepted state back.
        EXPECT_EQ(chig(1), c.accepted ? c.x2new + 1.0f : 7.0f);
        marks.clear();
    }
}

TEST_F(AcceptTest, OneSpectrumTestRecalculatesTheLinkedSpectraAlone) {
    make(3, 1, 1);
    if (fcalibspec.allocated()) fcalibspec.deallocate();
    fcalibspec.allocate(1, 3);
    fcalibspec.fill(0);
    fcalibspec(1, 3) = 1;
    script();
    x2s = {50.0f, 120.0f};
    draws = {0.5f};
    // The accepted state: its figures in both arrays, as every sweep leaves them.
    for (std::int32_t g = 1; g <= 3; ++g) chig(g) = chi_iongx(g) = 10.0f * g;
    iong = 1;
    chain_console_buffer().clear();
    float x2new = 0.0f;
    bool accepted = true;
    ACC_REJ_IONG(100.0f, x2new, accepted);
    fcalibspec.deallocate();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0], std::vector<std::int32_t>{1});
    EXPECT_EQ(marks[1], std::vector<std::int32_t>{3});
    EXPECT_EQ(x2new, 120.0f);  // the last call's value
    EXPECT_FALSE(accepted);    // exp(-10) < 0.5
    EXPECT_EQ(iong, 1);
    EXPECT_TRUE(chain_console_buffer().empty());
    for (std::int32_t g = 1; g <= 3; ++g) EXPECT_EQ(chig(g), 10.0f * g) << g;
}

}  // namespace
}  // namespace qvr::testing
