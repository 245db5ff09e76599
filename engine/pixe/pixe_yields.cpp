/*
 * Turns the sliced ion path of each layer into X-ray line counts per element. simulateLayerYields
 * makes two passes over the layers, numbered from 1: the first tabulates transmission and cross
 * section at the path points, the second hands them to integrateLayer and converts the result with
 * yieldToCounts. The path points, attenuation and layer transmissions must be filled beforehand.
 * YieldArray is added to and not cleared, so its starting content is part of the result.
 */
#include "engine/pixe/pixe_yields.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/pixe/pixe_cross_sections.hpp"
#include "engine/pixe/pixe_fail.hpp"

namespace qvr::pixe {

namespace {

constexpr std::array<int, 3> k_cells = {cell::Ka12, cell::Kb1, cell::Kb2};
constexpr std::array<int, 9> l_cells = {cell::La12, cell::Lb2, cell::Ll,  cell::Lb1, cell::Lg1,
                                        cell::Le,   cell::Lb3, cell::Lb4, cell::Lg3};
constexpr std::array<int, 3> m_cells = {cell::Ma, cell::Mb, cell::Mg};

// Calls f(c) for each cell of the line groups integrated for element z: K up to 92, L from 31,
// M from 50.
template <class F>
void for_integrated_cells(std::int32_t z, F&& f) {
    if (z <= 92) {
        for (const int c : k_cells) f(static_cast<std::size_t>(c));
    }
    if (z >= 31) {
        for (const int c : l_cells) f(static_cast<std::size_t>(c));
    }
    if (z >= 50) {
        for (const int c : m_cells) f(static_cast<std::size_t>(c));
    }
}

// The prepared cross sections of each element of one call, built when an element is first
// met; the storage is kept between calls (the library is not re-entrant).
class SigmaCache {
  public:
    void start() {
        // An entry is valid only while its stamp equals stamp_, so raising the counter discards
        // the previous call's work but keeps the storage. 0 marks an element not built yet, so the
        // counter must skip it.
        if (stamp_ == 0 || ++stamp_ == 0) {
            // First use, or the counter wrapped: nothing prepared is valid.
            std::fill(made_.begin(), made_.end(), 0);
            stamp_ = 1;
        }
    }
    // The returned reference holds until a get with a higher Z grows the vector; finish with one
    // element before asking for the next.
    const LineSigma& get(const PixeSetup& setup, const std::vector<AbsorptionRecord>& absorption,
                         const std::vector<FckRecord>& fck, std::int32_t z) {
        const auto zi = static_cast<std::size_t>(z);
        if (zi >= made_.size()) {
            made_.resize(zi + 1, 0);
            sigma_.resize(zi + 1);
        }
        if (made_[zi] != stamp_) {
            double m2 = 0.0;
            Z2mass(z, m2, 'n');
            sigma_[zi] = LineSigma(absorption[zi], fck[zi], setup.ion_z, z, m2);
            made_[zi] = stamp_;
        }
        return sigma_[zi];
    }

  private:
    std::uint64_t stamp_ = 0;
    std::vector<std::uint64_t> made_;
    std::vector<LineSigma> sigma_;
};

SigmaCache& sigma_cache() {
    static SigmaCache c;
    return c;
}

}  // namespace

// Simpson's rule on one panel; fm must belong to the middle of Ea .. Eb. From 100 to 200 with
// values 1, 2, 3 it gives 100 * (1 + 8 + 3) / 6 = 200.
double simpsonPanel(double Ea, double Eb, double fa, double fm, double fb) {
    return (Eb - Ea) * (fa + 4.0 * fm + fb) / 6.0;
}

// Integrates cross section times transmission over stopping, where dE / S stands for path length,
// and multiplies by upper, the transmission outside this layer. The points must come as
// slice_layer leaves them: an entrance point, then midpoint and end pairs with falling energy.
void integrateLayer(std::int32_t z, const LineTable& mu, const ESxPoint* points,
                    const LineTable* sigma, const LineTable* T, const LineTable& upper,
                    std::int32_t NP, std::int32_t needSFC, std::int32_t allowXEqCalc,
                    double frontDepth, double cosInc, LineTable& yields, LineTable& secondary,
                    LineTable& meanDepth) {
    yields.fill(0.0);
    LineTable D{};
    if (needSFC != 0) fail(" Error: Secondary Fluorescence not implemented yet");
    // Neighbouring panels share an end point: NP = 7 gives the triples 0-2, 2-4 and 4-6. Fewer
    // than 3 points leave the yields at 0.
    for (std::int32_t i = 1; i < NP - 1; i += 2) {
        const auto a = static_cast<std::size_t>(i - 1);
        const auto m = static_cast<std::size_t>(i);
        const auto b = static_cast<std::size_t>(i + 1);
        for_integrated_cells(z, [&](std::size_t c) {
            // Skips this line in this panel only; the other lines go on.
            if (!(mu[c] > 0.0) || !(T[m][c] > 1e-5)) return;
            const double fa = sigma[a][c] * T[a][c] / points[a].S;
            const double fm = sigma[m][c] * T[m][c] / points[m].S;
            const double fb = sigma[b][c] * T[b][c] / points[b].S;
            // b lies deeper and has the lower energy, so integrating from b to a keeps the width
            // positive.
            yields[c] += upper[c] * simpsonPanel(points[b].E, points[a].E, fa, fm, fb);
            if (allowXEqCalc != 0) {
                const auto g = [&](std::size_t k, double f) {
                    // Weights the integrand by depth, with cosInc turning path length into depth
                    // along the surface normal; dividing by the yield below gives the mean.
                    return f * (frontDepth + points[k].x) * cosInc;
                };
                D[c] +=
                    upper[c] * simpsonPanel(points[b].E, points[a].E, g(a, fa), g(m, fm), g(b, fb));
            }
        });
    }
    secondary.fill(0.0);
    if (allowXEqCalc != 0) {
        const auto mean = [&](const auto& cells) {
            for (const int cc : cells) {
                const auto c = static_cast<std::size_t>(cc);
                // A cell without yield keeps what meanDepth held before, which avoids a division
                // by 0.
                if (yields[c] > 0.0) meanDepth[c] = D[c] / yields[c];
            }
        };
        mean(k_cells);
        mean(l_cells);
        mean(m_cells);
    }
}

void yieldToCounts(const PixeSetup& setup, std::int32_t z, double X, const LineTable& efficiency,
                   const LineTable& yields, LineTable& counts, LineTable& total) {
    // Collected charge over the charge of one ion gives the number of ions, scaled by live time
    // and solid angle fraction.
    const double N = setup.livetime * setup.charge * setup.solid_angle_frac /
                     (setup.ion_charge * elementary_charge_uc);
    const auto group = [&](const auto& cells) {
        for (const int cc : cells) {
            const auto c = static_cast<std::size_t>(cc);
            // counts is overwritten while total accumulates. X 0.5, N 1e10, efficiency 0.1 and
            // yield 1e-6 give 500.
            counts[c] = X * N * efficiency[c] * yields[c];
            total[c] += counts[c];
        }
    };
    if (z >= 11 && z <= 92) group(k_cells);
    if (z >= 30) group(l_cells);
    if (z >= 49) group(m_cells);
}

int simulateLayerYields(const PixeSetup& setup, const std::vector<AbsorptionRecord>& absorption,
                        const std::vector<FckRecord>& fck, const std::vector<LineTable>& efficiency,
                        std::int32_t nlay, const FilterRecord& filter, std::vector<LayerCalc>& lyr,
                        std::vector<LineTable>& YieldArray) {
    const auto layers = static_cast<std::size_t>(std::max<std::int32_t>(nlay, 0));
    // Null for a Z beyond the list: a missing transmission then acts as 1, a missing efficiency as
    // 0.
    const auto table = [](const std::vector<LineTable>& v, std::int32_t z) -> const LineTable* {
        const auto zi = static_cast<std::size_t>(z);
        return zi < v.size() ? &v[zi] : nullptr;
    };
    SigmaCache& cache = sigma_cache();
    cache.start();
    for (std::size_t l = 1; l <= layers && l < lyr.size(); ++l) {
        LayerCalc& r = lyr[l];
        const auto np = static_cast<std::size_t>(std::max<std::int32_t>(r.nESx, 0));
        const auto ne = static_cast<std::size_t>(std::max<std::int32_t>(r.nelem, 0));
        size_table(r.SSTrsArray, np * ne, "lyr[layer].SSTrsArray");
        size_table(r.SSYldArray, np * ne, "lyr[layer].SSYldArray");
        LineTable* T = r.SSTrsArray.data();
        LineTable* S = r.SSYldArray.data();
        for (std::size_t j = 0; j < ne; ++j) {
            if (r.TrcUse[j] == 0) continue;
            const std::int32_t z = r.TrcAtnum[j];
            const LineTable& mu = r.SecResArray[j].attenuation;
            for (std::size_t k = 0; k < np; ++k) {
                LineTable& t = T[j * np + k];
                const double x = r.ESxArray[k].x;
                for_integrated_cells(z, [&](std::size_t c) {
                    // x is measured along the beam; cos_ratio converts it to the X-ray's way out.
                    if (mu[c] > 0.0) t[c] = std::exp(-mu[c] * setup.cos_ratio * x);
                });
            }
        }
        for (std::size_t j = 0; j < ne; ++j) {
            if (r.TrcUse[j] == 0) continue;
            const std::int32_t z = r.TrcAtnum[j];
            // Only the groups the integration reads: L from 31, M from 50.
            const LineSigma& sigma = cache.get(setup, absorption, fck, z);
            for (std::size_t k = 0; k < np; ++k) {
                sigma.at(r.ESxArray[k].E, S[j * np + k], z >= 31, z >= 50);
            }
        }
    }
    for (std::size_t l = 1; l <= layers && l < lyr.size(); ++l) {
        LayerCalc& r = lyr[l];
        const auto np = static_cast<std::size_t>(std::max<std::int32_t>(r.nESx, 0));
        const auto ne = static_cast<std::size_t>(std::max<std::int32_t>(r.nelem, 0));
        const LineTable* T = r.SSTrsArray.data();
        const LineTable* S = r.SSYldArray.data();
        for (std::size_t j = 0; j < ne; ++j) {
            // With no path points there is no entrance row at T[j * np] to read.
            if (r.TrcUse[j] == 0 || np == 0) continue;
            const std::int32_t z = r.TrcAtnum[j];
            // The entrance point has x = 0, so upper starts at 1 for each line with attenuation.
            LineTable upper = T[j * np];
            const LineTable* ft = table(filter.Trans, z);
            for_integrated_cells(z, [&](std::size_t c) {
                if (ft != nullptr) upper[c] *= (*ft)[c];
                // Multiplies in the layers between this one and the surface: 2 and 1 for l = 3,
                // none for l = 1. The test a >= 1 stops the unsigned index before it can wrap.
                for (std::size_t a = l - 1; a >= 1; --a) {
                    const LineTable* lt = table(lyr[a].Trans, z);
                    if (lt != nullptr) upper[c] *= (*lt)[c];
                }
            });
            SecondaryResult& sec = r.SecResArray[j];
            LineTable yields{};
            integrateLayer(z, sec.attenuation, r.ESxArray.data(), S + j * np, T + j * np, upper,
                           static_cast<std::int32_t>(np), r.NeedSFC[j], setup.allow_xeq_calc,
                           r.front_depth, setup.cos_inc, yields, sec.sxf_yield, sec.mean_depth);
            const LineTable* eff = table(efficiency, z);
            const LineTable none{};
            const auto zi = static_cast<std::size_t>(z);
            // Added entries start at zero, so the counts can be summed into them; the same Z in
            // several layers shares one entry.
            if (zi >= YieldArray.size()) YieldArray.resize(zi + 1);
            yieldToCounts(setup, z, r.layer->compound.X[j], eff != nullptr ? *eff : none, yields,
                          r.ResYldArray[j].yields, YieldArray[zi]);
        }
    }
    return 0;
}

}  // namespace qvr::pixe
