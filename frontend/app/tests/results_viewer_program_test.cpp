// The results viewer open while another batch is opened: its caption names the new batch's
// report, and its list holds that report's lines or, where the engine has not written one
// yet, nothing of the batch shown before. Its C, E, S and T tables of a batch whose
// structure names a compound: every column headed by what stands under it in our engine's
// report.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/tools/results_viewer.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

namespace fs = std::filesystem;

class ResultsViewerBatchChange : public talvo_program::ProgramTest {
  protected:
    ResultsViewerBatchChange() { user.keepWarnings = true; }

    // The lines of a report as the engine wrote them (line ends of either kind).
    static std::vector<std::string> reportLines(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out.push_back(line);
        }
        return out;
    }
    static std::vector<std::string> listed(const forms::ListBox& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
        return out;
    }
    // The example's files in a folder of the data directory: as the engine left them after
    // its run, or as shipped (never run).
    void placeExample(const std::string& example, const std::string& folder, bool run) {
        const fs::path to = fs::path(data) / folder;
        fs::create_directories(to);
        const fs::path from = run ? fs::path(exampleRuns()) / example
                                  : fs::path(TALVO_SOURCE_DIR) / "examples" / example;
        for (const auto& e : fs::directory_iterator(from))
            fs::copy(e.path(), to / e.path().filename(), fs::copy_options::recursive);
    }
};

struct SecondBatch {
    const char* example;
    const char* folder;  // beside the first batch when empty
    const char* batch;
    const char* report;
    bool run;
};

TEST_F(ResultsViewerBatchChange, TheViewerShowsTheNewBatchsReportOrNoneOfTheOldOne) {
    const SecondBatch cases[] = {
        {"ni-au-on-si", "never-run", "nias.spc", "nia01.res", false},
        {"ni-au-on-si", "run", "nias.spc", "nia01.res", true},
        {"rbs-demo", "", "demo.spc", "dem01.res", false},
        {"rbs-multilayer", "", "mlay.spc", "mla01.res", false},
    };
    copyExampleRun("rbs-au-si");
    for (const SecondBatch& c : cases)
        if (*c.folder) placeExample(c.example, c.folder, c.run);
    // The batches beside the first one, never run: their input files alone (the first
    // batch's files of the same name kept).
    for (const char* example : {"rbs-demo", "rbs-multilayer"})
        for (const auto& e : fs::directory_iterator(fs::path(TALVO_SOURCE_DIR) / "examples" / example))
            fs::copy(e.path(), fs::path(data) / e.path().filename(), fs::copy_options::skip_existing);
    Talvo_MDI& frame = start();

    for (const SecondBatch& c : cases) {
        SCOPED_TRACE(std::string(c.batch) + " in " + (*c.folder ? c.folder : "the same folder"));
        openBatch("ausi.spc");
        ASSERT_EQ(Mod::BatchName, "ausi");
        ASSERT_TRUE(frame.pressButton("Results"));
        vb::DoEvents();
        TextResults& viewer = forms::the<TextResults>();
        const std::vector<std::string> first = reportLines(fs::path(data) / "aus01.res");
        ASSERT_GT(first.size(), 10u);
        ASSERT_EQ(listed(viewer.List1), first);
        EXPECT_EQ(viewer.Caption(), "QVR Results - aus01.res");
        // A line chosen for the write-back commands.
        viewer.List1.setListIndex(3);
        ASSERT_EQ(Mod::TextResults::SelectedLine, first[3]);

        const std::size_t from = user.shown.size();
        openBatch(std::string(*c.folder ? std::string(c.folder) + "/" : "") + c.batch);
        ASSERT_EQ(Mod::BatchName, std::string(c.batch).substr(0, std::string(c.batch).size() - 4));
        ASSERT_TRUE(forms::isLoaded<TextResults>());
        EXPECT_EQ(viewer.Caption(), std::string("QVR Results - ") + c.report);
        const fs::path report = fs::path(Mod::FilePath) / c.report;
        ASSERT_EQ(fs::exists(report), c.run);
        const std::vector<std::string> expected = c.run ? reportLines(report) : std::vector<std::string>{};
        EXPECT_EQ(listed(viewer.List1), expected);
        // The line of the other batch's report is no longer the one the commands act on.
        if (!c.run) {
            EXPECT_EQ(Mod::TextResults::SelectedLine, "");
        }
        EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
        EXPECT_FALSE(forms::testkit::saveScreenshot(viewer, std::string("results-viewer-after-") +
                                                                (c.run ? "run-" : "unrun-") + c.batch +
                                                                ".png")
                         .empty());
    }
}

// ---- the tables of a batch with a compound logical element ----

std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}
// The rows of a clipboard table (any of its line ends), each split into its tab-separated
// cells.
std::vector<std::vector<std::string>> tableOf(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::string line;
    auto end = [&] {
        std::vector<std::string> cells;
        std::size_t at = 0;
        for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
            cells.push_back(line.substr(at, tab - at));
        cells.push_back(line.substr(at));
        rows.push_back(cells);
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            end();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) end();
    return rows;
}
std::string cell(const std::vector<std::string>& row, std::size_t c) {
    return c < row.size() ? row[c] : "<none>";
}

// What our engine's report of the compound batch says, read from its text.
struct CompoundReport {
    std::vector<std::string> real;             // the names over the element layer table
    std::vector<std::string> totals, notLast;  // the real-element totals
    std::vector<std::string> signal, raw;      // geometry 1's signal areas, both blocks
    std::vector<std::string> compound;         // the compound's element lines: name, at.%
    std::string fwhm, energy, gain, offset, fitted, chisq;
};

CompoundReport readReport(const std::vector<std::string>& lines) {
    CompoundReport r;
    int totals = 0, signal = 0;
    bool inCompound = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const auto after = [&](const std::string& key) {
            const std::size_t at = l.find(key);
            return at == std::string::npos ? std::vector<std::string>{}
                                           : wordsOf(l.substr(at + key.size()));
        };
        if (l.find("r(1e22at/cm3)") != std::string::npos) r.real = after("r(1e22at/cm3)");
        if (l.find("Total amount (1e15at/cm2):") != std::string::npos && ++totals == 2) {
            r.totals = after("Total amount (1e15at/cm2):");
            r.notLast = wordsOf(lines[i + 1].substr(lines[i + 1].find(':') + 1));
        }
        if (l.find("Signal areas (in counts)") != std::string::npos) {
            auto w = wordsOf(lines[i + 2]);
            w.erase(w.begin());
            (++signal == 1 ? r.signal : r.raw) = w;
        }
        if (l.find("  Molecule  2:") == 0) inCompound = true;
        if (inCompound && l.find("at.%") != std::string::npos) {
            const std::size_t colon = l.find(':');
            r.compound.push_back(wordsOf(l.substr(0, colon))[0]);
            r.compound.push_back(wordsOf(l.substr(colon + 1))[0]);
        }
        if (inCompound && l.find("Density") != std::string::npos) inCompound = false;
        if (l.find("Detector FWHM") == 0) r.fwhm = wordsOf(l)[2];
        if (l.find("RBS:") == 0) r.energy = wordsOf(l)[1];
        if (l.find("Charge =") != std::string::npos) {
            const auto w = wordsOf(l);
            r.gain = w[2];
            r.offset = w[5];
            r.fitted = w[9];
        }
        if (l.find("Partial chisquared") == 0) r.chisq = wordsOf(l)[2];
    }
    return r;
}

class ResultsViewerTables : public ResultsViewerBatchChange {};

// rbs-au-si with its substrate's oxide, named as a compound of the engine's data base:
// Au / SiO2 / Si. The report's real elements are Au, Si and O; every table heads each column
// with the element or molecule whose value stands under it.
TEST_F(ResultsViewerTables, EveryColumnIsHeadedByTheElementOrMoleculeOfItsValue) {
    copyExampleRun("rbs-au-si");
    ASSERT_TRUE(platform::writeText(data + "/ausi.str",
                                    "1 100000\n3\nAu\n0 0\n0 1\nSiO2\n0 0\n0 1\nSi\n0 0\n0 1\n"));
    ASSERT_TRUE(platform::writeText(data + "/qvr.prf", "3\n10 1 0 0\n1000 0 1 0\n10000 0 0 1\n"));
    // Point by point on: the report holds the signal areas too.
    ASSERT_TRUE(platform::writeText(data + "/args.txt", "ausi\n0\n0\n1\n0\n0\n1\nn\n1\n0\n"));
    ASSERT_EQ(runEngineWithExampleArgs(), 0);
    const CompoundReport report = readReport(reportLines(fs::path(data) / "aus01.res"));
    ASSERT_EQ(report.real, (std::vector<std::string>{"Au", "Si", "O"}));
    ASSERT_EQ(report.totals.size(), 3u);
    ASSERT_EQ(report.signal.size(), 3u);
    ASSERT_EQ(report.compound.size(), 4u) << "the compound's two element lines";

    start();
    openBatch("ausi.spc");
    press("Results");
    ASSERT_TRUE(forms::isLoaded<TextResults>());
    TextResults& viewer = forms::the<TextResults>();
    const std::size_t from = user.shown.size();

    // T, right button: the table over the selected samples.
    vb::clipboard().setText("before");
    driver.click(viewer.Label8, 2);
    vb::DoEvents();
    const auto t = tableOf(vb::clipboard().getText());
    ASSERT_EQ(t.size(), 4u) << vb::clipboard().getText();
    const std::size_t L = 3, R = 3;
    EXPECT_EQ(cell(t[2], 1), "Au");
    EXPECT_EQ(cell(t[2], 2), "SiO2");
    EXPECT_EQ(cell(t[2], 3), "Si");
    for (std::size_t group = 0; group < 4; ++group)
        for (std::size_t e = 0; e < R; ++e) {
            const std::size_t c = 1 + 2 * L + group * R + e;
            EXPECT_EQ(cell(t[2], c), report.real[e]) << "column " << c;
            const std::vector<std::string>& values = group == 0   ? report.totals
                                                     : group == 1 ? report.notLast
                                                     : group == 2 ? report.signal
                                                                  : report.raw;
            EXPECT_EQ(cell(t[3], c), values[e]) << "column " << c << " under " << report.real[e];
        }

    // S, left button: the compound's columns are its elements, over their at.% values.
    driver.click(viewer.Label7);
    vb::DoEvents();
    const auto s = tableOf(vb::clipboard().getText());
    ASSERT_GE(s.size(), 4u) << vb::clipboard().getText();
    EXPECT_EQ(std::vector<std::string>(s[1].begin(), s[1].begin() + 8),
              (std::vector<std::string>{"", "", "SMol0", "SMol1", "Si", "O", "SMol0", ""}))
        << vb::clipboard().getText();
    EXPECT_EQ(cell(s[0], 3), "LE2,1");
    EXPECT_EQ(cell(s[2], 3), "SiO2");
    EXPECT_EQ(cell(s[3], 4 + 0), report.compound[1]) << "under " << report.compound[0];
    EXPECT_EQ(cell(s[3], 4 + 1), report.compound[3]) << "under " << report.compound[2];
    EXPECT_EQ(cell(s[3], 6), "1") << "the silicon substrate";

    // C and E, right button: each value under its own name.
    for (bool withEnergy : {false, true}) {
        SCOPED_TRACE(withEnergy ? "E" : "C");
        driver.click(withEnergy ? static_cast<forms::Control&>(viewer.Label6) : viewer.Label5(0),
                     2);
        vb::DoEvents();
        const auto c = tableOf(vb::clipboard().getText());
        ASSERT_EQ(c.size(), 4u) << vb::clipboard().getText();
        const std::pair<const char*, std::string> expected[] = {
            {"FWHM", report.fwhm},     {"Energy", report.energy}, {"Gain", report.gain},
            {"Offset", report.offset}, {"Fitted", report.fitted}, {"chisq", report.chisq}};
        for (const auto& [name, value] : expected) {
            if (!withEnergy && std::string(name) == "Energy") continue;
            const auto at = std::find(c[1].begin(), c[1].end(), name);
            ASSERT_NE(at, c[1].end()) << name;
            EXPECT_EQ(cell(c[3], static_cast<std::size_t>(at - c[1].begin())), value)
                << "under " << name;
        }
    }
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
    EXPECT_FALSE(forms::testkit::saveScreenshot(viewer, "results-viewer-compound.png").empty());
}

}  // namespace
