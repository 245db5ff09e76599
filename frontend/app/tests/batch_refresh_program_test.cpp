// Opening another batch brings the open result windows and editors to its sample, as showing a
// sample refreshes them.

#include <gtest/gtest.h>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/geometry/windows/geometry_windows.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/tools/windows/tools_windows.hpp"

namespace {

namespace fs = std::filesystem;

// Runs the program on one data folder holding two batches and switches from the first to the
// second with the results viewer open. The viewer must change without its key being pressed again,
// while the geometry is checked after a second press of its key. The helpers give list rows and
// file lines in the same form, so that they compare as plain strings.
class BatchRefresh : public talvo_program::ProgramTest {
  protected:
    BatchRefresh() { user.keepWarnings = true; }
    // Two examples the engine has run, side by side in one data folder (the second's files of
    // the same name are left out).
    void copyBoth() {
        // The order matters: where both examples have a file of one name, the copy from rbs-au-si
        // stays.
        for (const char* example : {"rbs-au-si", "ni-au-on-si"})
            for (const auto& e : fs::directory_iterator(exampleRuns() + "/" + example))
                if (!fs::exists(fs::path(data) / e.path().filename()))
                    fs::copy(e.path(), fs::path(data) / e.path().filename());
    }
    static std::string firstLines(const forms::ListBox& list, int n) {
        std::string s;
        // A list shorter than n gives just the rows it has.
        for (int i = 0; i < n && i < list.ListCount(); ++i) s += list.List(i) + "\n";
        return s;
    }
    std::string reportStart(const std::string& name, int n) {
        const auto lines = platform::readLines((fs::path(data) / name).string());
        std::string s;
        // A file that can't be read gives an empty string, which can't equal the text of a list
        // with rows.
        for (int i = 0; lines && i < n && i < static_cast<int>(lines->size()); ++i) s += (*lines)[i] + "\n";
        return s;
    }
};

TEST_F(BatchRefresh, TheResultsViewerAndTheGeometryKeyFollowTheNewBatch) {
    copyBoth();
    Talvo_MDI& frame = start();
    openBatch("ausi.spc");
    ASSERT_TRUE(frame.pressButton("Results"));
    vb::DoEvents();
    // This reference is used again after the second openBatch, so the later checks read the window
    // opened here.
    TextResults& viewer = forms::the<TextResults>();
    ASSERT_GT(viewer.List1.ListCount(), 0);
    EXPECT_NE(viewer.Caption().find("aus01.res"), std::string::npos) << viewer.Caption();
    ASSERT_TRUE(frame.pressButton("Geo"));
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>());
    // Only the start of the name is compared: rfind from position 0 gives 0 for a match there and
    // npos otherwise.
    EXPECT_EQ(Mod::GeoName.rfind("ausi170", 0), 0u) << Mod::GeoName;

    // Counted from here, boxes of the first batch don't matter; those of the second opening and of
    // the Geo key after it do.
    const std::size_t from = user.shown.size();
    openBatch("nias.spc");
    ASSERT_EQ(Mod::BatchName, "nias");
    EXPECT_NE(viewer.Caption().find("nia01.res"), std::string::npos) << viewer.Caption();
    // A new caption over old rows would pass the check above, so the rows are compared with the
    // report on disk.
    EXPECT_EQ(firstLines(viewer.List1, 5), reportStart("nia01.res", 5));
    ASSERT_TRUE(frame.pressButton("Geo"));
    vb::DoEvents();
    ASSERT_TRUE(forms::isLoaded<Geometry1Form>());
    EXPECT_EQ(Mod::GeoName.rfind("nias", 0), 0u) << Mod::GeoName;
    EXPECT_NE(forms::the<Geometry1Form>().Caption().find("nias"), std::string::npos)
        << forms::the<Geometry1Form>().Caption();
    EXPECT_EQ(boxCount(from), 0u) << boxesSince(from);
}

}  // namespace
