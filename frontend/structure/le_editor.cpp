/*
 * Turns the rows of the editor's lists into molecule text and works out which part of such a text
 * a deletion covers. ElementText, SubMoleculeText and OneSubMoleculeText build text for the three
 * views; the last parses the molecule, swaps one group and writes all groups again. The deletion
 * functions work on character positions and find items through ItemAt, NextItemAt and ItemAtPos.
 * No state is kept between calls.
 */
#include "frontend/structure/le_editor.hpp"

#include <cmath>

#include "frontend/main/mod_text.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/structure/element_list_parser.hpp"
#include "frontend/structure/molecule_parser.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod::LogicalElementEditor {

namespace {

// The three lists may differ in length: a row past the end reads as empty and unchecked. The
// static object keeps the returned reference valid.
const Row& rowAt(const std::vector<Row>& rows, std::size_t i) {
    static const Row none;
    return i < rows.size() ? rows[i] : none;
}

std::string amountText(const Row& amount) {
    return (amount.checked ? " ?=" : " ") + amount.text + " ";
}

}  // namespace

// Going back from entry 0 wraps to the last: with count 5 the step is 4 and the result 4. Going
// forward from 4 gives 0, or 1 when the blank entry is skipped. The second call starts at 0 with
// count above 1, so it cannot land on 0 again. A count of 0 is taken as 1 to keep the remainder
// defined.
int StepIndex(int cur, bool forward, int count, bool skipBlank) {
    if (count == 0) count = 1;
    const int step = forward ? 1 : (cur <= 0 ? count - 1 : -1);
    int result = ((cur + step) % count + count) % count;
    if (count > 1 && skipBlank && result == 0) result = StepIndex(0, forward, count, true);
    return result;
}

std::string LabelNumber(const std::string& label, int n) {
    if (n == 0) return {};
    return label + " " + std::to_string(n);
}

std::string ElementText(const std::vector<Row>& names, const std::vector<Row>& amounts,
                        const std::vector<Row>& densities, bool elementLE) {
    std::string t;
    if (elementLE) {
        t = rowAt(names, 0).text + " ";
    } else {
        for (std::size_t e = 0; e < names.size(); ++e)
            t += names[e].text + amountText(rowAt(amounts, e));
    }
    // Both branches end in a blank, which keeps the density apart: names Si and O, amounts 1 and 2
    // and density 2.2 give "Si 1 O 2 2.2".
    if (!densities.empty() && densities[0].checked) t += densities[0].text;
    return Trim(t);
}

std::string SubMoleculeText(const std::vector<Row>& names, const std::vector<Row>& amounts,
                            const std::vector<Row>& densities) {
    // Groups are simply joined, each starting with its own blank: "( SiO2 2.2 ) 1 ( Si ) ?=2" has
    // a checked density in the first and a checked amount in the second.
    std::string t;
    for (std::size_t e = 0; e < names.size(); ++e) {
        t += " ( " + names[e].text;
        if (e < densities.size() && densities[e].checked) t += " " + densities[e].text;
        const Row& a = rowAt(amounts, e);
        t += (a.checked ? " ) ?=" : " ) ") + a.text;
    }
    return Trim(t);
}

bool OneSubMoleculeText(const std::string& molecule, int k, const std::vector<Row>& names,
                        const std::vector<Row>& amounts, const std::vector<Row>& densities,
                        std::string& text) {
    std::string m = molecule;
    MoleculeRec M;
    SMolRec S;
    std::int16_t P = 0;
    // Parser codes above zero are errors; zero and negative codes go on. k counts from 1, and text
    // stays untouched on every false return.
    if (Parse_Mol(m, M, P) > 0 || k < 1 || k > M.nSMol) return false;
    // A view that lists an element by its symbol (13C as C) leaves the name as written: the
    // rebuilt text keeps the isotope the sub-molecule has.
    std::vector<Row> written = names;
    const SMolRec& before = M.SMol(k);
    for (std::size_t i = 0; i < written.size() && static_cast<int>(i) < before.nElt; ++i) {
        const int e = static_cast<int>(i) + 1;
        // Row i belongs to element i + 1 of the old group. Only a row that still shows the old
        // symbol gets the full name back; a row changed to another element is used as it is.
        if (Trim(written[i].text) == Trim(before.Elt(e))) written[i].text = Trim(before.EltName(e));
    }
    // The densities are left out here, as row 0 is put into the record after AssignSMol, where the
    // check mark alone decides whether the text shows one.
    std::string s = ElementText(written, amounts, {}, false);
    if (Parse_SMol(s, S, P) > 0) return false;
    AssignSMol(M.SMol(k), S);
    const Row& density = rowAt(densities, 0);
    M.SMol(k).DensityGiven = vb::CBoolInt(density.checked);
    if (density.checked) M.SMol(k).Density = static_cast<float>(vb::Val(density.text));
    std::string t;
    for (int i = 1; i <= M.nSMol; ++i) {
        const SMolRec& sub = M.SMol(i);
        t += " ( " + sub.EltName(0);
        // A sub-molecule's density stands inside its parentheses after its elements.
        if (sub.DensityGiven) t += " " + vb::ShortText(sub.Density);
        // A negative concentration stands for a checked amount: -0.5 is written as " ) ?=0.5", so
        // the sign does not reach the text.
        t += (M.SMolConc(i) < 0 ? " ) ?=" : " ) ") + vb::ShortText(std::fabs(M.SMolConc(i)));
    }
    text = Trim(t);
    return true;
}

bool ElementRange(const std::string& text, int cursor, int& start, int& end) {
    int p = cursor;
    bool paren = false;
    const std::string x = ItemAt(text, p, paren);
    // ItemAt takes the position by reference, so it is set back to the cursor before the next
    // lookup; IsElement likewise gets a copy of the word.
    p = cursor;
    const std::string y = NextItemAt(text, p, paren);
    if (y == "(" || y.empty() || x == ")") return false;
    start = cursor;
    end = 0;
    std::string item, word = x;
    std::int16_t Z = 0;
    if (IsElement(word, Z)) {
        end = ItemAtPos(text, cursor, 1, item);
        start = ItemAtPos(text, cursor, -1, item);
    }
    word = y;
    // Counts from start, which the branch above may have moved back. If neither word is an
    // element, end is still 0 and the result is false.
    if (IsElement(word, Z)) end = ItemAtPos(text, start, 2, item);
    // A cursor on a group's last amount has no element range: nothing is offered.
    return end > start;
}

bool DeleteElementText(const std::string& text, int start, int end, int cursorSMolElts,
                       int textSMolCount, std::string& result) {
    const std::string r = text.substr(0, static_cast<std::size_t>(start)) +
                          text.substr(static_cast<std::size_t>(std::min<int>(end, static_cast<int>(text.size()))));
    // The count is from before the deletion: above 2, at least two elements remain and keep their
    // amounts. Otherwise one is left, and its amount goes too: "Si 1 O 2" without "O 2" becomes
    // "Si".
    if (cursorSMolElts > 2) {
        result = r;
        return true;
    }
    if (textSMolCount <= 1) {
        std::string rest = r, sep;
        result = NextItem(rest, sep, false);
        return true;
    }
    int s = start, q = start;
    bool paren = false;
    const std::string a = ItemAt(r, q, paren);
    q = start;
    const std::string b = NextItemAt(r, q, paren);
    std::string item;
    int d = 0;
    // With several groups only the lone element's amount is cut. After "(" the first element went,
    // so the amount lies ahead; before ")" the last one went, so it lies behind. "( Si 1 O 2 ) 1"
    // without "Si 1" ends as "( O ) 1".
    if (a == "(") {
        s = ItemAtPos(r, s, 1, item);
        d = ItemAtPos(r, s, 1, item);
    } else if (b == ")") {
        d = s;
        s = ItemAtPos(r, s, -1, item);
    } else {
        return false;
    }
    result = r.substr(0, static_cast<std::size_t>(s)) + r.substr(static_cast<std::size_t>(d));
    return true;
}

void WidenToSubMolecule(const std::string& text, int& start, int& end) {
    std::string item;
    bool paren = false;
    // The guard ends the loop if ItemAtPos stops moving, so a text without brackets cannot hang
    // the editor.
    for (int guard = 0; guard < 200; ++guard) {
        int p = start;
        if (ItemAt(text, p, paren) == "(" || start <= 0) break;
        start = ItemAtPos(text, start, -1, item);
    }
    for (int guard = 0; guard < 200; ++guard) {
        int p = end;
        const std::string next = NextItemAt(text, p, paren);
        if (next.empty() || next == ")") break;
        end = ItemAtPos(text, end, 1, item);
    }
    // From the "(" itself through the group's amount.
    start = std::max(0, ItemAtPos(text, start, 0, item) - 1);
    end = ItemAtPos(text, end, 2, item);
}

}  // namespace Mod::LogicalElementEditor
