#pragma once
// The windows of the run, technical and seed settings, the sample selection and the editors'
// side windows (More+, the charge dialog) at a change of batch: each that holds an edit asks
// about it while the old batch's folder is still the data folder, and Yes saves it into that
// folder's own file; then the window closes, so that none stands over the next batch with
// this one's values.

namespace MainWindows {

// Runs before the other windows of the batch close (More+ before the geometry editor that
// opened it, the technical window before the simulators' exits, which save it when open):
// LeaveBatchWindows calls it first.
void LeaveBatchSettingsWindows();

}  // namespace MainWindows
