#include "engine/simulation/latent.hpp"

#include <algorithm>
#include <vector>

#include "engine/driver/parspec.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/element_ranges.hpp"
#include "engine/output/names.hpp"
#include "engine/output/result_text.hpp"
#include "engine/physics/resolution.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// The elements of the current spectrum's technique; a spectrum of no such technique gets an
// empty range rather than whatever an earlier spectrum left.
void element_range(std::int32_t& first, std::int32_t& last) {
    first = 1;
    last = 0;
    TECHNIQUE_EL(first, last);
}

// Work copies of one partial spectrum and of its broadened form, and the kernel weights;
// sized once to the longest spectrum of the sample and reused.
std::vector<float> work;
std::vector<float> result;
std::vector<float> weights;

}  // namespace

std::string latent_file_name(std::int32_t sample, std::int32_t spectrum, std::int32_t element,
                             std::int32_t layer) {
    return batch_prefix(namebatch.trimmed()) + "e" + I3_2_A2(sample) + I3_2_A2(spectrum) +
           I3_2_A2(element) + I3_2_A2(layer) + ".dat";
}

void VERIFY_LATENT() {
    const std::int32_t g = iong;
    const std::int32_t lo = xini(g, 1) + ifwhmx2(g);
    // A spreading kernel may reach past the last channel of the spectrum.
    const std::int32_t nch = nchcompr(g);
    std::int32_t first = 1;
    std::int32_t last = 0;
    element_range(first, last);
    for (std::int32_t lay = 1; lay <= driver_state::nlays; ++lay) {
        for (std::int32_t el = first; el <= last; ++el) {
            k_ij(g, el, lay, 1) = std::max(k_ij(g, el, lay, 1), lo);
            k_ij(g, el, lay, 2) = std::min(k_ij(g, el, lay, 2), nch);
            flag_ij(g, el, lay) =
                !(k_ij(g, el, lay, 2) < k_ij(g, el, lay, 1) || amnt(el, lay) == 0.0f);
        }
    }
}

void CONV_LATENT() {
    const std::int32_t g = iong;
    const std::int32_t lo = xini(g, 1) + ifwhmx2(g);
    const std::int32_t hi = xfin(g, nrois(g));
    const std::int32_t first_fit = xini(g, 1);
    std::int32_t first = 1;
    std::int32_t last = 0;
    element_range(first, last);

    // The energy-spread modes keep their own kernels in the same storage.
    if (flagfwhm(g) >= 2) ICONV();
    const std::int32_t hw = ifwhmc(g);

    // Room for a kernel reaching past either end of the range.
    const std::size_t need =
        static_cast<std::size_t>(std::max({hi, nchcompr(g), 0}) + 2 * std::max(hw, 0)) + 1;
    if (work.size() < need) {
        work.assign(need, 0.0f);
        result.assign(need, 0.0f);
    }
    if (weights.size() < static_cast<std::size_t>(std::max(hw, 0)) + 1) {
        weights.assign(static_cast<std::size_t>(std::max(hw, 0)) + 1, 0.0f);
    }
    for (std::int32_t j = 0; j <= hw; ++j) weights[static_cast<std::size_t>(j)] = dsigmad(j, g);

    for (std::int32_t el = first; el <= last; ++el) {
        if (fwhmconv(g, el) != 1) continue;
        for (std::int32_t lay = 1; lay <= driver_state::nlays; ++lay) {
            if (!flag_ij(g, el, lay)) continue;
            const std::int32_t kmin = k_ij(g, el, lay, 1);
            const std::int32_t kmax = k_ij(g, el, lay, 2);
            const std::int32_t lo2 = std::max(kmin - hw, lo);
            const std::int32_t hi2 = std::min(kmax + hw, hi);
            k_ij(g, el, lay, 1) = lo2;
            k_ij(g, el, lay, 2) = hi2;
            if (hi2 < lo2) continue;

            // The source inside the new range, zero where the old range did not reach. The
            // channels of one partial spectrum lie far apart in memory, so the broadening runs
            // on contiguous copies and is written back once.
            for (std::int32_t k = lo2; k <= hi2; ++k) {
                work[static_cast<std::size_t>(k)] =
                    (k >= kmin && k <= kmax) ? b_ijk(g, el, lay, k) : 0.0f;
                result[static_cast<std::size_t>(k)] = 0.0f;
            }
            float* const out = result.data();
            const float* const in = work.data();
            // Channels whose whole kernel fits inside the range.
            for (std::int32_t k = lo2 + hw; k <= hi2 - hw; ++k) {
                const float w = in[k];
                if (!(w > 0.0f)) continue;
                out[k] += weights[0] * w;
                for (std::int32_t j = 1; j <= hw; ++j) {
                    out[k + j] += weights[static_cast<std::size_t>(j)] * w;
                    out[k - j] += weights[static_cast<std::size_t>(j)] * w;
                }
            }
            // A range that starts at the first fit channel: its first channels spread upwards
            // in full and downwards only inside the range, so the signal at the low edge is
            // not lost.
            if (lo2 == first_fit) {
                const std::int32_t top = std::min(lo2 + hw - 1, hi2);
                for (std::int32_t k = lo2; k <= top; ++k) {
                    const float w = in[k];
                    out[k] += weights[0] * w;
                    for (std::int32_t j = 1; j <= hw; ++j) {
                        const float v = weights[static_cast<std::size_t>(j)] * w;
                        if (k + j <= hi2) out[k + j] += v;
                        if (k - j >= lo2) out[k - j] += v;
                    }
                }
            }
            for (std::int32_t k = lo2; k <= hi2; ++k) b_ijk(g, el, lay, k) = out[k];
        }
    }
}

void MAKE_LATENT() {
    const std::int32_t g = iong;
    std::int32_t first = 1;
    std::int32_t last = 0;
    element_range(first, last);
    const bool write_latent = verbose2b;
    for (std::int32_t el = first; el <= last; ++el) {
        for (std::int32_t lay = 1; lay <= driver_state::nlays; ++lay) {
            if (!flag_ij(g, el, lay)) continue;
            const float a = amnt(el, lay);
            if (a == 0.0f) {
                flag_ij(g, el, lay) = false;
                continue;
            }
            std::string text;
            for (std::int32_t k = k_ij(g, el, lay, 1); k <= k_ij(g, el, lay, 2); ++k) {
                if (write_latent) text += list_out(k, b_ijk(g, el, lay, k)) + "\n";
                b_ijk(g, el, lay, k) /= a;
            }
            if (write_latent) replace_file(latent_file_name(is, g, el, lay), text);
        }
    }
}

}  // namespace qvr
