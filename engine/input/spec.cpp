/*
 * Loads the samples and spectra of a run into the batch arrays. SPEC drives the work: when a
 * result batch exists it compares its spectrum counts with those of the batch, copies the batch
 * over it when they differ or it is missing, and then has read_batch load one of the two. Counting
 * and loading take each line through read_a78, PARSE and classify_batch_line, so both see the same
 * samples. The line lives in the shared a78 and its words in parts, and messages quote a78, so a
 * message about a line must be built before the next one is read.
 */
#include "engine/input/spec.hpp"

#include <algorithm>
#include <cmath>

#include "engine/output/copyfile.hpp"
#include "engine/physics/parse.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// " Batch file <name>, line <n>: <the line> - " for the line just read.
std::string batch_where(const TextFile& batch) {
    return " Batch file " + batch.name() + ", line " + std::to_string(batch.line_number()) + ": " +
           std::string(rtrim(a78.str())) + " - ";
}

}  // namespace

bool usable_charge(const TextFile& batch, float charge, std::string_view word) {
    // A NaN compares false here and goes on to the finite test below, while minus infinity stops
    // as a negative charge. Zero passes.
    if (charge < 0.0f)
        stop(batch_where(batch) + "a charge of " + std::string(word) +
             " is negative; it must be 0 or more");
    // False leaves the stop to the caller, which has its own opening text for refuse_charge; only
    // a negative charge ends the run inside this function.
    return std::isfinite(charge) && charge <= 1.0e12f;
}

void refuse_charge(const TextFile& batch, std::string_view text, std::string_view word) {
    say(text);
    TextFile one = TextFile::from_string("word", std::string(word));
    ListReader reader(one);
    // In double precision, so that a charge beyond the range of the stored real is still
    // told apart from one that is no finite number.
    double charge = 0.0;
    std::string why;
    // The tests run from the least readable word to the most: an empty word would otherwise be
    // reported as "a charge of  is not a number". By example, "abc" fails the read, "nan" reads
    // but is not finite, and "1e40" is finite as a double and so reaches the last branch.
    if (word.empty()) {
        why = "the line gives no charge";
    } else if (reader.try_read(charge) != ReadStatus::Ok) {
        why = "a charge of " + std::string(word) + " is not a number";
    } else if (!std::isfinite(charge)) {
        why = "a charge of " + std::string(word) + " is not finite";
    } else {
        why = "a charge of " + std::string(word) + " is above 1e12";
    }
    stop(batch_where(batch) + why);
}

void refuse_batch_value(const TextFile& batch, std::string_view text, const std::string& why) {
    say(text);
    stop(batch_where(batch) + why);
}

FText<132> namebatchx;

namespace {

// The stop texts in read_batch spell out 359 for both limits, so a change here has to be made
// there as well.
constexpr std::int32_t max_samples = 359;
constexpr std::int32_t max_spectra = 359;
constexpr std::int32_t max_stem = 129;  // a geometry or structure name without its extension

std::string name_of(std::string_view file) {
    return std::string(trim(file));
}

[[noreturn]] void spectrum_before_sample(std::string_view file) {
    stop(" Spectrum line before the first sample line in batch file " + name_of(file));
}

// The run time's read error for a value of the line just parsed.
[[noreturn]] void read_error(const TextFile& file) {
    stop(" Read error in file " + file.name() + ", line " + std::to_string(file.line_number()) +
         ": " + std::string(rtrim(a78.str())));
}

// A free-format value read from one word of the line.
template <class T>
bool read_word(std::string_view word, T& value) {
    // The word becomes a text of its own, so the read cannot run on into the next word of the
    // line.
    TextFile text = TextFile::from_string("word", std::string(word));
    ListReader reader(text);
    return reader.try_read(value) == ReadStatus::Ok;
}

// `word` is the position of the word in the parsed line, from 1. A dot anywhere in it is refused,
// because read_batch appends the extension itself: "fe.geo" would become "fe.geo.geo".
bool bad_stem(std::int32_t word) {
    return lparts(word) > max_stem || parts(word).str().find('.') != std::string::npos;
}

// Why `bad_stem` refused the name of a geometry or structure.
std::string stem_fault(const char* what, std::int32_t word) {
    // Length is tested first, as in bad_stem. What is left is the dot, so this may only be called
    // for a word that bad_stem refused.
    if (lparts(word) > max_stem) {
        return std::string("the ") + what + " name has more than " + std::to_string(max_stem) +
               " characters";
    }
    return std::string("the ") + what + " name " + std::string(parts(word).trimmed()) +
           " holds a \".\" (it is given without its extension)";
}

// A link marker: the kind is the first of ( < { [ that the word holds, the number what stands
// between its first and its last character.
struct Marker {
    std::string word;
    std::int32_t n = 0;
};

// Sets all three links on each call, so a kind that the marker does not cover becomes 0. For n =
// 2, "(2)" gives multiplicity and charge 2, "<2>" gives all three 2, "{2}" calibration only and
// "[2]" charge only.
void store_links(std::int32_t s, std::int32_t g, const Marker& m) {
    const std::string& w = m.word;
    std::int32_t mult = 0, charge = 0, calib = 0;
    if (w.find('(') != std::string::npos) {
        mult = charge = m.n;
    } else if (w.find('<') != std::string::npos) {
        mult = charge = calib = m.n;
    } else if (w.find('{') != std::string::npos) {
        calib = m.n;
    } else {
        charge = m.n;
    }
    fmultspec(s, g) = mult;
    fchargespec(s, g) = charge;
    fcalibspec(s, g) = calib;
}

// Every link of a finished sample must name another spectrum of it: a link to a spectrum that
// doesn't exist would send the set-up outside the sample's arrays. 0 stays "no link".
void check_links(std::int32_t s, const std::vector<Marker>& markers, std::string_view file) {
    // Starts at 2 because spectrum 1 comes from the sample line, which carries no marker. The
    // check waits for the whole sample so that a link may point forward: with three spectra,
    // spectrum 2 may name 1 or 3, but not 2, 4 or -1.
    for (std::int32_t g = 2; g <= ngeom(s); ++g) {
        const Marker& m = markers[static_cast<std::size_t>(g)];
        if (m.word.empty() || m.n == 0) continue;
        if (m.n < 0 || m.n > ngeom(s) || m.n == g) {
            stop(fmt("(A,A,A,I3,A,I3,A,A,A)", " Link marker ", m.word, " of spectrum ", g,
                     " of sample ", s, " in batch file ", name_of(file),
                     " names no other spectrum of that sample"));
        }
    }
}

void read_batch(const std::string& path, std::string_view file) {
    TextFile in;
    if (!in.open(platform::resolve_case_blind(path))) {
        stop(files_per_sample ? " Problem with batch the file SPX"
                              : " Problem with batch the file SPC");
    }
    // The array made beforehand sets how many samples fit, apart from the fixed limit of 359.
    const std::int32_t sample_room = static_cast<std::int32_t>(carga.size(1));
    nspec = 0;
    std::int32_t g = 0;
    std::vector<Marker> markers;  // per spectrum of the current sample, from 1
    while (read_a78(in)) {
        PARSE();
        const BatchLine kind = classify_batch_line();
        // Lines after the one that ends the batch are not read, so whatever follows it has no
        // effect.
        if (kind == BatchLine::end) break;
        if (kind == BatchLine::sample) {
            // A new sample line is the first sign that the previous sample is complete, so its
            // links are checked here, before nspec moves on.
            if (nspec > 0) check_links(nspec, markers, file);
            // The count goes up first and is tested against both limits before it is used as an
            // index.
            ++nspec;
            if (nspec > max_samples) stop(" A maximum of 359 samples are allowed");
            if (nspec > sample_room) {
                stop(" Batch file " + name_of(file) + " holds more samples than were counted");
            }
            fspec(nspec) = false;
            // With four words the verbosity entry is left as it was; only a fifth word writes it,
            // and one that does not read stops the run.
            if (nparts == 5 && !read_word(parts(5).trimmed(), verbosity(nspec))) read_error(in);
            g = 1;
            ngeom(nspec) = 1;
            // Two empty entries: index 0 is unused and index 1 belongs to the sample line. Each
            // later spectrum appends one, which keeps markers[g] in step with spectrum g.
            markers.assign(2, Marker{});
            fmultspec(nspec, 1) = fchargespec(nspec, 1) = fcalibspec(nspec, 1) = 0;
            if (bad_stem(4)) {
                refuse_batch_value(in, "Something wrong with a parameter file name in batch file",
                                   stem_fault("structure", 4));
            }
            parname(nspec) = std::string(parts(4).trimmed()) + ".str";
        } else {
            if (nspec == 0) spectrum_before_sample(file);
            // The sample line set ngeom to 1, so the first spectrum line after it becomes spectrum
            // 2.
            g = ++ngeom(nspec);
            if (g > max_spectra) stop("A maximum of 359 geometries per sample are allowed");
            if (g > ngeom_max) {
                stop(" Batch file " + name_of(file) + " holds more spectra than were counted");
            }
            Marker m;
            if (kind == BatchLine::linked) {
                m.word = std::string(parts(4).trimmed());
                // Drops the first and last character: "(12)" has size 4, so substr(1, 2) gives
                // "12". A lone bracket gives an empty piece, since a start equal to the size is
                // allowed, and the length guard keeps the subtraction from wrapping below zero.
                const std::string_view inner =
                    std::string_view(m.word).substr(1, m.word.size() >= 2 ? m.word.size() - 2 : 0);
                if (!read_word(inner, m.n)) read_error(in);
                store_links(nspec, g, m);
                fspec(nspec) = true;
            } else {
                fmultspec(nspec, g) = fchargespec(nspec, g) = fcalibspec(nspec, g) = 0;
            }
            // Appended for an unlinked spectrum too; leaving it out would shift the markers of the
            // spectra after it.
            markers.push_back(m);
        }
        if (lparts(1) > 132) {
            refuse_batch_value(in, "Something wrong with a file name in batch file",
                               "the data file name has more than 132 characters");
        }
        allnames(nspec, g) = parts(1).str();
        // The two tests below run in order, so usable_charge only sees a word that has read as a
        // number. The array entry is written after both have passed.
        float charge = 0.0f;
        // A charge scales every simulated count: one it cannot take gives no spectrum a fit
        // could reach.
        if (!read_word(parts(2).trimmed(), charge) || !usable_charge(in, charge, parts(2).trimmed()))
            refuse_charge(in, "Something wrong with a charge in batch file", parts(2).trimmed());
        carga(nspec, g) = charge;
        if (bad_stem(3)) {
            refuse_batch_value(in, "Something wrong with a geometry file name in batch file",
                               stem_fault("geometry", 3));
        }
        geoname(nspec, g) = std::string(parts(3).trimmed()) + ".geo";
    }
    // Reached with no sample when the file is empty or its first line already ends the batch.
    if (nspec < 1) stop("Something is wrong with the batch file");
    // No sample line follows the last sample, so its links are checked here.
    check_links(nspec, markers, file);
}

void report() {
    std::ostream& out = console();
    if (runtype == 0) {
        if (nspec == 1) {
            out << " Will generate spectra for 1 sample\n";
        } else {
            out << " Will generate spectra for " << nspec << " samples\n";
        }
    } else if (nspec == 1) {
        out << " Will fit 1 sample\n";
    } else {
        // I3 pads the count to three columns, so 12 samples print as " Will fit  12 samples".
        write_fmt(out, "(A,I3,A)", " Will fit ", nspec, " samples");
    }
}

}  // namespace

BatchCount count_batch(std::string_view file) {
    TextFile in;
    if (!in.open(platform::resolve_case_blind(trim(file)))) {
        stop(" A problem with batch file SPC");
    }
    BatchCount count;
    while (read_a78(in)) {
        PARSE();
        const BatchLine kind = classify_batch_line();
        if (kind == BatchLine::end) break;
        if (kind == BatchLine::sample) {
            // The sample line is itself the first spectrum, hence the 1. A sample line, two
            // spectrum lines and another sample line give {3, 1}.
            count.spectra.push_back(1);
        } else if (count.spectra.empty()) {
            // Only flagged and not counted, so that SPEC can treat such a result batch as out of
            // step instead of stopping.
            count.spectrum_before_sample = true;
        } else {
            ++count.spectra.back();
        }
    }
    return count;
}

BatchCount COUNT_SAMPLES_SPECTRA(std::string_view file) {
    BatchCount count = count_batch(file);
    if (count.spectrum_before_sample) spectrum_before_sample(file);
    return count;
}

void SPEC() {
    const std::string spc(trim(namebatch.str()));
    const std::string spx(trim(namebatchx.str()));
    const bool spx_exists = platform::file_exists(platform::resolve_case_blind(spx));
    if (spx_exists) {
        // The result batch is counted in a table of its own: it may hold more samples than
        // the batch arrays have room for.
        const BatchCount old = count_batch(spx);
        // Samples beyond the room of ngeom_aux are left out of the copy, but the comparison
        // further down still uses the full list.
        const auto kept = std::min<std::size_t>(old.spectra.size(), ngeom_aux.size());
        for (std::size_t s = 0; s < kept; ++s) {
            ngeom_aux(static_cast<FIndex>(s + 1)) = old.spectra[s];
        }
        // Runs before any copy, so a batch with a misplaced spectrum line stops the run while the
        // old result batch is still intact.
        const BatchCount now = COUNT_SAMPLES_SPECTRA(spc);
        // A result batch that can't be read as a batch never agrees: it is made again.
        const bool agree = !old.spectrum_before_sample && old.spectra == now.spectra;
        if (!agree) {
            COPYFILE(spc, spx);
            if (files_per_sample) {
                console() << " SPX bath " << spx
                          << " does not have the same number of samples or spectra as SPC " << spc
                          << "\n";
                // The fresh copy holds no earlier results, so the run falls back to the batch
                // itself; the choice of file below depends on this switch.
                files_per_sample = false;
            }
        }
    } else {
        COPYFILE(spc, spx);
        if (files_per_sample) {
            console() << " SPX bath " << spx << " does not exist, created one equal to SPC " << spc
                      << "\n";
            files_per_sample = false;
        }
    }
    if (files_per_sample) {
        read_batch(spx, spx);
    } else {
        read_batch(spc, spc);
    }
    report();
    ngeom_aux.deallocate();
}

}  // namespace qvr
