#pragma once
// The front-end state of a profile test: a session begun (start values, run settings at
// their start-up values, an empty profile record), a structure record the test describes,
// a closed technical window that records the combo, and a data directory of the test's own.

#include <string>

#include "frontend/main/session.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/profile/prf_flags.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/run/run_settings.hpp"

namespace profile_test {

// The current structure: logical elements (the inclusion's counted), inclusions, and the
// ROUGH section's layer model (-1: no roughness at all).
inline void describeStructure(int logicalElements, bool inclusions = false, int layerModel = -1) {
    Mod::STRfile = Mod::StructureRec{};
    Mod::STRfile.FileName = "s.str";
    Mod::STRfile.LEcount = static_cast<std::int16_t>(logicalElements);
    Mod::STRfile.HasIncl = inclusions ? -1 : 0;
    if (layerModel >= 0) {
        Mod::STRfile.RoughOn = -1;
        Mod::STRfile.Rough.RoughAny = -1;
        Mod::STRfile.Rough.ModelsOn = -1;
        Mod::STRfile.Rough.LayerModel = static_cast<std::int16_t>(layerModel);
    }
}

class ProfileTest : public festate_test::StateTest {
  protected:
    void SetUp() override {
        Mod::BeginSession();
        StateTest::SetUp();
        Mod::STRfile = Mod::StructureRec{};
        Mod::setTechnicalOrdView(&technical);
        Mod::FilePath = data;
    }
    void TearDown() override {
        Mod::setTechnicalOrdView(nullptr);
        Mod::STRfile = Mod::StructureRec{};
        StateTest::TearDown();
    }

    static void structure(int logicalElements, bool inclusions = false, int layerModel = -1) {
        describeStructure(logicalElements, inclusions, layerModel);
    }

    // A record of the given layers, each row the thickness and the further columns.
    static Mod::PRFrec record(const std::vector<std::vector<float>>& rows, int numLE) {
        Mod::PRFrec r;
        r.numLayers = static_cast<std::int16_t>(rows.size());
        r.numLE = static_cast<std::int16_t>(numLE);
        const int C = static_cast<int>(rows.empty() ? numLE : rows[0].size() - 1);
        r.Values.ReDim(0, r.numLayers, 0, C);
        r.Fractions.ReDim(0, r.numLayers, 0, C);
        r.VarFlags.ReDim(0, r.numLayers, 0, C);
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t j = 0; j < rows[i].size(); ++j)
                r.Values(static_cast<int>(i) + 1, static_cast<int>(j)) = rows[i][j];
        return r;
    }

    Mod::RecordingTechnicalOrdView technical;
};

}  // namespace profile_test
