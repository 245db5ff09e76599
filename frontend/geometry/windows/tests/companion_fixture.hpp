#pragma once
// The editor companions' tests: the program started on the gold-on-silicon example our
// engine ran, as the editor's own tests start it; the companions are reached from the editor
// or the main window the way a user reaches them.

#include "frontend/geometry/windows/tests/editor_window_fixture.hpp"

namespace geometry_test {

class CompanionTest : public EditorWindowTest {};

}  // namespace geometry_test
