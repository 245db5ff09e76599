#pragma once
// Every text a window shows: its caption, then its boxes, labels, choices and list items, one a
// line, for tests that look for what a window names.

#include <string>

#include "frontend/forms/controls.hpp"
#include "frontend/forms/form.hpp"
#include "frontend/forms/lists.hpp"

namespace talvo_program {

inline std::string textsOf(forms::Form& f) {
    std::string s = f.Caption() + "\n";
    for (forms::Control* c : f.allControls()) {
        if (auto* b = dynamic_cast<forms::TextBox*>(c))
            s += b->Text() + "\n";
        else if (auto* l = dynamic_cast<forms::Label*>(c))
            s += l->Caption() + "\n";
        else if (auto* o = dynamic_cast<forms::OptionButton*>(c))
            s += o->Caption() + "\n";
        else if (auto* cb = dynamic_cast<forms::ComboBox*>(c))
            for (int i = 0; i < cb->ListCount(); ++i) s += cb->List(i) + "\n";
        else if (auto* lb = dynamic_cast<forms::ListBox*>(c))
            for (int i = 0; i < lb->ListCount(); ++i) s += lb->List(i) + "\n";
    }
    return s;
}

}  // namespace talvo_program
