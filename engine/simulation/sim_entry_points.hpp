#pragma once
// The routines that the calculation dispatch, the composition code and the PIXE interface
// reach but that live in other parts of the engine: the layer builder, the technique spectra,
// the recursion over distributed layer thicknesses, the inclusion densities, the PIXE set-up
// and the PIXE library itself. Every call goes through this table so that tests can put
// recording fakes in place; the shipped table holds the real routines.

#include <cstdint>
#include <functional>

namespace qvr {

struct SimEntryPoints {
    using Step = std::function<void()>;
    using LayerStep = std::function<void(std::int32_t&)>;  // the layer count, by reference

    Step LAYERM;      // layers and slabs of the current geometry
    Step SPCTRM;      // backscattering and recoil spectrum
    Step SPCTRM_NRA;  // nuclear-reaction spectrum
    Step SPCTRM_NRP;  // resonance-profiling (and PIGE) yield curve
    Step SIMS;        // SIMS profile
    Step INITPIXE;    // PIXE set-up of a sample

    // Recursion over layers whose thickness is distributed.
    Step INITIALISEVARS_ROUGHDIST_IONG;
    LayerStep RECURSIVECALL_CALC_FUNCTION_IONG;
    Step CLOSEVARS_ROUGHDIST_IONG;
    LayerStep RECURSIVECALL_CALC_FUNCTION;

    // Atomic densities of a layer's matrix and of the inclusion molecule, 1e22 at/cm3.
    std::function<float(std::int32_t)> DENS_NONSPHERE;
    std::function<float()> DENS_SPHERE;

    // The PIXE library's one entry: 0 reads the data bases, > 0 computes, < 0 frees.
    std::function<std::int32_t(std::int32_t)> CPIXEMAIN;
};

// The table in use.
SimEntryPoints& sim_entry_points();

// The table as shipped.
SimEntryPoints shipped_sim_entry_points();

// Puts the shipped table back.
void restore_sim_entry_points();

}  // namespace qvr
