#include "frontend/forms/testing/list_check.hpp"

#include <QListWidget>

#include "frontend/forms/lists.hpp"

namespace forms::testkit {

std::vector<int> rowsShownCut(ListBox& l) {
    auto* list = static_cast<QListWidget*>(l.widget());
    list->doItemsLayout();
    std::vector<int> cut;
    for (int i = 0; i < list->count(); ++i) {
        // The row's own size: its check mark, its text and the style's margins.
        const int needs = list->sizeHintForIndex(list->model()->index(i, 0)).width();
        if (needs > list->viewport()->width()) cut.push_back(i);
    }
    return cut;
}

}  // namespace forms::testkit
