#pragma once
// The best-structure windows as a user reaches them: the program started on a copy of an
// example our engine ran (gold on silicon: the profile table by logical elements ausp01.dat;
// gold on silica: the same and the table by real elements auspe01.dat), its batch opened, and
// the window shown by the toolbar key "Struc-Mol" or "Struc-Elt". The program's own drawing
// stays in place; a test can count the drawings it makes.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frontend/forms/form.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/runtime/clipboard.hpp"

namespace beststructure_test {

class BestStructureFixture : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        vb::setClipboard(&clipboard);
    }
    void TearDown() override {
        if (counting) BestStructureWindow::GraphUpdate = programDrawing;
        WindowTest::TearDown();
        vb::setClipboard(nullptr);
    }

    // The window of a toolbar key shown on the open batch ("Struc-Mol": logical elements,
    // "Struc-Elt": real elements).
    template <class W>
    W& show(const std::string& key) {
        // Every drawing the windows make from here on is counted and still made (the
        // program's start-up installs its drawing).
        if (!counting) {
            counting = true;
            programDrawing = BestStructureWindow::GraphUpdate;
            BestStructureWindow::GraphUpdate = [this](BestStructureWindow& w) {
                ++draws;
                if (onDraw) onDraw(w);
                if (programDrawing) programDrawing(w);
            };
        }
        press(key);
        EXPECT_TRUE(forms::isLoaded<W>()) << key;
        return forms::the<W>();
    }
    // The window on an example our engine ran, its batch opened first.
    plotstructure& logical(const std::string& example = "rbs-au-si") {
        startOnExample(example, "ausi.spc");
        return show<plotstructure>("Struc-Mol");
    }
    plotstruct_RealElts& real() {
        startOnExample("rbs-au-sio2", "ausi.spc");
        return show<plotstruct_RealElts>("Struc-Elt");
    }

    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }

    int draws = 0;
    // Called with the window at each of its drawings.
    std::function<void(BestStructureWindow&)> onDraw;
    bool counting = false;
    std::function<void(BestStructureWindow&)> programDrawing;
    vb::MemoryClipboard clipboard;
};

}  // namespace beststructure_test
