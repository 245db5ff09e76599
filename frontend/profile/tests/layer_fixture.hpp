#pragma once
// The layer editor's records as a test describes them, and the structure's column names.

#include <string>
#include <vector>

#include "frontend/profile/layer_records.hpp"
#include "frontend/structure/structure_record.hpp"

namespace profile_test {

// Layers of (thickness, amounts...) with the given logical-element columns; each total is
// the sum of its amounts.
inline void SetEditLayers(const std::vector<std::vector<float>>& rows, int columns) {
    Mod::EditLEcount = static_cast<std::int16_t>(columns);
    Mod::EditExtraCount = 0;
    Mod::EditLayers = vb::Array<Mod::LayerRec>();
    Mod::EditLayerCount = static_cast<std::int16_t>(rows.size());
    Mod::SizeEditLayers(Mod::EditLayerCount);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int L = static_cast<int>(i) + 1;
        Mod::LayerRec& r = Mod::EditLayers(L);
        r.Thick = rows[i][0];
        for (std::size_t j = 1; j < rows[i].size(); ++j) r.Amount(static_cast<int>(j)) = rows[i][j];
        r.Total = Mod::EditLayerSum(L);
    }
}

// The names of the current structure's first logical elements.
inline void SetColumnNames(const std::vector<std::string>& names) {
    for (std::size_t j = 0; j < names.size(); ++j)
        Mod::LEtable(static_cast<int>(j) + 1).Name = names[j];
}

}  // namespace profile_test
