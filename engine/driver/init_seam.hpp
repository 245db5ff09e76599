#pragma once
// The routines the per-sample set-up calls in other parts of the engine, as one table. Each
// shipped entry is the routine itself. Tests replace entries with recording fakes and put the
// shipped table back with `restore_init_seam`.

#include <cstdint>
#include <functional>

namespace qvr {

struct InitSeam {
    using Step = std::function<void()>;

    // stopping and straggling data
    Step CHUCOEFF;
    Step ENVVAR;
    Step BUFFERS;
    Step ISOTOPES;
    Step MOL_DENSITY;
    Step GET_NCH_ORIGINAL;
    Step STOPC00;
    Step NDATAIN;

    // the geometry file: head, keyword section, stopping keywords (all read geo_unit)
    Step IREADGEO;
    Step READMS;
    Step READMS_STOP;

    // repeat mode restores the allowed changes it keeps
    Step CHPAR_REPEAT;

    // per-geometry set-up, on the current geometry iong
    Step INITSIMS;
    Step INITNRA;
    Step INITNRP;
    Step IANGLE_ONCE;
    Step IANGLE;
    Step ICONV;
    Step IKINEM_SIGMA_ONCE;
    Step IKINEM_SIGMA;
    Step EMINFOILEMAXFOIL;
    Step INONRUT;
    Step ZETA4STRAGG;
    Step INONRUTNRATHETA;
    Step INONRERD;
    std::function<void(std::int32_t& el, std::int32_t& kind)> INONRERD_WRITEX;
    Step EFFICIENCY;
    Step ISTOP;

    // energy of a channel of the current geometry by its calibration
    std::function<float(std::int32_t& channel)> CHANNEL2E;

    // lowest energies of all geometries; foils of the current geometry
    Step EMINEDOUT;
    Step BEAMFOIL;
    Step FOIL;
};

// The table in use.
InitSeam& init_seam();

// The table as shipped.
InitSeam shipped_init_seam();

// Puts the shipped table back.
void restore_init_seam();

}  // namespace qvr
