#pragma once
// The best-fit geometry file of spectrum `iong`: a copy of the geometry file this run read in
// which the beam energy, resolution, angles, solid angle, calibration and multiple-scattering
// polynomials carry their current values, so that a later run starts from the fit.

#include <string>
#include <string_view>

#include "engine/output/report_experiment.hpp"

namespace qvr {

// The output name made from the fitted-spectrum name: prefix + "g" + SS + GG + ".geo".
std::string bestfit_geo_name(std::string_view fitted_name);

// Writes the file for spectrum `iong` of sample `is`; `cal` is the calibration on the file's
// channels as the report computed it.
void WRITEBGSFGEO(std::string_view fitted_name, const ReportCalibration& cal);

}  // namespace qvr
