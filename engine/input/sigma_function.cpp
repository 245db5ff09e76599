/*
 * Recognises a cross-section file given as curve parameters and loads those parameters for the
 * current geometry. The check looks at the first line only, and the reader opens the file afresh
 * and skips that line without testing it, so the check has to come first. Parameters are stored
 * one at a time and corrected on the way.
 */
#include "engine/input/sigma_function.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/input/sigma_common.hpp"
#include "engine/physics/parse.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

using namespace sigma_detail;

// One message serves a file that cannot be opened, an empty one and a short or unreadable list;
// the text goes to the console because the stop itself carries only a blank.
[[noreturn]] void stop_no_params(const std::string& file) {
    console() << " Non-Rutherford file " << file << " in " << geometry_file_name()
              << " does not have the required function params\n";
    stop(" ");
}

}  // namespace

bool CHECK_FUNCTION_DATA(std::int32_t iel) {
    const std::string file = sigma_file_name(iel);
    TextFile f;
    if (!open_sigma_file(file, f)) stop_missing(file);
    std::string_view line;
    if (!f.next_line(line)) return false;
    parse_lower(line, file);
    // A blank first line has no words, so nparts is tested before parts(1) is used.
    return nparts >= 1 && parts(1).trimmed().find("function") != std::string_view::npos;
}

void READ_SIGMA_FUNCTION(std::int32_t iel) {
    const std::int32_t g = iong;
    const std::string file = sigma_file_name(iel);
    TextFile f;
    if (!open_sigma_file(file, f)) stop_no_params(file);
    std::string_view first;
    if (!f.next_line(first)) stop_no_params(file);

    ListReader in(f);
    for (std::int32_t k = 1; k <= 3; ++k) {
        float value = 0.0f;
        float lower = 0.0f;
        float upper = 0.0f;
        std::int32_t fit = 0;
        if (in.try_read(value, lower, upper, fit) != ReadStatus::Ok) stop_no_params(file);
        vals_sigma_function(g, k, 1) = value;
        vals_sigma_function(g, k, 2) = lower;
        vals_sigma_function(g, k, 3) = upper;
        change_sigma_function(g, k) = fit;
        if (k <= 2 && value < 0.0f) {
            console() << list_out("vals_sigma_function 1 and 2 must be positive") << '\n';
            vals_sigma_function(g, k, 1) = 0.0f;
            vals_sigma_function(g, k, 2) = 0.0f;
        }
    }
    float& p3 = vals_sigma_function(g, 3, 1);
    if (p3 < 0.0f) {
        console() << list_out("vals_sigma_function 3 corrected") << '\n';
        // With p2 = 2 the floor is -1, so a p3 of -3 becomes -1. At or above this floor the slope
        // p2 + 2 p3 x stays non-negative for x from 0 to 1.
        p3 = std::max(p3, -0.5f * vals_sigma_function(g, 2, 1));
    }
}

}  // namespace qvr
