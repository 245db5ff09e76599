/*
 * Decides for each element of the current geometry which cross section it uses and fills the
 * matching tables. INONRUT clears the resonance flags, raises the beam energy for its own
 * duration, sets the grid steps, lets CHECK_EBSFILE put file names into empty slots, and then
 * sends each element down the file branch or the built-in branch. The slot filenrut(iel, g, 1)
 * carries that decision between the steps, so the list has to be read before the element loop.
 * Resonances are reported last, when the element branches have run.
 */
#include "engine/driver/inonrut.hpp"

#include <cmath>
#include <string>

#include "engine/driver/fundamental.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/driver/sigmacalc.hpp"
#include "engine/input/sigma_files.hpp"
#include "engine/input/sigma_function.hpp"
#include "engine/physics/parse.hpp"
#include "engine/physics/screening.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/inonrut_alloc.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// A slot names a file when its first character is not a blank; the table files the set-up
// writes itself begin with a blank so that their slot still reads "no file".
bool names_file(const FText<132>& slot) {
    return slot[0] != ' ';
}

// The grid has icross + 1 points, 0 to icross inclusive, which matches a step of top / icross in
// set_grids.
void fill_grid(FArray<float, 3>& table, std::int32_t iel, std::int32_t g, float value) {
    for (std::int32_t k = 0; k <= icross; ++k) table(iel, k, g) = value;
}

// The engine's sigmacalc folder, ending in its separator; with no engine directory the folder
// of that name in the working directory.
std::string sigmacalc_folder() {
    return reference_path("sigmacalc") + "/";
}

std::string first78(std::string_view s) {
    return std::string(s.substr(0, 78));
}

// The beam energy raised by its allowed change while the set-up runs, put back on every exit.
class RaisedBeam {
  public:
    // The entry value is saved before the change, so the destructor restores the exact number
    // instead of subtracting the change again. With talkflag 'r' nothing is added and the restore
    // changes nothing.
    explicit RaisedBeam(std::int32_t g) : g_(g), entry_(exp_par(6, g)) {
        if (talkflag != 'r') exp_par(6, g) = entry_ + chpar(6, g);
    }
    ~RaisedBeam() { exp_par(6, g_) = entry_; }
    // A copy would write the saved energy back a second time, at the end of its own lifetime.
    RaisedBeam(const RaisedBeam&) = delete;
    RaisedBeam& operator=(const RaisedBeam&) = delete;

  private:
    std::int32_t g_;
    float entry_;
};

void set_grids(std::int32_t g) {
    const float e = exp_par(6, g);
    const float gain = exp_par(1, g);
    const float w = exp_par(10, g);
    const float de = chpar(6, g);
    if (rbsflag(g) || erdaflag(g)) {
        // The beam energy e read here is already raised when INONRUT holds its RaisedBeam, so the
        // top then contains the allowed change twice: 2000 with a change of 50, a gain of 10 and w
        // = 20 gives 2050 + 50 + 10 + 40 = 2150.
        const float top = e + de + gain + 2.0f * w;
        scross(g) = top / static_cast<float>(icross);
        xnnstop(g) = top / static_cast<float>(innstop);
    } else if (nraflag(g)) {
        const float top = e + gain + 2.0f * w + de;
        xnnstop(g) = top / static_cast<float>(innstop);
        const std::int32_t r = nraelem(g);
        const bool no_reaction_file = r >= 1 && r <= nels && !names_file(filenrut(r, g, 1));
        // With ndpflag set and no reaction file the cross-section grid covers just 0 to 0.05; the
        // stopping grid still runs up to top.
        scross(g) = ndpflag(g) && no_reaction_file ? 0.05f / static_cast<float>(icross)
                                                   : top / static_cast<float>(icross);
        // Energy window of the reaction product; a negative root (no real product energy)
        // counts as zero rather than letting NaN into the grid.
        const float u = std::sqrt(e / 1000.0f) * anra(g);
        // The coefficients work in MeV and the grid in keV. With e = 1000, anra = 0.5, bnra = 3
        // and cnra = 0.75, u is 0.5, the root is 2 and x is 2.5, so the product leaves with 1000 *
        // 2.5 * 2.5 = 6250 keV.
        const float x = u + std::sqrt(std::max(0.0f, cnra(g) * e / 1000.0f + u * u + bnra(g)));
        const float eq = qnra(g) >= 0.0f ? 1000.0f * bnra(g) : 0.0f;
        const float high = std::max(std::max(1000.0f * x * x, eq) + 2.0f * gain, 3.0f * gain);
        const float low = std::max(0.0f, exp_par(5, g) + gain + exp_par(2, g));
        if (low > high) stop("Bug in NRA routine - inonrut");
        // The product's stopping grid starts at low instead of zero, so a table index k stands for
        // onnstop + k * cnnstop.
        onnstop(g) = low;
        cnnstop(g) = (high - low) / static_cast<float>(innstop);
        emax_inout(g, 1) = top;
        emax_inout(g, 2) = emaxfoil(g);
    } else if (nrpflag(g)) {
        const float top = 2.0f * w + gain + emaxnrp(g) + de;
        xnnstop(g) = top / static_cast<float>(innstop);
        scross(g) = top / static_cast<float>(icross);
        emax_inout(g, 1) = top;
    }
}

void element_from_file(std::int32_t iel, std::int32_t g) {
    f_nonruth(iel, g) = true;
    if (erdaflag(g)) {
        // The named file takes the place of the built-in hydrogen and deuterium tables, so both
        // flags are cleared.
        erda_1h(g) = false;
        erda_2h(g) = false;
    }
    std::string joined;
    if (!join_sigma_name(path_sigma(g).str(), filenrut(iel, g, 1).str(), joined)) {
        say(" The following path and non-Rutherford cross section file have together more than "
            "132 chars, the max.");
        say(first78(trim(path_sigma(g).str())));
        say(first78(trim(filenrut(iel, g, 1).str())));
        stop(" ");
    }
    // The joined name goes back into the slot before the readers run, because they are passed
    // nothing but the element number.
    filenrut(iel, g, 1) = joined;
    flag_function_data(g) = CHECK_FUNCTION_DATA(iel);
    if (flag_function_data(g)) {
        READ_SIGMA_FUNCTION(iel);
    } else {
        READ_SIGMA_DATA(iel);
    }
}

void rutherford_branch(std::int32_t iel, std::int32_t g) {
    const bool recoil = erdaflag(g) && iel == erdaelem(g);
    // An evaluated table settles the matter before the screening option is looked at, so f_screen
    // has no effect on such an element.
    if (sigmacalc(iel, g, 1)) {
        if (recoil) {
            erda_1h(g) = false;
            erda_2h(g) = false;
        }
        fill_grid(screenin, iel, g, 1.0f);  // the evaluated table is the whole cross section
        return;
    }
    // Filled ahead of the test for "n", so this table holds 1 whether or not screening is used.
    if (ds_flag(g)) fill_grid(nonrutcs_ds, iel, g, 1.0f);
    if (f_screen(g) == "n") {
        fill_grid(screenin, iel, g, 1.0f);
        fill_grid(nonrutcs, iel, g, 1.0f);
        return;
    }
    if (rbsflag(g) || recoil) {
        fill_grid(nonrutcs, iel, g, 1.0f);
        CALC_SCREENING(iel);
    }
}

void element_built_in(std::int32_t iel, std::int32_t g) {
    if (nraflag(g) && ndpflag(g)) {
        f_nonruth(iel, g) = true;
        fill_grid(nonrutcs, iel, g, sigmandp(g));
    } else if (nraflag(g) || nrpflag(g)) {
        fill_grid(nonrutcs, iel, g, 1.0f);
    } else if (simsflag(g)) {
        // Two points of value 1 describe a constant, so the SIMS signal carries no energy
        // dependence from here.
        nnr(iel, g) = 2;
        xnr(1, iel, g) = 0.0f;
        ynr(1, iel, g) = 1.0f;
        xnr(2, iel, g) = 1.0f;
        ynr(2, iel, g) = 1.0f;
    } else if (rbsflag(g)) {
        // This lookup has to come before rutherford_branch, which branches on sigmacalc(iel, g,
        // 1).
        CHECK_SIGMACALC(iel, 1, 'R');
        rutherford_branch(iel, g);
    } else if (erdaflag(g)) {
        CHECK_SIGMACALC(iel, 1, iel == erdaelem(g) ? 'E' : 'R');
        if (ds_flag(g) && !ds_fast(g)) CHECK_SIGMACALC(iel, 2, 'R');
        rutherford_branch(iel, g);
    }
}

}  // namespace

void INONRUT() {
    const std::int32_t g = iong;
    for (std::int32_t iel = 1; iel <= nels; ++iel) f_resonance(iel, g) = false;
    if (!simsflag(g)) {
        for (std::int32_t iel = 1; iel <= nels; ++iel) {
            if (!allres_el(iel, g)) continue;
            f_resonance(iel, g) = true;
            if (!noautolayer(g)) autolayer(g) = true;
        }
    }
    edoutflag = true;

    // Must stay a named object: it lives to the end of the function, so the grids, the list lookup
    // and the element tables all see the raised energy.
    const RaisedBeam raised(g);
    set_grids(g);
    if (f_ebsfiles(g)) CHECK_EBSFILE();

    for (std::int32_t iel = 1; iel <= nels; ++iel) {
        for (std::int32_t k = 1; k <= 3; ++k) flag_cs(iel, g, k) = true;
        if (names_file(filenrut(iel, g, 1))) {
            element_from_file(iel, g);
        } else {
            element_built_in(iel, g);
        }
    }

    if (!simsflag(g)) {
        for (std::int32_t iel = 1; iel <= nels; ++iel) {
            if (!f_resonance(iel, g)) continue;
            say(" Resonance calculation for " + fixed_width(namefull(iel).str(), 5) +
                " from geometry " + fixed_width(geoname(is, g).str(), 20));
        }
    }
}

void CHECK_EBSFILE() {
    const std::int32_t g = iong;
    const std::string folder = sigmacalc_folder();
    const std::string list_name(trim(file_ebsfiles(g).str()));
    TextFile file;
    if (!file.open(folder + list_name)) {
        // Without its list the user's cross sections would quietly become Rutherford.
        say(" Cross section list file " + list_name + " not found, it will not be used");
        return;
    }
    const float e = exp_par(6, g);
    const std::string beam = to_lower(trim(ionfull(g, 1).str()));
    std::string_view line;
    while (file.next_line(line)) {
        const std::string record(line.substr(0, 132));
        set_a78(record, file.name());
        PARSE();
        // A record needs five words: beam, element, file, lowest and highest energy. Shorter
        // lines, such as blank ones, are passed over.
        if (nparts < 5) continue;
        // The file word as written; beam and element compared lower-cased.
        const std::string word1 = to_lower(parts(1).trimmed());
        const std::string word2 = to_lower(parts(2).trimmed());
        const std::string word3(parts(3).trimmed());
        float lo = 0.0f;
        float hi = 0.0f;
        TextFile numbers = TextFile::from_string(
            file.name(), std::string(parts(4).trimmed()) + " " + std::string(parts(5).trimmed()));
        ListReader in(numbers);
        in.read(lo, hi);
        // Both ends of the range count as inside. With a raised beam of 3050, a record for 2000 to
        // 3500 applies and one for 2000 to 3000 does not.
        if (word1 != beam || !(lo <= e && e <= hi)) continue;
        for (std::int32_t iel = 1; iel <= nels; ++iel) {
            // A filled slot is not touched again, so a file named in the geometry wins over the
            // list and the first fitting record wins over later ones. One record can serve several
            // elements of the same name.
            if (names_file(filenrut(iel, g, 1))) continue;
            if (to_lower(namefull(iel).trimmed()) != word2) continue;
            const bool has_path =
                word3.find('/') != std::string::npos || word3.find('\\') != std::string::npos;
            // A word with a slash or backslash is taken as a path of its own; a bare file name is
            // looked up in the sigmacalc folder.
            const std::string name = has_path ? word3 : folder + word3;
            if (name.size() > 132) {
                say(" The following non-Rutherford cross section file has more than 132 chars, "
                    "the max.");
                say(first78(name));
                stop(" ");
            }
            filenrut(iel, g, 1) = name;
            say(" Cross section of " + word1 + " in " + word2 + " in file " + name + " from file " +
                list_name);
        }
    }
}

}  // namespace qvr
