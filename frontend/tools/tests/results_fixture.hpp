#pragma once
// The results commands' tests: the front end's fresh state, a main window that shows a sample
// as the sample display does (current sample, lists from the batch record, the viewer's
// records), a sample selection by hand, and the reports of our engine's example runs.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "frontend/main/shared_state.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/runtime/vb.hpp"
#include "frontend/tools/results_commands.hpp"

namespace results_test {

// Showing a sample fills List1 (data files), List2 (geometries), List3 (associations), List5
// (charges) and the viewer's records from the batch, as the main window does.
class SampleView : public Mod::RecordingQVRcontrolView {
  public:
    void showSample(std::int16_t sample) override {
        RecordingQVRcontrolView::showSample(sample);
        if (sample == 0) sample = Mod::CurSample;
        Mod::CurSample = sample;
        for (auto id : {Mod::ListId::List1, Mod::ListId::List2, Mod::ListId::List3, Mod::ListId::List5})
            listClear(id);
        const Mod::SampleRec& rec = Mod::Samples[static_cast<std::size_t>(sample)];
        Mod::SpecView.assign(rec.Spectra.size(), Mod::SpecViewRec{});
        std::set<std::string> geos;
        for (std::size_t i = 0; i < rec.Spectra.size(); ++i) {
            const Mod::SpectrumRec& s = rec.Spectra[i];
            static_cast<Mod::SpectrumRec&>(Mod::SpecView[i]) = s;
            listAdd(Mod::ListId::List1, s.DataFile);
            if (geos.insert(s.GeoFile).second) listAdd(Mod::ListId::List2, s.GeoFile);
            listAdd(Mod::ListId::List3, s.DataFile + " ==> " + s.GeoFile);
            listAdd(Mod::ListId::List5, vb::ShortText(s.Charge));
        }
    }
    // Choosing entry k of the sample selector shows sample k + 1, as in the main window.
    void setListIndex(Mod::ListId id, int index) override {
        RecordingQVRcontrolView::setListIndex(id, index);
        if (id == Mod::ListId::Combo1 && index >= 0) showSample(static_cast<std::int16_t>(index + 1));
    }
};

class ResultsTest : public festate_test::StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        Mod::setQVRcontrol(&samples);
        Mod::FilePath = data;
        Mod::BatchName = "abcdef";
        Mod::TextResults::links() = {};
        Mod::TextResults::links().ordSelected = [this](int k) { return selected.count(k + 1) > 0; };
    }
    void TearDown() override {
        Mod::TextResults::links() = {};
        Mod::setQVRcontrol(&view);
        StateTest::TearDown();
    }
    struct Spectrum {
        std::string data, geo;
        float charge;
    };
    // Sample k of the batch with its spectra; the batch grows to hold it.
    void sample(int k, const std::vector<Spectrum>& spectra) {
        if (static_cast<int>(Mod::Samples.size()) <= k) Mod::Samples.resize(k + 1);
        Mod::SampleRec& rec = Mod::Samples[static_cast<std::size_t>(k)];
        rec = Mod::SampleRec{};
        for (const Spectrum& s : spectra) {
            Mod::SpectrumRec r;
            r.DataFile = s.data;
            r.GeoFile = s.geo;
            r.Charge = s.charge;
            rec.Spectra.push_back(r);
        }
        rec.NumSpectra = static_cast<std::int16_t>(spectra.size());
        if (Mod::NumSamples < k) Mod::NumSamples = static_cast<std::int16_t>(k);
    }
    void show(int k) { samples.showSample(static_cast<std::int16_t>(k)); }
    std::string fixture(const std::string& name) const {
        const std::string dir = TALVO_TEST_DATA_DIR;
        return dir.substr(0, dir.rfind("/frontend/")) + "/frontend/tools/tests/data/" + name;
    }
    // A copy of one of the engine's reports as the report of a sample.
    void report(const std::string& engineReport, const std::string& as) {
        std::filesystem::copy_file(fixture(engineReport), std::filesystem::path(data) / as);
    }
    std::vector<float> charges(int k) const {
        std::vector<float> out;
        for (const auto& s : Mod::Samples[static_cast<std::size_t>(k)].Spectra) out.push_back(s.Charge);
        return out;
    }

    SampleView samples;
    std::set<int> selected;  // samples (from 1) selected for the engine
};

}  // namespace results_test
