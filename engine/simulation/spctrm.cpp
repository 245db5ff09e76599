#include "engine/simulation/spctrm.hpp"

#include "engine/driver/entry_points.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

namespace spectrum_standin {
bool flag_verb3 = false;
}  // namespace spectrum_standin

namespace {

template <class... A>
std::function<void(A...)> missing(const char* name) {
    return [name](A...) { stop(not_available_text(name)); };
}

SpectrumEntryPoints& table() {
    static SpectrumEntryPoints t = shipped_spectrum_entry_points();
    return t;
}

}  // namespace

SpectrumEntryPoints shipped_spectrum_entry_points() {
    SpectrumEntryPoints e;
    e.GURBICH_ROUGHNESS = missing<std::int32_t, std::int32_t>("GURBICH_ROUGHNESS");
    e.LAYERMAUTO = missing("LAYERMAUTO");
    e.VERIFY_LATENT = missing("VERIFY_LATENT");
    e.CONV_LATENT = missing("CONV_LATENT");
    e.MAKE_LATENT = missing("MAKE_LATENT");
    return e;
}

SpectrumEntryPoints& spectrum_entry_points() {
    return table();
}

void restore_spectrum_entry_points() {
    table() = shipped_spectrum_entry_points();
}

void SPCTRM() {
    stop(not_available_text("SPCTRM"));
}

}  // namespace qvr
