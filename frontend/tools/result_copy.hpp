#pragma once
// Starting a new batch from the current results: the per-sample files of the samples chosen
// for the engine (qvr.ord's selection, one flag per sample from sample 1) copied from one
// batch prefix to another, verbatim.

#include <cstdint>
#include <string>
#include <vector>

namespace Mod::ResultCopy {

// "Current results are in <profile of the first chosen sample>,  with <n> samples selected
// in QVR.ORD" (no sample chosen: the profile of the sample after the last).
std::string BatchInfo(const std::vector<bool>& chosen);

// The profile copy of the tool window: the profiles of oldBatch's prefix copied to the first
// three characters of newBatch's name. accepted: the new name was confirmed with Enter. ask
// is the overwrite warning, turned off when the user asks so; message the line the window
// shows (unchanged when nothing was tried).
void CopyProfiles(bool accepted, const std::string& oldBatch, const std::string& newBatch,
                  const std::vector<bool>& chosen, bool& ask, std::string& message);

// What the dialog's OK did.
enum class Outcome {
    NoName,    // nothing to copy to: the dialog stays open
    NoSamples, // "No files selected in QVR.ORD. No action": the dialog closes
    Refused,   // the target prefix is the current one: the dialog stays open
    Copied,    // the dialog closes
};
// Profiles, structures and geometries of the chosen samples of the current batch copied to
// the prefix of target (its first three characters, cut before a "."), and the batch file and
// result batch by whole names (BatchName + ".SPC" and ".SPX" to target's name without its
// extension + ".SPC" and ".SPX") while the target batch file is missing. No questions; missing
// sources are skipped, and named in one box at the end.
Outcome CopyToBatch(const std::string& target, const std::vector<bool>& chosen);

}  // namespace Mod::ResultCopy
