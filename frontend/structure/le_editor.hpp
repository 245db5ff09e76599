#pragma once
// The logic of the logical element editor window: stepping through its lists, its label
// numbers, the molecule text rebuilt from its three parallel lists (names, amounts,
// densities with their check marks) in the element view, the sub-molecule view and the
// element view of one sub-molecule, and the ranges its delete tool removes from a molecule
// text.

#include <string>
#include <vector>

namespace Mod::LogicalElementEditor {

// The new index of a list of count entries stepped from cur; skipBlank passes over a blank
// entry 0.
int StepIndex(int cur, bool forward, int count, bool skipBlank);
// The label, a blank and n; empty for n 0.
std::string LabelNumber(const std::string& label, int n);

// One row of a list: its text and its check mark.
struct Row {
    std::string text;
    bool checked = false;
};

// An element LE (the name alone) or one list of elements with amounts ("?=" before a checked
// amount), the density of row 0 after them when it is checked.
std::string ElementText(const std::vector<Row>& names, const std::vector<Row>& amounts,
                        const std::vector<Row>& densities, bool elementLE);
// Sub-molecules in parentheses, each with its checked density inside and its amount after.
std::string SubMoleculeText(const std::vector<Row>& names, const std::vector<Row>& amounts,
                            const std::vector<Row>& densities);
// The molecule text with sub-molecule k replaced by the listed elements, its density (row 0)
// taken when checked; false when the molecule or the element list does not parse.
bool OneSubMoleculeText(const std::string& molecule, int k, const std::vector<Row>& names,
                        const std::vector<Row>& amounts, const std::vector<Row>& densities,
                        std::string& text);

// The delete tool in element mode: the range of the element at or after the cursor; false
// when the cursor offers no element to delete (the button is then hidden).
bool ElementRange(const std::string& text, int cursor, int& start, int& end);
// The text after deleting start..end: the molecule keeps at least its element names. False,
// with the text unchanged, when a group left with one element shows no edge.
bool DeleteElementText(const std::string& text, int start, int end, int cursorSMolElts,
                       int textSMolCount, std::string& result);
// The selection widened to the whole group "( ... ) amount" around start..end.
void WidenToSubMolecule(const std::string& text, int& start, int& end);

}  // namespace Mod::LogicalElementEditor
