// The latent basis that a real backscattering simulation leaves: rebuilt as the sum of amount
// times basis, it is the simulated spectrum above its background (a conservation check of the
// accumulation, the broadening and the division).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/simulation/tests/spectrum_fixture.hpp"

namespace qvr::spectest {
namespace {

class LatentSpectrum : public SpectrumFixture {};

TEST_F(LatentSpectrum, BasisTimesAmountsRebuildsTheSpectrum) {
    struct Case {
        const char* what;
        float fwhm;
        float gold_in_second;  // gold fraction of the silicon layer
    };
    const Case cases[] = {
        {"no detector width, pure layers", 0.0f, 0.0f},
        {"15 keV detector, gold diluted in the second layer", 15.0f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        au_on_si(10.0, 1000.0);
        amnt(1, 2) = c.gold_in_second;
        amnt(2, 2) = 1.0f - c.gold_in_second;
        resolution(c.fwhm);
        alloc(b_ijk, 1, 2, nlay_max, NCH);
        alloc(k_ij, 1, 2, nlay_max, 4);
        alloc(flag_ij, 1, 2, nlay_max);
        flag_ij.fill(false);
        b_ijk.fill(0.0f);
        flag_latent = true;
        run();
        flag_latent = false;
        const std::int32_t hw = ifwhmc(1);
        const std::int32_t lo = xini(1, 1) + ifwhmx2(1) + hw;
        const std::int32_t hi = xfin(1, nrois(1)) - hw;
        double total = 0.0;
        int flagged = 0;
        for (std::int32_t e = 1; e <= 2; ++e) {
            for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
                if (flag_ij(1, e, l)) ++flagged;
            }
        }
        // Au and Si in their layers, and Au in the second layer when it has some.
        EXPECT_EQ(flagged, c.gold_in_second > 0.0f ? 3 : 2);
        for (std::int32_t n = lo; n <= hi; ++n) {
            double rebuilt = 0.0;
            for (std::int32_t e = 1; e <= 2; ++e) {
                for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
                    if (!flag_ij(1, e, l)) continue;
                    if (n < k_ij(1, e, l, 1) || n > k_ij(1, e, l, 2)) continue;
                    rebuilt += amnt(e, l) * b_ijk(1, e, l, n);
                }
            }
            const double want = totspc(n, 1) - back(n, 1);
            total += want;
            EXPECT_NEAR(rebuilt, want, 1e-4 * std::abs(want) + 1e-3) << "channel " << n;
        }
        EXPECT_GT(total, 0.0);
        TearDown();
        SetUp();
    }
}

// Each spectrum starts its partial spectra from zero over all its channels, not only over the
// fit windows: counts left from an earlier calculation anywhere must not survive.
TEST_F(LatentSpectrum, PartialSpectraStartFromZeroOverAllChannels) {
    std::vector<float> fresh;
    for (const float left_over : {0.0f, 500.0f}) {
        SCOPED_TRACE(left_over);
        au_on_si(10.0, 1000.0);
        xini(1, 1) = 300;
        xfin(1, 1) = 700;
        resolution(15.0f);
        alloc(b_ijk, 1, 2, nlay_max, NCH);
        alloc(k_ij, 1, 2, nlay_max, 4);
        alloc(flag_ij, 1, 2, nlay_max);
        flag_ij.fill(false);
        b_ijk.fill(left_over);
        flag_latent = true;
        run();
        flag_latent = false;
        std::vector<float> now;
        for (std::int32_t e = 1; e <= 2; ++e) {
            for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
                for (std::int32_t n = 1; n <= NCH; ++n) now.push_back(b_ijk(1, e, l, n));
            }
        }
        if (fresh.empty()) {
            fresh = now;
        } else {
            ASSERT_EQ(now.size(), fresh.size());
            std::size_t differ = 0;
            for (std::size_t i = 0; i < now.size(); ++i) differ += now[i] != fresh[i] ? 1 : 0;
            EXPECT_EQ(differ, 0u);
        }
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace qvr::spectest
