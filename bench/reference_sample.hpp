/*
 * Fills the engine's global arrays by hand with a fixed three-layer sample, so that the physics
 * routines can run without input files. The work is in two stages: the first allocates and fills
 * what the energy-spread tables need, and the second calls the first and then adds the spectrum
 * data, reusing its calibration array and mean kinematic factors. Each stage allocates once per
 * process behind its own flag, while the depth step and straggling model are set anew on every
 * call. Because the state is global, a later call changes the sample for all code in the process.
 * Arrays use one-based indices unless explicit bounds are given, whereas the local constant tables
 * start at zero.
 */
#pragma once
// The reference sample of the simulation benchmarks: 2 MeV 4He, IBM geometry, scattering angle
// 170 degrees, normal incidence; layers Au0.8Ag0.2 (200), TiO1.6N0.4 (1500) and Si
// (20000 x 1e15 at/cm2), detector FWHM 15 keV, with smooth stand-in stopping curves; made once,
// with what the energy-spread tables need, then given the depth step and straggling model;
// `spectrum_sample` adds what the backscattering spectrum needs (1024 channels of 2 keV).

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/energy_spread.hpp"
#include "engine/physics/resolution.hpp"
#include "engine/physics/spreading.hpp"
#include "engine/physics/straggling.hpp"
#include "engine/simulation/edout.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/simulation/spctrm.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr::bench_sample {

using namespace qvr;

inline constexpr std::int32_t kEls = 6;  // Au Ag Ti O N Si
inline constexpr std::int32_t kLays = 3;
inline constexpr std::int32_t kMols = 3;  // one per layer
// Nine slots: the six elements, then room for the three molecules. Only the element slots get
// charges, masses and stopping values here.
inline constexpr std::int32_t kSlots = kEls + kMols;
inline constexpr std::int32_t kGrid = 2000;
inline constexpr std::int32_t kPoints = 2200;  // 1 keV steps up to 2.2 MeV

inline void straggling_sample(float depth_step, std::int32_t model) {
    // A static in an inline function is one object for the whole program, so the arrays are
    // allocated once even if several source files include this header.
    static bool made = false;
    if (!made) {
        made = true;
        nspec = 1;
        is = 1;
        iong = 1;
        ngeom.allocate(1);
        ngeom(1) = 1;
        nels = kEls;
        nmols = kMols;
        nelstot_final = kEls;
        driver_state::nlays = kLays;
        inlays = kGrid;
        innstop = kPoints;
        nfoilstep_max = 2000;
        rough_sw.fill(0);
        // Bounds are inclusive, so the depth grid has 2001 entries, one more than inlays.
        const FBounds grid{1, kGrid + 1};
        EIN.allocate(1, grid);
        eout.allocate(1, grid, kEls);
        layzero.allocate(1, kEls);
        reallayer.allocate(grid);
        ntot.allocate(1, grid);
        cp.allocate(grid, 92);
        ntot_int.allocate(1, grid);
        nlays_formula.allocate(grid);
        thick.allocate(FBounds{0, kLays});
        thick_int.allocate(FBounds{0, kLays});
        amnt.allocate(kEls, kLays);
        roughpar.allocate(4, kLays);
        nnstop.allocate(kSlots, FBounds{0, kPoints}, 1, 2);
        f_stop_mol_iz1.allocate(1, 2, kMols);
        recoi.allocate(kEls, 1);
        flag_calc_el.allocate(kEls, 1);
        f_resonance.allocate(kEls, 1);
        exp_par.allocate(11, 1);
        z.allocate(kSlots);
        m.allocate(kSlots);
        vfermi.allocate(kSlots);
        z1.allocate(1, 2);
        m1.allocate(1, 2);
        ambda.allocate(1, 2);
        emax_inout.allocate(1, 2);
        step_zeta_stragg.allocate(1, 2);
        zeta_stragg.allocate(1, kSlots, FBounds{0, kStraggSteps}, 2);
        sdelta2_stragg.allocate(1, kSlots, FBounds{0, kStraggSteps}, 2);
        schu2_stragg.allocate(1, kSlots, FBounds{0, kStraggSteps}, 2);
        chucoef.allocate(4, 92);
        depth.allocate(1, kEls, 4, grid);
        de_depth.allocate(1, kEls, 2, grid);
        depth_third.allocate(1, kEls, grid);
        idepth.allocate(1, kEls);
        eout_stragg.allocate(grid, kSlots);
        fwhmconv.allocate(1, kEls);
        molnsub.allocate(kMols);
        molnats.allocate(kMols, 1);
        molflag.allocate(kMols, 1, 3);
        molcomp.allocate(kMols, 1, 3);
        molsubcomp.allocate(kMols, 1);
        molamnt.allocate(kMols, kLays);
        // A braced list needs a single pointer type, which is why arrays of different element
        // types are allocated in separate loops.
        for (auto* a : {&xdmin, &cinc, &xnnstop, &onnstop, &cnnstop, &factg1, &factg2, &totthis,
                        &e0min, &mindk, &eminedou, &emin, &bes, &f_strag, &md_bes}) {
            a->allocate(1);
        }
        for (auto* a : {&erdaflag, &nraflag, &nrpflag, &rbsflag, &ndpflag, &trans_geo, &stop_mol,
                        &ffoil, &fdead, &f_k_as, &f_s_as, &flag_lowe, &tschalar, &flag_third_moment,
                        &fbeamfoil, &autolayer, &simsflag}) {
            a->allocate(1);
        }
        for (auto* a : {&erdaelem, &nraelem, &nlaykill, &flagbohr, &loop_deltfoil_n}) {
            a->allocate(1);
        }

        const float mass[kEls] = {196.967f, 107.868f, 47.867f, 15.999f, 14.007f, 28.086f};
        const std::int32_t zz[kEls] = {79, 47, 22, 8, 7, 14};
        const float m1v = 4.0026f;
        const float theta = 170.0f * 3.14159265f / 180.0f;
        for (std::int32_t e = 1; e <= kEls; ++e) {
            const float m2 = mass[e - 1];
            const float s = std::sin(theta);
            // The root of the kinematic factor for the mean mass; its square is stored. For Au it
            // is (196.966 - 3.942) / 200.970 = 0.9605, squared 0.9225. The square root needs a
            // target mass above m1v times sin(theta), which every element here satisfies.
            const float r =
                (std::sqrt(m2 * m2 - m1v * m1v * s * s) + m1v * std::cos(theta)) / (m1v + m2);
            recoi(e, 1) = r * r;
            flag_calc_el(e, 1) = true;
            fwhmconv(1, e) = 2;
            z(e) = zz[e - 1];
            m(e) = m2;
            vfermi(e) = 1.0f;
            for (std::int32_t k = 0; k <= kPoints; ++k) {
                const float en = static_cast<float>(k) + 1.0f;
                // A smooth curve that peaks at en = 800: for Si (Z 14) it gives 1.14 * sqrt(11200)
                // / 2, about 60.3. Since en starts at 1 for k = 0, no table entry is zero.
                const float v =
                    1.14f * std::sqrt(static_cast<float>(zz[e - 1]) * en) / (1.0f + en / 800.0f);
                nnstop(e, k, 1, 1) = v;
                nnstop(e, k, 1, 2) = v;
            }
        }
        // Molecules: Au0.8Ag0.2, TiO1.6N0.4 and Si, one per layer.
        const std::int32_t atoms[kMols] = {2, 3, 1};
        // Rows hold one-based element numbers in the order of the mass table. The zeros are
        // padding and are not read, because the loop below stops at the molecule's own atom count.
        const std::int32_t els[kMols][3] = {{1, 2, 0}, {3, 4, 5}, {6, 0, 0}};
        // Atomic fractions, each row adding up to one: TiO1.6N0.4 has three atoms per formula
        // unit, so its amounts are divided by 3.
        const float fr[kMols][3] = {{0.8f, 0.2f, 0.0f}, {1.0f / 3, 1.6f / 3, 0.4f / 3}, {1, 0, 0}};
        for (std::int32_t i = 1; i <= kMols; ++i) {
            molnsub(i) = 1;
            molsubcomp(i, 1) = 1.0f;
            molnats(i, 1) = atoms[i - 1];
            for (std::int32_t l = 1; l <= atoms[i - 1]; ++l) {
                molflag(i, 1, l) = els[i - 1][l - 1];
                molcomp(i, 1, l) = fr[i - 1][l - 1];
            }
            // The diagonal makes layer i consist of molecule i alone.
            molamnt(i, i) = 1.0f;
        }
        thick(1) = 200.0f;
        thick(2) = 1500.0f;
        thick(3) = 20000.0f;
        rbsflag(1) = true;
        // The beam energy in keV. It is repeated in both emax_inout entries and in e0_beamfoil, so
        // these must change together, and the stopping table must still reach that high.
        exp_par(6, 1) = 2000.0f;
        exp_par(10, 1) = 15.0f;
        eminedou(1) = 10.0f;
        xnnstop(1) = 1.0f;
        cinc(1) = 1.0f;
        factg1(1) = 0.001f;
        // The way out is slanted, so the depth factor grows by 1/|cos(170 degrees)|, from 0.001 to
        // about 0.001015. The absolute value is needed because the cosine is negative for
        // backscattering.
        factg2(1) = std::fabs(0.001f / std::cos(theta));
        z1(1, 1) = z1(1, 2) = 2;
        m1(1, 1) = m1(1, 2) = m1v;
        ambda(1, 1) = ambda(1, 2) = 1.0f;
        emax_inout(1, 1) = 2000.0f;
        emax_inout(1, 2) = 2000.0f;
        f_strag(1) = 1.0f;
        loop_deltfoil_n(1) = 1;
        CHUCOEFF();
    }
    // These lines stand outside the one-time block so that each call can choose another step and
    // model; ZETA4STRAGG runs last, once both are in place.
    xdmin(1) = depth_step;
    flagbohr(1) = model;
    ZETA4STRAGG();
}

inline constexpr std::int32_t kChannels = 1024;
// The largest isotope count in the list below, that of Ti. It sizes the second index of the
// isotope arrays, so an element with more isotopes needs a larger value.
inline constexpr std::int32_t kIso = 5;

// What the spectrum adds to the straggling sample: channels, calibration, isotopes with their
// kinematic and Rutherford factors, the screening table and the work vectors.
inline void spectrum_sample(float depth_step) {
    static bool made = false;
    // Called before the test of the flag, so a new depth step takes effect on later calls too. On
    // the first call it must also precede the code below, which writes to exp_par and reads recoi.
    straggling_sample(depth_step, 0);
    if (made) return;
    made = true;
    nchcompr_max = kChannels;
    icross = 100;
    const FBounds grid{1, kGrid + 1};
    totspc.allocate(kChannels, 1);
    back.allocate(kChannels, 1);
    partial.allocate(kEls, kChannels, 1);
    counts.allocate(kChannels);
    values.allocate(FBounds{-kChannels, kChannels});
    aux1_512.allocate(kChannels);
    aux_rj.allocate(FBounds{0, 4 * kChannels + 1});
    dsigmad.allocate(FBounds{0, 2 * kChannels}, 1);
    dsigmad_gamma.allocate(FBounds{0, 2 * kChannels}, 1);
    scater.allocate(grid);
    evals.allocate(grid);
    scint.allocate(grid);
    res_nonrutcs.allocate(kEls, grid, 1);
    nisotop.allocate(kEls);
    ABUN.allocate(kEls, kIso);
    sigfact.allocate(kEls, kIso, 1);
    deltak.allocate(kEls, kIso, 1);
    fsigfact.allocate(kEls, kIso, 1);
    f_d_ascatt.allocate(kEls, kIso, 1);
    x_as.allocate(kEls, kIso, FBounds{0, 100}, 1);
    f_nonruth.allocate(kEls, 1);
    screenin.allocate(kEls, FBounds{0, 100}, 1);
    f_screen.allocate(1);
    scross.allocate(1);
    mspoly.allocate(kEls, 4, 1);
    mscutoff.allocate(kEls, 1);
    xfinel.allocate(kEls, 1);
    xini.allocate(1, 5);
    xfin.allocate(1, 5);
    nrois.allocate(1);
    nchcompr.allocate(1);
    flag4par_iong.allocate(11, 1);
    effi.allocate(FBounds{0, 2 * kChannels + 1}, 1);
    for (auto* a : {&flagfwhm, &f_strag_function, &xiniforce, &ifwhmx2ini, &ifwhmx2, &ifwhmc}) {
        a->allocate(1);
    }
    for (auto* a : {&effi_emin, &effi_step, &sigfwhm, &e0_beamfoil}) a->allocate(1);
    for (auto* a : {&effi_flag, &forceroi, &f_res_rough}) a->allocate(1);
    geoname.allocate(1, 1);
    geoname(1, 1) = "reference.geo";

    // 2 keV per channel times 1024 channels spans 2048 keV, enough to hold the 2000 keV beam
    // energy.
    exp_par(1, 1) = 2.0f;
    exp_par(4, 1) = 10.0f;
    e0_beamfoil(1) = 2000.0f;
    f_screen(1) = "a";
    scross(1) = 25.0f;
    screenin = 0.99f;
    nrois(1) = 1;
    xini(1, 1) = 1;
    xfin(1, 1) = kChannels;
    nchcompr(1) = kChannels;
    flagfwhm(1) = 2;
    f_strag_function(1) = 1;
    ifwhmx2ini(1) = 3;
    // Natural isotopes: masses and abundances of Au, Ag, Ti, O, N and Si.
    const std::vector<std::vector<std::pair<float, float>>> isotopes = {
        {{196.9666f, 1.0f}},
        {{106.9051f, 0.51839f}, {108.9048f, 0.48161f}},
        {{45.9526f, 0.0825f},
         {46.9518f, 0.0744f},
         {47.9479f, 0.7372f},
         {48.9479f, 0.0541f},
         {49.9448f, 0.0518f}},
        {{15.9949f, 0.99757f}, {16.9991f, 0.00038f}, {17.9992f, 0.00205f}},
        {{14.0031f, 0.99636f}, {15.0001f, 0.00364f}},
        {{27.9769f, 0.92223f}, {28.9765f, 0.04685f}, {29.9738f, 0.03092f}}};
    const std::int32_t zz[kEls] = {79, 47, 22, 8, 7, 14};
    const float m1v = 4.0026f;
    const float theta = 170.0f * 3.14159265f / 180.0f;
    for (std::int32_t e = 1; e <= kEls; ++e) {
        const auto& list = isotopes[static_cast<std::size_t>(e - 1)];
        nisotop(e) = static_cast<std::int32_t>(list.size());
        mspoly(e, 1, 1) = 1.0f;
        xfinel(e, 1) = kChannels;
        for (std::int32_t i = 1; i <= nisotop(e); ++i) {
            const float m2 = list[static_cast<std::size_t>(i - 1)].first;
            const float s = std::sin(theta);
            const float a = std::sqrt(m2 * m2 - m1v * m1v * s * s);
            const float k = (a + m1v * std::cos(theta)) / (m1v + m2);
            ABUN(e, i) = list[static_cast<std::size_t>(i - 1)].second;
            fsigfact(e, i, 1) = true;
            // The isotope's factor is stored as its shift from the mean-mass value. For the
            // lighter Ag isotope this is 0.8618 - 0.8630, about -0.0011, or some 2.3 keV at 2 MeV.
            deltak(e, i, 1) = k * k - recoi(e, 1);
            // The angular part of the Rutherford cross section in the laboratory frame. For a very
            // heavy target a / m2 tends to 1 and the term to 1/sin^4(85 degrees), about 1.015;
            // lighter isotopes deviate from that.
            const float ang =
                4.0f / std::pow(s, 4.0f) * std::pow(a / m2 + std::cos(theta), 2.0f) / (a / m2);
            // The factor 4 is the square of the helium charge, so the product is (Z1 Z2)^2.
            sigfact(e, i, 1) = 8088.5957f * static_cast<float>(4 * zz[e - 1] * zz[e - 1]) * ang;
        }
    }
    res_nonrutcs = 1.0f;
    // Runs once, after the settings above; a later call of this function returns before reaching
    // it.
    ICONV();
}

}  // namespace qvr::bench_sample
