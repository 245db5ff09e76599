// The batch and sample comment windows left open while another batch is opened: "Save
// Changes" then writes nothing into the new batch, whose comments stay as its file holds them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/tools/windows/tool_windows.hpp"

namespace {

namespace fs = std::filesystem;

class CommentWindowsBatchChange : public talvo_program::ProgramTest {
  protected:
    CommentWindowsBatchChange() { user.keepWarnings = true; }
};

TEST_F(CommentWindowsBatchChange, SaveChangesAfterAnotherBatchIsOpenedWritesNothingIntoIt) {
    struct Case {
        const char* menu;
        bool batch;
    };
    const Case cases[] = {{"mnuhelpbatch", true}, {"mnuHelpSample", false}};
    copyExampleRun("rbs-au-si");
    const fs::path other = fs::path(data) / "other";
    fs::create_directories(other);
    for (const auto& e : fs::directory_iterator(exampleRuns() + "/ni-au-on-si"))
        fs::copy(e.path(), other / e.path().filename());
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        openBatch("ausi.spc");
        ASSERT_EQ(Mod::BatchName, "ausi");
        forms::Menu* entry = forms::the<QVRcontrol>().findMenu(c.menu);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->choose());
        vb::DoEvents();
        CommentWindow& w = c.batch ? static_cast<CommentWindow&>(forms::the<AboutBatch_disp>())
                                   : static_cast<CommentWindow&>(forms::the<AboutSample_disp>());
        ASSERT_TRUE(w.Visible());
        driver.activate(w);
        driver.type(w.Text1, "typed for ausi");
        ASSERT_NE(w.Text1.Text().find("typed for ausi"), std::string::npos);

        openBatch("other/nias.spc");
        ASSERT_EQ(Mod::BatchName, "nias");
        const std::string titleBefore = Mod::BatchTitle;
        const std::string commentBefore = Mod::Samples[1].Comment;
        const bool hadFile = fs::exists(other / "nias.txt");
        const std::string fileBefore = platform::readText((other / "nias.txt").string()).value_or("");
        const std::size_t from = user.shown.size();
        driver.click(w.Command1);
        vb::DoEvents();
        ASSERT_EQ(boxCount(from), 1u) << boxesSince(from);
        EXPECT_EQ(user.shown.back().text,
                  "This comment was opened for another batch, which is no longer open: it is not "
                  "saved into nias.txt");
        EXPECT_FALSE(w.Visible());
        EXPECT_EQ(Mod::BatchTitle, titleBefore);
        EXPECT_EQ(Mod::Samples[1].Comment, commentBefore);
        EXPECT_EQ(fs::exists(other / "nias.txt"), hadFile);
        EXPECT_EQ(platform::readText((other / "nias.txt").string()).value_or(""), fileBefore);
    }
}

}  // namespace
