#pragma once
// The records the engine and the PIXE library share: the line vector, the result record, the
// experiment record and the interface block. Both sides include this one declaration, so a
// field the library reads is always the field the engine wrote.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qvr {

namespace pixe {

// 24 cells, indexed 4 * row + column (rows K, -, L3, L2, L1, M; columns 1 to 3 carry lines).
// The same layout holds line energies, efficiencies, transmissions, attenuation coefficients
// at the line energies and yields; 0 in a cell means the line is absent.
using LineTable = std::array<double, 24>;

namespace cell {
constexpr int Ka12 = 1;
constexpr int Kb1 = 2;
constexpr int Kb2 = 3;
constexpr int La12 = 9;
constexpr int Lb2 = 10;
constexpr int Ll = 11;
constexpr int Lb1 = 13;
constexpr int Lg1 = 14;
constexpr int Le = 15;
constexpr int Lb3 = 17;
constexpr int Lb4 = 18;
constexpr int Lg3 = 19;
constexpr int Ma = 21;
constexpr int Mb = 22;
constexpr int Mg = 23;
}  // namespace cell

// The 15 line cells in the order the data bases list them.
constexpr std::array<int, 15> line_cells = {cell::Ka12, cell::Kb1, cell::Kb2, cell::La12, cell::Lb2,
                                            cell::Ll,   cell::Lb1, cell::Lg1, cell::Le,   cell::Lb3,
                                            cell::Lb4,  cell::Lg3, cell::Ma,  cell::Mb,   cell::Mg};

// Their names, as the calibration file spells them (compared without regard to case).
constexpr std::array<const char*, 15> line_names = {"Ka12", "Kb1", "Kb2", "La12", "Lb2",
                                                    "Ll",   "Lb1", "Lg1", "Le",   "Lb3",
                                                    "Lb4",  "Lg3", "Ma",  "Mb",   "Mg"};

}  // namespace pixe

// One request or result record: 49 doubles (392 bytes). As a result (PIXERESULTS) it is an
// int32 atomic number in the first double, the element's line yields as a LineTable in doubles
// 1 to 24 (double c + 1 is cell c) and a second LineTable the library never writes.
struct PixeRecord {
    std::array<double, 49> d{};
    bool operator==(const PixeRecord&) const = default;

    std::int32_t atomic_number() const {
        std::int32_t z = 0;
        std::memcpy(&z, d.data(), sizeof z);
        return z;
    }
    void set_atomic_number(std::int32_t z) {
        d[0] = 0.0;
        std::memcpy(d.data(), &z, sizeof z);
    }
    double& line(int c) { return d[static_cast<std::size_t>(c) + 1]; }
    double line(int c) const { return d[static_cast<std::size_t>(c) + 1]; }
    void set_lines(const pixe::LineTable& t) {
        for (std::size_t c = 0; c < t.size(); ++c) d[c + 1] = t[c];
    }
};
static_assert(sizeof(PixeRecord) == 392);

// The experiment record (the library's ExpParams), in its order; every double on an 8-byte
// boundary. The library reads it and writes only max_z.
struct PixeSetup {
    char ion[3] = {0, 0, 0};    // IonSymbol: beam ion, zero-terminated when it is shorter than 3
    char ion_end = 0;           // the byte after the ion name; stays 0
    std::int32_t ion_z = 0;     // IonZ
    std::int32_t ion_a = 0;     // IonA: nearest whole mass number
    double ion_mass = 0.0;      // IonMassNat
    double iso_mass = 0.0;      // IonMass: the mass the stopping tables use
    double ion_charge = 0.0;    // IonCharge: charge state of the ion
    double kev = 0.0;           // E0: beam energy
    double beamcol = 0.0;       // BeamColl; unit factors
    double detcolfac = 0.0;     // DetColFac
    double incang = 0.0;        // IncAng, degrees
    double exitang = 0.0;       // ExitAng
    double cos_exit = 0.0;      // CosExit
    double cos_inc = 0.0;       // CosInc
    double cos_ratio = 0.0;     // CosRatio: cos(incidence) / cos(exit)
    double beam_area = 0.0;     // BeamArea: pi / 400
    double energy_bound = 0.0;  // Efinal: tenth of the beam energy, at most 100
    double solid_angle_frac = 0.0;    // SolidAngleFrac
    double projectile_count = 0.0;    // NProjectiles: set by the set-up
    std::int32_t max_z = 0;           // MaxZ: written by the library when it rebuilds the sample
    std::int32_t allow_sxf_corr = 0;  // AllowSXFCorr
    std::int32_t allow_xeq_calc = 0;  // AllowXEqCalc
    double livetime = 0.0;            // LiveTime (also "third unit factor")
    double charge = 0.0;              // Charge, microcoulomb
    // The engine's own further fields; the library reads none of them.
    std::int32_t further = 0;
    std::array<double, 33> line_table{};
};

// The shared block (the engine's CPIXEIF): six 256-byte zero-terminated texts, the experiment
// record, then the counts and pointers of the sample, filter and record arrays, and the filter
// rebuild flag. The library reads the first five texts only in its set-up call.
struct PixeBlock {
    static constexpr std::size_t text_len = 256;
    char xenerdb[text_len]{};    // pixe_xenerfile: X-ray line energies
    char dbdir[text_len]{};      // pixe_dbpath: data-base directory with its separator
    char calibfile[text_len]{};  // pixe_calibfile: detector calibration file
    char fckdb[text_len]{};      // pixe_fckfile: fluorescence and Coster-Kronig data base
    char xabsdb[text_len]{};     // pixe_absfile: absorption data base
    char spare[text_len]{};      // left empty; the library reads it never
    PixeSetup setup;             // ExpParams
    // Sample: elements with atomic numbers and masses, layers with thicknesses and amounts.
    std::int32_t nels = 0;            // pixe_nel
    std::int32_t nlay = 0;            // pixe_nlay
    const std::int32_t* z = nullptr;  // pixe_zel[nels]
    const float* m = nullptr;         // pixe_mel[nels]
    const float* thick = nullptr;     // pixe_thick[nlay]
    const float* amnt = nullptr;      // pixe_amnt[layer * nels + element]
    // Filter: foils, most elements of a foil (the stride), and its arrays.
    std::int32_t nfilter = 0;                  // pixe_nfilter
    std::int32_t nefilter = 0;                 // pixe_filterstride
    const std::int32_t* nelsfilter = nullptr;  // pixe_nelfilter[nfilter]
    const std::int32_t* zfilter = nullptr;     // pixe_zfilter[foil * stride + element]
    const float* mfilter = nullptr;            // pixe_mfilter, same positions
    const float* thickfilter = nullptr;        // pixe_thickfilter[nfilter]
    const float* amntfilter = nullptr;         // pixe_amntfilter, same positions
    // Request and result records.
    std::int32_t nresults = 0;      // pixe_nresults
    PixeRecord* results = nullptr;  // pixe_results: written by the library
    PixeRecord* calc = nullptr;     // the engine's requests; the library reads none
    // Non-zero: the library rebuilds its filter in this call (pixe_filterflag).
    std::int32_t update_filter = 0;
};

}  // namespace qvr
