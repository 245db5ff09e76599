#include "engine/physics/energy_spread.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

std::int32_t stragg_foil_mid = 1;
float stragg_c3 = 0.0f;

namespace {

SpreadEntryPoints shipped() {
    SpreadEntryPoints e;
    e.LAYERMAUTO = [] { stop(not_available_text("LAYERMAUTO")); };
    return e;
}

SpreadEntryPoints& table() {
    static SpreadEntryPoints t = shipped();
    return t;
}

}  // namespace

SpreadEntryPoints& spread_entry_points() {
    return table();
}

void restore_spread_entry_points() {
    table() = shipped();
}

void STRAGGLING() {
    stop(not_available_text("STRAGGLING"));
}

void STRAGGLING_CALC() {
    stop(not_available_text("STRAGGLING_CALC"));
}

}  // namespace qvr
