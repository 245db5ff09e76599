/*
 * Works out what each element of the sample is and which isotopes stand for it. BUFFERS has to run
 * before ISOTOPES, which reads the whatisot flag and the mean mass m it leaves behind. Both share
 * state arrays indexed by the element's place v in the list, 1 to nels. An unknown name or a short
 * isotopes.dat stops the run, while an element without natural isotopes only costs a console line.
 */
#include "engine/driver/buffers.hpp"

#include <string>
#include <string_view>

#include "engine/input/structure_state.hpp"
#include "engine/physics/elements.hpp"
#include "engine/physics/stopping_data.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

namespace ss = qvr::stopping_state;

void read_element_names() {
    for (auto& n : name_elemento) n = "";
    const std::string path = reference_file_path("isotopes.dat");
    TextFile file;
    if (!platform::file_exists(path) || !file.open(path)) stop("File isotopes.dat does not exist");
    std::string_view line;
    for (std::int32_t i = 0; i <= 92; ++i) {
        // Entry i comes from line i + 1 of the file, so fewer than 93 lines stop the run.
        if (!file.next_line(line)) {
            stop(" Read error in file isotopes.dat, line " + std::to_string(i + 1) + ": ");
        }
        if (i == 0) continue;  // header
        // The name is whatever precedes the first tab within the first 13 characters.
        std::string_view name = line.substr(0, 13);
        const std::size_t tab = name.find('\t');
        if (tab != std::string_view::npos) name = name.substr(0, tab);
        name_elemento(i) = name;
    }
}

}  // namespace

void BUFFERS() {
    read_element_names();
    if (nels < 1) return;
    for (std::int32_t v = 1; v <= nels; ++v) {
        z(v) = 0;
        m(v) = 0.0f;
        nname(v) = "";
    }
    const std::string structure(trim(parname.allocated() ? parname(is).str() : ""));
    for (std::int32_t v = 1; v <= nels; ++v) {
        // Identify a copy: the element list keeps the name as the structure wrote it.
        FText<5> name = namefull(v);
        FText<2> symbol;
        std::int32_t atomic = -1;
        std::int32_t mass_number = 0;
        std::int32_t molecule = 0;
        float mass = 0.0f;
        ID(name, symbol, v, atomic, mass, mass_number, molecule);
        if (atomic < 0) {
            // Nothing of the reference data belongs to an unknown name.
            stop(" Element " + std::string(namefull(v).trimmed()) + " of structure file " +
                 structure + " is not a known element or isotope");
        }
        // D and nn need naming here because they can equal their own symbol and would otherwise
        // pass for natural elements.
        whatisot(v) =
            !same_text(symbol.str(), namefull(v).str()) || symbol == "D" || symbol == "nn";
        nname(v) = symbol.str();
        z(v) = atomic;
        m(v) = mass;
        elmol(v) = molecule;

        // The load works on the current geometry, so the index is lent to each geometry in turn
        // and then put back for the caller.
        const std::int32_t saved = ss::iong;
        for (std::int32_t ig = 1; ig <= ngeom(is); ++ig) {
            ss::iong = ig;
            datain_seam(atomic, mass, v);
        }
        ss::iong = saved;
    }
}

void ISOTOPES() {
    for (std::int32_t v = 1; v <= nels; ++v) {
        if (use_isotopes != 0 && !whatisot(v)) {
            std::int32_t k = 0;
            float sum = 0.0f;
            for (std::int32_t j = 1; j <= niso_max; ++j) {
                // Isotopes with zero abundance are skipped and the rest packed from 1, then scaled
                // to sum to 1: abundances 0, 0.6 and 0.2 give two isotopes with 0.75 and 0.25.
                if (ISABUN(v, j) > 0.0f) {
                    ++k;
                    MIST(v, k) = ISMASS(v, j);
                    ABUN(v, k) = ISABUN(v, j);
                    sum += ISABUN(v, j);
                }
            }
            if (k > 0) {
                nisotop(v) = k;
                for (std::int32_t i = 1; i <= k; ++i) ABUN(v, i) = ABUN(v, i) / sum;
                continue;
            }
            // Without natural isotopes the element would vanish from every spectrum.
            say(" No natural isotopes for " + std::string(namefull(v).trimmed()) +
                ": mean mass used");
        }
        // Reached with isotopes switched off, for a name that already denotes one isotope, or when
        // none was found.
        nisotop(v) = 1;
        MIST(v, 1) = m(v);
        ABUN(v, 1) = 1.0f;
    }
}

}  // namespace qvr
