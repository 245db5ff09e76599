#pragma once
// The three labels "S", "U" and "J" that split, undo and join a molecule text, as both
// structure editors lay them out: a row from (left, top), one every step twips.

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"

namespace StructureWindows {

inline void AddMoleculeTools(forms::ControlArray<forms::Label>& labels, float left, float top,
                             float step, float width) {
    const char* const captions[] = {"S", "U", "J"};
    const char* const tips[] = {"Split the molecule at the cursor (into two submolecules)",
                                "Undo previous split (restore previous submolecule)",
                                "Join molecule (so that it has no sub-molecules)"};
    for (int i = 0; i < 3; ++i) {
        forms::Label& l = labels.add(i);
        l.Move(left + step * i, top, width, 255);
        l.setCaption(captions[i]);
        l.setAlignment(2);
        l.setBorderStyle(1);
        l.setToolTipText(tips[i]);
    }
}

}  // namespace StructureWindows
