// The results viewer's "Copy MS poly coeffs to geometry  files" with the right button, as a
// user meets it on the example the engine ran: the report's correction polynomial of silicon
// goes through the real geometry editors into the spectrum's geometry file, and our engine,
// run again on the folder, reads that geometry: its report gives the same polynomial, and the
// spectrum's other geometry lines as before.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/windows/qvrcontrol.hpp"
#include "frontend/tools/results_viewer.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string kPolynomial =
    "Si MS correction polynomial:  120  0.10000E+01  0.20000E-02 -0.10000E-05 -0.50000E-08";

class ReportPolynomialWriteBack : public talvo_program::ProgramTest {
  protected:
    ReportPolynomialWriteBack() { user.keepWarnings = true; }
    Lines lines(const std::string& name) const {
        std::ifstream in(fs::path(data) / name, std::ios::binary);
        Lines out;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out.push_back(line);
        }
        return out;
    }
    void writeLines(const std::string& name, const Lines& text) const {
        std::ofstream out(fs::path(data) / name, std::ios::binary);
        for (const std::string& l : text) out << l << "\n";
    }
    // The report's lines of the spectrum's geometry, from its spectrum line to its
    // calibration line (the line holding "Charge =").
    static Lines geometryLines(const Lines& report) {
        Lines out;
        bool in = false;
        for (const std::string& l : report) {
            if (l.rfind("File:", 0) == 0) in = true;
            if (!in) continue;
            out.push_back(l);
            if (l.find("Charge =") != std::string::npos) break;
        }
        return out;
    }
    static Lines polynomialLines(const Lines& report) {
        Lines out;
        for (const std::string& l : report)
            if (l.find("polynomial:") != std::string::npos) out.push_back(l);
        return out;
    }
};

TEST_F(ReportPolynomialWriteBack, ThePolynomialWrittenIsTheOneTheEngineReadsBack) {
    copyExampleRun("rbs-au-si");
    // The engine's report of the example, with the polynomial line a fit of the correction
    // gives after the spectrum's calibration line.
    const Lines before = lines("aus01.res");
    ASSERT_TRUE(polynomialLines(before).empty());
    const Lines geometryBefore = geometryLines(before);
    ASSERT_FALSE(geometryBefore.empty());
    Lines report;
    for (const std::string& l : before) {
        report.push_back(l);
        if (l.find("Charge =") != std::string::npos && l.rfind("E =", 0) == 0) report.push_back(kPolynomial);
    }
    ASSERT_EQ(report.size(), before.size() + 1);
    writeLines("aus01.res", report);
    const Lines geoBefore = lines("ausi170.geo");

    start();
    openBatch("ausi.spc");
    forms::Menu* entry = forms::the<QVRcontrol>().findMenu("mnuviewresults");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->choose());
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<TextResults>()) << boxesSince();
    TextResults& viewer = forms::the<TextResults>();
    // "NQ": the geometry file is replaced without the overwrite question.
    driver.click(viewer.Label10);
    ASSERT_EQ(viewer.Label10.Caption(), "NQ");
    const std::size_t from = user.shown.size();
    driver.rightClick(viewer.Label1(4));
    vb::DoEvents();
    EXPECT_EQ(user.shown.size(), from) << boxesSince(from);
    EXPECT_EQ(Mod::TextResults::SelectedLine, kPolynomial);
    const Lines geoAfter = lines("ausi170.geo");
    ASSERT_NE(geoAfter, geoBefore) << "the geometry file was written";
    // The head lines the engine reads are kept as they were.
    ASSERT_GE(geoAfter.size(), 9u);
    for (std::size_t i = 1; i < 9 && i < geoBefore.size(); ++i) EXPECT_EQ(geoAfter[i], geoBefore[i]) << i;
    EXPECT_FALSE(forms::testkit::saveScreenshot(forms::the<Talvo_MDI>(), "report-polynomial-write-back.png").empty());

    ASSERT_EQ(runEngineWithExampleArgs(), 0) << platform::readText((root / "engine-output.txt").string()).value_or("");
    const Lines after = lines("aus01.res");
    EXPECT_EQ(polynomialLines(after), Lines{kPolynomial});
    Lines geometryAfter = geometryLines(after);
    EXPECT_EQ(geometryAfter, geometryBefore) << "the spectrum's other geometry as before";
}

}  // namespace
