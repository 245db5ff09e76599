#pragma once
// Keeping a profile in step with its structure and its layers: value columns of a profile
// file inserted, deleted and exchanged in place, and layers or columns of a profile record
// added or removed; the record's fraction table recomputed.

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/profile/prf_record.hpp"
#include "frontend/structure/structure_record.hpp"

namespace Mod {

// Reads a profile file raw: numLayers, numLE = the items of the first layer line less one
// (every value column after the thickness), Values(1..numLayers, 0..numLE); the text from
// the last "|" of a line on is a comment. An empty path means PRFworkName, then QVR.PRF.
// False (after a warning) when the file is missing or holds fewer layers than it declares.
bool PRFsetrawOK(PRFrec& rec, const std::string& path);
// A zero column after column k (0 <= k <= the raw column count).
bool PRFaddLE(std::int16_t k, const std::string& path = {});
// Column k removed (0 <= k <= the raw column count; 0 is the thickness).
bool PRFdelLE(std::int16_t k, const std::string& path = {});
// Columns a and b exchanged.
bool PRFswap(std::int16_t a, std::int16_t b, const std::string& path = {});

// The value columns after the thickness as a structure lays them out: one per ordinary logical
// element, then with inclusions their volume fraction and its variation flag, then with layer
// roughness the roughness and its variation flag.
struct PRFlayout {
    int les = 0;
    bool inclusion = false;
    bool roughness = false;
};
PRFlayout LayoutOf(const StructureRec& structure);
// For each ordinary LE of after (from 1), the LE of before whose column it takes (from 1; 0: a
// new LE, a zero column): the same molecule; else, for a single element or isotope, an LE of the
// same element (an isotope chosen in place of its element, or back); else, for a molecule, the
// molecule at the same place when no other LE took it (a molecule edited in place).
std::vector<int> LEcolumnMap(const StructureRec& before, const StructureRec& after);
// The profile file rewritten from one layout to another: LE column j takes column from[j - 1] of
// the old file (0: zeros); the inclusion and roughness columns stay where both layouts have
// them, come as zeros where only the new one has them and go where it has none. Beside qvr.prf
// its flag file QVRPRF.ORD follows in the same way unless the engine marked it automatic. A
// missing profile is nothing to follow (true); a file that holds neither layout is left as it
// is (false).
bool PRFfollow(const PRFlayout& before, const std::vector<int>& from, const PRFlayout& after,
               const std::string& path = "qvr.prf");
// The profile from the structure it was made for to the next one (LEcolumnMap's columns).
bool PRFfollowStructure(const StructureRec& before, const StructureRec& after,
                        const std::string& path = "qvr.prf");

// The other profiles the engine may read for a run of the structure, brought from it as it was
// to as it is saved (LEcolumnMap's columns), as PRFfollow brings qvr.prf: each sample's own
// profile ("mla01.prf", read for a run whose selection letter is p or f) of the samples of that
// structure and of the current sample, and, when withFlags is set, the user's flag file
// QVRPRF.ORD (one the engine marked automatic it writes itself). A missing or other-layout file
// is left alone.
void PRFfollowRunProfiles(const StructureRec& before, const StructureRec& after, bool withFlags);

bool OutOfRange(int x, int lo, int hi);
// One array's block of rows 0..rows and columns 0..cols: first out of 0..n inserts at second,
// second out of 0..n deletes first (n = rows for a layer edit, cols for a column edit); the
// count changes by one. False, the array as it was, when the position is out of range.
bool EditPRFarray(vb::Array2D<float>& array, std::int16_t& rows, std::int16_t& cols, int first,
                  int second, bool layerEdit);
bool EditPRFarray(vb::Array2D<std::int16_t>& array, std::int16_t& rows, std::int16_t& cols,
                  int first, int second, bool layerEdit);
// A layer (layerEdit) or a logical-element column inserted at second (first -1) or deleted at
// first (second -1). Whole rows move with a layer, the flags with them; a column goes in
// before the columns after it, the inclusion and roughness columns moving one further right.
bool EditPRFrec(PRFrec& rec, int first, int second, bool layerEdit);
// Fractions: each layer's amounts over their sum (0 below a sum of 1e-4), row 0 each
// element's total in TFU, the inclusion column copied raw.
void NormalisePRF(PRFrec& rec);

}  // namespace Mod
