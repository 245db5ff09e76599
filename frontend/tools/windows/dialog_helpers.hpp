#pragma once
// What the small dialogs share: a close box that does nothing, showing a window when its load
// kept it, and the current sample's record.

#include "frontend/forms/form.hpp"
#include "frontend/forms/vb.hpp"
#include "frontend/main/shared_state.hpp"

namespace ToolWindows::detail {

// The dialog has no close box: only its own buttons close it.
inline void noCloseBox(forms::Form& f) {
    f.QueryUnload = [](int& cancel, int mode) {
        if (mode == forms::vbFormControlMenu) cancel = 1;
    };
}

// Loads the window (afresh when it was closed) and shows it, unless its load closed it again.
template <class F>
void showLoaded() {
    F& f = forms::the<F>();
    if (forms::isLoaded<F>()) f.Show();
}

inline Mod::SampleRec* currentSample() {
    if (Mod::CurSample < 0 || Mod::CurSample >= static_cast<int>(Mod::Samples.size()))
        return nullptr;
    return &Mod::Samples[static_cast<std::size_t>(Mod::CurSample)];
}

}  // namespace ToolWindows::detail
