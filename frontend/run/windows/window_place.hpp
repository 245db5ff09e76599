#pragma once
// A window's place from and into its Talvo.INI record: stored values apply only where they
// are not 0 (or positive, for the windows that ask so).

#include "frontend/forms/form.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace RunWindows {

inline void applyPlace(forms::Form& f, const Mod::WindowRectRec& r, bool withSize,
                       bool positiveOnly = false) {
    auto use = [positiveOnly](std::int32_t v) { return positiveOnly ? v > 0 : v != 0; };
    if (use(r.Left)) f.setLeft(static_cast<float>(r.Left));
    if (use(r.Top)) f.setTop(static_cast<float>(r.Top));
    if (!withSize) return;
    if (use(r.Height)) f.setHeight(static_cast<float>(r.Height));
    if (use(r.Width)) f.setWidth(static_cast<float>(r.Width));
}

inline void storePlace(const forms::Form& f, Mod::WindowRectRec& r, bool withSize) {
    r.Left = static_cast<std::int32_t>(f.Left());
    r.Top = static_cast<std::int32_t>(f.Top());
    if (withSize) {
        r.Height = static_cast<std::int32_t>(f.Height());
        r.Width = static_cast<std::int32_t>(f.Width());
    }
    r.Open = false;
}

// The height a plot window lays out the panel under its plot from, the panel's rows standing
// fixed distances above that height: the client area's height plus `frame` (the frame the
// window's arrangement allowed for), so that the panel keeps its place above the bottom of
// the client area whatever this platform's frame and menu bar take; the outer height while
// the window has no client area of a sensible size.
inline float panelHeight(const forms::Form& f, float outer, float frame) {
    const float drawn = f.Height() - f.ScaleHeight();
    return drawn > 0 && drawn < 1500 ? f.ScaleHeight() + frame : outer;
}

}  // namespace RunWindows
