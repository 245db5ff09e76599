#pragma once
// The front end's fresh state for each test, with the data directory as FilePath and as the
// current directory, and the element list of the current structure.

#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/session.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/structure/structure_record.hpp"

namespace geometry_test {

namespace fs = std::filesystem;

class GeometryTest : public festate_test::StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        // Every record at the value a starting program gives it.
        Mod::BeginSession();
        Mod::FilePath = data;
        platform::setCurrentDirectory(data);
    }

    void TearDown() override {
        setElements({});
        StateTest::TearDown();
    }

    // The real elements of the current structure, and how many of its logical elements own a
    // molecule (numbered 1, 2, ...).
    static void setElements(const std::vector<std::string>& names, int molecules = 0) {
        Mod::ElementList.Nelts = static_cast<std::int16_t>(names.size());
        Mod::ElementList.Names.ReDim(0, static_cast<int>(names.size()) + 1);
        for (std::size_t i = 0; i < names.size(); ++i)
            Mod::ElementList.Names(static_cast<int>(i) + 1) = names[i];
        Mod::TargetRecList& list = Mod::STRfile.TRL;
        list.nLE = static_cast<std::int16_t>(molecules);
        list.LogElt.ReDim(0, molecules);
        for (int i = 1; i <= molecules; ++i) list.LogElt(i).MolIndex = static_cast<std::int16_t>(i);
        list.MRL.nMol = static_cast<std::int16_t>(molecules);
    }

    // The engine directory the build assembles.
    static std::string engineHome() {
        const char* env = std::getenv("PATHQVR");
        return env && *env ? std::string(env) : std::string(TALVO_BUILD_DIR) + "/qvr-home";
    }
};

}  // namespace geometry_test
