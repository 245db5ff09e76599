#pragma once
// Stopping tables from files and fits. The keyword pass of a geometry's section takes the
// fitsc line (stopping-curve fit against measured points) and the three-word factor lines of
// the structure's elements, and passes over molfit, elfit, molstop and elstop; READMS_STOP then
// reads the reopened geometry file again from its first line for those four and for the factor
// lines of the elements that only foils and layers brought in.

#include <cstdint>
#include <string_view>

#include "engine/input/readms.hpp"

namespace qvr {

// The stopping-coefficient set the sample fits, chosen by this pass (fitsc, molfit, elfit) and
// cleared for every sample by clear_stopping_fits. The stopping-curve fit mode is
// driver_state::flagfitsc (also fitsc_mode); the count of its points nfitsc (also n_fitsc) and
// the stopping index of the fitted set istopfit_3 (also fit_stop_index) are in
// engine/state/counts.hpp. The molecular stopping count per geometry, nmols_stop, is made with
// the sizing scans (engine/state/sizing_scans.hpp).
extern bool fit_stopping;           // one coefficient set is fitted (also fit_mcoeff)
extern std::int32_t fit_stop_geom;  // geometry of the fitted set (also istopfit_1)
extern std::int32_t fit_stop_kind;  // its particle kind, 1 beam, 2 detected (also istopfit_2)

// Clears the sample's fit choice (fit_stopping, fit_stop_index) and makes nmols_stop anew for
// the sample's geometries; the per-sample set-up calls it before the geometry files are read.
void clear_stopping_fits();

// Row handlers of the keyword pass.
KeywordNext readms_stopping_keyword();  // molfit, elfit, molstop, elstop: left for READMS_STOP
KeywordNext readms_fitsc();
KeywordNext readms_line_3();  // ion, element, factor

// The stopping pass over the geometry file geo_unit of geometry iong, reopened by the caller.
void READMS_STOP();

// Effective atomic number, mass and Fermi-velocity parameter of molecule imol, stored at
// stopping index nelstot_final + imol; returns the atomic number.
std::int32_t ZMVFERMI_AVERAGE(std::int32_t imol);

namespace stopping_files {
// -1 for a file of the eight coefficients a1-a8, 0 for an S(E) table; any other file stops the
// run. The shared line and its words are as before the call. The stopping computation reaches
// it through qvr::CHECK_A1A8_SE, which this file installs.
std::int32_t CHECK_A1A8_SE(std::string_view name);
}  // namespace stopping_files

}  // namespace qvr
