#pragma once
// Text items and numbers of the module Mod: splitting lines into items, counting them,
// finding the item under a cursor, reading numbers with exponents and small formatters.
// Positions are 1-based (0: not found); trimming removes blanks only.

#include <cstdint>
#include <string>

#include "frontend/runtime/array.hpp"

namespace Mod {

// Blanks (character 32) off both ends; tabs, CR and LF stay.
std::string Trim(const std::string& s);
// The text with a..z in upper case (markers of file headers are compared so).
std::string UpperText(std::string s);
// ASCII letters to lower case; other bytes as they are.
std::string LowerText(std::string s);

// The first item of text, trimmed; text keeps the rest. An empty separator is the default
// mode (blank, tab or LF; a minus after a number with an exponent), "TAB" splits on every
// character outside 33..126, any other separator is itself the delimiter. With quotes and a
// text that starts with a double quote, the item runs to the closing quote and the caller's
// separator becomes the double quote.
std::string NextItem(std::string& text, std::string& separator, bool quotes = false);
// The text before the first tab, trimmed; text keeps the trimmed rest after the tab.
std::string NextTabField(std::string& text);
// The number of items; an empty separator is chosen (blank, tab, CR, else blank) and written
// back.
std::int16_t NumItems(const std::string& text, std::string& separator);
std::string StripSeparators(const std::string& text, std::string& separator);
// The first count items, each followed by newSeparator (defaults blank, tab and all items,
// written back).
std::string JoinItems(const std::string& text, std::string& separator, std::string& newSeparator,
                      std::int16_t& count);

// The end position of the item that holds position (moved by offset), and that item.
std::int16_t ItemAtPos(const std::string& text, int position, int offset, std::string& item);
std::string ItemAt(const std::string& text, int& position, bool& bracket);
std::string NextItemAt(const std::string& text, int& position, bool& bracket);
std::string InsertAfterItem(const std::string& text, int position, const std::string& insert);
// True when the word (a mass number may precede it) names one of the 92 elements of
// ElementData; the word then gets its standard case and Z the atomic number (else 0).
bool IsElement(std::string& word, std::int16_t& Z);
// The molecule text with the element and the amount 1 added at the cursor of a molecule box,
// inside the sub-molecule that holds the cursor or as a sub-molecule of its own beside the
// others; empty when refused (no element, a text that does not parse, a sub-molecule with a
// written density). symbol gets its standard case; a one-word sub-molecule at the cursor first
// gets its amount written into text.
std::string InsertElt(std::string& text, int cursor, std::string& symbol);

double ParseNumber(const std::string& text, bool& notNumeric);
double ValExp(std::string& text);
bool NormaliseNumbers(std::string& text);
bool AllNumeric(const std::string& text);
bool IsNumberItem(const std::string& item);
std::string SqueezeChar(const std::string& text, std::string& character);
std::string TrimZeros(const std::string& numberText);
std::string Tabs(int count);
// One row of a table: each value preceded by the separator, the separator again after the
// last, the whole trimmed. decimals 0: short texts; n > 0: n - 1 decimals, whole numbers
// without them; n < 0: |n| - 1 decimals with an "e+00" exponent.
std::string Row2Str(const vb::Array2D<float>& table, int row, int first, int last,
                    const std::string& separator, int decimals);
// The sum of one column (0: the channel column) over lines first..last of a table text whose
// lines end with LF and whose first line has `count` items.
float SumColumn(const std::string& table, int count, int first, int last, int column);

}  // namespace Mod
