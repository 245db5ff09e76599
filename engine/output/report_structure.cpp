#include "engine/output/report_structure.hpp"

#include <cstdint>
#include <string>

#include "engine/input/structure_state.hpp"
#include "engine/physics/composition.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace {

bool listed(const FArray<std::int32_t, 1>& list, std::int32_t count, std::int32_t m) {
    for (std::int32_t i = 1; i <= count; ++i)
        if (list(i) == m) return true;
    return false;
}

// The molecule name is written as the whole fixed-length item, trailing blanks included.
std::string whole_name(std::int32_t m) {
    return std::string(molname(m).str());
}

}  // namespace

void report_molecules(std::ostream& os) {
    write_fmt(os, "('Logical elements present in calculation:',/)");
    for (std::int32_t m = 1; m <= nmols; ++m) {
        const bool single = molnsub(m) <= 1 && molnats(m, 1) <= 1;
        if (single) {
            write_fmt(os, "('  Element ',I2,': ',A)", m, whole_name(m));
        } else if (listed(i_molcomp_var, nmolcomp_var, m) ||
                   listed(i_molsubcomp_var, nmolsubcomp_var, m)) {
            write_fmt(os, "('  Molecule ',I2,': ',A,/,'  has variable stoichiometry, final is:')",
                      m, whole_name(m));
        } else {
            write_fmt(os, "('  Molecule ',I2,': ',A,/,'  has fixed stoichiometry:')", m,
                      whole_name(m));
        }
        for (std::int32_t p = 1; p <= molnsub(m); ++p) {
            if (molnsub(m) != 1) {
                std::string line;
                if (mcs_moldens(m, p) != 0.0f)
                    line = fmt("('  Sub-molecule ',I2,' density: ',F8.5,' BI: ',F8.5,'(',F8.5,')')",
                               p, molatrho(m, p), mcm_moldens(m, p), mcs_moldens(m, p));
                else
                    line = fmt("('  Sub-molecule ',I2,' density: ',F8.5)", p, molatrho(m, p));
                if (mcs_subcomp(m, p) != 0.0f)
                    line += fmt("(' e22at/cm3 mol%:',F10.6,' BI: ',F10.6,'(',F10.6,')')",
                                100.0f * molsubcomp(m, p), 100.0f * mcm_subcomp(m, p),
                                100.0f * mcs_subcomp(m, p));
                else
                    line += fmt("(' e22at/cm3 mol%:',F10.6)", 100.0f * molsubcomp(m, p));
                os << line << '\n';
            }
            if (molnsub(m) == 1 && molnats(m, 1) <= 1) continue;
            for (std::int32_t a = 1; a <= molnats(m, p); ++a) {
                const std::string name(molfull(m, p, a).str());
                if (mcs_comp(m, p, a) != 0.0f)
                    write_fmt(os, "(4X,A,': ',F10.6,' BI: ',F10.6,'(',F10.6,') at.%')", name,
                              100.0f * molcomp(m, p, a), 100.0f * mcm_comp(m, p, a),
                              100.0f * mcs_comp(m, p, a));
                else
                    write_fmt(os, "(4X,A,': ',F10.6,' at.%')", name, 100.0f * molcomp(m, p, a));
            }
        }
        if (molnsub(m) == 1 && mcs_moldens(m, 1) != 0.0f)
            write_fmt(os, "('  Density (1e22at/cm3):',F8.5,' BI: ',F8.5,'(',F8.5,')',/)",
                      MOLATRHO_FULL(m), mcm_moldens(m, 1), mcs_moldens(m, 1));
        else
            write_fmt(os, "('  Density (1e22at/cm3):',F8.5,/)", MOLATRHO_FULL(m));
    }
}

}  // namespace qvr
