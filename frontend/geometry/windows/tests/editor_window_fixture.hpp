#pragma once
// The geometry windows' tests: the program started on a copy of the gold-on-silicon example
// our engine ran (its batch opened, so the sample's geometry ausi170 and the geometry the
// engine wrote, ausg0101, are the program's own), and helpers that reach the editor the way a
// user does: the toolbar key "Geo" on the sample's geometry, a double click in the main
// window's geometry list (a file not listed yet is added through Setup > Geometries >
// "&Add Geometry" first), the editor's "More", and typing over a box.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/class_mod.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/geometry_writer.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/element_data.hpp"
#include "frontend/main/element_table.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/tests/window_test_fixture.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/tools/windows/file_picker_windows.hpp"

namespace geometry_test {

namespace fs = std::filesystem;

class EditorWindowTest : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (example().empty()) {
            start();
            return;
        }
        copyExampleRun(example());
        prepareFolder();
        start();
        openBatchAgain();
    }
    // Batch > "&OpenBatch..." on the example's batch, with the boxes its reading gives.
    void openBatchAgain() {
        driver.boxes.answerFile(vb::FileDialogAnswer{(fs::path(data) / batch()).string(), 1});
        boxesOfTheBatch();
        choose(forms::the<::QVRcontrol>(), "mnuOpenBatch");
    }
    // The copied data folder made the test's own before the program starts.
    virtual void prepareFolder() {}
    // The answers to the boxes that opening the batch rightly gives.
    virtual void boxesOfTheBatch() {}
    // The example run the program starts on, and its batch; no example: the program starts
    // on an empty data folder that the test fills.
    virtual std::string example() const { return "rbs-au-si"; }
    virtual std::string batch() const { return "ausi.spc"; }

    // The sample's structure file ausi.str made of one layer of these elements, and the batch
    // opened again, as a user who edited the file would.
    void useStructure(const std::vector<std::string>& names) {
        std::string text = "1 100000\n" + std::to_string(names.size()) + "\n";
        for (const std::string& n : names) text += n + "\n0 0\n0 1\n";
        write("ausi.str", text);
        openBatchAgain();
    }

    // "Geo" on a program that has read no structure: the editor's struck-nucleus list says
    // so first.
    Geometry1Form& geoKeyWithoutStructure() {
        driver.boxes.answerBox(vb::vbOK, "It seems no structure file is defined for this geometry");
        return geoKey();
    }

    // The toolbar key "Geo": the editor on the shown sample's geometry.
    Geometry1Form& geoKey() {
        press("Geo");
        EXPECT_TRUE(forms::isLoaded<Geometry1Form>());
        return forms::the<Geometry1Form>();
    }
    // The geometry file name.geo of the data folder in the main window's geometry list,
    // added through Setup > Geometries > "&Add Geometry" (picked, then OK) when
    // the list does not hold it yet; returns its index in the list.
    int listGeometry(const std::string& name) {
        ::QVRcontrol& w = forms::the<::QVRcontrol>();
        for (int i = 0; i < w.List2.ListCount(); ++i)
            if (w.List2.List(i) == name) return i;
        choose(w, "mnuAddGeom");
        EXPECT_TRUE(forms::isLoaded<DLG_GeomFiles>());
        if (!forms::isLoaded<DLG_GeomFiles>()) return -1;
        DLG_GeomFiles& d = forms::the<DLG_GeomFiles>();
        int at = -1;
        for (int i = 0; i < d.File1.ListCount(); ++i)
            if (d.File1.List(i) == name + ".geo") at = i;
        EXPECT_GE(at, 0) << name << ".geo is not offered by the picker";
        if (at < 0) return -1;
        driver.select(d.File1, at);
        driver.click(d.Command1);
        vb::DoEvents();
        for (int i = 0; i < w.List2.ListCount(); ++i)
            if (w.List2.List(i) == name) return i;
        ADD_FAILURE() << name << " did not join the geometry list";
        return -1;
    }
    // The editor on name.geo: a double click on it in the main window's geometry list.
    Geometry1Form& open(const std::string& name) {
        doubleClickGeometry(name);
        EXPECT_TRUE(forms::isLoaded<Geometry1Form>());
        return forms::the<Geometry1Form>();
    }
    // The double click alone, for files the editor may refuse.
    void doubleClickGeometry(const std::string& name) {
        const int at = listGeometry(name);
        if (at < 0) return;
        ::QVRcontrol& w = forms::the<::QVRcontrol>();
        driver.select(w.List2, at);
        driver.doubleClick(w.List2);
        vb::DoEvents();
    }
    // The editor on a file, then "More".
    Geometry2Form& more(const std::string& name) {
        driver.click(open(name).Command1);
        EXPECT_TRUE(forms::isLoaded<Geometry2Form>());
        return forms::the<Geometry2Form>();
    }
    // The whole text selected, then typed over (with a leading Backspace: retype).
    void overtype(forms::TextBox& box, const std::string& text) {
        box.setSelStart(0);
        box.setSelLength(static_cast<int>(box.Text().size()));
        driver.type(box, text);
    }
    void retype(forms::TextBox& box, const std::string& text) { overtype(box, "\b" + text); }
    void shot(forms::Form& f, const std::string& name) {
        EXPECT_FALSE(forms::testkit::saveScreenshot(f, name).empty()) << name;
    }

    // A file of the data folder read by our reader into the geometry record; the reader's
    // failed flag (0: read).
    static std::int16_t readGeo(const std::string& name) {
        Mod::InitGeometry(Mod::Geometry);
        std::int16_t failed = 0;
        Mod::ReadGeometry(name, failed);
        return failed;
    }
    // The record as it stands written as name (without directory) by the writer the editor's
    // saves use, to see what a save would write without closing the windows a save closes.
    static bool writeGeo(const std::string& name) {
        Mod::dlg_FileName = name;
        Mod::GeoWriterHost host;
        return Geometry1::Check2_Click(
            Mod::Geometry.Indirection != 0 ? 7 : Mod::Geometry.AnalysisType, host);
    }
    // Our engine (the engine directory's) run on the data folder, started as the program
    // starts it: the batch simulated from its profile, as the example run gives the command;
    // its console text, once it has ended.
    std::string runEngine(const std::string& batch) {
        if (!exists("qvr.ord")) write("qvr.ord", "1\n");
        const std::string console = (root / (batch + ".console")).string();
        std::string error;
        const std::int32_t pid = Mod::StartEngineProcess(
            {(fs::path(engine) / "qvr").string(), batch, "0", "0", "1", "0", "0", "0", "n", "1",
             "0"},
            data, console, Mod::kEngineImage, &error);
        EXPECT_NE(pid, 0) << error;
        std::int16_t running = pid != 0 ? -1 : 0;
        EXPECT_TRUE(runUntil([&] {
            Mod::Module2::GetProcesses(Mod::kEngineImage, pid, running);
            return running == 0;
        })) << "the engine did not end";
        std::ifstream in(console);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The report the engine wrote of the batch's first sample.
    std::string engineReport(const std::string& batch) const {
        return read(batch.substr(0, 3) + "01.res");
    }
    // The line of the report that begins with (after its blanks) the text.
    static std::string reportLine(const std::string& report, const std::string& start) {
        std::istringstream in(report);
        for (std::string l; std::getline(in, l);) {
            const std::size_t at = l.find_first_not_of(' ');
            if (at != std::string::npos && l.compare(at, start.size(), start) == 0) return l;
        }
        return {};
    }

    // The lines of a file of the data folder, and those after its nine head lines.
    std::vector<std::string> lines(const std::string& name) const {
        const auto text = Mod::ReadTextLines(data + "/" + name);
        return text ? text->lines : std::vector<std::string>{};
    }
    std::vector<std::string> directives(const std::string& name) const {
        std::vector<std::string> l = lines(name);
        return l.size() > 9 ? std::vector<std::string>(l.begin() + 9, l.end())
                            : std::vector<std::string>{};
    }
};

// A fixture started on an empty folder: no batch, so no geometry name and no structure.
template <class Fixture>
class WithoutBatch : public Fixture {
  protected:
    std::string example() const override { return ""; }
};

// A fixture started on the nuclear-reaction example, whose geometry alm is a PIGE one. The
// check of its resonance cross-section file notes its unit keyword; Cancel silences the notes
// of the later reads, as a user does.
template <class Fixture>
class OnNrp : public Fixture {
  protected:
    std::string example() const override { return "nrp-al"; }
    std::string batch() const override { return "alm.spc"; }
    void boxesOfTheBatch() override {
        this->driver.boxes.answerBox(vb::vbCancel,
                                     "Non-Rutherford file starts with mbarn/sr keyword");
    }
};

}  // namespace geometry_test
