#pragma once
// The elemental-profile files the engine writes per spectrum and element of a sample, their
// reader, the list of the current sample's curves, and the range rules of the profile plot
// (depth unit change, Apply, shift and zoom, the automatic top, the caption).

#include <cstdint>
#include <string>

#include "frontend/plots/elem_curves.hpp"

namespace Mod::PlotElements {

inline constexpr const char* kReadTitle = "PlotElements.Read01 error";

// The profile file of spectrum j and element k of sample: the first two characters of the
// batch name, then the codes of the sample, the spectrum and the element, then ".dat".
std::string FileName(std::int16_t sample, int spectrum, int element);

// A profile file name taken apart: the part after the batch prefix holds three codes.
struct NameParts {
    std::string sampleCode, spectrumCode, elementCode;
    int spectrum = 0;  // decoded by the sample-code rule; 0 when the code is none
    int element = 0;
};
// False when the name (its part after the last separator, up to its first ".") is not the
// prefix followed by six characters.
bool SplitName(const std::string& name, NameParts& parts);
// The legend of a profile file: element name, sample code and spectrum code.
std::string Title(const std::string& name);

// What a read came to.
enum class ReadResult { Read, Illegal, Failed, Skipped };
// Reads one file into the curve (depths in both units and the values, as many points as
// the file holds); the first successful read of the run sets the depth range in the unit
// shown. No messages: see Read01.
ReadResult ReadProfile(const std::string& name, ElemCurve& curve, bool nmShown);
// The reader as the window calls it: a name that fits no form gives "appears to be illegal",
// any other failure "Error reading file" (both only while warnings are shown; Cancel
// silences them), and the file name becomes empty. True when the curve was read.
bool Read01(std::string& name, ElemCurve& curve, bool nmShown);

// The current sample's curves of one element (elementChoice k) or of all (0), spectrum by
// spectrum: at most 21 files, each read when read is set; a failed file leaves its slot to
// the next. Sets NumElemCurves and the titles, and shows every listed curve.
void BuildCurveList(int elementChoice, bool read, bool nmShown);
// The window opens: a missing file is told about once again (BuildCurveList tells each once
// while the window stays open, however often it refreshes).
void ForgetMissingFiles();
// Reads the listed files again: a file that fails is dropped (the slots after it move
// down); the others get their titles from their names and the plain style (no line,
// symbol 1, width 1, shown).
void RereadCurves(bool nmShown);

// A depth converted to the other unit through curve 0's points, rounded to a whole number
// (ties to even); unchanged where curve 0 has no point or a zero depth.
float ConvertDepth(float value, const ElemCurve& curve0, bool nmShown);
// The depth-unit button: the ranges and the RoI edges converted (only with a curve).
void ConvertRanges(bool nmShown);

// Apply of the four boxes (texts as typed); the boxes get the texts they must show.
struct RangeBoxes {
    std::string Xmax, Xmin, Ymax, Ymin;
};
void ApplyRanges(RangeBoxes& boxes);

// The shift and zoom buttons: 1 "x->", 2 "<-x", 3 "y/2", 4 "y*2", 5 "x/2", 6 "x*2".
// Widths and centres are whole numbers (ties to even); "y/2" keeps a span of at least 1.
void ShiftZoom(int button);

// The automatic top: the largest value of the listed curves, at least 1; the bottom 0.
void AutoRange();
// The window caption for the current sample.
std::string Caption();

}  // namespace Mod::PlotElements
