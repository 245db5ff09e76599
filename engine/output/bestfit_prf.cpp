#include "engine/output/bestfit_prf.hpp"

#include <cstdint>
#include <string>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/readprf.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/result_text.hpp"
#include "engine/output/write_headers.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

void WRITEBPSPRF(std::string_view name) {
    ResultText result(name);
    std::ostream& out = result.out();
    const std::int32_t nlay = driver_state::nlays;
    // The count takes as many digits as it needs: a two-digit field would turn the allowed
    // 100 layers into asterisks the reader cannot read.
    if (nlay < 100)
        write_fmt(out, "(I2)", nlay);
    else
        out << nlay << '\n';

    const bool incl = flagsphere || flagcylinder;
    const bool rough = rough_sw(1) != 0;
    for (std::int32_t l = 1; l <= nlay; ++l) {
        std::string line = fmt("(E13.6)", thick(l));
        for (std::int32_t j = 1; j <= nmols; ++j) line += fmt("(1X,E13.6)", molamnt(j, l) * 100.0f);
        if (incl) line += fmt("(1X,E13.6,1X,I1)", fvol_sphere(l), fvol_sphere_var(l));
        if (rough) {
            if (roughness_flag_roughdist(l))
                line += " " + std::string(trim(file_roughdist(l).str()));
            else
                line += fmt("(1X,E13.6)", roughpar(1, l));
            line += fmt("(1X,I1)", roughvar(1, l));
        }
        out << line << '\n';
    }
    if (!prf_flags_from_ordfile) write_fmt(out, "(A5)", "rough");
    write_list(out, "thickness(1e15at/cm2), comp_molecules...");
    WRITE_MOLS(out);
    WRITE_TIME_NOW(out, 12, name);
    WRITE_BATCH(out);
    WRITE_STR(out);
    result.commit();
}

}  // namespace qvr
