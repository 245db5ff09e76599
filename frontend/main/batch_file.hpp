#pragma once
// Reading and writing the batch file (.spc, or the engine's result batch .spx) and its
// comment file, the batch menu commands of the main window, the display switch between the
// two kinds, and the verbosity label.

#include <cstdint>
#include <string>

namespace Mod {

// True when the file has a problem: it is missing or empty, it holds a double quote, or a
// character 26 stands before its end (length is then -1, after a box). length is the number
// of characters read. Lines ended by LF alone are this system's own and count as sound, so
// a rewrite has nothing to repair and leaves the file alone.
bool checkBatchFile(const std::string& path, std::int32_t& length, bool rewrite);

namespace QVRcontrol {

// Replaces the batch model by the file's content (the file in its own folder, a bare name
// in FilePath). Nothing of the model changes unless the whole file was read; BatchFile then
// becomes the bare file name and the result is true.
bool ReadBatch(std::string& BatchFile, bool NoShowSample);
// The writer: the whole batch model into dlg_FileName (a bare name lies in FilePath). Every
// name is checked first; the file is written beside the target and renamed over it, so a
// failure leaves the old batch and comment files as they were. True when written.
bool Check1_Click();
void mnuSave_Click();       // "&Save Batch"
void mnuSaveBatch_Click();  // "Save &Batch as..."
void mnuOpenBatch_Click();  // "&OpenBatch..."
void SetVerbosityLabel();
void Command7_Click();
void Command7_MouseDown(int button, int shift, float x, float y);
void Command7_MouseMove(int button, int shift, float x, float y);

}  // namespace QVRcontrol

}  // namespace Mod
