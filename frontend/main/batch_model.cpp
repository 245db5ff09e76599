#include "frontend/main/batch_model.hpp"

#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"

namespace Mod {

std::vector<std::function<void()>>& BatchLeavingHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void ClearBatch(bool quiet) {
    // With the sample records kept, the clearing only switches samples of the same batch.
    if (ResetSamplesOnClear)
        for (const auto& leave : BatchLeavingHooks())
            if (leave) leave();
    auto& view = qvrcontrol();
    StructureUnsavedMark.clear();
    for (ListId id : {ListId::List1, ListId::List2, ListId::List3, ListId::List4, ListId::List5})
        view.listClear(id);
    // The answer does not change what follows.
    if (!quiet) view.stopEngine();
    BatchName.clear();
    SetBatchCaption(true);
    GeoName.clear();
    SpecView.assign(1, SpecViewRec{});
    if (ResetSamplesOnClear) {
        view.setEnabled(ListId::Combo1, false);
        view.listClear(ListId::Combo1);
        view.listAdd(ListId::Combo1, "1");
        view.setListIndex(ListId::Combo1, 0);
        view.setEnabled(ListId::Combo1, true);
        CurSample = 1;
        Samples.assign(2, SampleRec{});
        Samples[1].Spectra.assign(2, SpectrumRec{});
    }
    NumEltLE = 0;
    NumMolLE = 0;
    StructureUnsavedMark.clear();
    BatchName.clear();
    NumSamples = 0;
    for (FormId id :
         {FormId::Structure1, FormId::Structure2, FormId::Structure3, FormId::Structure4})
        view.unloadForm(id);
}

// The channel count the engine gives a file of the format, where the format fixes it; 512 for
// the formats whose files give their own count (1, 12, 32 to 35) and the peak files. The
// 32768 channels of format 31 are counted 32767, the most a 16-bit count of the plots holds.
std::int32_t NumChannels(std::int16_t format) {
    switch (format) {
        case 4:
        case 6:
        case 7:
        case 8:
        case 15:
        case 16:
        case 19:
        case 21:
        case 27:
        case 28:
        case 29:
            return 1024;
        case 9:
        case 10:
        case 13:
        case 30:
            return 256;
        case 11:
        case 22:
        case 23:
        case 25:
            return 2048;
        case 20:
            return 128;
        case 31:
            return 32767;
        default:
            return 512;
    }
}

namespace QVRcontrol {

void NewBatchPointers() {
    auto& view = qvrcontrol();
    view.setMousePointer(11);
    view.setFontSize(LabelId::Label9, 12);
    view.setLabelCaption(LabelId::Label9, "Updating Batch Parameters...");
    view.setMousePointer(0);
    view.setFontSize(LabelId::Label9, 24);
    view.setLabelCaption(LabelId::Label9, "IBA Morvessa");
}

void mnuNew_Click() {
    ClearBatch(QuietClear);
}

}  // namespace QVRcontrol

}  // namespace Mod
