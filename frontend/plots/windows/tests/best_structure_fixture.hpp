#pragma once
// The best-structure windows as a user reaches them: the program started on a copy of an
// example our engine ran (gold on silicon: the profile table by logical elements ausp01.dat;
// gold on silica: the same and the table by real elements auspe01.dat), its batch opened, and
// the window shown by the toolbar key "Struc-Mol" or "Struc-Elt". The program's own drawing
// stays in place; a test can count the drawings it makes.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "frontend/forms/form.hpp"
#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/plots/mcmc_profiles.hpp"
#include "frontend/plots/windows/best_structure_drawing.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"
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
    bool counting = false;
    std::function<void(BestStructureWindow&)> programDrawing;
    vb::MemoryClipboard clipboard;
};

// The windows over hand-made shared state, for the tests that still set it themselves.
class BestStructureStateFixture : public festate_test::StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        forms::testkit::ensureApplication();
        Mod::FilePath = data;
        Mod::BatchName = "aus";
        Mod::CurSample = 1;
        Mod::Samples.resize(2);
        Mod::Samples[1].NumSpectra = 1;
        Mod::STRfile.LEcount = 2;
        Mod::LEtable.ReDim(0, 21);
        Mod::LEtable(1).Name = Mod::LEtable(1).Formula = "Au";
        Mod::LEtable(2).Name = Mod::LEtable(2).Formula = "Si";
        Mod::ElementList.Nelts = 2;
        Mod::ElementList.Names.ReDim(0, 3);
        Mod::ElementList.Names(1) = "Au";
        Mod::ElementList.Names(2) = "Si";
        for (Mod::Win w : {Mod::Win::plotstructure, Mod::Win::plotstruct_RealElts, Mod::Win::ROIf, Mod::Win::ROIfr})
            Mod::WindowRect(w) = {};
        std::filesystem::copy_file(std::filesystem::path(TALVO_TEST_DATA_DIR) / "ausp01.dat",
                                   std::filesystem::path(data) / "ausp01.dat");
        // The same table by real elements: one line of element symbols after the count.
        std::string table = read("ausp01.dat");
        const std::size_t molecules = table.find("molecules");
        table.replace(molecules, 9, "elements");
        const std::size_t au = table.find('\n', molecules) + 1;
        table.replace(au, table.find("total_thick") - au, " Au Si\n");
        write("auspe01.dat", table);
        beststructure::InstallBestStructureDrawing();
        vb::setClipboard(&clipboard);
    }
    void TearDown() override {
        forms::Forms::reset();
        BestStructureWindow::GraphUpdate = nullptr;
        BestStructureWindow::ShowRoIShapes = nullptr;
        BestStructureWindow::LoadMcmc = nullptr;
        BestStructureWindow::UnloadDetails = nullptr;
        vb::setClipboard(nullptr);
        Mod::setStructurePlot(Mod::StructRoISide::Logical, nullptr);
        Mod::setStructurePlot(Mod::StructRoISide::Real, nullptr);
        Mod::McmcCount = 0;
        EXPECT_TRUE(user.boxes.done()) << "a scripted answer was not used";
        StateTest::TearDown();
    }

    vb::MemoryClipboard clipboard;
    forms::testkit::Driver user;
};

}  // namespace beststructure_test
