/*
 * Checks what clearing a batch empties, what it keeps and whom it tells first, along with the
 * channel count of each data format and the status label. Most of it turns on ClearBatch: its
 * argument decides whether the engine may be asked to stop, and the global ResetSamplesOnClear
 * decides whether the sample records go too. fill() sets up a batch with a recognisable value in
 * each place, so that anything left over shows.
 */
#include "frontend/main/batch_model.hpp"

#include "frontend/main/tests/state_fixture.hpp"

namespace {

using festate_test::StateTest;
using Mod::FormId;
using Mod::LabelId;
using Mod::ListId;

class BatchModel : public StateTest {
  protected:
    // A batch of two samples shown in the lists.
    void fill() {
        // Four records for two samples: record 0 is unused and the last is spare. Clearing has to
        // cut this to two, so a size of 4 afterwards means the records were kept.
        Mod::Samples.assign(4, Mod::SampleRec{});
        Mod::Samples[1].StructFile = "sam1";
        Mod::Samples[1].NumSpectra = 1;
        Mod::Samples[1].Spectra.resize(1);
        Mod::Samples[1].Spectra[0].DataFile = "run1.dat";
        Mod::Samples[2].StructFile = "sam2";
        Mod::NumSamples = 2;
        Mod::CurSample = 2;
        Mod::BatchName = "mybatch";
        Mod::GeoName = "geo1";
        Mod::StructureUnsavedMark = " (Unsaved)";
        Mod::NumEltLE = 3;
        Mod::NumMolLE = 4;
        Mod::SpecView.assign(3, Mod::SpecViewRec{});
        Mod::SpecView[0].DataFile = "run1.dat";
        for (ListId id : {ListId::List1, ListId::List2, ListId::List3, ListId::List4, ListId::List5,
                          ListId::List6})
            view.listAdd(id, "item");
        view.listAdd(ListId::Combo1, "1");
        view.listAdd(ListId::Combo1, "2");
        view.setListIndex(ListId::Combo1, 1);
        startCaption("Talvo Version7.1.0");
        Mod::SetBatchCaption(false);
    }
};

// An emptied batch is not one without records: sample 1 stays, blank and with two spectrum
// records, so that code using CurSample 1 has something to work on. The order of the closed
// windows is compared as well.
TEST_F(BatchModel, ClearEmptiesListsNamesAndSamples) {
    fill();
    Mod::ClearBatch(true);
    EXPECT_EQ(view.stopEngineCalls, 0);
    for (ListId id : {ListId::List1, ListId::List2, ListId::List3, ListId::List4, ListId::List5})
        EXPECT_EQ(view.listCount(id), 0);
    EXPECT_EQ(view.listCount(ListId::List6), 1);  // the data directory stays
    EXPECT_EQ(Mod::BatchName, "");
    EXPECT_EQ(Mod::GeoName, "");
    EXPECT_EQ(Mod::StructureUnsavedMark, "");
    EXPECT_EQ(Mod::NumEltLE, 0);
    EXPECT_EQ(Mod::NumMolLE, 0);
    EXPECT_EQ(Mod::NumSamples, 0);
    EXPECT_EQ(Mod::CurSample, 1);
    EXPECT_EQ(view.caption(), "Talvo Version7.1.0 - .SPC");
    ASSERT_EQ(Mod::SpecView.size(), 1u);
    EXPECT_EQ(Mod::SpecView[0].DataFile, "");
    ASSERT_EQ(Mod::Samples.size(), 2u);
    ASSERT_EQ(Mod::Samples[1].Spectra.size(), 2u);
    EXPECT_EQ(Mod::Samples[1].StructFile, "");
    EXPECT_EQ(Mod::Samples[1].NumSpectra, 0);
    EXPECT_EQ(Mod::Samples[1].Spectra[0].LinkNum, 0);
    const auto& combo = view.list(ListId::Combo1);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"1"}));
    EXPECT_EQ(combo.index, 0);
    // The index is set while the list is disabled, and the list is enabled again afterwards.
    EXPECT_FALSE(combo.enabledAtSet.back());
    EXPECT_TRUE(combo.enabled);
    EXPECT_EQ(view.unloaded, (std::vector<FormId>{FormId::Structure1, FormId::Structure2,
                                                  FormId::Structure3, FormId::Structure4}));
}

// The argument true means quiet: the engine is not asked about. mnuNew_Click has no argument and
// takes the same choice from QuietClear, so the count of stop calls rises from 1 to 2 only at the
// last click.
TEST_F(BatchModel, ClearAsksAboutTheEngineOnlyWhenNotQuiet) {
    fill();
    view.stopEngineAnswer = true;  // declined: the batch is cleared all the same
    Mod::ClearBatch(false);
    EXPECT_EQ(view.stopEngineCalls, 1);
    EXPECT_EQ(Mod::NumSamples, 0);
    Mod::QVRcontrol::QuietClear = true;
    Mod::QVRcontrol::mnuNew_Click();
    EXPECT_EQ(view.stopEngineCalls, 1);
    Mod::QVRcontrol::QuietClear = false;
    Mod::QVRcontrol::mnuNew_Click();
    EXPECT_EQ(view.stopEngineCalls, 2);
}

// With ResetSamplesOnClear off, names, lists and NumSamples are still emptied, but the records,
// CurSample and the list of sample numbers stay.
TEST_F(BatchModel, ClearKeepsTheSampleRecordsWhileSwitchingSamples) {
    fill();
    Mod::ResetSamplesOnClear = false;
    Mod::ClearBatch(true);
    EXPECT_EQ(Mod::NumSamples, 0);
    EXPECT_EQ(Mod::BatchName, "");
    EXPECT_EQ(view.listCount(ListId::List3), 0);
    ASSERT_EQ(Mod::Samples.size(), 4u);
    EXPECT_EQ(Mod::Samples[1].StructFile, "sam1");
    EXPECT_EQ(Mod::Samples[1].Spectra[0].DataFile, "run1.dat");
    EXPECT_EQ(Mod::Samples[2].StructFile, "sam2");
    EXPECT_EQ(Mod::CurSample, 2);
    EXPECT_EQ(view.listCount(ListId::Combo1), 2);
}

// Format numbers that are not known, such as -1, get 512 channels. Format 31 gives 32767, the
// largest value a std::int16_t can hold.
TEST_F(BatchModel, ChannelCounts) {
    struct Case {
        int format, channels;
    } cases[] = {{0, 512},    {1, 512},   {4, 1024}, {9, 256},   {10, 256},  {11, 2048},
                 {12, 512},   {14, 512},  {15, 1024}, {20, 128}, {22, 2048}, {23, 2048},
                 {27, 1024},  {29, 1024}, {30, 256},  {31, 32767}, {32, 512}, {35, 512},
                 {36, 512},   {-1, 512}};
    for (const auto& c : cases)
        EXPECT_EQ(Mod::NumChannels(static_cast<std::int16_t>(c.format)), c.channels) << c.format;
}

// The pointer turns to the hourglass (11) and back to the default (0), and the label must end with
// its resting text and size, not with those of the flash.
TEST_F(BatchModel, StatusFlashEndsAtTheRestingState) {
    Mod::QVRcontrol::NewBatchPointers();
    EXPECT_EQ(view.pointerChanges, (std::vector<int>{11, 0}));
    EXPECT_EQ(view.labelCaption(LabelId::Label9), "IBA Morvessa");
    EXPECT_EQ(view.label(LabelId::Label9).size, 24);
}

}  // namespace

// The windows of the batch are told before anything of it is cleared: an editor that saves
// its own edit then still finds its batch's names and folder, and its lists.
TEST_F(BatchModel, ClearTellsTheBatchWindowsFirstWhileTheOldBatchStands) {
    fill();
    Mod::FilePath = "/data/old";
    std::vector<std::string> seen;
    auto& hooks = Mod::BatchLeavingHooks();
    // The hook list is global and outlives this test. The hook added below refers to local
    // variables, so the list is cut back to this length before the test ends.
    const std::size_t kept = hooks.size();
    hooks.push_back([&] {
        seen.push_back(Mod::BatchName + " " + Mod::GeoName + " " + Mod::FilePath + " " +
                       std::to_string(Mod::NumSamples) + " " +
                       std::to_string(view.listCount(ListId::List3)));
    });
    Mod::ClearBatch(true);
    // One entry with the old names, folder, two samples and one list item: the hook ran once,
    // before any of them was cleared.
    EXPECT_EQ(seen, (std::vector<std::string>{"mybatch geo1 /data/old 2 1"}));
    EXPECT_EQ(Mod::BatchName, "");
    // A switch of samples clears the lists with the records kept: the batch stays, and so do
    // its windows.
    fill();
    Mod::ResetSamplesOnClear = false;
    Mod::ClearBatch(true);
    hooks.resize(kept);
    // The second clear kept the records, so it must not have called the hook: there is still one
    // entry.
    EXPECT_EQ(seen.size(), 1u);
}
