#pragma once
// The best-structure windows over the profile table our engine wrote for the demo's
// gold-on-silicon sample (by logical elements, and the same table by real elements), with
// the windows' drawing and companions installed, and everything put back after the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/mcmc_profiles.hpp"
#include "frontend/plots/windows/best_structure.hpp"
#include "frontend/plots/windows/best_structure_drawing.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"

namespace beststructure_test {

class BestStructureFixture : public festate_test::StateTest {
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
