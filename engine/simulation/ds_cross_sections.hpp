#pragma once
// Angles, Rutherford angular factors, cell integrals, kinematic factors, screening and the
// evaluated-table cross sections of the two events of a double-scattering trajectory. The
// intermediate direction is given by its polar angle psi (from the inward normal) and azimuth
// phi; angles in radians.

#include <array>
#include <cstdint>
#include <vector>

namespace qvr {

// Solid angle of the cone of half-angle psi, 2 pi (1 - cos psi), and its inverse.
float AREA_PSI(float psi);
float PSI_AREA(float area);

// Path part of a grid cell across a cut-off line: the cell counts its part outside the
// cut-offs whole, and its part inside, where the path ratio is extreme, as a path cell does
// (with the path factor of the channel yield). That part is cut into slices of polar angle;
// each slice holds its integrals (as int_psiphi1 and int_psiphi2: the first event's carries
// the slice's share of the cell) and its direction, the centre of its trajectories.
inline constexpr std::int32_t ds_path_slices = 8;
struct DsPathSlice {
    float psi = 0.0f, phi = 0.0f;
    std::array<float, 93> int1{}, int2{};  // element 1..92
};
// The slices of the last cell integral of kind part_outside_and_path (none for any other).
const std::vector<DsPathSlice>& ds_last_path_slices();

// Angle of event 1 for the intermediate direction (psi, phi); never exactly pi/2.
float SCAT1(float psi, float phi);
// The same as the grid and its cell integrals take it: exactly pi/2 becomes 0.4995 pi.
float grid_event1_angle(float psi, float phi);
// Angle of event 2 by the geometry type of iong (1 IBM, 2 Cornell, 3 General, else 0); never
// within 1e-4 of pi/2.
float SCAT2(float psi, float phi);

// Angular factor of the laboratory Rutherford cross section of element iel for event k, with
// the squared atomic numbers (s, c the sine and cosine of the event's angle). Sets
// fsigfact_ds(iel, iong, k). Multiplied by cruth0 / E^2 it is the cross section per sr.
float TRIG_FACTOR(float s, float c, std::int32_t iel, std::int32_t k);

// How a cell integral treats the cut-off.
enum class DsCellCut {
    // A grid cell: only its part outside both cut-offs counts, and do_ds(j) is cleared when
    // no part of it lies outside.
    part_outside,
    // A band taken whole (a path cell's sub-band): do_ds(j) is cleared when the band centre's
    // events lie inside the cut-off.
    centre,
    // A grid cell as with part_outside; when the cut-off line crosses it, its part inside the
    // cut-offs where the path ratio is extreme (and both events are beyond the 1 and 89
    // degree limits of a path cell) becomes the cell's path part (ds_last_path_slices).
    part_outside_and_path,
};

// Solid-angle weighted mean of TRIG_FACTOR over grid cell j = [psi0, psi0 + dpsi] x
// [phi0, phi0 + dphi] for the elements of both events, into int_psiphi1(j, .) and
// int_psiphi2(j, .). A grid cell crossed by a cut-off line keeps only its part outside:
// int_psiphi1 is then the mean over the cell of the factor where it counts, int_psiphi2 the
// mean over that part, so that their product carries the part's share of the cell.
void INTEGRA_CS_J(float psi0, float dpsi, float phi0, float dphi, std::int32_t j,
                  DsCellCut cut_mode = DsCellCut::part_outside);

// The middle of the trajectories of the part outside of the last grid cell INTEGRA_CS_J found
// crossed by a cut-off line: their mean direction, counted by the product of both events'
// angular factors for a target of unlimited mass, as polar and azimuthal angle, the azimuth
// within [phi0, phi0 + 2 pi) of that cell; false when the last cell integral kept no such part.
bool ds_last_outside_centre(float& psi, float& phi);

// Event k (kind technique(k)) at this angle lies inside the cut-off `cut` (radians): a
// scattering with |angle| <= cut, or a recoil with |angle| >= pi/2 - cut (a recoil angle is at
// most pi/2, so the grazing band is measured from there).
bool ds_event_inside_cutoff(std::int32_t k, float angle, float cut);

// Distance of event k at this angle to its cut-off `cut`; negative inside.
float ds_cutoff_distance(std::int32_t k, float angle, float cut);

// Reference cosine of the path-ratio test for a direction with these event angles: that of the
// exit direction when the second event lies nearer its cut-off, else that of the incoming one.
float ds_reference_cosine(float angle1, float angle2, float cut);

// Both events beyond the limits of a path cell: a scattering above 1 degree, a recoil below 89.
bool ds_beyond_path_limits(float angle1, float angle2);

// The path ratio |cos psi| / cosa of an intermediate direction is extreme for the path-ratio
// cut-off pc: at most 1 / pc or at least pc.
bool ds_path_ratio_extreme(float psi, float cosa, float pc);

// Cell cross sections sig1, sig2 (scaled by f1, f2), kinematic factors recoi1, recoi2 and
// cinc2, do_ds_pathj of grid cell j.
void RECOI_SIG(std::int32_t j, float f1, float f2);

// Screening correction of event 1 (SCREEN1) or event 2 (SCREEN2) on element iel at laboratory
// energy E (keV) in grid cell j, by the screening letter f_screen(iong).
float SCREEN1(std::int32_t iel, float energy, std::int32_t j);
float SCREEN2(std::int32_t iel, float energy, std::int32_t j);

// Cross section of element iel for particle n of iong at energy E and laboratory angle theta
// (radians), bilinear in the evaluated table; edge values outside it.
float CALC_SIGMACALC(float energy, float theta, std::int32_t iel, std::int32_t n);

}  // namespace qvr
