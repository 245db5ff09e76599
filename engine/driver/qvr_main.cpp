/*
 * Drives the program from configuration to results. MAIN__ takes the samples in order, sends those
 * with ord 1 through run_sample and copies the old result lines of the others. Within a sample,
 * set-up, fit, final calculation and writing go through the entry-point table and share globals
 * such as is and iong. New lines collect in a file beside the result batch while a scratch copy
 * supplies the old ones, and the batch is replaced after each sample. A stop first puts the
 * remaining old lines back and is then passed on.
 */
#include "engine/driver/qvr_main.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/fundamental.hpp"
#include "engine/input/readtcn.hpp"
#include "engine/input/spec.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/copyfile.hpp"
#include "engine/output/names.hpp"
#include "engine/output/result_text.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

// The read position of this unit counts the old lines already dealt with, and publish_result_batch
// relies on it. Handling a sample therefore means consuming its old lines here as well as writing
// its new ones to spx_unit.
TextFile fortspc_unit;
std::ofstream spx_unit;
platform::DateTime sample_start;
bool flagfinal = false;
bool edoutflag = true;
float ds_recalc_ratio = 0.0f;
float mw_recalc_ratio = 0.0f;
float ms_recalc_ratio = 0.0f;

bool flagfitsc = false;
bool flagbi = false;
char talkflag = ' ';

namespace driver_state {
std::int32_t nlays = 0;
}  // namespace driver_state

namespace {

using stopping_state::iong;

void remove_file(const char* name) {
    std::error_code ec;
    std::filesystem::remove(name, ec);  // a file that isn't there is no error
}

void banner() {
    std::ostream& out = console();
    for (int i = 0; i < 24; ++i) out << '\n';
    out << ' ' << prog_name.str() << " v" << prog_version.str() << ' ' << prog_date.str() << " rev "
        << prog_revision.str() << '\n';
    out << "\n\n";
}

// The link marker of a spectrum as the log shows it; empty without a link.
std::string marker_text(std::int32_t s, std::int32_t g) {
    const std::int32_t mult = fmultspec(s, g);
    const std::int32_t charge = fchargespec(s, g);
    const std::int32_t calib = fcalibspec(s, g);
    // A multiplier outranks a charge link, and a charge link outranks a calibration link.
    // Multiplier 3 alone shows as " (  3)" and with a calibration link as " <  3>"; charge 2 with
    // calibration 4 shows only " [  2]".
    if (mult != 0 && calib == 0) return fmt("(A,I3,A)", " (", mult, ")");
    if (mult != 0) return fmt("(A,I3,A)", " <", mult, ">");
    if (charge != 0) return fmt("(A,I3,A)", " [", charge, "]");
    if (calib != 0) return fmt("(A,I3,A)", " {", calib, "}");
    return {};
}

// The fit starts from the profile file.
void start_from_profile(EntryPoints& e) {
    e.READPRF();
    const std::int32_t nlay = driver_state::nlays;
    if (nlay > nlay_max) {
        stop(fmt("(A,I3,A,I4,A)", " The profile of sample ", is, " has ", nlay,
                 " layers; at most 100 are allowed"));
    }
    if (flagsphere || flagcylinder) {
        for (std::int32_t i = 1; i <= nlay; ++i) {
            if (fvol_sphere_var(i) == 1) e.LIMIT2VOID(i);
        }
    }
    thick_int(0) = 0.0f;
    // Running sum of the thicknesses, so thick_int(i) is the depth of the bottom of layer i:
    // layers of 100 and 50 give 0, 100, 150.
    for (std::int32_t i = 1; i <= nlay; ++i) thick_int(i) = thick_int(i - 1) + thick(i);
    e.LIMIT();
    e.LIMIT();
    // The shared index itself is the loop counter, so STRAGGLING and the routines called in the
    // next loop have to leave iong as they found it.
    for (iong = 1; iong <= ngeom(is); ++iong) {
        if (!pixeflag(iong) && flagfwhm(iong) == 2) e.STRAGGLING();
    }
    for (iong = 1; iong <= ngeom(is); ++iong) {
        if (pixeflag(iong) || simsflag(iong)) continue;
        if (ds_flag(iong)) {
            e.MOLLAYERM();
            e.DOUBLE_SCATT();
            const std::int32_t nch = std::min(nchcompr(iong), nchcompr_max);
            for (std::int32_t c = 1; c <= nch; ++c) back(c, iong) = back_ds(c, iong) + counts(c);
        } else if (md_flag(iong)) {
            e.MOLLAYERM();
            e.LAYERM();
            edoutflag = false;
            e.EDOUT();
            edoutflag = true;
            e.MW_DEPTH();
        }
    }
    e.INIT_NTESKSIM();
    recalc_iong = true;
    float x2 = 0.0f;
    e.NTESKSIM(x2);
    // The local search that follows starts from this figure.
    x2_best = x2;
    // Without an allocated chig there is nothing to copy; dropping chig0x then keeps figures of an
    // earlier sample from staying behind.
    if (chig.allocated()) {
        chig0x = chig;
    } else {
        chig0x.deallocate();
    }
}

// Set-up, fit, final calculation and results of the selected sample `is`.
void run_sample(float& temperature) {
    EntryPoints& e = entry_points();
    e.ALLOC_VARS();
    FText<12> logname;
    e.NAMES(logname);
    e.INITSTRUCTURE();

    const std::string log(trim(logname.str()));
    if (!samplelog::open(log)) stop(" Could not open the sample log " + log);
    samplelog::write(log_time_line(" Starting date and time: ", platform::now()));
    say("");
    say(fmt("(A,I3,A,A40)", " Initialising parameters sample ", is, ": ", allnames(is, 1).str()));
    samplelog::write("");
    samplelog::write(fmt("(A,I3,A,I3,A,I2,A,I2)", " Allocated variables based on: nspec=", nspec,
                         " ngeom=", ngeom(is), " nmols=", nmols, " nels=", nels));
    samplelog::write(fmt("(A,I4,A,I5,A,I4,A,I5)", " inlays=", inlays, " icross=", icross,
                         " innstop=", innstop, " nchcompr_max=", nchcompr_max));

    e.INIT();
    e.READDATA();
    for (std::int32_t g = 2; g <= ngeom(is); ++g) {
        say(std::string(35, ' ') + fmt("(A40)", allnames(is, g).str()) + marker_text(is, g));
    }
    e.INITPIXE();
    e.INITIA();

    // Set again for each sample, so a value changed while one sample ran does not carry over to
    // the next.
    ds_recalc_ratio = 5.0f;
    mw_recalc_ratio = 2.0f;
    ms_recalc_ratio = 2.0f;

    // A stopping-curve fit gets no starting profile in either mode. Otherwise the local search
    // starts from the profile file, and SIMANN from a guessed profile, with INIT_NTESKSIM run
    // after the guess and before the search.
    if (local_search && driver_state::flagfitsc) {
        // The stopping-curve fit starts from the state the set-up left.
    } else if (local_search) {
        start_from_profile(e);
    } else if (!driver_state::flagfitsc) {
        e.INITIAL_GUESS_PROFILE();
        e.INIT_NTESKSIM();
        e.SIMANN(temperature);
    } else {
        e.SIMANN(temperature);
    }

    if (flagoldb != 0) e.OLDBAG();
    if (driver_state::flagbi) {
        samplelog::write(log_time_line(" BI/MCMC  date and time: ", platform::now()));
        e.CONSTRA();
        e.WRITE(temperature);
        e.NEWBAG_LATENT();
    }
    if (!driver_state::flagfitsc) {
        e.PARSPEC();
        e.CONSTRA();
    }
    e.WRITE(temperature);
    samplelog::write(log_time_line(" Ending   date and time: ", platform::now()));
    samplelog::close();
    e.CLOSEPIXE();
    e.WRITE_SPX();
    e.DEALLOC_VARS();
}

}  // namespace

std::string log_time_line(const std::string& label, const platform::DateTime& t) {
    // Day and month are padded with zeros, the time with blanks: day 5 of month 3 shows as 05/03,
    // and 9 h 7 min 3 s as " 9: 7: 3".
    return fmt("(A,I2.2,A,I2.2,A,I4,1X,I2,A,I2,A,I2)", label, t.day, "/", t.month, "/", t.year,
               t.hour, ":", t.minute, ":", t.second);
}

std::string figure_of_merit_line() {
    std::string line =
        fmt("(A,L2,A,L2)", " x2 is normalised:", x2_normalised, " and standard:", !x2_standard);
    if (!x2_standard && log_cutoff0 != log_cutoff_std) {
        line += fmt("(A,E10.3)", " log_cutoff0=", log_cutoff0);
    } else {
        line += ' ';
    }
    return line;
}

namespace {

// An existing result batch is rewritten under the name it was found as, whatever its case.
std::string result_batch_name() {
    return platform::resolve_case_blind(trim(namebatchx.str()));
}

// The result batch grows in a file beside it; the batch itself is only ever replaced whole, so
// that a run killed at any moment leaves the lines of the samples it finished.
std::string growing_result_batch() {
    return result_batch_name() + ".part";
}

std::string whole_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of the scratch copy after the first `skip`, each without its trailing blanks.
std::string scratch_lines_after(std::int32_t skip) {
    TextFile f;
    std::string rest;
    // Reads through a unit of its own, so the position of fortspc_unit does not move. skip = 4
    // returns the fifth line onwards; a scratch copy that cannot be opened gives an empty text.
    if (!f.open(platform::resolve_case_blind(fortspc_name))) return rest;
    std::string_view line;
    for (std::int32_t k = 0; f.next_line(line); ++k) {
        if (k < skip) continue;
        rest += rtrim(line.substr(0, std::min<std::size_t>(line.size(), 1000)));
        rest += '\n';
    }
    return rest;
}

void finish_result_batch() {
    std::error_code ec;
    // The growing file has the batch's own path plus a suffix, so the rename stays within one
    // directory and replaces the batch in one step.
    std::filesystem::rename(growing_result_batch(), result_batch_name(), ec);
    if (ec) stop(" Could not write the result batch " + result_batch_name());
}

}  // namespace

void open_result_batch_units() {
    const std::string spx = result_batch_name();
    COPYFILE(spx, fortspc_name);
    fortspc_unit.close();
    // The copy went to a scratch file of another case when one was there.
    if (!fortspc_unit.open(platform::resolve_case_blind(fortspc_name)))
        stop(std::string(" Could not read ") + fortspc_name);
    spx_unit.close();
    spx_unit.clear();
    spx_unit.open(growing_result_batch(), std::ios::out | std::ios::trunc | std::ios::binary);
    if (!spx_unit) stop(" Could not write the result batch " + spx);
}

void publish_result_batch() {
    if (!spx_unit.is_open()) return;
    // whole_file reads the growing file back by name and would miss lines still held in the
    // stream's buffer.
    spx_unit.flush();
    if (!spx_unit) stop(" Could not write the result batch " + result_batch_name());
    replace_file(result_batch_name(), whole_file(growing_result_batch()) +
                                          scratch_lines_after(fortspc_unit.line_number()));
}

void copy_sample_lines() {
    std::string_view line;
    for (std::int32_t k = 1; k <= ngeom(is); ++k) {
        // The scratch copy holds every line of the batch it was made from.
        if (!fortspc_unit.next_line(line)) break;
        spx_unit << rtrim(line.substr(0, std::min<std::size_t>(line.size(), 1000))) << '\n';
    }
}

void keep_rest_of_result_batch() {
    // Everything after the read position is copied, so a sample that stopped before its old lines
    // were read keeps them. With either unit closed nothing is copied.
    if (fortspc_unit.is_open() && spx_unit.is_open()) {
        std::string_view line;
        while (fortspc_unit.next_line(line)) {
            spx_unit << rtrim(line.substr(0, std::min<std::size_t>(line.size(), 1000))) << '\n';
        }
    }
    fortspc_unit.close();
    // Asked before the close, because is_open is false afterwards; without an open growing file
    // there is nothing to rename.
    const bool open = spx_unit.is_open();
    spx_unit.close();
    spx_unit.clear();
    if (open) finish_result_batch();
}

void close_result_batch_units() {
    fortspc_unit.close();
    spx_unit.close();
    // The state is not cleared after this close, so a failed write is noticed here, before the
    // rename replaces the batch.
    if (spx_unit.fail())
        stop(" Could not write the result batch " + std::string(trim(namebatchx.str())));
    finish_result_batch();
}

void MAIN__(const std::vector<std::string>& args, std::istream& in) {
    remove_file("talk.n");
    platform::sleep_ms(500);
    FUNDAMENTAL();
    banner();
    READTCN(args, in, console());
    console() << figure_of_merit_line() << '\n';
    ALLOC_VARS_0();
    namebatchx = result_file_name(ResultFile::ResultBatch, 0);
    SPEC();
    // A simulate-only run ends here, before the batch units are opened, so the loop below belongs
    // to fits alone.
    if (runtype == 0) {
        entry_points().SINGLE();
        return;
    }
    open_result_batch_units();
    float temperature = 0.0f;
    try {
        for (is = 1; is <= nspec; ++is) {
            // The record of new files starts afresh for each sample, so that a stop removes the
            // files of the interrupted sample and not those of finished ones.
            forget_new_result_files();
            flagfinal = false;
            sample_start = platform::now();
            if (ord(is) != 1) {
                copy_sample_lines();
            } else {
                run_sample(temperature);
            }
            publish_result_batch();
        }
    } catch (const StopRun&) {
        remove_new_result_files();
        keep_rest_of_result_batch();
        throw;
    }
    close_result_batch_units();
    DEALLOC_VARS_SPEC();
    remove_file("talk.w");
    console() << " \n";
}

}  // namespace qvr
