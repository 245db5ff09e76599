#pragma once
// The results viewer's own rules, without its window: the line it remembers, its layout from
// the window size and the two borders, its font steps and the texts it puts on the clipboard.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/run/talvo_ini.hpp"

namespace Mod::TextResults {

// The report line last clicked and its index (kept while the program runs).
extern std::string SelectedLine;
extern std::int16_t LastListIndex;

inline constexpr int kListBorder = 1950;   // window height less the list's, at load
inline constexpr int kFrameBorder = 1700;  // frames stand FrameBorder + 360 above the bottom

// Where the list and the frames go for a window size. The width is stored in the record when
// above 1000 twips, the height when above listBorder; the rest applies only when both were.
struct Layout {
    bool apply = false;
    float listWidth = 0, listHeight = 0, framesTop = 0, hintTop = 0;
};
Layout LayoutFor(float width, float height, int listBorder, int frameBorder, WindowRectRec& rect);

// "f": Courier, Arial, Arial Narrow in turn; "MS Sans Serif" and "Microsoft Sans Serif" go to
// Courier; another name stays (names compared exactly).
std::string NextFontName(const std::string& name);
// "p": the whole part + 1; the right button: the whole part - 1, never below 6.
float LargerFontSize(float size);
float SmallerFontSize(float size);
std::string FontToolTip(const std::string& name, float size);

// "&Copy *.res to clipboard": a line feed before every line, none at the end.
std::string WholeReportText(const std::vector<std::string>& lines);
// One line as a row: its items (split as Mod.NextItem does by default), each followed by a tab.
std::string LineCells(const std::string& line);
// Character 3 in the list: one selected line gives its row; several give their rows each
// ended by a line feed; none an empty text.
std::string SelectedLinesTable(const std::vector<std::string>& selected);

}  // namespace Mod::TextResults
