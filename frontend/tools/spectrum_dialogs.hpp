#pragma once
// What "OK" of the null-spectrum and fit-file dialogs does with their name box and format
// option: the empty name, the overwrite question, the short-name rule of the older geometry
// syntax, the file written whole or not at all, and the null spectrum added to the current
// sample. The windows only gather the entries and close on success.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/tools/spectrum_writer.hpp"

namespace Mod {

// A name allowed while the geometry syntax is below 2: no blank, at most 12 characters, at
// most 4 after the first point, and at most 4 in all when there is no point.
bool ShortFileName(const std::string& name);

// The file a dialog's name means: a relative name lies in the current directory (whose files
// the dialog lists); an existing file whose name differs only in letter case is that file.
std::string DialogFilePath(const std::string& name);

// True when the file a dialog's name means may be written: it does not exist, or the answer
// to "Over write <name>?" ("Please Check", warning icon, OK / Cancel) is OK.
bool MayReplace(const std::string& name);

enum class SaveOutcome {
    Nothing,      // an empty name
    Declined,     // the overwrite question was not answered OK
    NameRefused,  // the short-name rule
    WriteError,   // the layout could not be filled or the file not written; no file is left
    Written,
};

// Steps 1 to 6 of OK: ask (when `ask`) before replacing an existing file, the name rule
// while GeometrySyntax() < 2, then the lines of the layout written through ReplaceFile.
// Boxes: "Over write <name>?" ("Please Check"), the name rule ("Error") and "File write
// error".
SaveOutcome SaveSpectrumFile(const std::string& name, bool ask,
                             const std::function<SpectrumLayout()>& layout);

// The null-spectrum dialog after its file is written: the name joins the main window's data
// files, the current sample's spectrum count rises by one and the record at the new count
// holds the name (the record array grows first when it is too short).
void AddNullSpectrumToSample(const std::string& name);

// The fit-file dialog's choices: "<file> Fit" for each particle spectrum of the fit plot.
std::vector<std::string> FitFileEntries();
// The fitted values of fit-plot entry k; an undimensioned array when there is none.
const vb::Array<float>& FitFileValues(int k);

}  // namespace Mod
