/*
 * Computes the viewer's layout, font steps and clipboard texts without touching a window.
 * LayoutFor also writes to the caller's size record; the other functions just return a value. The
 * clipboard tables are built by SelectedLinesTable from LineCells, one row per line.
 */
#include "frontend/tools/results_viewer.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/main/mod_text.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod::TextResults {

std::string SelectedLine;
std::int16_t LastListIndex = 0;

Layout LayoutFor(float width, float height, int listBorder, int frameBorder, WindowRectRec& rect) {
    const bool wide = width > 1000;
    const bool high = height > static_cast<float>(listBorder);
    // Each dimension is stored on its own, so the record can take a new width although the height
    // is too small for the layout to apply.
    if (wide) rect.Width = static_cast<std::int32_t>(std::lround(width));
    if (high) rect.Height = static_cast<std::int32_t>(std::lround(height));
    Layout l;
    if (!wide || !high) return l;
    l.apply = true;
    // With a 9000 by 6000 window and borders 1950 and 1700 the list is 8780 by 4050, the frames
    // stand at 3940 and the hint at 5020.
    l.listWidth = static_cast<float>(rect.Width) - 220;
    l.listHeight = static_cast<float>(rect.Height - listBorder);
    l.framesTop = static_cast<float>(rect.Height - (frameBorder + 360));
    l.hintTop = l.framesTop + 1080;
    return l;
}

std::string NextFontName(const std::string& name) {
    if (name == "MS Sans Serif" || name == "Microsoft Sans Serif" || name == "Arial Narrow")
        return "Courier";
    if (name == "Courier") return "Arial";
    if (name == "Arial") return "Arial Narrow";
    return name;
}

float LargerFontSize(float size) {
    // Fractions are dropped before the step: 8.25 goes to 9 here and to 7 in SmallerFontSize.
    return static_cast<float>(vb::Int(size) + 1);
}

float SmallerFontSize(float size) {
    // A size between 6 and 7 stops at 6: the button never takes the list below 6 points.
    return size > 6 ? static_cast<float>(std::max(6.0, vb::Int(size) - 1)) : size;
}

std::string FontToolTip(const std::string& name, float size) {
    return "Current font is " + name + ", size " + vb::ShortText(size);
}

std::string WholeReportText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n" + line;
    return text;
}

std::string LineCells(const std::string& line) {
    std::string rest = line;
    std::string row;
    // NextItem takes each item off rest, which is what ends the loop; a blank line gives an empty
    // row.
    while (!Trim(rest).empty()) {
        std::string separator;
        row += NextItem(rest, separator) + "\t";
    }
    return row;
}

std::string SelectedLinesTable(const std::vector<std::string>& selected) {
    if (selected.size() == 1) return LineCells(selected[0]);
    std::string table;
    for (const std::string& line : selected) table += LineCells(line) + "\n";
    return table;
}

}  // namespace Mod::TextResults
