/*
 * Maps a text cursor onto a parsed molecule and writes molecule texts back out. MakeSMolAtCursor
 * parses a copy of the text, finds the sub-molecule and then the element under the cursor, and
 * rebuilds the text from wholePart for the untouched groups and splitPart for the two halves.
 * Nothing is kept between calls.
 */
#include "frontend/structure/molecule_text.hpp"

#include <cmath>

#include "frontend/main/mod_text.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/molecule_parser.hpp"

namespace Mod {

std::int16_t TrimmedCursorPos(const std::string& text, int cursor) {
    if (cursor < 0) cursor = 0;
    const std::string head = text.substr(0, std::min<std::size_t>(cursor, text.size()));
    std::size_t length = 0;
    bool started = false;
    bool lastBlank = false;
    for (char c : head) {
        if (c == ' ') {
            // A blank counts only behind a non-blank, so "a  b" (two blanks) with cursor 3 gives
            // 2; a single blank at the end of the head still counts.
            if (started && !lastBlank) ++length;
            lastBlank = true;
        } else {
            ++length;
            started = true;
            lastBlank = false;
        }
    }
    return static_cast<std::int16_t>(length);
}

std::int16_t SMolAtCursor(const MoleculeRec& M, int cursor, std::int16_t& inside) {
    const std::string& f = M.Formula;
    if (f.find('(') == std::string::npos) {
        if (M.nSMol == 1) {
            inside = vb::vbTrue;
            return 1;
        }
        return -1;
    }
    inside = vb::vbFalse;
    std::size_t from = 0;
    for (int i = 1; i <= M.nSMol; ++i) {
        std::size_t open = f.find('(', from);
        if (open == std::string::npos) return -1;
        std::size_t close = f.find(')', open);
        if (close == std::string::npos) return -1;
        // 1-based positions o and e: the cursor in front of "(" is cursor <= o - 1.
        if (cursor <= static_cast<int>(open)) return static_cast<std::int16_t>(i - 1);
        // In "( Si 1 O 2 ) 1 ( Ti 1 N 1 ) 2" open is 0 and close 11: cursor 11 is still inside 1,
        // cursors 12 to 15 are behind 1, and 16 is inside 2.
        if (cursor <= static_cast<int>(close)) {
            inside = vb::vbTrue;
            return static_cast<std::int16_t>(i);
        }
        from = open + 1;
    }
    return M.nSMol;
}

namespace {

// One part of a split sub-molecule, elements first..last: "( NAME AMOUNT ... ) CONC"; a
// single element gets the amount 1 and its own amount as the part's concentration.
std::string splitPart(const SMolRec& s, int first, int last) {
    std::string out = " ( ";
    if (first == last) {
        out += s.EltName(first) + " 1 ) " + ConcText(s.conc(first));
        return out;
    }
    double sum = 0;
    for (int j = first; j <= last; ++j) {
        out += s.EltName(j) + " " + ConcText(s.conc(j)) + " ";
        // Unknown amounts are negative, so magnitudes are added: 1 and -2 give 3.
        sum += std::fabs(s.conc(j));
    }
    return out + " ) " + vb::PlainText(static_cast<float>(sum));
}

std::string wholePart(const MoleculeRec& M, int i) {
    const SMolRec& s = M.SMol(i);
    std::string out = " ( " + s.EltName(0);
    if (s.DensityGiven) out += " " + vb::PlainText(s.Density);
    return out + " ) " + ConcText(M.SMolConc(i));
}

}  // namespace

bool MakeSMolAtCursor(std::string& text, int cursor) {
    // Parse_Mol rewrites the text it is given, so it works on a copy and a refused text stays as
    // the caller passed it.
    std::string normal = text;
    MoleculeRec M;
    std::int16_t P = 0;
    if (Parse_Mol(normal, M, P) >= 1) return false;
    const int n = M.nSMol;
    if (n < 1) return false;

    // The sub-molecule e at the cursor; f characters stand in front of it.
    const int pad = n > 1 ? 4 : 0;
    int f = 0;
    int e = 0;
    for (int i = 1; i <= n; ++i) {
        // The pad covers "( " and " )": with f = 0 and "Si 1 O 2", end is 4 + 8 = 12. A cursor
        // from there on moves to the next group, so an amount between two groups counts with the
        // later one.
        const int end = f + pad + static_cast<int>(M.SMol(i).EltName(0).size());
        if (cursor < end) {
            e = i;
            break;
        }
        std::size_t open = normal.find('(', static_cast<std::size_t>(end));
        if (open == std::string::npos) break;
        f = static_cast<int>(open);
    }
    if (e == 0) e = n;

    // The element t at the cursor: the first whose "NAME AMOUNT " ends at or after it.
    const SMolRec& s = M.SMol(e);
    if (s.nElt <= 1) return false;
    std::string rest = s.EltName(0);
    int t = 0;
    int reach = 0;
    for (int j = 1; j <= s.nElt; ++j) {
        std::string sep1, sep2;
        reach += static_cast<int>(NextItem(rest, sep1).size()) + 1;
        reach += static_cast<int>(NextItem(rest, sep2).size()) + 1;
        // For "Si 1 O 2" without parentheses reach is 5, then 9: cursor 5 still picks Si, cursor 6
        // picks O.
        if (reach >= cursor - f) {
            t = j;
            break;
        }
    }
    if (t == 0) t = s.nElt;
    if (t < 1) t = 1;
    // Each half needs an element, so a cursor on the last one cuts in front of it. nElt is at
    // least 2 here, which keeps t at 1 or more.
    if (t >= s.nElt) t = s.nElt - 1;

    std::string R;
    for (int i = 1; i < e; ++i) R += wholePart(M, i);
    R += splitPart(s, 1, t);
    R += splitPart(s, t + 1, s.nElt);
    for (int i = e + 1; i <= n; ++i) R += wholePart(M, i);
    const bool changed = R != text;
    text = R;
    return changed;
}

std::string ConcText(float value) {
    std::string t = vb::PlainText(std::fabs(value));
    return value < 0 ? "?=" + t : t;
}

}  // namespace Mod
