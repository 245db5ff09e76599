#include "engine/input/readtcn.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "engine/platform/files.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/options.hpp"

namespace qvr {
namespace {

constexpr int nargs = 10;

// One message line written as a free-format record: a blank, then the text.
void message(std::ostream& out, std::string_view text) {
    write_list(out, text);
}

// Answers typed on the console, one line each. The end of the input is the run time's read
// error: a prompt is never asked again once nothing more can come.
class ConsoleIn {
  public:
    ConsoleIn(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

    std::string line() {
        out_.flush();
        std::string s;
        if (!std::getline(in_, s)) {
            stop(" Read error in file console input, line " + std::to_string(count_ + 1) + ": ");
        }
        ++count_;
        if (!s.empty() && s.back() == '\r') s.pop_back();
        return s;
    }

    char first() {
        const std::string s = line();
        return s.empty() ? ' ' : s[0];
    }

  private:
    std::istream& in_;
    std::ostream& out_;
    int count_ = 0;
};

char first_char(const std::string& s) {
    return s.empty() ? ' ' : s[0];
}

// An input file of the working directory as a case-blind file system finds it; empty when no
// spelling of the name exists.
std::string existing_file(std::string_view name) {
    const std::string path = platform::resolve_case_blind(name);
    return platform::file_exists(path) ? path : std::string();
}

// Channels kept before compression for the compression code n: 2^(n+6), rounded.
std::int32_t channels_for(std::int32_t n) {
    return static_cast<std::int32_t>(std::pow(2.0, n + 6) + 0.5);
}

void report_channels(std::ostream& out) {
    write_fmt(out, "(1X,I5,A)", maxchannels,
              " maximum channels; data with more will be compressed");
}

void read_non_ruth(std::ostream& out) {
    const std::string path = existing_file("non_ruth.cor");
    if (path.empty()) return;
    const char* wrong = "Something wrong with file non_ruth.cor";
    TextFile file;
    if (!file.open(path)) stop(wrong);
    ListReader reader(file);
    std::int32_t element = 0;
    if (reader.try_read(element) != ReadStatus::Ok) stop(wrong);
    std::string stem;
    if (!file.read_line(stem)) stop(wrong);
    pbp_element = element;
    pbp_file = substring(stem, 1, 12);

    message(out, "Point by point profile will be made for pbp cross section");
    pbp_profile = 1;
    std::int32_t low = 0;
    std::int32_t high = 0;
    if (reader.try_read(low, high) != ReadStatus::Ok) low = high = 0;
    pbp_skip_low = low;
    pbp_skip_high = high;

    write_fmt(out, "(A,I2,A,A12)", " Non-Rutherford correction for element ", pbp_element,
              " will be created in files ", pbp_file.str());
    out << " Delete file non_ruth.cor to turn option off\n\n";
}

// The selection of the samples. Entries the file does not reach are selected up to sample 99.
void read_selection(char letter) {
    prf_per_sample = false;
    files_per_sample = false;
    if (letter == 'n' || letter == ' ') {
        ord.fill(1);
        return;
    }
    ord.fill(0);
    std::string path = existing_file("qvr.ord");
    if (path.empty()) {
        // The front end expects to find the file after a run that asked for it.
        path = "qvr.ord";
        std::ofstream created(path);
    }
    TextFile file;
    file.open(path);
    ListReader reader(file);
    std::int32_t k = 1;
    for (; k <= nsample_max; ++k) {
        std::int32_t value = 0;
        if (reader.try_read(value) != ReadStatus::Ok) break;
        ord(k) = value;
    }
    for (std::int32_t i = k; i <= 99; ++i) ord(i) = 1;
    if (letter == 'p') prf_per_sample = true;
    if (letter == 'f') prf_per_sample = files_per_sample = true;
}

void read_batch_name(const std::string& given, ConsoleIn& con, std::ostream& out) {
    std::string name = given;
    if (trim(name).empty()) {
        out << "\n\n Batch file name (no extension): ";
        name = con.line();
        name = substring(name, 1, 132);
    }
    const std::string_view stem = rtrim(name);
    // The extension must fit in the field, or another file than the one named would be read.
    if (stem.size() + 4 > FText<132>::width()) {
        stop(" Batch file name longer than 128 characters: " + std::string(stem));
    }
    namebatch = std::string(stem) + ".spc";
}

void read_option(std::string given, ConsoleIn& con, std::ostream& out) {
    for (;;) {
        char option;
        if (first_char(given) == ' ') {
            out << "\n\n Enter your option:\n\n"
                << " 0-Simulate one spectrum from qvr.prf, no fit\n"
                << " 1-Ultra fast cooling\n"
                << " 2-Fast cooling\n"
                << " 3-Normal cooling\n"
                << " 4-Slow cooling\n"
                << " 5-Ultra slow cooling\n"
                << " 6-Custom\n"
                << " x-Local search with qvr.prf as initial guess\n";
            option = con.first();
            out << "\n";
        } else {
            option = given[0];
            switch (option) {
                case '0':
                    message(out, "Will simulate: no fit!");
                    break;
                case '1':
                    message(out, "Ultra fast cooling");
                    break;
                case '2':
                    message(out, "Fast cooling");
                    break;
                case '3':
                    message(out, "Normal cooling");
                    break;
                case '4':
                    message(out, "Slow cooling");
                    break;
                case '5':
                    message(out, "Ultra slow cooling");
                    break;
                case '6':
                    message(out, "Custom cooling");
                    break;
                case 'x':
                    message(out, "Local search with qvr.prf as initial guess");
                    break;
                case 'p':
                    message(out, "Pure simulation: no fit!");
                    pure_simulation = true;
                    option = '0';
                    break;
                default:
                    break;
            }
            if (given.size() > 1 && given[1] == 'p') {
                message(out, "Will introduce Poisson noise in simulation!");
                poisson_noise = true;
            }
        }
        runtype = option - '0';
        // Run types 7 and 8 are digits like the others, but no preset and no technical file
        // gives them an annealing schedule: a fit would run on zeroed controls. Said at once,
        // before any other argument is asked for.
        if (option == '7' || option == '8') {
            stop(std::string(" Run type ") + option +
                 " has no annealing settings of its own: use 1 to 5 for a preset, 6 or 9 for "
                 "the technical file qvr.tcn, x for a local search or 0 for a simulation");
        }
        if (std::isdigit(static_cast<unsigned char>(option))) return;
        if (option == 'x') {
            local_search = true;
            return;
        }
        given = " ";
    }
}

void read_cutoff(const std::string& given) {
    const std::string_view text = trim(given);
    if (text.empty() || text == "0") {
        x2_standard = true;
        return;
    }
    TextFile arg = TextFile::from_string("command-line argument 10", std::string(text));
    ListReader reader(arg);
    float value = 0.0f;
    reader.read(value);
    x2_standard = false;
    log_cutoff0 = log_cutoff = std::max(1.0f, value);
    log_cutoff_sq = log_cutoff0 * log_cutoff0;
}

void read_compression(std::string given, ConsoleIn& con, std::ostream& out) {
    for (;;) {
        char c;
        if (first_char(given) == ' ') {
            message(out,
                    "Compression: 0-no compression 1-128 2-256 3-512 n-2^(n+6) maximum channels");
            c = con.first();
        } else {
            c = given[0];
        }
        if (c == '0') {
            maxchannels = 32768;
            return;
        }
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            given = " ";
            continue;
        }
        maxchannels = channels_for(c - '0');
        report_channels(out);
        return;
    }
}

// A 0/1 switch: given as "0" or "1" it is confirmed; otherwise it is asked, and the answer
// "1" means yes, anything else no.
std::int32_t read_switch(const std::string& given, const char* prompt, const char* yes,
                         const char* no, ConsoleIn& con, std::ostream& out) {
    const char c = first_char(given);
    if (c == '1') {
        message(out, yes);
        return 1;
    }
    if (c == '0') {
        message(out, no);
        return 0;
    }
    message(out, prompt);
    return con.first() == '1' ? 1 : 0;
}

void set_preset(int type) {
    struct Preset {
        float xacc0, ak, bk, al, bl;
        std::int32_t maxtrans;
        float error1, error2, Tminimo, accmax, factnlay;
    };
    static const Preset presets[5] = {
        {0.5f, 0.2f, 0.5f, 15.0f, 10.0f, 50000, 0.05f, 0.005f, 10.0f, 0.1f, 1.5f},
        {0.9f, 0.23f, 0.52f, 40.0f, 100.0f, 75000, 0.05f, 0.005f, 1.0f, 0.125f, 1.25f},
        {0.9f, 0.28f, 0.52f, 75.0f, 200.0f, 100000, 0.05f, 0.005f, 0.1f, 0.125f, 1.0f},
        {0.9f, 0.25f, 0.55f, 250.0f, 200.0f, 100000, 0.03f, 0.0025f, 0.1f, 0.15f, 1.0f},
        {0.9f, 0.35f, 0.55f, 2000.0f, 2000.0f, 100000, 0.005f, 0.001f, 0.001f, 0.15f, 1.0f},
    };
    const Preset& p = presets[type - 1];
    xacc0 = p.xacc0;
    ak = p.ak;
    bk = p.bk;
    al = p.al;
    bl = p.bl;
    maxtrans = p.maxtrans;
    error1 = p.error1;
    error2 = p.error2;
    Tminimo = p.Tminimo;
    accmax = p.accmax;
    factnlay = p.factnlay;
    xdminx = xdminx_ref;
}

// A 0/1 switch of the technical file: 1 stays 1, anything else is 0.
std::int32_t tcn_switch(ListReader& reader, std::ostream& out, const char* yes, const char* no) {
    std::int32_t v = 0;
    reader.read(v);
    message(out, v == 1 ? yes : no);
    return v == 1 ? 1 : 0;
}

void read_optional_tail(ListReader& reader, std::ostream& out) {
    std::int32_t v = 0;
    if (reader.try_read(v) != ReadStatus::Ok) return;
    write_list(out, "inlays_standard", v);
    if (v <= 500) {
        v = 500;
        message(out, "Minimum of 500 internal layers - corrected to 500");
    }
    inlays_std = v;

    if (reader.try_read(v) != ReadStatus::Ok) return;
    if (v == 0) {
        v = 1000;
    } else if (v <= 500) {
        v = 500;
        message(out, "Minimum of 500 cross section values - corrected to 500");
    }
    icross_std = v;
    write_list(out, "Cross section values standard: ", icross_std);

    if (reader.try_read(v) != ReadStatus::Ok) return;
    if (v == 0) {
        v = 1000;
    } else if (v > 10000) {
        v = 10000;
        message(out, "Maximum of 10000 stopping power values - corrected");
    } else if (v <= 500) {
        v = 500;
        message(out, "Minimum of 500 stopping power values - corrected to 500");
    }
    innstop_std = v;
    write_list(out, "Stopping power values standard: ", innstop_std);

    if (reader.try_read(v) != ReadStatus::Ok) return;
    f4_nlays = v;
    if (reader.try_read(v) != ReadStatus::Ok) return;
    f4_thick = v;
    if (reader.try_read(v) != ReadStatus::Ok) return;
    f4_comp = v;
    f4_nlays = f4_nlays != 0 ? 1 : 0;
    f4_thick = f4_thick != 0 ? 1 : 0;
    f4_comp = f4_comp != 0 ? 1 : 0;
    if (f4_nlays == 1) f4_thick = f4_comp = 1;
    flag4par(9) = f4_nlays;
    flag4par(10) = f4_thick;
    flag4par(11) = f4_comp;

    if (reader.try_read(v) != ReadStatus::Ok) return;
    flagndp(1) = v;
    if (reader.try_read(v) != ReadStatus::Ok) return;
    flagndp(2) = v;
}

// A value that is not a number at all (NaN, an infinity) has no place in any line: it is
// refused as an unreadable one.
void require_finite(bool ok, const ListReader& reader) {
    if (!ok) reader.refuse();
}

bool finite(float v) {
    return std::isfinite(v);
}

// The line a value was read from, for a message: "qvr.tcn, line 9: 5 10". A line that holds
// fewer values than it asks for makes the read go on to the next lines, so the values of line
// `line` may come from a later one; the message then says so.
std::string tcn_where(const TextFile& f, int line) {
    std::string where = f.name() + ", line " + std::to_string(f.line_number()) + ": " +
                        std::string(rtrim(f.current_line()));
    if (f.line_number() != line) {
        where += " (the values of line " + std::to_string(line) + " were read from line " +
                 std::to_string(f.line_number()) +
                 ": a line before it holds fewer values than it needs)";
    }
    return where;
}

// A value that reads but that the annealing cannot work with: the run stops before any
// spectrum is computed, with the line the value was read from and what is wrong with it.
void require(bool ok, ListReader& reader, int line, std::string_view what) {
    if (ok) return;
    stop(" Technical file " + tcn_where(reader.file(), line) + " - " + std::string(what));
}

void read_technical_file(std::ostream& out) {
    const std::string path = existing_file("qvr.tcn");
    TextFile file;
    if (path.empty() || !file.open(path)) stop(" Problem with file QVR.TCN");
    ListReader reader(file);

    reader.read(flagoldb);
    if (flagoldb == -1) {
        message(out, "Simulate one spectrum from prf file, no fit");
        runtype = 0;
    } else if (flagoldb == 2) {
        message(out, "Local search with prf file as initial guess");
        local_search = true;
    } else if (flagoldb == 3) {
        message(out, "SimAnn with prf file as initial guess");
        simann_prf = true;
    }

    // Lines 2 to 5 give the calibration columns 1, 2, 5 and 4; column 3 never varies. A
    // negative allowed change is taken as read: the sample set-up makes it 0.
    reader.read(flag4par(1), chconv);
    require_finite(finite(chconv), reader);
    reader.read(flag4par(2), choff);
    require_finite(finite(choff), reader);
    reader.read(flag4par(5), chquad);
    require_finite(finite(chquad), reader);
    flag4par(3) = 0;
    reader.read(flag4par(4), chsolcha);
    require_finite(finite(chsolcha), reader);
    reader.read(flagmsfit_standard, chmspoly);
    require_finite(finite(chmspoly), reader);
    require(chmspoly >= 0.0f, reader, 6,
            "the allowed change factor of the MS polynomial must not be negative");

    // The share of moves accepted at the first temperature: at 0 or 1 the temperature drawn
    // from its logarithm is 0 or infinite, beyond 1 it is negative.
    reader.read(xacc0);
    require_finite(finite(xacc0), reader);
    require(xacc0 > 0.0f && xacc0 < 1.0f, reader, 7,
            "the fraction of moves accepted at the first temperature must lie between 0 and 1");
    // The cooling factor they give depends on the sample's moves per temperature: the fit
    // initialisation checks it before the annealing starts.
    reader.read(ak, bk);
    require_finite(finite(ak) && finite(bk), reader);
    tcn_cooling_source = tcn_where(file, 8);
    reader.read(al, bl);
    require_finite(finite(al) && finite(bl), reader);
    require(al >= 0.0f && bl >= 0.0f, reader, 9,
            "the coefficients of the moves per temperature must not be negative");
    reader.read(maxtrans);
    require(maxtrans >= 1, reader, 10,
            "the largest number of moves per temperature must be 1 or more");
    reader.read(error1, error2);
    require_finite(finite(error1) && finite(error2), reader);
    require(error1 >= 0.0f && error2 >= 0.0f, reader, 11,
            "the stop criteria of the annealing must not be negative");
    // The annealing makes its stop test only below this temperature, which it never reaches
    // when it is 0 or less.
    reader.read(Tminimo);
    require_finite(finite(Tminimo), reader);
    require(Tminimo > 0.0f, reader, 12, "the lowest temperature of the annealing must be above 0");
    reader.read(accmax);
    require_finite(finite(accmax), reader);
    require(accmax >= 0.0f, reader, 13,
            "the accepted fraction that ends a temperature must not be negative");
    reader.read(factnlay);
    require_finite(finite(factnlay), reader);
    require(factnlay >= 0.0f, reader, 14, "the layer factor must not be negative");

    // Values out of range are corrected below; one that is not a number has no side to be
    // corrected to.
    reader.read(xdminx);
    require_finite(finite(xdminx), reader);
    if (xdminx < 0.1f) {
        xdminx = 0.1f;
        message(out, "xdminx corrected to minimum value of .1");
    } else if (xdminx > 200.0f) {
        xdminx = 200.0f;
        message(out, "xdminx corrected to maximum value of 200");
    }

    reader.read(maxthick);
    require_finite(finite(maxthick), reader);
    if (maxthick < 5000.0f) {
        maxthick = 5000.0f;
        message(out, "maxthick corrected to minimum value of 5000");
    } else if (maxthick > 500000.0f) {
        maxthick = 500000.0f;
        message(out, "maxthick corrected to maximum value of 500000");
    }
    maxthick_tcn = maxthick;

    reader.read(nlini);
    if (nlini < 10) {
        nlini = 10;
        message(out, "nlini corrected to minimum value of 10");
    } else if (nlini > 50) {
        nlini = 50;
        message(out, "nlini corrected to maximum value of 50");
    }

    std::int32_t n = 0;
    reader.read(n);
    if (n == 0) {
        maxchannels = 32768;
    } else {
        // Beyond 2^30 the count does not fit an integer, below one channel nothing is kept.
        const double channels = std::pow(2.0, static_cast<double>(n) + 6.0) + 0.5;
        if (channels < 1.0 || channels > 1073741824.5) {
            stop(" Compression code " + std::to_string(n) + " in " + path +
                 " is out of range: 2^(n+6) must be 1 to 2^30 channels");
        }
        maxchannels = static_cast<std::int32_t>(channels);
        report_channels(out);
    }

    convolute_fwhm = tcn_switch(reader, out, "FWHM will be convoluted", "No FWHM convolution");
    use_isotopes =
        tcn_switch(reader, out, "Isotopic distribution will be used", "Average mass will be used");
    smooth_data = tcn_switch(reader, out, "Data will be smoothed", "Data will not be smoothed");
    pbp_profile = tcn_switch(reader, out, "Point by point profile will be made",
                             "No point by point profile will be made");

    read_optional_tail(reader, out);
}

// Everything but a simulation passes here: the run defaults, then the local-search settings,
// a preset or the technical file.
void run_settings(std::ostream& out) {
    tcn_cooling_source.clear();
    flag4par(1) = flag4par(2) = flag4par(4) = flag4par(5) = 1;
    flag4par(3) = 0;
    chconv = 0.05f;
    choff = 25.0f;
    chsolcha = 0.25f;
    chquad = 0.5f;
    flagmsfit_standard = 1;
    chmspoly = 0.5f;
    flagndp(1) = flagndp(2) = 1;
    chndp(1) = chndp(2) = 0.5f;
    f4_thick = f4_comp = 1;
    flag4par(10) = flag4par(11) = 1;
    maxthick = maxthick_tcn = 20000.0f;
    nlini = 20;
    flagoldb = 1;

    if (runtype == 'x' - '0') {
        f4_nlays = 0;
        flag4par(9) = 0;
        xacc0 = 0.9f;
        ak = 0.2f;
        error2 = 0.005f;
        factnlay = 1.0f;
        xdminx = xdminx_ref;
        return;
    }
    f4_nlays = 1;
    flag4par(9) = 1;
    if (runtype >= 1 && runtype <= 5) {
        set_preset(runtype);
    } else if (runtype == 6 || runtype == 9) {
        read_technical_file(out);
    }
}

}  // namespace

void READTCN(const std::vector<std::string>& args, std::istream& in, std::ostream& out) {
    ConsoleIn con(in, out);

    pure_simulation = false;
    poisson_noise = false;
    pbp_profile = 0;
    pbp_element = 0;

    read_non_ruth(out);

    fit_method = 1;
    local_search = false;
    simann_prf = false;

    std::vector<std::string> arg(nargs, " ");
    for (std::size_t i = 0; i < args.size() && i < nargs; ++i) {
        arg[i] = args[i].empty() ? std::string(" ") : args[i];
    }

    x2_normalised = first_char(arg[8]) != '0';
    read_selection(first_char(arg[7]));
    read_batch_name(arg[0], con, out);
    read_option(arg[1], con, out);
    read_cutoff(arg[9]);

    if (runtype != 6 && runtype != 9) {
        read_compression(arg[2], con, out);
        convolute_fwhm =
            read_switch(arg[3], "Convolute FWHM? 0-no 1-yes", "FWHM will be convoluted",
                        "FWHM will not be convoluted", con, out);
        use_isotopes =
            read_switch(arg[4], "Use isotopic distribution? 0-no 1-yes",
                        "Isotopic distribution is used", "Average mass is used", con, out);
        smooth_data = read_switch(arg[5], "Smooth data? 0-no 1-yes", "Data will be smoothed",
                                  "Data not smoothed", con, out);
        // A point-by-point request of non_ruth.cor holds whatever the argument says.
        const std::int32_t pbp = read_switch(arg[6], "Normalise PROFILE output? 0-no 1-yes",
                                             "Point by point profile will be made",
                                             "Point by point profile will not be made", con, out);
        if (pbp_profile != 1) pbp_profile = pbp;

        if (runtype == 0) {
            maxthick = maxthick_tcn = 20000.0f;
            xdminx = 0.5f * xdminx_ref;
            return;
        }
    }
    run_settings(out);
}

}  // namespace qvr
