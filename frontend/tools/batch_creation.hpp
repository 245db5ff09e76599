#pragma once
// The batch creation tool's reckoning: a list of data-file lines grouped into samples of a
// fixed number of spectra, each position of a group given its geometry, every sample the one
// structure, each spectrum the charge read from its data file, and the lines written as a
// new batch file of the data directory. The window (BatchCreationTool) holds one of these and
// shows its lists.

#include <cstdint>
#include <string>
#include <vector>

namespace Mod::BatchCreation {

// The captions of the charge-format box, codes 0 to 32.
std::vector<std::string> FormatCaptions();

// The names of the folder's files matching pattern ("*.geo"), each cut before its first ".".
std::vector<std::string> ListNames(const std::string& folder, const std::string& pattern);

// The whole number a typed group size stands for; false (size unchanged) below 1 or beyond
// a 16-bit number.
bool ParseGroupSize(const std::string& text, std::int16_t& size);

// What "GeoFiles" makes of the data directory: none, or one line per spectrum.
struct Tool {
    std::vector<std::string> Lines;       // the working list List1
    std::vector<std::string> Geometries;  // List2, without ".geo"
    std::vector<std::string> Structures;  // List3, without ".str"
    std::int16_t GroupSize = 2;
    std::vector<int> GeoChoice = {0, 0};  // a List2 index per position of a group
    int StructChoice = 0;                 // a List3 index
    std::int16_t FormatCode = 1;
    std::string BatchFileName;

    // A new group size: the lines at the positions it drops lose their preview, and every
    // position takes the first geometry.
    void SetGroupSize(std::int16_t size);
    // The preview of a click in the geometry list: position p takes the next selected entry
    // after the one position p - 1 took, and line p shows " --> " and that geometry. Returns
    // the selection the list keeps (entries after the last one taken are deselected).
    std::vector<bool> Preview(const std::vector<bool>& selected);
    // The first selected structure becomes the choice (none selected: it stays).
    void ChooseStructure(const std::vector<bool>& selected);
    // Every complete group's lines become batch lines, charges read from the data files of
    // dataFolder with FormatCode; the batch name is the box's text cut before its first "."
    // with ".spc" (also the new box text).
    std::string Associate(const std::string& boxText, const std::string& dataFolder);
    // True while a line still shows a geometry preview rather than its batch form.
    bool HasPreviewLines() const;
    // Backspace or Delete: the current line goes; returns the line then current (-1: none).
    int RemoveLine(int current);
};

// The line of one spectrum: data, charge, geometry and structure, two blanks between them.
std::string BatchLine(const std::string& data, float charge, const std::string& geometry,
                      const std::string& structure);

// Enter in the name box: the new box text; label gets the name shown after "Save Batch File
// as: " (a name with a second "." is cut before it).
std::string EnterName(const std::string& boxText, std::string& label);
// The save dialog's chosen title, trimmed and cut before its first ".", with ".spc".
std::string SaveName(const std::string& title);

// Writes the lines as the batch file name (a bare name of dataFolder). 1 a new file, 6 an
// existing one overwritten after Yes, 7 No and 2 Cancel to the overwrite question, -1 the
// write failed (the old file is kept whole).
int WriteBatchFile(const std::vector<std::string>& lines, const std::string& name,
                   const std::string& dataFolder);

}  // namespace Mod::BatchCreation
