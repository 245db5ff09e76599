#pragma once
// The foils, double scattering and screening of the advanced geometry window as values: the
// default thicknesses of a foil switched on, the ERD boxes' number reading, the name of the
// engine's fast double-scattering result file and the test for a named result file, and the
// screening list's tool tips.

#include <cstdint>
#include <string>

namespace Mod {

// The thickness a foil gets when it is switched on with none (TFU): 123 for the dead layer,
// 10000 for the range foil and the beam foil.
double DefaultFoilThickness(bool deadLayer, double thickness);

// What an ERD range-foil box stores and then shows: the absolute value of the number its text
// starts with; the text is the number as typed while it is being typed (digits, a point, an
// exponent), else that value, with a trailing "." kept.
struct ERDBoxEntry {
    double value = 0;
    std::string text;
};
ERDBoxEntry ReadERDBox(const std::string& text);

// The fast double-scattering result file the engine writes for a spectrum: up to three
// characters of the batch name before its first ".", "ds", the sample code and the code of the
// spectrum's position in its sample, ".dat" (batch "thin", sample 3, position 1: thids0301.dat).
std::string DSFastFileName(const std::string& batchName, std::int16_t sample,
                           std::int16_t position);
// The 1-based position of the first spectrum of the sample whose geometry is geoName (without
// ".geo", compared without case); fallback when none has it.
std::int16_t DSSpectrumPosition(std::int16_t sample, const std::string& geoName,
                                std::int16_t fallback);
// Whether a double-scattering file named name lies in the data directory (the name compared
// without case and surrounding blanks); a name with a folder in it counts as missing.
bool DSFilePresent(const std::string& dataDir, const std::string& name);

// The tool tip of the screening list at position p (0 to 6); empty outside.
std::string ScreeningToolTip(int p);

}  // namespace Mod
