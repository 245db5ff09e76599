// The command panel's transfers into the real geometry editors, driven as a user would: gain,
// offset and solid angle from the selected report line, the selected polynomial line into the
// further-parameters editor, and every polynomial of our engine's report written into the
// geometry files and read back by the geometry reader.

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/forms/testing/driver.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/geometry/geometry_editor.hpp"
#include "frontend/geometry/geometry_reader.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/geometry/windows/geometry2.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/main/windows/talvo_mdi.hpp"
#include "frontend/main/windows/window_links.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/structure/element_list.hpp"
#include "frontend/tools/results_commands.hpp"
#include "frontend/tools/results_viewer.hpp"
#include "frontend/tools/windows/tests/tools_window_fixture.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Texts = std::array<std::string, 5>;

const std::string kSiLine =
    "Si MS correction polynomial:  120  0.10000E+01  0.20000E-02 -0.10000E-05 -0.50000E-08";

using tools_window_test::repoPath;

// The example's geometry with the solid angle of line 8 replaced.
std::string exampleGeometry(const std::string& solidAngle) {
    return "8\n1 1024\n4He 4He\n2000\n15\nIBM\n0 170\n" + solidAngle + "\n2.0 0\n";
}

class GeometryCommands : public tools_window_test::ToolsWindowTest {
  protected:
    void SetUp() override {
        ToolsWindowTest::SetUp();
        realFill = ToolsWindows::PolynomialIntoEditor();
        // The example's spectrum and structure; the tests write the geometries and reports.
        for (const char* f : {"ausi.dat", "ausi.str"})
            WindowTest::copyInto(exampleRuns() + "/rbs-au-si/" + f, f);
    }
    void TearDown() override {
        ToolsWindows::PolynomialIntoEditor() = realFill;
        ToolsWindowTest::TearDown();
    }
    // The further-parameters editor as its corrections are specified: the element's
    // multiple-scattering flag from the ticked box and its cutoff channel and coefficients
    // from the boxes, the geometry marked unsaved.
    void editorTakesPolynomials() {
        ToolsWindows::PolynomialIntoEditor() = [this](int element, const Texts& texts) {
            realFill(element, texts);
            Mod::AdvGeomElement& e = Mod::AdvGeomElements(element);
            e.MSCorr = vb::vbTrue;
            e.MSGiven = vb::vbTrue;
            Mod::AdvGeomElements(0).MSGiven = vb::vbTrue;
            e.MSCutoff = vb::CInt(vb::Val(texts[0]));
            for (int k = 1; k <= 4; ++k)
                e.MSValues(k) = static_cast<float>(vb::Val(texts[static_cast<std::size_t>(k)]));
            Mod::GeoUnsaved = "(Unsaved)";
        };
    }
    struct Association {
        std::string data, geo;
        float charge;
    };
    // The batch ausi of one sample with these associations opened, then the viewer on its
    // report.
    QVRcontrol& sampleWithReport(const std::vector<Association>& spectra, const std::string& report) {
        // The sample's first line names the structure and the count of the lines after it.
        std::string batch;
        for (std::size_t i = 0; i < spectra.size(); ++i) {
            batch += spectra[i].data + " " + std::to_string(spectra[i].charge) + " " + spectra[i].geo;
            if (i == 0) batch += " ausi " + std::to_string(spectra.size() - 1);
            batch += "\n";
        }
        write("ausi.spc", batch);
        chooseBatch("ausi.spc");
        QVRcontrol& w = forms::the<QVRcontrol>();
        // The report comes after the sample was shown (its other outputs are not needed).
        write("aus01.res", report);
        ToolsWindows::ShowTextResults();
        return w;
    }
    TextResults& viewer() { return forms::the<TextResults>(); }
    void selectLine(const std::string& text) {
        forms::ListBox& l = viewer().List1;
        for (int i = 0; i < l.ListCount(); ++i)
            if (l.List(i) == text) {
                driver.select(l, i);
                return;
            }
        ADD_FAILURE() << "no line " << text;
    }
    int geometryIndex(QVRcontrol& w, const std::string& name) {
        for (int i = 0; i < w.List2.ListCount(); ++i)
            if (w.List2.List(i) == name) return i;
        return -1;
    }
    // The multiple-scattering correction a geometry file holds for element i.
    std::vector<float> correction(const std::string& geometry, int element) {
        Mod::InitGeometry(Mod::Geometry);
        std::int16_t failed = 0;
        Mod::ReadGeometry(geometry, failed);
        EXPECT_EQ(failed, 0);
        const Mod::AdvGeomElement& e = Mod::AdvGeomElements(element);
        if (e.MSCorr == 0) return {};
        return {static_cast<float>(e.MSCutoff), e.MSValues(1), e.MSValues(2), e.MSValues(3),
                e.MSValues(4)};
    }

    std::function<void(int, const Texts&)> realFill;
};

TEST_F(GeometryCommands, CalibrationAndSolidAngleGoIntoTheEditor) {
    write("g1.geo", exampleGeometry("5"));
    write("g2.geo", exampleGeometry("1"));
    fs::copy_file(fs::path(data) / "ausi.dat", fs::path(data) / "b.dat");
    const std::string calibration =
        "E = 0.20000E+01 ch + 0.10000E+02 keV, Charge = 0.12000E+02 puC,  Omega = 0.50000E+01 msr";
    QVRcontrol& w = sampleWithReport({{"ausi.dat", "g2", 10}, {"b.dat", "g1", 20}},
                                     "File: ausi.dat: x Geometry file g2.geo\n" + calibration +
                                         "\nDetector calib file d.cal, Charge = 0.1E+01 puC\n");
    selectLine(calibration);
    const int g1 = geometryIndex(w, "g1");
    ASSERT_GE(g1, 0);
    driver.select(w.List2, g1);
    driver.click(viewer().Label1(1));
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>());
    Geometry1Form& editor = forms::the<Geometry1Form>();
    EXPECT_EQ(vb::Val(editor.Text8.Text()), 2);
    EXPECT_EQ(vb::Val(editor.Text9.Text()), 10);
    EXPECT_EQ(Mod::Geometry.Gain, 2) << "the editor took the values into the record";
    EXPECT_EQ(Mod::Geometry.Offset, 10);

    // g1 is used by b.dat (20 uC), the second association, not by the one at g1's place.
    Mod::GeoUnsaved.clear();
    driver.click(viewer().Label1(2));
    EXPECT_EQ(forms::the<Geometry1Form>().Text7.Text(), "3");
    EXPECT_EQ(w.List3.ListIndex(), 1);
    EXPECT_EQ(w.List5.ListIndex(), 1);
    EXPECT_EQ(w.List1.List(w.List1.ListIndex()), "b.dat");
    EXPECT_FLOAT_EQ(Mod::Geometry.SolidAngle, 3);

    // Unsaved edits: the question first, and Cancel keeps them.
    driver.boxes.answerBox(vb::vbCancel, "Geometry unsaved. Continuing will lose changes");
    driver.click(viewer().Label1(1));
    EXPECT_EQ(driver.boxes.boxes.back().title, "Are you Sure?");
    EXPECT_EQ(forms::the<Geometry1Form>().Text7.Text(), "3");
    EXPECT_FLOAT_EQ(Mod::Geometry.SolidAngle, 3);

    // A collected charge of 0 cannot scale it; a line without the energy calibration is refused.
    Mod::GeoUnsaved.clear();
    w.List5.setList(1, "0");
    driver.boxes.answerBox(vb::vbOK, "Charge 0 is not valid");
    driver.click(viewer().Label1(2));
    EXPECT_TRUE(forms::isLoaded<Geometry1Form>());
    selectLine("Detector calib file d.cal, Charge = 0.1E+01 puC");
    driver.boxes.answerBox(vb::vbOK, "Please select the line including the charge in the QVR Results window");
    driver.click(viewer().Label1(2));

    // No geometry selected: the message, and the editor closed.
    selectLine(calibration);
    w.List2.setListIndex(-1);
    Mod::GeoUnsaved.clear();
    driver.boxes.answerBox(vb::vbOK, "Please select a geometry file");
    driver.click(viewer().Label1(1));
    EXPECT_FALSE(forms::isLoaded<Geometry1Form>());
}

TEST_F(GeometryCommands, SelectedPolynomialLineFillsTheFurtherParameters) {
    fs::copy_file(repoPath("frontend/tools/tests/data/aus01_mspoly.res"), fs::path(data) / "report");
    write("ausi170.geo", exampleGeometry("1"));
    QVRcontrol& w = sampleWithReport({{"ausi.dat", "ausi170", 10}}, read("report"));
    ASSERT_EQ(Mod::ElementList.Nelts, 2);
    ASSERT_EQ(Mod::ElementList.Names(2), "Si");
    selectLine(kSiLine);

    // The further-parameters editor itself takes the line: its yield frame stores the
    // report's cutoff channel and coefficients for silicon, with no complaint.
    driver.click(viewer().Label1(4));
    ASSERT_TRUE(forms::isLoaded<Geometry2Form>());
    {
        const Mod::AdvGeomElement& si = Mod::AdvGeomElements(2);
        EXPECT_NE(si.MSCorr, 0);
        EXPECT_EQ(si.MSCutoff, 120);
        const float expected[] = {1.0f, 0.002f, -1e-6f, -5e-9f};
        for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(si.MSValues(k), expected[k - 1]) << k;
        EXPECT_EQ(Mod::AdvGeomElements(1).MSCorr, 0) << "gold is left alone";
        EXPECT_TRUE(forms::the<Geometry2Form>().Check3(0).Font().Bold) << "its numbers are the ones shown";
    }

    editorTakesPolynomials();
    Mod::GeoUnsaved.clear();
    driver.click(viewer().Label1(4));
    Geometry2Form& g2 = forms::the<Geometry2Form>();
    EXPECT_EQ(g2.Combo1.ListIndex(), 2);
    EXPECT_EQ(g2.Check3(0).Value(), 1);
    EXPECT_TRUE(g2.Option1(0).Value());
    Strings texts;
    for (int k = 0; k < 5; ++k) texts.push_back(g2.Text1(k).Text());
    EXPECT_EQ(texts, (Strings{"120", "0.10000E+01", "0.20000E-02", "-0.10000E-05", "-0.50000E-08"}))
        << "the report's very texts";
    EXPECT_NE(Mod::AdvGeomElements(2).MSCorr, 0);
    EXPECT_EQ(w.List2.ListIndex(), 0) << "the sample's one geometry";
    forms::testkit::saveScreenshot(g2, "geometry2-polynomial.png");
}

TEST_F(GeometryCommands, EveryPolynomialOfTheReportIsWrittenIntoItsGeometryFile) {
    fs::copy_file(repoPath("frontend/tools/tests/data/aus01_mspoly.res"), fs::path(data) / "report");
    write("ausi170.geo", exampleGeometry("1"));
    const std::string before = read("ausi170.geo");
    sampleWithReport({{"ausi.dat", "ausi170", 10}}, read("report"));
    editorTakesPolynomials();

    // "Q": the writer asks, and Cancel keeps the file.
    EXPECT_EQ(viewer().Label10.Caption(), "Q");
    driver.boxes.answerBox(vb::vbCancel, "Over write ausi170.geo?");
    driver.rightClick(viewer().Label1(4));
    EXPECT_EQ(read("ausi170.geo"), before);

    // "NQ": replaced without a question; the reader finds the engine's polynomial for Si.
    Mod::GeoUnsaved.clear();
    driver.click(viewer().Label10);
    EXPECT_EQ(viewer().Label10.Caption(), "NQ");
    EXPECT_NE(viewer().Label1(4).ToolTipText().find("(don't query file save)"), std::string::npos);
    EXPECT_FALSE(forms::the<Geometry1Form>().CheckFile);
    driver.rightClick(viewer().Label1(4));
    EXPECT_EQ(correction("ausi170", 2), (std::vector<float>{120, 1, 0.002f, -1e-6f, -5e-9f}));
    EXPECT_TRUE(correction("ausi170", 1).empty()) << "gold has none";
    EXPECT_EQ(Mod::TextResults::SelectedLine, kSiLine) << "the line written is selected in the viewer";
    driver.click(viewer().Label10);
    EXPECT_EQ(viewer().Label10.Caption(), "Q");
}

TEST_F(GeometryCommands, EachSpectrumWritesOnlyItsOwnPolynomials) {
    write("g1.geo", exampleGeometry("1"));
    write("g2.geo", exampleGeometry("1"));
    fs::copy_file(fs::path(data) / "ausi.dat", fs::path(data) / "b.dat");
    const std::string g1 = read("g1.geo");
    const std::string report =
        "File: ausi.dat: x Geometry file g1.geo\nE = 0.2E+01 ch\n"
        "File: b.dat: y Geometry file g2.geo\n"
        "Si MS correction polynomial:  200  0.20000E+01  0.10000E-02 -0.20000E-05 -0.10000E-08\n"
        "Au MS correction polynomial:  300  0.50000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n";
    sampleWithReport({{"ausi.dat", "g1", 10}, {"b.dat", "g2", 10}}, report);
    editorTakesPolynomials();
    driver.click(viewer().Label10);  // "NQ"
    driver.rightClick(viewer().Label1(4));
    EXPECT_EQ(read("g1.geo"), g1) << "the first spectrum has no polynomial";
    EXPECT_EQ(correction("g2", 2), (std::vector<float>{200, 2, 0.001f, -2e-6f, -1e-9f}));
    EXPECT_EQ(correction("g2", 1), (std::vector<float>{300, 0.5f, 0, 0, 0})) << "both elements";

    // An element outside the structure ends the sample before anything of it is written.
    const std::string g2 = read("g2.geo");
    write("aus01.res", "File: ausi.dat: x Geometry file g1.geo\n"
                       "C MS correction polynomial:  1 1 1 1 1\n");
    forms::the<TextResults>().Command1_Click();
    Mod::GeoUnsaved.clear();
    driver.boxes.answerBox(vb::vbOK,
                         "Unexpected error:  Element C referred to in geometry file g1.geo is "
                         "apparently not in the structure file ausi");
    driver.boxes.answerBox(vb::vbOK, "Error for Sample 1,  and Experiment  1");
    driver.rightClick(viewer().Label1(4));
    EXPECT_EQ(read("g1.geo"), g1);
    EXPECT_EQ(read("g2.geo"), g2);

    // A report of other files than the batch's.
    write("aus01.res", "File: other.dat: x Geometry file g1.geo\n" + std::string(
                       "Si MS correction polynomial:  1 1 1 1 1\n"));
    forms::the<TextResults>().Command1_Click();
    driver.boxes.answerBox(vb::vbOK,
                         "Unexpected error:  filenames in aus01.res do not match filenames in batchfile");
    driver.boxes.answerBox(vb::vbOK, "Error for Sample 1,  and Experiment  1");
    driver.rightClick(viewer().Label1(4));
    EXPECT_EQ(read("g1.geo"), g1);
}

}  // namespace
