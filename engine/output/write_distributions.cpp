/*
 * Writes the thickness points and weights of one layer to a text file and returns its name. In
 * mode "t" it then also changes shared state, replacing the layer's thickness and its value in nm.
 */
#include "engine/output/write_distributions.hpp"

#include "engine/output/names.hpp"
#include "engine/output/result_text.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/composition.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

std::string roughdist_file_name(std::int32_t l) {
    // At most three characters, cut at a dot: "ab.spc" gives "ab." and then "ab".
    std::string prefix(rtrim(namebatch.str()).substr(0, 3));
    if (const auto dot = prefix.find('.'); dot != std::string::npos) prefix.resize(dot);
    return prefix + "roughdist" + I3_2_A2(is) + I3_2_A2(ngeom(is) + 1) + I3_2_A2(l) + ".dat";
}

std::string WRITE_ROUGHDIST(std::int32_t l) {
    const std::string name = roughdist_file_name(l);
    ResultText result(name);
    std::ostream& out = result.out();
    out << "mode " << mode_roughdist(l).str() << " units 1e15at/cm2\ndistribution\n";
    for (std::int32_t k = 1; k <= npts_gamma(l); ++k)
        write_list(out, thick_lay_roughdist(l, k), p_thick_lay_roughdist(l, k));
    result.commit();

    if (mode_roughdist(l) == "t") {
        float s = 0.0f;
        thick(l) = 0.0f;
        for (std::int32_t k = 1; k <= npts_gamma(l); ++k) {
            // The sum is not divided by the total weight, so the weights must add up to 1 to give
            // a mean: 100 and 200 weighted 0.25 and 0.75 give 175.
            s += thick_lay_roughdist(l, k) * p_thick_lay_roughdist(l, k);
            thick(l) = s;
        }
        const float d = (flagsphere || flagcylinder) ? dens_void_entry()(l) : DENS(l);
        // A layer without density has no thickness in nm to show.
        thick_nm(l) = d != 0.0f ? thick(l) / d : 0.0f;
    }
    return name;
}

}  // namespace qvr
