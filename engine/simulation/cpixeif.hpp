#pragma once
// The engine's side of the PIXE library: the block of data both share, and the calls after
// the set-up. The set-up (INITPIXE) names the data bases, points the block at the sample and
// absorber arrays and sizes the record arrays; CALL_CPIXEMAIN refreshes the block for the
// current geometry before every PIXE calculation and copies the line yields back into PIXEFIT;
// CLOSEPIXE lets the library free what it holds at the end of a sample.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/runtime/farray.hpp"

namespace qvr {

// One request or result record of the library: 49 doubles (392 bytes), laid out by the
// library. In a request, double 0 holds the atomic number and doubles 1 to 24 the line data.
struct PixeRecord {
    std::array<double, 49> d{};
    bool operator==(const PixeRecord&) const = default;
};
static_assert(sizeof(PixeRecord) == 392);

// The experimental set-up as the library reads it, in its order; every double on an 8-byte
// boundary.
struct PixeSetup {
    char ion[3] = {0, 0, 0};  // beam ion, zero-terminated when it is shorter than 3
    char ion_end = 0;         // the byte after the ion name; stays 0
    std::int32_t ion_z = 0;
    std::int32_t ion_a = 0;  // nearest whole mass number
    double ion_mass = 0.0;
    double iso_mass = 0.0;
    double ion_charge = 0.0;  // charge state of the ion
    double kev = 0.0;         // beam energy
    double beamcol = 0.0;     // unit factors
    double detcolfac = 0.0;
    double incang = 0.0;  // degrees
    double exitang = 0.0;
    double cos_exit = 0.0;
    double cos_inc = 0.0;
    double cos_ratio = 0.0;     // cos(incidence) / cos(exit)
    double beam_area = 0.0;     // pi / 400
    double energy_bound = 0.0;  // tenth of the beam energy, at most 100
    double solid_angle_frac = 0.0;
    double projectile_count = 0.0;  // set by the set-up
    std::int32_t allow_sxf_corr = 0;
    std::int32_t allow_xeq_calc = 0;
    double livetime = 0.0;  // (also "third unit factor")
    double charge = 0.0;
    std::int32_t further = 0;
    std::array<double, 33> line_table{};
};

// The shared block: six 256-byte zero-terminated texts (X-ray energy data base, data-base
// directory, calibration file, Coster-Kronig and fluorescence data base, absorption data
// base, a spare text left empty), the set-up record, then the counts and pointers of the
// sample, absorber and record arrays, and the absorber update flag.
struct PixeBlock {
    static constexpr std::size_t text_len = 256;
    char xenerdb[text_len]{};
    char dbdir[text_len]{};
    char calibfile[text_len]{};
    char fckdb[text_len]{};
    char xabsdb[text_len]{};
    char spare[text_len]{};
    PixeSetup setup;
    // Sample: elements with atomic numbers and masses, layers with thicknesses and fractions.
    std::int32_t nels = 0;
    std::int32_t nlay = 0;
    const std::int32_t* z = nullptr;
    const float* m = nullptr;
    const float* thick = nullptr;
    const float* amnt = nullptr;
    // Absorber: layers, most elements of a layer, and its arrays.
    std::int32_t nfilter = 0;
    std::int32_t nefilter = 0;
    const std::int32_t* nelsfilter = nullptr;
    const std::int32_t* zfilter = nullptr;
    const float* mfilter = nullptr;
    const float* thickfilter = nullptr;
    const float* amntfilter = nullptr;
    // Request and result records.
    std::int32_t nresults = 0;
    PixeRecord* results = nullptr;
    PixeRecord* calc = nullptr;
    // Non-zero: the library rebuilds its absorber at the next call.
    std::int32_t update_filter = 0;
};

extern PixeBlock cpixe_block;

// The library's request records (one per element) and result records.
extern FArray<PixeRecord, 1> PIXECALC;
extern FArray<PixeRecord, 1> PIXERESULTS;

// The sample has PIXE geometries and the library is set up.
extern bool pixe_on;
// Mode of the next library call: 0 before the set-up (the geometry reader clears it for a
// PIXE geometry), 1 once the library is set up, -1 after it was released (also pixemode).
extern std::int32_t pixe_mode;

// Stand-ins for shared per-sample arrays that the array table does not declare yet; the PIXE
// set-up sizes them. The absorber layers and their compositions (one column per layer), and
// the per-element and per-layer line-yield records with their loop accumulators.
namespace pixe_standin {
extern FArray<float, 1> thickfilter;
extern FArray<float, 2> amntfilter;
extern FArray<PixeRecord, 2> b_ijk_PIXEtotal;       // (ngeom, nels)
extern FArray<PixeRecord, 3> b_ijk_PIXElay;         // (ngeom, nels, layers)
extern FArray<PixeRecord, 2> b_ijk_PIXEtotal_loop;  // accumulators of the weighted loop
extern FArray<PixeRecord, 3> b_ijk_PIXElay_loop;
}  // namespace pixe_standin

// Stores `src` without its trailing blanks and with one zero byte in the `dstlen` bytes of
// `dst`, blank-padded; what does not fit is cut, so a source that fills the field loses its
// zero byte.
void FSTRING2CSTRING(std::string_view src, char* dst, std::size_t dstlen);
void FSTRING2CSTRING(const char* src, std::int32_t srclen, char* dst, std::int32_t dstlen);

// One PIXE calculation of the current geometry; the line yields go to PIXEFIT(iong, :).
void CALL_CPIXEMAIN();

// Releases the library when the current sample has a PIXE geometry; leaves iong one past the
// last geometry when it has none.
void CLOSEPIXE();

}  // namespace qvr
