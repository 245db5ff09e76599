#pragma once
// The spectra viewer's stand-alone spectra (SpecViewAux, counted by LastOpened): what the open
// dialog adds from a file, its data-format code and a charge, and what the close dialog takes
// away. The windows only gather the entries and refresh the viewer.

#include <cstdint>
#include <string>
#include <vector>

namespace Mod {

// The format code to preselect: the stored "datafileformat" rounded to a whole number (a
// missing or non-numeric value is 0).
int StoredDataFormat();
// The text of the extra format item a negative stored code adds: "Unrecognised item-3".
std::string UnrecognisedFormatItem(int code);

// Whether the charge box is asked for: every code but 1 and 2, whose files hold the charge.
bool ChargeBoxShown(int code);

// Adds the data file `file` of the data directory as the stand-alone spectrum LastOpened + 1
// with the format code and the charge text, reads its live and real times (and for codes 1
// and 2 its charge) from the file by code and its counts through the viewer's reader, set to
// the code's channel count first. False, with LastOpened as it was, when no file is named, the
// charge text of a code with the box shown is not a number (a box says so), or the file
// cannot be read (silently, or with the reader's warning).
bool OpenStandAloneSpectrum(const std::string& file, int code, const std::string& chargeText);

// The close dialog's list: the display names, or the one entry "No Stand Alone Spectra
// Open".
std::vector<std::string> StandAloneEntries();
// Removes stand-alone spectrum s, the later ones moving down one place; false when s names
// none.
bool CloseStandAloneSpectrum(int s);

}  // namespace Mod
