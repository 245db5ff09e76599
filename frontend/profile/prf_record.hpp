#pragma once
// The profile record: a sample's starting depth profile (layers from the surface down, each a
// thickness, the amounts of the logical elements and the inclusion and roughness columns) with
// its variation flags; reading a profile file into it, writing it back, and its column model.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/main/mod_text.hpp"
#include "frontend/runtime/array.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

// Booleans are 16-bit, -1 True and 0 False.
struct PRFrec {
    std::string PRFname;  // empty after a failed read
    std::int16_t numLayers = 0;
    // Logical-element columns; with inclusions the last of them, column numLE, is the
    // inclusion volume fraction.
    std::int16_t numLE = 0;
    std::int16_t inclFL = 0;
    std::int16_t roughFL = 0;
    std::int16_t roughVarFL = 0;
    // (0..numLayers, 0..C): row r is layer r; column 0 the thickness (TFU), 1..numLE the
    // amounts, then with inclusions the inclusion's variation flag, then with roughness the
    // roughness (TFU) and its variation flag.
    vb::Array2D<float> Values;
    vb::Array2D<float> Fractions;
    std::int16_t fixFL = 0;
    // Row r - 1 holds the flags of layer r; column j flags column j of Values.
    vb::Array2D<std::int16_t> VarFlags;
    // -1 automatic, 0 default, 1 all values vary, 2 manual.
    std::int16_t QVRPRFordFL = 0;
    // The numbers of each layer line as the file held them (row r: layer r), so that a value
    // not edited is written back with every digit it was read with.
    std::vector<std::vector<std::string>> ReadTexts;
};

extern PRFrec PRFfile;
// The engine, not the front end, rewrites the flag files.
extern bool ORDwrittenByEngine;
// The working profile that the structure editor keeps in step (StructPRFname); the default
// file of the column edits.
extern std::string PRFworkName;

// PRFfile, ORDwrittenByEngine, PRFworkName and the layer editor's records back to their
// start values.
void ResetProfileState();

// The structure's layer roughness adds profile columns: roughness on, its numbers given and
// a layer model the engine reads a per-layer value for (1 and 4 roughness, 6 the density
// variation).
bool HasProfileRoughness(const StructureRec& structure);

// The value columns after the thickness; refresh first takes numLE, inclFL and roughFL from
// STRfile.
std::int16_t PRFcolumns(PRFrec& rec, bool refresh = false);
std::int16_t PRFcolumnsExclIncl(const PRFrec& rec);
// The roughness columns of PRFfile: 0, 1 or 2.
std::int16_t PRFroughColumns();

// The general flag file as the engine spells it.
inline constexpr const char* kEngineFlagFile = "qvrprf.ord";
// A bare name lies in FilePath; the file the name means without regard to case.
std::string ProfileFilePath(const std::string& name);
// The lines of a file (any line ends) in order, or false when it cannot be read.
bool ReadProfileLines(const std::string& path, std::vector<std::string>& lines);
// The blank-separated items of a line, as Mod.NextItem takes them.
std::vector<std::string> LineItems(const std::string& line);
// Writes the text through the front end's write rule; on failure the box "Can't write " +
// name with the title, and false.
bool WriteProfileText(const std::string& path, const std::string& text, const std::string& title);

bool ReadPRFrec(const std::string& name, const std::string& ext, bool quiet);
// An empty profile of the current structure under that name: no layers, the structure's
// logical-element, inclusion and roughness columns.
void EmptyPRFrec(const std::string& path, PRFrec& rec);
bool LoadPRFrec(const std::string& path, PRFrec& rec, const std::string& ext = {});
// 0, or -1 when the profile could not be written.
std::int16_t WritePRFrec(PRFrec& rec);
bool PRFfitsStructure(const std::string& path, const StructureRec& structure);
void AssignPRF(PRFrec& dest, const PRFrec& src);
// A value as a profile file holds it: the text it was read or typed with (held) while that
// text means the value in single precision, else its short form.
std::string HeldValueText(const std::string& held, float v);
// Cell (r, j) as a profile file holds it: the text it was read or typed with while that text
// still means the value, else the value's short form.
std::string PRFvalueText(const PRFrec& rec, int r, int j);
// Cell (r, j) takes the value of a number text the user gave, and the text is kept beside it,
// so that a save writes the value with the digits typed (a single-precision value cannot carry
// them all).
void SetTypedValue(PRFrec& rec, int r, int j, const std::string& text);
void AssignPRFwithFlags(PRFrec& dest, const PRFrec& src);
void SetPRFvarFlags(PRFrec& rec);
std::int16_t CountParticleSpectra(std::int16_t sample);

}  // namespace Mod
