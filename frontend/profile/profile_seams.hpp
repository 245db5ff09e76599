#pragma once
// Stand-in for what the profile procedures read of the structure record, until the structure
// model lands: the same names and fields, only the ones used here.

#include <cstdint>
#include <string>

namespace Mod {

struct RoughnessRec {
    std::int16_t LayerModel = 0;  // first model number of the ROUGH section
    std::int16_t RoughAny = 0;    // Boolean
    std::int16_t ModelsOn = 0;    // Boolean: the ROUGH numbers were given
};

struct StructureRec {
    std::string FileName;
    std::int16_t LEcount = 0;  // the inclusion LE included
    std::int16_t HasIncl = 0;  // Boolean
    std::int16_t RoughOn = 0;  // Boolean
    RoughnessRec Rough;
};
extern StructureRec STRfile;

}  // namespace Mod
