#include "engine/simulation/pileup_fast.hpp"

#include <cmath>

#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/calibration.hpp"
#include "engine/simulation/lld.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// E2CHANNEL of the working calibration with the coefficients read once: the pair sums ask it
// for every pair of channels. The arithmetic is E2CHANNEL's own, so the channels agree bit for
// bit; a calibration without an inverse goes to E2CHANNEL, which stops the run.
struct Inverse {
    float g = exp_par(1, iong);
    float o = exp_par(2, iong);
    float q = exp_par(5, iong);
    float gg = g * g;
    float q4 = 4.0F * q;
    float q2 = 2.0F * q;
    float operator()(float E) const {
        const float e = E - o;
        if (q == 0.0F) {
            if (g == 0.0F) return E2CHANNEL(E);
            return e / g;
        }
        const float d = gg - q4 * (0.0F - e);
        if (d > 0.0F) return (std::sqrt(d) - g) / q2;
        if (g == 0.0F) return E2CHANNEL(E);
        return e / g;
    }
};

// out(k) = sum over j = 1 .. min(k - 1, n) of a(j) b(m(k, j)) for k = 1 .. 2n, each term taken
// only when m <= limit; m is the working channel of the energy E(k) - E(j), raised to 1. All
// arrays count from 1 through the pointers' element 0. A channel j without counts adds
// nothing and is skipped; the sums stay those of the full double loop.
void pair_sums(const Inverse& inv, const float* e, const float* a, const float* b, float* out,
               std::int32_t n, std::int32_t limit) {
    for (std::int32_t k = 1; k <= 2 * n; ++k) {
        float s = 0.0F;
        const std::int32_t last = std::min(k - 1, n);
        const float ek = e[k - 1];
        for (std::int32_t j = 1; j <= last; ++j) {
            const float aj = a[j - 1];
            if (aj == 0.0F) continue;
            // Compared as a real first: a channel far outside the spectrum has no integer.
            const float t = std::trunc(inv(ek - e[j - 1]) + 0.5F);
            if (!(t <= static_cast<float>(limit))) continue;
            const std::int32_t m = t < 1.0F ? 1 : static_cast<std::int32_t>(t);
            s += aj * b[m - 1];
        }
        out[k - 1] = s;
    }
}

float pair_chance(float x) {
    const float e = std::exp(-x);
    return e * (1.0F - e);
}

float triple_chance(float x) {
    const float e = std::exp(-x);
    return e * (1.0F - e) * (1.0F - e);
}

}  // namespace

bool FAST_PILEUP(float t_eff) {
    const std::int32_t n = nchcompr(iong);
    const std::int32_t n2 = 2 * n;
    const Inverse inv;
    const float live = livetime(iong);
    for (const auto* a : {&aux1_1024, &aux2_1024, &aux3_1024, &aux4_1024}) {
        if (a->size() < n2) stop(" Pile-up work arrays are shorter than twice the channel count");
    }
    const float* e = aux3_1024.data();
    pup = 0.0F;
    pupgains = 0.0F;
    puplosses = 0.0F;
    say(" calculate pile-up with Tarrow and/or amsel algorithm: fast!");
    const std::int32_t iterations = pure_simulation ? 1 : 5;
    for (std::int32_t it = 1; it <= iterations; ++it) {
        for (std::int32_t i = 1; i <= n; ++i) aux2_1024(i) = std::max(0.0F, data(i, iong) - pup(i));
        for (std::int32_t i = n + 1; i <= n2; ++i) aux2_1024(i) = 0.0F;
        if (f_lld(iong)) {
            EXTEND_LLD_AUX2_1024();
        } else {
            aux2_1024(1) = 0.0F;
            aux2_1024(2) = 0.0F;
        }

        // Pair spectrum.
        float total = 0.0F;
        for (std::int32_t k = 1; k <= n; ++k) total += aux2_1024(k);
        pair_sums(inv, e, aux2_1024.data(), aux2_1024.data(), aux1_1024.data(), n, n);
        if (pile_type(iong) == 2 && gamma_amsel(iong) > 0.0F) INTEGRA_AUTOCORR();

        float s_pair = 0.0F;
        for (std::int32_t k = 1; k <= n2; ++k) s_pair += aux1_1024(k);
        if (s_pair == 0.0F || n2 < 1) {
            say(" pileup factor corrected to 0.");
            pilupfct(iong) = 0.0F;
            return false;
        }

        const float rate = total / live;
        const float x = t_eff * rate;
        const float p_loss = pair_chance(x);
        for (std::int32_t i = 1; i <= n; ++i) pup(i) = -2.0F * p_loss * aux2_1024(i);
        const float y = pile_pur(iong) ? pur(iong) * rate : x;
        const float p_gain = pair_chance(y);
        if (it == iterations) {
            say(fmt("(A,I2,A,2(1X,E11.4))", " prob of losing/gaining counts to pileup in geo ",
                    iong, " is", p_loss, p_gain));
        }
        for (std::int32_t k = 1; k <= n2; ++k)
            aux4_1024(k) = aux1_1024(k) * total * p_gain / s_pair;
        for (std::int32_t i = 1; i <= n; ++i) pup(i) += aux4_1024(i);

        // Triple pile-up: a pair joined by a third pulse.
        for (std::int32_t i = 1; i <= n; ++i) aux2_1024(i) = std::max(0.0F, data(i, iong) - pup(i));
        float total3 = 0.0F;
        float a4 = 0.0F;
        for (std::int32_t k = 1; k <= n; ++k) total3 += aux2_1024(k);
        for (std::int32_t k = 1; k <= n2; ++k) a4 += aux4_1024(k);
        pair_sums(inv, e, aux2_1024.data(), aux4_1024.data(), aux1_1024.data(), n, n2);
        float s3 = 0.0F;
        for (std::int32_t k = 1; k <= n2; ++k) s3 += aux1_1024(k);
        const float rate3 = total3 / live;
        const float x3 = t_eff * rate3;
        const float p3 = triple_chance(x3);
        for (std::int32_t i = 1; i <= n; ++i) pup(i) -= (aux2_1024(i) + aux4_1024(i)) * p3;
        const float y3 = pile_pur(iong) ? pur(iong) * rate3 : x3;
        const float p3g = triple_chance(y3);
        // Without pair gains there is nothing for a third pulse to join.
        if (s3 != 0.0F) {
            for (std::int32_t i = 1; i <= n; ++i) pup(i) += aux1_1024(i) * a4 * p3g / s3;
        }
    }
    return true;
}

void INTEGRA_AUTOCORR() {
    const std::int32_t big_m = 2 * nchcompr(iong);
    const float g = gamma_amsel(iong);
    aux4_1024 = aux1_1024;
    aux1_1024 = 0.0F;
    const float h = g / 49.0F;
    for (std::int32_t q = 1; q <= 48; ++q) {
        const float s = (static_cast<float>(q) / 49.0F) * g + (1.0F - g);
        float w = 1.0F;
        if (q == 1 || q == 48) w = 55.0F / 24.0F;
        if (q == 2 || q == 47) w = -1.0F / 6.0F;
        if (q == 3 || q == 46) w = 11.0F / 8.0F;
        const float root = std::sqrt(1.0F - s);
        for (std::int32_t m = 1; m <= big_m; ++m) {
            const float t = static_cast<float>(m) * s;
            const std::int32_t c = static_cast<std::int32_t>(std::trunc(t));
            const float f = static_cast<float>(c + 1) - t;
            const float v = w * aux4_1024(m) / root;
            if (c >= 1 && c <= big_m) aux1_1024(c) += f * v;
            if (c + 1 >= 1 && c + 1 <= big_m) aux1_1024(c + 1) += (1.0F - f) * v;
        }
    }
    const float scale = h / (2.0F * std::sqrt(g));
    for (std::int32_t i = 1; i <= big_m; ++i) aux1_1024(i) *= scale;
}

float PILE_PROB(float counts) {
    const float e = std::exp(-(counts / livetime(iong)) * pilupfct(iong));
    return e * (1.0F - e);
}

}  // namespace qvr
