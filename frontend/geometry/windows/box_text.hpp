#pragma once
// Texts the geometry companions write into boxes and captions.

#include <string>

#include "frontend/forms/controls.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/runtime/vb.hpp"

namespace GeometryWindows {

// The trimmed number text of a single.
inline std::string numText(float v) {
    return Mod::Trim(vb::ShortText(v));
}

// A box written by code with its change handler kept quiet; its enabled state stays.
inline void setQuietly(forms::TextBox& box, const std::string& text) {
    const bool on = box.Enabled();
    box.setEnabled(false);
    box.setText(text);
    box.setEnabled(on);
}

}  // namespace GeometryWindows
