/*
 * Runs an external depth program, wdepth.exe or mdepth.exe, once per selected element and turns
 * its two result files into the depth tables of the current geometry `iong`. MW_DEPTH picks the
 * program; WDEPTH and MDEPTH then list the elements, check the directory and compute the step, and
 * for each element write the inputs, delete old results, run the program and finish the table.
 * Data passes through the shared state arrays, and step_um must be set before an input file is
 * written. A failed run or an unreadable result ends the whole run through problem().
 */
#include "engine/physics/mw_depth.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/fitting/element_ranges.hpp"
#include "engine/input/readms_depth.hpp"
#include "engine/physics/angular_spread.hpp"
#include "engine/physics/composition.hpp"
#include "engine/physics/elements.hpp"
#include "engine/physics/interp.hpp"
#include "engine/physics/makemoredepth.hpp"
#include "engine/physics/parse.hpp"
#include "engine/physics/stopping_angular_spread.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/system.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"

namespace qvr {

namespace depth_program {

// Iteration step in microns, set once per WDEPTH or MDEPTH call and printed by both input writers,
// which don't compute it themselves.
float step_um = 0.0f;

// run() starts the programs through this variable, so a replacement sees each start;
// restore_run_program_seam puts the real one back.
std::function<platform::RunResult(const platform::RunRequest&)> run_program_seam =
    platform::run_program;

void restore_run_program_seam() {
    run_program_seam = platform::run_program;
}

namespace {

enum class Program { wdepth, mdepth };

const char* program_name(Program p) {
    return p == Program::wdepth ? "wdepth.exe" : "mdepth.exe";
}

// The problem line of a failed DEPTH run, to the sample log and the console, then the stop.
[[noreturn]] void problem(Program p) {
    // Callers rely on this function not returning: after a failed check they go on without a
    // return of their own.
    say(std::string(p == Program::wdepth ? " Problem with WDEPTH option given in input file "
                                         : " Problem with MDEPTH option given in input file ") +
        fixed_width(geoname(is, iong).str(), 40));
    stop("Please correct this");
}

// Lines collected for one file and written at once; a file that can't be written stops the
// run with its name.
class OutFile {
  public:
    void line(std::string_view text) {
        text_ += text;
        text_ += '\n';
    }
    template <class... A>
    void f(std::string_view format, const A&... a) {
        line(fmt(format, a...));
    }
    void write(const std::string& path) const {
        if (!try_write(path)) stop(" Can't write file " + path);
    }
    // False when the file can't be written. A link or other non-regular entry of that name is
    // removed first, so the program's input never lands outside its folder.
    bool try_write(const std::string& path) const {
        // symlink_status looks at the entry itself and not at what a link points to, so a link to
        // a regular file is also removed. If the removal fails, the open below decides the result.
        std::error_code ec;
        const auto st = std::filesystem::symlink_status(path, ec);
        if (!ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
            std::filesystem::remove(path, ec);
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text_;
        // Closing before the test flushes the buffer, so a full disk shows up in the stream state
        // and not only a failed open.
        out.close();
        return static_cast<bool>(out);
    }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

std::int32_t rounded(float x) {
    return static_cast<std::int32_t>(std::lround(x));
}

std::string trimmed(std::string_view s) {
    return std::string(trim(s));
}

// A text of at most `width` characters; the caller has checked that names fit.
std::string field(const std::string& s, std::size_t width) {
    return fixed_width(s, width);
}

// The error_code form doesn't throw, and a file that isn't there counts as removed.
void remove_file(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// Refuses a DEPTH directory too long for the program's fixed name fields: a cut name would
// point somewhere else.
void check_directory(const std::string& dir, Program p) {
    // Each program has its own limit. WDEPTH and MDEPTH make this check before the first file is
    // written, because the writers bring paths to fixed widths without looking at their length.
    const std::size_t limit = p == Program::wdepth ? kWdepthDirMax : kMdepthDirMax;
    if (dir.size() > limit) {
        say(std::string(" DEPTH directory name too long for ") + program_name(p) + ": " + dir);
        problem(p);
    }
}

// Runs the program in its folder and checks that it ended well.
void run(Program p, const std::string& folder, const std::string& argument) {
    const std::string program = platform::join_path(folder, program_name(p));
    if (!platform::file_exists(program)) {
        say(std::string(" ") + program_name(p) + " not found in " + folder);
        problem(p);
    }
    platform::RunRequest req;
    req.program = program;
    req.arguments = {argument};
    req.folder = folder;
    // A program that asks for keyboard input gets end of file at once and can't keep the run
    // waiting.
    req.input_file = "/dev/null";
    const platform::RunResult res = run_program_seam(req);
    // The outcome is tested before the status, since after a signal the status holds the signal
    // number and not an exit code.
    if (res.outcome == platform::RunResult::Outcome::not_started) {
        say(std::string(" ") + program_name(p) + " could not be started: " + res.error);
        problem(p);
    }
    if (res.outcome == platform::RunResult::Outcome::signalled) {
        say(std::string(" ") + program_name(p) + " was ended by signal " +
            std::to_string(res.status));
        problem(p);
    }
    if (res.status != 0) {
        say(std::string(" ") + program_name(p) + " failed with exit status " +
            std::to_string(res.status));
        problem(p);
    }
}

std::string element_label(std::int32_t iel) {
    return trimmed(namefull(iel).str());
}

// Reads the results of element iel, repairs and completes its table and builds the angular
// spreads the geometry asks for.
void finish_element(Program p, std::int32_t iel, const std::string& first, int header_lines,
                    const std::string& second) {
    // The order is fixed. repair_depth_table works on the widths as read, while MAKEMOREDEPTH
    // turns plane 3 of depth from a FWHM into a variance and may append a guard point, so the
    // repair has to come first.
    if (!read_depth_results(iel, first, header_lines, second)) problem(p);
    // A readable file without a usable row still counts as a successful read, so the empty table
    // is caught here.
    if (idepth(iong, iel) <= 0) {
        say(" DEPTH program gave no depth points for element " + element_label(iel));
        problem(p);
    }
    repair_depth_table(iel, p == Program::wdepth);
    MAKEMOREDEPTH(iel);
    if (f_k_as(iong)) KINEM_ANGULAR_SPREAD(iel);
    if (f_x_as(iong)) XSECTION_ANGULAR_SPREAD(iel);
    if (f_s_as(iong)) STOPPING_ANGULAR_SPREAD(iel);
}

// Null for a letter other than C or R; the writer then leaves out the label, the word and both
// sizes together.
const char* shape_word(const FText<1>& letter) {
    const std::string_view s = letter.trimmed();
    if (s == "C") return "circular";
    if (s == "R") return "rectangular";
    return nullptr;
}

// The fixed closing lines of qvr.par.
constexpr const char* kClosingLines[] = {
    "Multiple scattering",
    "true",
    "Doppler effect",
    "true",
    "Geometrical contribution",
    "true",
    "Energy spread of the detector",
    "true",
    "No energy spread at all",
    "false",
    "All the energy spread contributions",
    "true",
    "Stopping correction; recommended : true",
    "true",
    "Kinematic correction for magnetic spectrograph in the scattering plane",
    "false",
    "perpendicular plane",
    "false",
    "Theta min. [deg]",
    "10",
    "Theta max. [deg] ",
    "10",
    "Alfa min. [deg] ",
    "0",
    "Step  [deg]",
    "1",
    "Depth (multipled by iteration step): x1",
    "0",
    "x2",
    "2",
    "x3",
    "4",
    "x4",
    "6",
    "use ZBL 2003 stopping powers from files",
    "FALSE",
    "File details for stopping powers",
    "0",
    "Elastic Scattering cross section: Rutherford",
    "TRUE",
    "File details for Elastic Scattering",
    "0",
    "ERD cross section: Rutherford",
    "TRUE",
    "File details for ERD",
    "0",
    "NRA cross section: Constant",
    "FALSE",
    "",
    "File details for NRA",
    "0",
    " ",
    " ",
    "screening function for Rutherford cross section",
    "L'Ecuer screening",
    "iteration length for simulation",
    "1e17",
    "simulate only one isotop",
    "FALSE",
};

// The elements a run covers: the technique's range, DEPTH elements only, and for wdepth.exe
// only those the geometry calculates.
std::vector<std::int32_t> depth_elements(Program p) {
    // 1 to 0 is an empty range, so no element is taken unless TECHNIQUE_EL sets another one.
    std::int32_t first = 1;
    std::int32_t last = 0;
    TECHNIQUE_EL(first, last);
    std::vector<std::int32_t> out;
    for (std::int32_t iel = std::max(first, 1); iel <= std::min(last, nels); ++iel) {
        if (fwhmconv(iong, iel) != 4) continue;
        if (p == Program::wdepth && !flag_calc_el(iel, iong)) continue;
        out.push_back(iel);
    }
    return out;
}

}  // namespace

// Divides the layer stack, converted to microns with its thickness-weighted mean density, into 2 *
// nsub steps. Layers of thickness 1000 and 3000 with densities 5 and 10 give n = 35000 / 4000 =
// 8.75; a totthis of 4000 is then about 0.457 micron, and nsub = 50 makes the step about 0.00457.
// With `capped` the divisor stops at 200, which nsub = 150 would exceed with 300.
float iteration_step(bool capped) {
    double sum_nt = 0.0;
    double sum_t = 0.0;
    for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
        sum_nt += static_cast<double>(DENS(l)) * thick(l);
        sum_t += thick(l);
    }
    const float n = sum_t > 0.0 ? static_cast<float>(sum_nt / sum_t) : 0.0f;
    std::int32_t divisor = 2 * nsub;
    if (capped) divisor = std::min(divisor, 200);
    // No layers or no slabs: no step; the program refuses it.
    if (!(n > 0.0f) || divisor <= 0) return 0.0f;
    return totthis(iong) / n / 1000.0f / static_cast<float>(divisor);
}

// Trailing slashes go, because the writers append "/wdepth" or "/mdepth"; a lone "/" stays. A
// relative title such as "depth/" becomes the current directory plus "/depth", and an empty one
// the current directory itself.
std::string depth_directory() {
    std::string p = platform::normalize_separators(trim(md_title.str()));
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    // The programs run in their own folders, so every name they are given is absolute.
    if (p.empty() || p.front() != '/') {
        p = p.empty() ? platform::current_directory()
                      : platform::join_path(platform::current_directory(), p);
    }
    return p;
}

// Writes the foil, the layers, the parameters and last qvr.inp, which names the other three and
// the output. In qvr.par a value follows its label line, so a label and its value have to be added
// or removed together.
void write_wdepth_inputs(const std::string& dir, std::int32_t iel) {
    const std::int32_t g = iong;
    const std::string folder = dir + "/wdepth";

    OutFile foil;
    if (ffoil(g)) {
        foil.f("(A,E14.7)", "A=", md_f0(g) * 10000.0f);
        foil.f("(A,E14.7)", "N=", md_raa(g) * 1.0e22f);
        for (std::int32_t k = 1; k <= nelsfoil(g, 1); ++k) {
            FText<2> sym;
            CAP(sym, md_namefoil(k, g).str());
            foil.f("(A,A,F9.6)", trimmed(sym.str()), "#,", cpfoil(k, g, 1));
        }
    } else {
        // Without a foil the file is still written, with one blank line, since qvr.inp names it in
        // either case.
        foil.line(" ");
    }
    // The first file of a run: a folder that does not take it is a fault of the DEPTH option.
    if (!foil.try_write(folder + "/qvr_foil.lay")) problem(Program::wdepth);

    OutFile layers;
    for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
        const float d = DENS(l);
        // thick / d / 1000 is the layer thickness in microns, as in iteration_step, and the file
        // takes it times 10000: thick 1000 at density 5 is 0.2 micron and prints as 2000.
        layers.f("(A,E14.7)", "A=", thick(l) / d / 1000.0f * 10000.0f);
        layers.f("(A,E14.7)", "N=", d * 1.0e22f);
        for (std::int32_t k = 1; k <= nels; ++k) {
            if (!(amnt(k, l) > 0.0f)) continue;
            std::string name;
            // An entry with whatisot set goes out under its edited full name; the others use the
            // plain symbol marked with "#".
            if (whatisot(k)) {
                FText<5> edited;
                FULLNAME_EDIT(namefull(k).str(), edited);
                name = trimmed(edited.str()) + ",";
            } else {
                name = trimmed(nname(k).str()) + "#,";
            }
            name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
            layers.f("(A,F9.6)", name, amnt(k, l));
        }
        // The blank line closes the layer's block.
        layers.line(" ");
    }
    layers.write(folder + "/qvr_layer.lay");

    OutFile par;
    par.line("atomic number of the incident ion");
    par.f("(I2)", rounded(md_z1(g)));
    par.line("charge state of the incident ion");
    par.line("1");
    par.line("mass number of the incident ion");
    par.f("(I3)", md_m1(g));
    par.line("energy of the incident beam");
    par.f("(F10.2)", md_e0(g));
    par.line("incident angle (angle between the incident beam and surface of the sample)");
    par.f("(F6.3)", md_alpha(g));
    par.line("dose (microC)");
    par.line("1");
    if (const char* shape = shape_word(md_bshape(g))) {
        par.line("shape of the slit");
        par.line(shape);
        par.f("(E12.5)", md_bwidth(g));
        // A circle repeats its width as the second size, so both shapes take the same number of
        // lines.
        par.f("(E12.5)", md_bshape(g).trimmed() == "C" ? md_bwidth(g) : md_blen(g));
    }
    par.line("beam energy spread [keV]");
    par.f("(F7.3)", md_bes(g));
    par.line("angular spread of the incident beam [deg]");
    par.f("(F8.4)", md_as(g));
    par.line("Please, define the layer structure of the sample in a separate file");
    par.line("Sample temperature [K]");
    par.f("(F6.1)", md_t(g));
    par.line(
        "Thickness of a monolayer [at/cm2] (0 for amorf sample); In this case the iteration "
        "step will be this value!");
    par.line("0");
    par.line("atomic number of the emitted ion");
    par.f("(I2)", rounded(md_z2(g)));
    par.line("charge state of the emitted ion");
    par.line("1");
    par.line("mass number of the emitted ion");
    par.f("(I3)", md_m2(g));
    par.line(
        "scattering angle (angle between the incident beam and thedirection of the detector)");
    par.f("(F8.3)", md_theta(g));
    par.line("detector - target distance");
    par.f("(F8.3)", md_d_s(g));
    if (const char* shape = shape_word(md_slshape(g))) {
        par.line("shape of the detector diaphragm");
        par.line(shape);
        par.f("(E12.5)", md_slwidth(g));
        par.f("(E12.5)", md_slshape(g).trimmed() == "C" ? md_slwidth(g) : md_sllen(g));
    }
    const std::string_view geo = md_geo(g).trimmed();
    // Another letter leaves out the label and the value, as with the shapes above.
    if (geo == "I" || geo == "C") {
        par.line("position of the detector");
        par.line(geo == "I" ? "IBM" : "Cornell");
    }
    par.line("Please, define the layer structure of the absorbens in a separate file");
    par.line("Inhomogeneity [micron]");
    par.f("(F10.5)", md_inh(g));
    par.line("Energy calibration of the detector (linear)");
    par.line("keV/ch");
    par.f("(F10.5)", exp_par(1, g));
    par.line("E0");
    par.f("(F10.2)", exp_par(2, g));
    par.line(
        "the detector resolution = a0 + a1 * E^a2 + a3 * E^a4  , where E is the energy of the "
        "detected ion [keV]");
    par.line("a0");
    par.f("(F7.2)", exp_par(10, g));
    // With a1 and a3 at 0 the resolution formula reduces to a0 at every energy, and the exponents
    // have no effect.
    for (const char* s : {"a1", "0", "a2", "1", "a3", "0", "a4", "1"}) par.line(s);
    par.line("Symbol of the target element");
    par.f("(A2)", nname(iel).str());
    par.line("Its mass number");
    par.f("(I3)", rounded(m(iel)));
    par.line("Isotopic abundance");
    par.f("(F9.6)", md_abundance(g));
    par.line("Q-value for ground state");
    par.f("(F10.4)", md_q(g));
    par.line("Excitation level");
    par.f("(I3)", md_ex_l(g));
    // Constants that are the same for every geometry and element; nothing from the input goes into
    // them.
    for (const char* s : {"Resonance energy [keV]", "4260", "Resonance width [keV]", "20",
                          "Minimum energy [keV]", "4190", "Maximum energy [keV]", "4350",
                          "Energy step [keV]", "10"}) {
        par.line(s);
    }
    par.line("Iteration step [micron]");
    // Six decimals are printed, so a step below 0.0000005 micron arrives as zero.
    par.f("(F10.6)", step_um);
    par.line("Max. depth [micron]");
    par.f("(F7.1)", md_depthmax(g));
    par.line("Threshold energy [keV]");
    par.f("(F6.1)", md_thr(g));
    par.line("corr.X [at/cm2]");
    par.line("0");
    par.line("Beam energy and angular spread");
    par.line("true");
    par.line("Energy straggling (Bohr)");
    par.line("true");
    // One letter switches both corrections together: C turns them on, B turns them off, and
    // another letter leaves all four lines out.
    const std::string_view strag = md_strag(g).trimmed();
    if (strag == "B" || strag == "C") {
        const char* v = strag == "C" ? "true" : "false";
        par.line("Chu`s correction for Bohr straggling");
        par.line(v);
        par.line("Yang`s correction for straggling");
        par.line(v);
    }
    for (const char* s : kClosingLines) par.line(s);
    par.write(folder + "/qvr.par");

    OutFile inp;
    // The paths are brought to fixed widths here, which relies on check_directory having accepted
    // the directory: a longer path would not fit its field.
    inp.line(field(folder + "/qvr.par", 93));
    inp.line(field(folder + "/qvr_layer.lay", 99));
    inp.line(field(folder + "/qvr_foil.lay", 98));
    inp.line("depth and energy resolution");
    inp.line(field(folder + "/qvr.dat", 93));
    inp.write(folder + "/qvr.inp");
}

// Writes par/qvr.par and the answer file qvr.inp for mdepth.exe. The layout has a fixed number of
// slots for foil elements, layers and layer elements, and unused slots are filled with zeros so
// that the lines after them keep their place.
void write_mdepth_inputs(const std::string& dir, std::int32_t iel) {
    const std::int32_t g = iong;
    const std::string folder = dir + "/mdepth";
    OutFile par;
    auto comment = [&par](std::string_view text) { par.line(fixed_width(text, 107)); };
    const std::int32_t foil_count = ffoil(g) ? nelsfoil(g, 1) : 0;

    comment("z1    m1    z2    m2   E0");
    par.f("(I2,1X,I3,1X,I2,1X,I3,1X,F9.2)", rounded(md_z1(g)), md_m1(g), rounded(md_z2(g)),
          md_m2(g), md_e0(g));
    comment("alpha    theta    f0    d   r");
    par.f("(F6.3,1X,F7.3,1X,F10.5,1X,F8.3,1X,F8.4)", md_alpha(g), md_theta(g), md_f0(g),
          md_d_s(g), md_bwidth(g));
    comment("ss    x    jj    depthmax");
    par.f("(F8.4,1X,F10.6,1X,I2,1X,F7.1)", md_slwidth(g), step_um, foil_count, md_depthmax(g));
    comment("rag        raa");
    par.f("(F8.5,1X,F8.5,1X)", md_rag(g), md_raa(g));
    comment("elements in the absorber and  their abundance (in 2x10 line)");
    // Ten pairs of symbol and fraction are written whatever the foil holds; without a foil
    // foil_count is 0 and all ten are zeros.
    for (std::int32_t k = 1; k <= 10; ++k) {
        if (k <= foil_count) {
            FText<2> sym;
            CAP(sym, md_namefoil(k, g).str());
            par.f("(A2)", sym.str());
            par.f("(F8.5)", cpfoil(k, g, 1));
        } else {
            par.line("0");
            par.line("0.00000");
        }
    }
    comment(
        "Sample description (for 10 layers): density in g/cm3 and in 1E22 at/cm3, thickness, "
        "number of the elements");
    comment("Chemical symbol, mass and abundance (in 10 x 31 line)");
    // This is the number of layer blocks that follow: the real layers first, then empty ones up to
    // md_nlayers. Each block is one heading line and ten entries of three lines, 31 lines in all.
    par.f("(I2)", md_nlayers);
    auto empty_entry = [&par] {
        par.line("0");
        par.line("0.00000");
        par.line("0.00000");
    };
    for (std::int32_t l = 1; l <= driver_state::nlays; ++l) {
        // Isotopes of one element (same Z) make one entry with their summed fraction and the
        // mass of the first.
        struct Entry {
            std::int32_t z;
            float mass;
            std::string symbol;
            float amount;
        };
        std::vector<Entry> entries;
        for (std::int32_t k = 1; k <= nels; ++k) {
            if (!(amnt(k, l) > 0.0f)) continue;
            // The search is by atomic number, so two isotopes with amounts 0.92 and 0.08 become
            // one entry of 1.00, at the place and with the rounded mass of the first.
            auto same = std::find_if(entries.begin(), entries.end(),
                                     [k](const Entry& e) { return e.z == z(k); });
            if (same != entries.end()) {
                same->amount += amnt(k, l);
                continue;
            }
            FText<2> sym;
            CAP(sym, nname(k).str());
            entries.push_back({z(k), static_cast<float>(rounded(m(k))),
                               trimmed(sym.str()), amnt(k, l)});
        }
        const float d = DENS(l);
        // A block has ten slots; the count in its heading is held to that, and entries after the
        // tenth are not written.
        const std::int32_t shown = std::min<std::int32_t>(10, static_cast<std::int32_t>(entries.size()));
        // The first density, in g/cm3, is written as 0 and only the atomic density is given. The
        // third number is the thickness in microns.
        par.f("(F8.5,1X,F8.5,1X,F10.5,1X,I2)", 0.0f, d, thick(l) / d / 1000.0f, shown);
        for (std::int32_t e = 0; e < 10; ++e) {
            if (e >= shown) {
                empty_entry();
                continue;
            }
            const Entry& en = entries[static_cast<std::size_t>(e)];
            if (en.symbol.empty()) stop("Something wrong in subroutine MDEPTH in straggling");
            par.line(en.symbol);
            par.f("(F9.5)", en.mass);
            par.f("(F9.6)", en.amount);
        }
    }
    // Empty blocks have the shape of the real ones, with zeros in the heading and in all ten
    // entries.
    for (std::int32_t l = driver_state::nlays + 1; l <= md_nlayers; ++l) {
        par.f("(F8.5,1X,F8.5,1X,F10.5,1X,I2)", 0.0f, 0.0f, 0.0f, 0);
        for (int e = 0; e < 10; ++e) empty_entry();
    }
    comment(
        "energy calibration of the detector: kev/ch and E0, mass of the \"target element\" and "
        "its abundance");
    par.f("(F10.5,1X,F8.2,1X,I3,1X,F9.6)", exp_par(1, g), exp_par(2, g), rounded(m(iel)),
          md_abundance(g));
    comment("Q-value, dose, solid angle of the detector, nlt");
    par.f("(F9.4,1X,F4.1,1X,F4.1,1X,I2)", md_q(g), 0.0f, 0.0f, md_ex_l(g));
    comment("target, chz, len");
    {
        FText<2> sym;
        CAP(sym, nname(iel).str());
        par.f("(A2,1X,I1,1X,I1)", sym.str(), 0, 0);
    }
    comment("path for parameters, levels, spectra, results");
    // The program gets its folders with a closing slash. MDEPTH picks up the results from the last
    // of them, /res/.
    for (const char* sub : {"/par/", "/lev/", "/spe/", "/res/"}) par.line(folder + sub);
    comment("inhomogeneity of the absorber foil, temperature, threshold energy");
    par.f("(F10.5,1X,F5.1,1X,F6.1)", md_inh(g), md_t(g), md_thr(g));
    comment("parameters for the energy resolution of the detection system (5)");
    par.f("(F7.2,A)", exp_par(10, g), " 0.0 0.0 0.0 0.0");
    comment("leng, hossz");
    par.f("(F8.4,1X,F8.4,1X)", md_blen(g), md_sllen(g));
    comment(
        "position of the detector, shape of the beam, shape of the detector, Chu or Bohr "
        "straggling");
    // Four one-character fields without separators; padding each to one character keeps the later
    // letters in their columns when one is blank.
    par.line(fixed_width(md_geo(g).str(), 1) + fixed_width(md_bshape(g).str(), 1) +
             fixed_width(md_slshape(g).str(), 1) + fixed_width(md_strag(g).str(), 1));
    comment("beta0, asb, fwhm, er, dkr,bes");
    par.f("(A,F7.4,A,F6.3)", "0.0 ", md_as(g), " 0.0 0.0 0.0 ", md_bes(g));
    par.write(folder + "/par/qvr.par");

    OutFile inp;
    inp.line(folder + "/par/qvr.par");
    // The lines are answers in a fixed order, and the empty strings are lines too. qvr1 and qvr2
    // have to agree with the result names MDEPTH reads, res/qvr1.dat and res/qvr2.dat.
    for (const char* s : {"n", "d", "qvr1", "qvr2", "", "q", "n", ""}) inp.line(s);
    inp.write(folder + "/qvr.inp");
}

// Fills the table of element iel from the two result files: depth, energy and widths from the
// first, angular spreads from the second. False means a file would not open or ended within its
// heading; the number of points may be 0 on success.
bool read_depth_results(std::int32_t iel, const std::string& first, int header_lines,
                        const std::string& second) {
    const std::int32_t g = iong;
    // Room for the points and the guard point MAKEMOREDEPTH appends.
    const std::int32_t room = static_cast<std::int32_t>(
        std::min({depth.ubound(4), de_depth.ubound(4), depth_nm.ubound(3), d_ascatt.ubound(3),
                  fi1.ubound(2), fi2.ubound(2)}));
    const std::int32_t most = std::min(kResultLinesMax, room - 1);

    TextFile f1;
    if (!f1.open(first)) return false;
    for (int k = 0; k < header_lines; ++k) {
        std::string skipped;
        if (!f1.read_line(skipped)) return false;
    }
    ListReader in1(f1);
    std::int32_t n = 0;
    while (n < most) {
        float v[15] = {};
        if (in1.try_read_n(v, 15) != ReadStatus::Ok) break;
        // The 15th column is compared with the geometry's dperror; the first row that reaches it
        // ends the table and is not stored, nor is anything after it.
        if (v[14] >= dperror(g)) break;
        ++n;
        depth_nm(g, iel, n) = v[0];
        // The sign of the width is dropped, and it stays a FWHM in this plane until MAKEMOREDEPTH
        // converts it.
        depth(g, iel, 3, n) = std::fabs(v[2]);
        depth(g, iel, 1, n) = v[3];
        // The second width is stored as a variance at once: a FWHM of 23.5482 gives s = 10 and a
        // stored value of 100.
        const float s = v[4] / 2.35482f;
        de_depth(g, iel, 2, n) = s * s;
    }
    f1.close();
    idepth(g, iel) = n;

    TextFile f2;
    if (!f2.open(second)) return false;
    for (int k = 0; k < 7; ++k) {
        std::string skipped;
        if (!f2.read_line(skipped)) return false;
    }
    // A quarter of the sum is half the mean of the two sizes: 4 and 8 give 3, and at a distance of
    // 100 the angle t is about 1.72 degrees.
    const float size = (md_slwidth(g) + md_sllen(g)) * 0.25f;
    // Half the mean diaphragm size seen from the sample; a diaphragm of no size adds nothing.
    const float t = size != 0.0f ? std::atan2(size, md_d_s(g)) * 180.0f / 3.14159265f : 0.0f;
    const float S = factor_s_as(g);
    const float X = factor_x_as(g);
    const float a = md_as(g);
    ListReader in2(f2);
    for (std::int32_t j = 1; j <= n; ++j) {
        float v[9] = {};
        // A second file shorter than the first ends the loop without an error.
        if (in2.try_read_n(v, 9) != ReadStatus::Ok) break;
        const float vb = v[4];
        const float c = v[8];
        // Independent spreads add as squares, then the FWHM becomes a standard deviation of at
        // least 0.01. With vb = 3, S = 1 and a = 4 the sum is 5 and fi1 about 2.12. fi1 and fi2
        // have no element index, so the next element's run overwrites them.
        fi1(g, j) = std::max(std::sqrt((vb * S) * (vb * S) + a * a) / 2.35482f, 0.01f);
        fi2(g, j) = std::max(std::sqrt((c * S) * (c * S) + t * t) / 2.35482f, 0.01f);
        // All four contributions go into one spread here, scaled by factor_x_as where fi1 and fi2
        // use factor_s_as, and without the lower bound of 0.01.
        d_ascatt(g, iel, j) =
            std::sqrt((vb * X) * (vb * X) + t * t + (c * X) * (c * X) + a * a) / 2.35482f;
    }
    f2.close();
    return true;
}

// Works in place on the table as read. The energies must be settled first, because the width
// repair interpolates between neighbouring energies and needs them to differ; the user's width
// correction comes last and acts on the repaired widths.
void repair_depth_table(std::int32_t iel, bool wdepth) {
    const std::int32_t g = iong;
    const std::int32_t n = idepth(g, iel);
    auto energy = [g, iel](std::int32_t j) -> float& { return depth(g, iel, 1, j); };
    // Strictly falling energies. One pass in order settles every point against the one before
    // it; where a step is lost in the rounding of a large energy the next float below is taken.
    for (std::int32_t pass = 0; pass <= n && n >= 2; ++pass) {
        bool changed = false;
        for (std::int32_t j = 2; j <= n; ++j) {
            const float prev = energy(j - 1);
            const float e = energy(j);
            if (e < prev) continue;
            // After 2000 a wdepth point of 2000 becomes 1999.95 and one of 2000.5 becomes 1999.98;
            // an mdepth point becomes 1999.9 in both cases. The next point is compared with the
            // lowered value, so a run of equal energies turns into a falling staircase.
            float step = wdepth ? (e == prev ? 0.05f : 0.02f) : 0.1f;
            float lowered = prev - step;
            if (!(lowered < prev)) lowered = std::nextafter(prev, -std::numeric_limits<float>::max());
            energy(j) = lowered;
            changed = true;
        }
        if (!changed) break;
    }
    for (std::int32_t j = 1; j <= n; ++j) {
        // A variance of exactly zero gets a small positive value, so that the standard deviation
        // MAKEMOREDEPTH takes from it isn't zero.
        if (de_depth(g, iel, 2, j) == 0.0f) de_depth(g, iel, 2, j) = 1.0e-5f;
    }
    // A width equal to a neighbour's is a flat spot the interpolation can't use: it becomes the
    // line through its neighbours.
    for (std::int32_t j = 2; j <= n - 1; ++j) {
        // Runs in order and in place, so the left neighbour may already be repaired; the first and
        // last points stay. At energies 2000, 1990 and 1980 the widths 10, 10 and 14 become 10, 12
        // and 14.
        auto fix = [&](auto value) {
            float& v = value(j);
            if (v == value(j - 1) || v == value(j + 1)) {
                v = INTERP2PTS(energy(j - 1), value(j - 1), energy(j + 1), value(j + 1),
                               energy(j));
            }
        };
        fix([g, iel](std::int32_t k) -> float& { return depth(g, iel, 3, k); });
        fix([g, iel](std::int32_t k) -> float& { return de_depth(g, iel, 2, k); });
    }
    const float f = f_depth(g, iel);
    const float c = cte_depth(g, iel);
    // Both parameters at 0 mean that no correction was asked for, and the widths stay as they are.
    if ((f != 0.0f || c != 0.0f) && n >= 1) {
        auto scale = [&](auto value) {
            // A copy of the first width, from which the others are measured: c shifts the whole
            // column and f stretches its growth. With a1 = 10, c = 1 and f = 1.5 a width of 14
            // becomes 11 + 6 = 17 and the first one 11. Results under 0.001 are raised to it.
            const float a1 = value(1);
            for (std::int32_t j = 2; j <= n; ++j) {
                value(j) = std::max(0.001f, a1 + c + f * (value(j) - a1));
            }
            value(1) = std::max(0.001f, a1 + c);
        };
        scale([g, iel](std::int32_t k) -> float& { return depth(g, iel, 3, k); });
        // The same f and c act on this column although it holds variances and the one before holds
        // FWHM values.
        scale([g, iel](std::int32_t k) -> float& { return de_depth(g, iel, 2, k); });
    }
}

}  // namespace depth_program

namespace dp = depth_program;

void WDEPTH() {
    const std::vector<std::int32_t> elements = dp::depth_elements(dp::Program::wdepth);
    // Without a DEPTH element nothing is checked, written or started.
    if (elements.empty()) return;
    const std::string dir = dp::depth_directory();
    dp::check_directory(dir, dp::Program::wdepth);
    const std::string folder = dir + "/wdepth";
    // Has to precede the element loop, as write_wdepth_inputs prints step_um. The cap of 200 steps
    // applies to this program only.
    dp::step_um = dp::iteration_step(true);
    const std::string first = folder + "/qvr_1.dat";
    const std::string second = folder + "/qvr_2.dat";
    for (std::int32_t iel : elements) {
        // Clears old layer files before the new ones are written; after the writer it would delete
        // the run's own input.
        platform::delete_matching(folder, "*.lay");
        dp::write_wdepth_inputs(dir, iel);
        // Both elements and runs share the same result names. With the old files gone, a program
        // that ends well but writes nothing fails at the open and can't pass off the previous
        // element's numbers.
        dp::remove_file(first);
        dp::remove_file(second);
        // A bare file name is enough, because run() makes this folder the program's working
        // directory.
        dp::run(dp::Program::wdepth, folder, "qvr.inp");
        dp::finish_element(dp::Program::wdepth, iel, first, 7, second);
    }
}

void MDEPTH() {
    const std::vector<std::int32_t> elements = dp::depth_elements(dp::Program::mdepth);
    if (elements.empty()) return;
    const std::string dir = dp::depth_directory();
    dp::check_directory(dir, dp::Program::mdepth);
    const std::string folder = dir + "/mdepth";
    // Not capped, so the step keeps shrinking as nsub grows.
    dp::step_um = dp::iteration_step(false);
    const std::string first = folder + "/res/qvr1.dat";
    const std::string second = folder + "/res/qvr2.dat";
    for (std::int32_t iel : elements) {
        dp::write_mdepth_inputs(dir, iel);
        dp::remove_file(first);
        dp::remove_file(second);
        // Unlike wdepth.exe, this program is given the full path of its answer file.
        dp::run(dp::Program::mdepth, folder, folder + "/qvr.inp");
        // The first result file of this program has six heading lines, one fewer than that of
        // wdepth.exe; the second file has seven for both.
        dp::finish_element(dp::Program::mdepth, iel, first, 6, second);
    }
}

// Entry point for the current geometry: wd_flag chooses wdepth.exe, otherwise mdepth.exe runs.
// iong has to be set before the call, since everything below reads it.
void MW_DEPTH() {
    if (wd_flag(iong)) {
        WDEPTH();
    } else {
        MDEPTH();
    }
}

}  // namespace qvr
