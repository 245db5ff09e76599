// The batch creation tool left open while a batch of another folder is opened: its geometry
// and structure lists are those of the folder the batch it writes goes into.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/tools/windows/tool_windows.hpp"

namespace {

namespace fs = std::filesystem;

class BatchToolFolderChange : public talvo_program::ProgramTest {
  protected:
    BatchToolFolderChange() { user.keepWarnings = true; }
    static std::vector<std::string> items(const forms::ListBox& l) {
        std::vector<std::string> out;
        for (int i = 0; i < l.ListCount(); ++i) out.push_back(l.List(i));
        std::sort(out.begin(), out.end());
        return out;
    }
    // The names of a folder's files of one extension, without it, sorted.
    static std::vector<std::string> namesOf(const fs::path& folder, const std::string& ext) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ext) out.push_back(e.path().stem().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(BatchToolFolderChange, TheListsFollowTheDataDirectoryOfTheBatchOpened) {
    copyExampleRun("rbs-au-si");
    const fs::path other = fs::path(data) / "other";
    fs::create_directories(other);
    for (const auto& e : fs::directory_iterator(exampleRuns() + "/ni-au-on-si"))
        fs::copy(e.path(), other / e.path().filename());
    start();
    openBatch("ausi.spc");
    QVRcontrol& w = forms::the<QVRcontrol>();
    driver.click(w.Command4);  // "BatEd"
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<BatchCreationTool>());
    BatchCreationTool& tool = forms::the<BatchCreationTool>();
    EXPECT_EQ(items(tool.List2), namesOf(data, ".geo"));
    EXPECT_EQ(items(tool.List3), namesOf(data, ".str"));
    // "Browse": a text file of data names read (not opened in the editor first).
    {
        std::ofstream(fs::path(data) / "list.txt") << "ausi.dat\n";
        user.files.push_back(vb::FileDialogAnswer{(fs::path(data) / "list.txt").string(), 1});
        user.boxAnswers.assign({vb::vbNo});
        driver.click(tool.Command1);
        vb::DoEvents();
        user.boxAnswers.clear();
        ASSERT_EQ(tool.List1.ListCount(), 1);
    }

    const std::size_t from = user.shown.size();
    openBatch("other/nias.spc");
    ASSERT_EQ(Mod::BatchName, "nias");
    ASSERT_TRUE(forms::isLoaded<BatchCreationTool>());
    const std::vector<std::string> geometries = namesOf(other, ".geo");
    ASSERT_FALSE(geometries.empty());
    EXPECT_NE(geometries, namesOf(data, ".geo"));
    EXPECT_EQ(items(tool.List2), geometries);
    EXPECT_EQ(items(tool.List3), namesOf(other, ".str"));
    EXPECT_EQ(tool.List1.ListCount(), 1) << "the working list is kept";
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
}

}  // namespace
