#pragma once
// The "S" table of the results viewer: the current structure's logical elements, sub-molecules
// and elements beside the composition the engine's fit reports for them, with the inclusion
// parameters; and the fitted amounts written back into the structure file.

#include <optional>
#include <string>
#include <vector>

#include "frontend/structure/structure_record.hpp"

namespace Mod::TextResults {

struct StructureTable {
    std::string text;  // rows ended by CR LF
    // The copy of the structure with the fitted amounts (fitted ones kept negative).
    StructureRec fitted;
    // Empty when every value was read and is a number; else why the structure may not be
    // written back.
    std::string notWritable;
};

// The table of structure for sample (its report's lines, std::nullopt when the report does
// not exist, named reportName).
StructureTable BuildStructureTable(const StructureRec& structure,
                                   const std::optional<std::vector<std::string>>& report,
                                   const std::string& reportName, int sample);

// "S": the table built for the current structure and sample; the left button puts it on the
// clipboard, the right writes the fitted amounts into the structure file when the read was
// complete (else a box says why the file was left alone); the clipboard is emptied first.
void StructureMouseDown(int button);

}  // namespace Mod::TextResults
