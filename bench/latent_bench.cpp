// The latent-basis hooks of one backscattering simulation (bounding, broadening with a kernel
// of half-width 10 and division) for 20 layers x 5 elements of 1024 channels, and the own work
// of one linearised update of a quantity on a 4096-channel spectrum (its three point copies,
// the derivative and the weighted sums, residuals inside the logarithmic cut-off), with a
// simulation that does nothing. Both report the
// time per call; the basis case also refills the partial spectra each iteration (one copy of
// 100k values), which is part of the reported time.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/driver/parspec.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/perturbl.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/simulation/latent.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace {

using namespace qvr;

template <class A, class... B>
void make(A& a, B... b) {
    if (a.allocated()) a.deallocate();
    a.allocate(b...);
    a.fill({});
}

void spectra(std::int32_t channels, std::int32_t elements, std::int32_t layers) {
    is = 1;
    make(ngeom, 1);
    ngeom(1) = 1;
    nels = elements;
    driver_state::nlays = layers;
    for (auto* f : {&rbsflag, &erdaflag, &nraflag, &nrpflag, &pixeflag, &simsflag, &recalc_iong}) {
        make(*f, 1);
    }
    rbsflag(1) = true;
    make(nchcompr, 1);
    make(nrois, 1);
    make(ifwhmx2, 1);
    make(flagfwhm, 1);
    make(ifwhmc, 1);
    make(xini, 1, 5);
    make(xfin, 1, 5);
    make(xinir, 1, 5);
    make(fwhmconv, 1, elements);
    make(amnt, elements, nlay_max);
    nchcompr(1) = channels;
    nrois(1) = 1;
    xini(1, 1) = 1;
    xfin(1, 1) = channels;
    flagfwhm(1) = 1;
}

void BM_LatentBasisOfOneSpectrum(benchmark::State& state) {
    constexpr std::int32_t nch = 1024, nel = 5, nlay = 20, hw = 10;
    spectra(nch, nel, nlay);
    make(dsigmad, FBounds{0, 2 * nch}, 1);
    make(b_ijk, 1, nel, nlay_max, nch);
    make(k_ij, 1, nel, nlay_max, 4);
    make(flag_ij, 1, nel, nlay_max);
    ifwhmc(1) = hw;
    for (int j = 0; j <= hw; ++j) dsigmad(j, 1) = 1.0f / (1.0f + static_cast<float>(j * j));
    std::vector<float> source(static_cast<std::size_t>(nch) + 1);
    for (int k = 1; k <= nch; ++k) source[k] = 1.0f + static_cast<float>(k % 13);
    for (int e = 1; e <= nel; ++e) {
        fwhmconv(1, e) = 1;
        for (int l = 1; l <= nlay; ++l) amnt(e, l) = 0.2f;
    }
    verbose2b = false;
    iong = 1;
    for (auto _ : state) {
        for (int e = 1; e <= nel; ++e) {
            for (int l = 1; l <= nlay; ++l) {
                // Each layer's signal: a band of 400 channels, deeper layers lower.
                const int top = nch - 20 * l;
                k_ij(1, e, l, 1) = top - 400;
                k_ij(1, e, l, 2) = top;
                for (int k = top - 400; k <= top; ++k) b_ijk(1, e, l, k) = source[k];
            }
        }
        VERIFY_LATENT();
        CONV_LATENT();
        MAKE_LATENT();
        benchmark::DoNotOptimize(b_ijk(1, 1, 1, 500));
    }
}
BENCHMARK(BM_LatentBasisOfOneSpectrum)->Unit(benchmark::kMicrosecond);

void BM_OneLinearisedUpdate(benchmark::State& state) {
    constexpr std::int32_t nch = 4096;
    spectra(nch, 1, 1);
    make(latent_diff, nch, 1);
    make(partial, 3, nch, 1);
    make(totspc, nch, 1);
    make(mcmcdata, nch, 1);
    make(mcmcvar, nch, 1);
    make(thick, FBounds{0, nlay_max});
    make(dl_thick, FBounds{0, nlay_max});
    make(sl_thick, FBounds{0, nlay_max});
    make(jlay, nlay_max);
    for (int k = 1; k <= nch; ++k) {
        totspc(k, 1) = 100.0f + static_cast<float>(k % 17);
        mcmcdata(k, 1) = totspc(k, 1) + 1.0f;
        mcmcvar(k, 1) = totspc(k, 1);
    }
    thick(1) = 100.0f;
    thick_min = 1.0f;
    // The figure of merit with a cut-off of 3 standard deviations; the data lie within it.
    x2_standard = false;
    log_cutoff_sq = 9.0f;
    fit_seam().CALC_FUNCTION = [] {
        // The toy's spectrum follows the thickness in one channel only: the cost measured is
        // the update's own.
        totspc(1, 1) = thick(1);
        iong = 2;
    };
    for (auto _ : state) {
        PERTURBL_THICKNESS();
        benchmark::DoNotOptimize(dl_thick(1));
    }
    restore_fit_seam();
}
BENCHMARK(BM_OneLinearisedUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
