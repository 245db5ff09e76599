// Batch > "&Save Batch" on the rbs-demo example: after writing the batch shown, both batch
// files are looked for, and a missing one is reported; the input batch is made from the
// result batch when it is the one missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/shared_state.hpp"

namespace {

namespace fs = std::filesystem;

class BatchSaveChecks : public talvo_program::ProgramTest {
  protected:
    BatchSaveChecks() { user.keepWarnings = true; }
    void save() {
        forms::Menu* entry = forms::the<QVRcontrol>().findMenu("mnuSave");
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->choose());
        vb::DoEvents();
    }
    // The "does not exist." warnings shown since `from`, by file name.
    std::vector<std::string> missingSince(std::size_t from) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < user.shown.size(); ++i) {
            const Shown& s = user.shown[i];
            if (s.kind != "box" || s.title != "FileExists warning") continue;
            for (const char* name : {"demo.spc", "demo.spx"})
                if (s.text.find(std::string(name) + " does not exist.") != std::string::npos)
                    out.push_back(name);
        }
        return out;
    }
    using Shown = talvo_program::Shown;
};

TEST_F(BatchSaveChecks, BothBatchFilesAreLookedForAfterTheSave) {
    copyExampleRun("rbs-demo");
    fs::remove(fs::path(data) / "demo.spx");
    start();
    openBatch("demo.spc");
    ASSERT_EQ(Mod::BatchName, "demo");

    // The input batch shown: written, then the result batch that the engine has not written
    // yet is reported.
    std::size_t from = user.shown.size();
    save();
    EXPECT_TRUE(fs::exists(fs::path(data) / "demo.spc"));
    EXPECT_FALSE(fs::exists(fs::path(data) / "demo.spx"));
    EXPECT_EQ(missingSince(from), (std::vector<std::string>{"demo.spx"})) << boxesSince(from);

    // With both files there, nothing is reported.
    fs::copy_file(fs::path(data) / "demo.spc", fs::path(data) / "demo.spx");
    from = user.shown.size();
    save();
    EXPECT_TRUE(missingSince(from).empty()) << boxesSince(from);
}

}  // namespace
