#pragma once
// The start and end of every data-and-fit window test: batch "run5" in the test's data
// directory, both windows placed afresh, PIXE reports present, and the plot's drawing
// replaced by a counter of the drawings.

#include <functional>
#include <string>

#include "frontend/forms/form.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/plots/pixe_result.hpp"
#include "frontend/plots/windows/plotfit.hpp"
#include "frontend/run/talvo_ini.hpp"

namespace plotfittest {

// The PIXE report services as the test found them, given back at its end.
inline Mod::PIXEReaderServices& foundReaderServices() {
    static Mod::PIXEReaderServices found;
    return found;
}

inline void start(const std::string& data, int& drawings) {
    forms::testkit::ensureApplication();
    Mod::FilePath = data;
    Mod::BatchName = "run5";
    Mod::WindowRect(Mod::Win::plotfit) = Mod::WindowRectRec{};
    Mod::WindowRect(Mod::Win::ROIfit) = Mod::WindowRectRec{};
    // The report of sample 3 is there, so PIXE results are read.
    foundReaderServices() = Mod::pixeReaderServices();
    Mod::pixeReaderServices().ResultFileExists = [](std::int16_t) { return true; };
    plotfit::Drawing = [&drawings](plotfit&) { ++drawings; };
}

inline void end() {
    forms::Forms::reset();
    plotfit::Drawing = nullptr;
    Mod::pixeReaderServices() = foundReaderServices();
    Mod::WindowRect(Mod::Win::plotfit) = Mod::WindowRectRec{};
    Mod::WindowRect(Mod::Win::ROIfit) = Mod::WindowRectRec{};
}

}  // namespace plotfittest
