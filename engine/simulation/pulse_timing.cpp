/*
 * Evaluates the fitted pulse tails and offers the pulse_core timing functions by channel number.
 * The wrappers look up channel energies in aux3_1024 and the settings of spectrum iong, then pass
 * plain values on. They keep no state between calls, so a result follows whatever iong and the
 * energy table hold at that moment.
 */
#include "engine/simulation/pulse_timing.hpp"

#include <string>

#include "engine/runtime/format.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

// One piece of a pulse tail: f(u) = c0 + c1 u + ... + c8 u^8 for lower < u <= upper.
struct TailPiece {
    // Pieces must stand in ascending order of upper, as the lower limit is implied by the piece
    // before.
    float upper;
    float c[9];
};

// CR-RC shaping (close to u e^(1 - u)).
constexpr TailPiece kTail1[] = {
    {7.5F,
     {1.0694926F, 0.17130399F, -0.25609732F, 0.04159431F, 0.0017627449F, -0.00024882198F,
      -0.00017179147F, 2.8270613e-05F, -1.23053e-06F}},
    {10.3F,
     {0.13510354F, -0.008968315F, -0.0024050195F, 5.0640367e-05F, 1.3936644e-05F, 1.898628e-06F,
      -1.0587251e-07F, -1.5503353e-08F, 7.7403406e-10F}},
    {12.7F,
     {0.012641993F, -0.00083202054F, -2.6162954e-05F, -2.7115423e-06F, -4.238356e-07F,
      4.9429126e-08F, 3.2367444e-09F, -7.299536e-11F, -1.0624111e-11F}},
    {15.0F,
     {-0.00012463797F, 0.00017083694F, 1.2549572e-07F, -1.5991288e-06F, 3.7932313e-08F,
      -3.1397178e-09F, 4.1547876e-11F, 5.070651e-11F, -2.2354787e-12F}},
    {18.0F,
     {1.2182631e-05F, 8.451469e-06F, 1.065157e-06F, -1.9043244e-07F, 2.1509377e-09F, 2.8513863e-10F,
      -8.8225234e-12F, 6.674719e-13F, -2.4635337e-14F}},
};

// CR-2RC shaping (close to u^2 e^(2 - 2u)).
constexpr TailPiece kTail2[] = {
    {4.82F,
     {0.8567579F, 0.82284087F, -0.81674665F, 0.1533206F, 0.019009132F, -0.0079447385F,
      0.0006533852F, -2.8292136e-05F, 3.1557647e-06F}},
    {7.0F,
     {0.19899555F, -0.047405325F, -0.0020124763F, 0.0005782234F, 0.0001028191F, -1.2701648e-05F,
      0.0F, 0.0F, 0.0F}},
    {8.8F,
     {0.0056800116F, -0.0004902355F, -6.211146e-05F, -1.4619041e-05F, 2.5660302e-06F,
      1.2555653e-07F, -1.1305488e-08F, -1.8040853e-09F, 1.1184778e-10F}},
};

template <std::size_t N>
float tail(const TailPiece (&pieces)[N], float u) {
    // The first piece whose upper limit reaches u wins: in kTail1, u = 8 passes 7.5 and takes the
    // piece up to 10.3. The first piece has no lower limit, so it also answers for small u.
    for (const TailPiece& p : pieces) {
        if (u <= p.upper) {
            float f = p.c[8];
            // Horner's scheme, from the highest coefficient down to c[0].
            for (int m = 7; m >= 0; --m) f = f * u + p.c[m];
            return f;
        }
    }
    // Past the last piece the pulse counts as fully decayed: above 18 for kTail1, above 8.8 for
    // kTail2.
    return 0.0F;
}

[[noreturn]] void unknown_filter(std::int32_t code) {
    std::string geo;
    // The name is looked up only within the table's bounds, so the message still appears, with an
    // empty name, when the table is not allocated.
    if (geoname.allocated() && is >= geoname.lbound(1) && is <= geoname.ubound(1) &&
        iong >= geoname.lbound(2) && iong <= geoname.ubound(2)) {
        geo = std::string(geoname(is, iong).trimmed());
    }
    stop(fmt("(A,I3,A,A,A)", " Pile-up filter code ", code, " of geometry file ", geo,
             " is neither 1 nor 2"));
}

float energy(std::int32_t c) {
    return aux3_1024(c);
}

}  // namespace

namespace pulse_core {

float tail_fraction(std::int32_t filter, float u) {
    if (filter == 1) return tail(kTail1, u);
    if (filter == 2) return tail(kTail2, u);
    unknown_filter(filter);
}

// Lets PULSE_SHAPE_PILEUP stop on a bad code before its passes start.
void check_filter(std::int32_t filter) {
    if (filter != 1 && filter != 2) unknown_filter(filter);
}

Axis current_axis() {
    Axis ax;
    // Half the calibration step, the distance from a channel's energy to its edge: a step of 3
    // gives 1.5.
    ax.h = exp_par(1, iong) / 2.0F;
    ax.offset = exp_par(2, iong);
    ax.tau = pilupfct(iong);
    ax.filter = crrc_molodtsov(iong);
    ax.blr_on = blr_on(iong);
    ax.blr = blr(iong);
    ax.channels = static_cast<float>(nchcompr(iong));
    return ax;
}

}  // namespace pulse_core

void TIJK_PARABOLIC(std::int32_t i, std::int32_t j, std::int32_t k, float T, float& t1, float& t2,
                    std::int32_t& status) {
    pulse_core::parabolic(energy(i), energy(j), energy(k), exp_par(1, iong) / 2.0F, T, t1, t2,
                          status);
}

void TIJK_MOLODTSOV(std::int32_t a, std::int32_t b, std::int32_t k, float T, float& t1, float& t2,
                    std::int32_t& status) {
    const float tau = pilupfct(iong);
    // The last argument supplies the separation at a bin edge. This one computes it afresh and
    // ignores the top-or-bottom flag, which PULSE_SHAPE_PILEUP's EdgeTimes needs to pick its cache
    // slot.
    pulse_core::molodtsov(energy(a), energy(b), energy(k), exp_par(1, iong) / 2.0F, T, t1, t2,
                          status, [tau](float x, float y, bool) {
                              return pulse_core::law_time(pulse_core::law_at(x),
                                                          pulse_core::logs_at(y), y, tau);
                          });
}

// The argument order is reversed in the call: law_term takes q first.
float F_MOLODTSOV(float x, std::int32_t q) {
    return pulse_core::law_term(q, x);
}

float DTIJK_T1T2(float t1, float t2, float Tpur, std::int32_t c, std::int32_t status, bool flag) {
    const pulse_core::Axis ax = pulse_core::current_axis();
    // The energy of the first pulse matters only to the baseline restorer.
    const float ec = status == 0 && !(Tpur > 0.0F && flag) && ax.blr_on ? energy(c) : 0.0F;
    return pulse_core::width(t1, t2, Tpur, status, flag, ax, ec);
}

// The parabolic separations t1 and t2 and their status feed straight into the width. Channel i is
// passed on as the first pulse, so swapping i and j can change the result when the baseline
// restorer is on.
float DTIJK(float T, float Tpur, std::int32_t i, std::int32_t j, std::int32_t k, bool flag) {
    float t1 = 0.0F;
    float t2 = 0.0F;
    std::int32_t status = 0;
    TIJK_PARABOLIC(i, j, k, T, t1, t2, status);
    return DTIJK_T1T2(t1, t2, Tpur, i, status, flag);
}

float PULSE_AMPLITUDE_AT_T(std::int32_t c, float t) {
    const pulse_core::Axis ax = pulse_core::current_axis();
    const float u = t / ax.tau;
    // Up to one shaping time the channel count is returned and the energy of c is not read: tau =
    // 2 and t = 1.5 give u = 0.75 and end here.
    if (u <= 1.0F) return ax.channels;
    return pulse_core::amplitude(ax, energy(c), t);
}

}  // namespace qvr
