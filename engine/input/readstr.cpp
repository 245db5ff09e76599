#include "engine/input/readstr.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/driver/makemols.hpp"
#include "engine/input/compound.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/physics/parse.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/simulation/vp_roughness.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

std::function<void()> vbrecalculate_sigmad_seam = VBRECALCULATE_SIGMAD;

namespace {

constexpr float unlimited = 1e32f;

// Adds molecule m to a list of molecules; the lists have one slot per molecule of the file.
void append(FArray<std::int32_t, 1>& list, std::int32_t& count, std::int32_t m) {
    ++count;
    list(count) = m;
}

bool starts_with_letter(std::string_view word, char lower) {
    return !word.empty() && (word[0] == lower || word[0] == lower - 32);
}

class StructureFile {
  public:
    explicit StructureFile(std::string name) : name_(std::move(name)), in_(file_) {}

    bool open() {
        const std::string path = platform::resolve_case_blind(name_);
        if (!platform::file_exists(path)) return false;
        TextFile disk;
        if (!disk.open(path)) return false;
        std::string text;
        std::string_view line;
        while (disk.next_line(line)) {
            text.append(line);
            text += '\n';
        }
        file_ = TextFile::from_string(name_, std::move(text));
        return true;
    }

    const std::string& name() const { return name_; }
    ListReader& in() { return in_; }

    // A whole-line read into the shared line; the end of the file is a read error.
    void whole_line() {
        if (!next_line()) {
            stop(" Read error in file " + name_ + ", line " +
                 std::to_string(file_.line_number() + 1) + ": ");
        }
    }

    // A whole-line read in the optional part: false at the end of the file.
    bool next_line() {
        if (!file_.read_line(line_)) return false;
        set_a78(line_, name_);
        return true;
    }

    const std::string& line() const { return line_; }
    int line_number() const { return file_.line_number(); }

    // " Structure file <name>, line <n>: <the line> - " for the line read last.
    std::string where() const {
        return " Structure file " + name_ + ", line " + std::to_string(file_.line_number()) + ": " +
               std::string(rtrim(file_.current_line())) + " - ";
    }
    // The same for the line a failed read of `in()` stopped on.
    std::string where_read() const {
        return " Structure file " + name_ + ", line " + std::to_string(in_.error_line_number()) +
               ": " + std::string(rtrim(in_.error_line())) + " - ";
    }

    // Reads values from the line read last; the line must hold them all.
    template <class... T>
    void from_line(T&... values) {
        TextFile one = TextFile::from_string(name_, line_);
        ListReader r(one);
        // Depths, concentrations and thicknesses bound the profile: one that is not a finite
        // number reads as badly as one that is no number.
        if (r.try_read(values...) != ReadStatus::Ok || !(finite_value(values) && ...)) {
            stop(" Read error in file " + name_ + ", line " + std::to_string(file_.line_number()) +
                 ": " + line_);
        }
    }

    template <class T>
    static bool finite_value(const T& v) {
        if constexpr (std::is_floating_point_v<T>)
            return std::isfinite(v);
        else
            return true;
    }

  private:
    std::string name_;
    TextFile file_;
    ListReader in_;
    std::string line_;
};

// Capacity of the molecule arrays this sample was allocated with.
std::int32_t molecule_capacity() {
    if (!mindepth.allocated() || !molname.allocated() || !felsnd.allocated()) return 0;
    return static_cast<std::int32_t>(
        std::min({mindepth.ubound(1), felsnd.ubound(1), molname.ubound(1)}));
}

void read_inclusion_block(StructureFile& f, std::int32_t m, bool cylinder) {
    const char* word = cylinder ? "cylinder" : "sphere";
    if (m != nmols) {
        say(fmt("(A,A20,A,A,A)", " Structure file ", fixed_width(f.name(), 132), " has a \"", word,
                "\" not given as last molecule"));
        stop(f.where() + "the inclusion block must be the last molecule");
    }
    (cylinder ? flagcylinder : flagsphere) = true;
    f.in().read(incl_mol);
    // The inclusions are voids or one of the molecules of the layers above the block.
    if (incl_mol < 0 || incl_mol >= nmols) {
        stop(f.where() + "inclusion material " + std::to_string(incl_mol) +
             " is not 0 or a molecule from 1 to " + std::to_string(nmols - 1));
    }
    f_void = incl_mol == 0;
    if (cylinder) {
        f.in().read(incl_radius, incl_height, incl_korg);
    } else {
        f.in().read(incl_radius, incl_korg);
    }
}

void read_molecule(StructureFile& f, std::int32_t m) {
    f.whole_line();
    molecule_sources[static_cast<std::size_t>(m)] = {f.line_number(), f.line()};
    molname(m) = f.line();
    mol_n(m) = f.line();
    CHECK_COMPOUND(molname(m));
    bool extra = false;
    CHECK_COMPOUND_EXTRA(molname(m), m, extra);
    flag_molextra(m) = extra;

    // The stored line is in element-symbol case, so any capitalisation of the keyword counts,
    // but it must begin in the first column.
    const std::string& def = molname(m).str();
    if (def.compare(0, 8, "Cylinder") == 0) {
        read_inclusion_block(f, m, true);
    } else if (def.compare(0, 6, "Sphere") == 0) {
        read_inclusion_block(f, m, false);
    }

    // Range line, or the formula mark.
    f.whole_line();
    PARSE();
    if (nparts >= 1 && starts_with_letter(parts(1).str(), 'f')) {
        if (nmols <= 1) {
            say(fmt("(A,A40)", "Formula only allowed with more than one element! Check ",
                    fixed_width(f.name(), 132)));
            stop(f.where() + "a depth formula needs a second molecule");
        }
        f.whole_line();
        formula_file = f.line();  // the name as written, never folded
        mindepth(m) = 0.0f;
        maxdepth(m) = unlimited;
        minconc(m) = 0.0f;
        maxconc(m) = 0.0f;
        flagformula = true;
        imol_formula = m;
        append(felsnd, nfelsnd, m);
    } else {
        f.from_line(mindepth(m), maxdepth(m));
        if (maxdepth(m) != 0.0f) {
            maxdepth_max = std::max(maxdepth_max, maxdepth(m));
        } else {
            maxdepth_max = unlimited;
        }
        if (mindepth(m) != 0.0f || maxdepth(m) != 0.0f) {
            append(orddept, norddept, m);
            if (maxdepth(m) == 0.0f) maxdepth(m) = unlimited;
        } else {
            maxdepth(m) = unlimited;
        }

        // Concentration line.
        f.whole_line();
        PARSE();
        const std::string_view first = parts(1).str();
        if (starts_with_letter(first, 'd')) {
            minconc(m) = 0.0f;
            maxconc(m) = 0.0f;
            append(felsd, nfelsd, m);
        } else if (starts_with_letter(first, 's')) {
            f_substrate = true;
            substrate_mol = m;
            minconc(m) = 0.0f;
            maxconc(m) = 0.0f;
            append(felsnd, nfelsnd, m);
            maxdepth(m) = unlimited;
        } else {
            append(felsnd, nfelsnd, m);
            f.from_line(minconc(m), maxconc(m));
            if (nparts == 3 && starts_with_letter(parts(3).str(), 'd')) {
                flag_conc_limitsindepth(m) = true;
            }
        }
    }

    if (minconc(m) != 0.0f || maxconc(m) != 0.0f) {
        append(ordconc, nordconc, m);
    } else {
        maxconc(m) = 1.0f;
    }
}

[[noreturn]] void rough_error(const StructureFile& f) {
    console() << " Something wrong with roughness in str file\n";
    stop(f.where_read() + "a roughness line does not read as its numbers");
}

// Largest gamma point count the arrays of this sample hold.
std::int32_t gamma_capacity() {
    if (thick_lay_roughdist.allocated()) {
        return static_cast<std::int32_t>(thick_lay_roughdist.ubound(2));
    }
    return ngamma_max;
}

void read_rough_section(StructureFile& f) {
    if (nparts == 2 || nparts == 3) {
        const std::string_view kind = parts(2).trimmed();
        if (kind == "gauss") {
            f_gauss_rough = true;
            console() << " User imposed Gaussian roughness\n";
        } else if (kind == "gamma") {
            f_gamma_rough = true;
            if (nparts == 3) {
                std::int32_t n = 0;
                TextFile word = TextFile::from_string(f.name(), std::string(parts(3).trimmed()));
                ListReader r(word);
                if (r.try_read(n) != ReadStatus::Ok) {
                    stop(" Read error in file " + f.name() + ", line " +
                         std::to_string(f.line_number()) + ": " + f.line());
                }
                // The arrays of the gamma points were made before this file was read: a count
                // beyond them would be written past their end.
                const std::int32_t cap = gamma_capacity();
                if (n < 1 || n > cap) {
                    stop(f.where() + "gamma roughness count " + std::to_string(n) +
                         " is outside 1 to " + std::to_string(cap) + " (n_recursive_max)");
                }
                ngamma_max = n;
                console() << list_out("User imposed gamma roughness, with n_recursive_max=", n)
                          << '\n';
            } else {
                console() << " User imposed gamma roughness\n";
            }
        }
    }

    if (f.in().try_read(rough_sw(1), rough_sw(2), rough_sw(3)) != ReadStatus::Ok) rough_error(f);
    if (rough_sw(1) + rough_sw(2) + rough_sw(3) + rough_sw(4) < 1) return;

    if (rough_sw(1) == 4 || rough_sw(1) == 6) {
        rough_model1 = rough_sw(1);
        rough_sw(1) = 1;
    } else if (rough_sw(1) == 1) {
        rough_model1 = 1;
    } else {
        rough_sw(1) = 0;
    }
    if (rough_sw(3) == 5) {
        rough_model3 = 5;
        rough_sw(3) = 1;
    } else if (rough_sw(3) == 1) {
        rough_model3 = 1;
    } else {
        rough_sw(3) = 0;
    }
    if (rough_sw(2) != 1) rough_sw(2) = 0;

    if (f.in().try_read(roughpar(2, 1), roughvar(2, 1)) != ReadStatus::Ok) rough_error(f);
    roughpar(2, 1) = roughpar(2, 1) * pi / 180.0f;
    if (f.in().try_read(roughpar(3, 1), roughvar(3, 1)) != ReadStatus::Ok) rough_error(f);
    if (f.in().try_read(roughpar(3, 2), roughvar(3, 2)) != ReadStatus::Ok) rough_error(f);

    rough_npar(1) = nlay_max;
    rough_npar(2) = 1;
    rough_npar(3) = 2;

    if (rough_sw(1) == 1) {
        f_rough = true;
        if (rough_model1 == 1) {
            console() << " Layer roughness model (1) on. Layer structure will not change\n";
        } else if (rough_model1 == 4) {
            console() << " Interfacial roughness model (4) on. Layer structure will not change\n";
        } else {
            console() << " Density variation model (6) on. Layer structure will not change\n";
        }
    }
    if (rough_sw(2) == 1) {
        f_rough = true;
        console() << " Roughness model (2) on\n";
    }
    if (rough_sw(3) == 1) {
        f_rough = true;
        console() << (rough_model3 == 1 ? " Roughness model (3) on\n"
                                        : " Interdiffusion model (5) on\n");
    }
    if (rough_sw(1) != 1 && rough_sw(2) != 1 && rough_sw(3) != 1) {
        f_rough = flagsphere || flagcylinder;
    }
}

void read_surface_section(StructureFile& f) {
    auto fail = [&f] {
        say(" Something wrong with surface roughness in str file");
        stop(f.where_read() + "a surface roughness line does not read as its numbers");
    };
    if (f.in().try_read(roughpar(4, 1), roughvar(4, 1)) != ReadStatus::Ok) fail();
    if (f.in().try_read(roughpar(4, 2), roughvar(4, 2)) != ReadStatus::Ok) fail();
    if (f.in().try_read(surf_lay1, surf_lay2) != ReadStatus::Ok) fail();
    if (roughpar(4, 1) > 0.0f && roughpar(4, 2) > 0.0f && surf_lay1 > 0 && surf_lay2 > 0) {
        // The layers name rows of the per-layer tables.
        if (surf_lay1 > nlay_max || surf_lay2 > nlay_max) {
            stop(f.where() + "surface roughness layers " + std::to_string(surf_lay1) + " to " +
                 std::to_string(surf_lay2) + " beyond the layer limit " +
                 std::to_string(nlay_max));
        }
        vbrecalculate_sigmad_seam();
        f_rough = true;
        rough_sw(4) = 1;
        rough_npar(4) = 2;
        flagsurface = true;
    }
}

}  // namespace

void READSTR() {
    flagsphere = false;
    flagcylinder = false;
    f_void = false;
    incl_mol = 0;
    incl_radius = 0.0f;
    incl_height = 0.0f;
    incl_korg = 0.0f;
    if (fvol_sphere.allocated()) fvol_sphere = 0.0f;
    flagformula = false;
    imol_formula = -1;
    flagsurface = false;
    maxdepth_max = 0.0f;
    if (flag_conc_limitsindepth.allocated()) flag_conc_limitsindepth = false;
    // Every sample starts smooth: roughness is never inherited from the sample before.
    f_rough = false;
    f_gauss_rough = false;
    f_gamma_rough = false;

    molecule_sources.clear();
    const std::string name(trim(parname(is).str()));
    StructureFile f(name);
    if (!f.open()) {
        console() << fmt("(A,A20,A,I2)", " Problem with structure file ", fixed_width(name, 132),
                         " in sample ", is)
                  << '\n';
        stop(" ");
    }

    // 1. Thickness limits.
    f.whole_line();
    PARSE();
    if (nparts == 1) {
        f.from_line(thick_min);
        thick_max = unlimited;
    } else {
        f.from_line(thick_min, thick_max);
    }
    if (thick_max <= 0.0f) thick_max = unlimited;
    thick_min = std::max(0.0f, thick_min);
    thick_max = std::max(thick_min, thick_max);

    // 2. Thin layers need the automatic sublayers.
    if (thick_min < 0.1f) {
        say(" Very thin layer in STR " + name +
            " turns AUTOL option ON for all geometries where AUTOL OFF not specified");
        for (std::int32_t ig = 1; ig <= ngeom(is); ++ig) {
            if (!noautolayer(ig)) autolayer(ig) = true;
        }
    }

    // 3. Number of molecules, the inclusion block included.
    f.in().read(nmols);
    const std::int32_t cap = molecule_capacity();
    // Every layer is made of the molecules: a structure without any has no matter to
    // simulate (the energy loss and straggling tables need at least one).
    if (nmols < 1) {
        stop(f.where() + "the structure gives " + std::to_string(nmols) +
             " molecules; a sample needs at least 1");
    }
    if (nmols > cap) {
        stop(f.where() + "the structure gives " + std::to_string(nmols) +
             " molecules; its arrays hold 0 to " + std::to_string(cap));
    }
    norddept = 0;
    nordconc = 0;
    nfelsd = 0;
    nfelsnd = 0;
    f_substrate = false;
    molecule_sources.assign(static_cast<std::size_t>(nmols) + 1, MoleculeSource{});

    // 4. Molecule blocks.
    for (std::int32_t m = 1; m <= nmols; ++m) read_molecule(f, m);

    // 5. The inclusion block is no molecule of the layers.
    if (flagsphere || flagcylinder) {
        f_rough = true;
        nmols -= 1;
        // The layers are made of the molecules above the block: with none, no layer holds
        // any atoms.
        if (nmols < 1) {
            stop(" Structure file " + name +
                 " gives no molecule besides its inclusion block; a sample needs at least 1");
        }
        console() << " sphere/cylinder in str only work in simulation or local search from PRF\n";
    }

    // 6. Optional sections, until the end of the file.
    rough_sw.fill(0);
    rough_model1 = 0;
    rough_model3 = 0;
    while (f.next_line()) {
        STANDARD_A132();
        PARSE();
        if (nparts < 1) continue;
        const std::string& w = parts(1).str();
        if (w.compare(0, 5, "rough") == 0) {
            read_rough_section(f);
        } else if (w.compare(0, 7, "surface") == 0) {
            read_surface_section(f);
            break;
        }
    }
}

void INITSTRUCTURE() {
    flagchain = false;
    READSTR();
    MAKEMOLS();
    if (!flagformula) return;

    interpreter::DESTROYFUNC();
    const std::string file_name(trim(formula_file.str()));
    const std::string path = platform::resolve_case_blind(file_name);
    TextFile file;
    if (!platform::file_exists(path) || !file.open(path)) {
        stop(" Formula file " + file_name + " given in STR file " +
             std::string(trim(parname(is).str())) + " does not exist");
    }
    std::string text;
    if (!file.read_line(text)) stop(" Read error in file " + file_name + ", line 1: ");
    formula_text = text;

    ListReader in(file);
    nvals_formula = 11;
    for (std::int32_t a = 1; a <= 10; ++a) {
        float v[3] = {0.0f, 0.0f, 0.0f};
        std::int32_t change = 0;
        if (in.try_read(v[0], v[1], v[2], change) != ReadStatus::Ok) {
            nvals_formula = a;
            break;
        }
        // Variable 1 is the depth t; parameter row a is variable a + 1 (a0 is row 1).
        for (int k = 0; k < 3; ++k) vals_formula(a + 1, k + 1) = v[k];
        change_formula(a + 1) = change;
    }

    formula_names(1) = "t";
    for (std::int32_t a = 0; a <= 9; ++a) formula_names(a + 2) = "a" + std::to_string(a);
    FText<5> status;
    interpreter::INIT_FORMULA(formula_text, std::span<const FText<10>>(formula_names.v, 11),
                              status);
    const bool compiled = !(status == "error");
    if (!compiled) {
        console() << " Something wrong with the formula in file " << fixed_width(file_name, 50)
                  << '\n';
    }
    console() << " Equation for molecule " << molname(imol_formula).trimmed() << " in file "
              << file_name << '\n';
    // A formula that did not compile is never evaluated.
    if (compiled) MAX_FORMUL();
}

}  // namespace qvr
