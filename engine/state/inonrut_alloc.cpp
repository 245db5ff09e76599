// Cross-section table sizing.

#include "engine/state/inonrut_alloc.hpp"

#include <string>
#include <string_view>

#include "engine/input/sigma_ascii.hpp"
#include "engine/input/sigma_r33.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

// Walks the geometries and elements of the sample, passes over blank file names, writes each
// resolved path back into filenrut and then calls a replaceable reader. That reader receives only
// the element index, so the geometry and the path must already stand in the shared iong and
// filenrut when it runs.
constexpr std::size_t name_length = 132;

void read_with_table_readers(std::int32_t iel) {
    if (CHECK_R33(iel)) {
        READ_SIGMA_R33(iel);
    } else {
        READ_SIGMA_ASCII(iel);
    }
}

std::string first78(std::string_view s) {
    return std::string(s.substr(0, 78));
}

}  // namespace

std::function<void(std::int32_t iel)> sizing_sigma_reader = read_with_table_readers;

void restore_sizing_sigma_reader() {
    sizing_sigma_reader = read_with_table_readers;
}

bool join_sigma_name(std::string_view directory, std::string_view name, std::string& joined) {
    // A name with a separator of either kind is a path of its own, as the set-up reads it.
    if (name.find('\\') != std::string_view::npos || name.find('/') != std::string_view::npos ||
        directory.empty() || directory[0] == ' ') {
        joined = std::string(name);
        return true;
    }
    const std::string_view d = trim(directory);
    const std::string_view n = trim(name);
    // Leading blanks count towards the limit although the joined text drops them. Lengths of 100
    // and 32 pass, 100 and 33 fail, and a failure leaves joined untouched.
    if (rtrim(name).size() + rtrim(directory).size() > name_length) return false;
    // No separator is inserted, so the directory must bring its own: "data/" and "si.r33" give
    // "data/si.r33". That result holds a "/", so joining it again returns it unchanged.
    joined = std::string(d) + std::string(n);
    return true;
}

void INONRUT_ALLOC() {
    for (iong = 1; iong <= ngeom(is); ++iong) {
        const std::int32_t g = iong;
        for (std::int32_t k = 1; k <= nels; ++k) {
            const std::string name = filenrut(k, g, 1).str();
            if (name[0] == ' ') continue;
            std::string joined;
            if (!join_sigma_name(path_sigma(g).str(), name, joined)) {
                say(" The following path and non-Rutherford cross section file have together "
                    "more than 132 chars, the max.");
                say(list_out(first78(path_sigma(g).str())));
                say(list_out(first78(name)));
                stop(" ");
            }
            filenrut(k, g, 1) = joined;
            sizing_sigma_reader(k);
        }
    }
}

}  // namespace qvr
