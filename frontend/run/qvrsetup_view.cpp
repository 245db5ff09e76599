/*
 * Hands out the installed set-up window, or a static recording view while none is installed;
 * installed views are neither owned nor deleted here.
 */
#include "frontend/run/qvrsetup_view.hpp"

namespace Mod {

namespace {
RecordingQVRsetupView& builtInView() {
    static RecordingQVRsetupView view;
    return view;
}
QVRsetupView* installedView = nullptr;
}  // namespace

QVRsetupView& qvrsetup() {
    return installedView ? *installedView : builtInView();
}

QVRsetupView* setQVRsetup(QVRsetupView* view) {
    QVRsetupView* old = installedView;
    installedView = view;
    return old;
}

}  // namespace Mod
