/*
 * Binds the steps of the per-sample set-up to the engine's routines through one table of
 * callables, built once and shared by the whole process. INIT and its helpers hold the table by
 * reference and call through it, so a replaced entry takes effect at its next call. Most entries
 * take no arguments and work on shared run state, so the caller must set iong before a
 * per-geometry step.
 */
#include "engine/driver/init_seam.hpp"

#include <string>

#include "engine/driver/angles.hpp"
#include "engine/driver/buffers.hpp"
#include "engine/driver/efficiency.hpp"
#include "engine/driver/foils.hpp"
#include "engine/driver/fundamental.hpp"
#include "engine/driver/initnra.hpp"
#include "engine/driver/inonrerd.hpp"
#include "engine/driver/inonrut.hpp"
#include "engine/driver/kinematics.hpp"
#include "engine/driver/makemols.hpp"
#include "engine/driver/nratheta.hpp"
#include "engine/driver/single.hpp"
#include "engine/input/channels.hpp"
#include "engine/input/readgeo.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/istop.hpp"
#include "engine/physics/resolution.hpp"
#include "engine/physics/stopping_data.hpp"
#include "engine/physics/straggling.hpp"
#include "engine/simulation/calibration.hpp"

namespace qvr {

namespace {

// The static is filled on the first call rather than at program start, so the table is complete
// whenever it is first asked for.
InitSeam& table() {
    static InitSeam t = shipped_init_seam();
    return t;
}

}  // namespace

InitSeam shipped_init_seam() {
    InitSeam s;
    s.CHUCOEFF = [] { CHUCOEFF(); };
    s.ENVVAR = [] { ENVVAR(); };
    s.BUFFERS = [] { BUFFERS(); };
    s.ISOTOPES = [] { ISOTOPES(); };
    s.MOL_DENSITY = [] {
        MOL_DENSITY();
        // From here on every layer's depth in nm divides by its density.
        check_molecule_densities();
    };
    s.GET_NCH_ORIGINAL = [] { GET_NCH_ORIGINAL(); };
    s.STOPC00 = [] { STOPC00(); };
    s.NDATAIN = [] { NDATAIN(); };

    s.IREADGEO = [] { IREADGEO(); };
    s.READMS = [] { READMS(); };
    s.READMS_STOP = [] { READMS_STOP(); };

    s.CHPAR_REPEAT = [] { CHPAR_REPEAT(); };

    s.INITSIMS = [] { INITSIMS(); };
    s.INITNRA = [] { INITNRA(); };
    s.INITNRP = [] { INITNRP(); };
    s.IANGLE_ONCE = [] { IANGLE_ONCE(); };
    s.IANGLE = [] { IANGLE(); };
    s.ICONV = [] { ICONV(); };
    s.IKINEM_SIGMA_ONCE = [] { IKINEM_SIGMA_ONCE(); };
    s.IKINEM_SIGMA = [] { IKINEM_SIGMA(); };
    s.EMINFOILEMAXFOIL = [] { EMINFOILEMAXFOIL(); };
    s.INONRUT = [] { INONRUT(); };
    s.ZETA4STRAGG = [] { ZETA4STRAGG(); };
    s.INONRUTNRATHETA = [] { INONRUTNRATHETA(); };
    s.INONRERD = [] { INONRERD(); };
    // Both arguments pass through by reference, so the routine could change them; INIT hands over
    // copies of its loop counters for this reason.
    s.INONRERD_WRITEX = [](std::int32_t& el, std::int32_t& kind) { INONRERD_WRITEX(el, kind); };
    s.EFFICIENCY = [] { EFFICIENCY(); };
    s.ISTOP = [] { ISTOP(); };

    s.CHANNEL2E = [](std::int32_t& channel) { return CHANNEL2E(channel); };

    s.EMINEDOUT = [] { EMINEDOUT(); };
    s.BEAMFOIL = [] { BEAMFOIL(); };
    s.FOIL = [] { FOIL(); };
    return s;
}

InitSeam& init_seam() {
    return table();
}

void restore_init_seam() {
    // Assigns into the existing object, so references fetched earlier stay valid and see the
    // shipped entries again.
    table() = shipped_init_seam();
}

}  // namespace qvr
