#pragma once
// The report's block of one spectrum `iong`: data and geometry files, compression and pile-up,
// resolution, technique, angles, calibration and charge, screening, double scattering,
// detector, foils, corrections, cross sections, stopping lines and the spectrum's share of
// the figure of merit.

#include <cstdint>
#include <ostream>
#include <string>

namespace qvr {

// The spectrum's calibration on its file (uncompressed) channels, E = c0 + c1 x + c2 x^2 +
// c3 x^3, as the block computes it; the best-fit geometry file writes it.
struct ReportCalibration {
    float c0 = 0.0f, c1 = 0.0f, c2 = 0.0f, c3 = 0.0f;
};

// The calibration of spectrum `iong` per uncompressed channel.
ReportCalibration report_calibration();

// The beam energy the technique line shows (before a beam foil).
float report_beam_energy();

// The two-character symbol of logical element iel.
std::string report_element_symbol(std::int32_t iel);

// Writes the block of spectrum `iong` and returns its calibration.
ReportCalibration report_spectrum_block(std::ostream& report);

}  // namespace qvr
