#pragma once
// The per-sample arrays of the engine, declared from the one table in arrays.def, and the
// routines that allocate and release them.
//
// Each row of the table gives an array's name, element type, rank, allocation stage, style
// (own test or grouped), initial value, the group that decides whether it exists, the other
// spelling where one is in use, and its bounds as expressions of the counts (counts.hpp) and
// limits (options.hpp). The arrays are defined in arrays.cpp; everything else sees only these
// extern declarations.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/farray.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/state/arrays_alloc.hpp"

namespace qvr {

// PIXE records of one geometry and element. Position p (0 to 23) of each field is line slot
// p + 1: K at position 1, L at 9, M at 21.
struct PixeData {
    std::int32_t pixz = 0;               // atomic number once a line of it was read
    std::array<double, 24> pixarea{};    // measured intensity (peak area) per position
    std::array<double, 24> pixaux{};     // reported error (GUPIX) or background (AXIL)
    std::array<double, 24> pixsigma{};   // uncertainty the figure of merit divides by
    std::array<double, 24> pixfiterr{};  // area error as AXIL reports it
    bool operator==(const PixeData&) const = default;
    static std::string type_name() { return "pixe_data_record"; }
};

struct PixeFit {
    std::array<double, 24> pixarea{};  // simulated intensity per position
    bool operator==(const PixeFit&) const = default;
    static std::string type_name() { return "pixe_fit_record"; }
};

// Element types as the table names them.
namespace array_types {
using real = float;
using real8 = double;
using integer = std::int32_t;
using logical = bool;
template <std::size_t N>
using text = FText<N>;
using qvr::PixeData;
using qvr::PixeFit;
}  // namespace array_types

#define QVR_ARRAY(name, type, rank, stage, style, init, group, alias, dims) \
    extern FArray<array_types::type, rank> name;
#define QVR_STEP(stage, action)
#define QVR_REMAKE(stage, name, style, dims)
#include "engine/state/arrays.def"
#undef QVR_ARRAY
#undef QVR_STEP
#undef QVR_REMAKE

// First stage: allocates and fills the arrays of stage 1 in table order. The counts nspec,
// is, ngeom(is), nels, nmols, nelstot_final and nthick_active and the fixed limits must be
// final; none of these arrays may exist.
void ALLOC_VARS_1();
// Releases every array of stage 1; an absent one is skipped.
void release_vars_1();

// Second stage: allocates the rest of the per-sample arrays once every count is final. Makes
// the nine element tables again with one entry per element and molecule slot, the
// resonance-profiling group when nnrp_geom > 0, lowers icross for many spectra, and makes the
// latent-variable group when CHECK_FLAGNEWB asks for it; flagnewb is false afterwards.
void ALLOC_VARS_2();
// Releases every array of stage 2 that exists, the two groups included.
void release_vars_2();

// Sets flagnewb: the chain length read from mcmc.bi is positive, or the sample's verbosity is
// 2 or more. Once the second stage is complete it can be set only while the latent-variable
// group exists, so a settings file rewritten during the sample never makes the engine use or
// release arrays that were not made.
void CHECK_FLAGNEWB();

// Bytes that the arrays of one stage take at the present counts, as the size rule counts them,
// without allocating anything; the two groups are counted when asked for.
std::uint64_t planned_bytes(int stage, bool with_nrp, bool with_latent);

// Every array of the table in allocation order, with its present state. The nine element
// tables that the second stage makes again appear a second time there, with stage 2.
std::vector<ArrayInfo> describe_arrays();

}  // namespace qvr
