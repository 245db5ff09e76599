/*
 * Reads the keyword section of a geometry file and turns its lines into per-geometry switches and
 * numbers. READMS puts geometry iong back to defaults, then takes one record at a time from
 * geo_unit, splits it into words and hands it to the first row of readms_keywords that fits. The
 * row's handler has no arguments: it works from the shared words (parts, nparts), the raw record
 * and the indices is and iong, and its KeywordNext result tells READMS to read on, to dispatch the
 * present words again or to end. The head must be complete first, since defaults and
 * double-scattering settings are derived from its angles, ions and calibration.
 */
#include "engine/input/readms.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/readgeo.hpp"
#include "engine/input/readms_depth.hpp"
#include "engine/input/readms_foils.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/elements.hpp"
#include "engine/physics/parse.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

// The flags and numbers from here to fit_sigma_emax hold one value for the run, not one per
// geometry. set_defaults leaves them alone, so what one geometry's section sets is still there
// when the next is read.
bool xml_output = false;
bool xml_onlyfit = false;
bool xml_fit = false;
bool fit_sigma = false;
std::int32_t fit_sigma_index = 0;
std::int32_t fit_sigma_geom = 0;
float fit_sigma_emin = 0.0f;
float fit_sigma_emax = 0.0f;

namespace {

// readms_read_record drops whatever stands beyond this column, so a file name that runs past it is
// cut.
constexpr std::size_t record_length = 132;  // characters of a keyword-section record
// In the first column this character ends the section, just as a blank record does.
constexpr char ctrl_z = '\x1a';

// The current record as written, for file names and the read error.
std::string raw_record;

// A word shorter than head does not match. Keywords and options are compared this way, so
// "screening" is taken by the keyword "scre".
bool starts_with(std::string_view word, std::string_view head) {
    return word.size() >= head.size() && word.substr(0, head.size()) == head;
}

// Words count from 1 and the keyword is word 1. A k outside the line gives an empty view, so
// handlers can test an optional word without looking at nparts first.
std::string_view word(std::int32_t k) {
    return k >= 1 && k <= nparts ? parts(k).trimmed() : std::string_view();
}

bool word_starts(std::int32_t k, std::string_view head) {
    return starts_with(word(k), head);
}

std::string geometry_columns(std::size_t n) {
    return fixed_width(geoname(is, iong).str(), n);
}

// Reads word k as a number of type T. The target is written only after the reader reports Ok, so a
// failed read leaves the default or earlier value in place.
template <class T>
bool try_number(std::int32_t k, T& value) {
    TextFile text = TextFile::from_string("word", std::string(word(k)));
    ListReader reader(text);
    T v{};
    if (reader.try_read(v) != ReadStatus::Ok) return false;
    value = v;
    return true;
}

// A number word with a message of its own: the message (to the log and the console unless
// `console_only`), then a stop with a blank text.
template <class T>
void number_or_stop(std::int32_t k, T& value, const std::string& message,
                    bool console_only = false) {
    if (try_number(k, value)) return;
    if (console_only) {
        console() << message << '\n';
    } else {
        say(message);
    }
    // The text is blank because the message has already gone out above.
    stop(" ");
}

// Every listed element of the sample, foil and layer elements included.
void set_zblmstar_all(std::int32_t g, std::int32_t code) {
    // The second index is the ion, in the order of z1(g, k) and m1(g, k), so both ions get the
    // same code. The loop runs to nelstot_final rather than nels to take in the extra elements.
    for (std::int32_t i = 1; i <= nelstot_final; ++i) {
        zblmstar(g, 1, i) = code;
        zblmstar(g, 2, i) = code;
    }
}

// ------------------------------------------------------------------ section defaults

void set_defaults(std::int32_t g) {
    // The first four calibration and charge switches copy the run-wide flags. A flagvar line can
    // change them later for this geometry alone.
    for (std::int32_t k = 1; k <= 4; ++k) flag4par_iong(k, g) = flag4par(k) == 1;
    // The quadratic term is left out of the fit when the head gave it as zero, even if the
    // run-wide flag is on. This is why exp_par has to be filled before the call.
    flag4par_iong(5, g) = flag4par(5) == 1 && exp_par(5, g) != 0.0f;
    f_x_as(g) = false;
    f_s_as(g) = false;
    dperror(g) = 3.0f;
    factor_x_as(g) = 1.0f;
    factor_s_as(g) = 1.0f;
    flag_lowe(g) = false;
    nores(g) = false;
    allres(g) = false;
    for (std::int32_t i = 1; i <= nels; ++i) {
        nores_el(i, g) = false;
        allres_el(i, g) = false;
        f_depth(g, i) = 0.0f;
        cte_depth(g, i) = 0.0f;
    }
    f_lld_off(g) = false;
    f_lld(g) = false;
    // The default is one of the letters do_scre accepts.
    f_screen(g) = "a";

    ds_flag(g) = false;
    ds_f_flag(g) = false;
    ds_npl(g) = false;
    ds_nco(g) = false;
    ds_ngr(g) = false;
    dsms(g) = false;
    ds_fast(g) = false;
    ds_erdafoil(g) = false;
    ds_co(g) = 1.5f;
    // The element codes hold one entry per element of the periodic table.
    const std::int32_t ncodes = std::min<std::int32_t>(nels, calc_ds.ubound(2));
    for (std::int32_t i = 1; i <= ncodes; ++i) calc_ds(g, i) = 1;
    ds_corr(g) = 1.0f;

    d_flag(g) = false;
    md_flag(g) = false;
    wd_flag(g) = false;
    for (std::int32_t l = 1; l <= nfoil_max; ++l) nelsfoil(g, l) = 0;
    autolayer(g) = false;
    noautolayer(g) = false;
    ffoil(g) = false;
    fdead(g) = false;
    fnil(g) = false;
    factive(g) = false;
    pilupfct(g) = 0.0f;
    factornil(g) = -1.0f;
    // Code 2 is the one a zbl00 line sets, so ZBL2000 is the starting model for both ions in each
    // listed element.
    set_zblmstar_all(g, 2);
    for (std::int32_t k = f_charge_state.lbound(2); k <= f_charge_state.ubound(2); ++k) {
        f_charge_state(g, k) = false;
    }
    path_sigma(g) = "";
    path_data(g) = "";
    tschalar(g) = true;
    flag_thick_active(g) = false;
    loop_deltfoil_n(g) = 1;
    loop_function(g) = false;
    // Not indexed by geometry: each call clears it, whatever the geometry before had set.
    driver_state::flagfitsc = false;
}

// ------------------------------------------------------------------ general options

KeywordNext do_ndpback() {
    readms_number(2, ndpback(1));
    readms_number(3, ndpback(2));
    return KeywordNext::next_line;
}

KeywordNext do_ebsfiles() {
    f_ebsfiles(iong) = true;
    // File names come from the raw record and not from parts, which are split from the
    // standardised text and may no longer show the name as typed.
    file_ebsfiles(iong) = readms_word_as_written(2);
    return KeywordNext::next_line;
}

KeywordNext do_tschalar() {
    if (nparts == 2 && word_starts(2, "off")) tschalar(iong) = false;
    return KeywordNext::next_line;
}

KeywordNext do_path_sigma() {
    path_sigma(iong) = readms_word_as_written(2);
    return KeywordNext::next_line;
}

KeywordNext do_path_data() {
    path_data(iong) = readms_word_as_written(2);
    return KeywordNext::next_line;
}

KeywordNext do_cha_eff() {
    if (word_starts(2, "in")) {
        f_charge_state(iong, 1) = true;
        file_effective_charge(iong, 1) = readms_word_as_written(3);
    } else if (word_starts(2, "out")) {
        // An "out" line only gives this message; no state changes and the reading goes on.
        say(fmt("(A,I2,1X,A,A,A,1X,A,A,A)", " Way out charge state in geometry ", iong,
                readms_geometry_file(), " not valid. Only way in in QVR ", prog_version.trimmed(),
                prog_date.trimmed(), " rev ", prog_revision.trimmed()));
    }
    return KeywordNext::next_line;
}

KeywordNext do_dperror() {
    readms_number(2, dperror(iong));
    return KeywordNext::next_line;
}

KeywordNext do_eff() {
    // The kind of geometry decides what word 2 is: a plain efficiency number when nrpflag is set,
    // otherwise the name of an efficiency file.
    if (nrpflag(iong)) {
        readms_number(2, effi(1, iong));
        // Every simulated yield is multiplied by it.
        if (!(std::isfinite(effi(1, iong)) && effi(1, iong) >= 0.0f)) readms_read_error();
    } else {
        effi_file(iong) = readms_word_as_written(2);
    }
    effi_flag(iong) = true;
    return KeywordNext::next_line;
}

KeywordNext do_flagvar() {
    // Columns 9 and 10 are the two letters after "flagvar" and one separator: "flagvar_quad" gives
    // "qu" and so k = 5, the quadratic term. A pair that is none of the four leaves the line
    // without effect.
    const std::string pair = substring(word(1), 9, 10);
    std::int32_t k = 0;
    std::string label;
    if (pair == "ch") {
        k = 4;
        label = " Charge";
    } else if (pair == "qu") {
        k = 5;
        label = " Quad term";
    } else if (pair == "co") {
        k = 1;
        label = " Gain";
    } else if (pair == "of") {
        k = 2;
        label = " Offset";
    } else {
        return KeywordNext::next_line;
    }
    // A second word that is neither "on" nor "off" leaves the switch as it was, and the message
    // below then reports that unchanged value.
    if (word_starts(2, "on")) {
        flag4par_iong(k, iong) = true;
    } else if (word_starts(2, "off")) {
        flag4par_iong(k, iong) = false;
    }
    // The charge message names the whole file, the others its first 20 columns.
    const std::string name = k == 4 ? readms_geometry_file() : geometry_columns(20);
    say(fmt("(A,A,I2,1X,A,A,L1)", label, " in geometry ", iong, name,
            " changes: ", static_cast<bool>(flag4par_iong(k, iong))));
    return KeywordNext::next_line;
}

KeywordNext do_strag() {
    if (word_starts(2, "gauss")) {
        f_strag_function(iong) = 1;
    } else if (word_starts(2, "gamma")) {
        f_strag_function(iong) = 2;
    }
    return KeywordNext::next_line;
}

KeywordNext do_f_as() {
    f_s_as(iong) = true;
    f_k_as(iong) = true;
    f_x_as(iong) = true;
    // One number serves both factors. Without it the factors stay as they are, which is 1 unless
    // an earlier line changed them.
    if (nparts == 2) {
        readms_number(2, factor_x_as(iong));
        factor_s_as(iong) = factor_x_as(iong);
    }
    return KeywordNext::next_line;
}

KeywordNext do_k_as() {
    f_k_as(iong) = true;
    // The number goes into factor_x_as, the same place an x_as line uses, so the later of the two
    // lines decides the value.
    if (nparts == 2) readms_number(2, factor_x_as(iong));
    return KeywordNext::next_line;
}

KeywordNext do_x_as() {
    f_x_as(iong) = true;
    if (nparts == 2) readms_number(2, factor_x_as(iong));
    return KeywordNext::next_line;
}

KeywordNext do_s_as() {
    f_s_as(iong) = true;
    if (nparts == 2) readms_number(2, factor_s_as(iong));
    return KeywordNext::next_line;
}

KeywordNext do_low_e() {
    const std::string name = geometry_columns(40);
    say(" Low energy correction applied in geometry " + name);
    // With f_rough on, flag_lowe is not touched and keeps the false that set_defaults gave it.
    if (f_rough) {
        say(" Roughness or inclusions in geometry " + name);
        say(" not consistent with low_e option. Low_e disabled.  NOT NOT NOT");
    } else {
        flag_lowe(iong) = true;
    }
    return KeywordNext::next_line;
}

KeywordNext do_xml() {
    console() << " XML output not supported: no agreement between different code developers\n";
    xml_output = true;
    if (nparts == 2) {
        if (word_starts(2, "onlyfit")) {
            xml_onlyfit = true;
        } else if (word_starts(2, "fit")) {
            xml_fit = true;
        }
    }
    return KeywordNext::next_line;
}

KeywordNext do_lld() {
    if (word_starts(2, "off")) {
        f_lld_off(iong) = true;
        return KeywordNext::next_line;
    }
    f_lld(iong) = true;
    // A channel: the number is cut toward zero; one that no channel can hold is no number.
    float v = 0.0f;
    readms_number(2, v);
    const float t = std::trunc(v);
    // The limit lies just below the largest 32-bit integer and keeps the cast defined. NaN fails
    // the comparison too and ends in the read error. A value of 123.9 has become channel 123 by
    // now.
    if (!(std::fabs(t) <= 2.0e9f)) readms_read_error();
    lld(iong) = static_cast<std::int32_t>(t);
    return KeywordNext::next_line;
}

KeywordNext do_scre() {
    const std::string_view w = word(2);
    // Only the first letter of the option counts. A missing word becomes a blank, which is not in
    // the list below, so it stops the run like a wrong letter does.
    const char c = w.empty() ? ' ' : w[0];
    f_screen(iong) = std::string(1, c);
    if (std::string_view("abelmnu").find(c) == std::string_view::npos) {
        stop("Something wrong with a screening option");
    }
    return KeywordNext::next_line;
}

// nores and allres: one word switches every element, more words the elements they name.
void resonance_switch(FArray<bool, 1>& all, FArray<bool, 2>& per_element) {
    // With the keyword alone both the geometry's own switch and every element's switch go on. With
    // names only the named elements are switched and all(iong) is left as it was; a name that is
    // not in the sample is passed over.
    if (nparts == 1) {
        all(iong) = true;
        for (std::int32_t i = 1; i <= nels; ++i) per_element(i, iong) = true;
        return;
    }
    for (std::int32_t k = 2; k <= nparts; ++k) {
        const std::int32_t el = readms_element(word(k));
        if (el > 0) per_element(el, iong) = true;
    }
}

KeywordNext do_nores() {
    resonance_switch(nores, nores_el);
    return KeywordNext::next_line;
}

KeywordNext do_allres() {
    // Line order matters: noautolayer counts here only if it was set before this line.
    if (!noautolayer(iong)) autolayer(iong) = true;
    resonance_switch(allres, allres_el);
    return KeywordNext::next_line;
}

// ------------------------------------------------------------------ double scattering

KeywordNext do_ngr() {
    ds_ngr(iong) = true;
    return KeywordNext::next_line;
}

KeywordNext do_dsms() {
    dsms(iong) = true;
    return KeywordNext::next_line;
}

KeywordNext do_npl() {
    ds_npl(iong) = true;
    return KeywordNext::next_line;
}

KeywordNext do_nco() {
    ds_nco(iong) = true;
    return KeywordNext::next_line;
}

KeywordNext do_co() {
    readms_number(2, ds_co(iong));
    return KeywordNext::next_line;
}

// The element-selection line after an explicit ds line.
std::int32_t selection_code(char prefix) {
    // Maps the first character of a selection word to the code kept in calc_ds. A backslash is a
    // real prefix here, although READMS skips a record that starts with one when it reads it
    // itself.
    switch (prefix) {
        case '+':
            return 1;
        case '-':
            return 0;
        case '/':
            return 2;
        case '0':
            return -1;
        case '\\':
            return 3;
        case '=':
            return 4;
        default:
            // The lowest integer stands for "no prefix", because -1 is already the code of '0'.
            return std::numeric_limits<std::int32_t>::min();
    }
}

void automatic_selection(std::int32_t g) {
    auto_ds(g) = true;
    ds_reject(g) = 0.001834f;
}

// Takes the record after an explicit ds line, which may or may not be a selection. Each word is a
// prefix and an element name, so "+si -o" gives silicon code 1 and oxygen code 0, and the elements
// not named keep theirs.
KeywordNext element_selection(std::int32_t g) {
    if (!readms_read_record()) return KeywordNext::end_section;
    // This record is already taken from the file, so READMS can't see it again. The end of the
    // section has to be passed on through the return value.
    if (readms_ends_section()) {
        automatic_selection(g);
        return KeywordNext::end_section;
    }
    // From here on word() and nparts describe the new record; the words of the ds line are gone.
    PARSE();
    const std::int32_t ncodes = std::min<std::int32_t>(nels, calc_ds.ubound(2));
    for (std::int32_t k = 1; k <= nparts; ++k) {
        const std::string_view w = word(k);
        const std::int32_t code = selection_code(w.empty() ? ' ' : w[0]);
        if (code == std::numeric_limits<std::int32_t>::min()) {
            // No selection line after all: the elements are chosen automatically and the
            // line is a keyword line.
            automatic_selection(g);
            // Earlier words of this line may have stored codes before the word without a prefix
            // turned up, so all codes go back to the default 1.
            for (std::int32_t i = 1; i <= ncodes; ++i) calc_ds(g, i) = 1;
            // The words are already split, so READMS dispatches them as they stand. Reading on
            // instead would lose this line.
            return KeywordNext::dispatch_line;
        }
        auto_ds(g) = false;
        readms_elements(w.substr(1), [&](std::int32_t i) {
            // calc_ds has room for ncodes elements, which can be fewer than nels.
            if (i <= ncodes) calc_ds(g, i) = code;
        });
    }
    return KeywordNext::next_line;
}

// The five-word form: ds, number of directions, cutoff angle in degrees, path ratio and
// coarseness. Values out of range are moved to the nearest limit with a message, while a word that
// is not a number stops the run.
KeywordNext ds_explicit() {
    const std::int32_t g = iong;
    const std::string wrong =
        " There is something wrong with the non-R/plural scatt in geometry file " +
        geometry_columns(40);
    auto_ds_nolow(g) = false;
    ds_flag(g) = true;

    number_or_stop(2, np(g), wrong, true);
    // The result lies between 100 and 5000 and is even. Both limits are even, so only a value
    // between them needs the parity step: 333 becomes 332.
    if (np(g) < 100) {
        np(g) = 100;
        say(" N. points for double scattering corrected to 100");
    } else if (np(g) > 5000) {
        np(g) = 5000;
        say(" N. points for double scattering corrected to 5000");
    } else if (np(g) % 2 != 0) {
        np(g) -= 1;
        say(" N. points corrected to an even value");
    }

    float cutoff = 0.0f;
    number_or_stop(3, cutoff, wrong, true);
    if (cutoff < 0.1f) {
        cutoff = 0.1f;
        say(" Cutoff angle for double scattering corrected to 0.1 degrees");
    } else if (cutoff > 80.0f) {
        cutoff = 80.0f;
        say(" Cutoff angle for double scattering corrected to 80 degrees");
    }
    // Uses the cutoff after its limits are applied but still in degrees, before the next line
    // converts it. With angles of 60 and -75 degrees, a cutoff of 20 gives 75 + 20 = 95 and sets
    // the flag, while 10 gives 85 and does not.
    ds_grazing(g) = std::max(std::fabs(exp_par(8, g)), std::fabs(exp_par(9, g))) + cutoff >= 90.0f;
    a_cutoff(g) = cutoff * pi / 180.0f;

    number_or_stop(4, p_cutoff(g), wrong, true);
    if (p_cutoff(g) <= 1.0f) {
        p_cutoff(g) = 1.0f;
        say(" Cutoff path ratio for double scattering corrected to 1.");
    }

    number_or_stop(5, xdmin_ds(g), wrong, true);
    if (xdmin_ds(g) < 0.5f) {
        xdmin_ds(g) = 0.5f;
        say(" Coarseness for double scattering corrected to 0.5");
    } else if (xdmin_ds(g) > 5.0f) {
        xdmin_ds(g) = 5.0f;
        say(" Coarseness for double scattering corrected to 5.0");
    }

    return element_selection(g);
}

// Directions of the automatic form from the larger of the incidence and exit angles.
std::int32_t automatic_directions(float beta) {
    // Piecewise linear in beta, in degrees, and steeper toward grazing angles: 30 gives 500, 50
    // gives 250 + 500 = 750, 75 gives 500 + 1500 = 2000 and 82 gives 1000 + 2500 = 3500.
    std::int32_t n = 0;
    if (beta < 45.0f) {
        n = 500;
    } else if (beta < 60.0f) {
        n = static_cast<std::int32_t>((beta - 45.0f) * 500.0f / 10.0f) + 500;
    } else if (beta < 70.0f) {
        n = static_cast<std::int32_t>((beta - 60.0f) * 500.0f / 10.0f) + 1000;
    } else if (beta < 80.0f) {
        n = static_cast<std::int32_t>((beta - 70.0f) * 1000.0f / 10.0f) + 1500;
    } else {
        // Large angles (or none that compare) reach the top of the range.
        const float raw = (beta - 80.0f) * 2500.0f / 5.0f;
        // The comparison comes before the cast so that a huge or NaN value is not converted to an
        // integer.
        n = raw < 2500.0f ? static_cast<std::int32_t>(raw) + 2500 : 5000;
    }
    // Keeps the count even, as the explicit form does: 50.5 degrees gives 775 and then 774.
    if (n % 2 != 0) n -= 1;
    return n;
}

// Handles a ds line of any length but five words. Word 2 is either one of four quality names, from
// which all settings are derived, or the name of a correction file.
KeywordNext ds_short() {
    const std::int32_t g = iong;
    const std::string_view w = word(2);
    const std::string wrong =
        " There is something wrong with the DS correction in geometry file " + geometry_columns(40);
    const bool full = starts_with(w, "full");
    const bool precise = starts_with(w, "precise");
    const bool normal = starts_with(w, "normal");
    const bool fast = starts_with(w, "fast");

    // The names are matched by their beginning, so a file called "normal.dat" would be taken as
    // the quality "normal". Any other word turns the calculation off and the file on, with an
    // optional factor as word 3.
    if (!full && !precise && !normal && !fast) {
        ds_flag(g) = false;
        ds_f_flag(g) = true;
        ds_file(g) = std::string(ltrim(readms_word_as_written(2)));
        if (nparts == 3) number_or_stop(3, ds_corr(g), wrong);
        return KeywordNext::next_line;
    }

    ds_flag(g) = true;
    auto_ds(g) = true;
    a_cutoff(g) = 20.0f * pi / 180.0f;

    const float t = exp_par(7, g);
    const float alpha = exp_par(8, g);
    if (t >= 160.0f && alpha <= 20.0f) {
        // The product of the two ions' atomic numbers chooses the formula: helium in and out gives
        // 4 and takes the first, protons give 1 and take the second. At a scattering angle of 170
        // and incidence of 10 degrees the first gives 0.925 * 0.95 * 1.5, about 1.32, and the
        // second 0.925 * 0.925 * 1.5, about 1.28.
        if (z1(g, 1) * z1(g, 2) > 2) {
            xdmin_ds(g) =
                (0.975f - (t - 160.0f) * 0.1f / 20.0f) * (alpha * 0.05f / 20.0f + 0.925f) * 1.5f;
        } else {
            xdmin_ds(g) =
                (0.95f - (t - 160.0f) * 0.05f / 20.0f) * (alpha * 0.05f / 20.0f + 0.9f) * 1.5f;
        }
    } else {
        xdmin_ds(g) = 1.5f;
    }
    p_cutoff(g) = 2.0f;
    // The larger of the two angles sets the count, so the exit angle must already be known from
    // the head.
    np(g) = automatic_directions(std::max(std::fabs(exp_par(8, g)), std::fabs(exp_par(9, g))));
    ds_grazing(g) = true;
    // The qualities differ in the rejection level, lowest for full. Normal and fast share 0.03,
    // and only ds_fast tells them apart.
    if (full) {
        ds_reject(g) = 1.0e-5f;
    } else if (precise) {
        ds_reject(g) = 0.01f;
    } else if (normal) {
        ds_reject(g) = 0.03f;
    } else {
        ds_reject(g) = 0.03f;
        ds_fast(g) = true;
    }

    // The words after the quality are optional: "ds normal 1.2" sets ds_corr to 1.2, and "ds
    // normal nolow 1.2" sets the nolow switch as well.
    if (nparts == 2) {
        auto_ds_nolow(g) = false;
    } else if (word_starts(3, "nolow")) {
        auto_ds_nolow(g) = true;
        if (nparts == 4) number_or_stop(4, ds_corr(g), wrong);
    } else if (nparts == 3) {
        number_or_stop(3, ds_corr(g), wrong);
    }
    return KeywordNext::next_line;
}

KeywordNext do_ds() {
    // The word count alone picks the form.
    return nparts == 5 ? ds_explicit() : ds_short();
}

// ------------------------------------------------------------------ stopping models

struct StoppingModel {
    // The value stored in zblmstar for this model.
    std::int32_t code;
    const char* all_line;  // the one-word line
    const char* name;      // the name in the per-target line
    bool short_target;     // the target word must be at most 5 characters too
};

// A keyword alone sets the model for both ions in all listed elements. With two more words, an ion
// and a target, it sets one combination; any other word count is ignored without a message.
KeywordNext stopping_model(const StoppingModel& s) {
    const std::int32_t g = iong;
    if (nparts == 1) {
        set_zblmstar_all(g, s.code);
        say(s.all_line);
        return KeywordNext::next_line;
    }
    if (nparts != 3) return KeywordNext::next_line;
    // Names are held in five characters. A longer word would be cut and might then match another
    // name, so the line is dropped.
    if (lparts(2) > 5 || (s.short_target && lparts(3) > 5)) return KeywordNext::next_line;

    FText<5> ion(word(2));
    // Copied before ID is given the word, so the message shows the ion as the line has it.
    const FText<5> ion_as_written = ion;
    const ElementId id = ID(ion, -1);
    const std::int32_t i = readms_element(word(3));
    if (i == 0) return KeywordNext::next_line;
    const std::string line = fmt("(A,A,A,A5,A,I2)", " ", s.name, " stopping for ion ",
                                 ion_as_written.str(), " in target Z=", z(i));
    for (std::int32_t k = 1; k <= 2; ++k) {
        // Both atomic number and mass must agree. When the two ions are the same, both entries are
        // set and the message appears twice; an ion that is neither changes nothing.
        if (id.Z == z1(g, k) && id.mass == m1(g, k)) {
            zblmstar(g, k, i) = s.code;
            say(line);
        }
    }
    return KeywordNext::next_line;
}

KeywordNext do_mstar() {
    return stopping_model({3, " MSTAR stopping override for all elements", "MSTAR", true});
}

KeywordNext do_zbl00() {
    return stopping_model({2, " ZBL2000 stopping override for all elements", "ZBL2000", false});
}

KeywordNext do_srim() {
    return stopping_model({4, " SRIM stopping override for all elements", "SR2003", false});
}

KeywordNext do_zbl90() {
    return stopping_model({1, " ZBL1990 stopping override all elements", "ZBL1990", false});
}

// ------------------------------------------------------------------ straggling, cross-section fit

std::string foil_message() {
    return " There is something wrong with the foil in geometry file " + geometry_columns(12);
}

// Shared by bohr (flag 1) and chu (flag 0), which store their factor in the same f_strag, so the
// later line wins. The line has no effect when convolute_fwhm is 0.
KeywordNext straggling(std::int32_t bohr_flag) {
    if (nparts != 2 || convolute_fwhm == 0) return KeywordNext::next_line;
    const std::int32_t g = iong;
    number_or_stop(2, f_strag(g), foil_message());
    if (f_strag(g) > 0.0f) {
        flagbohr(g) = bohr_flag;
        flagfwhm(g) = 2;
        for (std::int32_t i = 1; i <= nels; ++i) {
            // An element with a DEPTH energy spread keeps it.
            if (fwhmconv(g, i) != 3 && fwhmconv(g, i) != 4) fwhmconv(g, i) = 2;
        }
    } else {
        // A factor of zero or less cancels the setting and gives the elements the run-wide
        // convolute_fwhm again.
        flagbohr(g) = 0;
        flagfwhm(g) = 1;
        for (std::int32_t i = 1; i <= nels; ++i) fwhmconv(g, i) = convolute_fwhm;
    }
    return KeywordNext::next_line;
}

KeywordNext do_bohr() {
    return straggling(1);
}

KeywordNext do_chu() {
    return straggling(0);
}

KeywordNext do_cros() {
    if (nparts != 2 && nparts != 4) return KeywordNext::next_line;
    FText<5> name(word(2));
    // A name that is no known element stops the run. A known element that is not in the sample
    // passes this test but leaves the fit switches alone, and the energy limits of a four-word
    // line are still read.
    if (ID(name, -1).Z == -1) {
        stop("There is something wrong with the MCMC non-R in some geometry file");
    }
    const std::int32_t i = readms_element(word(2));
    if (i > 0) {
        fit_sigma_index = i;
        fit_sigma = true;
        fit_sigma_geom = iong;
    }
    if (nparts == 4) {
        number_or_stop(3, fit_sigma_emin, foil_message());
        number_or_stop(4, fit_sigma_emax, foil_message());
    }
    return KeywordNext::next_line;
}

// ------------------------------------------------------------------ pile-up

KeywordNext do_pile() {
    const std::int32_t g = iong;
    // These defaults are set here and not in set_defaults, so each pile line starts afresh and
    // keeps nothing of them from an earlier one. A line of one or two words does no more than
    // this.
    pile_type(g) = 0;
    pile_pur(g) = false;
    gamma_amsel(g) = 0.2f;
    TpTw(g) = 1.9f;
    purco(g) = 1.2f;
    crrc_molodtsov(g) = 2;
    r_molodtsov(g) = 1000.0f;
    blr(g) = 0.0f;
    blr_on(g) = false;
    pur_1stlost(g) = false;
    if (nparts <= 2) return KeywordNext::next_line;

    // Two letters name the method; other letters leave pile_type at 0, and the factor in word 3 is
    // still read.
    const std::string method = substring(word(2), 1, 2);
    if (method == "qh") {
        pile_type(g) = 1;
    } else if (method == "ga") {
        pile_type(g) = 2;
    } else if (method == "wg") {
        pile_type(g) = 3;
    } else if (method == "mg") {
        pile_type(g) = 4;
    }

    const std::string wrong =
        " Something wrong with the pileup correction in geometry file " + geometry_columns(40);
    number_or_stop(3, pilupfct(g), wrong);
    // Keeps the factor above zero, so after such a line it differs from the 0 that set_defaults
    // stores.
    if (pilupfct(g) < 1.0e-15f) pilupfct(g) = 1.0e-15f;
    if (nparts >= 4) {
        number_or_stop(4, pur(g), wrong);
        if (pur(g) > 0.0f) pile_pur(g) = true;
    }
    if (nparts < 5) return KeywordNext::next_line;

    // What word 5 and later ones mean depends on the method. For type 1 and for no known method
    // they are not looked at.
    switch (pile_type(g)) {
        case 2:
            number_or_stop(5, gamma_amsel(g), wrong);
            if (gamma_amsel(g) < 0.0f) {
                say(" gamma_amsel corrected to 0");
                gamma_amsel(g) = 0.0f;
            } else if (gamma_amsel(g) > 1.0f) {
                say(" gamma_amsel corrected to 1");
                gamma_amsel(g) = 1.0f;
            }
            break;
        case 3:
            number_or_stop(5, TpTw(g), wrong);
            // A negative value brings the default back instead of being moved to a limit.
            if (TpTw(g) < 0.0f) TpTw(g) = 1.9f;
            if (nparts >= 6) number_or_stop(6, purco(g), wrong);
            break;
        case 4: {
            number_or_stop(5, crrc_molodtsov(g), wrong);
            if (nparts >= 6) number_or_stop(6, r_molodtsov(g), wrong);
            if (nparts >= 7) {
                number_or_stop(7, blr(g), wrong);
                blr_on(g) = blr(g) > 0.0f;
            }
            if (nparts >= 8) {
                std::int32_t lost = 0;
                number_or_stop(8, lost, wrong);
                // Only the value 2 sets the switch; any other integer clears it.
                pur_1stlost(g) = lost == 2;
            }
            break;
        }
        default:
            break;
    }
    return KeywordNext::next_line;
}

KeywordNext ignore_line() {
    return KeywordNext::next_line;
}

KeywordRow row(std::string_view keyword, KeywordHandler handler, std::string_view routine,
               WordRule rule = WordRule::any, std::int32_t words = 0) {
    KeywordRow r;
    r.keyword = keyword;
    r.rule = rule;
    r.words = words;
    r.routine = routine;
    r.handler = std::move(handler);
    return r;
}

std::array<KeywordRow, nkeyword_rows> make_table() {
    // Order is part of the matching, because the first fitting row wins and keywords match by
    // their beginning. "dsms" has to stand before "ds", and the rows with an empty keyword, which
    // accept any first word, have to come last.
    std::array<KeywordRow, nkeyword_rows> t{
        row("ndpback", do_ndpback, "READMS_NDPBACK"),
        row("ebsfiles", do_ebsfiles, "READMS_EBSFILES"),
        row("tschalar", do_tschalar, "READMS_TSCHALAR"),
        row("path_sigma", do_path_sigma, "READMS_PATH_SIGMA"),
        row("path_data", do_path_data, "READMS_PATH_DATA"),
        row("cha_eff", do_cha_eff, "READMS_CHA_EFF"),
        row("dperror", do_dperror, "READMS_DPERROR"),
        row("eff", do_eff, "READMS_EFF"),
        row("flagvar", do_flagvar, "READMS_FLAGVAR"),
        row("strag", do_strag, "READMS_STRAG", WordRule::exactly, 2),
        row("f_as", do_f_as, "READMS_F_AS"),
        row("k_as", do_k_as, "READMS_K_AS"),
        row("x_as", do_x_as, "READMS_X_AS"),
        row("s_as", do_s_as, "READMS_S_AS"),
        row("low_e", do_low_e, "READMS_LOW_E"),
        row("xml", do_xml, "READMS_XML"),
        row("lld", do_lld, "READMS_LLD"),
        row("scre", do_scre, "READMS_SCRE"),
        row("nores", do_nores, "READMS_NORES"),
        row("allres", do_allres, "READMS_ALLRES"),
        row("ngr", do_ngr, "READMS_NGR"),
        row("dsms", do_dsms, "READMS_DSMS"),
        row("npl", do_npl, "READMS_NPL"),
        row("nco", do_nco, "READMS_NCO"),
        row("co", do_co, "READMS_CO", WordRule::exactly, 2),
        row("wdep", readms_wdep, "READMS_WDEP"),
        row("mdep", readms_mdep, "READMS_MDEP"),
        row("dept", readms_dept, "READMS_DEPT"),
        row("ds", do_ds, "READMS_DS"),
        row("mstar", do_mstar, "READMS_MSTAR"),
        row("zbl00", do_zbl00, "READMS_ZBL00"),
        row("srim", do_srim, "READMS_SRIM"),
        row("zbl90", do_zbl90, "READMS_ZBL90"),
        row("molfit", readms_stopping_keyword, "READMS_MOLFIT"),
        row("elfit", readms_stopping_keyword, "READMS_ELFIT"),
        row("molstop", readms_stopping_keyword, "READMS_MOLSTOP"),
        row("elstop", readms_stopping_keyword, "READMS_ELSTOP"),
        row("fitsc", readms_fitsc, "READMS_FITSC"),
        row("cros", do_cros, "READMS_CROS"),
        row("bohr", do_bohr, "READMS_BOHR"),
        row("chu", do_chu, "READMS_CHU"),
        row("beamfoil", readms_beamfoil, "READMS_BEAMFOIL"),
        row("foil", readms_foil, "READMS_FOIL"),
        row("dead", readms_dead, "READMS_DEAD"),
        row("active", readms_active, "READMS_ACTIVE"),
        row("nil", readms_nil, "READMS_NIL"),
        row("autol", readms_autol, "READMS_AUTOL"),
        row("pile", do_pile, "READMS_PILE"),
        row("", readms_element_line_1, "READMS_ELEMENT_LINE_1", WordRule::exactly, 1),
        row("", readms_line_3, "READMS_LINE_3", WordRule::exactly, 3),
        row("", readms_element_line_2, "READMS_ELEMENT_LINE_2", WordRule::exactly, 2),
        row("", readms_element_line_4, "READMS_ELEMENT_LINE_4", WordRule::exactly, 4),
        // Longer lines that no keyword matched carry nothing the section reads.
        row("", ignore_line, "READMS_IGNORE", WordRule::at_least, 5),
    };
    // These three settings address rows by position, counted from 0: ndpback, srim and active.
    // Inserting or moving a row above them means changing the numbers too.
    t[0].needs_ndpflag = true;
    t[31].also = "sr03";
    t[44].whole_word = true;
    return t;
}

// The count includes the keyword itself, so exactly 2 means a keyword and one more word.
bool rule_holds(const KeywordRow& r, std::int32_t nwords) {
    switch (r.rule) {
        case WordRule::exactly:
            return nwords == r.words;
        case WordRule::at_least:
            return nwords >= r.words;
        case WordRule::any:
        default:
            return true;
    }
}

bool keyword_holds(const KeywordRow& r, std::string_view word1) {
    if (r.keyword.empty()) return true;
    // A whole-word row is decided here, so its second spelling, if it had one, would not be looked
    // at.
    if (r.whole_word) return word1 == r.keyword;
    return starts_with(word1, r.keyword) || (!r.also.empty() && starts_with(word1, r.also));
}

KeywordNext dispatch() {
    // The rows with empty keywords cover one, two, three, four, and five or more words, so with
    // the table as built 0 comes back only for a line without words.
    const std::int32_t r = match_keyword_row(word(1), nparts, ndpflag(iong));
    if (r == 0) return KeywordNext::next_line;
    return readms_keywords[static_cast<std::size_t>(r - 1)].handler();
}

}  // namespace

// dispatch looks up the handler here for each line, so a changed row takes effect from the next
// line on.
std::array<KeywordRow, nkeyword_rows> readms_keywords = make_table();

// READMS calls the depth reader through this object. It must hold a function, as calling an empty
// std::function throws.
std::function<void()> read_mdepth_seam = READ_MDEPTH;

// Returns the row counted from 1, or 0 for none. Keyword, word count and ndpflag must all fit,
// otherwise the search goes on: "strag gauss x" fails the two-word rule of strag and ends in the
// general three-word row.
std::int32_t match_keyword_row(std::string_view word1, std::int32_t nwords, bool ndpflag) {
    if (nwords <= 0) return 0;
    for (std::int32_t r = 1; r <= nkeyword_rows; ++r) {
        const KeywordRow& k = readms_keywords[static_cast<std::size_t>(r - 1)];
        if (!keyword_holds(k, word1)) continue;
        if (!rule_holds(k, nwords)) continue;
        if (k.needs_ndpflag && !ndpflag) continue;
        return r;
    }
    return 0;
}

// Fetches the next record and keeps it twice: raw_record as typed and a78 in standard form.
// Splitting is left to the caller, which first checks for the end of the section. At the end of
// the file it returns false and raw_record still holds the previous record.
bool readms_read_record() {
    std::string_view line;
    if (!geo_unit.next_line(line)) return false;
    raw_record.assign(line.substr(0, std::min(line.size(), record_length)));
    set_a78(raw_record, geo_unit.name());
    STANDARD_A132();
    return true;
}

bool readms_ends_section() {
    if (a78[0] == ctrl_z) return true;
    const std::string& s = a78.str();
    return s.find_first_not_of(" \t") == std::string::npos;
}

const std::string& readms_line_as_written() {
    return raw_record;
}

// Finds word k, counted from 1 and separated by blanks or tabs, in the raw record. The result is
// padded to 132 characters, and it is all blanks when the line has fewer words, so a missing file
// name raises no error here.
std::string readms_word_as_written(std::int32_t k) {
    std::int32_t n = 0;
    std::size_t pos = 0;
    while (pos < raw_record.size()) {
        pos = raw_record.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) break;
        std::size_t end = raw_record.find_first_of(" \t", pos);
        if (end == std::string::npos) end = raw_record.size();
        if (++n == k) return fixed_width(std::string_view(raw_record).substr(pos, end - pos), 132);
        pos = end;
    }
    return fixed_width("", 132);
}

bool readms_try_number(std::int32_t k, float& value) {
    return try_number(k, value);
}

bool readms_try_number(std::int32_t k, std::int32_t& value) {
    return try_number(k, value);
}

// Names the record read last, which after an explicit ds line is the selection line. Callers count
// on it not returning: do_lld casts its number right after the check.
void readms_read_error() {
    stop(" Read error in file " + readms_geometry_file() + ", line " +
         std::to_string(geo_unit.line_number()) + ": " + std::string(rtrim(raw_record)));
}

void readms_number(std::int32_t k, float& value) {
    if (!try_number(k, value)) readms_read_error();
}

void readms_number(std::int32_t k, std::int32_t& value) {
    if (!try_number(k, value)) readms_read_error();
}

std::int32_t readms_elements(std::string_view word, const std::function<void(std::int32_t)>& each) {
    // Cut to the five characters a name can hold.
    FText<5> name(word.substr(0, std::min<std::size_t>(word.size(), 5)));
    const ElementId id = ID(name, -1);
    std::int32_t last = 0;
    if (id.Z < 0) return 0;
    for (std::int32_t i = 1; i <= nels; ++i) {
        // Atomic number, mass and imol must all agree, so isotopes of one element are kept apart.
        // An element listed twice matches twice, and each match is passed to the callback.
        if (z(i) == id.Z && m(i) == id.mass && elmol(i) == id.imol) {
            last = i;
            if (each) each(i);
        }
    }
    return last;
}

std::int32_t readms_element(std::string_view word) {
    // The empty callback is allowed. The result is the highest matching index, or 0 when the name
    // is unknown or not in the sample.
    return readms_elements(word, {});
}

std::string readms_geometry_file() {
    return std::string(trim(geoname(is, iong).str()));
}

void READMS() {
    // The extra elements that foils and layers bring in accumulate over the sample's
    // geometries, so the list starts over only with the first one.
    if (iong == 1) begin_element_list();
    // Has to come before the first record, because the handlers write over these values and many
    // of them leave what they don't mention untouched.
    set_defaults(iong);
    for (;;) {
        if (!readms_read_record()) break;
        // A backslash in the first column marks a record to skip, which unlike a blank one does
        // not end the section.
        if (a78[0] == '\\') continue;
        if (readms_ends_section()) break;
        PARSE();
        // An explicit ds line reads one record ahead. If that was a keyword line, its words are
        // now in parts and are dispatched again without reading, and this repeats if it is another
        // such ds line.
        KeywordNext next = dispatch();
        while (next == KeywordNext::dispatch_line) next = dispatch();
        if (next == KeywordNext::end_section) break;
    }
    // Done after the loop, when the whole section has been read and its settings are final,
    // wherever the line that set md_flag stood.
    if (md_flag(iong)) read_mdepth_seam();
}

}  // namespace qvr
