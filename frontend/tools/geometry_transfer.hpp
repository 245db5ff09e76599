#pragma once
// The report values the command panel carries into the geometry editors: gain and offset of a
// calibration line, the solid angle scaled by a fitted charge, and the multiple-scattering
// correction polynomials of a spectrum, with the checks against the main window's lists.

#include <array>
#include <string>
#include <vector>

#include "frontend/tools/results_report.hpp"

namespace Mod::TextResults {

// Gain and offset of a linear calibration line ("E =", gain, " ch +", offset, " keV, ...").
// False for an empty line.
bool CalibrationGainOffset(const std::string& line, double& gain, double& offset);

// The fitted charge of the selected line for the solid angle (listIndex: the viewer's
// current index). Empty on success, else the message.
std::string SolidAngleCharge(const std::string& line, int listIndex, float& charge);
// The association (index in List3) whose geometry is geometry: the selected one when it uses
// it, else the first that does; -1 when none does.
int AssociationUsing(const std::string& geometry);
// The collected charge text of an association when it can scale a solid angle, else the
// message "Charge <text> is not valid".
std::string CollectedChargeCheck(const std::string& text, float& charge);
// The solid angle's text: the general decimal text, formatted again when it has an exponent.
std::string SolidAngleText(float value);

// The element of the structure named by symbol (1 to ElementList.Nelts, letter case
// ignored); 0 when none.
int StructureElement(const std::string& symbol);

// The items of a polynomial line: its element symbol, then the first numeric item after it
// (the cutoff channel) and the four items behind that, as the report writes them. False when
// the line runs out before its cutoff channel.
bool PolynomialTexts(const std::string& line, std::string& symbol, std::array<std::string, 5>& texts);

// Checks a polynomial line against association t of the main window's lists: on success the
// five values (cutoff channel, a0 to a3) and the association selected in List3, List5, List1
// and List2. Messages only while warnings are shown; false on failure.
bool AssignPolyPrelim(const std::string& line, int t, std::array<float, 5>& values);

// One spectrum of a report: the names its spectrum line gives and its polynomial lines (the
// lines holding "polynomial:" before the next spectrum line), each with its 1-based number.
struct SpectrumPolynomials {
    std::string dataFile, geometryFile;
    struct Line {
        int number = 0;
        std::string text;
    };
    std::vector<Line> lines;
};

// Reads on to the next spectrum line and the polynomial lines behind it; false when the report
// has no further spectrum line. A name that cannot be cut out stays empty.
bool NextSpectrumPolynomials(ReportScan& scan, SpectrumPolynomials& spectrum);

// The message for a polynomial of an element outside the structure.
std::string ElementNotInStructure(const std::string& symbol, const std::string& geometryFile,
                                  const std::string& structure);
// The tool tip of Label1(4) for the "Q" / "NQ" caption of Label10.
std::string PolyToolTip(const std::string& queryCaption);

}  // namespace Mod::TextResults
