#pragma once
// The one table through which the driver reaches the simulate-only driver and the routines of
// a selected sample's sequence that live elsewhere. Each entry of the shipped table is the
// routine itself. Tests replace entries with recording fakes and put
// the shipped table back with `restore_entry_points`.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/runtime/ftext.hpp"

namespace qvr {

struct EntryPoints {
    using Step = std::function<void()>;
    using RealStep = std::function<void(float&)>;  // the annealing temperature or X2 slot
    using LayerStep = std::function<void(std::int32_t&)>;
    using NameStep = std::function<void(FText<12>&)>;

    Step SINGLE;  // simulate-only run and repeat loop; finishes the run itself

    Step ALLOC_VARS;
    NameStep NAMES;  // the sample log name
    Step INITSTRUCTURE;
    Step INIT;
    Step READDATA;
    Step READPRF;
    Step INITPIXE;
    Step INITIA;
    Step INITIAL_GUESS_PROFILE;
    Step INIT_NTESKSIM;
    RealStep SIMANN;    // annealing temperature, in and out
    RealStep NTESKSIM;  // the figure of merit, out
    Step LAYERM;
    Step EDOUT;
    Step OLDBAG;
    Step LIMIT;
    LayerStep LIMIT2VOID;
    Step CONSTRA;
    Step STRAGGLING;
    Step MW_DEPTH;
    Step MOLLAYERM;
    Step DOUBLE_SCATT;
    Step NEWBAG_LATENT;
    Step PARSPEC;
    RealStep WRITE;  // annealing temperature
    Step CLOSEPIXE;
    Step WRITE_SPX;
    Step DEALLOC_VARS;
};

// The table in use.
EntryPoints& entry_points();

// The table as shipped.
EntryPoints shipped_entry_points();

// Puts the shipped table back.
void restore_entry_points();

}  // namespace qvr
