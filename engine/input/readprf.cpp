#include "engine/input/readprf.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/input/thickdist.hpp"
#include "engine/output/names.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/parse.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/system.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

FText<12> prf_name;
bool prf_flags_from_ordfile = true;

namespace {

constexpr const char* default_profile = "qvr.prf";
constexpr const char* constraint_file = "qvrprf.ord";
constexpr std::size_t record_length = 1000;

PrfEntryPoints& table() {
    static PrfEntryPoints t = shipped_prf_entry_points();
    return t;
}

bool has_inclusions() {
    return flagsphere || flagcylinder;
}

std::int32_t& nlays() {
    return driver_state::nlays;
}

// The amounts of the molecules of layer j, in the order a record gives them.
std::span<float> amounts(std::int32_t j) {
    if (nmols <= 0) return {};
    return {&molamnt(1, j), static_cast<std::size_t>(nmols)};
}

std::span<std::int32_t> amount_flags(std::int32_t j) {
    if (nmols <= 0) return {};
    return {&var_molamnt(1, j), static_cast<std::size_t>(nmols)};
}

template <class T>
bool word_value(std::string_view word, T& value) {
    TextFile one = TextFile::from_string("", std::string(word));
    ListReader r(one);
    return r.try_read(value) == ReadStatus::Ok;
}

// The second line, when known, says which line of the file did not read and what it holds.
[[noreturn]] void record_error(const std::string& name, int line = 0, std::string_view text = {}) {
    say(" Error while reading prf file " + name);
    if (line > 0)
        say(" Read error in file " + name + ", line " + std::to_string(line) + ": " +
            std::string(text));
    stop("");
}

// The standard start: ten layers of 1000 and a thick last one, every molecule present. With an
// inclusion block every record carries an empty inclusion (fraction and flag 0), so that the
// reader that follows finds the columns the structure asks for.
void write_default_profile(const std::string& name) {
    std::ofstream out(platform::resolve_case_blind_for_writing(name),
                      std::ios::binary | std::ios::trunc);
    std::string tail;
    for (std::int32_t m = 1; m <= nmols; ++m) tail += " 1";
    if (has_inclusions()) tail += " 0 0";
    if (rough_sw(1) != 0) tail += " 0 0";
    out << " 11\n";
    for (int k = 0; k < 10; ++k) out << "1000" << tail << '\n';
    out << "100000" << tail << '\n';
    nlays() = 11;
}

// A layer record with layer roughness and no inclusions: numbers throughout, or a
// thickness-distribution file in the roughness column.
void read_rough_record(std::int32_t j, TextFile& file, const std::string& name) {
    std::string_view whole;
    if (!file.next_line(whole)) record_error(name);
    const std::string line(whole.substr(0, record_length));
    TextFile one = TextFile::from_string(name, line);
    ListReader r(one);
    if (r.try_read(thick(j), amounts(j), roughpar(1, j), roughvar(1, j)) == ReadStatus::Ok) {
        return;
    }
    roughpar(1, j) = 0.0f;
    set_a78(line, name);
    PARSE();
    if (nparts < nmols + 3) record_error(name);
    if (!word_value(parts(1).trimmed(), thick(j))) record_error(name);
    for (std::int32_t m = 1; m <= nmols; ++m) {
        if (!word_value(parts(m + 1).trimmed(), molamnt(m, j))) record_error(name);
    }
    file_roughdist(j) = parts(nmols + 2).trimmed();
    if (!word_value(parts(nmols + 3).trimmed(), roughvar(1, j))) record_error(name);
    READ_ROUGHDIST(j);
}

// Every number of a layer record reads as a finite value; what the values mean is checked
// after the record (`check_layer_values`) and, for the densities, once the whole profile is in.
bool layer_numbers_finite(std::int32_t j) {
    if (!std::isfinite(thick(j))) return false;
    for (const float a : amounts(j))
        if (!std::isfinite(a)) return false;
    return std::isfinite(roughpar(1, j)) && std::isfinite(fvol_sphere(j));
}

// `line`: the line of the file layer j's record ended on.
[[noreturn]] void layer_error(const std::string& name, std::int32_t j, int line, const std::string& what) {
    const std::string text = " Profile file " + name + ", line " + std::to_string(line) +
                             ", layer " + std::to_string(j) + ": " + what;
    stop(text);
}

std::string number_text(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// 1e25 atoms/cm2, a metre and more of any solid: far beyond the reach of any ion beam, and
// about where the single-precision depth grid of the simulation stops resolving the layer.
constexpr float thickest_layer = 1.0e10f;

// Values that read but describe no sample: the first such one stops the run before anything
// is simulated.
void check_layer_values(const std::string& name, std::int32_t j, int line) {
    if (thick(j) < 0.0f) layer_error(name, j, line, "negative thickness " + number_text(thick(j)));
    if (thick(j) > thickest_layer) {
        layer_error(name, j, line, "thickness " + number_text(thick(j)) +
                                 " above 1e10 (1e25 atoms/cm2), deeper than the simulation "
                                 "resolves");
    }
    for (std::int32_t m = 1; m <= nmols; ++m) {
        if (molamnt(m, j) < 0.0f) {
            layer_error(name, j, line, "negative amount " + number_text(molamnt(m, j)) +
                                     " of molecule " + std::to_string(m));
        }
    }
}

// A layer with inclusions whose matrix and inclusions together hold no atoms has no depth
// in nm and no energy loss: voids filling the whole layer, or a layer made only of the
// inclusion molecule with no inclusion fraction.
// lines: the line each layer's record ended on, layer 1 first.
void check_inclusion_densities(const std::string& name, const std::vector<int>& lines) {
    if (!has_inclusions()) return;
    for (std::int32_t j = 1; j <= nlays(); ++j) {
        const int line = lines[static_cast<std::size_t>(j - 1)];
        const float rho = dens_void_entry()(j);
        if (rho > 0.0f && std::isfinite(rho)) continue;
        const std::string f = number_text(fvol_sphere(j));
        if (f_void) {
            layer_error(name, j, line, "atomic density 0: voids of inclusion fraction " + f +
                                     " leave the layer no atoms");
        }
        layer_error(name, j, line, "atomic density 0: inclusion fraction " + f +
                                 " and no atoms outside the inclusion molecule " +
                                 std::to_string(incl_mol));
    }
}

// Returns the line of the file each layer's record ended on, for the messages about its values.
std::vector<int> read_layers(TextFile& file, ListReader& in, const std::string& name) {
    const bool incl = has_inclusions();
    const std::int32_t rough = rough_sw(1);
    std::vector<int> lines(static_cast<std::size_t>(nlays()), 0);
    for (std::int32_t j = 1; j <= nlays(); ++j) {
        ReadStatus st = ReadStatus::Ok;
        if (incl && rough == 0) {
            st = in.try_read(thick(j), amounts(j), fvol_sphere(j), fvol_sphere_var(j));
        } else if (incl && rough == 1) {
            st = in.try_read(thick(j), amounts(j), fvol_sphere(j), fvol_sphere_var(j),
                             roughpar(1, j), roughvar(1, j));
        } else if (!incl && rough == 0) {
            st = in.try_read(thick(j), amounts(j));
        } else if (!incl && rough == 1) {
            read_rough_record(j, file, name);
        }
        if (st != ReadStatus::Ok) record_error(name, in.error_line_number(), in.error_line());
        if (!layer_numbers_finite(j)) record_error(name, file.line_number(), file.current_line());
        const int line = file.line_number();
        lines[static_cast<std::size_t>(j - 1)] = line;
        if (flagformula && imol_formula >= 1 && imol_formula <= nmols) {
            molamnt(imol_formula, j) = 0.0f;
        }
        check_layer_values(name, j, line);
        table().LIMIT2B(j);
    }
    return lines;
}

// Flags from qvrprf.ord; false when the file is missing, marked auto, of another layer count
// or does not read.
bool read_constraint_file() {
    const std::string path = platform::resolve_case_blind(constraint_file);
    TextFile file;
    if (!platform::file_exists(path) || !file.open(path)) return false;
    std::string_view first;
    if (!file.next_line(first)) return false;
    set_a78(first.substr(0, record_length), file.name());
    PARSE();
    if (nparts >= 2) {
        const std::string head = substring(parts(2).str(), 1, 4);
        if (head == "auto" || head == "AUTO" || head == "Auto") return false;
    }
    std::int32_t count = 0;
    if (nparts < 1 || !word_value(parts(1).trimmed(), count) || count != nlays()) return false;

    const bool incl = has_inclusions();
    const bool rough = rough_sw(1) != 0;
    ListReader in(file);
    for (std::int32_t j = 1; j <= nlays(); ++j) {
        ReadStatus st = ReadStatus::Ok;
        if (incl && rough) {
            st = in.try_read(var_thick(j), amount_flags(j), fvol_sphere_var_ordprf(j),
                             roughvar_ordprf(j));
        } else if (incl) {
            st = in.try_read(var_thick(j), amount_flags(j), fvol_sphere_var_ordprf(j));
        } else if (rough) {
            st = in.try_read(var_thick(j), amount_flags(j), roughvar_ordprf(j));
        } else {
            st = in.try_read(var_thick(j), amount_flags(j));
        }
        if (st != ReadStatus::Ok) return false;
    }
    return true;
}

// Flags derived from the profile itself, written so that the file matches it.
void rewrite_constraint_file() {
    const bool incl = has_inclusions();
    const std::int32_t rough = rough_sw(1);
    // The front end spells the file QVRPRF.ORD: a file found under another case is replaced,
    // never joined by a second one.
    const std::string path = platform::resolve_case_blind_for_writing(constraint_file);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << fmt("(I3,A)", nlays(), " auto") << '\n';
    for (std::int32_t j = 1; j <= nlays(); ++j) {
        if (incl) fvol_sphere_var(j) = (fvol_sphere(j) > 0.0f && fvol_sphere_var(j) != 0) ? 1 : 0;
        if (rough == 1) roughvar(1, j) = roughvar(1, j) != 0 ? 1 : 0;
    }
    for (std::int32_t j = 1; j <= nlays(); ++j) {
        std::string record = fmt("(I2)", 1);
        for (std::int32_t m = 1; m <= nmols; ++m) {
            var_molamnt(m, j) = molamnt(m, j) > 0.0f ? 1 : 0;
            record += fmt("(1X,I1)", var_molamnt(m, j));
        }
        if (incl) record += fmt("(1X,I1)", fvol_sphere_var(j));
        if (rough != 0) record += fmt("(1X,I1)", roughvar(1, j));
        out << record << '\n';
    }
    for (std::int32_t j = 1; j <= nlays(); ++j) var_thick(j) = 1;
    out.close();
    // The flags in memory are complete either way; only the file could not follow them.
    if (!out) say(" Constraint file " + path + " could not be written");
}

// The composition limits honour the amount flags only when they came from the file.
void variation_flags() {
    flag_prford = false;
    var_thick = 1;
    var_molamnt = 1;
    if (local_search || runtype == 0) {
        if (read_constraint_file()) {
            flag_prford = true;
            for (std::int32_t j = 1; j <= nlays(); ++j) {
                if (rough_sw(1) == 1 && prf_flags_from_ordfile) {
                    roughvar(1, j) = roughvar_ordprf(j);
                }
                if (has_inclusions() && prf_flags_from_ordfile) {
                    fvol_sphere_var(j) = fvol_sphere_var_ordprf(j);
                }
            }
        } else {
            rewrite_constraint_file();
        }
    }
}

void thin_layers(const std::string& name) {
    for (std::int32_t j = 1; j <= nlays(); ++j) {
        if (!(thick(j) < 0.1f)) continue;
        say(" Very thin layer in " + name +
            " turns AUTOL option ON for all geometries where AUTOL OFF was not specified");
        for (std::int32_t ig = 1; ig <= ngeom(is); ++ig) {
            if (!noautolayer(ig)) autolayer(ig) = true;
        }
        return;
    }
}

}  // namespace

PrfEntryPoints shipped_prf_entry_points() {
    PrfEntryPoints e;
    e.LIMIT2B = [](std::int32_t l) { LIMIT2B(l); };
    e.file_is_open = [](const std::string&) { return false; };
    return e;
}

PrfEntryPoints& prf_entry_points() {
    return table();
}

void restore_prf_entry_points() {
    table() = shipped_prf_entry_points();
}

void READPRF() {
    const std::string name =
        prf_per_sample ? result_file_name(ResultFile::FittedProfile, is) : default_profile;
    prf_name = name;
    if (prf_per_sample) {
        say(fmt("(A,A9)", " Reading initial/simulated depth profile from ", name));
    } else {
        say(" Reading initial/simulated depth profile from qvr.prf");
    }

    if (table().file_is_open(name)) {
        platform::sleep_ms(100);
        if (table().file_is_open(name)) {
            say(" Profile file was already open, could not write");
            return;
        }
    }

    TextFile file;
    std::string path = platform::resolve_case_blind(name);
    if (!platform::file_exists(path) || !file.open(path)) {
        say(" File " + name + " did not exist, created by QVR");
        write_default_profile(name);
        entry_points().LIMIT();
        path = platform::resolve_case_blind(name);
        if (!platform::file_exists(path) || !file.open(path)) {
            say(" File " + name + " did not exist");
            stop("");
        }
    }

    prf_flags_from_ordfile = true;
    ListReader in(file);
    std::int32_t count = 0;
    in.read(count);
    if (count > nlay_max) {
        stop(fmt("(A,A,A,I5,A)", " Profile file ", name, " has ", count,
                 " layers, at most " + std::to_string(nlay_max) + " are allowed"));
    }
    if (count < 0) {
        stop(fmt("(A,A,A,I5,A)", " Profile file ", name, " has ", count,
                 " layers, a negative count is not allowed"));
    }
    // Every part of a run reads layer 1 of the profile: one without layers has no sample.
    if (count == 0) {
        stop(fmt("(A,A,A,I5,A)", " Profile file ", name, " has ", count,
                 " layers, at least 1 is needed"));
    }
    nlays() = count;
    for (std::int32_t j = 1; j <= count; ++j) {
        roughvar(1, j) = -1;
        fvol_sphere_var(j) = -1;
    }

    const std::vector<int> lines = read_layers(file, in, name);
    check_inclusion_densities(name, lines);

    if (rough_sw(1) == 1) {
        std::string_view next;
        if (file.next_line(next) && next.substr(0, 5) == "rough")
            prf_flags_from_ordfile = false;
        if (f_gauss_rough) {
            for (std::int32_t j = 1; j <= count; ++j) {
                if (roughpar(1, j) > 0.5f * thick(j)) {
                    say(" Maximum Gaussian roughness in model 1 is 50% of layer thickness   "
                        "DISABLE DISABLED");
                }
            }
        }
    }
    file.close();

    variation_flags();
    thin_layers(name);
}

}  // namespace qvr
