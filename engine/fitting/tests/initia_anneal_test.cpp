// A whole annealing fit of a toy problem: the uniform start and its schedule from the fit
// initialisation, then the annealing with its progress lines. Two molecules, nlini 20 over
// maxthick 20000, the "Normal cooling" values; the toy's minimum (X2 = 1) is a total
// thickness of 5000 with 30 % of molecule 1 in every layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/initia.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/report_run.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/runtime/console.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

using namespace qvr;

namespace {

struct Progress {
    float t, x2, best;
};

// A field of the exponent form 0.d...dE+dd with `digits` mantissa digits, right-aligned.
bool exponent_field(const std::string& f, std::size_t digits) {
    const std::string v = f.substr(
        f.find_first_not_of(' ') == std::string::npos ? f.size() : f.find_first_not_of(' '));
    if (v.size() != digits + 6 || v.compare(0, 2, "0.") != 0) return false;
    for (std::size_t i = 2; i < 2 + digits; ++i)
        if (!std::isdigit(static_cast<unsigned char>(v[i]))) return false;
    const std::size_t e = 2 + digits;
    return v[e] == 'E' && (v[e + 1] == '+' || v[e + 1] == '-') &&
           std::isdigit(static_cast<unsigned char>(v[e + 2])) &&
           std::isdigit(static_cast<unsigned char>(v[e + 3]));
}

// " T=" E10.3 "  X2=" E11.4 "  Best=" E11.4, e.g. " T= 0.125E+02  X2= 0.3000E+01  Best= ...".
bool progress_line(const std::string& l, Progress& p) {
    if (l.size() != 47 || l.compare(0, 3, " T=") != 0 || l.compare(13, 5, "  X2=") != 0 ||
        l.compare(29, 7, "  Best=") != 0)
        return false;
    const std::string t = l.substr(3, 10), x2 = l.substr(18, 11), best = l.substr(36, 11);
    if (!exponent_field(t, 3) || !exponent_field(x2, 4) || !exponent_field(best, 4)) return false;
    p = {std::stof(t), std::stof(x2), std::stof(best)};
    return true;
}

class InitiaAnneal : public ::testing::Test {
  protected:
    qvr::testing::SampleArrays arrays{1, 2, 2, true};
    std::mt19937 gen;
    std::uniform_real_distribution<float> uni{1e-6F, 1.0F - 1e-6F};
    std::normal_distribution<float> gauss{0.0F, 1.0F};
    long calls = 0;
    long bad_states = 0;
    long temperature_lines = 0;  // lines of the log that start like a progress line
    std::ostringstream out;
    std::ostream* old_console = nullptr;

    static float toy_x2() {
        float total = 0.0F;
        float penalty = 0.0F;
        for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
            total += thick(l);
            const float d = molamnt(1, l) - 0.3F;
            penalty += thick(l) * d * d / 100.0F;
        }
        const float e = (total - 5000.0F) / 100.0F;
        return 1.0F + e * e + penalty;
    }

    // The invariants the profile constraints keep for every state the objective sees.
    bool admissible() const {
        const std::int32_t n = driver_state::nlays;
        if (n < 1 || n > qvr::nlay_fitmax || qvr::nlay_fitmax > 100) return false;
        for (std::int32_t l = 1; l <= n; ++l) {
            if (thick(l) < thick_min) return false;
            if (std::fabs(molamnt(1, l) + molamnt(2, l) - 1.0F) > 1e-5F) return false;
        }
        CONSTRA();
        return qvr::constraints_violated == 0;
    }

    void SetUp() override {
        old_console = set_console(&out);
        restore_fit_seam();
        restore_entry_points();
        fmultspec.deallocate();
        fmultspec.allocate(1, 1);
        fmultspec = 0;
        // One backscattering spectrum without counts and a pure simulation: nothing to smooth.
        rbsflag(1) = true;
        nchcompr(1) = 16;
        nrois(1) = 1;
        xini(1, 1) = 1;
        xfin(1, 1) = 16;
        pure_simulation = true;
        smooth_data = 0;
        fit_method = 1;
        local_search = false;
        simann_prf = false;
        // The profile: two molecules without ranges, no substrate, no formula.
        for (std::int32_t m = 1; m <= 2; ++m) {
            mindepth(m) = 0.0F;
            maxdepth(m) = 1e32F;
            minconc(m) = 0.0F;
            maxconc(m) = 1.0F;
            flag_conc_limitsindepth(m) = false;
        }
        norddept = nordconc = nfelsd = 0;
        maxdepth_max = 1e32F;
        thick_min = 1.0F;
        thick_max = 1e32F;
        f_substrate = false;
        flagformula = false;
        qvr::nlay_fitmax = 100;
        qvr::ivar_nlay = 1;
        qvr::xdmin_ref = 1.0F;
        nlini = 20;
        maxthick = 20000.0F;
        // Normal cooling.
        xacc0 = 0.9F;
        ak = 0.28F;
        bk = 0.52F;
        al = 75.0F;
        bl = 200.0F;
        maxtrans = 100000;
        Tminimo = 0.1F;
        error1 = 0.05F;
        error2 = 0.005F;
        accmax = 0.125F;
        factnlay = 1.0F;
        flagoldb = 1;
        x2_standard = true;
        x2_normalised = false;
        ds_recalc_ratio = 5.0F;
        mw_recalc_ratio = 2.0F;
        ms_recalc_ratio = 2.0F;

        entry_points().WRITE = [](float&) {};
        entry_points().INIT_NTESKSIM = [] {};
        auto& s = fit_seam();
        s.R = [this] { return uni(gen); };
        s.NTESKSIM = [this](float& x2) {
            ++calls;
            if (!admissible()) ++bad_states;
            x2 = toy_x2();
        };
        // A random profile move followed by the constraint pass, as every move generator ends.
        s.TRANSIT = [this] {
            const float v = var_move;
            const auto l = 1 + static_cast<std::int32_t>(uni(gen) * driver_state::nlays);
            if (uni(gen) < 0.5F) {
                thick(l) *= std::exp(0.3F * v * gauss(gen));
            } else {
                const float a = std::clamp(molamnt(1, l) + 0.2F * v * gauss(gen), 0.0F, 1.0F);
                molamnt(1, l) = a;
                molamnt(2, l) = 1.0F - a;
            }
            LIMIT();
        };
        s.TRANSIT_CALIB = [] {};
    }
    void TearDown() override {
        restore_fit_seam();
        restore_entry_points();
        fmultspec.deallocate();
        set_console(old_console);
    }

    // INITIA then SIMANN; the progress lines of the annealing.
    std::vector<Progress> fit(unsigned seed, std::string* log = nullptr) {
        gen.seed(seed);
        calls = 0;
        bad_states = 0;
        temperature_lines = 0;
        INITIA();
        out.str("");
        float t = 0.0F;
        SIMANN(t);
        const std::string text = out.str();
        if (log != nullptr) *log = text;
        std::vector<Progress> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) {
            Progress p{};
            if (l.rfind(" T=", 0) == 0) ++temperature_lines;
            if (progress_line(l, p)) lines.push_back(p);
        }
        return lines;
    }
};

TEST_F(InitiaAnneal, FitsTheToyFromTheUniformStart) {
    std::string log;
    const std::vector<Progress> lines = fit(2027, &log);
    EXPECT_EQ(log.rfind("Start simulated annealing", 0), 0U) << log.substr(0, 200);
    ASSERT_GE(lines.size(), 3U) << log;
    EXPECT_EQ(static_cast<long>(lines.size()), temperature_lines) << log;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].best, lines[i - 1].best) << i;
        // No final stage: the temperature never climbs by more than the largest reheat.
        EXPECT_LE(lines[i].t, 2.5F * lines[i - 1].t) << i;
    }
    EXPECT_EQ(bad_states, 0);
    EXPECT_LE(x2_best, 1.5F);
    EXPECT_FLOAT_EQ(toy_x2(), x2_best);
    EXPECT_GE(calls, 1000);
    EXPECT_LE(calls, 60000);
    // One spectrum: 706 moves per temperature and a cooling factor of 0.522.
    EXPECT_EQ(anneal_moves, 706);
    EXPECT_NEAR(anneal_cool, 0.521977F, 1e-5F);
}

TEST_F(InitiaAnneal, SameSeedsSameLog) {
    std::string a, b, c;
    fit(11, &a);
    fit(11, &b);
    fit(12, &c);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
