#include "engine/driver/fundamental.hpp"

#include <cstdint>

#include "engine/platform/files.hpp"
#include "engine/platform/system.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/options.hpp"
#include "engine/state/random_state.hpp"

namespace qvr {
namespace {

void set_texts_sizes_limits() {
    prog_name = "QVR";
    prog_version = "9.6i";
    prog_date = "30Riz16";
    prog_revision = "30Riz16";

    inlays_std = 2000;
    icross_std = 1000;
    innstop_std = 1000;
    icross_max = 4999;

    nlay_max = 100;
    nexp_par = 11;
    niso_max = 10;
    nfoil_max = 10;
    nsub_max = 20;
    nfoilstep_max = 2000;
    ncross_max = 5000;
    nstopfile_max = 5000;
    ngamma_max = 100;
    ngamma_total_max = 1000;
    nseg_max = 50;
    ndelta_max = 50;
    nzeta_max = 500;
    nscreen_max = 250;
    ndepth_nrp_max = 250;
    nrough_par = 4;
    nlini_max = 100;
    nel_max = 92;
}

void set_constants() {
    pi = 3.1415927f;
    sqrt2pi = 2.5066283f;
    echarge = 1.6021765e-19f;
    avogadro = 6.0221417e23f;
    emass_u = 5.4858e-4f;
    ruth_pref = 8088.5957f;
    ruth_pref2 = 1.2959356e-21f;
    log_cutoff_std = 10.0f;
    bes_min = 0.01f;
    gamma_tail = 1.0e-4f;

    pileup_a = {{0.35513693f, 0.15274353f, 0.14870599f, -0.51740748f, 0.0f}};
    pileup_b = {{0.17153287f, 0.10105515f, 0.093670778f, 0.21323866f, 0.0f}};
    pileup_c = {{-0.57870758f, -0.082833089f, -0.18135656f, 0.072162211f, 0.0f}};
    pileup_d = {{0.8923533f, 0.90200865f, 0.16535719f, 1.2089304f, 0.0f}};

    npileup_ch = 256;
    xdminx_ref = 100.0f;
    xdminx = xdminx_ref;
}

// The name of an input file of the working directory as the case-blind file system would
// find it; empty when no spelling of it exists.
std::string existing_file(std::string_view name) {
    const std::string path = platform::resolve_case_blind(name);
    return platform::file_exists(path) ? path : std::string();
}

void read_seeds() {
    const std::string path = existing_file("iseed");
    if (path.empty()) {
        seed1 = 12345;
        seed2 = 67890;
        return;
    }
    TextFile file;
    if (!file.open(path)) stop(" Problem with file " + path);
    ListReader reader(file);
    std::int32_t s1 = 0;
    std::int32_t s2 = 0;
    reader.read(s1, s2);
    if (s1 == 0 || s2 == 0) {
        // A zero asks for seeds that differ from run to run: take them from the clock.
        const platform::DateTime t = platform::now();
        s1 = t.hour - t.minute + t.second - t.hundredths + 12345;
        s2 = -3 * t.hour - t.minute + t.second + t.hundredths + 67890;
    }
    seed1 = s1;
    seed2 = s2;
}

void read_pilespeed() {
    ipilespeed = 0;
    const std::string path = existing_file("pilespeed");
    if (path.empty()) return;
    TextFile file;
    if (!file.open(path)) return;
    ListReader reader(file);
    std::int32_t value = 0;
    if (reader.try_read(value) != ReadStatus::Ok) return;
    // 1 means all channels; otherwise only a power of two is a channel count.
    const bool power_of_two = value >= 2 && (value & (value - 1)) == 0;
    if (value == 1 || power_of_two) ipilespeed = value;
}

}  // namespace

void FUNDAMENTAL() {
    set_texts_sizes_limits();
    set_constants();
    rgauss_saved = false;
    rgauss_next = 0.0f;
    read_seeds();
    read_pilespeed();
}

void ENVVAR() {
    enginedir = platform::get_env("PATHQVR");
    if (enginedir.str().find(' ') != std::string::npos) return;
    // All 200 positions are taken: the value was most likely cut, and no reference file
    // would be found under it.
    console() << " You must set the environment variable PATHQVR in your AUTOEXEC.BAT \n"
              << " e.g. SET PATHQVR=d:\\qvr if you installed QVR in D:\\QVR\n";
    stop("");
}

std::string reference_path(std::string_view name) {
    if (enginedir[0] == ' ') return std::string(name);
    return platform::join_path(enginedir.trimmed(), name);
}

}  // namespace qvr
