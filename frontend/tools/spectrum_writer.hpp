#pragma once
// The lines of the spectrum data files the front end writes itself, by data-format code. Two
// families: the null-spectrum and fit-file dialogs (codes 0 to 8, values after print-zone
// steps) and the polynomial windows (codes 0 to 10, a head with the coefficients, values
// joined). The files name no code; the geometry of the spectrum states it later.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/runtime/array.hpp"

namespace Mod {

// Who writes a file of the dialog family: they differ in the first head line of codes 1 and 2
// and in the channels of codes 6 and 8.
enum class DialogWriter { NullSpectrum, FitFile };

enum class LayoutStatus {
    Ok,
    BadCode,      // the family has no layout of this code
    ShortSource,  // the values end before the layout does
};

struct SpectrumLayout {
    LayoutStatus status = LayoutStatus::Ok;
    std::vector<std::string> lines;  // without line ends; empty unless Ok
};

// The captions of the dialogs' nine format options, index = format code.
extern const std::array<const char*, 9> DialogFormatCaptions;

// The value text of a channel: a blank (or the minus sign) and the shortest text of the
// single-precision value.
std::string ChannelText(float v);

// How many channels, from 0, a layout of the dialog family uses (0 for a code it lacks).
int DialogLayoutChannels(int code, DialogWriter who);
// The dialog family's lines of code 0 to 8: zeros for the null spectrum, else the values
// (the array's channel 1 first, as the plots number it; a value the array lacks makes the
// layout ShortSource).
SpectrumLayout DialogSpectrumLines(int code, DialogWriter who, const vb::Array<float>& values);

// How many channels the polynomial family's layout of a code uses (0 for a code it lacks).
int PolyLayoutChannels(int code);
// The polynomial family's lines of code 0 to 10 from a curve (its channel 1 first), the five
// coefficients a0 to a4 and the charge text of the head of codes 1 and 2. Where values are
// joined, a negative value is kept apart from the one before it by a blank, so that every
// value reads back on its own.
SpectrumLayout PolySpectrumLines(int code, const vb::Array<float>& curve,
                                 const std::array<float, 5>& coef, const std::string& charge);

// The message of a code no layout of the family writes.
std::string UnwritableCodeMessage(int code);

}  // namespace Mod
