#pragma once
// The sample-by-sample profile editing: from EditSampleNo on, the profile the engine reads
// for the next sample (written as a one-layer default when it is missing) is read into the
// layer records and the layer editor opened on it; past the last sample the sequence ends.

#include <string>

namespace Mod {

// What the sequence does to the windows: the selection editor's edit-mode value, the caption
// of the layer editor's Command1, closing the selection editor, showing both editors.
class EditSequenceHost {
  public:
    virtual ~EditSequenceHost() = default;
    virtual int editMode() const = 0;
    virtual void setCommand1Caption(const std::string& caption) = 0;
    virtual void unloadSelectionEditor() = 0;
    virtual void showEditors() = 0;
};

// The edit-mode value at which the sequence stops at a sample.
inline constexpr int kLayerEditMode = 6;

// The profile the engine reads for a sample in the run of the active settings: its own
// (batch prefix, sample code, ".prf": mla01.prf for sample 1 of mlay.spc) when the run starts
// each sample from its own profile, else the common qvr.prf.
std::string EditProfileName(std::int16_t sample);

// Opens the next sample; true when one was opened. A failure shows "Can't open " + the
// profile's name and closes the selection editor.
bool EditNextSample(EditSequenceHost& host);

}  // namespace Mod
