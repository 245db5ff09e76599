/*
 * Applies the geometry-file lines that ask for a depth-dependent energy spread and fills the
 * settings behind them for geometry iong. The wdep and mdep handlers share depth_run, which stores
 * the file name, flags and factors; READ_MDEPTH opens that file in a later step and combines it
 * with exp_par and the foil arrays, so those must be filled first. The dept handler instead reads
 * its table at once, smooths and scales it, and passes the element to makemoredepth_seam. In
 * fwhmconv, 4 marks an element for the first route and 3 for the second. Bad input ends the run
 * through stop.
 */
#include "engine/input/readms_depth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/readgeo.hpp"
#include "engine/physics/elements.hpp"
#include "engine/physics/interp.hpp"
#include "engine/physics/makemoredepth.hpp"
#include "engine/physics/parse.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

bool flag_depth = false;
FText<132> md_title;
std::int32_t md_nlayers = 0;

namespace {

constexpr std::int32_t depth_entries_max = 500;  // entries read from a DEPTH correction file

void shipped_makemoredepth(std::int32_t i) {
    MAKEMOREDEPTH(i);
}

std::string geo_columns(std::size_t n) {
    return fixed_width(geoname(is, iong).str(), n);
}

// Past the last word this gives an empty view instead of whatever parts holds there. The text
// belongs to the current line, so use it before another line is parsed.
std::string_view word(std::int32_t k) {
    return k >= 1 && k <= nparts ? parts(k).trimmed() : std::string_view();
}

[[noreturn]] void element_missing(std::string_view w) {
    say(fmt("(A,A5,A,A20,A)", " Element ", fixed_width(w, 5), " given in input file ",
            geo_columns(20), " is not in the structure file"));
    stop("Please correct this");
}

// Shared body of wdep and mdep; wd_flag is the one setting that differs. The words after the file
// name may be elements and up to two numbers, f_depth first and cte_depth second. Both numbers go
// to all nels elements, even when just some of them are marked with 4.
KeywordNext depth_run(bool wdepth) {
    const std::int32_t g = iong;
    if (convolute_fwhm == 0) return KeywordNext::next_line;
    d_flag(g) = true;
    md_flag(g) = true;
    if (wdepth) wd_flag(g) = true;
    flag_depth = true;
    // A 2 left by a dept line survives when this line has further words; in the other cases the
    // geometry goes to 3.
    if (!(flagfwhm(g) == 2 && nparts != 2)) flagfwhm(g) = 3;
    fmdepth(g) = readms_word_as_written(2);
    if (nparts == 2) {
        for (std::int32_t i = 1; i <= nels; ++i) fwhmconv(g, i) = 4;
        return KeywordNext::next_line;
    }
    std::int32_t numbers = 0;
    for (std::int32_t k = 3; k <= nparts; ++k) {
        const std::int32_t el = readms_element(word(k));
        if (el != 0) {
            fwhmconv(g, el) = 4;
            continue;
        }
        // Both numbers are already taken, so a further word that is no element is reported as an
        // unknown one.
        if (numbers == 2) element_missing(word(k));
        float value = 0.0f;
        if (!readms_try_number(k, value)) {
            say(" Something wrong with mult_cte or cte in MDEPTH in geometry file " +
                geo_columns(40));
            stop(" ");
        }
        if (numbers == 0) {
            for (std::int32_t i = 1; i <= nels; ++i) f_depth(g, i) = value;
            // A number directly after the file name means that no element was named before it, so
            // all are marked: "mdep file 1.2 0.5" marks each element, while "mdep file Si 1.2"
            // marks Si alone.
            if (k == 3) {
                for (std::int32_t i = 1; i <= nels; ++i) fwhmconv(g, i) = 4;
            }
        } else {
            for (std::int32_t i = 1; i <= nels; ++i) cte_depth(g, i) = value;
        }
        ++numbers;
    }
    return KeywordNext::next_line;
}

}  // namespace

std::function<void(std::int32_t)> makemoredepth_seam = shipped_makemoredepth;

void restore_makemoredepth_seam() {
    makemoredepth_seam = shipped_makemoredepth;
}

KeywordNext readms_wdep() {
    return depth_run(true);
}

KeywordNext readms_mdep() {
    return depth_run(false);
}

KeywordNext readms_dept() {
    const std::int32_t g = iong;
    // Tested before convolute_fwhm, so a line that is too short stops the run even when the
    // convolution is off.
    if (nparts < 3) {
        say(" Something wrong with DEPTH correction given in input file " + geo_columns(20) +
            ": not enough parameters");
        stop("Please correct this");
    }
    if (convolute_fwhm == 0) return KeywordNext::next_line;
    d_flag(g) = true;
    flag_depth = true;
    const std::int32_t el = readms_element(word(2));
    if (el == 0) element_missing(word(2));
    fdepth(g, el) = readms_word_as_written(3);
    fwhmconv(g, el) = 3;
    // Raised but not lowered: a 3 set by an earlier wdep or mdep line stays.
    if (flagfwhm(g) < 2) flagfwhm(g) = 2;

    const std::string name(trim(fdepth(g, el).str()));
    TextFile file;
    bool readable = file.open(platform::resolve_case_blind(name));
    // Six heading lines are skipped. A file that ends within them gets the same message as one
    // that can't be opened.
    for (int k = 0; readable && k < 6; ++k) {
        std::string skipped;
        readable = file.read_line(skipped);
    }
    if (!readable) {
        say(fmt("(A,A20,A,A20,A)", " DEPTH file ", fixed_width(name, 20), " given in input file ",
                geo_columns(20), " does not exist"));
        stop("Please correct this");
    }
    // The table holds the file's entries up to 500, as far as the energy-spread arrays reach.
    const std::int32_t room = std::min<std::int32_t>(
        depth_entries_max,
        static_cast<std::int32_t>(std::min(depth.ubound(4), de_depth.ubound(4))));
    ListReader in(file);
    std::int32_t n = 0;
    // A read that isn't Ok ends the table without a message, be it the end of the file or text
    // that is no number.
    while (n < depth_entries_max) {
        float v[4] = {};
        if (in.try_read_n(v, 4) != ReadStatus::Ok) break;
        // Tested after the read, so a file with exactly room entries passes and one more stops the
        // run. With room at 500 the loop ends first and later entries stay unread.
        if (n == room) {
            say(" DEPTH file " + name + " holds more than the " + std::to_string(room) +
                " entries the energy-spread table has room for");
            stop(" ");
        }
        ++n;
        depth(g, el, 3, n) = std::fabs(v[1]);
        depth(g, el, 1, n) = v[2];
        // 2.35482 turns a full width at half maximum into a standard deviation, and the table
        // keeps the square: 23.5482 gives 10, stored as 100.
        const float sigma = v[3] / 2.35482f;
        de_depth(g, el, 2, n) = sigma * sigma;
    }
    file.close();
    idepth(g, el) = n;

    // One pass can't resolve a run of equal values. Widths 1, 1, 1, 4 at 0, 1, 2, 3 become 1, 1,
    // 2.5, 4 in the first pass and 1, 1.75, 2.5, 4 in the second. The first and last entries have
    // one neighbour and stay as read.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::int32_t k = 2; k <= n - 1; ++k) {
            // Entry by entry: the spread column follows the width column of the same entry.
            auto width = [g, el](std::int32_t j) -> float& { return depth(g, el, 3, j); };
            auto spread = [g, el](std::int32_t j) -> float& { return de_depth(g, el, 2, j); };
            // A value equal to a neighbour becomes the straight line through both neighbours.
            auto fix = [&](auto& value) {
                float& v = value(k);
                if (v == value(k - 1) || v == value(k + 1)) {
                    v = INTERP2PTS(depth(g, el, 1, k - 1), value(k - 1), depth(g, el, 1, k + 1),
                                   value(k + 1), depth(g, el, 1, k));
                }
            };
            fix(width);
            fix(spread);
        }
    }

    if (nparts >= 4) {
        const std::string message =
            " Something wrong with mult_cte or cte in DEPTH in geometry file " + geo_columns(40);
        float f = 0.0f;
        if (!readms_try_number(4, f)) {
            say(message);
            stop(" ");
        }
        f_depth(g, el) = f;
        float c = 0.0f;
        if (nparts == 5 && !readms_try_number(5, c)) {
            say(message);
            stop(" ");
        }
        cte_depth(g, el) = c;
        if (n >= 1) {
            // Widths are stretched by f about the first one and then shifted by c: 10, 12, 16 with
            // f = 1.5 and c = 1 become 11, 14, 20. The floor of 0.001 keeps them positive.
            const float d1 = depth(g, el, 3, 1);
            for (std::int32_t k = 2; k <= n; ++k) {
                depth(g, el, 3, k) = std::max(0.001f, c + d1 + f * (depth(g, el, 3, k) - d1));
            }
            depth(g, el, 3, 1) = std::max(0.001f, d1 + c);
        }
    }
    // Comes last because the table and its length idepth must be final. The geometry isn't passed;
    // it is iong.
    makemoredepth_seam(el);
    return KeywordNext::next_line;
}

// ------------------------------------------------------------------ MDEPTH parameter file

namespace {

struct MdepthFile {
    std::string name;
    TextFile file;
    // Must stay declared after file, from which it is built: members are initialised in
    // declaration order.
    ListReader in{file};

    [[noreturn]] void problems() const {
        const std::string line = fmt("(A,A20,A)", " DEPTH file ", fixed_width(name, 20),
                                     " does not exist or has problems");
        console() << line << '\n';
        samplelog::write(line);
        stop("");
    }

    // A number record: a value that doesn't read is a fault of the file, its end the run time's
    // read error.
    template <class T>
    void number(T& value) {
        const ReadStatus st = in.try_read(value);
        if (st == ReadStatus::Error) problems();
        if (st == ReadStatus::End) in.fail();
    }

    // The first character of the next line.
    char letter() {
        // An empty line yields a blank, which the callers' letter tests refuse, as they do a
        // lower-case letter or a leading blank.
        std::string line;
        if (!file.read_line(line)) in.read();  // the end of the file: the run time's read error
        return line.empty() ? ' ' : line[0];
    }

    [[noreturn]] void bad_letter(std::string_view what) const {
        say(fmt("(A,A,A,A20,A)", " ", what, " in MDEPTH file ", fixed_width(name, 20),
                std::string(" must be either ") + (what == "Straggling" ? "B or C" : "C or R")));
        stop("Please correct that");
    }

    // After C one number serves as both width and length; after R there are two. Reading a second
    // number after C would swallow the next setting of the file.
    void shape(std::string_view what, FText<1>& letter_out, float& width, float& length) {
        const char c = letter();
        if (c != 'C' && c != 'R') bad_letter(what);
        letter_out = std::string(1, c);
        number(width);
        if (c == 'C') {
            length = width;
        } else {
            number(length);
        }
    }
};

// Proton-stopping coefficients A(Z) and B(Z) (columns 5 and 6 of pscoef.dat), Z = 1 to 92.
void read_pscoef(float (&a)[92], float (&b)[92]) {
    const std::string dir(trim(enginedir.str()));
    const std::string path = platform::resolve_case_blind(platform::join_path(dir, "pscoef.dat"));
    TextFile file;
    if (!file.open(path)) {
        const std::string text =
            " Can't find PSCOEF.DAT. Is it in the right directory? Is the path OK?";
        samplelog::write(text);
        stop(text);
    }
    ListReader in(file);
    for (int k = 0; k < 92; ++k) {
        float v[6] = {};
        in.read_n(v, 6);
        // Record k belongs to atomic number k + 1, so Z = 14 sits at index 13.
        a[k] = v[4];
        b[k] = v[5];
    }
}

}  // namespace

void READ_MDEPTH() {
    const std::int32_t g = iong;
    MdepthFile f;
    f.name = std::string(trim(fmdepth(g).str()));
    if (!f.file.open(platform::resolve_case_blind(f.name))) f.problems();

    std::string title;
    if (!f.file.read_line(title)) f.problems();
    md_title = title;
    f.number(md_t(g));
    // Kept aside for the foil branch at the end, which uses it when the geometry's foil line gave
    // no inhomogeneity.
    float inhomogeneity = 0.0f;
    f.number(inhomogeneity);
    f.in.read(md_q(g));
    // The file holds MeV and qnra keV, so 1.5 agrees with 1500. A difference above 0.1 keV is
    // reported but doesn't stop the run, which keeps the file's value.
    if (nraflag(g) && std::fabs(1000.0f * md_q(g) - qnra(g)) > 0.1f) {
        say(fmt("(A,F7.4,A,A20,A,F7.1,A,A20)", " Q value is ", md_q(g), "MeV in MDEPTH file ",
                fixed_width(f.name, 20), " and ", qnra(g), "keV in GEO file ", geo_columns(20)));
    }
    f.number(md_ex_l(g));
    f.shape("Beam shape", md_bshape(g), md_bwidth(g), md_blen(g));
    f.shape("Slit shape", md_slshape(g), md_slwidth(g), md_sllen(g));
    f.number(md_d_s(g));
    f.number(md_bes(g));
    f.number(md_as(g));
    const char strag = f.letter();
    if (strag != 'B' && strag != 'C') f.bad_letter("Straggling");
    md_strag(g) = std::string(1, strag);
    f.file.close();

    md_e0(g) = exp_par(6, g);
    md_thr(g) = exp_par(6, g) / 100.0f;
    md_depthmax(g) = 10000.0f;
    md_z1(g) = static_cast<float>(z1(g, 1));
    md_m1(g) = static_cast<std::int32_t>(std::lround(m1(g, 1)));
    md_z2(g) = static_cast<float>(z1(g, 2));
    md_m2(g) = static_cast<std::int32_t>(std::lround(m1(g, 2)));
    const float scatter = std::fabs(exp_par(7, g));
    if (geometry(g) == 1) {
        md_geo(g) = "I";
        md_alpha(g) = 90.0f - std::fabs(exp_par(8, g));
        // Opposite signs, or a zero, keep the angle; equal signs mirror it. With exp_par(7) = 165,
        // a tilt of -10 gives 165 and +10 gives 195, and alpha is 80 in both cases.
        md_theta(g) = exp_par(8, g) * exp_par(7, g) <= 0.0f ? scatter : 360.0f - scatter;
    } else if (geometry(g) == 2) {
        md_geo(g) = "C";
        md_alpha(g) = 90.0f - std::fabs(exp_par(8, g));
        md_theta(g) = scatter;
    }
    md_abundance(g) = 1.0f;
    md_nlayers = 50;

    if (ffoil(g)) {
        float a[92] = {};
        float b[92] = {};
        read_pscoef(a, b);
        md_rag(g) = 0.0f;
        md_raa(g) = 0.0f;
        // Layer 1 alone counts here. readms_foil has divided its amounts by their sum, so both
        // results are averages weighted by composition.
        for (std::int32_t k = 1; k <= nelsfoil(g, 1); ++k) {
            const std::int32_t Z = zfoil(k, g, 1);
            const float c = cpfoil(k, g, 1);
            if (Z >= 1 && Z <= 92) {
                md_rag(g) += a[Z - 1] * c;
                md_raa(g) += b[Z - 1] * c;
            }
            FText<5> name = namefoil(k, g, 1);
            md_namefoil(k, g) = ID(name, -1).symbol;
        }
        md_f0(g) = thfoil(g, 1) / md_raa(g) / 1000.0f;
        // An inhomogeneity from the foil line is converted like the thickness above and then
        // widened from standard deviation to full width at half maximum.
        md_inh(g) =
            inhfoil(g, 1) != 0.0f ? inhfoil(g, 1) / md_raa(g) / 1000.0f * 2.35482f : inhomogeneity;
    } else {
        md_rag(g) = 0.0f;
        md_raa(g) = 0.0f;
        md_f0(g) = 0.0f;
        md_inh(g) = 0.0f;
    }
}

}  // namespace qvr
