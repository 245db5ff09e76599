/*
 * Cuts text into items, finds and edits the item under a cursor, reads numbers and formats or sums
 * table rows. NextItem takes the first item off the caller's string, and the loops here call it
 * until the rest is blank or a count from NumItems is used up. ItemAtPos combines both into a map
 * of item lengths and gaps, on which ItemAt, InsertAfterItem and InsertElt rest. No state is kept
 * between calls: results travel through reference arguments, so a caller that still needs its text
 * or separator must pass a copy.
 */
#include "frontend/main/mod_text.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "frontend/main/element_data.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/molecule_parser.hpp"
#include "frontend/structure/molecule_text.hpp"

namespace Mod {

namespace {

// The blank (32) fails the test like tabs and line ends, and so do bytes above 126: in "TAB" mode
// each of them ends an item.
bool printable(char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 33 && u <= 126;
}

// Arithmetic on the ASCII range ('A' + 32 is 'a') keeps the result independent of the locale.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string lowerText(std::string s) {
    for (char& c : s) c = lowerAscii(c);
    return s;
}

std::string upperText(std::string s) {
    for (char& c : s) c = upperAscii(c);
    return s;
}

bool equalsNoCase(const std::string& a, const std::string& b) {
    return lowerText(a) == lowerText(b);
}

// 1-based position of the first occurrence, 0 when none.
std::size_t pos1(const std::string& s, const std::string& what) {
    // find reports an empty string at index 0, which would read as a hit at position 1.
    if (what.empty()) return 0;
    std::size_t p = s.find(what);
    return p == std::string::npos ? 0 : p + 1;
}

std::size_t pos1(const std::string& s, char what) {
    std::size_t p = s.find(what);
    return p == std::string::npos ? 0 : p + 1;
}

}  // namespace

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    // With blanks only, b is npos and substr would throw.
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

std::string UpperText(std::string s) {
    return upperText(std::move(s));
}

std::string LowerText(std::string s) {
    return lowerText(std::move(s));
}

// Only blanks are trimmed, so in the default mode two tabs in a row enclose an empty item: a, tab,
// tab, b yields "a", "" and "b". An empty item therefore does not mean that the text is used up;
// loops must test the rest.
std::string NextItem(std::string& text, std::string& separator, bool quotes) {
    text = Trim(text);
    std::string item;
    if (separator.empty()) {
        std::size_t p = 0;
        for (char c : {'\t', ' ', '\n'}) {
            // p ends as the smallest of the three positions; q is 0 for a character that does not
            // occur, which must not win.
            std::size_t q = pos1(text, c);
            if (q > 0 && (p == 0 || q < p)) p = q;
        }
        // A minus may start a new number glued to the one before it (1.0e5-2.0e-3): in a
        // line with an exponent letter, when the text before the minus is a number. Names
        // such as run-2.dat stay whole, and so does 3-4 (no exponent letter).
        std::size_t d = text.size() > 1 ? text.find('-', 1) : std::string::npos;
        // The search starts at index 1, so the sign of the first number is not taken for a second
        // one. dd is 1-based like p and e.
        std::size_t dd = d == std::string::npos ? 0 : d + 1;
        std::size_t e = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == 'e' || text[i] == 'E') {
                e = i + 1;
                break;
            }
        // dd != e + 1 spares the sign of the exponent, and dd - 1 < p keeps the minus inside the
        // first item. In 1.0e5-2.0e-3, e is 4 and dd is 6, so the item is 1.0e5; in 2.0e-3, dd is
        // 5, right after e, and the number stays whole.
        if (e > 0 && dd >= 2 && dd != e + 1 && (p == 0 || dd - 1 < p) &&
            vb::IsNumeric(text.substr(0, dd - 1))) {
            item = text.substr(0, dd - 1);
            // The rest starts at the minus itself, the sign of the next number, whereas a
            // separator is dropped.
            text = text.substr(dd - 1);
        } else if (p > 0) {
            item = text.substr(0, p - 1);
            text = text.substr(p);
        } else {
            item = text;
            text.clear();
        }
        text = Trim(text);
    } else if (separator == "TAB") {
        // Unprintable characters are skipped on both sides of the item, so neighbouring tabs give
        // no empty item in this mode.
        std::size_t i = 0;
        while (i < text.size() && !printable(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && printable(text[i])) ++i;
        item = text.substr(start, i - start);
        while (i < text.size() && !printable(text[i])) ++i;
        text = text.substr(i);
    } else {
        // For "a b" 3 the opening quote goes and the search below stops at the closing one: the
        // item is a b, the rest 3. A loop must set its separator again before the next item.
        if (quotes && !text.empty() && text[0] == '"') {
            text.erase(0, 1);
            separator = "\"";
        }
        std::size_t p = pos1(text, separator);
        if (p > 0) {
            item = text.substr(0, p - 1);
            text = Trim(text.substr(p - 1 + separator.size()));
        } else {
            // Without a further delimiter, also after an unclosed quote, the whole rest is the
            // item.
            item = text;
            text.clear();
        }
    }
    return Trim(item);
}

// Blanks inside a field do not split it, and two tabs in a row give an empty field, so later
// columns keep their places.
std::string NextTabField(std::string& text) {
    text = Trim(text);
    std::size_t p = pos1(text, '\t');
    std::string field;
    if (p > 0) {
        field = text.substr(0, p - 1);
        text = Trim(text.substr(p));
    } else {
        field = text;
        text.clear();
    }
    return Trim(field);
}

// NumItems calls this before counting and again after each item. An empty text returns before the
// default is written back, so an empty separator then stays empty.
std::string StripSeparators(const std::string& text, std::string& separator) {
    if (text.empty()) return {};
    if (separator.empty()) {
        separator = " ";
        return Trim(text);
    }
    if (separator == " ") return Trim(text);
    if (separator == "TAB") {
        std::size_t i = 0;
        while (i < text.size() && !printable(text[i])) ++i;
        return text.substr(i);
    }
    // A tab, a carriage return (or any other one-character separator): off both ends.
    std::string s = text;
    const std::string& c = separator;
    bool changed = true;
    // A pass takes at most one copy off each end, so passes repeat until one removes nothing. The
    // size is tested again for the tail because the first erase may have left s shorter than c.
    while (changed && !s.empty()) {
        changed = false;
        if (s.size() >= c.size() && s.compare(0, c.size(), c) == 0) {
            s.erase(0, c.size());
            changed = true;
        }
        if (s.size() >= c.size() && s.compare(s.size() - c.size(), c.size(), c) == 0) {
            s.erase(s.size() - c.size());
            changed = true;
        }
    }
    return s;
}

// Runs of the separator count once, since the rest is stripped after each item: "a,,b" with a
// comma gives 2. A blank text gives 0 and leaves an empty separator unfilled.
std::int16_t NumItems(const std::string& text, std::string& separator) {
    std::string s = Trim(text);
    if (s.empty()) return 0;
    if (separator.empty()) {
        if (s.find(' ') != std::string::npos)
            separator = " ";
        else if (s.find('\t') != std::string::npos)
            separator = "\t";
        else if (s.find('\r') != std::string::npos)
            separator = "\r";
        else
            separator = " ";
    }
    s = StripSeparators(s, separator);
    if (s.empty()) return 0;
    long count = 0;
    while (true) {
        ++count;
        std::size_t p = s.find(separator);
        if (p == std::string::npos) break;
        s = StripSeparators(s.substr(p + separator.size()), separator);
        if (Trim(s).empty()) break;
    }
    // The result type ends at 32767; a larger count is reported and returned as 0, the same value
    // as for no items.
    if (count > std::numeric_limits<std::int16_t>::max()) {
        vb::MsgBox("Unexpected error", vb::vbExclamation, "NumItems code error");
        return 0;
    }
    return static_cast<std::int16_t>(count);
}

std::string JoinItems(const std::string& text, std::string& separator, std::string& newSeparator,
                      std::int16_t& count) {
    if (separator.empty()) separator = " ";
    if (newSeparator.empty()) newSeparator = "\t";
    // The count uses a separator of its own, so the caller's is not changed. A count beyond the
    // items adds empty ones: "a b" with 3 gives a, tab, b, tab, tab.
    if (count == 0) {
        std::string automatic;
        count = NumItems(text, automatic);
    }
    std::string copy = text;
    std::string out;
    for (int i = 0; i < count; ++i) {
        std::string sep = separator;
        out += NextItem(copy, sep, false) + newSeparator;
    }
    return out;
}

// L[i] is the length of item i, G[i] the gap behind it and G[0] the blanks in front. The result is
// the number of characters up to the item's end, so it serves directly as a cut length for substr;
// it is 0 in front of the first item.
std::int16_t ItemAtPos(const std::string& text, int position, int offset, std::string& item) {
    std::string automatic;
    int n = NumItems(text, automatic);
    item.clear();
    if (n == 0) return 0;
    std::vector<int> L(n + 1, 0), G(n + 1, 0);
    std::vector<std::string> items(n + 1);
    G[0] = static_cast<int>(text.find_first_not_of(' '));
    std::string t = Trim(text);
    for (int i = 1; i <= n; ++i) {
        std::size_t before = t.size();
        std::string sep;
        items[i] = NextItem(t, sep, false);
        L[i] = static_cast<int>(items[i].size());
        // NextItem took the item and the separators behind it from t, so the loss in size less the
        // item's length is the gap.
        G[i] = static_cast<int>(before - t.size()) - L[i];
    }
    std::size_t last = text.find_last_not_of(' ');
    // t was trimmed, so the blanks at the end have to be measured on text.
    G[n] = static_cast<int>(text.size() - 1 - last);
    int k = n + 1;
    if (position <= 0) {
        k = 0;
    } else {
        int sum = G[0];
        for (int i = 1; i <= n; ++i) {
            sum += L[i] + G[i];
            // A gap belongs to the item before it. For "Si 1  O 2" the sums are 3, 6, 8 and 9, so
            // positions 4 to 6 fall on the 1. A position past the last sum leaves k at n + 1.
            if (sum >= position) {
                k = i;
                break;
            }
        }
    }
    k += offset;
    if (k < 0) k = 0;
    bool clamped = false;
    // Past the last item the end of the last one is still returned, but item stays empty: a caller
    // can insert there and see that no such item exists.
    if (k > n) {
        k = n;
        clamped = true;
    }
    int end = 0;
    if (k > 0) {
        end = G[0];
        for (int i = 1; i < k; ++i) end += L[i] + G[i];
        end += L[k];
    }
    if (k > 0 && !clamped) item = items[k];
    return static_cast<std::int16_t>(end);
}

// position changes only for an empty text, to -1. bracket needs an item that is a bracket alone;
// "(Si" does not count.
std::string ItemAt(const std::string& text, int& position, bool& bracket) {
    bracket = false;
    if (text.empty()) {
        position = -1;
        return {};
    }
    std::string item;
    ItemAtPos(text, position, 0, item);
    bracket = item == "(" || item == ")";
    return item;
}

std::string NextItemAt(const std::string& text, int& position, bool& bracket) {
    bracket = false;
    if (text.empty()) {
        position = -1;
        return {};
    }
    std::string item;
    ItemAtPos(text, position, 1, item);
    bracket = item == "(" || item == ")";
    return item;
}

// The insertion goes behind the whole item that holds position: "Si 1" with position 1 and "O"
// gives "Si O 1". Position 0 puts it in front.
std::string InsertAfterItem(const std::string& text, int position, const std::string& insert) {
    std::string item;
    int e = ItemAtPos(text, position, 0, item);
    std::size_t cut =
        static_cast<std::size_t>(e) < text.size() ? static_cast<std::size_t>(e) : text.size();
    return Trim(text.substr(0, cut)) + " " + insert + " " + Trim(text.substr(cut));
}

bool IsElement(std::string& word, std::int16_t& Z) {
    Z = 0;
    std::string s = lowerText(Trim(word));
    std::size_t digits = 0;
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
    // The second trim accepts a blank after the mass number: "28 si" is found and written back as
    // "28Si". Digits alone are refused.
    s = Trim(s.substr(digits));
    if (s.empty()) return false;
    for (int i = 0; i < kElementCount; ++i) {
        std::string symbol = Trim(ElementData[i].Symbol);
        if (symbol.empty() || !equalsNoCase(symbol, s)) continue;
        // The order of ElementData carries the atomic number: index 0 is Z = 1.
        Z = static_cast<std::int16_t>(i + 1);
        std::string w = Trim(word);
        std::string prefix = w.substr(0, digits);
        std::string rest = lowerText(Trim(w.substr(digits)));
        if (!rest.empty()) rest[0] = upperAscii(rest[0]);
        word = prefix + rest;
        return true;
    }
    return false;
}

namespace {

// InsertAfterItem, with the positions in front of the cut moved as its trimming moves them.
std::string insertAfter(const std::string& text, int position, const std::string& insert,
                        int& shift) {
    std::size_t lead = text.find_first_not_of(' ');
    shift = lead == std::string::npos ? 0 : static_cast<int>(lead);
    return InsertAfterItem(text, position, insert);
}

// The items of the k-th group in parentheses of a normalised molecule text (the whole text
// when it has none).
int groupItems(const std::string& normal, int k) {
    std::string group = normal;
    std::size_t from = 0;
    // from moves past each closing bracket: in "( Si 1 ) ( O 2 )" with k = 2 the second pass takes
    // " O 2 ", two items. A missing group gives 0.
    for (int i = 1; i <= k && normal.find('(') != std::string::npos; ++i) {
        std::size_t open = normal.find('(', from);
        std::size_t close = open == std::string::npos ? open : normal.find(')', open);
        if (close == std::string::npos) return 0;
        group = normal.substr(open + 1, close - open - 1);
        from = close + 1;
    }
    std::string sep;
    return NumItems(group, sep);
}

}  // namespace

std::string InsertElt(std::string& text, int cursor, std::string& symbol) {
    try {
        std::int16_t Z = 0;
        if (!IsElement(symbol, Z)) return {};
        const int mapped = TrimmedCursorPos(text, cursor);
        // Parsing a copy leaves the caller's text as it was when the insertion is refused.
        std::string normal = text;
        MoleculeRec M;
        std::int16_t P = 0;
        if (Parse_Mol(normal, M, P) > 0) return {};
        std::int16_t inside = 0;
        const int k = SMolAtCursor(M, mapped, inside);
        const bool inGroup = inside && k >= 1 && k <= M.nSMol;
        if (inGroup && M.SMol(k).DensityGiven) return {};

        std::string item;
        // cur is looked up again at e, not at the cursor: a cursor past the end holds no item, but
        // e is then the end of the last one, which becomes cur.
        int e = ItemAtPos(text, cursor, 0, item);
        int at = e;
        bool bracket = false;
        const std::string cur = ItemAt(text, at, bracket);
        at = e;
        const std::string next = NextItemAt(text, at, bracket);
        std::string insert = " " + symbol + " 1 ";
        // The word is taken by value because IsElement rewrites its argument.
        auto element = [](std::string word) {
            std::int16_t z = 0;
            return IsElement(word, z);
        };

        if (inGroup && groupItems(normal, k) == 1) {
            // A one-word sub-molecule first gets the amount it lacks.
            int shift = 0;
            // With the cursor in front of the word, the new pair goes before it: "( Si )" with O
            // becomes "( O 1 Si 1 )". e lies before this first cut, so it loses only the trimmed
            // leading blanks.
            if (element(next)) {
                std::string ignored;
                int endNext = ItemAtPos(text, cursor, 1, ignored);
                text = insertAfter(text, endNext, " 1 ", shift);
                e -= shift;
            } else if (element(cur)) {
                // With the cursor on the word, e moves to the end of the amount just written,
                // giving "( Si 1 O 1 )".
                text = insertAfter(text, e, " 1 ", shift);
                std::string ignored;
                e = ItemAtPos(text, e - shift, 1, ignored);
            } else {
                return {};  // the cursor on the closing bracket: where the amount goes is open
            }
        } else if (next != ")" && !element(next)) {
            std::string ignored;
            // Stepping over the amount keeps the pair together: "Si 1 O 2" with the cursor on Si
            // and C becomes "Si 1 C 1 O 2".
            if (element(cur)) e = ItemAtPos(text, e, 1, ignored);
            // The amount of the closed group is stepped over too: "( Si 1 ) 2" becomes "( Si 1 ) 2
            // ( C ) 1".
            if (cur == ")") {
                insert = " ( " + symbol + " ) 1 ";
                e = ItemAtPos(text, e, 1, ignored);
            } else if (next == "(" || (text.find('(') != std::string::npos && next.empty())) {
                insert = " ( " + symbol + " ) 1 ";
            }
        }
        std::string blank = " ";
        return SqueezeChar(InsertAfterItem(text, e, insert), blank);
    } catch (const std::exception&) {
        vb::MsgBox("Unexpected error: InsertElt");
        return {};
    }
}

// A value is returned even when notNumeric is set, so callers must look at the flag.
double ParseNumber(const std::string& text, bool& notNumeric) {
    notNumeric = !vb::IsNumeric(text);
    std::size_t p = pos1(text, 'E');
    if (p == 0) p = pos1(text, 'e');
    if (p == 0) return vb::Val(text);
    std::string before = text.substr(0, p - 1), after = text.substr(p);
    // The halves are judged separately, replacing the verdict on the whole text: "2.5E-3" gives
    // 2.5 and -3, hence 0.0025.
    notNumeric = !(vb::IsNumeric(before) && vb::IsNumeric(after));
    return vb::Val(before) * std::pow(10.0, vb::Val(after));
}

// A blank inside means more than one item: text is emptied and 0 returned.
double ValExp(std::string& text) {
    text = Trim(text);
    if (text.find(' ') != std::string::npos) {
        text.clear();
        return 0;
    }
    std::size_t p = pos1(text, 'e');
    if (p == 0) p = pos1(text, 'E');
    if (p == 0) return vb::Val(text);
    return vb::Val(text.substr(0, p - 1)) * std::pow(10.0, vb::Val(text.substr(p)));
}

bool NormaliseNumbers(std::string& text) {
    // Every item is taken, also where a tab or a glued minus makes more items than the
    // counting separator sees, so that no number of the text is lost.
    std::string rest = text;
    std::string joined;
    bool same = true;
    while (!Trim(rest).empty()) {
        std::string sep;
        std::string item = NextItem(rest, sep, false);
        // The value passes through float, so digits beyond single precision are lost. Only items
        // are compared; a change in the spacing alone still returns true.
        std::string shortText = vb::ShortText(static_cast<float>(vb::Val(item)));
        if (shortText != item) same = false;
        joined += shortText + " ";
    }
    text = Trim(joined);
    return same;
}

// A blank text has no item that fails and gives true.
bool AllNumeric(const std::string& text) {
    std::string rest = text;
    while (!Trim(rest).empty()) {
        std::string sep;
        if (!IsNumberItem(NextItem(rest, sep, false))) return false;
    }
    return true;
}

bool IsNumberItem(const std::string& item) {
    if (vb::IsNumeric(item)) return true;
    std::string u = upperText(item);
    std::size_t p = u.find('E');
    if (p == std::string::npos) return false;
    return vb::IsNumeric(u.substr(0, p)) && vb::IsNumeric(u.substr(p + 1));
}

std::string SqueezeChar(const std::string& text, std::string& character) {
    if (character.empty()) character = " ";
    const std::string& c = character;
    std::string s = text;
    while (s.size() >= c.size() && s.compare(0, c.size(), c) == 0) s.erase(0, c.size());
    while (s.size() >= c.size() && s.compare(s.size() - c.size(), c.size(), c) == 0)
        s.erase(s.size() - c.size());
    // Each round removes one copy from the first doubled pair: "a   b" takes two rounds to become
    // "a b".
    std::string doubled = c + c;
    for (std::size_t p; (p = s.find(doubled)) != std::string::npos;) s.erase(p, c.size());
    return s;
}

std::string TrimZeros(const std::string& numberText) {
    // Zero comes first because ".00" would lose its zeros and its point and end empty.
    if (vb::Val(numberText) == 0) return "0";
    // Without a point the last zeros carry value: 100 must stay 100.
    if (numberText.find('.') == std::string::npos) return numberText;
    std::string s = numberText;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string Tabs(int count) {
    return count > 0 ? std::string(count, '\t') : std::string();
}

std::string Row2Str(const vb::Array2D<float>& table, int row, int first, int last,
                    const std::string& separator, int decimals) {
    try {
        std::string picture;
        if (decimals != 0) {
            // decimals 3 gives "0.00" and -3 gives "0.00e+00".
            picture = "0." + std::string(std::abs(decimals) - 1, '0');
            if (decimals < 0) picture += "e+00";
        }
        std::string out;
        for (int c = first; c <= last; ++c) {
            float v = table(row, c);
            std::string t;
            if (decimals == 0) {
                t = vb::ShortText(v);
            } else {
                t = vb::Format(v, picture);
                // 2.00 becomes 2. The exponent form is left out, as a cut at the point would take
                // the exponent too.
                if (decimals > 0 && v == std::trunc(v)) {
                    std::size_t dot = t.find('.');
                    if (dot != std::string::npos) t.erase(dot);
                }
            }
            out += separator + t;
        }
        out += separator;
        // Trim removes blanks only, so with a tab as separator the row keeps a tab at both ends.
        return Trim(out);
    } catch (const vb::RuntimeError&) {
        vb::MsgBox("Row2Str error,  probably PRFarr not dimensioned", vb::vbOKOnly);
        return {};
    }
}

float SumColumn(const std::string& table, int count, int first, int last, int column) {
    if (column > count + 1 || table.empty() || count < 1) return 0;
    std::string text = table;
    bool ended = false;  // the last line has been passed
    // Moves past the first line. The table's last line is passed only once: later lines
    // are beyond the table and count nothing.
    auto advance = [&] {
        std::size_t lf = text.find('\n');
        if (lf == std::string::npos) {
            text = Trim(text);
            ended = true;
        } else if (lf + 1 == text.size()) {
            // text keeps the last line here; ended alone stops both loops.
            ended = true;
        } else {
            text = Trim(text.substr(lf + 1));
        }
    };
    for (int i = 1; i < first && !ended; ++i) advance();
    float sum = 0;
    for (int line = first; line <= last && !ended; ++line) {
        std::string t = Trim(text);
        std::size_t lf = t.find('\n');
        // The line is copied before advance drops it, and only up to its LF: text without one
        // gives no words.
        std::string words = lf == std::string::npos ? std::string() : t.substr(0, lf + 1);
        advance();
        // Each round drops the first word: "12 3.5 7" with column 1 leaves "3.5 7", and 3.5 is
        // added.
        for (int w = 0; w < column; ++w) {
            std::size_t blank = words.find(' ');
            if (blank != std::string::npos && blank + 1 < words.size())
                words = Trim(words.substr(blank + 1));
        }
        // The column's value is the first word of what is left.
        std::size_t end = words.find_first_of(" \n");
        sum += static_cast<float>(vb::Val(words.substr(0, end)));
    }
    return sum;
}

}  // namespace Mod
