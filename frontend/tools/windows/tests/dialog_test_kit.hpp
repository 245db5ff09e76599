#pragma once
// What the tool windows' tests share: typing over a box, finding a listed file, and the
// fitted curve of our engine's fitted-spectrum file read on its own.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/forms/controls.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/testing/driver.hpp"

namespace toolstest {

// New text in a box as typing over its whole text gives it.
inline void retype(forms::testkit::Driver& user, forms::TextBox& box, const std::string& text) {
    box.setSelStart(0);
    box.setSelLength(static_cast<int>(box.Text().size()));
    user.type(box, "\b" + text);
}

// The index of a file in the list, -1 when it is not listed.
inline int indexOf(const forms::FileListBox& f, const std::string& name) {
    for (int i = 0; i < f.ListCount(); ++i)
        if (f.List(i) == name) return i;
    return -1;
}

// The third item of each data line after the six head lines of a fitted-spectrum file.
inline std::vector<float> engineFit(const std::string& path) {
    std::ifstream in(path);
    std::vector<float> out;
    std::string l;
    for (int i = 0; i < 6; ++i) std::getline(in, l);
    while (std::getline(in, l)) {
        std::istringstream row(l);
        double c = 0, m = 0, f = 0;
        if (row >> c >> m >> f) out.push_back(static_cast<float>(f));
    }
    return out;
}

}  // namespace toolstest
