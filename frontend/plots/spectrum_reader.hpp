#pragma once
// The spectra plot's own reader of measured spectrum files, by data-file format code; the main
// window and the open-spectrum dialog call it too. And the seam through which its code 31
// hands the energy calibration it finds to the geometry record.

#include <cstdint>
#include <functional>
#include <string>

#include "frontend/runtime/array.hpp"

namespace Mod {

struct GeometryCalibration {
    float Offset = 0;  // keV
    float Gain = 0;    // keV per channel
};
// Writes and reads the calibration offset and gain of the geometry record. The geometry
// model installs its own pair; until then (and after ResetGeometryCalibration) they keep
// the two values here.
extern std::function<void(const GeometryCalibration&)> SetGeometryCalibration;
extern std::function<GeometryCalibration()> GetGeometryCalibration;
void ResetGeometryCalibration();

}  // namespace Mod

// The spectra plot window offers it as Plotspectra::Read01.
namespace SpectrumFile {

// Reads the spectrum file FileName of format FileType into data from channel 0.
// ddim: in, the nominal channel count (0: nothing is done, nothing is touched); out, the new
// count of the formats that size the array. dmax: 1, or the largest count (codes 1, 2, 31).
// errflag: 0, or -1 after a read problem, which a box reports unless the start-up runs or
// warnings are off (Cancel switches them off). Values stored before a problem stay. Some
// codes resize data, FileMathData.Counts and FitFileMathCurve and set FileMathChannels.
// The reader opens and closes only its own file.
void Read01(const std::string& FileName, std::int16_t FileType, vb::Array<float>& data, float& dmax,
            std::int16_t& ddim, std::int16_t& errflag);

}  // namespace SpectrumFile
