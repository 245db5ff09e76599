/*
 * Gets stopping values for one element and one ion by running an external program through files in
 * its folder. A request becomes the text of sr.in, the program runs there, and the values are read
 * back from sr.out in the order of the energies. SRIM03_GENERATE leaves the values for an even
 * energy grid in s_stopfile, which WRITE_SRIM03 and READ_SRIM03 exchange with a cache file; SRIM03
 * fills nnstop directly. The cache is tied to srim_version, so CHECK_SRIM03_VERSION has to run
 * before a cache file is read or written. A failed run ends in stop(), while a cache file that
 * can't be used just asks for regeneration.
 */
#include "engine/physics/srim_module.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/input/structure_state.hpp"
#include "engine/physics/allstoppings.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

constexpr const char* kModule = "SRModule.exe";

// The one replaceable runner, created on first use with platform::run_program as its default.
SrimRunner& runner() {
    static SrimRunner r = [](const platform::RunRequest& req) {
        return platform::run_program(req);
    };
    return r;
}

std::string in_folder(const std::string& name) {
    return platform::join_path(srim_engine_folder(), name);
}

// A header line of sr.in: the text padded with blanks to 69 characters.
std::string header(std::string_view text) {
    return fixed_width(text, 69) + "\n";
}

// The error code is dropped on purpose: a file that isn't there needs no removal.
void remove_file(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// One run of at most 1000 energies; the values go to out[0 .. energies.size()-1].
void run_once(std::int32_t iel, std::int32_t kind, const std::vector<float>& energies, float* out) {
    const std::string dir = srim_folder_text();
    const std::string program = in_folder(kModule);
    if (!platform::file_exists(program)) stop(std::string(" ") + kModule + " not found in " + dir);

    const std::string input = in_folder("sr.in");
    const std::string output = in_folder("sr.out");
    {
        // The stream lives in its own scope so that it is flushed and closed before the program
        // starts and reads the file.
        std::ofstream f(input, std::ios::binary | std::ios::trunc);
        f << srim_input_text(z1(iong, kind), m1(iong, kind), z(iel),
                             z(iel) >= 1 && z(iel) <= 92
                                 ? std::string(name_elemento(z(iel)).trimmed())
                                 : std::string(),
                             rho(iel), m(iel), energies);
        if (!f) stop(" Can't write file " + input);
    }
    // Without this, a run that writes nothing would leave the values of an earlier run to be read
    // as its own.
    remove_file(output);

    platform::RunRequest req;
    // An absolute path, so that the child's working directory doesn't change what it names.
    std::error_code ec;
    req.program = std::filesystem::absolute(program, ec).string();
    req.folder = srim_engine_folder();
    const platform::RunResult res = runner()(req);
    if (!res.succeeded()) {
        stop(std::string(" ") + kModule + " failed with exit status " + std::to_string(res.status));
    }

    const std::size_t n = energies.size();
    std::size_t got = 0;
    TextFile f;
    if (f.open(output)) {
        std::string_view line;
        int skipped = 0;
        while (skipped < 4 && f.next_line(line)) ++skipped;
        // Four heading lines come before the values. Reading ends at the first line without a
        // valid number, and the count check below then turns a short or absent file into a stop.
        if (skipped == 4) {
            while (got < n && f.next_line(line)) {
                float v = 0.0f;
                if (!srim_output_value(line, v)) break;
                out[got++] = v;
            }
        }
    }
    if (got != n) {
        stop(std::string(" ") + kModule + " wrote " + std::to_string(got) + " values to sr.out, " +
             std::to_string(n) + " expected");
    }
}

}  // namespace

// Empty when enginedir is blank or starts with a blank.
std::string srim_engine_folder() {
    const std::string_view d = enginedir.trimmed();
    if (d.empty() || d.front() == ' ') return {};
    return std::string(d);
}

// Folder name for messages: with no engine folder set, the current directory stands in.
std::string srim_folder_text() {
    const std::string d = srim_engine_folder();
    if (!d.empty()) return d;
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
}

// Returns the previous runner so that a caller can put it back. An empty r restores the default,
// so the stored runner can be called at any time.
SrimRunner set_srim_runner(SrimRunner r) {
    SrimRunner old = std::move(runner());
    runner() = r ? std::move(r)
                 : [](const platform::RunRequest& req) { return platform::run_program(req); };
    return old;
}

std::string srim_input_text(std::int32_t z1, float m1, std::int32_t z2, std::string_view name,
                            float density, float mass, const std::vector<float>& energies) {
    std::string s;
    s += header("---Stopping/Range Input Data (Number-format: Period = Decimal Point)");
    s += header("---Output File Name");
    s += "\"sr.out\"\n";
    s += header("---Ion(Z), Ion Mass(u)");
    // One-digit numbers get a one-digit field, so the line never starts with a blank: 2 and 4.003
    // give "2   4.003".
    s += fmt(z1 <= 9 ? "(I1,1X,F7.3)" : "(I2,1X,F7.3)", z1, m1) + "\n";
    s += header("---Target Data: (Solid=0,Gas=1), Density(g/cm3), Compound Corr.");
    s += "0   ";
    s += fmt("(F5.2)", density);
    s += "    0\n";
    s += header("---Number of Target Elements");
    s += "1\n";
    s += header("---Target Elements: (Z), Target name, Stoich, Target Mass(u)");
    // The name in quotes, right-aligned in 25 characters.
    std::string field(1, '"');
    field.append(trim(name));
    field.push_back('"');
    // Si with its quotes has 4 characters and gets 21 blanks in front; a field of 25 or more stays
    // uncut.
    if (field.size() < 25) field.insert(0, 25 - field.size(), ' ');
    s += fmt("(I2)", z2);
    s += "   ";
    s += field;
    s += " 100";
    s.append(12, ' ');
    s += fmt("(F7.3)", mass);
    s += '\n';
    s += header("---Output Stopping Units (1-8)");
    s += "7\n";
    s += header("---Ion Energy : E-Min(keV), E-Max(keV)");
    s += "0 0\n";
    // One energy per line, in the order in which the results are matched to them; a line with 0
    // closes the list.
    for (float e : energies) s += list_out(e) + "\n";
    s += "0\n";
    return s;
}

// Reads the nine characters from column 13 on; value is left untouched when the result is false.
bool srim_output_value(std::string_view line, float& value) {
    if (line.size() < 13) return false;
    std::string field(line.substr(12, 9));
    // The second character is taken as the decimal mark whatever it is, so a decimal comma works
    // too: "1,234E+01" is read as 12.34.
    if (field.size() >= 2) field[1] = '.';
    const std::string_view t = trim(field);
    if (t.empty()) return false;
    const std::string text(t);
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // The whole field must be one finite number; trailing characters, overflow and NaN are
    // rejected.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// Splits the request into runs of at most nsrim_run_max energies, each placed at its own offset in
// the result. With a limit of 1000, 2500 energies take runs of 1000, 1000 and 500.
std::vector<float> run_srim_module(std::int32_t iel, std::int32_t kind,
                                   const std::vector<float>& energies) {
    CHECK_SRIM03_VERSION();
    std::vector<float> out(energies.size(), 0.0f);
    for (std::size_t first = 0; first < energies.size(); first += nsrim_run_max) {
        const std::size_t n = std::min<std::size_t>(nsrim_run_max, energies.size() - first);
        const std::vector<float> run(energies.begin() + static_cast<std::ptrdiff_t>(first),
                                     energies.begin() + static_cast<std::ptrdiff_t>(first + n));
        run_once(iel, kind, run, out.data() + first);
    }
    return out;
}

void CHECK_SRIM03_VERSION() {
    TextFile f;
    std::string line;
    if (!f.open(platform::resolve_case_blind(in_folder("version"))) || !f.read_line(line)) {
        stop(" Can't read the file version in " + srim_folder_text());
    }
    srim_version = line;
}

// regenerate starts out true, so each early return asks for new values. A file cut short among its
// values has already overwritten the start of s_stopfile, so the array may be used only when
// regenerate comes back false.
void READ_SRIM03(const std::string& name, bool& regenerate) {
    regenerate = true;
    TextFile f;
    if (!f.open(name)) return;
    std::string first;
    if (!f.read_line(first)) return;
    ListReader reader(f);
    std::int32_t n = 0;
    // An unreadable count is a damaged cache file like any other: it is made again.
    if (reader.try_read(n) != ReadStatus::Ok) return;
    // The version is compared as 12-character text, and a different number of points also makes
    // the file stale.
    if (!(FText<12>(first) == srim_version) || n != nsrim_points) return;
    regenerate = false;
    for (std::int32_t j = 1; j <= nsrim_points; ++j) {
        float v = 0.0f;
        if (reader.try_read(v) != ReadStatus::Ok) {
            regenerate = true;
            return;
        }
        s_stopfile(j) = v;
    }
}

// Writes to a temporary file and renames it at the end, so a failed write doesn't leave a partial
// file under the final name.
void WRITE_SRIM03(const std::string& name) {
    const std::string temp = name + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f << srim_version.str() << '\n' << list_out(nsrim_points) << '\n';
        for (std::int32_t j = 1; j <= nsrim_points; ++j) f << list_out(s_stopfile(j)) << '\n';
        // Brings out errors of buffered writes before the test below.
        f.flush();
        if (!f) {
            remove_file(temp);
            stop(" Can't write file " + name);
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, name, ec);
    if (ec) {
        remove_file(temp);
        stop(" Can't write file " + name);
    }
}

void SRIM03_GENERATE(std::int32_t iel, std::int32_t kind, std::int32_t k) {
    if (z1(iong, kind) < 1) {
        for (std::int32_t j = 0; j <= innstop; ++j) nnstop(iel, j, iong, kind) = 0.0f;
        return;
    }
    // The grid runs evenly from step up to 0.1 * 2^k: for k = 10 the last energy is 102.4. Zero
    // energy is left out.
    const float step = 0.1f * std::pow(2.0f, static_cast<float>(k)) / nsrim_points;
    std::vector<float> energies(nsrim_points);
    for (std::int32_t j = 1; j <= nsrim_points; ++j) energies[j - 1] = j * step;
    const std::vector<float> s = run_srim_module(iel, kind, energies);
    for (std::int32_t j = 1; j <= nsrim_points; ++j) s_stopfile(j) = s[j - 1];
}

void SRIM03(std::int32_t iel, std::int32_t kind) {
    if (z1(iong, kind) < 1) {
        for (std::int32_t j = 0; j <= innstop; ++j) nnstop(iel, j, iong, kind) = 0.0f;
        return;
    }
    // Point 0 is set here and not requested; the program gets only points 1 to innstop.
    nnstop(iel, 0, iong, kind) = 0.0f;
    std::vector<float> energies(static_cast<std::size_t>(std::max(0, innstop)));
    for (std::int32_t p = 1; p <= innstop; ++p) energies[p - 1] = stopping_grid_energy(p, kind);
    const std::vector<float> s = run_srim_module(iel, kind, energies);
    for (std::int32_t p = 1; p <= innstop; ++p) nnstop(iel, p, iong, kind) = s[p - 1];
}

}  // namespace qvr
