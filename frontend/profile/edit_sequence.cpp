#include "frontend/profile/edit_sequence.hpp"

#include <algorithm>
#include <cstddef>
#include <exception>

#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/profile/layer_records.hpp"
#include "frontend/profile/prf_record.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/run/run_settings.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace Mod {

namespace {

bool openSample(std::int16_t n, const std::string& name) {
    const std::string path = ProfileFilePath(name);
    if (platform::directoryExists(path)) return false;
    const std::size_t at = static_cast<std::size_t>(n);
    if (at >= Samples.size()) return false;
    const SampleRec& sample = Samples[at];
    // A sample whose structure has no columns yet is shown first, so that its own loads.
    if (sample.MatrixCount + sample.MoleculeCount == 0)
        qvrcontrol().setListIndex(ListId::Combo1, n - 1);
    EditLEcount = Samples[at].NumLogicalElements;
    if (!platform::fileExists(path) &&
        !ReplaceFile(path, DefaultEditProfileText(EditLEcount)).empty())
        return false;
    EditPRFname = platform::nameOf(path);
    return ReadEditProfile(path);
}

}  // namespace

std::string EditProfileName(std::int16_t sample) {
    // The selection letter of the run qvr.bat holds: p and f start each sample from its own
    // profile, n and x from the common one (as the command line is written).
    const bool perSample =
        Techen.RunBatch == 0 && (Techen.NotFromSPX == 0 || Techen.FromQVRprf == 0);
    if (!perSample) return "qvr.prf";
    std::int16_t length = 3;
    return SamplePRFname(length, sample);
}

bool EditNextSample(EditSequenceHost& host) {
    std::int16_t found = 0;
    for (int n = std::max(1, int{EditSampleNo}); n <= NumSamples; ++n) {
        if (host.editMode() == kLayerEditMode) {
            found = static_cast<std::int16_t>(n);
            break;
        }
    }
    if (found < 1) {
        host.setCommand1Caption("Simulate");
        host.unloadSelectionEditor();
        return false;
    }
    EditSampleNo = found;
    const std::string name = EditProfileName(found);
    bool ok = false;
    try {
        ok = openSample(found, name);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        vb::MsgBox("Can't open " + name);
        host.unloadSelectionEditor();
        return false;
    }
    EditSequenceState = "Undone";
    host.setCommand1Caption("Done");
    host.showEditors();
    return true;
}

}  // namespace Mod
