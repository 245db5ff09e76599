#include "fuzz/engine_run.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/fundamental.hpp"
#include "engine/driver/init_seam.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/readtcn.hpp"
#include "engine/input/spec.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/names.hpp"
#include "engine/output/report_run.hpp"
#include "engine/output/report_structure.hpp"
#include "engine/output/result_text.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/sizing_scans.hpp"

namespace qvr::fuzz {
namespace {

namespace fs = std::filesystem;

const char* const example_files[] = {"ausi.spc", "ausi170.geo", "ausi.str",
                                     "qvr.prf",  "ausi.dat",    "args.txt"};

// Thrown by the step after the reader: the rest of the run is not what is fuzzed.
struct ReaderDone {};

struct Scratch {
    fs::path dir;
    std::vector<std::string> args;
    std::ostringstream sink;  // the console of every run

    Scratch() {
        char pattern[] = "/tmp/qvr-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        dir = made;
        install_report_body();
        install_report_structure();
        set_console(&sink);
        if (!std::getenv("PATHQVR")) setenv("PATHQVR", QVR_FUZZ_HOME, 1);
        std::ifstream in(fs::path(QVR_FUZZ_EXAMPLE) / "args.txt");
        for (std::string a; std::getline(in, a);) args.push_back(a);
    }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

void write_file(const fs::path& p, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The example in the empty scratch folder, its geometry file changed as `what` asks.
void lay_out_example(const Scratch& s, const ReaderInput& what) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(s.dir, ec)) fs::remove_all(e, ec);
    for (const char* f : example_files)
        fs::copy_file(fs::path(QVR_FUZZ_EXAMPLE) / f, s.dir / f, ec);
    if (what.first_geo_line.empty() && what.extra_geo_line.empty()) return;
    std::ifstream in(s.dir / "ausi170.geo");
    std::ostringstream text;
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        text << (first && !what.first_geo_line.empty() ? what.first_geo_line : line) << '\n';
        first = false;
    }
    if (!what.extra_geo_line.empty()) text << what.extra_geo_line << '\n';
    in.close();
    std::ofstream out(s.dir / "ausi170.geo", std::ios::binary | std::ios::trunc);
    out << text.str();
}

// What a run leaves in the engine state, released as a program's end would release it.
void release_engine_state() {
    samplelog::close();
    restore_entry_points();
    restore_init_seam();
    release_vars_2();
    release_vars_1();
    qvr::nmols_stop.deallocate();
    DEALLOC_VARS_SPEC();
    fortspc_unit.close();
    spx_unit.close();
    spx_unit.clear();
    driver_state::flagfitsc = driver_state::flagbi = false;
}

// Makes `step` of the set-up end the run once it has done its work.
void end_after(std::function<void()>& step) {
    step = [real = step] {
        real();
        throw ReaderDone{};
    };
}

// The start of a run and the set-up of the first sample, up to and including the reader, as
// MAIN__ and its sample loop go through them, without the start-up wait.
void run_up_to(Reader reader, const std::vector<std::string>& args) {
    std::istringstream console_in;
    FUNDAMENTAL();
    READTCN(args, console_in, console());
    if (reader == Reader::technical) return;
    ALLOC_VARS_0();
    namebatchx = result_file_name(ResultFile::ResultBatch, 0);
    SPEC();
    if (reader == Reader::batch) return;

    is = 1;
    forget_new_result_files();
    EntryPoints& e = entry_points();
    e.ALLOC_VARS();
    FText<12> logname;
    e.NAMES(logname);
    e.INITSTRUCTURE();
    if (reader == Reader::structure) return;
    const std::string log(trim(logname.str()));
    if (!samplelog::open(log)) stop(" Could not open the sample log " + log);
    if (reader == Reader::geometry) end_after(init_seam().READMS_STOP);
    if (reader == Reader::cross_section) end_after(init_seam().INONRUT);
    e.INIT();
    e.READDATA();
    if (reader == Reader::spectrum) return;
    e.INITPIXE();
    // INITIA, the start of the fit, is left out: it simulates the spectrum dozens of times
    // (seconds per input), and the profile the reader reads replaces its starting guess.
    e.READPRF();
}

}  // namespace

void run_reader(const ReaderInput& what, const std::uint8_t* data, std::size_t size) {
    Scratch& s = scratch();
    lay_out_example(s, what);
    write_file(s.dir / what.file, data, size);
    const fs::path back = fs::current_path();
    fs::current_path(s.dir);
    // QVR_FUZZ_VERBOSE=1 says how each input ended, to see that the seeds reach the reader.
    static const bool verbose = std::getenv("QVR_FUZZ_VERBOSE") != nullptr;
    try {
        run_up_to(what.reader, s.args);
        if (verbose) std::fprintf(stderr, "fuzz: read\n");
    } catch (const StopRun& stopped) {
        // the reader refused the input: what it is there for
        if (verbose) std::fprintf(stderr, "fuzz: stop:%s\n", stopped.text().c_str());
    } catch (const ReaderDone&) {
        if (verbose) std::fprintf(stderr, "fuzz: read\n");
    }
    release_engine_state();
    s.sink.str("");
    fs::current_path(back);
}

}  // namespace qvr::fuzz
