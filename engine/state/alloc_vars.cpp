// The per-sample allocation life cycle.

#include "engine/state/alloc_vars.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/driver/buffers.hpp"
#include "engine/driver/fundamental.hpp"
#include "engine/input/channels.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/simulation/initpixe.hpp"
#include "engine/simulation/roughness.hpp"
#include "engine/simulation/vp_roughness.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/arrays_alloc.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/inonrut_alloc.hpp"
#include "engine/state/options.hpp"
#include "engine/state/sizing_scans.hpp"

namespace qvr {

FArray<double, 2> vpN{"vpN"};
FArray<double, 2> vpA{"vpA"};
FArray<double, 2> vpB{"vpB"};
FArray<bool, 2> vpcalc{"vpcalc"};

namespace {

// The roughness tables come with the rough-sample simulation; until then a structure that asks
// for them stops here instead of running without them.

// Internal layers must stay countable in a 4-byte integer.
constexpr std::int64_t inlays_limit = 2147483646;

// The cross-section rule of a geometry with automatic sublayering; returns the point sum of
// its files.
std::int64_t size_cross_sections() {
    icross = static_cast<std::int32_t>(std::min<std::int64_t>(
        2 * static_cast<std::int64_t>(icross_std), std::numeric_limits<std::int32_t>::max()));
    std::int64_t points = 0;
    for (std::int32_t iel = 1; iel <= nels; ++iel) {
        if (filenrut(iel, iong, 1)[0] == ' ') continue;
        sizing_sigma_reader(iel);
        points += nnr(iel, iong);
        if (icross > icross_max) {
            write_fmt(console(), "(' icross was ',I10,' was corrected to max ',I6)", icross,
                      icross_max);
            icross = icross_max;
        } else {
            write_fmt(console(), "(' icross was increased to ',I6,' max is ',I6)", icross,
                      icross_max);
        }
    }
    return points;
}

// The inlays rule: compounds over the geometries of the sample, computed in 64 bits.
void size_internal_layers(std::int64_t points) {
    const float ratio = xdminx / 100.0f;
    std::int64_t base = inlays;
    if (ratio < 1.0f) {
        const float scaled = static_cast<float>(inlays) / std::sqrt(ratio);
        base = scaled >= static_cast<float>(std::numeric_limits<std::int64_t>::max() / 4)
                   ? std::numeric_limits<std::int64_t>::max() / 4
                   : static_cast<std::int64_t>(scaled);
    }
    const std::int64_t candidate = static_cast<std::int64_t>(inlays_std) + 2 * points;
    std::int64_t next = std::max(base, candidate);
    if (nrpflag(iong)) next *= 2;
    if (next > inlays_limit) {
        stop(fmt("(' Internal layers needed for sample ',I3,' exceed the limit of 2147483646')",
                 is));
    }
    inlays = static_cast<std::int32_t>(next);
}

void allocate_vp(FArray<double, 2>& a) {
    allocate_styled(a, AllocStyle::own, 0.0, ngeom(is), 2);
}

// BUFFERS for the sizing: the pre-scan needs the identities of the sample's elements. The
// element data of the reference-data load would go into tables that the second stage makes
// anew, empty, and into stopping tables that exist only from then on, so the load is left to
// the set-up's own BUFFERS.
void identify_elements() {
    struct Restore {
        std::function<void(std::int32_t, float, std::int32_t)> load = datain_seam;
        ~Restore() { datain_seam = load; }
    } restore;
    datain_seam = [](std::int32_t, float, std::int32_t) {};
    BUFFERS();
}

template <class T, int R>
void release(FArray<T, R>& a) {
    if (a.allocated()) a.deallocate();
}

}  // namespace

std::function<void(std::int32_t nch)> vp_roughness_allocate = VP_ROUGHNESS_ALLOCATE;
std::function<void()> vp_roughness_deallocate = VP_ROUGHNESS_DEALLOCATE;

void restore_vp_roughness() {
    vp_roughness_allocate = VP_ROUGHNESS_ALLOCATE;
    vp_roughness_deallocate = VP_ROUGHNESS_DEALLOCATE;
}

void ALLOC_VARS() {
    // The roughness fold keeps its last values from call to call, within one sample only.
    roughness_state::reset();
    ENVVAR();
    MAKEMOLS_ALLOC();
    nelstot_final = nels;
    READMS_ALLOC_1();
    ALLOC_VARS_1();
    identify_elements();
    inlays = inlays_std;
    icross = icross_std;
    innstop = innstop_std;
    READMS_ALLOC_2();
    GET_NCH_ORIGINAL();
    if (flagsurface) {
        vp_roughness_allocate(nchcompr_max);
        if (flagsurface) {
            allocate_vp(vpN);
            allocate_vp(vpA);
            allocate_vp(vpB);
            allocate_styled(vpcalc, AllocStyle::own, false, ngeom(is), 2);
        }
    }
    INONRUT_ALLOC();

    for (iong = 1; iong <= ngeom(is); ++iong) {
        TextFile geo;
        if (!open_geometry_file(iong, geo)) stop_missing_geometry(iong, 20);
        IREADGEO_ALLOC_TRUE(geo);
        geo.close();
        if (pixeflag(iong)) continue;
        for (std::int32_t iel = 1; iel <= nels; ++iel) {
            f_resonance(iel, iong) = false;
            if (allres_el(iel, iong) && !simsflag(iong)) {
                f_resonance(iel, iong) = true;
                if (!noautolayer(iong)) autolayer(iong) = true;
            }
        }
        if (autolayer(iong)) size_internal_layers(size_cross_sections());
    }

    if (icross != icross_std) write_list(console(), "Cross section values (allo): ", icross);
    if (inlays != inlays_std) write_list(console(), "Internal layers (allo): ", inlays);

    ALLOC_VARS_2();
    GET_E0_NRP();

    write_list(console());
    write_fmt(console(),
              "(' Allocated variables based on  nspec=',I3,' ngeom=',I3,' nmols=',I2,"
              "' nels=',I2)",
              nspec, ngeom(is), nmols, nels);
    write_fmt(console(),
              "(' nelstot_final=',I2,' inlays=',I5,' icross=',I5,' innstop=',I5,"
              "' nchcompr_max=',I5)",
              nelstot_final, inlays, icross, innstop, nchcompr_max);
}

void DEALLOC_VARS() {
    if (flagformula) interpreter::DESTROYFUNC();
    if (vpN.allocated() || vpA.allocated() || vpB.allocated() || vpcalc.allocated()) {
        vp_roughness_deallocate();
        release(vpN);
        release(vpA);
        release(vpB);
        release(vpcalc);
    }
    release_vars_1();
    CHECK_FLAGNEWB();
    release_vars_2();
    release(nmols_stop);
    flagnewb = false;

    // The tables of the sample's PIXE set-up.
    release_pixe_tables();
}

}  // namespace qvr
