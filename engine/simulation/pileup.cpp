/*
 * Works out the pile-up counts of the current spectrum iong, adds them to its background `back`
 * and keeps them in a text file for later runs. XPILEUP drives it: it derives the timing window,
 * then tries to take the counts from an earlier file through reuse. Failing that, it may compress
 * the spectrum to fewer channels, runs either FAST_PILEUP or the replaceable pulse-shape model,
 * brings the result back to the full channels and writes the file. Work passes through shared
 * state (iong, pup, pupgains, puplosses, pilecmpr and the aux arrays), so iong must stay the same
 * throughout. Compression changes the caller's spectrum for a while; KeptSpectrum restores it
 * before the results are written.
 */
#include "engine/simulation/pileup.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/output/fileswr.hpp"
#include "engine/output/names.hpp"
#include "engine/output/result_text.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/calibration.hpp"
#include "engine/simulation/change_x_scale.hpp"
#include "engine/simulation/compression.hpp"
#include "engine/simulation/pileup_fast.hpp"
#include "engine/simulation/pulse_shape.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

PulseShapeModel shipped_model() {
    return [](const PileupWindow& w) { PULSE_SHAPE_PILEUP(w); };
}

// The model lives in a function-local static, built on first use, so it can be replaced before any
// pile-up has been computed. It is consulted only for methods 3 and up, and only when no earlier
// file could be reused.
PulseShapeModel& model_in_use() {
    static PulseShapeModel model = shipped_model();
    return model;
}

// The settings a pile-up file was computed with: records 1 to 18.
struct Key {
    std::int32_t pilespeed = 0;
    bool has_lld = false;
    std::int32_t lld_channel = 0;
    bool puresim = false;
    std::int32_t method = 0;
    float tw = 0, tpur = 0, tptw = 0, gamma = 0, co = 0;
    std::int32_t filter = 0;
    float r = 0, baseline = 0;
    bool first_lost = false;
    float real_time = 0, live_time = 0;
    std::int32_t channels = 0;
    float quad = 0, gain = 0, offset = 0;
};

// Must run while the spectrum has its full channel count, its own lld and its own calibration.
// Compression alters all three, so a key taken in between would not match the one a later run
// compares with.
Key current_key() {
    Key k;
    k.pilespeed = ipilespeed;
    k.has_lld = f_lld(iong);
    k.lld_channel = lld(iong);
    k.puresim = pure_simulation;
    k.method = pile_type(iong);
    k.tw = pilupfct(iong);
    k.tpur = pur(iong);
    k.tptw = TpTw(iong);
    k.gamma = gamma_amsel(iong);
    k.co = purco(iong);
    k.filter = crrc_molodtsov(iong);
    k.r = r_molodtsov(iong);
    k.baseline = blr(iong);
    k.first_lost = pur_1stlost(iong);
    k.real_time = realtime(iong);
    k.live_time = livetime(iong);
    k.channels = nchcompr(iong);
    k.quad = exp_par(5, iong);
    k.gain = exp_par(1, iong);
    k.offset = exp_par(2, iong);
    return k;
}

// The calibration (quad, gain, offset) is left out on purpose of this exact comparison; reuse
// tests it separately with a tolerance. The floats can be compared with == because real_text
// writes enough digits to restore each bit.
bool same_settings(const Key& a, const Key& b) {
    return a.pilespeed == b.pilespeed && a.has_lld == b.has_lld && a.lld_channel == b.lld_channel &&
           a.puresim == b.puresim && a.method == b.method && a.tw == b.tw && a.tpur == b.tpur &&
           a.tptw == b.tptw && a.gamma == b.gamma && a.co == b.co && a.filter == b.filter &&
           a.r == b.r && a.baseline == b.baseline && a.first_lost == b.first_lost &&
           a.real_time == b.real_time && a.live_time == b.live_time && a.channels == b.channels;
}

// Nine significant digits: every single-precision value reads back bit-identical, which the
// exact comparison of the settings needs.
std::string real_text(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " %.8E", static_cast<double>(v));
    return buf;
}

std::string logical_text(bool v) {
    return v ? " T" : " F";
}

// Runs of separators count as one, so an empty field between two commas vanishes rather than
// giving an empty token. The carriage return is a separator so that files with CRLF line ends read
// alike.
std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == ' ' || c == ',' || c == '\t' || c == '\r') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

bool read_int(const std::string& line, std::int32_t& v) {
    const auto t = tokens(line);
    if (t.size() != 1) return false;
    const char* b = t[0].data();
    const char* e = b + t[0].size();
    // Both tests are needed: from_chars stops quietly at the first foreign character, so "12abc"
    // would read as 12 without the check that the whole token was used.
    const auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

bool read_real_token(const std::string& t, float& v) {
    if (t.empty()) return false;
    char* end = nullptr;
    v = std::strtof(t.c_str(), &end);
    // Infinities and NaN are refused although strtof reads them, so a file holding one in a column
    // that is read is computed afresh.
    return end == t.c_str() + t.size() && std::isfinite(v);
}

bool read_real(const std::string& line, float& v) {
    const auto t = tokens(line);
    return t.size() == 1 && read_real_token(t[0], v);
}

bool read_logical(const std::string& line, bool& v) {
    const auto t = tokens(line);
    if (t.size() != 1) return false;
    std::string s = t[0];
    // Accepts the short form T as well as .TRUE. by dropping a leading dot; only the first letter
    // after it decides.
    if (!s.empty() && s[0] == '.') s.erase(0, 1);
    if (s.empty()) return false;
    if (s[0] == 'T' || s[0] == 't') return v = true, true;
    if (s[0] == 'F' || s[0] == 'f') return v = false, true;
    return false;
}

// The record order is fixed by file_text; a setting added there must be added here, in Key and in
// current_key at the same place, and the 18 in the size test and in reuse moved along.
std::optional<Key> read_key(const std::vector<std::string>& r) {
    if (r.size() < 18) return std::nullopt;
    Key k;
    bool ok = read_int(r[0], k.pilespeed) && read_logical(r[1], k.has_lld) &&
              read_int(r[2], k.lld_channel) && read_logical(r[3], k.puresim) &&
              read_int(r[4], k.method) && read_real(r[5], k.tw) && read_real(r[6], k.tpur) &&
              read_real(r[7], k.tptw) && read_real(r[8], k.gamma) && read_real(r[9], k.co) &&
              read_int(r[10], k.filter) && read_real(r[11], k.r) && read_real(r[12], k.baseline) &&
              read_logical(r[13], k.first_lost) && read_real(r[14], k.real_time) &&
              read_real(r[15], k.live_time) && read_int(r[16], k.channels);
    const auto cal = tokens(r[17]);
    ok = ok && cal.size() == 3 && read_real_token(cal[0], k.quad) &&
         read_real_token(cal[1], k.gain) && read_real_token(cal[2], k.offset);
    if (!ok) return std::nullopt;
    return k;
}

// Energy at the middle of the fit regions under a calibration.
float middle_energy(float quad, float gain, float offset) {
    const std::int32_t regions = nrois(iong);
    // Without a usable fit region the middle of the whole spectrum serves. Otherwise it is halfway
    // between the start of the first region and the end of the last: 100 and 300 give x = 200, and
    // with quad 0, gain 2 and offset 10 the energy is 410.
    float x = static_cast<float>(nchcompr(iong)) / 2.0F;
    if (regions >= 1 && regions <= xfin.ubound(2)) {
        x = static_cast<float>(xini(iong, 1) + xfin(iong, regions)) / 2.0F;
    }
    return (quad * x + gain) * x + offset;
}

// Reads the pile-up of a file computed with the same settings from the same measured counts.
// Nothing of the spectrum changes unless the whole file is usable.
bool reuse(const std::string& name) {
    std::ifstream in(name);
    if (!in) return false;
    std::vector<std::string> records;
    for (std::string line; std::getline(in, line);) records.push_back(line);
    const auto old = read_key(records);
    if (!old) return false;
    const Key now = current_key();
    if (!same_settings(*old, now)) return false;
    const float e_old = middle_energy(old->quad, old->gain, old->offset);
    const float e_new = middle_energy(now.quad, now.gain, now.offset);
    // The calibration may drift by less than 1 % of the mean energy: 1000 against 1005 gives 0.005
    // and passes, 1020 gives 0.0198 and does not. Written as a negated "less than" so that a NaN,
    // as from two zero energies, also refuses the file.
    if (!(std::fabs(2.0F * (e_new - e_old) / (e_old + e_new)) < 0.01F)) return false;
    const std::int32_t n = now.channels;
    if (static_cast<std::int32_t>(records.size()) < 18 + n) return false;
    std::vector<float> p(n), gains(n), losses(n);
    for (std::int32_t i = 1; i <= n; ++i) {
        // Index 17 + i skips the 18 setting records: channel 1 is records[18], the 19th line. Only
        // the first four columns are needed; the fifth, the net counts held at 0 or above, is not
        // read.
        const auto t = tokens(records[static_cast<std::size_t>(17 + i)]);
        float rest = 0.0F;
        if (t.size() < 4 || !read_real_token(t[0], p[i - 1]) ||
            !read_real_token(t[1], gains[i - 1]) || !read_real_token(t[2], losses[i - 1]) ||
            !read_real_token(t[3], rest)) {
            return false;
        }
        // The pile-up and the net counts together give the measured counts it came from;
        // edited data must not get the old pile-up. The tolerance covers the seven printed
        // digits of both columns.
        const double measured = data(i, iong);
        // The floor of 1 keeps the tolerance from shrinking to nothing in empty channels. With
        // 1000 measured counts, 20 of pile-up and 980 net, the sum may be off by 0.001.
        const double scale = std::max(
            {1.0, std::fabs(measured), std::fabs(double(p[i - 1])), std::fabs(double(rest))});
        if (std::fabs(double(p[i - 1]) + double(rest) - measured) > 1e-6 * scale) return false;
    }
    for (std::int32_t i = 1; i <= n; ++i) {
        pup(i) = p[i - 1];
        pupgains(i) = gains[i - 1];
        puplosses(i) = losses[i - 1];
    }
    return true;
}

// Sends a value through the same E14.7 text the file uses, so the number in memory equals the one
// reuse will read.
float as_written(float v) {
    const std::string s = fmt("(1X,E14.7)", v);
    return std::strtof(s.c_str(), nullptr);
}

std::string file_text() {
    const Key k = current_key();
    std::ostringstream out;
    out << ' ' << k.pilespeed << '\n'
        << logical_text(k.has_lld) << '\n'
        << ' ' << k.lld_channel << '\n'
        << logical_text(k.puresim) << '\n'
        << ' ' << k.method << '\n'
        << real_text(k.tw) << '\n'
        << real_text(k.tpur) << '\n'
        << real_text(k.tptw) << '\n'
        << real_text(k.gamma) << '\n'
        << real_text(k.co) << '\n'
        << ' ' << k.filter << '\n'
        << real_text(k.r) << '\n'
        << real_text(k.baseline) << '\n'
        << logical_text(k.first_lost) << '\n'
        << real_text(k.real_time) << '\n'
        << real_text(k.live_time) << '\n'
        << ' ' << k.channels << '\n'
        << real_text(k.quad) << real_text(k.gain) << real_text(k.offset) << '\n';
    for (std::int32_t i = 1; i <= k.channels; ++i) {
        const float net = data(i, iong) - pup(i);
        // The 1X before each number matters: a negative value fills all 14 places, and without the
        // blank two columns would run together into one token.
        out << fmt("(5(1X,E14.7))", pup(i), pupgains(i), puplosses(i), net, std::max(0.0F, net))
            << '\n';
    }
    return out.str();
}

// The spectrum as the caller left it, put back on every way out of the calculation.
class KeptSpectrum {
  public:
    KeptSpectrum() = default;
    KeptSpectrum(const KeptSpectrum&) = delete;
    KeptSpectrum& operator=(const KeptSpectrum&) = delete;
    void keep() {
        channels_ = nchcompr(iong);
        gain_ = exp_par(1, iong);
        offset_ = exp_par(2, iong);
        quad_ = exp_par(5, iong);
        factor_ = xcmprfct(iong);
        lld_ = lld(iong);
        // The counts are parked in the shared array aux4_512, not in this object, so nothing may
        // write to that array between keep and put_back.
        for (std::int32_t i = 1; i <= channels_; ++i) aux4_512(i) = data(i, iong);
        kept_ = true;
    }
    void put_back() {
        if (!kept_) return;
        // Cleared first, so the destructor does nothing after an explicit put_back and later
        // changes to the spectrum are not undone.
        kept_ = false;
        nchcompr(iong) = channels_;
        for (std::int32_t i = 1; i <= channels_; ++i) data(i, iong) = aux4_512(i);
        exp_par(1, iong) = gain_;
        exp_par(2, iong) = offset_;
        exp_par(5, iong) = quad_;
        xcmprfct(iong) = factor_;
        lld(iong) = lld_;
    }
    ~KeptSpectrum() { put_back(); }

  private:
    bool kept_ = false;
    std::int32_t channels_ = 0, lld_ = 0;
    float gain_ = 0, offset_ = 0, quad_ = 0, factor_ = 1;
};

}  // namespace

PulseShapeModel& pulse_shape_model() {
    return model_in_use();
}

void restore_pulse_shape_model() {
    model_in_use() = shipped_model();
}

// A speed of 1 means full resolution, 0 lets the method choose, and any other value is itself the
// channel count. With speed 0, method 4 and 1024 channels the result is 256; method 2 would give
// 512.
std::int32_t pileup_working_channels(std::int32_t method, std::int32_t pilespeed,
                                     std::int32_t channels) {
    if (pilespeed == 1) return channels;
    if (pilespeed != 0) return pilespeed;
    if (method == 2) return std::min(512, channels);
    if (method >= 3) return std::min(256, channels);
    return channels;
}

std::string pileup_file_name() {
    FText<12> prf, res, pdat;
    std::vector<FText<12>> fitted;
    FILESWR(prf, res, pdat, fitted);
    // The file is named after the spectrum's fitted-data file, with the character right after the
    // batch prefix replaced by u. The list counts from 0 and iong from 1; at() throws if iong has
    // no entry.
    FText<12> name = fitted.at(static_cast<std::size_t>(iong - 1));
    const std::size_t p = batch_prefix(namebatch.trimmed()).size();
    name[p] = 'u';
    return std::string(name.trimmed());
}

void XPILEUP() {
    if (pixeflag(iong) || simsflag(iong) || nrpflag(iong)) return;
    if (fmultspec(is, iong) != 0) return;
    // The negated comparisons also send a NaN live time or window this way.
    if (!(livetime(iong) > 0.0F) || !(pilupfct(iong) > 1e-15F)) {
        // The whole array: the pile-up estimate of an earlier spectrum must not survive.
        pup = 0.0F;
        return;
    }
    const std::int32_t method = pile_type(iong);
    const float tw = pilupfct(iong);
    PileupWindow w;
    // For methods other than 4 the other two times follow from t1: TpTw 0.5 and tw 2 give t1 = 1,
    // t_eff = 1.414 and t_max = 2. Method 4 takes both from a polynomial in the logarithm of r, so
    // r = 1 leaves just the constant term times tw.
    w.t1 = TpTw(iong) * tw;
    if (method == 4) {
        const float x = std::log(r_molodtsov(iong));
        if (crrc_molodtsov(iong) == 1) {
            w.t_max = ((-0.029363F * x + 1.418607F) * x + 1.760023F) * tw;
        } else if (crrc_molodtsov(iong) == 2) {
            w.t_max = ((-0.021834F * x + 0.829562F) * x + 1.55465F) * tw;
        } else {
            stop(fmt("(A,I3,A,A,A)", " Pile-up filter code ", crrc_molodtsov(iong),
                     " of geometry file ", std::string(geoname(is, iong).trimmed()),
                     " is neither 1 nor 2"));
        }
        w.t_eff = w.t_max;
    } else {
        w.t_eff = static_cast<float>(std::sqrt(2.0)) * w.t1;
        w.t_max = 2.0F * w.t1;
    }

    const std::string name = pileup_file_name();
    filepu(iong) = name;
    // Taken before compression, which overwrites nchcompr; the final loops and the file need the
    // full count.
    const std::int32_t n_file = nchcompr(iong);
    if (reuse(name)) {
        // The counts are added to `back`, not stored in it, so a second call without a fresh
        // background would count the pile-up twice.
        for (std::int32_t i = 1; i <= n_file; ++i) back(i, iong) += pup(i);
        say(" previously calculated pileup is used: " + name);
        return;
    }

    npileup_ch = pileup_working_channels(method, ipilespeed, n_file);
    // Ends up as 2, 3 or 4: 256 channels give 2, 384 give 3, and 1024 give 8, cut to 4.
    w.d = npileup_ch / 128;
    if (w.d < 2) w.d = 2;
    if (w.d > 3) w.d = 4;

    KeptSpectrum kept;
    pilecmpr = 1;
    // Compression needs a whole factor of at least 2, so 500 channels with 256 wanted stay as they
    // are. The factor is rounded down: 1000 channels give 3 and leave 333, more than the 256 asked
    // for. The second test keeps a zero or negative channel count out of the division.
    if (n_file >= 2 * npileup_ch && npileup_ch >= 1) {
        kept.keep();
        pilecmpr = n_file / npileup_ch;
        xcmprfct(iong) = static_cast<float>(pilecmpr);
        const bool direction = flag_tocompr;
        flag_tocompr = true;
        float cubic = 0.0F;
        // Copied out first because the same exp_par entries receive the converted calibration.
        const float offset = exp_par(2, iong);
        const float gain = exp_par(1, iong);
        const float quad = exp_par(5, iong);
        CHANGE_X_SCALE(offset, gain, quad, 0.0F, exp_par(2, iong), exp_par(1, iong),
                       exp_par(5, iong), cubic);
        flag_tocompr = direction;
        nchcompr(iong) = n_file / pilecmpr;
        COMPRESSDATA();
        if (f_lld(iong)) lld(iong) = lld(iong) / pilecmpr + 1;
    }
    // Read only now, so that the window describes the compressed spectrum when there is one.
    w.n = nchcompr(iong);
    const float zero = std::trunc(0.5F - E2CHANNEL(0.0F));
    // Converting a float beyond the integer range is undefined, so such values are held to plus or
    // minus 1e9; a NaN fails both tests and gives the negative bound.
    w.d0 = std::fabs(zero) < 1e9F ? static_cast<std::int32_t>(zero)
                                  : (zero > 0 ? 1000000000 : -1000000000);
    // The energy table runs to twice the channel count, past the end of the spectrum itself.
    for (std::int32_t k = 1; k <= 2 * w.n; ++k) aux3_1024(k) = CHANNEL2E(k);

    pup = 0.0F;
    pupgains = 0.0F;
    puplosses = 0.0F;
    bool computed = true;
    if (method < 3) {
        computed = FAST_PILEUP(w.t_eff);
    } else {
        model_in_use()(w);
    }
    if (pilecmpr > 1) {
        // RESTOREPILE comes before put_back, while the compressed scale is still in place.
        // put_back runs even when nothing was computed, so the caller's spectrum returns either
        // way.
        if (computed) RESTOREPILE();
        kept.put_back();
    }
    // A failed calculation leaves `back` untouched and writes no file, so the next call tries
    // again.
    if (!computed) {
        pup = 0.0F;
        return;
    }

    // The pile-up as the file holds it, so a later reuse adds the very same counts.
    for (std::int32_t i = 1; i <= n_file; ++i) {
        pup(i) = as_written(pup(i));
        pupgains(i) = as_written(pupgains(i));
        puplosses(i) = as_written(puplosses(i));
    }
    for (std::int32_t i = 1; i <= n_file; ++i) back(i, iong) += pup(i);
    // Must follow put_back: file_text reads the channel count, lld, calibration and counts from
    // the live spectrum, and the rounded pup, to form the net column that reuse checks.
    replace_file(name, file_text());
}

}  // namespace qvr
