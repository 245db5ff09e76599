#pragma once
// The pieces of a batch for a plain simulation without measured data: a free batch name, a
// sample with the all-zero spectrum, the default structure file and the default geometry;
// and the archive mark of a file, by which the interactive simulation notices rewritten
// result files.

#include <cstdint>
#include <functional>
#include <string>

namespace Mod {

// "Sim", else "Sim1", "Sim2" ...: the first name without a batch file (name + ".spc") in the
// data directory.
std::string NewSimName();
// Sample s gets one fresh spectrum record; warnings go off (and stay off); the null-spectrum
// dialog writes "null.txt" (format option 0, "512ch x 1col") and adds it to the batch.
void AddNullSpectrum(std::int16_t sample);
// The null-spectrum dialog's "OK" with a file name and a format option; empty while that
// dialog has not been installed, and then no spectrum file is written.
extern std::function<void(const std::string& name, int formatOption)> AddNullSpecOK;
// Writes the five-line default structure file ("100", "1", element, "0 25000", "0 1"); an
// empty element becomes "Si", a name without "." or without "str" gets ".str". A bare name
// goes to the data directory. Returns false when the file could not be written.
bool WriteNullStructure(std::string& name, std::string& element);
// The default structure written as null.str with its default element and read as the current
// structure, so that a geometry made after it finds its elements.
void MakeNullStructure();
// A new geometry file from a freshly loaded editor with data-format code format, read back
// and shown in the editor; the main window's geometry list is left empty.
void CreateGeometry(const std::string& name, std::int16_t format);
// The geometry save dialog's OK on that name, the dialog never shown; empty while the dialog
// is not installed, and then the editor's writer runs directly.
extern std::function<void(const std::string& name)> SaveGeometryUnseen;
// mode 0: 1 when the file's archive mark is set, 0 when not; 1 sets it, 2 clears it. -1 for
// modes 1 and 2, a missing file (after FileExists's warning) and any failure. The file is
// taken by its name alone from the data directory.
std::int16_t ArchiveBit(const std::string& name, std::int16_t mode);

}  // namespace Mod
