#pragma once
// The structure file editor's tests: the program started, a batch of one sample whose
// structure is t.str, t.str read by our reader, a profile that fits it, the editor opened
// through the main window's entry, recording stand-ins for its companion windows, and helpers
// that type over a box and press Enter.

#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <fstream>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/structure/densities.hpp"
#include "frontend/structure/structure_editor.hpp"
#include "frontend/structure/structure_file.hpp"
#include "frontend/structure/tests/parser_fixture.hpp"
#include "frontend/structure/windows/structure4.hpp"

namespace structure4_test {

namespace fs = std::filesystem;
constexpr int kReturn = 0x01000004;  // the Enter key's Qt code
constexpr forms::Color kOrange = 8438015;

const std::vector<std::string> kT = {"100", "3",  "Si 1 O 2 2.2", "0 25000", "0 1", "Ti",
                                     "10 20", "0 0.5", "Au",        "0 0",     "s"};

struct RecordingRoughness : Mod::RoughnessWindowLink {
    bool on = true, open = false;
    std::vector<std::string> calls;
    bool enabled() const override { return on; }
    void setEnabled(bool e) override {
        on = e;
        calls.push_back(e ? "enable" : "disable");
    }
    bool isOpen() const override { return open; }
    void load() override { calls.push_back("load"); }
    void show() override {
        open = true;
        calls.push_back("show");
    }
    void setInclusionType(int i) override { calls.push_back("Combo2 " + std::to_string(i)); }
    void setRangeText(int i, const std::string& t) override {
        calls.push_back("Text4(" + std::to_string(i) + ") " + t);
    }
    void ok() override { calls.push_back("OK"); }
    void enableSurfaceBox(bool checked) override {
        calls.push_back(checked ? "Check1(0) checked" : "Check1(0)");
    }
    void uncheckModels() override { calls.push_back("models off"); }
    void exit() override {
        open = false;
        calls.push_back("Exit");
    }
    void focus() override { calls.push_back("focus"); }
    void unload() override {
        open = false;
        calls.push_back("unload");
    }
};

struct RecordingCompanion : Mod::CompanionWindowLink {
    int unloads = 0;
    void unload() override { ++unloads; }
};

class Structure4Test : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        start();
        // A batch of one sample whose structure is t.str, as the main window shows it.
        Mod::QVRverNum = 9505;
        Mod::NumSamples = 1;
        Mod::Samples.assign(2, Mod::SampleRec{});
        Mod::Samples[1].StructFile = "t";
        Mod::CurSample = 1;
        forms::the<QVRcontrol>().List4.AddItem("t");
        Mod::PRFfile.numLayers = 3;
        // The companion windows recorded in place of the program's.
        Mod::StructureEditorLinks& links = Mod::structureEditorLinks();
        links.roughness = &rough;
        links.elementSelection = &selection;
        links.logicalElementEditor = &leEditor;
    }
    void TearDown() override {
        Mod::structureEditorLinks() = {};
        Mod::setStructureEditorLines(nullptr);
        WindowTest::TearDown();
    }
    // The lines written as t.str and read into STRfile.
    Mod::StructureRec readFile(const std::vector<std::string>& lines) {
        write("t.str", parser_test::structureText(lines));
        return parser_test::readStructureT();
    }
    // t.str (or the given lines) read by our reader, a profile that fits, and the editor.
    Structure4& open(const std::vector<std::string>& lines = kT, const std::string& prf = "") {
        readFile(lines);
        write("qvr.prf", prf.empty() ? fittingProfile() : prf);
        // The main window's Structure > "&Edit Structure".
        choose(forms::the<QVRcontrol>(), "mnuEditStructure");
        EXPECT_TRUE(forms::isLoaded<Structure4>());
        return forms::the<Structure4>();
    }
    static std::string fittingProfile() {
        // Columns to spare for an inclusion or a roughness column.
        std::string row = "100";
        for (int i = 0; i <= Mod::STRfile.LEcount + 1; ++i) row += " 1";
        return "1\n" + row + "\n";
    }
    static std::vector<std::string> lines(const Structure4& w) {
        std::vector<std::string> out;
        for (int i = 0; i < w.List1.ListCount(); ++i) out.push_back(w.List1.List(i));
        return out;
    }
    void overtype(forms::TextBox& box, const std::string& text) {
        box.setSelStart(0);
        box.setSelLength(static_cast<int>(box.Text().size()));
        driver.type(box, text);
    }
    void enter(forms::Control& c) { driver.key(c, kReturn, 0, "\r"); }
    static std::string squeezed(const std::string& t) {
        std::string blank;
        return Mod::SqueezeChar(t, blank);
    }

    RecordingRoughness rough;
    RecordingCompanion selection, leEditor;
};

}  // namespace structure4_test
