#include "engine/input/change_inputs.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/driver/angles.hpp"
#include "engine/driver/foils.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/input/readgeo.hpp"
#include "engine/input/spec.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/parse.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/system.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/simulation/change_x_scale.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

constexpr std::size_t record_length = 132;  // characters of a record
constexpr std::size_t calibration_width = 80;
constexpr int busy_wait_ms = 50;

ChangeInputsSeam& seam_table() {
    static ChangeInputsSeam t = shipped_change_inputs_seam();
    return t;
}

// The engine may hold the file open for a moment; asks once more after a short wait.
bool still_busy(const std::string& file) {
    ChangeInputsSeam& s = change_inputs_seam();
    if (!s.file_is_open(file)) return false;
    s.sleep_ms(busy_wait_ms);
    return s.file_is_open(file);
}

// One number from a text alone; false (value unchanged) when it holds none.
template <class T>
bool number_from(std::string_view text, T& value) {
    TextFile t = TextFile::from_string("word", std::string(text));
    ListReader reader(t);
    T v{};
    if (reader.try_read(v) != ReadStatus::Ok) return false;
    value = v;
    return true;
}

// ---------------------------------------------------------------- the batch file

[[noreturn]] void batch_error(const char* text) {
    // The stop puts the text into the sample log and on the console.
    stop(list_out(text));
}

bool next_batch_record(TextFile& f) {
    std::string_view line;
    if (!f.next_line(line)) return false;
    set_a78(line.substr(0, std::min(line.size(), record_length)), f.name());
    return true;
}

// ---------------------------------------------------------------- a geometry file head

class HeadReader {
  public:
    HeadReader(TextFile& f, std::string name) : f_(f), name_(std::move(name)) {}

    // The next record into a78; with `skip_comments`, records with a backslash in column 1
    // are passed over. The end of the file is a read error.
    void next(bool skip_comments = true) {
        std::string_view line;
        while (true) {
            if (!f_.next_line(line)) {
                stop(" Read error in file " + name_ + ", line " +
                     std::to_string(f_.line_number() + 1) + ": ");
            }
            line = line.substr(0, std::min(line.size(), record_length));
            if (!skip_comments || line.empty() || line[0] != '\\') break;
        }
        set_a78(line, f_.name());
        record_ = std::string(rtrim(line));
    }

    // Word k as a number; a missing or unreadable one is a read error.
    template <class T>
    void word(std::int32_t k, T& value) const {
        if (k > nparts || !number_from(parts(k).trimmed(), value)) read_error();
    }

    [[noreturn]] void read_error() const {
        stop(" Read error in file " + name_ + ", line " + std::to_string(f_.line_number()) + ": " +
             record_);
    }

    const std::string& record() const { return record_; }

  private:
    TextFile& f_;
    std::string name_;
    std::string record_;
};

bool is_readgeo_line() {
    if (nparts < 1) return false;
    const std::string_view w = parts(1).trimmed();
    return w == "readgeo" || w == "READGEO" || w == "Readgeo";
}

// Exit angle and transmission from the three angles in degrees.
void exit_angle(std::int32_t g, const std::string& column) {
    const float t = exp_par(7, g);
    const float a = exp_par(8, g);
    float b = exp_par(9, g);
    bool transmission = false;
    const float rad = pi / 180.0f;
    if (geometry(g) == 3) {
        transmission = b > 90.0f;
    } else {
        if (geometry(g) == 2) {
            b = std::acos(std::cos(t * rad) * std::cos(a * rad)) / rad;
        } else {
            b = std::fabs(t - a);
            if (b > 180.0f) b = 360.0f - b;
        }
        if (b > 90.0f) {
            b = 180.0f - b;
        } else {
            transmission = true;
        }
    }
    trans_geo(g) = transmission;
    if (transmission) {
        say(fmt("(' Transmission geometry ',A20,' th_scatt,a_in,a_out=',3(F7.2))", column, t, a,
                b));
        if (f_substrate) {
            stop("Transmission geometry not consistent with substrate definition in STR file");
        }
    }
    exp_par(9, g) = b;
}

[[noreturn]] void calibration_error(const std::string& column) {
    say(fmt("(' Geometry ',A20,': Something wrong with energy calibration')", column));
    stop(" ");
}

void calibration_line(std::int32_t g, const std::string& column, const std::string& record) {
    if (pixeflag(g)) {
        pixecalibfile(g) = parts(1).str();
        flagerrorpixeiong(g) = false;
        if (nparts == 2 && number_from(parts(2).trimmed(), errorpixeiong(g))) {
            flagerrorpixeiong(g) = true;
        }
        return;
    }
    geo_quad = 0.0f;
    std::string text(
        rtrim(std::string_view(record).substr(0, std::min(record.size(), calibration_width))));
    text += ' ';
    TextFile t = TextFile::from_string("calibration", text);
    ListReader reader(t);
    float quad = 0.0f, gain = 0.0f, offset = 0.0f;
    if (nparts == 2) {
        if (reader.try_read(gain, offset) != ReadStatus::Ok) calibration_error(column);
    } else if (nparts == 3) {
        if (reader.try_read(quad, gain, offset) != ReadStatus::Ok) calibration_error(column);
    } else {
        calibration_error(column);
    }
    geo_quad = quad;
    geo_gain = gain;
    geo_offset = offset;
}

// Runs `step` with iong set to g, and puts iong back.
template <class F>
void on_geometry(std::int32_t g, F&& step) {
    const std::int32_t before = iong;
    iong = g;
    step();
    iong = before;
}

}  // namespace

ChangeInputsSeam shipped_change_inputs_seam() {
    ChangeInputsSeam s;
    s.file_is_open = [](const std::string&) { return false; };
    s.sleep_ms = [](int ms) { platform::sleep_ms(ms); };
    s.IANGLE_ONCE = [] { IANGLE_ONCE(); };
    s.BEAMFOIL = [] { BEAMFOIL(); };
    return s;
}

ChangeInputsSeam& change_inputs_seam() {
    return seam_table();
}

void restore_change_inputs_seam() {
    seam_table() = shipped_change_inputs_seam();
}

void CHANGE_SPC() {
    const std::string batch(trim(namebatch.str()));
    if (still_busy(batch)) {
        say(list_out("Batch file was already open, could not write"));
        return;
    }
    TextFile f;
    if (!f.open(platform::resolve_case_blind(batch))) {
        batch_error("Error on opening SPC for repeat calculation");
    }
    for (std::int32_t s = 1; s < is; ++s) {
        for (std::int32_t k = 1; k <= ngeom(s); ++k) {
            if (!next_batch_record(f)) batch_error("Error on reading SPC for repeat calculation");
        }
    }
    for (std::int32_t i = 1; i <= ngeom(is); ++i) {
        if (!next_batch_record(f)) batch_error("Error on reading SPC for repeat calculation");
        PARSE();
        float charge = 0.0f;
        const std::string_view word = nparts < 2 ? std::string_view() : parts(2).trimmed();
        if (nparts < 2 || !number_from(word, charge) || !usable_charge(f, charge, word)) {
            refuse_charge(f, list_out("Error with a charge in batch file for repeat calculation"),
                          word);
        }
        carga(is, i) = charge;
        exp_par(4, i) = omega(i) * live_real(i) * carga(is, i);
    }
}

void CHANGE_GEO(std::int32_t g) {
    const std::string name(trim(geoname(is, g).str()));
    // The messages show the name in 20 columns, blank-padded after it.
    const std::string& column = geoname(is, g).str();
    if (still_busy(name)) {
        say(list_out("Geo file was already open, could not write"));
        return;
    }
    TextFile f;
    if (!f.open(platform::resolve_case_blind(name))) {
        stop(fmt("(' Problem with geometry file ',A20,' number ',I2,' of sample ',I2)", column, g,
                 is));
    }
    for (std::int32_t k = 1; k <= nexp_par; ++k) exp_parx(k, g) = exp_par(k, g);

    HeadReader head(f, name);

    // Format line, after an optional readgeo line; the head file itself is not read again.
    head.next();
    PARSE();
    if (is_readgeo_line()) head.next(false);

    // Region and particle lines stay as first read.
    head.next();
    head.next();

    // Beam energy.
    head.next();
    PARSE();
    head.word(1, exp_par(6, g));
    e0_beamfoil(g) = exp_par(6, g);
    if (nraflag(g) && ndpflag(g)) {
        // Thermal neutrons: the energy line gives the cross-section scale.
        sigmandp(g) = exp_par(6, g);
        exp_par(6, g) = 0.025f;
    }

    // Detector resolution.
    head.next();
    PARSE();
    head.word(1, exp_par(10, g));
    if (nparts >= 2) head.word(2, exp_par(11, g));
    if (exp_par(10, g) < 0.0f && exp_par(11, g) <= 0.0f) {
        exp_par(10, g) = 0.0f;
        exp_par(11, g) = 0.0f;
    }

    // Geometry type: the first character only; any other keeps the type.
    head.next();
    switch (a78[0]) {
        case 'i':
        case 'I':
            geometry(g) = 1;
            break;
        case 'c':
        case 'C':
            geometry(g) = 2;
            break;
        case 'g':
        case 'G':
            geometry(g) = 3;
            break;
        default:
            break;
    }

    // Angles, in degrees.
    head.next();
    PARSE();
    head.word(1, exp_par(8, g));
    head.word(2, exp_par(7, g));
    if (geometry(g) == 3) head.word(3, exp_par(9, g));
    // The same angles as the first reading of the head takes.
    if (!usable_angle(8, exp_par(8, g)) || !usable_angle(7, exp_par(7, g)) ||
        (geometry(g) == 3 && !usable_angle(9, exp_par(9, g)))) {
        head.read_error();
    }

    if (rbsflag(g)) {
        const float t = std::fabs(exp_par(7, g));
        if (t < 2.0f) stop("Scattering angles smaller than 2deg not allowed in RBS");
        if (t < 15.0f) {
            say(list_out(
                "Attention! Rutherford+Andersen cross section verified only down to 15deg"));
        }
    }
    exit_angle(g, column);

    // Solid angle.
    head.next();
    PARSE();
    head.word(1, omega(g));
    if (!usable_solid_angle(omega(g))) head.read_error();
    exp_par(4, g) = omega(g) * live_real(g) * carga(is, g);

    // Energy calibration, then on the working channel axis.
    head.next();
    PARSE();
    calibration_line(g, column, head.record());
    if (!pixeflag(g)) {
        on_geometry(g, [&] {
            flag_tocompr = true;
            float cubic = 0.0f;
            CHANGE_X_SCALE(geo_offset, geo_gain, geo_quad, 0.0f, exp_par(2, g),
                           exp_par(1, g), exp_par(5, g), cubic);
        });
    }

    ChangeInputsSeam& s = change_inputs_seam();
    on_geometry(g, [&] { s.IANGLE_ONCE(); });
    // The energy just read is the one in front of the beam foil; the simulation needs the one
    // behind it, as the set-up left it.
    if (fbeamfoil(g)) on_geometry(g, [&] { s.BEAMFOIL(); });

    for (std::int32_t k = 1; k <= nexp_par; ++k) {
        if (exp_par(k, g) != exp_parx(k, g)) fit_seam().LIMIT3(exp_parx(k, g), k, g);
    }
}

}  // namespace qvr
