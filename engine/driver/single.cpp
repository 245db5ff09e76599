/*
 * Runs the simulate-only batch: SINGLE walks the samples, copies the result lines of those not
 * selected and sends each selected one through run_sample, which sets it up, treats the measured
 * spectra, simulates and reports. When talk.w holds the letter r, the sample is not left after one
 * simulation: a loop watches the time stamps of the profile, geometry and batch files and
 * simulates again on a change. The sample index and iong are shared with the called routines, so
 * both must be right before a call that depends on them.
 */
#include "engine/driver/single.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/driver/changpar.hpp"
#include "engine/driver/entry_points.hpp"
#include "engine/driver/parspec.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/signal_edges.hpp"
#include "engine/fitting/smooth.hpp"
#include "engine/input/change_inputs.hpp"
#include "engine/input/readprf.hpp"
#include "engine/output/bestfit_geo.hpp"
#include "engine/output/names.hpp"
#include "engine/output/result_text.hpp"
#include "engine/output/write_spx.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/system.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/pileup.hpp"
#include "engine/simulation/thinplur.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

SingleSeam& seam_table() {
    // Built on first use and then kept, so a member replaced through single_seam() stays replaced
    // until restore_single_seam() runs.
    static SingleSeam t = shipped_single_seam();
    return t;
}

constexpr const char* talk_w = "talk.w";
constexpr const char* talk_n = "talk.n";
constexpr std::int32_t most_smoothed_channels = 4096;

using Stamp = std::optional<platform::FileStamp>;

void remove_file(const char* name) {
    std::error_code ec;
    std::filesystem::remove(name, ec);  // a file that isn't there is no error
}

// The first character of the first line of talk.w; nothing when the file can't be opened or
// holds no line. An empty first line reads as a blank.
enum class TalkRead { missing, empty, letter };
// The argument is written only when the result is TalkRead::letter, so the caller's value survives
// a missing or empty file. The file is opened in binary, hence a line holding just a carriage
// return has to be treated as blank here.
TalkRead read_talk(char& letter) {
    std::ifstream in(talk_w, std::ios::binary);
    if (!in) return TalkRead::missing;
    std::string line;
    if (!std::getline(in, line)) return TalkRead::empty;
    letter = line.empty() || line[0] == '\r' ? ' ' : line[0];
    return TalkRead::letter;
}

std::string name_of(const FText<132>& t) {
    return std::string(trim(t.str()));
}

Stamp stamp_of(const std::string& name) {
    if (name.empty()) return std::nullopt;
    return platform::file_stamp(platform::resolve_case_blind(name));
}

std::string time_line(const char* label) {
    const platform::DateTime t = platform::now();
    return fmt("(A,I2,A,I2,A,I2)", label, t.hour, ":", t.minute, ":", t.second);
}

// The name column of the header line: " Initialising parameters sample " and ": " around
// the sample number, which takes as many columns as it has digits.
std::size_t name_column(std::int32_t sample) {
    // The label has 32 characters and the colon with its blank 2: sample 7 gives 32 + 1 + 2 = 35,
    // sample 12 gives 36. The names of further geometries then line up under the first.
    return sample < 10 ? 35u : sample < 100 ? 36u : 37u;
}

void header_lines() {
    samplelog::write(time_line(" Starting time: "));
    samplelog::write("");
    samplelog::write(fmt("(A,I3,A,I3,A,I2,A,I2)", " Allocated variables based on: nspec=", nspec,
                         " ngeom=", ngeom(is), " nmols=", nmols, " nels=", nels));
    samplelog::write(fmt("(A,I4,A,I5,A,I4,A,I5)", " inlays=", inlays, " icross=", icross,
                         " innstop=", innstop, " nchcompr_max=", nchcompr_max));
    say("");
    say(fmt("(A,I0,A,A40)", " Initialising parameters sample ", is, ": ", allnames(is, 1).str()));
}

void link_lines() {
    for (std::int32_t g = 2; g <= ngeom(is); ++g) {
        std::string line(name_column(is), ' ');
        line += fmt("(A40)", allnames(is, g).str());
        const std::int32_t link = fmultspec(is, g);
        if (link != 0) line += fmt(link < 100 ? "(A,I2,A)" : "(A,I3,A)", " (", link, ")");
        say(line);
    }
}

// Smoothing, peaks and edges, pile-up and plural scattering of the measured spectra, before
// the first simulation of the sample.
void preprocess(SingleSeam& s, FText<12>& name) {
    std::ofstream peaks;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        // iong is shared with the routines called below, so it is set again after the calls; the
        // next step then works on geometry g whatever a call left in it.
        iong = g;
        const bool treated =
            !pixeflag(g) && (smooth_data == 1 || verbosity(is) >= 1 || !pure_simulation);
        // The file is created at the first treated spectrum, so a sample with none gets no
        // peaks-and-edges file.
        if (treated && !peaks.is_open()) {
            s.FILEPEAKSEDGES(name);
            const std::string file(trim(name.str()));
            note_new_result_file(file);
            peaks.open(file, std::ios::out | std::ios::trunc | std::ios::binary);
            if (!peaks) stop(" Could not write the peaks-and-edges file " + file);
            iong = g;
        }
        if (!pixeflag(g)) {
            if (treated) {
                const std::int32_t n = nchcompr(g);
                // A longer spectrum goes on unsmoothed and without a section in the peaks file;
                // the steps after smoothing still follow.
                if (n > most_smoothed_channels) {
                    say(list_out("Not smoothing the data iong=", g,
                                 " has more than 4096 channels"));
                } else {
                    if (smooth_data == 1) say(list_out("Smoothing the data"));
                    const std::int32_t m = std::min(n, nchcompr_max);
                    for (std::int32_t c = 1; c <= m; ++c) daxx(c - 1) = data(c, g);
                    write_fmt(peaks, "(A,I3)", "Spectrum ", g);
                    peaks << '\n';
                    // SMOOTH also runs when smoothing is off, with the peaks file as its output
                    // stream; its smoothed channels replace the data only when smooth_data is 1.
                    s.SMOOTH(1, peaks);
                    iong = g;
                    if (smooth_data == 1) {
                        for (std::int32_t c = 1; c <= m; ++c) data(c, g) = sdata(c - 1);
                    }
                }
            }
            if (!pure_simulation) {
                s.XPILEUP();
                iong = g;
            }
            s.THINPLUR();
            iong = g;
        }
        // Taken after the steps above, so the copy holds the background as they left it; PIXE
        // geometries are included. The clamp keeps a channel count outside 0 to nchcompr_max from
        // running past the arrays.
        if (ds_flag(g)) {
            const std::int32_t m = std::clamp(nchcompr(g), 0, nchcompr_max);
            for (std::int32_t c = 1; c <= m; ++c) back_ds(c, g) = back(c, g);
        }
    }
    if (peaks.is_open()) peaks.close();
}

void simulate(EntryPoints& e) {
    e.INIT_NTESKSIM();
    e.PARSPEC();
    // chig0x is brought in line with the simulation just made before the report is written. It is
    // released when chig is not allocated, so values of an earlier sample cannot remain in it.
    if (chig.allocated()) {
        chig0x = chig;
    } else {
        chig0x.deallocate();
    }
    float temperature = 0.0f;
    e.WRITE(temperature);
}

// Time stamps the repeat loop watches.
struct Watch {
    Stamp talk;
    Stamp profile;
    std::vector<Stamp> geo;  // index g - 1
    Stamp batch;
};

std::string profile_name() {
    return std::string(trim(prf_name.str()));
}

std::string batch_name() {
    return name_of(namebatch);
}

// Seconds cut to 32 bits, 0 for a file without a stamp. The repeat loop decides by the full
// stamps; these short ones are only stored in dumm0_geo and dumm1_geo.
std::int32_t short_stamp(const Stamp& s) {
    return s ? static_cast<std::int32_t>(s->seconds) : 0;
}

// Called before the first simulation, so a file the user saves while that simulation runs already
// differs at the first poll, unless it is one of the result files that are stamped again.
void record_stamps(Watch& w) {
    w.talk = platform::file_stamp(talk_w);
    w.profile = stamp_of(profile_name());
    w.geo.assign(static_cast<std::size_t>(ngeom(is)), std::nullopt);
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        w.geo[static_cast<std::size_t>(g - 1)] = stamp_of(name_of(geoname(is, g)));
        dumm0_geo(g) = short_stamp(w.geo[static_cast<std::size_t>(g - 1)]);
    }
    w.batch = stamp_of(batch_name());
}

// True when both names lead to one existing file.
bool same_file(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    return std::filesystem::equivalent(platform::resolve_case_blind(a),
                                       platform::resolve_case_blind(b), ec);
}

// A simulation's report rewrites the sample's fitted profile and best-fit geometries. When the
// loop watches one of those files (a run that starts from its own result files), the stamp is
// taken again after that write: the engine's own write is no change by the user, and counting
// it as one would simulate again without end.
void restamp_own_writes(Watch& w) {
    if (same_file(profile_name(), result_file_name(ResultFile::FittedProfile, is))) {
        w.profile = stamp_of(profile_name());
    }
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        const std::string geo = name_of(geoname(is, g));
        const std::string own =
            bestfit_geo_name(result_file_name(ResultFile::FittedSpectrum, is, g));
        if (!same_file(geo, own)) continue;
        w.geo[static_cast<std::size_t>(g - 1)] = stamp_of(geo);
        dumm0_geo(g) = short_stamp(w.geo[static_cast<std::size_t>(g - 1)]);
    }
}

// One simulation of the repeat mode; what it writes itself is not taken for a change.
void simulate_watched(EntryPoints& e, Watch& w) {
    simulate(e);
    restamp_own_writes(w);
}

enum class PollResult { wait, leave, simulate };

// Checks talk.w, the profile, the geometries and the batch in that order and returns at the first
// group that calls for action. Stamps are replaced only for what was handled: if profile and batch
// are saved together, the profile is read and simulated now and the batch is found by the next
// poll.
PollResult poll(SingleSeam& s, EntryPoints& e, Watch& w) {
    const Stamp talk = platform::file_stamp(talk_w);
    if (!talk || talk != w.talk) {
        w.talk = talk;
        char letter = ' ';
        const TalkRead r = read_talk(letter);
        if (r == TalkRead::missing) return PollResult::leave;
        // An empty talk.w keeps the last letter. A letter other than t lets the polling go on; if
        // it is not r either, the next detected change is still simulated and repeat_loop then
        // ends.
        if (r == TalkRead::letter) talkflag = letter;
        if (talkflag == 't') {
            console() << " ...repeat terminated by user, exit\n";
            return PollResult::leave;
        }
    }

    // A profile being replaced has no stamp for a moment: that is no change yet.
    const Stamp profile = stamp_of(profile_name());
    if (profile && profile != w.profile) {
        w.profile = profile;
        console() << " ...PRF file changed, perform new simulation\n";
        e.READPRF();
        return PollResult::simulate;
    }

    bool geo_changed = false;
    // All geometries are gone through before returning, so several changed files cost one
    // simulation.
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        const Stamp now = stamp_of(name_of(geoname(is, g)));
        dumm1_geo(g) = short_stamp(now);
        Stamp& before = w.geo[static_cast<std::size_t>(g - 1)];
        if (now != before) {
            before = now;
            dumm0_geo(g) = dumm1_geo(g);
            // The name in 20 columns, blank-padded after it.
            console() << fmt("(A,A20,A)", "  ...GEO file ", geoname(is, g).str(),
                             " changed, perform new simulation")
                      << '\n';
            s.CHANGE_GEO(g);
            geo_changed = true;
        }
    }
    if (geo_changed) return PollResult::simulate;

    const Stamp batch = stamp_of(batch_name());
    if (batch != w.batch) {
        w.batch = batch;
        console() << " ...SPC file changed, perform new simulation\n";
        s.CHANGE_SPC();
        return PollResult::simulate;
    }
    return PollResult::wait;
}

// Simulates again on every change until the loop is left.
void repeat_loop(SingleSeam& s, EntryPoints& e, Watch& w) {
    while (talkflag == 'r') {
        console() << " ...waiting for PRF, GEO or SPC file to change or one day...\n";
        // The count restarts after each simulation, so the limit applies to the time without a
        // change. A change found on the very last poll still wins over the limit. Leaving by the
        // limit does not alter talkflag, so with r still in it SINGLE writes no talk.n.
        std::int64_t polls = 0;
        PollResult r = PollResult::wait;
        while (r == PollResult::wait) {
            s.sleep_ms(repeat_poll_ms);
            ++polls;
            r = poll(s, e, w);
            if (r == PollResult::wait && polls >= s.poll_limit) {
                console() << " ...one day passed, exit\n";
                r = PollResult::leave;
            }
        }
        if (r == PollResult::leave) return;
        simulate_watched(e, w);
    }
}

void run_sample(SingleSeam& s, EntryPoints& e) {
    flagfinal = false;
    sample_start = platform::now();
    e.ALLOC_VARS();
    e.INITSTRUCTURE();
    FText<12> logname;
    e.NAMES(logname);
    const std::string log(trim(logname.str()));
    if (!samplelog::open(log)) stop(" Could not open the sample log " + log);
    header_lines();

    e.INIT();
    e.READDATA();
    if (talkflag == 'r') {
        s.CHPAR_REPEAT();
        s.CHANGPAR_2();
    }
    link_lines();
    e.INITPIXE();
    preprocess(s, logname);

    // One geometry with ndpflag set is enough, and the guess is made once for the sample, before
    // the profile is read.
    bool ndp = false;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) ndp = ndp || ndpflag(g);
    if (ndp) s.GUESS_NDPEXP();
    e.READPRF();

    Watch watch;
    if (talkflag == 'r') {
        record_stamps(watch);
        simulate_watched(e, watch);
        repeat_loop(s, e, watch);
    } else {
        simulate(e);
    }

    samplelog::write(time_line(" Ending   time: "));
    samplelog::close();
    e.CLOSEPIXE();
    s.WRITE_SPC();
    std::string_view line;
    for (std::int32_t k = 1; k <= ngeom(is); ++k) {
        if (!fortspc_unit.next_line(line)) break;
    }
    e.DEALLOC_VARS();
}

// The repeat command holds only for a batch with one selected sample.
void read_hand_shake() {
    // The letter 0 means no command and stays when talk.w is missing or empty. A repeat command
    // with no sample or with two selected is turned back to 0 as well, and the batch then runs
    // without the loop.
    talkflag = '0';
    if (!platform::file_exists(talk_w)) return;
    char letter = '0';
    if (read_talk(letter) == TalkRead::letter) talkflag = letter;
    if (talkflag != 'r') return;
    std::int32_t selected = 0;
    for (std::int32_t s = 1; s <= nspec; ++s) {
        if (ord(s) == 1) ++selected;
    }
    if (selected != 1) {
        // No sample log is open yet: the console alone shows it.
        console() << "One and only one spectrum can be in .ORD when doing REPEAT calculation\n";
        remove_file(talk_w);
        talkflag = '0';
    }
}

}  // namespace

SingleSeam shipped_single_seam() {
    SingleSeam s;
    s.WRITE_SPC = [] { WRITE_SPC(); };
    s.DEALLOC_VARS_SPEC = [] { DEALLOC_VARS_SPEC(); };
    s.FILEPEAKSEDGES = [](FText<12>& name) { FILEPEAKSEDGES(name); };
    s.SMOOTH = [](std::int32_t mode, std::ostream& peaks) { SMOOTH(mode, peaks); };
    s.XPILEUP = [] { XPILEUP(); };
    s.THINPLUR = [] { THINPLUR(); };
    s.GUESS_NDPEXP = [] { GUESS_NDPEXP(); };
    s.CHPAR_REPEAT = [] { CHPAR_REPEAT(); };
    s.CHANGPAR_2 = [] { CHANGPAR_2(); };
    s.CHANGE_SPC = [] { CHANGE_SPC(); };
    s.CHANGE_GEO = [](std::int32_t g) { CHANGE_GEO(g); };
    s.sleep_ms = [](int ms) { platform::sleep_ms(ms); };
    return s;
}

SingleSeam& single_seam() {
    return seam_table();
}

void restore_single_seam() {
    // Assigns into the one table, so references obtained earlier from single_seam() see the
    // restored functions too.
    seam_table() = shipped_single_seam();
}

void SINGLE() {
    SingleSeam& s = single_seam();
    EntryPoints& e = entry_points();
    read_hand_shake();
    open_result_batch_units();
    try {
        for (is = 1; is <= nspec; ++is) {
            // Cleared for each sample, so that the removal after a stop concerns the files noted
            // for the sample in work and not the results of those finished before.
            forget_new_result_files();
            if (ord(is) != 1) {
                flagfinal = false;
                sample_start = platform::now();
                copy_sample_lines();
            } else {
                run_sample(s, e);
            }
            publish_result_batch();
        }
    } catch (const StopRun&) {
        // The current sample's new files go first, then the unread result lines are carried over,
        // and the exception is passed on. The steps after the loop are skipped, so this function
        // leaves talk.w in place after a stop.
        remove_new_result_files();
        keep_rest_of_result_batch();
        throw;
    }
    close_result_batch_units();
    s.DEALLOC_VARS_SPEC();
    // The command is used up by the run, so a later start does not find it again. Only an ending
    // through t is answered with talk.n.
    remove_file(talk_w);
    if (talkflag == 't') {
        std::ofstream out(talk_n, std::ios::out | std::ios::trunc | std::ios::binary);
        out << "n\n";
    }
    console() << "Simulated spectra in bFxy.DAT (b batch name, x sample number, y geometry "
                 "number)\n";
}

void CHPAR_REPEAT() {
    // 1.0e22 as the 4-byte real it is stored in.
    constexpr float free_change = 1.0e22f;
    for (std::int32_t g = 1; g <= ngeom(is); ++g) {
        for (std::int32_t k = 1; k <= nexp_par; ++k) {
            // Parameter 6, the beam energy, gets half its value, so 2000 becomes 1000, unless
            // flag4par_iong(6, g) is set; chpar then keeps what it held. The other parameters are
            // overwritten without a condition.
            if (k == 6) {
                if (!flag4par_iong(6, g)) chpar(6, g) = 0.5f * exp_par(6, g);
            } else {
                chpar(k, g) = free_change;
            }
        }
    }
}

}  // namespace qvr
