// The main window's sample selector as a user meets it right after opening a batch: the first
// "<", ">", Ctrl+N or pick in the list shows the sample the selector then names, on a batch of
// two samples made from the rbs-demo example our engine ran.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/app/tests/program_fixture.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"

namespace {

namespace fs = std::filesystem;
using talvo_program::ProgramTest;

class SampleSelector : public ProgramTest {
  protected:
    // rbs-demo's two spectra as two samples of one batch.
    void openTwoSampleBatch() {
        copyExampleRun("rbs-demo");
        std::ofstream(fs::path(data) / "two.spc") << "sio2.dat 10.0 rbs160 sio2\n"
                                                  << "sio2b.dat 10.0 rbs160 sio2\n";
        start();
        openBatch("two.spc");
    }
    static std::vector<std::string> dataFilesShown() {
        QVRcontrol& w = forms::the<QVRcontrol>();
        std::vector<std::string> names;
        for (int i = 0; i < w.List1.ListCount(); ++i) names.push_back(Mod::Trim(w.List1.List(i)));
        return names;
    }
};

// The ways a user chooses another sample in the main window.
enum class FirstChoice { NextButton, PreviousButton, NextSampleMenu, PickInList };

class SampleSelectorFirstChoice : public SampleSelector, public ::testing::WithParamInterface<FirstChoice> {
  protected:
    void choose(FirstChoice c) {
        QVRcontrol& w = forms::the<QVRcontrol>();
        switch (c) {
            case FirstChoice::NextButton: w.Command6(1).Click(); break;
            // from the first sample, "<" goes round to the last
            case FirstChoice::PreviousButton: w.Command6(0).Click(); break;
            case FirstChoice::NextSampleMenu: {
                forms::Menu* entry = w.findMenu("mnuNextSample");
                ASSERT_NE(entry, nullptr);
                ASSERT_TRUE(entry->choose());
                break;
            }
            case FirstChoice::PickInList: driver.select(w.Combo1, 1); break;
        }
        vb::DoEvents();
    }
};

TEST_P(SampleSelectorFirstChoice, ShowsTheSampleTheSelectorNames) {
    openTwoSampleBatch();
    QVRcontrol& w = forms::the<QVRcontrol>();
    ASSERT_EQ(w.Combo1.ListCount(), 2);
    ASSERT_EQ(Mod::CurSample, 1);
    ASSERT_EQ(dataFilesShown(), std::vector<std::string>{"sio2.dat"});

    choose(GetParam());
    EXPECT_EQ(w.Combo1.ListIndex(), 1);
    EXPECT_EQ(Mod::CurSample, 2);
    EXPECT_EQ(dataFilesShown(), std::vector<std::string>{"sio2b.dat"}) << boxesSince();

    // and the choice after it acts as well
    choose(FirstChoice::PreviousButton);
    EXPECT_EQ(w.Combo1.ListIndex(), 0);
    EXPECT_EQ(Mod::CurSample, 1);
    EXPECT_EQ(dataFilesShown(), std::vector<std::string>{"sio2.dat"});
}

INSTANTIATE_TEST_SUITE_P(AfterOpeningABatch, SampleSelectorFirstChoice,
                         ::testing::Values(FirstChoice::NextButton, FirstChoice::PreviousButton,
                                           FirstChoice::NextSampleMenu, FirstChoice::PickInList),
                         [](const ::testing::TestParamInfo<FirstChoice>& info) -> std::string {
                             switch (info.param) {
                                 case FirstChoice::NextButton: return "NextButton";
                                 case FirstChoice::PreviousButton: return "PreviousButton";
                                 case FirstChoice::NextSampleMenu: return "NextSampleMenu";
                                 case FirstChoice::PickInList: return "PickInList";
                             }
                             return "Other";
                         });

}  // namespace
