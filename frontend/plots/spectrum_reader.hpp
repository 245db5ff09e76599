#pragma once
// The spectra plot's own reader of measured spectrum files, by data-file format code; the main
// window and the open-spectrum dialog call it too. And the seam through which the geometry
// record's energy calibration is written and read.

#include <cstdint>
#include <functional>
#include <optional>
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

// Reads the spectrum file FileName of format FileType into data, by the layout the engine
// reads for that code (0 to 36): the same head lines skipped, the same numbers read and kept,
// the same channel count, and the engine's channel numbers: the file's first count is
// channel 1. data, FileMathData.Counts and FitFileMathCurve become channels 0..n of that
// count n (channel 0 and the channels that the file did not fill hold 0), FileMathChannels and ddim the count (at most 32767, the plot's 16-bit
// count: the 32768 channels of code 31 all stay in data).
// ddim: in, 0 for nothing to be done (nothing is touched). dmax: 1, or the largest count
// (codes 1, 2, 31). errflag: 0, or -1 after a read problem (the file ends or breaks before
// the layout does, or cannot be read), which a box reports unless the start-up runs or
// warnings are off (Cancel switches them off); values read before a problem stay. The
// peak-area files (26, 28) store nothing; code 17 and codes outside 0..36, which the
// engine reads nothing from, give the unknown-format box and leave data as it was.
// The reader opens and closes only its own file.
void Read01(const std::string& FileName, std::int16_t FileType, vb::Array<float>& data, float& dmax,
            std::int16_t& ddim, std::int16_t& errflag);

// The live and real times of a spectrum file as the engine takes them for its run: those the
// layout of the code gives (codes 0, 2 and 4: channels 1 and 2; code 1: its "Ltime" and
// "RTime" lines; code 27: its "Ltime" line; code 16: columns 38 to 43 of line 1; the
// binary codes 14, 15, 22 and 23: the live time of their head, in 20 ms units). When
// checked (the engine skips this for the pile-up code 1 of the geometry), a live time
// still 0 is channel 1, a real time still 0 is channel 2 when that is not below channel 1,
// and times the engine finds unusable (no live time, a live time above the real time, or
// less than a quarter of it) are both 0. The file's own unit is kept (seconds for the
// binary codes). No value when the file cannot be read.
struct Times {
    float Live = 0;
    float Real = 0;
};
std::optional<Times> EngineTimes(const std::string& FileName, int FileType, bool checked = true);

}  // namespace SpectrumFile
