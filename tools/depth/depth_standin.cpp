// Our DEPTH programs: from the experiment and the sample described in their input files they
// compute, at depths j * s below the surface, the mean beam energy, the mean detected energy
// and the width of the detected energy distribution with its parts, and the angular spreads
// of the beam and of the exit direction from multiple scattering.
//
// Built twice from this source: wdepth.exe (QVR_DEPTH_MDEPTH 0) reads the file names from
// qvr.inp, the experiment from qvr.par by its labels and the layers from the .lay files, and
// writes qvr_1.dat and qvr_2.dat into its working directory; mdepth.exe (QVR_DEPTH_MDEPTH 1)
// reads the answer file named on its command line, the parameter file named on its first line
// (fixed layout) and writes the two results named on answer lines 4 and 5 into the results
// folder of the parameter file.
//
// Model: stopping is the Bragg sum of the ZBL2000 electronic and the universal nuclear
// stopping, integrated in ten midpoint sub-steps per depth step; the variance terms are the
// beam spread and Bohr straggling (Chu's factor on request) carried to the detector through
// the energy derivatives, the detector foil's straggling and inhomogeneity, the geometry
// (aperture, beam spot, divergence), multiple scattering and the detector resolution.
//
// Bad input ends the program with a message on standard error, exit status 1 and no result
// file.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/physics/charge_nuclear.hpp"
#include "engine/physics/elements.hpp"
#include "engine/physics/straggling.hpp"
#include "engine/physics/zbl_stopping.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"

#ifndef QVR_DEPTH_MDEPTH
#define QVR_DEPTH_MDEPTH 0
#endif

namespace qvr_depth {
extern const char* const kScoefA;
extern const char* const kScoefB;
}  // namespace qvr_depth

namespace {

constexpr bool kMdepth = QVR_DEPTH_MDEPTH != 0;
constexpr const char* kName = kMdepth ? "mdepth" : "wdepth";
constexpr double kPi = 3.14159265358979323846;
constexpr double kFwhm = 2.35482;
constexpr int kMaxPoints = 5000;
constexpr int kSubSteps = 10;
constexpr double kE2 = 1.439964e-3;  // e^2, keV nm
constexpr double kBohrRadius = 0.0529177;  // nm

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string trimmed(std::string_view s) {
    return std::string(qvr::trim(s));
}

// ---------------------------------------------------------------- input

struct Element {
    int z = 0;
    double mass = 0.0;
    double fraction = 0.0;
};

struct Layer {
    double thickness_um = 0.0;
    double density = 0.0;  // at/cm3
    std::vector<Element> elements;
};

// Shapes of the beam spot and the diaphragm: 'C' circle, 'R' rectangle, 'P' a point.
struct Setup {
    int z1 = 0;
    double a1 = 0.0;
    double e0 = 0.0;
    double md_alpha = 90.0;  // between beam and surface, degrees
    char beam_shape = 'P';
    double beam_width = 0.0;
    double beam_spread = 0.0;  // keV FWHM
    double divergence = 0.0;   // degrees FWHM
    int z2 = 0;
    double a2 = 0.0;
    double theta = 0.0;  // degrees
    double distance = 0.0;
    char slit_shape = 'P';
    double slit_width = 0.0;
    bool cornell = false;
    double inhomogeneity_um = 0.0;
    double a0 = 0.0;
    double target_mass = 0.0;
    double q_mev = 0.0;
    double step_um = 0.0;
    double depthmax_um = 0.0;
    double threshold = 0.0;
    bool chu = false;
    std::vector<Layer> sample;
    std::optional<Layer> foil;
    std::string result1;
    std::string result2;
    int header1 = 7;
};

std::vector<std::string> lines_of(const std::string& name) {
    std::vector<std::string> lines;
    if (!qvr::read_all_lines(name, lines)) throw Failure("can't read " + name);
    return lines;
}

template <class... T>
bool read_values(const std::string& line, T&... v) {
    qvr::TextFile f = qvr::TextFile::from_string("line", line);
    qvr::ListReader r(f);
    return r.try_read(v...) == qvr::ReadStatus::Ok;
}

// A whole number read as a real; values no program input can hold are refused.
int whole(double v, const std::string& what) {
    if (!(std::fabs(v) < 1e6)) throw Failure("unusable " + what);
    return static_cast<int>(std::lround(v));
}

template <class T>
T value_of(const std::string& line, const std::string& what) {
    T v{};
    if (!read_values(line, v)) throw Failure("unreadable " + what + ": \"" + line + "\"");
    return v;
}

int element_z(const std::string& symbol) {
    qvr::FText<2> s;
    s = symbol;
    const int z = symbol.empty() || symbol.size() > 2 ? -1 : qvr::element_number(s);
    if (z < 1 || z > 92) throw Failure("unknown element symbol \"" + symbol + "\"");
    return z;
}

double natural_mass(int z) {
    return qvr::MASS[static_cast<std::size_t>(z - 1)];
}

// Layers of a .lay file: "A=" thickness in Angstrom, "N=" atoms/cm3, then element lines
// "Sym#, f" (natural element) or "SymA, f" (isotope of mass number A); a blank line ends a
// layer.
std::vector<Layer> read_lay(const std::string& name) {
    std::vector<Layer> out;
    std::optional<Layer> cur;
    auto close = [&] {
        if (cur && !cur->elements.empty()) out.push_back(*cur);
        cur.reset();
    };
    for (const std::string& raw : lines_of(name)) {
        const std::string line = trimmed(raw);
        if (line.empty()) {
            close();
            continue;
        }
        if (!cur) cur = Layer{};
        if (line.rfind("A=", 0) == 0) {
            cur->thickness_um = value_of<double>(line.substr(2), "thickness") * 1e-4;
        } else if (line.rfind("N=", 0) == 0) {
            cur->density = value_of<double>(line.substr(2), "density");
        } else {
            const std::size_t comma = line.find(',');
            if (comma == std::string::npos) throw Failure(name + ": unreadable line " + line);
            std::string n = trimmed(line.substr(0, comma));
            Element e;
            e.fraction = value_of<double>(line.substr(comma + 1), "fraction");
            if (!n.empty() && n.back() == '#') {
                n.pop_back();
                e.z = element_z(n);
                e.mass = natural_mass(e.z);
            } else {
                std::size_t k = 0;
                while (k < n.size() && std::isalpha(static_cast<unsigned char>(n[k]))) ++k;
                e.z = element_z(n.substr(0, k));
                const std::string digits = n.substr(k);
                if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
                    throw Failure(name + ": unreadable element \"" + n + "\"");
                }
                e.mass = std::stod(digits);
            }
            cur->elements.push_back(e);
        }
    }
    close();
    return out;
}

// The value line after a label of qvr.par, or nothing when the label is missing.
std::optional<std::string> after(const std::vector<std::string>& par, std::string_view label) {
    for (std::size_t i = 0; i + 1 < par.size(); ++i) {
        if (qvr::rtrim(par[i]) == qvr::rtrim(label)) return par[i + 1];
    }
    return std::nullopt;
}

std::string required(const std::vector<std::string>& par, std::string_view label) {
    auto v = after(par, label);
    if (!v) throw Failure("qvr.par has no line \"" + std::string(label) + "\"");
    return *v;
}

char shape_letter(const std::string& word) {
    const std::string w = trimmed(word);
    if (w == "circular") return 'C';
    if (w == "rectangular") return 'R';
    throw Failure("unknown shape \"" + w + "\"");
}

Setup read_wdepth(const std::string& inp_name) {
    const std::vector<std::string> inp = lines_of(inp_name);
    if (inp.size() < 3) throw Failure(inp_name + " names fewer than three files");
    const std::string par_name = trimmed(inp[0]);
    const std::vector<std::string> par = lines_of(par_name);
    Setup s;
    auto num = [&](std::string_view label) {
        return value_of<double>(required(par, label), std::string(label));
    };
    s.z1 = whole(num("atomic number of the incident ion"), "atomic number");
    s.a1 = num("mass number of the incident ion");
    s.e0 = num("energy of the incident beam");
    s.md_alpha =
        num("incident angle (angle between the incident beam and surface of the sample)");
    for (std::size_t i = 0; i + 2 < par.size(); ++i) {
        if (trimmed(par[i]) == "shape of the slit") {
            s.beam_shape = shape_letter(par[i + 1]);
            s.beam_width = value_of<double>(par[i + 2], "beam size");
        }
        if (trimmed(par[i]) == "shape of the detector diaphragm") {
            s.slit_shape = shape_letter(par[i + 1]);
            s.slit_width = value_of<double>(par[i + 2], "diaphragm size");
        }
    }
    s.beam_spread = num("beam energy spread [keV]");
    s.divergence = num("angular spread of the incident beam [deg]");
    s.z2 = whole(num("atomic number of the emitted ion"), "atomic number");
    s.a2 = num("mass number of the emitted ion");
    s.theta = num(
        "scattering angle (angle between the incident beam and thedirection of the detector)");
    s.distance = num("detector - target distance");
    if (auto pos = after(par, "position of the detector")) {
        const std::string w = trimmed(*pos);
        if (w != "IBM" && w != "Cornell") throw Failure("unknown detector position " + w);
        s.cornell = w == "Cornell";
    }
    s.inhomogeneity_um = num("Inhomogeneity [micron]");
    s.a0 = num("a0");
    element_z(trimmed(required(par, "Symbol of the target element")));
    s.target_mass = num("Its mass number");
    s.q_mev = num("Q-value for ground state");
    s.step_um = num("Iteration step [micron]");
    s.depthmax_um = num("Max. depth [micron]");
    s.threshold = num("Threshold energy [keV]");
    if (auto chu = after(par, "Chu`s correction for Bohr straggling")) {
        s.chu = trimmed(*chu) == "true";
    }
    s.sample = read_lay(trimmed(inp[1]));
    std::vector<Layer> foil = read_lay(trimmed(inp[2]));
    if (!foil.empty()) s.foil = foil.front();
    s.result1 = "qvr_1.dat";
    s.result2 = "qvr_2.dat";
    s.header1 = 7;
    return s;
}

char letter_or_point(char c) {
    return c == 'C' || c == 'R' ? c : 'P';
}

Setup read_mdepth(const std::string& answer_name) {
    const std::vector<std::string> answers = lines_of(answer_name);
    if (answers.size() < 5) throw Failure(answer_name + " has fewer than five answers");
    const std::string par_name = trimmed(answers[0]);
    const std::vector<std::string> p = lines_of(par_name);
    auto line = [&](std::size_t i) -> const std::string& {
        if (i >= p.size()) throw Failure(par_name + " ends early");
        return p[i];
    };
    Setup s;
    double z1 = 0, m1 = 0, z2 = 0, m2 = 0;
    if (!read_values(line(1), z1, m1, z2, m2, s.e0)) throw Failure("unreadable ion line");
    s.z1 = whole(z1, "atomic number");
    s.a1 = m1;
    s.z2 = whole(z2, "atomic number");
    s.a2 = m2;
    double f0 = 0;
    if (!read_values(line(3), s.md_alpha, s.theta, f0, s.distance, s.beam_width)) {
        throw Failure("unreadable angle line");
    }
    int foil_count = 0;
    if (!read_values(line(5), s.slit_width, s.step_um, foil_count, s.depthmax_um)) {
        throw Failure("unreadable step line");
    }
    double rag = 0, raa = 0;
    if (!read_values(line(7), rag, raa)) throw Failure("unreadable foil density line");
    if (foil_count > 0 && f0 > 0.0) {
        Layer foil;
        foil.thickness_um = f0;
        foil.density = raa * 1e22;
        for (int k = 0; k < std::min(foil_count, 10); ++k) {
            Element e;
            e.z = element_z(trimmed(line(9 + 2 * static_cast<std::size_t>(k))));
            e.mass = natural_mass(e.z);
            e.fraction = value_of<double>(line(10 + 2 * static_cast<std::size_t>(k)), "fraction");
            foil.elements.push_back(e);
        }
        s.foil = foil;
    }
    std::size_t at = 32;
    for (;;) {
        double zero = 0, dens = 0, thick = 0;
        int count = 0;
        if (!read_values(line(at), zero, dens, thick, count)) break;
        if (count > 0 && dens > 0.0) {
            Layer l;
            l.density = dens * 1e22;
            l.thickness_um = thick;
            for (int k = 0; k < std::min(count, 10); ++k) {
                const std::size_t b = at + 1 + 3 * static_cast<std::size_t>(k);
                Element e;
                e.z = element_z(trimmed(line(b)));
                e.mass = value_of<double>(line(b + 1), "mass");
                e.fraction = value_of<double>(line(b + 2), "fraction");
                l.elements.push_back(e);
            }
            s.sample.push_back(l);
        }
        at += 31;
    }
    double gain = 0, offset = 0, abundance = 0;
    if (!read_values(line(at + 1), gain, offset, s.target_mass, abundance)) {
        throw Failure("unreadable target mass line");
    }
    if (!read_values(line(at + 3), s.q_mev)) throw Failure("unreadable Q-value line");
    element_z(trimmed(line(at + 5).substr(0, 2)));
    const std::string results = trimmed(line(at + 10));
    double temperature = 0;
    if (!read_values(line(at + 12), s.inhomogeneity_um, temperature, s.threshold)) {
        throw Failure("unreadable inhomogeneity line");
    }
    if (!read_values(line(at + 14), s.a0)) throw Failure("unreadable resolution line");
    const std::string letters = line(at + 18) + "    ";
    s.cornell = letters[0] == 'C';
    s.beam_shape = letter_or_point(letters[1]);
    s.slit_shape = letter_or_point(letters[2]);
    s.chu = letters[3] == 'C';
    {
        // beta0, divergence, three unused values, beam energy spread
        double v[6] = {};
        if (!read_values(line(at + 20), v[0], v[1], v[2], v[3], v[4], v[5])) {
            throw Failure("unreadable spread line");
        }
        s.divergence = v[1];
        s.beam_spread = v[5];
    }
    std::string folder = results;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    s.result1 = folder + trimmed(answers[3]) + ".dat";
    s.result2 = folder + trimmed(answers[4]) + ".dat";
    s.header1 = 6;
    return s;
}

// ---------------------------------------------------------------- physics

qvr::ZblTable coefficient_table() {
    qvr::ZblTable t;
    t.allocate(93, 54);
    auto fill = [&t](const char* text, int first, int width) {
        qvr::TextFile f = qvr::TextFile::from_string("scoef", text);
        qvr::ListReader r(f);
        if (r.try_skip() != qvr::ReadStatus::Ok || r.try_skip() != qvr::ReadStatus::Ok) {
            throw Failure("coefficient table too short");
        }
        std::vector<float> row(static_cast<std::size_t>(width));
        for (int i = 1; i <= 93; ++i) {
            if (r.try_read_n(row.data(), row.size()) != qvr::ReadStatus::Ok) {
                throw Failure("coefficient table unreadable");
            }
            for (int c = 0; c < width; ++c) t(i, first + c) = row[static_cast<std::size_t>(c)];
        }
    };
    fill(qvr_depth::kScoefA, 1, 16);
    fill(qvr_depth::kScoefB, 17, 38);
    return t;
}

// Stopping (eV per 1e15 atoms/cm2) of one particle in one layer, tabulated on a fine grid.
class Stopping {
  public:
    Stopping(int z, double mass, const Layer& layer, double emax, const qvr::ZblTable& t)
        : step_(emax / kSteps), s_(kSteps + 1) {
        double total = 0.0;
        for (const Element& e : layer.elements) total += e.fraction;
        for (int i = 0; i <= kSteps; ++i) {
            const float energy = static_cast<float>(std::max(i, 1) * step_);
            double sum = 0.0;
            for (const Element& e : layer.elements) {
                const double se = qvr::zbl00_se(z, static_cast<float>(mass), e.z, energy, t);
                const double sn = qvr::zbl_nuclear(z, static_cast<float>(mass), e.z,
                                                   static_cast<float>(e.mass), energy);
                sum += e.fraction / total * (se + sn);
            }
            s_[static_cast<std::size_t>(i)] = sum;
        }
        s_[0] = s_[1];
    }
    double operator()(double e) const {
        const double x = std::clamp(e / step_, 0.0, static_cast<double>(kSteps));
        const int i = std::min(static_cast<int>(x), kSteps - 1);
        const double f = x - i;
        return s_[static_cast<std::size_t>(i)] * (1.0 - f) + s_[static_cast<std::size_t>(i) + 1] * f;
    }

  private:
    static constexpr int kSteps = 4000;
    double step_;
    std::vector<double> s_;
};

// Screening constants of one element for multiple scattering: normalised fraction c,
// b0 = Z1 Z2 e^2 (keV nm) and the screening length a (nm).
struct Scatterer {
    double c, b0, a;
};

// Per-layer data of one particle kind.
struct Medium {
    const Layer* layer;
    Stopping stopping;
    double z_sum;  // sum of c_k Z_k with normalised fractions
    std::vector<Scatterer> scatterers;
};

Medium medium(int z, double mass, const Layer& l, double emax, const qvr::ZblTable& t) {
    double total = 0.0, zs = 0.0;
    for (const Element& e : l.elements) total += e.fraction;
    std::vector<Scatterer> sc;
    for (const Element& e : l.elements) {
        zs += e.fraction / total * e.z;
        sc.push_back({e.fraction / total, z * e.z * kE2,
                      0.8853 * kBohrRadius / (std::pow(z, 0.23) + std::pow(e.z, 0.23))});
    }
    return Medium{&l, Stopping(z, mass, l, emax, t), zs, std::move(sc)};
}

class Model {
  public:
    explicit Model(const Setup& s) : s_(s) {
        if (s.sample.empty()) throw Failure("the sample has no layers");
        if (!(s.step_um > 0.0)) throw Failure("the iteration step must be positive");
        if (s.z1 < 1 || s.z1 > 92 || s.z2 < 1 || s.z2 > 92) {
            throw Failure("atomic numbers of the ions must lie between 1 and 92");
        }
        if (!(s.a1 > 0.0) || !(s.a2 > 0.0) || !(s.target_mass > 0.0)) {
            throw Failure("mass numbers must be positive");
        }
        for (const Layer& l : s.sample) {
            if (!(l.density > 0.0) || l.elements.empty()) throw Failure("a layer is empty");
            total_um_ += l.thickness_um;
        }
        if (!(total_um_ > 0.0)) throw Failure("the sample has no thickness");
        alpha_ = (90.0 - s.md_alpha) * kPi / 180.0;
        theta_ = s.theta * kPi / 180.0;
        if (!(cos_exit(theta_, alpha_) < 0.0)) {
            throw Failure("the detected particle would leave through the back");
        }
        const double emax = 1.2 * std::max(s.e0, kinematic(s.e0, theta_)) + 100.0;
        const qvr::ZblTable t = coefficient_table();
        for (const Layer& l : s.sample) {
            beam_.push_back(medium(s.z1, s.a1, l, emax, t));
            exit_.push_back(medium(s.z2, s.a2, l, emax, t));
        }
        if (s.foil) foil_.push_back(medium(s.z2, s.a2, *s.foil, emax, t));
    }

    void run(std::string& out1, std::string& out2) const;

  private:
    // cos of the exit direction from the inward normal.
    double cos_exit(double theta, double alpha) const {
        if (s_.cornell) return std::cos(theta) * std::cos(alpha);
        double psi = std::fmod(theta + alpha, 2.0 * kPi);
        if (psi < 0.0) psi += 2.0 * kPi;
        if (psi > kPi) psi = 2.0 * kPi - psi;
        return std::cos(psi);
    }

    // Two-body kinematics with the mass numbers and Q: energy of the emitted particle.
    double kinematic(double e, double theta) const {
        const double m1 = s_.a1, mt = s_.target_mass, m3 = s_.a2, m4 = m1 + mt - s_.a2;
        const double q = s_.q_mev * 1000.0;
        if (!(e > 0.0) || !(m4 > 0.0)) return 0.0;
        const double c = std::cos(theta);
        const double d = m1 * m3 * e * c * c + (m4 + m3) * (m4 * q + (m4 - m1) * e);
        if (d < 0.0) return 0.0;
        const double r = (std::sqrt(m1 * m3 * e) * c + std::sqrt(d)) / (m4 + m3);
        return r > 0.0 ? r * r : 0.0;
    }

    const Medium* medium_at(const std::vector<Medium>& media, double depth_um) const {
        double top = 0.0;
        for (const Medium& m : media) {
            top += m.layer->thickness_um;
            if (depth_um < top) return &m;
        }
        return &media.back();
    }

    // Bohr variance (keV^2) of an areal density dn (1e15 at/cm2) for ion z at energy e, with
    // Chu's correction taken at the energy per mass unit (MeV/u) of the ion.
    double bohr(int z, const Medium& m, double dn, double e) const {
        const double mass = z == s_.z1 ? s_.a1 : s_.a2;
        const double per_mass = mass > 0.0 ? e / (1000.0 * mass) : 0.0;
        double zs = m.z_sum;
        if (s_.chu) {
            double total = 0.0;
            zs = 0.0;
            for (const Element& el : m.layer->elements) total += el.fraction;
            for (const Element& el : m.layer->elements) {
                zs += el.fraction / total * el.z *
                      qvr::SCHU2(static_cast<float>(el.z), static_cast<float>(per_mass));
            }
        }
        return 0.26 * z * z * zs * dn / 1000.0;
    }

    // Mean square multiple-scattering angle (rad^2) added over a path dl_nm at energy e.
    static double scattering(const Medium& m, double dl_nm, double e) {
        if (!(e > 0.0)) return 0.0;
        const double n_nm3 = m.layer->density * 1e-21;
        double sum = 0.0;
        for (const Scatterer& k : m.scatterers) {
            const double b = k.b0 / e;
            sum += k.c * b * b * std::log(std::max(std::exp(1.0), k.a / b));
        }
        return kPi * n_nm3 * dl_nm * sum;
    }

    struct Carry {
        double e = 0.0;
        double beam = 0.0;    // variance of the beam spread
        double strag = 0.0;   // Bohr straggling variance
        double strag2 = 0.0;  // second straggling variance (the foil)
        double angle2 = 0.0;  // mean square multiple-scattering angle
        double g = 1.0;       // derivative of the energy by the starting energy
        double h = 0.0;       // derivative of the energy by the path factor
    };

    // One midpoint sub-step of areal density dn (dn_per_f of it per unit of the path factor)
    // and path dl_nm in a medium. The carried variances and derivatives scale by the ratio of
    // the stopping after and before; with `track` the sub-step's straggling is added to
    // `add` and its scattering to the angle.
    void sub_step(Carry& c, int z, const Medium& m, double dn, double dn_per_f, double dl_nm,
                  double* add, bool track) const {
        const double before = m.stopping(c.e);
        const double mid = std::max(c.e - before * dn / 1000.0 / 2.0, 0.0);
        const double s_mid = m.stopping(mid);
        const double after_e = c.e - s_mid * dn / 1000.0;
        const double after = m.stopping(std::max(after_e, 0.0));
        const double r = before > 0.0 ? after / before : 1.0;
        c.g *= r;
        c.h = c.h * r - s_mid * dn_per_f / 1000.0;
        if (track) {
            const double r2 = r * r;
            c.beam *= r2;
            c.strag *= r2;
            c.strag2 *= r2;
            if (add != nullptr) *add += bohr(z, m, dn, mid);
            c.angle2 += scattering(m, dl_nm, mid);
        }
        c.e = after_e;
    }

    // Areal density (1e15 at/cm2) of a depth interval dz_um crossed with path factor f.
    static double areal(const Medium& m, double dz_um, double f) {
        return m.layer->density * dz_um * f * 1e-4 / 1e15;
    }

    // The way out from depth index j (j steps of s) with exit cosine cpsi, starting with the
    // emitted energy e: the variances, the angle and the derivatives are carried in c (out
    // straggling into strag, foil straggling into strag2); returns the energy behind the
    // foil and leaves the energy at the foil's entry in foil_entry.
    double way_out(int j, double e, double cpsi, Carry& k, double& foil_entry) const {
        k.e = e;
        const double ds = s_.step_um / kSubSteps;
        const double f = 1.0 / std::fabs(cpsi);
        for (int i = j * kSubSteps; i >= 1 && k.e > 0.0; --i) {
            const Medium& m = *medium_at(exit_, (i - 0.5) * ds);
            const double dn0 = areal(m, ds, 1.0);
            sub_step(k, s_.z2, m, dn0 * f, dn0, ds * f * 1000.0, &k.strag, true);
        }
        foil_entry = k.e;
        const double angle2 = k.angle2;
        for (const Medium& m : foil_) {
            const double fs = m.layer->thickness_um / kSubSteps;
            for (int i = 0; i < kSubSteps && k.e > 0.0; ++i) {
                sub_step(k, s_.z2, m, areal(m, fs, 1.0), 0.0, fs * 1000.0, &k.strag2, true);
            }
        }
        k.angle2 = angle2;  // the foil's scattering doesn't change the exit from the sample
        return k.e;
    }

    const Setup& s_;
    double total_um_ = 0.0;
    double alpha_ = 0.0;
    double theta_ = 0.0;
    std::vector<Medium> beam_;
    std::vector<Medium> exit_;
    std::vector<Medium> foil_;
};

std::string row(const std::vector<double>& v) {
    std::string t;
    for (double x : v) t += qvr::fmt("(1X,ES14.6)", static_cast<float>(x));
    return t + "\n";
}

void Model::run(std::string& out1, std::string& out2) const {
    const double d_rad = 1e-3;
    const double ds = s_.step_um / kSubSteps;
    const double sigma_div = s_.divergence / kFwhm * kPi / 180.0;
    auto size_sigma = [this](char shape, double size) {
        if (!(s_.distance > 0.0)) return 0.0;
        if (shape == 'C') return size / (4.0 * s_.distance);
        if (shape == 'R') return size / (std::sqrt(12.0) * s_.distance);
        return 0.0;
    };
    const double sigma_ap = size_sigma(s_.slit_shape, s_.slit_width);
    const double sigma_spot = size_sigma(s_.beam_shape, s_.beam_width);
    const double detector = (s_.a0 / kFwhm) * (s_.a0 / kFwhm);

    out1.clear();
    out2.clear();
    const char* title = kMdepth ? "mdepth.exe" : "wdepth.exe";
    out1 += std::string(" ") + title + ": energy spread of the detected particles by depth\n";
    out1 += qvr::fmt("(A,I3,A,F8.2,A,I3,A,F8.3)", " Z1 ", s_.z1, " E0 ", s_.e0, " Z2 ", s_.z2,
                     " theta ", s_.theta) + "\n";
    out1 += " widths are FWHM in keV; depth in nm and in 1E15 atoms/cm2\n";
    out1 += " 1 depth 2 areal depth 3 detected width 4 beam energy 5 beam width\n";
    out1 += " 6 detected energy 7 beam spread 8 straggling 9 foil straggling\n";
    out1 += " 10 foil inhomogeneity 11 geometry 12 multiple scattering 13 detector\n";
    if (s_.header1 == 7) out1 += " 14 15 unused\n";
    out2 += std::string(" ") + title + ": angular spread by depth (FWHM, degrees)\n";
    for (int k = 0; k < 5; ++k) out2 += " \n";
    out2 += " 1 depth 5 beam direction 9 exit direction\n";

    const double limit = std::min(total_um_, s_.depthmax_um > 0.0 ? s_.depthmax_um : total_um_);
    Carry in;
    in.e = s_.e0;
    in.beam = (s_.beam_spread / kFwhm) * (s_.beam_spread / kFwhm);
    double e_plus = s_.e0, e_minus = s_.e0;  // beam energies at incidence alpha +- d_rad
    const double fin = 1.0 / std::cos(alpha_);
    double areal_depth = 0.0;
    int points = 0;
    for (int j = 0; j < kMaxPoints; ++j) {
        const double x = j * s_.step_um;
        if (x > limit * (1.0 + 1e-9)) break;
        if (j > 0) {
            for (int i = (j - 1) * kSubSteps + 1; i <= j * kSubSteps; ++i) {
                const Medium& m = *medium_at(beam_, (i - 0.5) * ds);
                sub_step(in, s_.z1, m, areal(m, ds, fin), 0.0, ds * fin * 1000.0, &in.strag,
                         true);
                for (int sign : {1, -1}) {
                    Carry c;
                    c.e = sign > 0 ? e_plus : e_minus;
                    const double f = 1.0 / std::cos(alpha_ + sign * d_rad);
                    sub_step(c, s_.z1, m, areal(m, ds, f), 0.0, 0.0, nullptr, false);
                    (sign > 0 ? e_plus : e_minus) = c.e;
                }
                areal_depth += areal(m, ds, 1.0);
            }
        }
        if (in.e < s_.threshold) break;
        const double cpsi = cos_exit(theta_, alpha_);
        const double event = kinematic(in.e, theta_);
        Carry out;
        double foil_entry = 0.0;
        const double ed = way_out(j, event, cpsi, out, foil_entry);
        if (!(ed >= s_.threshold) || !(event > 0.0)) break;

        // Derivatives of the detected energy through those of the emitted energy (carried
        // by out.g) and of the exit path factor (out.h).
        const double de = std::max(1e-3 * in.e, 1e-3);
        const double dk_dE =
            (kinematic(in.e + de, theta_) - kinematic(in.e - de, theta_)) / (2.0 * de);
        const double dk_dtheta =
            (kinematic(in.e, theta_ + d_rad) - kinematic(in.e, theta_ - d_rad)) / (2.0 * d_rad);
        auto path = [](double c) { return 1.0 / std::fabs(c); };
        const double df_dtheta = (path(cos_exit(theta_ + d_rad, alpha_)) -
                                  path(cos_exit(theta_ - d_rad, alpha_))) /
                                 (2.0 * d_rad);
        const double df_dalpha = (path(cos_exit(theta_, alpha_ + d_rad)) -
                                  path(cos_exit(theta_, alpha_ - d_rad))) /
                                 (2.0 * d_rad);
        const double psi = std::acos(std::clamp(cpsi, -1.0, 1.0));
        const double df_dpsi =
            (path(std::cos(psi + d_rad)) - path(std::cos(psi - d_rad))) / (2.0 * d_rad);
        const double dEin_dalpha = (e_plus - e_minus) / (2.0 * d_rad);
        const double dEd_dE = out.g * dk_dE;
        const double dEd_dtheta = out.g * dk_dtheta + out.h * df_dtheta;
        const double dEd_dalpha = dEd_dE * dEin_dalpha + out.h * df_dalpha;
        const double dEd_dpsi = out.h * df_dpsi;

        const double g2 = dEd_dE * dEd_dE;
        const double v_beam = in.beam * g2;
        const double v_strag = in.strag * g2 + out.strag;
        const double v_foil = out.strag2;
        double v_inh = 0.0;
        if (!foil_.empty()) {
            const Medium& f = foil_.front();
            const double loss = f.stopping(foil_entry) * areal(f, s_.inhomogeneity_um, 1.0) / 1000.0;
            v_inh = (loss / kFwhm) * (loss / kFwhm);
        }
        const double v_geo = dEd_dtheta * dEd_dtheta *
                                 (sigma_ap * sigma_ap + sigma_spot * sigma_spot +
                                  sigma_div * sigma_div) +
                             dEd_dalpha * dEd_dalpha * sigma_div * sigma_div;
        const double v_ms = dEd_dalpha * dEd_dalpha * in.angle2 / 3.0 +
                            dEd_dpsi * dEd_dpsi * out.angle2 / 3.0;
        const double total = v_beam + v_strag + v_foil + v_inh + v_geo + v_ms + detector;
        auto w = [](double v) { return kFwhm * std::sqrt(std::max(v, 0.0)); };
        out1 += row({x * 1000.0, areal_depth, w(total), in.e, w(in.beam + in.strag), ed,
                     w(v_beam), w(v_strag), w(v_foil), w(v_inh), w(v_geo), w(v_ms), w(detector),
                     0.0, 0.0});
        const double deg = 180.0 / kPi;
        out2 += row({x * 1000.0, 0.0, 0.0, 0.0, w(in.angle2) * deg, 0.0, 0.0, 0.0,
                     w(out.angle2) * deg});
        ++points;
    }
    if (points == 0) throw Failure("no depth point reaches the detector above the threshold");
}

void write_result(const std::string& name, const std::string& text) {
    const std::string tmp = name + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << text;
        f.flush();
        if (!f) throw Failure("can't write " + name);
    }
    std::error_code ec;
    std::filesystem::rename(tmp, name, ec);
    if (ec) throw Failure("can't write " + name);
}

std::string result1_name, result2_name;

int run(int argc, char** argv) {
    if (argc != 2) throw Failure("usage: " + std::string(kName) + ".exe <input file>");
    std::error_code ec;
    if (!kMdepth) {
        // Its result names are fixed: no earlier result survives a failed run.
        result1_name = "qvr_1.dat";
        result2_name = "qvr_2.dat";
        std::filesystem::remove(result1_name, ec);
        std::filesystem::remove(result2_name, ec);
    }
    const Setup s = kMdepth ? read_mdepth(argv[1]) : read_wdepth(argv[1]);
    result1_name = s.result1;
    result2_name = s.result2;
    std::filesystem::remove(s.result1, ec);
    std::filesystem::remove(s.result2, ec);
    const Model model(s);
    std::string out1, out2;
    model.run(out1, out2);
    write_result(s.result1, out1);
    write_result(s.result2, out2);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Failure& f) {
        std::cerr << kName << ": " << f.what() << '\n';
    } catch (const qvr::StopRun& s) {
        std::cerr << kName << ":" << s.text() << '\n';
    } catch (const std::exception& e) {
        std::cerr << kName << ": " << e.what() << '\n';
    }
    std::error_code ec;
    for (const std::string& n : {result1_name, result2_name}) {
        if (n.empty()) continue;
        std::filesystem::remove(n + ".tmp", ec);
        std::filesystem::remove(n, ec);
    }
    return 1;
}
