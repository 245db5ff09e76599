#pragma once
// Timing of two pulses in the pulse-shape pile-up model. A pulse of working channel a followed
// after a separation t by a pulse of channel b is detected as one pulse; the functions give the
// interval [t1, t2] of separations for which that pulse falls into the energy bin of channel k
// (half a gain on either side of E(k)), and the share of the interval that is counted once a
// pile-up rejector and a baseline restorer act.
//
// They read the working axis of the current spectrum iong that the pile-up driver prepared:
// E(c) = aux3_1024(c), h = exp_par(1, iong) / 2, the offset exp_par(2, iong), the pulse time
// pilupfct(iong), the filter crrc_molodtsov(iong) (1 CR-RC, 2 CR-2RC), the baseline restorer
// blr_on(iong) with its threshold blr(iong) (keV) and the working channel count nchcompr(iong).
// Everything is single precision.
//
// The arithmetic itself works on energies (namespace pulse_core) and is inline, so that the
// model's triple loops run it without calls; the named functions fetch the energies of their
// channels and run the very same code.

#include <cmath>
#include <cstdint>

#include "engine/state/options.hpp"

namespace qvr {

// Parabolic pulse tops of time constant T: the sum of two pulses of energies E_i and E_j a
// separation dt apart peaks at E_i + E_j - dt^2 E_i E_j / ((E_i + E_j) T^2). status -1 (with
// t1 = t2 = 0) when an energy is negative or the bin lies above E_i + E_j + h.
void TIJK_PARABOLIC(std::int32_t i, std::int32_t j, std::int32_t k, float T, float& t1, float& t2,
                    std::int32_t& status);

// The fitted pulse-sum law of shaped pulses; a is the first pulse, b the second, T the longest
// pile-up time. Separations are capped at T; a bin the pair cannot reach within T gets
// t1 = t2 = T.
void TIJK_MOLODTSOV(std::int32_t a, std::int32_t b, std::int32_t k, float T, float& t1, float& t2,
                    std::int32_t& status);

// f_q(x) = a_q x^b_q (1 - x)^c_q e^(d_q x), q = 1..4, from the constant table the built-in
// defaults load (pileup_a .. pileup_d).
float F_MOLODTSOV(float x, std::int32_t q);

// The counted width of [t1, t2]: 0 for a failed interval (status non-zero); with a rejector in
// effect (Tpur > 0 and flag) the part below Tpur; otherwise the whole interval, unless a
// baseline restorer is on and the first pulse (channel c) has fallen below its threshold at t1.
float DTIJK_T1T2(float t1, float t2, float Tpur, std::int32_t c, std::int32_t status, bool flag);

// The parabolic interval of channels i, j into k with the width rules above (first pulse i).
float DTIJK(float T, float Tpur, std::int32_t i, std::int32_t j, std::int32_t k, bool flag);

// Amplitude in keV above the offset left by the pulse of channel c at time t after its start:
// within one pulse time the working channel count (as a real), later the tabulated tail
// fraction of the spectrum's filter times E(c) - offset, and 0 past the table.
float PULSE_AMPLITUDE_AT_T(std::int32_t c, float t);

namespace pulse_core {

// The part of the working axis the timing arithmetic reads.
struct Axis {
    float h = 0.0F;       // half the gain
    float offset = 0.0F;  // calibration offset
    float tau = 0.0F;     // pulse time
    std::int32_t filter = 0;
    bool blr_on = false;
    float blr = 0.0F;
    float channels = 0.0F;  // working channel count as a real
};

// The axis of the current spectrum iong.
Axis current_axis();

// The four coefficients f_1(x) .. f_4(x) of the pulse-sum law at one x.
struct Law {
    float a, b, c, d;
};

inline float law_term(std::int32_t q, float x) {
    return pileup_a(q) * std::pow(x, pileup_b(q)) * std::pow(1.0F - x, pileup_c(q)) *
           std::exp(pileup_d(q) * x);
}

inline Law law_at(float x) {
    return {law_term(1, x), law_term(2, x), law_term(3, x), law_term(4, x)};
}

// ln y and ln(1 - y) of the second pulse's share y of a bin edge.
struct Logs {
    float y, one_minus;
};

inline Logs logs_at(float y) {
    return {std::log(y), std::log(1.0F - y)};
}

// tau / (A y^B (1 - y)^C e^(D y)), the powers taken through the logarithms (which the model
// keeps per pulse and bin edge).
inline float law_time(const Law& l, const Logs& g, float y, float tau) {
    return tau / (l.a * std::exp(l.b * g.y + l.c * g.one_minus + l.d * y));
}

inline void parabolic(float ei, float ej, float ek, float h, float T, float& t1, float& t2,
                      std::int32_t& status) {
    t1 = 0.0F;
    t2 = 0.0F;
    if (ei < 0.0F || ej < 0.0F || ek < 0.0F) {
        status = -1;
        return;
    }
    const float s = (ei + ej) / (ei * ej);
    const float d = ei + ej - ek;
    if (d + h < 0.0F) {
        status = -1;
        return;
    }
    if (d - h > 0.0F) t1 = T * std::sqrt((d - h) * s);
    t2 = T * std::sqrt((d + h) * s);
    status = 0;
}

// The separation interval of the pulse pair of energies ea, eb (second pulse eb) into the bin
// of ek. time(x, y, top) is the separation at which the pair peaks at a bin edge (the bin's
// top when `top`): x the edge over ea + eb, y = eb over the edge; in its plain form
// law_time(law_at(x), logs_at(y), y, tau), which the model replaces by a cached one of
// bit-identical results.
template <class TimeAt>
inline void molodtsov(float ea, float eb, float ek, float h, float T, float& t1, float& t2,
                      std::int32_t& status, TimeAt&& time) {
    if (ea < 0.0F || eb < 0.0F || ek < 0.0F) {
        status = -1;
        t1 = 0.0F;
        t2 = 0.0F;
        return;
    }
    status = 0;
    const float sum = ea + eb;
    const float top = ek + h;
    const float x = top / sum;
    if (x >= 1.0F) {
        t1 = 0.0F;
    } else {
        const float y = eb / top;
        // Beyond y = 1 the law has no value (a negative base): the second pulse alone already
        // lies above the bin, which no separation within T can bring it into.
        const float t = y > 1.0F ? T : time(x, y, true);
        if (t >= T) {
            t1 = T;
            t2 = T;
            return;
        }
        t1 = t;
    }
    const float bottom = ek - h;
    const float xl = bottom / sum;
    if (xl < 1.0F && bottom > 0.0F) {
        const float yl = eb / bottom;
        if (yl > 1.0F) {
            t2 = T;
            return;
        }
        const float tl = time(xl, yl, false);
        t2 = tl < T ? tl : T;
    } else {
        t2 = 0.0F;
    }
}

// Stops the run for a filter code other than 1 and 2, whose pulse tail is not known.
void check_filter(std::int32_t filter);

// Fraction of a pulse's height left at u = t / tau after its start (u > 1), by filter.
float tail_fraction(std::int32_t filter, float u);

inline float amplitude(const Axis& ax, float ec, float t) {
    const float u = t / ax.tau;
    if (u <= 1.0F) return ax.channels;
    return tail_fraction(ax.filter, u) * (ec - ax.offset);
}

inline float width(float t1, float t2, float tpur, std::int32_t status, bool flag, const Axis& ax,
                   float ec) {
    if (status != 0) return 0.0F;
    if (tpur > 0.0F && flag) {
        if (t1 > tpur) return 0.0F;
        return (t2 < tpur ? t2 : tpur) - t1;
    }
    if (ax.blr_on && amplitude(ax, ec, t1) < ax.blr) return 0.0F;
    return t2 - t1;
}

}  // namespace pulse_core

}  // namespace qvr
