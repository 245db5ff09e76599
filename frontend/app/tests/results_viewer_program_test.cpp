// The results viewer open while another batch is opened: its caption names the new batch's
// report, and its list holds that report's lines or, where the engine has not written one
// yet, nothing of the batch shown before.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/forms/testing/screenshot.hpp"
#include "frontend/main/shared_state.hpp"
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

}  // namespace
