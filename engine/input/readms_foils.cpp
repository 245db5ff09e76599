/*
 * Reads the geometry-file lines for foils, dead and active layers and the element lines with
 * scattering or film corrections, and stores them for geometry iong. A foil or dead-layer handler
 * takes the numbers of its keyword line first, because next_composition_line replaces the parsed
 * words; it then stores the composition, normalises it and enters the elements through
 * list_element into one list shared with the sample. begin_element_list has to run before that
 * list grows. The returned KeywordNext tells the caller to fetch a new line, to dispatch the line
 * already parsed, or to end the section.
 */
#include "engine/input/readms_foils.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/readgeo.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/elements.hpp"
#include "engine/physics/parse.hpp"
#include "engine/physics/stopping_data.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/platform/files.hpp"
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

namespace {

constexpr char ctrl_z = '\x1a';

void shipped_datain(std::int32_t Z, float mass, std::int32_t slot) {
    DATAIN(Z, mass, slot);
}

std::string geo_columns(std::size_t n) {
    return fixed_width(geoname(is, iong).str(), n);
}

// Doesn't return, so callers use the values they have just parsed without a further check.
[[noreturn]] void fail(const std::string& message, std::string_view stop_text = " ") {
    say(message);
    stop(stop_text);
}

std::string_view word(std::int32_t k) {
    return k >= 1 && k <= nparts ? parts(k).trimmed() : std::string_view();
}

// First five characters of word k in element-symbol case.
FText<5> element_name(std::int32_t k) {
    std::string name(word(k).substr(0, std::min<std::size_t>(word(k).size(), 5)));
    STANDARD(name);
    return FText<5>(name);
}

// The next record of the geometry file as a composition or layer line.
enum class Line { words, empty, end };
Line next_composition_line() {
    if (!readms_read_record()) return Line::end;
    if (readms_ends_section()) {
        // PARSE isn't called on this path, so without the reset nparts would still count the words
        // of the keyword line.
        nparts = 0;
        return Line::empty;
    }
    PARSE();
    return Line::words;
}

// One element of a composition: its name, atomic number, mass and amount, from words
// `first` (name) and `first` + 1 (amount). False when the element is not recognised or the
// amount is no number (`bad_amount` tells which).
struct Component {
    FText<5> name;
    std::int32_t Z = -1;
    float mass = 0.0f;
    float amount = 0.0f;
};
// Words are taken in pairs, so the caller steps first by 2. On failure c may be partly filled;
// callers stop then and don't store it.
bool read_component(std::int32_t first, Component& c, bool& bad_amount) {
    c.name = element_name(first);
    FText<5> probe = c.name;
    const ElementId id = ID(probe, -1);
    c.Z = id.Z;
    c.mass = id.mass;
    bad_amount = false;
    if (c.Z < 0) return false;
    if (!readms_try_number(first + 1, c.amount)) {
        bad_amount = true;
        return false;
    }
    return true;
}

// Divides the amounts by their sum; false when the sum is 0.
template <class Amount>
bool normalise(std::int32_t n, Amount&& amount) {
    // With n = 0 the sum is 0 as well, so a layer without elements reports false. Amounts 2 and 3
    // become 0.4 and 0.6; on false they are left as they were.
    float sum = 0.0f;
    for (std::int32_t j = 1; j <= n; ++j) sum += amount(j);
    if (sum == 0.0f) return false;
    for (std::int32_t j = 1; j <= n; ++j) amount(j) /= sum;
    return true;
}

void list_active_material() {
    // The active layer is always entered as silicon. Repeated calls are harmless, since
    // list_element returns the existing entry.
    active2nelstot(iong) = list_element("Si");
}

void list_foil(std::int32_t g) {
    for (std::int32_t l = 1; l <= nlayfoil(g); ++l) {
        for (std::int32_t j = 1; j <= nelsfoil(g, l); ++j) {
            foil2nelstot(j, g, l) = list_element(namefoil(j, g, l).str());
        }
    }
}

void list_beamfoil(std::int32_t g) {
    for (std::int32_t l = 1; l <= nlaybeamfoil(g); ++l) {
        for (std::int32_t j = 1; j <= nelsbeamfoil(g, l); ++j) {
            beamfoil2nelstot(j, g, l) = list_element(namebeamfoil(j, g, l).str());
        }
    }
}

void list_dead(std::int32_t g) {
    for (std::int32_t j = 1; j <= nelsdead(g); ++j) {
        dead2nelstot(j, g) = list_element(namedead(j, g).str());
    }
}

// ---- detector foil ----

std::string foil_message() {
    return " There is something wrong with the foil in geometry file " + geo_columns(12);
}

// An empty line ends the layer lines early: the layers from there on stay unread and hold no
// element, so their sum of amounts is 0 and the normalisation switches the foil off.
void pixe_filters(std::int32_t g) {
    ffoil(g) = true;
    if (!readms_try_number(2, nlayfoil(g))) fail(foil_message());
    // Tested before a layer is stored, as the count comes straight from the input and is used as
    // an index below.
    if (nlayfoil(g) > 10 || nlayfoil(g) > nfoil_max) {
        stop("Maximum of 10 layers in foil+dead layer allowed");
    }
    for (std::int32_t l = 1; l <= nlayfoil(g); ++l) {
        const Line line = next_composition_line();
        if (line == Line::end) fail(foil_message());
        if (line == Line::empty) {
            for (std::int32_t k = l; k <= nlayfoil(g); ++k) nelsfoil(g, k) = 0;
            return;
        }
        if (nparts % 2 == 0) fail(foil_message());
        if (!readms_try_number(1, thfoil(g, l))) fail(foil_message());
        // Word 1 is the thickness, so a valid line has an odd count: 5 words give 5 / 2 = 2
        // elements, with names at words 2 and 4.
        nelsfoil(g, l) = nparts / 2;
        for (std::int32_t j = 1; j <= nelsfoil(g, l); ++j) {
            Component c;
            bool bad_amount = false;
            if (!read_component(2 * j, c, bad_amount)) fail(foil_message());
            namefoil(j, g, l) = c.name.str();
            zfoil(j, g, l) = c.Z;
            mfoil(j, g, l) = c.mass;
            cpfoil(j, g, l) = c.amount;
        }
    }
}

// An empty composition line leaves the foil without elements, switched off as a foil whose
// amounts sum to 0.
void detector_foil(std::int32_t g) {
    ffoil(g) = true;
    nlayfoil(g) = 1;
    if (!readms_try_number(2, thfoil(g, 1))) fail(foil_message());
    // Both numbers must be taken before the composition line is fetched. Without a third word
    // inhfoil keeps its earlier value.
    if (nparts == 3 && !readms_try_number(3, inhfoil(g, 1))) fail(foil_message());
    const Line line = next_composition_line();
    if (line == Line::end) fail(foil_message());
    if (line == Line::empty) {
        nelsfoil(g, 1) = 0;
        return;
    }
    if (nparts % 2 != 0) fail(foil_message());
    // There is no thickness on this line, so the count is even: 4 words give 2 elements, with
    // names at words 1 and 3.
    nelsfoil(g, 1) = nparts / 2;
    for (std::int32_t j = 1; j <= nelsfoil(g, 1); ++j) {
        Component c;
        bool bad_amount = false;
        if (!read_component(2 * j - 1, c, bad_amount)) fail(foil_message());
        namefoil(j, g, 1) = c.name.str();
        zfoil(j, g, 1) = c.Z;
        cpfoil(j, g, 1) = c.amount;
    }
}

}  // namespace

// list_element calls this for an entry it appends, not for one it finds, so a replacement sees
// each new element with its slot.
DatainEntry datain_seam = shipped_datain;

void restore_datain_seam() {
    datain_seam = shipped_datain;
}

void begin_element_list() {
    // Entries 1 to nels are the sample's own; dropping back to nels discards what earlier foils
    // and layers appended.
    nelstot = nels;
}

// Returns the index of name in the shared list and appends it if it is new. With three sample
// elements, a first foil element unknown to the sample gets index 4, and a later layer with the
// same element gets 4 again. The comparison uses the name as given, not the symbol that ID derives
// from it.
std::int32_t list_element(std::string_view name) {
    const FText<5> wanted(name);
    for (std::int32_t k = 1; k <= nelstot; ++k) {
        if (namefull(k) == wanted) return k;
    }
    const std::int32_t room = std::min<std::int32_t>(
        {nelstot_final, static_cast<std::int32_t>(namefull.size()),
         static_cast<std::int32_t>(nname.ubound(1)), static_cast<std::int32_t>(z.ubound(1))});
    // Checked before nelstot grows, so a full list stops the run instead of writing past the
    // shortest of the arrays.
    if (nelstot >= room) {
        fail(" More elements in foils and layers than the " + std::to_string(room) +
             " element entries counted for the sample, geometry file " +
             std::string(trim(geoname(is, iong).str())));
    }
    ++nelstot;
    namefull(nelstot) = wanted;
    FText<5> probe = wanted;
    const ElementId id = ID(probe, -1);
    nname(nelstot) = id.symbol;
    z(nelstot) = id.Z;
    m(nelstot) = id.mass;
    datain_seam(id.Z, id.mass, nelstot);
    return nelstot;
}

float default_factornil(float mass) {
    const float M = mass;
    // Two fitted polynomials in nested form, joined at 56.3, where they give about 0.519 and
    // 0.511. A mass of 28 yields about 0.493 and a mass of 100 about 0.425.
    if (M <= 56.3f) {
        return (((1.864e-5f - 1.09e-7f * M) * M - 9.103e-4f) * M + 0.0109f) * M + 0.559f;
    }
    return (5.898e-6f * M - 0.00288f) * M + 0.654f;
}

// ------------------------------------------------------------------ foils

KeywordNext readms_beamfoil() {
    const std::int32_t g = iong;
    if (nparts != 2) {
        // A line with another word count reads nothing, but a beam foil that is already set still
        // gets its elements listed.
        if (fbeamfoil(g)) list_beamfoil(g);
        return KeywordNext::next_line;
    }
    if (nrpflag(g)) {
        fail(" Beamfoil not implemented for NRP in geometry file " + geo_columns(40), "");
    }
    const std::string message =
        " There is something wrong with the beam foil in geometry file " + geo_columns(12);
    fbeamfoil(g) = true;
    nlaybeamfoil(g) = 1;
    if (!readms_try_number(2, thbeamfoil(g, 1))) fail(message);
    const Line line = next_composition_line();
    if (line == Line::end) fail(message);
    // The thickness is stored and fbeamfoil is on at this point; this return and the next leave
    // the composition arrays untouched.
    if (line == Line::empty) return KeywordNext::next_line;
    // A line of odd length is no composition: it is the next keyword line.
    if (nparts % 2 != 0) return KeywordNext::dispatch_line;
    nelsbeamfoil(g, 1) = nparts / 2;
    for (std::int32_t j = 1; j <= nelsbeamfoil(g, 1); ++j) {
        Component c;
        bool bad_amount = false;
        if (!read_component(2 * j - 1, c, bad_amount)) fail(message);
        namebeamfoil(j, g, 1) = c.name.str();
        zbeamfoil(j, g, 1) = c.Z;
        cpbeamfoil(j, g, 1) = c.amount;
    }
    if (!normalise(nelsbeamfoil(g, 1),
                   [g](std::int32_t j) -> float& { return cpbeamfoil(j, g, 1); })) {
        // Amounts that sum to 0 describe no material, so the foil is switched off and its elements
        // stay out of the list.
        fbeamfoil(g) = false;
    }
    if (fbeamfoil(g)) list_beamfoil(g);
    return KeywordNext::next_line;
}

KeywordNext readms_foil() {
    const std::int32_t g = iong;
    if (nparts == 2 || nparts == 3) {
        if (pixeflag(g)) {
            pixe_filters(g);
        } else {
            detector_foil(g);
        }
        for (std::int32_t l = 1; l <= nlayfoil(g); ++l) {
            // Runs over all layers even after one has failed, but a single layer without amounts
            // switches the whole foil off. With three layers and an empty second line, layers 2
            // and 3 hold no element and ffoil ends up false.
            if (!normalise(nelsfoil(g, l),
                           [g, l](std::int32_t j) -> float& { return cpfoil(j, g, l); })) {
                ffoil(g) = false;
            }
        }
    }
    // Outside the block above, so a foil set earlier is listed even if this line had another word
    // count.
    if (ffoil(g)) list_foil(g);
    return KeywordNext::next_line;
}

KeywordNext readms_dead() {
    const std::int32_t g = iong;
    if (nparts == 2) {
        fnil(g) = true;
        // A negative factornil means that none is set yet; a value given by an earlier nil line is
        // kept.
        if (factornil(g) < 0.0f) factornil(g) = default_factornil(m1(g, 2));
        fdead(g) = true;
        if (!readms_try_number(2, thdead(g))) {
            fail(" There is something wrong with the dead layer in geometry file " +
                 geo_columns(40));
        }
        const Line line = next_composition_line();
        if (line == Line::end) {
            fail(" There is something wrong with the dead layer in geometry file " +
                 geo_columns(40));
        }
        if (line == Line::empty) {
            list_active_material();
            return KeywordNext::next_line;
        }
        if (nparts % 2 != 0) {
            // An odd count can't be pairs of name and amount, so the line is handed back as a
            // keyword line. The active layer has to be listed first, because the end of this
            // function isn't reached.
            list_active_material();
            return KeywordNext::dispatch_line;
        }
        nelsdead(g) = nparts / 2;
        for (std::int32_t j = 1; j <= nelsdead(g); ++j) {
            Component c;
            bool bad_amount = false;
            if (!read_component(2 * j - 1, c, bad_amount)) {
                fail(" There is something wrong with the dead layer in geometry file " +
                     geo_columns(bad_amount ? 40 : 12));
            }
            namedead(j, g) = c.name.str();
            zdead(j, g) = c.Z;
            mdead(j, g) = c.mass;
            cpdead(j, g) = c.amount;
        }
        if (!normalise(nelsdead(g), [g](std::int32_t j) -> float& { return cpdead(j, g); })) {
            // Switches off the dead layer alone; fnil stays on, so the active material is still
            // listed below.
            fdead(g) = false;
        }
    }
    // Dead-layer elements go in before the active material, and this order fixes their indices: if
    // gold and silicon are both new, gold gets nelstot + 1 and silicon the index after it.
    if (fdead(g)) list_dead(g);
    if (fnil(g)) list_active_material();
    return KeywordNext::next_line;
}

// ------------------------------------------------------------------ active layer

namespace {

// Must run before the thickness arrays are filled, since n comes from the input and nthick_active
// is the limit.
void check_thicknesses(std::int32_t n, std::string_view source) {
    if (n > nthick_active) {
        fail(" More than " + std::to_string(nthick_active) + " active-layer thicknesses in " +
             std::string(source));
    }
}

// The distribution file form: a count, then that many thickness and weight records.
bool read_distribution(std::int32_t g, const std::string& name) {
    // False means that the word names no usable distribution and the caller should try it as a
    // number. Too many entries stop the run instead. Entries stored before a false return don't
    // matter, because the caller overwrites the first and sets the count to 1.
    TextFile file;
    if (!file.open(platform::resolve_case_blind(name))) return false;
    ListReader in(file);
    std::int32_t n = 0;
    if (in.try_read(n) != ReadStatus::Ok) return false;
    if (n < 1) return false;
    check_thicknesses(n, name);
    float sum = 0.0f;
    for (std::int32_t j = 1; j <= n; ++j) {
        float t = 0.0f;
        float p = 0.0f;
        if (in.try_read(t, p) != ReadStatus::Ok) return false;
        thick_active(g, j) = t;
        p_thick_active(g, j) = p;
        sum += p;
    }
    // Weights that sum to 0 give no distribution: the name is then taken as a thickness.
    if (sum == 0.0f) return false;
    // Weights 1, 2, 1 become 0.25, 0.5, 0.25, so they add up to 1 like those of the other input
    // forms.
    for (std::int32_t j = 1; j <= n; ++j) p_thick_active(g, j) /= sum;
    loop_deltfoil_n(g) = n;
    return true;
}

}  // namespace

KeywordNext readms_active() {
    const std::int32_t g = iong;
    if (nparts != 2 && nparts != 4) {
        if (fnil(g)) list_active_material();
        return KeywordNext::next_line;
    }
    const std::string message =
        " There is something wrong with the dead layer in geometry file " + geo_columns(40);
    factive(g) = true;
    fnil(g) = true;
    if (factornil(g) < 0.0f) factornil(g) = default_factornil(m1(g, 2));
    if (nparts == 2) {
        const std::string name(trim(readms_word_as_written(2)));
        // The file is tried first: a word such as 300 is taken as a thickness if no file of that
        // name yields a distribution.
        if (read_distribution(g, name)) {
            flag_thick_active(g) = true;
            file_thick_active(g) = name;
            loop_function(g) = true;
        } else {
            flag_thick_active(g) = false;
            float t = 0.0f;
            if (!readms_try_number(2, t)) fail(message);
            thick_active(g, 1) = t;
            p_thick_active(g, 1) = 1.0f;
            loop_deltfoil_n(g) = 1;
        }
    } else {
        flag_thick_active(g) = false;
        float t1 = 0.0f;
        float t2 = 0.0f;
        std::int32_t n = 0;
        if (!readms_try_number(2, t1) || !readms_try_number(3, t2) || !readms_try_number(4, n) ||
            n < 1) {
            fail(message);
        }
        check_thicknesses(n, std::string(trim(geoname(is, iong).str())));
        loop_deltfoil_n(g) = n;
        for (std::int32_t j = 1; j <= n; ++j) p_thick_active(g, j) = 1.0f / static_cast<float>(n);
        // A single step takes the middle of the two limits, as the spacing below would divide by n
        // - 1 = 0.
        if (n < 2) {
            thick_active(g, 1) = (t1 + t2) * 0.5f;
        } else {
            loop_function(g) = true;
            for (std::int32_t j = 0; j < n; ++j) {
                // Both limits are included: 100, 200 and 5 give 100, 125, 150, 175, 200, each with
                // weight 0.2.
                thick_active(g, j + 1) =
                    t1 + static_cast<float>(j) * (t2 - t1) / static_cast<float>(n - 1);
            }
        }
    }
    list_active_material();
    return KeywordNext::next_line;
}

KeywordNext readms_nil() {
    const std::int32_t g = iong;
    fnil(g) = true;
    if (nparts == 2) {
        readms_number(2, factornil(g));
    } else {
        // Unlike the dead and active lines, this replaces a factor that was set before.
        factornil(g) = default_factornil(m1(g, 2));
    }
    list_active_material();
    return KeywordNext::next_line;
}

KeywordNext readms_autol() {
    const std::int32_t g = iong;
    if (nparts == 1) {
        autolayer(g) = true;
    } else if (nparts == 2 && word(2).substr(0, 3) == "off") {
        // Which flag an "off" sets depends on nrp_reswidth at this moment, so a width set by a
        // later line doesn't change the choice.
        if (nrp_reswidth(g) > 0.0f) {
            nonrpautolayer(g) = true;
        } else {
            noautolayer(g) = true;
        }
    }
    return KeywordNext::next_line;
}

// ------------------------------------------------------------------ element lines

KeywordNext readms_element_line_1() {
    const std::int32_t g = iong;
    {
        FText<5> probe(word(1).substr(0, std::min<std::size_t>(word(1).size(), 5)));
        // A name that ID doesn't know stops the run. A known element that the sample lacks gets a
        // message below, and reading goes on with the next line.
        if (ID(probe, -1).Z < 0) {
            fail(" Something wrong with geometry file " +
                     std::string(trim(geoname(is, iong).str())) + ":" + std::string(word(1)) +
                     " element not recognised",
                 "");
        }
    }
    // Looked up before the next record is parsed, because PARSE replaces word 1.
    const std::int32_t el = readms_element(word(1));
    if (el == 0) {
        say(" There is something wrong with PS corr geo file " + geo_columns(20) + ": iel=0");
        return KeywordNext::next_line;
    }
    if (!readms_read_record() || readms_ends_section()) return KeywordNext::end_section;
    PARSE();
    const std::int32_t c = nparts;
    // The word count selects the form: 5 for a full polynomial, 3 for a shortened one, 7 or 8 for
    // the regions. Another count belongs to a different kind of line, which is handed back already
    // parsed.
    if (c != 5 && c != 3 && c != 8 && c != 7) return KeywordNext::dispatch_line;
    // When readgeo_mspoly returns true, the polynomial line is consumed without its numbers being
    // read or checked. The region forms aren't affected.
    if ((c == 5 || c == 3) && readgeo_mspoly(el)) return KeywordNext::next_line;

    auto bad = [] {
        console() << " There is something wrong with the non-R/plural scatt in geometry file "
                  << geo_columns(40) << '\n';
        stop(" ");
    };
    std::int32_t cutoff = 0;
    if (!readms_try_number(1, cutoff)) bad();
    if (c == 5) {
        float a[4] = {};
        for (std::int32_t k = 0; k < 4; ++k) {
            if (!readms_try_number(k + 2, a[k])) bad();
        }
        mscutoff(el, g) = cutoff;
        for (std::int32_t k = 0; k < 4; ++k) mspoly(el, k + 1, g) = a[k];
        const float x = static_cast<float>(cutoff);
        // The cubic evaluated at the cut-off: coefficients 1, 0.001, 0, 0 with a cut-off of 200
        // give 1.2.
        val_cutoff(el, g) = ((a[3] * x + a[2]) * x + a[1]) * x + a[0];
        if (flagmsfit_standard == 1) flagmsfit(el, g) = 1;
    } else if (c == 3) {
        float a1 = 0.0f;
        float v = 0.0f;
        if (!readms_try_number(2, a1) || !readms_try_number(3, v)) bad();
        // The coefficients below divide by the cut-off and by its square.
        if (cutoff == 0) {
            fail(" Cut-off 0 of MS polynomial in geometry file " +
                     std::string(trim(geoname(is, iong).str())),
                 "");
        }
        mscutoff(el, g) = cutoff;
        mspoly(el, 1, g) = a1;
        val_cutoff(el, g) = v;
        free_mspoly(el, g) = v != 1.0f ? 2 : 1;
        chmspoly = 1000.0f;
        const float x = static_cast<float>(cutoff);
        const float a4 = -5e-9f;
        // With a4 fixed, a2 and a3 are chosen so that the cubic starts at a1 and passes through v
        // at the cut-off. For x = 200, a1 = 1.2 and v = 1, a3 is 6.5e-6 and a2 is -0.0021, and the
        // sum 1.2 - 0.42 + 0.26 - 0.04 is 1 again.
        const float a3 = (a1 - v) / (x * x) + 7.5e-9f * x;
        const float a2 = (-a3 - a4 * x) * x + (v / x - a1 / x);
        mspoly(el, 2, g) = a2;
        mspoly(el, 3, g) = a3;
        mspoly(el, 4, g) = a4;
        if (flagmsfit_standard == 1) flagmsfit(el, g) = 1;
    } else {
        // Region forms: the cut-off, for 8 words the value there, then three pairs of limits.
        float v = 1.0f;
        std::int32_t k = 2;
        // k moves on only if the value word is present, so the six limits start at word 3 of an
        // 8-word line and at word 2 of a 7-word line.
        if (c == 8 && !readms_try_number(k++, v)) bad();
        std::int32_t roi[3][2] = {};
        for (std::int32_t r = 0; r < 3; ++r) {
            for (std::int32_t s = 0; s < 2; ++s) {
                if (!readms_try_number(k++, roi[r][s])) bad();
            }
        }
        // Stored after all words have been read, so a bad number stops the run before a setting
        // changes.
        mscutoff(el, g) = cutoff;
        for (std::int32_t r = 0; r < 3; ++r) {
            for (std::int32_t s = 0; s < 2; ++s) roi_msbrel(r + 1, s + 1, g) = roi[r][s];
        }
        if (c == 8) {
            val_cutoff(el, g) = v;
            free_mspoly(el, g) = v != 1.0f ? 2 : 1;
            flag_msbrel_val_cutoff(g) = true;
            mspoly(el, 1, g) = v;
        } else {
            free_mspoly(el, g) = 2;
            flag_msbrel_val_cutoff(g) = false;
            mspoly(el, 1, g) = 1.0f;
        }
        // One element per geometry: a later region line for another element takes its place.
        iel_msbrel(g) = el;
        flag_msbrel(g) = true;
        // With these terms at 0 the polynomial starts from its constant, which is v or 1.
        mspoly(el, 2, g) = 0.0f;
        mspoly(el, 3, g) = 0.0f;
    }
    return KeywordNext::next_line;
}

KeywordNext readms_element_line_2() {
    const std::int32_t el = readms_element(word(1));
    // An element that the sample lacks is reported, and the run goes on without its file name.
    if (el != 0) {
        filenrut(el, iong, 1) = readms_word_as_written(2);
    } else {
        say(fmt("(A,A5,A,A12,A,A12)", " Element ", fixed_width(word(1), 5), " is not in STR file ",
                parname(is).str(), " but is in GEO file ", geoname(is, iong).str()));
    }
    return KeywordNext::next_line;
}

KeywordNext readms_element_line_4() {
    const std::int32_t g = iong;
    FText<5> probe(word(1).substr(0, std::min<std::size_t>(word(1).size(), 5)));
    // Both tests stop the run, also for a known element that isn't in the sample; the one-word and
    // two-word lines carry on in that case.
    if (ID(probe, -1).Z < 0) {
        fail(" Something wrong with the thin film PS correction in geometry file " +
             geo_columns(40));
    }
    const std::int32_t el = readms_element(word(1));
    if (el == 0) {
        fail(" There is something wrong with the thin film PS correction in geometry file " +
             geo_columns(40));
    }
    float f = 0.0f;
    std::int32_t lo = 0;
    std::int32_t hi = 0;
    // The factor may have decimals, while the two limits are read as integers; all three must be
    // valid before one is stored.
    if (!readms_try_number(2, f) || !readms_try_number(3, lo) || !readms_try_number(4, hi)) {
        fail(" Something wrong with the thin film PS correction in geometry file " +
             geo_columns(40));
    }
    cpstf(el, g) = f;
    clpstf(el, g) = lo;
    chpstf(el, g) = hi;
    return KeywordNext::next_line;
}

}  // namespace qvr
