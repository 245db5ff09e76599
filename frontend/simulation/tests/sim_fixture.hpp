#pragma once
// The state of a simulation test: a session begun (the front end's start values, the
// profile arrays at their load values) with a data directory of the test's own, the archive
// marks kept under the test's folder, and a current structure built from a few logical
// elements.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frontend/main/session.hpp"
#include "frontend/run/tests/run_fixture.hpp"
#include "frontend/simulation/hand_shake.hpp"
#include "frontend/simulation/profile_arrays.hpp"
#include "frontend/structure/structure_record.hpp"

namespace sim_test {

struct LE {
    const char* formula;
    float mass;     // amu
    float density;  // 1e22 atoms/cm3
    bool substrate = false;
};

// $XDG_CONFIG_HOME, where the archive marks are kept, in a folder of the test's own for as
// long as it lives.
class ScopedConfigHome {
  public:
    explicit ScopedConfigHome(const std::string& folder) {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        had_ = old != nullptr;
        old_ = old ? old : "";
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ScopedConfigHome() {
        if (had_) {
            ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

  private:
    std::string old_;
    bool had_ = false;
};

class SimTest : public run_test::RunTest {
  protected:
    void SetUp() override {
        Mod::BeginSession();
        RunTest::SetUp();
        config = std::make_unique<ScopedConfigHome>((root / "config").string());
        Simulation::setSimulationLink(nullptr);
    }
    void TearDown() override {
        config.reset();
        RunTest::TearDown();
    }

    // The current structure: these logical elements, the last one standing for inclusions
    // when inclusions is 1 (spheres) or 2 (cylinders), made of LE material (0 voids).
    static void setStructure(const std::vector<LE>& les, int inclusions = 0, int material = 0) {
        Mod::StructureRec& s = Mod::STRfile;
        const int ordinary = static_cast<int>(les.size()) - (inclusions ? 1 : 0);
        s.TRL.nLE = static_cast<std::int16_t>(ordinary);
        s.TRL.LogElt.ReDim(0, ordinary);
        for (int k = 1; k <= ordinary; ++k) {
            Mod::LogEltRec& e = s.TRL.LogElt(k);
            const LE& d = les[static_cast<std::size_t>(k - 1)];
            e.Formula = e.Name = d.formula;
            e.AMass = d.mass;
            e.Density = d.density;
            e.Substrate = d.substrate ? -1 : 0;
        }
        s.HasIncl = inclusions ? -1 : 0;
        s.Incl.InclType = static_cast<std::int16_t>(inclusions);
        s.Incl.HostLE = static_cast<std::int16_t>(material);
        s.LEcount = static_cast<std::int16_t>(les.size());
        s.EltCount = static_cast<std::int16_t>(ordinary);
        s.MolCount = 0;
        Simulation::NumLE = static_cast<std::int16_t>(les.size());
    }

    std::unique_ptr<ScopedConfigHome> config;
};

}  // namespace sim_test
