/*
 * Reads the head of one geometry and turns it into the state the simulation uses. IREADGEO sets
 * defaults, reads the head lines in their fixed order from geo_unit, and then completes the head,
 * where READGEO may first replace values from a second file. Whatever is derived (windows,
 * particle masses, exit angle, calibration on the working axis) is computed after that, so it
 * follows the replaced values. The steps share the global iong, the record a78 and its words in
 * parts and nparts, which the next record overwrites. A bad value either stops the run or, on some
 * head lines, ends the head quietly with the defaults kept for the rest.
 */
#include "engine/input/readgeo.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/channels.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/elements.hpp"
#include "engine/physics/parse.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/change_x_scale.hpp"
#include "engine/simulation/cpixeif.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

// IREADGEO neither opens nor rewinds this file: it must stand at the format line when the reading
// starts, and it is left after the last head record read.
TextFile geo_unit;

// The calibration as written, on the channels of the file. Both the head and a readgeo "calib"
// line write here, and complete_head converts the result to the working channels in exp_par 1, 2
// and 5.
float geo_gain = 2.0f;
float geo_offset = 50.0f;
float geo_quad = 0.0f;
// The geometry last recognised as NDP, 0 when there was none; set_defaults does not reset it.
std::int32_t ndp_iong = 0;

namespace {

constexpr std::size_t record_length = 132;  // characters of a head record
constexpr std::int32_t most_windows = 5;    // fit windows of a geometry (xini, xfin)

// Where the numbers being read come from, for the read error.
struct Source {
    std::string name;
    // Not owned; the file must outlive the Source. Its line number is asked for when an error is
    // reported.
    const TextFile* file = nullptr;
    std::string line;  // the record as written
};

// The line number is that of the record last read, so a value has to be checked before the next
// record is taken.
[[noreturn]] void read_error(const Source& src) {
    stop(" Read error in file " + src.name + ", line " + std::to_string(src.file->line_number()) +
         ": " + std::string(rtrim(src.line)));
}

// Reads the next record, cut to its first 132 characters, into a78. False at the end of the
// file.
bool read_record(TextFile& f) {
    std::string_view line;
    if (!f.next_line(line)) return false;
    // This loads the record alone; parts and nparts still describe the line before until PARSE
    // runs.
    set_a78(line.substr(0, std::min(line.size(), record_length)), f.name());
    return true;
}

// The same, passing over comment records (a backslash in column 1).
bool read_head_record(TextFile& f) {
    // The format line and the optional readgeo line are read with read_record instead, so a
    // backslash record is not passed over there.
    while (read_record(f)) {
        if (a78[0] != '\\') return true;
    }
    return false;
}

// A number from word k alone; false (value unchanged) when the word holds none.
template <class T>
bool try_word(std::int32_t k, T& value) {
    // The word becomes a small text of its own, so the list reader cannot run on into the next
    // word or line when this one holds no number.
    TextFile text = TextFile::from_string("word", std::string(parts(k).trimmed()));
    ListReader reader(text);
    T v{};
    if (reader.try_read(v) != ReadStatus::Ok) return false;
    value = v;
    return true;
}

// A number from word k that must be one.
template <class T>
void plain_word(std::int32_t k, T& value, const Source& src) {
    // The strict form of try_word: a word without a number stops the run with the read error,
    // where try_word leaves the choice to the caller.
    if (!try_word(k, value)) read_error(src);
}

// Drops word 1; the later words move down one place.
void remove_first_word() {
    // Used after a keyword is recognised, so that values count from word 1: "roi 10 200" becomes
    // the words 10 and 200 with nparts 2. The freed last place is cleared so that it does not
    // repeat the word before it.
    for (std::int32_t k = 1; k < nparts; ++k) {
        parts(k) = parts(k + 1);
        lparts(k) = lparts(k + 1);
    }
    if (nparts >= 1) {
        parts(nparts) = "";
        lparts(nparts) = 0;
        --nparts;
    }
}

bool starts_with(std::string_view word, std::string_view head) {
    return word.size() >= head.size() && word.substr(0, head.size()) == head;
}

std::string geometry_file() {
    return std::string(trim(geoname(is, iong).str()));
}

// A number of the head line just read that its quantity cannot take (not finite, or outside
// what it can physically be) stops the run as an unreadable one would.
void require(bool ok, const Source& src) {
    if (!ok) read_error(src);
}

bool finite(float v) {
    return std::isfinite(v);
}

// Where the fit windows of the geometry being read were last given ("geo file a.geo, line 2"),
// for the message of a region line that gives none.
std::string region_source;

void set_region_source(std::string_view kind, const Source& src) {
    // The text is built now, because the file has moved on by the time complete_head reports a
    // missing window.
    region_source = std::string(kind) + " file " + src.name + ", line " +
                    std::to_string(src.file->line_number());
}

}  // namespace

bool usable_solid_angle(float omega) {
    return std::isfinite(omega) && omega > 0.0f;
}

bool usable_angle(std::int32_t p, float degrees) {
    // The scattering angle and the tilt lie within half a turn either way (a scattering angle
    // written negative is the same scattering on the other side of the beam), the third angle
    // of a general geometry within a turn either way.
    const float limit = p == 9 ? 360.0f : 180.0f;
    // The limits themselves are allowed: 200 degrees is refused for parameters 7 and 8 but
    // accepted for 9.
    return std::isfinite(degrees) && std::fabs(degrees) <= limit;
}

namespace {

[[noreturn]] void say_and_stop(const std::string& message, std::string_view stop_text) {
    say(message);
    stop(stop_text);
}

// The words of the region line just parsed, of the geometry ("geo") or readgeo file of src,
// as pairs of first and last channels: a leading "force" word forces the kernel's region of
// geometry g; an odd count of channels, or more than five regions, stops the run. Returns the
// number of channel words.
std::int32_t region_words(std::int32_t g, std::string_view kind, std::string_view line_kind,
                          const Source& src) {
    // An odd count is how a leading "force" shows: "force 10 200" has three words, loses the first
    // and gives one region, while "10 200 300" stops the run. An empty line returns 0, which
    // complete_head refuses if no later region line replaces it.
    std::int32_t n = nparts;
    if (n % 2 == 1) {
        if (!starts_with(parts(1).str(), "force")) {
            say_and_stop("ROIs wrong in " + std::string(kind) + " file " + src.name + ", line " +
                             std::to_string(src.file->line_number()) + ": " + src.line + " (the " +
                             std::string(line_kind) + " line holds pairs of first and last channels)",
                         " ");
        }
        forceroi(g) = true;
        remove_first_word();
        --n;
    }
    // xini and xfin are filled by region number from this count, so the limit has to be checked
    // before the callers store anything.
    if (n / 2 > most_windows)
        say_and_stop(" More than 5 ROIs in " + std::string(kind) + " file " + src.name, " ");
    set_region_source(kind, src);
    return n;
}

// Sets a variation of parameter p from word k when the word holds a number; a positive one
// also switches the parameter's fit on.
void variation(std::int32_t k, std::int32_t p, std::int32_t g) {
    // A word that is no number leaves both the variation and the fit flag as they were. Zero or a
    // negative number is stored but does not switch the fit on, and the flag is not cleared here.
    float v = 0.0f;
    if (!try_word(k, v)) return;
    chpar(p, g) = v;
    if (v > 0.0f) flag4par_iong(p, g) = true;
}

// The readgeo counterpart of variation, where a word that is no number stops the run.
void plain_variation(std::int32_t k, std::int32_t p, std::int32_t g, const Source& src) {
    plain_word(k, chpar(p, g), src);
    if (chpar(p, g) > 0.0f) flag4par_iong(p, g) = true;
}

void to_radians(std::int32_t p, std::int32_t g) {
    chpar(p, g) = chpar(p, g) * pi / 180.0f;
}

// ---------------------------------------------------------------- head lines

void set_defaults(std::int32_t g) {
    // These values matter beyond a fresh start: read_head may return at an early line, and
    // whatever the remaining lines would have set then keeps its value from here.
    fmtcode(g) = 4;
    nrois(g) = 1;
    xini(g, 1) = 1;
    xfin(g, 1) = nch_original(g) != 0 ? nch_original(g) : 1024;
    forceroi(g) = false;
    region_source.clear();
    // A head without a readgeo line has no head file, whatever an earlier reading found.
    file_readgeo(g) = "";

    if (simsflag(g)) {
        ionfull(g, 1) = "4He";
        ionfull(g, 2) = "1H";
    } else {
        // A geometry that no technique flag claims is taken as RBS; the particle line can still
        // change this.
        if (!ndpflag(g) && !erdaflag(g) && !pixeflag(g) && !nraflag(g) && !nrpflag(g)) {
            rbsflag(g) = true;
        }
        ionfull(g, 1) = "4He";
        ionfull(g, 2) = nrpflag(g) ? "1H" : "4He";
    }

    if (nrpflag(g)) {
        // The energy of a point list comes from the data, so the energy line of the head is not
        // used for it.
        exp_par(6, g) = emaxnrp(g);
        nrp_reswidth(g) = 0.0f;
        md_bes(g) = 1.0f;
    } else {
        exp_par(6, g) = 2000.0f;
    }
    exp_par(10, g) = 15.0f;
    exp_par(11, g) = 0.0f;
    exp_par(7, g) = 160.0f;
    exp_par(8, g) = 0.0f;
    exp_par(9, g) = 0.0f;

    omega(g) = 1.0f;
    geometry(g) = 1;
    geo_offset = 50.0f;
    geo_gain = 2.0f;
    geo_quad = 0.0f;
}

// Reads the head lines; returns where the head ends, early or after the calibration line.
void read_head(std::int32_t g) {
    // Lines are taken strictly by position. Where try_word fails the head usually ends without a
    // message and keeps what was read, whereas plain_word and require stop the run.
    TextFile& f = geo_unit;
    const std::string name = geometry_file();
    Source src{name, &f, {}};
    // Keeps a copy of each record as soon as it is read, so that an error quotes the line its
    // value came from; a78 is changed by later steps.
    auto take = [&](bool got) {
        if (got) src.line = std::string(rtrim(a78.str()));
        return got;
    };

    // Format line, after an optional readgeo line.
    if (!take(read_record(f))) return;
    const std::string first = a78.str();
    STANDARD_A132();
    PARSE();
    if (nparts >= 1 && is_readgeo_word(parts(1).trimmed())) {
        // The file name as written: the folded copy only serves the match.
        set_a78(first, f.name());
        PARSE();
        // Without a second word the name is blank, and READGEO then returns without opening a
        // file.
        file_readgeo(g) = nparts >= 2 ? parts(2).str() : std::string();
        if (!take(read_record(f))) return;
        PARSE();
    }
    {
        std::int32_t v = 0;
        // An unreadable code ends the head here and leaves the default code 4. If just the second
        // word fails, the code read is kept.
        if (!try_word(1, v)) return;
        fmtcode(g) = v;
        if (nparts >= 2) {
            if (!try_word(2, v)) return;
            nchcompr_original(g) = v;
        }
    }

    // Region line.
    if (!take(read_head_record(f))) return;
    PARSE();
    const std::int32_t n = region_words(g, "geo", "region", src);
    nrois(g) = n / 2;
    for (std::int32_t r = 1; r <= nrois(g); ++r) {
        if (!try_word(2 * r - 1, xini(g, r))) return;
        if (!try_word(2 * r, xfin(g, r))) return;
    }
    // The windows of a point list count points, so they are cut to the number there is: 1 to 1024
    // with 300 points becomes 1 to 300. complete_head does not rescale them later.
    if (nrpflag(g)) {
        for (std::int32_t r = 1; r <= nrois(g); ++r) {
            xini(g, r) = std::min(xini(g, r), nch_original(g));
            xfin(g, r) = std::min(xfin(g, r), nch_original(g));
        }
    }
    // The single pair 0 and 1024 asks for a region chosen from the data: READDATA calls DEFINEROI
    // for a geometry marked here.
    define_roi(g) = n == 2 && xini(g, 1) == 0 && xfin(g, 1) == 1024;

    // Particle line.
    if (!take(read_head_record(f))) return;
    PARSE();
    if (simsflag(g) || nrpflag(g)) {
        ionfull(g, 1) = parts(1).str();
        ionfull(g, 2) = parts(2).str();
    } else if (nparts == 2) {
        // Two words are beam and detected particle, and comparing them selects the technique: "4He
        // X" gives PIXE, "4He 4He" RBS and "4He 1H" ERDA. rbsflag is cleared explicitly because
        // set_defaults may have set it.
        ionfull(g, 1) = parts(1).str();
        ionfull(g, 2) = parts(2).str();
        const std::string_view detected = parts(2).trimmed();
        if (detected == "X" || detected == "x") {
            ionfull(g, 2) = ionfull(g, 1);
            rbsflag(g) = false;
            pixeflag(g) = true;
        } else if (ionfull(g, 1) == ionfull(g, 2)) {
            rbsflag(g) = true;
        } else {
            erdaflag(g) = true;
            rbsflag(g) = false;
        }
        nraflag(g) = false;
    } else if (nparts == 6) {
        // Six words describe a reaction: words 1 to 4 go to namenra 1 to 4, word 5 is the number
        // for qnra, and word 6, the detected particle, becomes namenra 5. The beam is word 2.
        rbsflag(g) = false;
        nraflag(g) = true;
        for (std::int32_t k = 1; k <= 4; ++k) namenra(g, k) = parts(k).str();
        namenra(g, 5) = parts(6).str();
        const std::string_view beam = parts(2).trimmed();
        // A beam written "nn", in these three spellings, makes the reaction an NDP geometry, for
        // which complete_head reads the energy line differently.
        if (beam == "nn" || beam == "Nn" || beam == "NN") {
            ndpflag(g) = true;
            ndp_iong = g;
        }
        if (!try_word(5, qnra(g))) return;
    } else {
        say_and_stop(" Geometry " + name + ": Something wrong with ion in/out", " ");
    }

    // Energy line.
    if (!take(read_head_record(f))) return;
    if (nrpflag(g)) {
        // The line has been read although its content is not used; skipping the read would shift
        // the lines that follow.
        exp_par(6, g) = emaxnrp(g);
    } else {
        PARSE();
        plain_word(1, exp_par(6, g), src);
        // Ten GeV is far beyond any beam of this analysis and keeps the energy grids' cells
        // within integers.
        require(finite(exp_par(6, g)) && exp_par(6, g) > 0.0f && exp_par(6, g) <= 1.0e7f, src);
        if (nparts >= 2) variation(2, 6, g);
    }

    // Resolution line.
    if (!take(read_head_record(f))) return;
    PARSE();
    if (nrpflag(g)) {
        // For a point list the same words serve twice: here as md_bes and nrp_reswidth, and below
        // as exp_par 10 and 11.
        plain_word(1, md_bes(g), src);
        if (nparts >= 2) {
            plain_word(2, nrp_reswidth(g), src);
        } else {
            nrp_reswidth(g) = 0.0f;
        }
    }
    if (!try_word(1, exp_par(10, g))) return;
    if (nparts >= 2) plain_word(2, exp_par(11, g), src);
    require(finite(exp_par(10, g)) && finite(exp_par(11, g)), src);
    // The resolution can be judged only against the gain, which comes four lines later, so the
    // record and its line number are kept for that error.
    const Source resolution = src;
    const std::int32_t resolution_line = f.line_number();
    // The variation is read only for a positive resolution; with zero or a negative one the third
    // word is ignored.
    if (nparts >= 3 && exp_par(10, g) > 0.0f) variation(3, 10, g);
    if (nparts >= 4) variation(4, 11, g);

    // Geometry type line: its first character only.
    if (!take(read_head_record(f))) return;
    // The first character decides, in either case: c gives 2, g gives 3, and anything else, a
    // blank included, gives 1. The type sets how many angles are read next and how complete_head
    // finds the exit angle.
    switch (a78[0]) {
        case 'c':
        case 'C':
            geometry(g) = 2;
            break;
        case 'g':
        case 'G':
            geometry(g) = 3;
            break;
        default:
            geometry(g) = 1;
            break;
    }

    // Angle line.
    if (!take(read_head_record(f))) return;
    PARSE();
    // Words and parameters are paired explicitly because the line gives the incidence angle (8)
    // before the scattering angle (7): "10 160" sets exp_par 8 to 10 and exp_par 7 to 160.
    auto angle = [&](std::int32_t k, std::int32_t p) {
        if (!try_word(k, exp_par(p, g))) {
            say_and_stop(" Geometry " + name + ": Something wrong with energy calibration", " ");
        }
        require(usable_angle(p, exp_par(p, g)), src);
    };
    if (geometry(g) == 3) {
        angle(1, 8);
        angle(2, 7);
        angle(3, 9);
        // The variations follow in the order of the angles and count only when all three are
        // there; with four or five words they are ignored.
        if (nparts >= 6) {
            variation(5, 7, g);
            variation(4, 8, g);
            variation(6, 9, g);
            to_radians(7, g);
            to_radians(8, g);
            to_radians(9, g);
        }
    } else {
        angle(1, 8);
        angle(2, 7);
        // Two angles need two variations: word 3 belongs to the incidence angle and word 4 to the
        // scattering angle. A lone third word is ignored.
        if (nparts >= 4) {
            variation(4, 7, g);
            variation(3, 8, g);
            to_radians(7, g);
            to_radians(8, g);
        }
    }

    // Solid-angle line.
    if (!take(read_head_record(f))) return;
    PARSE();
    plain_word(1, omega(g), src);
    require(usable_solid_angle(omega(g)), src);

    // Calibration line.
    if (!take(read_head_record(f))) return;
    PARSE();
    // A PIXE geometry names a calibration file instead of giving numbers, so gain, offset and
    // quadratic term stay at their defaults. An optional second word is kept in errorpixeiong, and
    // its flag tells whether it was given.
    if (pixeflag(g)) {
        pixecalibfile(g) = parts(1).str();
        flagerrorpixeiong(g) = false;
        if (nparts == 2) {
            if (!try_word(2, errorpixeiong(g))) return;
            flagerrorpixeiong(g) = true;
        }
    } else {
        geo_quad = 0.0f;
        // The number of words selects the meaning: two are gain and offset, three put the
        // quadratic term first. Any other count stops the run.
        if (nparts == 2) {
            plain_word(1, geo_gain, src);
            plain_word(2, geo_offset, src);
        } else if (nparts == 3) {
            plain_word(1, geo_quad, src);
            plain_word(2, geo_gain, src);
            plain_word(3, geo_offset, src);
        } else {
            say_and_stop(" Geometry " + name + ": Something wrong with energy calibration", " ");
        }
        require(finite(geo_quad) && finite(geo_offset) && finite(geo_gain), src);
        // The gain must be positive before the division below. The negated comparison would refuse
        // a NaN too.
        if (!(geo_gain > 0.0f)) {
            say_and_stop(" Geometry " + name + ": Something wrong with energy calibration", " ");
        }
        // A resolution wider than a million channels leaves no channel index that holds its
        // windows; it is a misprint, not a detector.
        if (!(std::fabs(exp_par(10, g)) / geo_gain <= 1.0e6f)) {
            stop(" Read error in file " + resolution.name + ", line " +
                 std::to_string(resolution_line) + ": " + resolution.line);
        }
    }
}

// ---------------------------------------------------------------- completion

void normalise_particle(FText<5>& name) {
    // The letters d and t stand for the hydrogen isotopes and are replaced before STANDARD, so the
    // names can afterwards be compared and identified in one spelling.
    if (name == "d" || name == "D") {
        name = "2H";
    } else if (name == "t" || name == "T") {
        name = "3H";
    }
    STANDARD(name);
}

ElementId identify(const FText<5>& name) {
    // ID works on a copy, so the caller's name stays as it is whatever ID does with its argument.
    FText<5> work = name;
    return ID(work, -1);
}

// The order of the steps counts: READGEO runs first because it may replace regions, energy,
// resolution, angles and calibration, and the particles are identified before the checks that need
// their charge and mass.
void complete_head(std::int32_t g) {
    const std::string name = geometry_file();

    READGEO();

    // Every simulated and fitted channel range runs from the first window's start to the last
    // window's end: a geometry without a window has no spectrum to simulate or fit.
    if (nrois(g) < 1) {
        say_and_stop(" No region of interest in " + region_source +
                         ": the region line gives no pair of first and last channels",
                     " ");
    }

    // Forced window start.
    if (forceroi(g)) {
        // With "force 200 800", xiniforce keeps 200 and the first window becomes 1 to 800, so the
        // simulated range starts at channel 1.
        xiniforce(g) = xini(g, 1);
        xini(g, 1) = 1;
    }

    // Every window between the start of the first and the end of the last.
    const std::int32_t nr = nrois(g);
    for (std::int32_t r = 2; r <= nr; ++r) {
        // The first window's start is the lower bound for the others: with 100 to 200 and 50 to
        // 300, the second is moved to start at 100.
        if (xini(g, r) < xini(g, 1)) {
            xini(g, r) = xini(g, 1);
            say(fmt("(1X,A,' start ROI ',I5,' corrected to ',I5)", name, r, xini(g, r)));
        }
    }
    for (std::int32_t r = 1; r <= nr - 1; ++r) {
        // The last window's end is the upper bound: with 100 to 500 and 300 to 400, the first is
        // cut to end at 400.
        if (xfin(g, r) > xfin(g, nr)) {
            xfin(g, r) = xfin(g, nr);
            say(fmt("(1X,A,' end ROI ',I5,' corrected to ',I5)", name, r, xfin(g, r)));
        }
    }

    normalise_particle(ionfull(g, 1));
    normalise_particle(ionfull(g, 2));

    if (pixeflag(g)) pixe_mode = 0;

    if (nraflag(g)) {
        // All five names are brought to one spelling first, because the detected particle is found
        // below by comparing them.
        for (std::int32_t k = 1; k <= 5; ++k) normalise_particle(namenra(g, k));
        if (ndpflag(g)) ndp_iong = g;
        // The masses are not in the order of the words: the beam, word 2, goes to place 1 and word
        // 1 to place 2.
        mnra(g, 1) = identify(namenra(g, 2)).mass;
        mnra(g, 2) = identify(namenra(g, 1)).mass;
        mnra(g, 3) = identify(namenra(g, 5)).mass;
        std::int32_t detected = 0;
        std::int32_t other = 0;
        // Word 6 must name one of the two products. The detected one is stored at place 3 and its
        // partner at 4 whichever way they were written, so a detected particle listed fourth
        // changes places with the third.
        if (namenra(g, 5) == namenra(g, 3)) {
            detected = 3;
            other = 4;
        } else if (namenra(g, 5) == namenra(g, 4)) {
            detected = 4;
            other = 3;
        }
        if (detected != 0) {
            const ElementId d = identify(namenra(g, detected));
            zjnra(g, 3) = d.Z;
            mnra(g, 3) = d.mass;
            const ElementId o = identify(namenra(g, other));
            zjnra(g, 4) = o.Z;
            mnra(g, 4) = o.mass;
        }
        // The six-word line left the default particles in ionfull; beam and detected particle are
        // put there now because the identification below reads them from it.
        ionfull(g, 1) = namenra(g, 2);
        ionfull(g, 2) = namenra(g, 5);
        STANDARD(ionfull(g, 1));
        STANDARD(ionfull(g, 2));
    }

    {
        const ElementId beam = identify(ionfull(g, 1));
        z1(g, 1) = beam.Z;
        m1(g, 1) = beam.mass;
    }

    // This needs the beam's atomic number, found just above: 1 and 2 pass, and 3 or more stops the
    // run.
    if (pixeflag(g) && z1(g, 1) >= 3) {
        say_and_stop(" Geometry " + name + ": PIXE implemented in CPIXE only for H and He", " ");
    }

    if (nrpflag(g)) {
        // The mass of the second particle word has to be taken before the name is replaced by 1H,
        // which the detected-particle step below then identifies.
        mnra(g, 2) = identify(ionfull(g, 2)).mass;
        ionfull(g, 2) = "1H";
        STANDARD(ionfull(g, 2));
    }

    {
        const ElementId det = identify(ionfull(g, 2));
        z1(g, 2) = det.Z;
        m1(g, 2) = det.mass;
    }

    // Recoils of hydrogen isotopes from a 4He beam.
    if (erdaflag(g)) {
        // The recoil isotope is told by its mass: about 1.008 sets erda_1h, about 2.014 sets
        // erda_2h, and tritium at about 3.016 sets neither. Another beam clears both flags.
        const double mb = m1(g, 1);
        const double md = m1(g, 2);
        auto between = [](double v, float lo, float hi) {
            return v > static_cast<double>(lo) && v < static_cast<double>(hi);
        };
        if (between(mb, 3.99f, 4.01f) && z1(g, 1) == 2 && z1(g, 2) == 1) {
            if (between(md, 0.9f, 1.1f)) {
                erda_1h(g) = true;
                erda_2h(g) = false;
            } else {
                erda_1h(g) = false;
                erda_2h(g) = between(md, 1.9f, 2.1f);
            }
        } else {
            erda_1h(g) = false;
            erda_2h(g) = false;
        }
    }

    if (!nrpflag(g)) {
        // Saved before the NDP case replaces the energy; there too, the scale must be moved to
        // sigmandp before exp_par 6 is overwritten.
        e0_beamfoil(g) = exp_par(6, g);
        if (nraflag(g) && ndpflag(g)) {
            // Thermal neutrons: the energy line gives the cross-section scale.
            sigmandp(g) = exp_par(6, g);
            exp_par(6, g) = 0.025f;
        }
    }

    // A negative resolution without a positive second term means none at all, so -1 and 0 become 0
    // and 0. This has to precede the test for exactly zero in the element loop below.
    if (exp_par(10, g) < 0.0f && exp_par(11, g) <= 0.0f) {
        exp_par(10, g) = 0.0f;
        exp_par(11, g) = 0.0f;
    }

    flagfwhm(g) = (convolute_fwhm == 0 || pixeflag(g)) ? 0 : 2;
    for (std::int32_t i = 1; i <= nels; ++i) {
        // In mode 1 a zero resolution switches the convolution off for the elements, though
        // flagfwhm is still 2 for a geometry that is not PIXE.
        const bool none =
            convolute_fwhm == 0 || (convolute_fwhm == 1 && exp_par(10, g) == 0.0f) || pixeflag(g);
        fwhmconv(g, i) = none ? 0 : 2;
    }

    if (rbsflag(g)) {
        // The sign is dropped, so -165 is treated as 165. Below 2 degrees the run stops; from 2 up
        // to 15 it goes on with a message.
        const float t = std::fabs(exp_par(7, g));
        if (t < 2.0f) stop("Scattering angles smaller than 2deg not allowed in RBS");
        if (t < 15.0f) {
            say(list_out(
                "Attention! Rutherford+Andersen cross section verified only down to 15deg"));
        }
    }

    // Exit angle and transmission.
    {
        const float t = exp_par(7, g);
        const float a = exp_par(8, g);
        float b = exp_par(9, g);
        bool known = true;
        bool transmission = false;
        const float rad = pi / 180.0f;
        switch (geometry(g)) {
            case 1:
                // With a scattering angle of 160 and incidence 0, b is 160, which is folded to an
                // exit angle of 20 on the beam's side. With 170 and -40 the difference 210 first
                // becomes 150, then 30.
                b = std::fabs(t - a);
                if (b > 180.0f) b = 360.0f - b;
                break;
            case 2:
                // Here the two tilts combine through their cosines: 160 and 60 give a cosine of
                // about -0.47, so b is 118 and the exit angle 62.
                b = std::acos(std::cos(t * rad) * std::cos(a * rad)) / rad;
                break;
            case 3:
                break;
            default:
                known = false;
                break;
        }
        if (known) {
            // The sense is reversed between the types: an exit angle read from the file is kept as
            // written and means transmission above 90, whereas a computed b means transmission at
            // 90 or below and is folded otherwise.
            if (geometry(g) == 3) {
                transmission = b > 90.0f;
            } else if (b > 90.0f) {
                b = 180.0f - b;
            } else {
                transmission = true;
            }
            exp_par(9, g) = b;
            trans_geo(g) = transmission;
            if (transmission) {
                say(fmt("(' Transmission geometry ',A,' th_scatt,a_in,a_out=',3(F7.2))", name, t, a,
                        b));
                if (f_substrate) {
                    stop(
                        "Transmission geometry not consistent with substrate definition in STR "
                        "file");
                }
            }
        }
    }

    // Calibration on the working channel axis.
    exp_par(1, g) = geo_gain;
    exp_par(2, g) = geo_offset;
    exp_par(5, g) = geo_quad;
    flag_tocompr = true;
    {
        // No cubic term is kept: 0 goes in and the one handed back is dropped.
        float cubic = 0.0f;
        CHANGE_X_SCALE(geo_offset, geo_gain, geo_quad, 0.0f, exp_par(2, g),
                       exp_par(1, g), exp_par(5, g), cubic);
    }

    // A factor the channel-count pass did not set counts as no compression.
    const float factor = xcmprfct(g) > 0.0f ? xcmprfct(g) : 1.0f;
    if (!nrpflag(g)) {
        auto working = [&](std::int32_t x) {
            // Adding a quarter before cutting rounds up only from three quarters on: with factor
            // 4, channel 402 gives 100 and 403 gives 101. The lower limit of 1 keeps channel 1
            // from becoming 0.
            return std::max(1, static_cast<std::int32_t>(static_cast<float>(x) / factor + 0.25f));
        };
        for (std::int32_t r = 1; r <= nr; ++r) {
            xini(g, r) = working(xini(g, r));
            xfin(g, r) = working(xfin(g, r));
        }
        for (std::int32_t r = 1; r <= nr; ++r) {
            // Checked after the conversion, because nchcompr counts working channels.
            if (xfin(g, r) > nchcompr(g)) {
                xfin(g, r) = nchcompr(g);
                say(fmt("(1X,A,' last channel in fit ROI corrected to maximum value ',I5)", name,
                        nchcompr(g)));
            }
        }
    }

    if (!pixeflag(g)) {
        // For RBS and ERDA the choice depends on whether the gain divided by the compression
        // factor exceeds the resolution. With gain 8, factor 4 and resolution 15 it is 2 against
        // 15, which selects 1.
        const bool gamma = (rbsflag(g) || erdaflag(g)) && exp_par(1, g) / factor > exp_par(10, g);
        f_strag_function(g) = gamma ? 2 : 1;
    }
}

}  // namespace

// Expects iong, the technique flags and nch_original of this geometry to be set, since the
// defaults already depend on them. The defaults must come first because read_head may leave early.
void IREADGEO() {
    const std::int32_t g = iong;
    set_defaults(g);
    read_head(g);
    complete_head(g);
}

// ---------------------------------------------------------------- readgeo head file

namespace {

// One mspoly block: the element word, then the parameter line. False when the parameter line
// ends the reading of the file.
bool read_mspoly(TextFile& f, std::int32_t g, const std::string& rname) {
    // READGEO has already removed the keyword, so the element is word 1. A false return ends the
    // reading of the whole file without a message, keeping the lines handled before; an unknown
    // element or layout stops the run.
    FText<5> name5(parts(1).str());
    const std::string word(parts(1).trimmed());
    const ElementId id = ID(name5, -1);
    if (id.Z < 0) {
        say_and_stop(
            " Something wrong with readgeo file " + rname + ":" + word + " element not recognised",
            "");
    }
    const std::string no_element =
        fmt("(' There is something wrong with PS corr readgeo file ',A20,': iel=0')",
            fixed_width(rname, 20));
    std::int32_t el = 0;
    for (std::int32_t i = 1; i <= nels; ++i) {
        // Atomic number, mass and elmol must all agree exactly. The loop does not break, so the
        // last matching element is the one used.
        if (z(i) == id.Z && m(i) == id.mass && elmol(i) == id.imol) el = i;
    }
    if (el == 0) say_and_stop(no_element, "");

    std::string_view line;
    if (!f.next_line(line)) return false;
    const std::string rec(line.substr(0, std::min(line.size(), record_length)));
    // A blank line or the Ctrl-Z end mark of old text files counts as the end. The test for blank
    // comes first, so rec[0] is not read from an empty record.
    if (trim(rec).empty() || rec[0] == '\x1a') return false;
    set_a78(rec, f.name());
    STANDARD_A132();
    PARSE();
    const std::int32_t c = nparts;
    TextFile one = TextFile::from_string(rname, std::string(rtrim(a78.str())));
    ListReader in(one);
    auto a = [&](std::int32_t k) -> float& { return mspoly(el, k, g); };
    auto set_use = [&] {
        // Called by the layouts that give or imply the polynomial's coefficients (5 and 3
        // numbers), not by the two with regions.
        if (flagmsfit_standard == 1) flagmsfit(el, g) = 1;
        readgeo_mspoly(el) = true;
    };
    // The count of numbers selects the layout, so one number too many or too few changes the
    // meaning of the line or stops the run.
    switch (c) {
        case 5: {
            if (in.try_read(mscutoff(el, g), a(1), a(2), a(3), a(4)) != ReadStatus::Ok) {
                return false;
            }
            const auto x = static_cast<float>(mscutoff(el, g));
            // The value at the cut-off follows from the four coefficients: 1, 0.01, 0 and 0 with a
            // cut-off of 100 give 2.
            val_cutoff(el, g) = ((a(4) * x + a(3)) * x + a(2)) * x + a(1);
            set_use();
            break;
        }
        case 3: {
            if (in.try_read(mscutoff(el, g), a(1), val_cutoff(el, g)) != ReadStatus::Ok) {
                return false;
            }
            const float v = val_cutoff(el, g);
            free_mspoly(el, g) = v == 1.0f ? 1 : 2;
            chmspoly = 1000.0f;
            // Checked before the divisions by the cut-off below.
            if (mscutoff(el, g) == 0) {
                say_and_stop(" Cut-off 0 of MS polynomial in readgeo file " + rname, "");
            }
            // A cubic through value v at the cut-off x with a small fixed cubic term.
            const auto x = static_cast<float>(mscutoff(el, g));
            // The coefficients make the curve start at a1 and reach v at x, where its slope is
            // just half of a4 times x squared, almost flat. For a1 = 2, v = 1 and x = 100, a3 is
            // 1.0075e-4 and a2 is -0.020025; the terms 2 - 2.0025 + 1.0075 - 0.005 add up to 1.
            const float a1 = a(1);
            const float a4 = -5.0e-9f;
            const float a3 = (a1 - v) / (x * x) - 1.5f * x * a4;
            const float a2 = (v - a1) / x - (a3 + a4 * x) * x;
            a(2) = a2;
            a(3) = a3;
            a(4) = a4;
            set_use();
            break;
        }
        case 8: {
            // Cut-off and value are followed by three regions as pairs of first and last channels.
            // The polynomial starts as the constant v.
            if (in.try_read(mscutoff(el, g), val_cutoff(el, g), roi_msbrel(1, 1, g),
                            roi_msbrel(1, 2, g), roi_msbrel(2, 1, g), roi_msbrel(2, 2, g),
                            roi_msbrel(3, 1, g), roi_msbrel(3, 2, g)) != ReadStatus::Ok) {
                return false;
            }
            const float v = val_cutoff(el, g);
            free_mspoly(el, g) = v == 1.0f ? 1 : 2;
            iel_msbrel(g) = el;
            flag_msbrel_val_cutoff(g) = true;
            flag_msbrel(g) = true;
            a(1) = v;
            a(2) = 0.0f;
            a(3) = 0.0f;
            break;
        }
        case 7: {
            if (in.try_read(mscutoff(el, g), roi_msbrel(1, 1, g), roi_msbrel(1, 2, g),
                            roi_msbrel(2, 1, g), roi_msbrel(2, 2, g), roi_msbrel(3, 1, g),
                            roi_msbrel(3, 2, g)) != ReadStatus::Ok) {
                return false;
            }
            // Without a value at the cut-off the polynomial starts as the constant 1, and
            // flag_msbrel_val_cutoff records that none was given.
            free_mspoly(el, g) = 2;
            flag_msbrel(g) = true;
            iel_msbrel(g) = el;
            flag_msbrel_val_cutoff(g) = false;
            a(1) = 1.0f;
            a(2) = 0.0f;
            a(3) = 0.0f;
            break;
        }
        default:
            say_and_stop(no_element, "");
    }
    return true;
}

}  // namespace

// Values found here replace those of the head, so it must run before anything is derived from
// them. The element marks are cleared even without a readgeo file, and a file that is missing or
// does not open is passed over without a message.
void READGEO() {
    const std::int32_t g = iong;
    for (std::int32_t el = 1; el <= nels; ++el) readgeo_mspoly(el) = false;
    if (file_readgeo(g)[0] == ' ') return;

    const std::string rname(trim(file_readgeo(g).str()));
    const std::string path = platform::resolve_case_blind(rname);
    TextFile f;
    if (!platform::file_exists(path) || !f.open(path)) return;
    Source src{rname, &f, {}};

    while (read_record(f)) {
        // Kept before folding, for the read error and for the calibration file name, whose letters
        // must stay as written.
        src.line = std::string(rtrim(a78.str()));
        STANDARD_A132();
        if (a78[0] == '\\') continue;
        PARSE();
        if (nparts == 0) continue;
        // The keyword is saved before its word is dropped, so the values are numbered from 1 as on
        // the head lines. A keyword that matches none of the cases is passed over.
        const std::string key(parts(1).trimmed());
        remove_first_word();
        const std::int32_t n = nparts;

        // This keyword must match exactly, while the others need only begin the word. The head's
        // force setting is cleared first; region_words sets it again if this line has the word.
        if (key == "roi") {
            forceroi(g) = false;
            nrois(g) = region_words(g, "readgeo", "roi", src) / 2;
            for (std::int32_t r = 1; r <= nrois(g); ++r) {
                plain_word(2 * r - 1, xini(g, r), src);
                plain_word(2 * r, xfin(g, r), src);
            }
        } else if (starts_with(key, "energy")) {
            // As in the head, the energy of a point list stays the one from its data.
            if (nrpflag(g)) {
                exp_par(6, g) = emaxnrp(g);
            } else {
                plain_word(1, exp_par(6, g), src);
                if (n >= 2) plain_variation(2, 6, g, src);
            }
        } else if (starts_with(key, "fwhm")) {
            if (nrpflag(g)) {
                plain_word(1, md_bes(g), src);
                if (n >= 2) {
                    plain_word(2, nrp_reswidth(g), src);
                } else {
                    nrp_reswidth(g) = 0.0f;
                }
            }
            plain_word(1, exp_par(10, g), src);
            if (n >= 2) plain_word(2, exp_par(11, g), src);
            if (n >= 3 && exp_par(10, g) > 0.0f) plain_variation(3, 10, g, src);
            if (n >= 4) plain_variation(4, 11, g, src);
        } else if (starts_with(key, "angles")) {
            // The geometry type comes from the head, and with it the number and order of the
            // angles and variations on this line.
            if (geometry(g) == 3) {
                plain_word(1, exp_par(8, g), src);
                plain_word(2, exp_par(7, g), src);
                plain_word(3, exp_par(9, g), src);
                if (n >= 6) {
                    plain_variation(5, 7, g, src);
                    plain_variation(4, 8, g, src);
                    plain_variation(6, 9, g, src);
                    to_radians(7, g);
                    to_radians(8, g);
                    to_radians(9, g);
                }
            } else {
                plain_word(1, exp_par(8, g), src);
                plain_word(2, exp_par(7, g), src);
                if (n >= 4) {
                    plain_variation(4, 7, g, src);
                    plain_variation(3, 8, g, src);
                    to_radians(7, g);
                    to_radians(8, g);
                }
            }
        } else if (starts_with(key, "solid")) {
            plain_word(1, omega(g), src);
            require(usable_solid_angle(omega(g)), src);
        } else if (starts_with(key, "calib")) {
            if (pixeflag(g)) {
                // The calibration file's name as written, not the folded copy.
                set_a78(src.line, f.name());
                PARSE();
                remove_first_word();
                pixecalibfile(g) = parts(1).str();
                flagerrorpixeiong(g) = false;
                if (nparts == 2) {
                    plain_word(2, errorpixeiong(g), src);
                    flagerrorpixeiong(g) = true;
                }
            } else {
                // Cleared so that a line of two numbers does not keep the quadratic term of the
                // head.
                geo_quad = 0.0f;
                if (n == 2) {
                    plain_word(1, geo_gain, src);
                    plain_word(2, geo_offset, src);
                } else if (n == 3) {
                    plain_word(1, geo_quad, src);
                    plain_word(2, geo_gain, src);
                    plain_word(3, geo_offset, src);
                } else {
                    say_and_stop(
                        " Readgeo file " + rname + ": Something wrong with energy calibration",
                        " ");
                }
            }
        } else if (starts_with(key, "mspoly")) {
            // The block takes its parameter line from the same file, so the loop goes on behind
            // it; when that line cannot be used, the rest of the file is not read.
            if (!read_mspoly(f, g, rname)) return;
        }
    }
}

}  // namespace qvr
