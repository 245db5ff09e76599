// Our stopping module: reads sr.in from its working directory and writes sr.out there, with
// the electronic stopping of the ion in the one target element at every energy of sr.in, by
// the ZBL2000 method from scoef.95a and scoef.95b of the working directory.
//
// Anything it cannot serve (another unit, a compound target, a list without its final 0, more
// than 1000 energies, missing coefficient files) ends it with a message on standard error,
// exit status 1 and no sr.out.

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "engine/physics/zbl_stopping.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"

namespace {

constexpr int kMaxEnergies = 1000;

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the values of one line in free format.
template <class... T>
bool read_line_values(const std::string& line, T&... v) {
    qvr::TextFile f = qvr::TextFile::from_string("sr.in", line);
    qvr::ListReader r(f);
    return r.try_read(v...) == qvr::ReadStatus::Ok;
}

// One half of the coefficient table: two header lines, then 93 rows of `width` numbers into
// columns first .. first + width - 1.
void read_table(const std::string& name, int first, int width, qvr::ZblTable& t) {
    qvr::TextFile f;
    if (!f.open(name)) throw Failure("coefficient file " + name + " not found");
    qvr::ListReader r(f);
    if (r.try_skip() != qvr::ReadStatus::Ok || r.try_skip() != qvr::ReadStatus::Ok) {
        throw Failure("coefficient file " + name + " is too short");
    }
    std::vector<float> row(static_cast<std::size_t>(width));
    for (int i = 1; i <= 93; ++i) {
        if (r.try_read_n(row.data(), row.size()) != qvr::ReadStatus::Ok) {
            throw Failure("coefficient file " + name + ": " + r.error_message());
        }
        for (int c = 0; c < width; ++c) t(i, first + c) = row[static_cast<std::size_t>(c)];
    }
}

struct Request {
    int z1 = 0;
    float m1 = 0.0f;
    int z2 = 0;
    std::vector<float> energies;
};

Request read_request(const std::string& name) {
    std::vector<std::string> lines;
    if (!qvr::read_all_lines(name, lines)) throw Failure("no input file " + name);
    if (lines.size() < 15) throw Failure(name + " has fewer than 15 lines");
    Request q;
    if (!read_line_values(lines[4], q.z1, q.m1)) throw Failure(name + ": no ion on line 5");
    int count = 0;
    if (!read_line_values(lines[8], count)) throw Failure(name + ": no element count on line 9");
    if (count != 1) throw Failure(name + ": only one target element is supported");
    if (!read_line_values(lines[10], q.z2)) throw Failure(name + ": no element on line 11");
    int unit = 0;
    if (!read_line_values(lines[12], unit)) throw Failure(name + ": no unit on line 13");
    if (unit != 7) throw Failure(name + ": only stopping unit 7 is supported");
    if (q.z1 < 1 || q.z1 > 92 || q.z2 < 1 || q.z2 > 92) {
        throw Failure(name + ": atomic numbers must lie between 1 and 92");
    }
    if (!(q.m1 > 0.0f)) throw Failure(name + ": the ion mass must be positive");
    bool ended = false;
    for (std::size_t i = 15; i < lines.size(); ++i) {
        if (qvr::trim(lines[i]).empty()) continue;
        float e = 0.0f;
        if (!read_line_values(lines[i], e)) {
            throw Failure(name + ": line " + std::to_string(i + 1) + " is not an energy");
        }
        if (e == 0.0f) {
            ended = true;
            break;
        }
        if (e < 0.0f) throw Failure(name + ": negative energy on line " + std::to_string(i + 1));
        if (static_cast<int>(q.energies.size()) == kMaxEnergies) {
            throw Failure(name + ": more than 1000 energies");
        }
        q.energies.push_back(e);
    }
    if (!ended) throw Failure(name + ": the energy list does not end with 0");
    return q;
}

int run() {
    std::error_code ec;
    std::filesystem::remove("sr.out", ec);
    const Request q = read_request("sr.in");
    qvr::ZblTable t;
    t.allocate(93, 54);
    read_table("scoef.95a", 1, 16, t);
    read_table("scoef.95b", 17, 38, t);

    std::string out;
    out += " Electronic stopping, eV/(1E15 atoms/cm2), ZBL2000 coefficients\n";
    out += " Ion Z = " + std::to_string(q.z1) + ", mass " + qvr::fmt("(F8.3)", q.m1) +
           " u; target Z = " + std::to_string(q.z2) + "\n";
    out += " Energies: " + std::to_string(q.energies.size()) + "\n";
    out += "  Energy(keV)  Se\n";
    for (float e : q.energies) {
        const float s = qvr::zbl00_se(q.z1, q.m1, q.z2, e, t);
        out += qvr::fmt("(ES11.4,1X,ES9.3)", e, s) + "\n";
    }
    // Written under another name first, so that a reader never sees half a file.
    {
        std::ofstream f("sr.out.tmp", std::ios::binary | std::ios::trunc);
        f << out;
        f.flush();
        if (!f) throw Failure("cannot write sr.out");
    }
    std::filesystem::rename("sr.out.tmp", "sr.out", ec);
    if (ec) throw Failure("cannot write sr.out");
    return 0;
}

}  // namespace

int main() {
    try {
        return run();
    } catch (const Failure& f) {
        std::cerr << "SRModule: " << f.what() << '\n';
    } catch (const qvr::StopRun& s) {
        std::cerr << "SRModule:" << s.text() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "SRModule: " << e.what() << '\n';
    }
    std::error_code ec;
    std::filesystem::remove("sr.out.tmp", ec);
    std::filesystem::remove("sr.out", ec);
    return 1;
}
