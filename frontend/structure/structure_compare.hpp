#pragma once
// Two exact comparisons of structure records (texts with regard to case, floats bit for bit),
// each over its own fields and index ranges, so that one is not the other's negation: the
// structure file editor's unsaved mark follows StructuresMatch, its revert question
// StructuresDiffer. Both stop at the first difference; counts are compared before what they
// count.

#include "frontend/structure/structure_record.hpp"

namespace Mod {

// True when the two records agree in every field the editor's unsaved mark looks at.
bool StructuresMatch(const StructureRec& a, const StructureRec& b);
// True at the first difference among the fields the revert looks at; Unsaved is one of them
// only with alsoUnsaved.
bool StructuresDiffer(const StructureRec& a, const StructureRec& b, bool alsoUnsaved);

}  // namespace Mod
