#pragma once
// What a list box cannot show whole: the rows whose text, beside the check mark of a
// check-box list, is wider than the list's visible width (the list elides them or scrolls
// sideways to show them).

#include <vector>

namespace forms {
class ListBox;
}  // namespace forms

namespace forms::testkit {

std::vector<int> rowsShownCut(ListBox& l);

}  // namespace forms::testkit
