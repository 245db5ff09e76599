#pragma once
// The sample display's tests: the front end's fresh state with the element table loaded, the
// data directory as FilePath and current directory, an engine directory of the test's own,
// and writers of small geometry, structure and data files and of batch samples.

#include <string>
#include <vector>

#include "frontend/main/element_table.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/tests/state_fixture.hpp"

namespace show_sample_test {

class ShowSampleTest : public festate_test::StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        std::string dir = TALVO_TEST_DATA_DIR;
        Mod::PathQVR = dir.substr(0, dir.rfind("/frontend/")) + "/frontend/structure/tests/data";
        ASSERT_EQ(Mod::ReadIsotopes(), 0);
        ASSERT_EQ(Mod::ReadPscoef(), 0);
        engine = (root / "engine").string();
        std::filesystem::create_directories(engine);
        Mod::PathQVR = engine;
        Mod::FilePath = data;
        platform::setCurrentDirectory(data);
        view.list(Mod::ListId::Combo3).items = {"0 Not Used", "1 EleProfs", "2 EleLays", "3 Verbose"};
    }

    // A geometry file: format, the particle line and line 9 (calibration or PIXE file).
    void geo(const std::string& name, int format, const std::string& particles = "4He 4He",
             const std::string& line9 = "2.0 0") {
        write(name + ".geo", std::to_string(format) + "\n1 1024\n" + particles +
                                 "\n2000\n15\nIBM\n0 170\n1\n" + line9 + "\n");
    }
    void pixeGeo(const std::string& name) {
        write("PIXE.dcl", "0\n");
        geo(name, 28, "1H X", "PIXE.dcl");
    }
    void pigeGeo(const std::string& name) { geo(name, 32, "1H 28Si"); }
    // Gold on silicon, as the engine's example batch has it.
    void structure(const std::string& name) {
        write(name + ".str", "1 100000\n2\nAu\n0 0\n0 1\nSi\n0 0\n0 1\n");
    }

    struct Spec {
        std::string data, geo;
        float charge = 10;
        int link = 0;
        std::string bracket = " ";
    };
    // Sample k of the batch (the batch grows to hold it).
    Mod::SampleRec& sample(int k, const std::vector<Spec>& spectra, const std::string& str = "ausi",
                           const std::string& comment = "") {
        if (static_cast<int>(Mod::Samples.size()) <= k) Mod::Samples.resize(k + 1);
        Mod::SampleRec& rec = Mod::Samples[k];
        rec = Mod::SampleRec{};
        rec.StructFile = str;
        rec.Comment = comment;
        for (const Spec& s : spectra) {
            Mod::SpectrumRec sp;
            sp.DataFile = s.data;
            sp.GeoFile = s.geo;
            sp.Charge = s.charge;
            sp.LinkNum = static_cast<std::int16_t>(s.link);
            sp.LinkChar = s.bracket;
            rec.Spectra.push_back(sp);
        }
        rec.NumSpectra = static_cast<std::int16_t>(spectra.size());
        if (Mod::NumSamples < k) Mod::NumSamples = static_cast<std::int16_t>(k);
        auto& combo = view.list(Mod::ListId::Combo1).items;
        while (static_cast<int>(combo.size()) < Mod::NumSamples)
            combo.push_back(std::to_string(combo.size() + 1));
        return rec;
    }

    // Box texts shown, in order.
    std::vector<std::string> prompts() const {
        std::vector<std::string> out;
        for (const auto& b : dialogs.boxes) out.push_back(b.prompt);
        return out;
    }

    std::string engine;
};

}  // namespace show_sample_test
