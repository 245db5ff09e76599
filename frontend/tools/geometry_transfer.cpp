/*
 * Turns lines of a results report into numbers and texts for the geometry editors, and checks them
 * against the lists of the main window. Parsing goes from left to right: a key or "=" is located,
 * then items are taken off the remaining text one by one. Functions that return a message use an
 * empty string for success, the others a bool or an index. The association entries in List3,
 * written as data file, " ==> " and geometry, are what ties a report value to a spectrum and its
 * geometry. Only AssignPolyPrelim changes the window, by moving list selections.
 */
#include "frontend/tools/geometry_transfer.hpp"

#include <cmath>

#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list.hpp"

namespace Mod::TextResults {

// For "E = 2.5 ch + 10 keV" the text behind "=" gives 2.5 as the gain, and the text behind "ch"
// gives 10 as the offset. Only an empty line is refused; without "=" or "ch" the item is empty and
// ValExp decides its value.
bool CalibrationGainOffset(const std::string& line, double& gain, double& offset) {
    if (line.empty()) return false;
    const std::size_t equals = line.find('=');
    std::string rest = equals == std::string::npos ? std::string() : line.substr(equals + 1);
    std::string separator;
    std::string g = NextItem(rest, separator);
    // Searched in what NextItem left over, so the gain is already gone from the text.
    const std::size_t ch = rest.find("ch");
    std::string tail = Trim(ch == std::string::npos ? std::string() : rest.substr(ch + 2));
    // The engine writes " ch + offset": the sign stands apart from the number.
    if (!tail.empty() && tail[0] == '+') tail = Trim(tail.substr(1));
    // With the plus sign removed, an offset written as "+ -3" arrives here as "-3" and keeps its
    // own sign.
    std::string o = FirstItem(tail);
    gain = ValExp(g);
    offset = ValExp(o);
    return true;
}

// The charge is written only when every check has passed, so the caller's value survives a
// returned message. The line must begin with the item "E", in capitals, and hold a numeric item
// behind "Charge =".
std::string SolidAngleCharge(const std::string& line, int listIndex, float& charge) {
    const std::string includeLine = "Please select the line including the charge in the QVR Results window";
    if (listIndex < 0) return includeLine;
    if (line.empty()) return "Please select the line containing the fitted charge in the QVR Results window";
    if (FirstItem(line) != "E") return includeLine;
    bool notFound = false;
    std::string text = FirstItem(FilterString(line, "Charge =", "", notFound));
    if (notFound || !vb::IsNumeric(text)) return "Something wrong with the charge in line " + line;
    charge = static_cast<float>(ValExp(text));
    return {};
}

// The current selection is tested first because several associations may share one geometry, and
// the one the user picked should win over the first in the list.
int AssociationUsing(const std::string& geometry) {
    QVRcontrolView& w = qvrcontrol();
    auto uses = [&](int i) {
        // The arrow with its blanks is five characters long. Taking only the first item behind it
        // drops a link marker, which would otherwise spoil the comparison.
        const std::string s = w.listItem(ListId::List3, i);
        const std::size_t arrow = s.find(" ==> ");
        return arrow != std::string::npos && FirstItem(s.substr(arrow + 5)) == geometry;
    };
    const int selected = w.listIndex(ListId::List3);
    if (selected >= 0 && uses(selected)) return selected;
    for (int i = 0; i < w.listCount(ListId::List3); ++i)
        if (uses(i)) return i;
    return -1;
}

std::string CollectedChargeCheck(const std::string& text, float& charge) {
    const std::string t = Trim(text);
    // Zero, negative and tiny values up to 1e-12 are refused along with text that is no number;
    // charge is left untouched then.
    if (t.empty() || !vb::IsNumeric(t) || vb::Val(t) <= 1e-12) return "Charge " + t + " is not valid";
    charge = static_cast<float>(vb::Val(t));
    return {};
}

std::string SolidAngleText(float value) {
    // Lower case lets one search find the exponent whether it is written "E" or "e".
    std::string text = LowerText(vb::ShortText(value));
    if (text.find('e') != std::string::npos) text = GeneralNumber(value);
    return text;
}

int StructureElement(const std::string& symbol) {
    // The array bound is checked beside the element count, so a count larger than the filled array
    // cannot lead to a read past its end. Elements start at 1, which leaves 0 free for "none".
    for (int i = 1; i <= ElementList.Nelts && i <= ElementList.Names.UBound(); ++i)
        if (LowerText(ElementList.Names(i)) == LowerText(symbol)) return i;
    return 0;
}

bool PolynomialTexts(const std::string& line, std::string& symbol, std::array<std::string, 5>& texts) {
    std::string rest = line;
    std::string separator;
    symbol = NextItem(rest, separator);
    std::string item;
    do {
        // Words between the symbol and the first number are skipped. From "Si polynomial: 100 1 0
        // 0 0" the symbol is Si and the texts are 100, 1, 0, 0, 0. This test ends the loop when no
        // number is left.
        if (Trim(rest).empty()) return false;
        item = NextItem(rest, separator);
    } while (!vb::IsNumeric(item));
    texts[0] = item;
    // Only the cutoff channel is tested for being a number; the four items behind it are handed on
    // as they come.
    for (std::size_t k = 1; k < texts.size(); ++k) texts[k] = NextItem(rest, separator);
    return true;
}

// The steps run in the order line, lists, selections, and nothing is rolled back. After a false
// return values may already be filled, and List3 and List5 may already stand on t.
bool AssignPolyPrelim(const std::string& line, int t, std::array<float, 5>& values) {
    auto fail = [](const std::string& message) {
        if (WarningsShown) vb::MsgBox(message);
        return false;
    };
    if (line.empty())
        return fail("Please select the line containing the correction polynomial in the QVR Results window");
    const std::string lower = LowerText(line);
    const std::size_t key = lower.find("polynomial:");
    if (key == std::string::npos)
        return fail("Apparently the correction polynomial can't be found in the selected line: " + line);
    // Eleven is the length of "polynomial:". The key is found in the lower-case copy, but the
    // numbers are cut from the line itself.
    std::string numbers = Trim(line.substr(key + 11));
    for (float& v : values) {
        std::string separator;
        std::string item = NextItem(numbers, separator);
        if (!vb::IsNumeric(item)) return fail("Something wrong with the correction polynomial in line " + line);
        v = static_cast<float>(ValExp(item));
    }
    QVRcontrolView& w = qvrcontrol();
    if (w.listCount(ListId::List3) == 0) return fail("There appear to be no assignments in this sample");
    if (w.listCount(ListId::List2) == 0) return fail("There appear to be no geometry files in this sample");
    if (w.listCount(ListId::List1) == 0) return fail("There appear to be no spectra in this sample");
    // Association numbers count from 0, so t equal to the list count is already out of range.
    if (t < 0 || t >= w.listCount(ListId::List3)) return fail("Unexpected error:  illegal assignment number");
    w.setListIndex(ListId::List3, t);
    w.setListIndex(ListId::List5, t);
    const std::string s = w.listItem(ListId::List3, t);
    const std::size_t arrow = s.find(" ==> ");
    // A missing arrow gives an empty name and ends the function below, so the later cut at arrow +
    // 5 is reached only with a valid position.
    const std::string dataFile = arrow == std::string::npos ? std::string() : s.substr(0, arrow);
    if (dataFile.empty())
        return fail("Cannot find the data file in List3 string" + s + " (AssignPolyPrelim message# 1)");
    // A linked association goes on with its link marker after the geometry name.
    const std::string geometry = FirstItem(s.substr(arrow + 5));
    if (geometry.empty())
        return fail("Cannot find the geometry file in List3 string" + s + " (AssignPolyPrelim message# 2)");
    // Selects the first entry that contains the name anywhere in its text; an exact match is not
    // required.
    auto select = [&w](ListId list, const std::string& part) {
        for (int i = 0; i < w.listCount(list); ++i)
            if (w.listItem(list, i).find(part) != std::string::npos) {
                w.setListIndex(list, i);
                return true;
            }
        return false;
    };
    if (!select(ListId::List1, dataFile))
        return fail("Cannot find the data file " + dataFile + " in List1 (AssignPolyPrelim message# 3)");
    if (!select(ListId::List2, geometry))
        return fail("Cannot find the geometry file  " + geometry +
                    " in List2 (AssignPolyPrelim message# 4)");
    return true;
}

bool NextSpectrumPolynomials(ReportScan& scan, SpectrumPolynomials& spectrum) {
    // Cleared before the search, so a false return does not leave the previous spectrum's names
    // and lines behind.
    spectrum = SpectrumPolynomials{};
    std::string line;
    if (!scan.next(kSpectrumKey1, kSpectrumKey2, line)) return false;
    bool notFound = false;
    // The notFound flag is not evaluated: a spectrum line lacking one of the names still counts as
    // a spectrum.
    spectrum.dataFile = FilterString(line, "File:", ":", notFound);
    spectrum.geometryFile = FilterString(line, "Geometry file", "", notFound);
    // A polynomial line belongs to the spectrum line before it: the next spectrum line ends them.
    while (scan.nextBefore(kPolynomialKey, "", kSpectrumKey1, kSpectrumKey2, line))
        spectrum.lines.push_back({scan.linesRead(), line});
    return true;
}

std::string ElementNotInStructure(const std::string& symbol, const std::string& geometryFile,
                                  const std::string& structure) {
    return "Unexpected error:  Element " + symbol + " referred to in geometry file " + geometryFile +
           " is apparently not in the structure file " + structure;
}

// The caption "NQ" gives "(don't query file save)", any other caption "(query file save)".
std::string PolyToolTip(const std::string& queryCaption) {
    return std::string("Click to copy values to geometry files,   RightClick to do this for all the "
                       "files in the sample, writing to spectrum.geo (") +
           (queryCaption == "NQ" ? "don't " : "") + "query file save)";
}

}  // namespace Mod::TextResults
