// The batch and sample comment windows left open while another batch is opened: a text typed
// and not saved is asked about and, on Yes, saved into the batch it was typed for; the window
// then closes, and the new batch's comments stay as its file holds them.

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

TEST_F(CommentWindowsBatchChange, AnotherBatchClosesTheWindowAndOnlyYesSavesTheTypedText) {
    struct Case {
        const char* menu;
        bool batch;
        const char* typed;  // empty: nothing typed, nothing asked
        int answer;  // to the question, where one is asked
    };
    const Case cases[] = {{"mnuhelpbatch", true, "typed for ausi", vb::vbNo},
                          {"mnuhelpbatch", true, "typed for ausi", vb::vbYes},
                          {"mnuhelpbatch", true, "", vb::vbYes},
                          {"mnuHelpSample", false, "typed for ausi", vb::vbNo},
                          {"mnuHelpSample", false, "typed for ausi", vb::vbYes},
                          {"mnuHelpSample", false, "", vb::vbYes}};
    copyExampleRun("rbs-au-si");
    const fs::path home = fs::path(data);
    const fs::path other = home / "other";
    fs::create_directories(other);
    for (const auto& e : fs::directory_iterator(exampleRuns() + "/ni-au-on-si"))
        fs::copy(e.path(), other / e.path().filename());
    // Both batches have comments of their own, of more than one line; the other batch's must
    // stay as its file holds them.
    const std::string sep = "###########################\n";
    const std::string ausiShipped = "made by hand\n" + sep + "Au on Si\nsecond line\n" + sep +
                                    "the only sample\nof this batch\n" + sep;
    platform::writeText((other / "nias.txt").string(),
                        sep + "Ni and Au on Si\n" + sep + "first sample\n" + sep);
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " '" + c.typed + "' " + std::to_string(c.answer));
        platform::writeText((home / "ausi.txt").string(), ausiShipped);
        openBatch("ausi.spc");
        ASSERT_EQ(Mod::BatchName, "ausi");
        ASSERT_EQ(Mod::BatchTitle, "Au on Si\nsecond line\n");
        forms::Menu* entry = forms::the<QVRcontrol>().findMenu(c.menu);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->choose());
        vb::DoEvents();
        CommentWindow& w = c.batch ? static_cast<CommentWindow&>(forms::the<AboutBatch_disp>())
                                   : static_cast<CommentWindow&>(forms::the<AboutSample_disp>());
        ASSERT_TRUE(w.Visible());
        if (*c.typed) {
            driver.activate(w);
            driver.type(w.Text1, c.typed);
            ASSERT_NE(w.Text1.Text().find(c.typed), std::string::npos);
        }
        const std::string niasBefore = platform::readText((other / "nias.txt").string()).value_or("");
        const std::size_t from = user.shown.size();
        if (*c.typed) user.boxAnswers.push_back(c.answer);
        openBatch("other/nias.spc");
        ASSERT_EQ(Mod::BatchName, "nias");
        std::size_t asked = 0;
        for (std::size_t i = from; i < user.shown.size(); ++i)
            asked += user.shown[i].text.find("ausi.txt has unsaved changes") != std::string::npos;
        EXPECT_EQ(asked, *c.typed ? 1u : 0u) << boxesSince(from);
        EXPECT_FALSE(w.isLoaded());
        EXPECT_EQ(Mod::BatchTitle, "Ni and Au on Si\n");
        EXPECT_EQ(Mod::Samples[1].Comment, "first sample\n");
        EXPECT_EQ(platform::readText((other / "nias.txt").string()).value_or(""), niasBefore);
        const std::string ausiAfter = platform::readText((home / "ausi.txt").string()).value_or("");
        if (*c.typed && c.answer == vb::vbYes) {
            EXPECT_NE(ausiAfter.find(c.typed), std::string::npos) << ausiAfter;
        } else {
            EXPECT_EQ(ausiAfter, ausiShipped);
        }
    }
}

}  // namespace
