/*
 * Prints the sample's molecules with their compositions and densities, then its layers twice: as
 * fractions of molecules and as fractions of logical elements. REPORT_STRUCTURE runs the parts in
 * order and writes the best-fit profile and structure files between the molecule section and the
 * layer section. The data come from shared state, with driver_state::nlays as the number of
 * layers. The layer section also changes that state, as it stores extra column titles in molname
 * behind the last molecule. Where a chain has left a nonzero spread, its values are printed beside
 * the fitted ones after "BI".
 */
#include "engine/output/report_structure.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/bestfit_prf.hpp"
#include "engine/output/bestfit_str.hpp"
#include "engine/output/names.hpp"
#include "engine/output/report_run.hpp"
#include "engine/output/write_distributions.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/physics/parse.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// Searches the first count entries, counted from 1; a count of 0 gives false without touching the
// list.
bool listed(const FArray<std::int32_t, 1>& list, std::int32_t count, std::int32_t m) {
    for (std::int32_t i = 1; i <= count; ++i)
        if (list(i) == m) return true;
    return false;
}

// The molecule name is written as the whole fixed-length item, trailing blanks included.
std::string whole_name(std::int32_t m) {
    return std::string(molname(m).str());
}

bool inclusions() {
    return flagsphere || flagcylinder;
}

// Atomic density of layer l as the tables show it: with the inclusions where there are any.
float layer_density(std::int32_t l) {
    return inclusions() ? dens_void_entry()(l) : DENS(l);
}

// A thickness in its 12 columns: fixed with three decimals while that fits, else in
// exponent form of the same width, so that a layer a centimetre and more thick is shown
// rather than lost. A value that is not finite keeps the fixed field, which marks it.
std::string thickness_field(float v) {
    const double a = v;
    // F12.3 leaves eight digits before the point, or seven after a minus sign. The limits end in
    // .9995 because a larger value would round up to one more digit: 99999999.9995 would need the
    // 13 characters of 100000000.000. A thickness of 1e8 is therefore written as 0.10000E+09.
    if (!std::isfinite(a) || (a > -9999999.9995 && a < 99999999.9995)) return fmt("(F12.3)", v);
    return fmt("(E12.5)", v);
}

// Shared by both layer tables so that their left parts agree. The head is 4 + 13 + 13 + 7 + 3 = 40
// characters wide, the same as the labels in totals(), so a change of width here belongs there
// too.
std::string row_head(std::int32_t l) {
    // The row's 3X before the percentages is added by hand: a trailing X of a format that
    // ends there writes nothing.
    return fmt("(2X,I2)", l) + " " + thickness_field(thick(l)) + " " +
           thickness_field(thick_nm(l)) + fmt("(1X,F6.3)", layer_density(l)) + "   ";
}

// Appends field by field, so the number of columns is not bound by a repeat count in a format, and
// an empty list adds nothing.
std::string f94_fields(const std::vector<float>& values) {
    std::string out;
    for (float v : values) out += fmt("(1X,F9.4)", v);
    return out;
}

// The two total lines; the sums run in single precision, layer by layer in order.
void totals(std::ostream& os, std::int32_t columns, const std::function<float(int, int)>& frac) {
    // frac(c, l) must return a fraction, not a percentage, as it is multiplied by the layer's
    // thickness. Layers of 100 and 1000 with fractions 0.5 and 0.1 give 50 + 100 = 150 in total,
    // and 50 without the last layer.
    const std::int32_t nlay = driver_state::nlays;
    auto sums = [&](std::int32_t last) {
        std::string out;
        for (std::int32_t c = 1; c <= columns; ++c) {
            float sum = 0.0f;
            for (std::int32_t l = 1; l <= last; ++l) sum += thick(l) * frac(c, l);
            out += fmt("(1X,E11.4)", sum);
        }
        return out;
    };
    os << "     Total amount (1e15at/cm2):         " << sums(nlay) << '\n';
    // With a single layer the sum without it would be empty, so the line is omitted.
    if (nlay >= 2) os << "     Not considering last layer:        " << sums(nlay - 1) << '\n';
}

// Cuts the title to 8 characters and sets it in 9 after a space, which makes 10 columns like a
// percentage field. "Vol.fraction" appears as "Vol.frac".
std::string title8(std::string_view text) {
    return fmt("(1X,A9)", std::string(text.substr(0, 8)));
}

}  // namespace

void report_molecules(std::ostream& os) {
    write_fmt(os, "('Logical elements present in calculation:',/)");
    for (std::int32_t m = 1; m <= nmols; ++m) {
        // At most one sub-molecule with at most one atom counts as a plain element, which has no
        // stoichiometry to describe.
        const bool single = molnsub(m) <= 1 && molnats(m, 1) <= 1;
        if (single) {
            // A molecule counts as variable if it is in either list: the one for atoms within a
            // sub-molecule or the one for the shares of sub-molecules.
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
            // With just one sub-molecule its density and share would repeat the molecule's own, so
            // this line is kept for real mixtures.
            if (molnsub(m) != 1) {
                std::string line;
                // A spread of exactly 0 means that there are no chain values to show for this
                // quantity. Density, share and atomic fractions are tested separately, so one
                // block can mix both forms.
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
            // A plain element is 100 % itself, so its atom list is skipped; the density line after
            // the loop is still printed.
            if (molnsub(m) == 1 && molnats(m, 1) <= 1) continue;
            for (std::int32_t a = 1; a <= molnats(m, p); ++a) {
                const std::string name(molfull(m, p, a).str());
                // Fractions are stored as 0..1 and printed in percent, and the chain values are
                // scaled in the same way: 0.25 appears as 25.000000 at.%.
                if (mcs_comp(m, p, a) != 0.0f)
                    write_fmt(os, "(4X,A,': ',F10.6,' BI: ',F10.6,'(',F10.6,') at.%')", name,
                              100.0f * molcomp(m, p, a), 100.0f * mcm_comp(m, p, a),
                              100.0f * mcs_comp(m, p, a));
                else
                    write_fmt(os, "(4X,A,': ',F10.6,' at.%')", name, 100.0f * molcomp(m, p, a));
            }
        }
        // The chain density is stored per sub-molecule, so it describes the whole molecule only
        // when there is exactly one. In a mixture the values are already on the sub-molecule
        // lines.
        if (molnsub(m) == 1 && mcs_moldens(m, 1) != 0.0f)
            write_fmt(os, "('  Density (1e22at/cm3):',F8.5,' BI: ',F8.5,'(',F8.5,')',/)",
                      MOLATRHO_FULL(m), mcm_moldens(m, 1), mcs_moldens(m, 1));
        else
            write_fmt(os, "('  Density (1e22at/cm3):',F8.5,/)", MOLATRHO_FULL(m));
    }
}

// Has lasting effects besides the output: it calls MOLBLANK, may have roughness distributions
// written, and leaves its extra titles in molname after it returns.
void report_layers(std::ostream& os, std::string_view profile_name) {
    const std::int32_t nlay = driver_state::nlays;
    if (runtype != 0) {
        write_fmt(os, "('The fit assigned ',I2,' layers. The composition was:',/)", nlay);
    } else {
        std::string line = pure_simulation ? "No fit. Pure simulation of a spectrum from "
                                           : "No fit. Simulation of a spectrum from ";
        if (prf_per_sample)
            // The name comes from a fixed-length work buffer: its first 9 characters, blanks
            // included, so a shorter name is followed by blanks.
            line += fmt("(A9,' with ',I2,' layers:',/)", substring(profile_name, 1, 9), nlay);
        else
            line += fmt("('QVR.PRF with ',I2,' layers:',/)", nlay);
        os << line << '\n';
    }
    if (constraints_violated == 1)
        os << "WARNING: Fit did not respect the depth and concentration range constraints\n";

    // A formula profile is described by its own text and coefficients first; the heading "Matrix
    // composition" then leads back to the ordinary tables.
    if (flagformula) {
        os << "Equation for molecule " << trim(molname(imol_formula).str()) << " in file "
           << trim(formula_file.str()) << "\n  " << trim(formula_text.str()) << '\n';
        // Coefficient names start at a0 while the values are read from slot 2: with nvals_formula
        // = 4, slots 2, 3 and 4 are printed as a0, a1 and a2. Slot 1 is not printed.
        for (std::int32_t i = 2; i <= nvals_formula; ++i) {
            if (mcsformula(i) != 0.0f)
                write_fmt(os, "('  a',I2,'=',E12.5,'  BI= ',E12.5,' (',E12.5,')')", i - 2,
                          vals_formula(i), mcmformula(i), mcsformula(i));
            else
                write_fmt(os, "('  a',I2,'=',E12.5)", i - 2, vals_formula(i));
        }
        os << "\nMatrix composition:\n\n";
    }

    {
        bool any = false;
        // The block and its closing empty line appear only if at least one layer uses recursive
        // roughness.
        for (std::int32_t l = 1; l <= nlay; ++l) any = any || roughness_recursive(l);
        if (any) {
            for (std::int32_t l = 1; l <= nlay; ++l) {
                // Gamma roughness is tested first, so a layer with both flags is reported as gamma
                // and its distribution is not written.
                if (roughness_flag_gamma(l)) {
                    write_fmt(os, "('Layer ',I3,' has gamma roughness')", l);
                } else if (roughness_flag_roughdist(l)) {
                    // Called before the line is printed because the line quotes the file name it
                    // returns.
                    const std::string written = WRITE_ROUGHDIST(l);
                    write_fmt(os,
                              "('Layer ',I3,' has thickness distribution from file ',A,"
                              "' with mode ',A,' actual distribution given in ',A)",
                              l, trim(file_roughdist(l).str()), trim(mode_roughdist(l).str()),
                              written);
                }
            }
            os << '\n';
        }
    }

    MOLBLANK();
    {
        std::string line = std::string(17, ' ') + "density (1e22at/cm3):   ";
        for (std::int32_t m = 1; m <= nmols; ++m) line += fmt("(1X,F8.5)", MOLATRHO_FULL(m));
        os << line << '\n';
    }

    const bool incl = inclusions();
    const bool rough = rough_sw(1) != 0;
    std::int32_t extra = 0;
    // The titles go into the slots behind the last molecule, so molname needs room for nmols + 2
    // entries. With nmols = 3 and both features on, slots 4 and 5 are filled and extra is 2. nmols
    // itself stays unchanged, so loops over the molecules do not meet these titles.
    if (incl && rough) {
        molname(nmols + 1) = "Vol.fraction";
        molname(nmols + 2) = "roughnes";
        extra = 2;
    } else if (incl) {
        molname(nmols + 1) = "Vol.fraction";
        extra = 1;
    } else if (rough) {
        molname(nmols + 1) = rough_model1 == 6 ? "sigmad/d" : "roughnes";
        extra = 1;
    }
    const std::string heading = "Layer  t (1e15at/cm2) t (nm) r(1e22at/cm3)";
    {
        std::string line = heading;
        // The title order here, molecules, then volume fraction, then roughness, has to match the
        // order in which the rows below append their values.
        for (std::int32_t m = 1; m <= nmols + extra; ++m) line += title8(molname(m).str());
        os << line << '\n';
    }
    for (std::int32_t l = 1; l <= nlay; ++l) {
        std::vector<float> pct;
        for (std::int32_t m = 1; m <= nmols; ++m) pct.push_back(100.0f * molamnt(m, l));
        std::string line = row_head(l) + f94_fields(pct);
        // Without roughness the volume fraction keeps the F9.4 width of the percentages; with it,
        // both extra values switch to E13.6.
        if (!rough) {
            if (incl) line += fmt("(1X,F9.4)", fvol_sphere(l));
        } else {
            // All E13.6 fields of a layer stay on its one line, four with inclusions and
            // chain values.
            if (incl) line += fmt("(1X,E13.6)", fvol_sphere(l));
            line += fmt("(1X,E13.6)", roughpar(1, l));
            if (f4_comp != 0 && flagchain)
                line += fmt("(1X,E13.6)", mcmrough(1, l)) + fmt("(1X,E13.6)", mcsrough(1, l));
        }
        os << line << '\n';
    }
    // Only the first nmols columns are summed, since a volume fraction or a roughness has no
    // meaningful total amount.
    totals(os, nmols, [](int m, int l) { return molamnt(m, l); });
    os << "\n\n";

    {
        std::string line = heading;
        for (std::int32_t iel = 1; iel <= nels; ++iel) line += fmt("(1X,A9)", namefull(iel).str());
        os << line << '\n';
    }
    // The second table has no extra columns: inclusions show up only through the density in the
    // row head.
    for (std::int32_t l = 1; l <= nlay; ++l) {
        std::vector<float> pct;
        for (std::int32_t iel = 1; iel <= nels; ++iel) pct.push_back(100.0f * amnt(iel, l));
        os << row_head(l) + f94_fields(pct) << '\n';
    }
    totals(os, nels, [](int iel, int l) { return amnt(iel, l); });
}

void REPORT_STRUCTURE(std::ostream& os) {
    // The molecule section comes first and reads only slots 1..nmols of molname.
    report_molecules(os);
    // The profile-file name work buffer holds 12 characters.
    const std::string profile_name(
        rtrim(FText<12>(result_file_name(ResultFile::FittedProfile, is)).str()));
    // Both files get the same name argument that report_layers quotes. They are written before
    // that call, while molname does not yet hold the extra column titles.
    WRITEBPSPRF(profile_name);
    WRITEBSSSTR(profile_name);
    report_layers(os, profile_name);
}

void install_report_structure() {
    // Assigns through the returned reference, replacing whatever section was installed before.
    report_structure_entry() = REPORT_STRUCTURE;
}

}  // namespace qvr
