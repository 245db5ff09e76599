/*
 * Loads the spectra of a sample one geometry after another, using the global iong as loop counter
 * because the PIXE readers and DEFINEROI take their geometry from it. For each geometry the file
 * goes into dataorig, the times are checked against its first two channels, and the channels are
 * then added up into data. The logarithm, the background copy and the choice of region follow in
 * that order, since they work on the finished arrays. The PIXE codes leave before the channel
 * steps.
 */
#include "engine/input/readdata.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/driver/changpar.hpp"
#include "engine/input/data_formats.hpp"
#include "engine/input/pixe_peaks.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

std::function<void()> shipped_changpar() {
    return [] { CHANGPAR(); };
}

// Upper channel of a (channel, geometry) array, 0 when it does not exist.
template <class A>
std::int32_t channel_room(const A& a) {
    // An array that was not made counts as having no channels, so loops bounded by this value do
    // not run instead of indexing storage that is not there.
    return a.allocated() ? static_cast<std::int32_t>(a.ubound(1)) : 0;
}

// Opens a data or background file read-only; a missing one stays closed (reads as empty).
std::string open_input(const FText<132>& name, TextFile& file) {
    const std::string path = platform::resolve_case_blind(trim(name.str()));
    if (platform::file_exists(path)) file.open(path);
    return path;
}

// The background is taken whole or not at all: if one of the n pairs fails to read, the channels
// already filled are set back to zero as well.
void read_background(std::int32_t g, std::int32_t n) {
    TextFile f;
    open_input(ds_file(g), f);
    bool ok = f.is_open();
    ListReader in(f);
    for (std::int32_t i = 1; ok && i <= n; ++i) {
        float first = 0.0f;
        float second = 0.0f;
        // Each channel takes a pair of numbers; the first is read just to step over it and the
        // second is the background.
        if (in.try_read(first, second) != ReadStatus::Ok) {
            ok = false;
            break;
        }
        back(i, g) = second;
    }
    if (!ok) {
        say(fmt("(' Problem with background file ',A20,' in geometry ',A20,' Background is zero')",
                trim(ds_file(g).str()), trim(geoname(is, g).str())));
        for (std::int32_t i = 1; i <= n; ++i) back(i, g) = 0.0f;
        return;
    }
    if (ds_corr(g) != 1.0f) {
        for (std::int32_t i = 1; i <= n; ++i) back(i, g) *= ds_corr(g);
    }
}

// Channels past the room of dataorig read as 0, so callers may ask for more channels than were
// stored.
float orig(std::int32_t ch, std::int32_t g) {
    return ch <= channel_room(dataorig) ? dataorig(ch, g) : 0.0f;
}

// Times the layout left at zero are taken from channels 1 and 2. With 900 and 1000 there, the live
// share is 0.9 and both stay; with 200 and 1000 it is 0.2, below 0.25, and both times and pilupfct
// become zero.
void check_times(std::int32_t g) {
    if (pile_type(g) == 1) return;
    if (livetime(g) == 0.0f) livetime(g) = orig(1, g);
    if (realtime(g) == 0.0f && orig(2, g) >= orig(1, g)) realtime(g) = orig(2, g);
    const float live = livetime(g);
    const float real = realtime(g);
    const std::string name = fixed_width(namedata(g).str(), 30);
    bool unusable = false;
    // A live time without a real time passes: the comparison of the two counts only when the real
    // time is positive.
    if (live == 0.0f || (live > real && real > 0.0f)) {
        say(fmt("(' File ',A30,' has a problem with real/livetime')", name));
        unusable = true;
    } else if (live > 0.0f && real > 0.0f && live / real < 0.25f) {
        say(fmt("(' File ',A30,' has too much deadtime')", name));
        unusable = true;
    }
    if (unusable) {
        pilupfct(g) = 0.0f;
        livetime(g) = 0.0f;
        realtime(g) = 0.0f;
    }
}

// Adds up whole groups of n / nch file channels: 1024 into 256 gives groups of 4, so working
// channel 2 is the sum of 5 to 8. The division drops the remainder: 1000 into 300 gives groups of
// 3, and file channels 901 to 1000 are not used.
void compress(std::int32_t g, std::int32_t nch) {
    const std::int32_t n = nch_original(g);
    if (nch == n) {
        for (std::int32_t i = 1; i <= nch; ++i) data(i, g) = orig(i, g);
        return;
    }
    if (nch < 1) return;
    const std::int32_t f = n / nch;
    if (f < 1) {
        // The file holds fewer channels than the working axis: nothing to add up.
        for (std::int32_t i = 1; i <= nch; ++i) data(i, g) = 0.0f;
        return;
    }
    const bool means = nrpflag(g) || simsflag(g);
    // The energies are averaged along with the data when e0_nrp has this geometry and enough
    // points. The product is formed in 64 bits so that it cannot overflow before the comparison.
    const bool energies = means && e0_nrp.allocated() && g <= e0_nrp.ubound(1) &&
                          static_cast<std::int64_t>(nch) * f <= e0_nrp.ubound(2);
    for (std::int32_t i = 1; i <= nch; ++i) {
        float sum = 0.0f;
        for (std::int32_t j = (i - 1) * f + 1; j <= i * f; ++j) sum += orig(j, g);
        data(i, g) = sum;
        if (energies) {
            float e = 0.0f;
            for (std::int32_t j = (i - 1) * f + 1; j <= i * f; ++j) e += e0_nrp(g, j);
            // Averaging in place is possible because later groups start at i * f + 1, beyond the
            // point written here.
            e0_nrp(g, i) = e / static_cast<float>(f);
        }
    }
    if (means) {
        for (std::int32_t i = 1; i <= nch; ++i) data(i, g) /= static_cast<float>(f);
    }
}

void read_geometry(std::int32_t g) {
    // The working channels that exist for this spectrum.
    const std::int32_t nch = std::min(nchcompr(g), channel_room(data));

    for (std::int32_t ch = 1; ch <= channel_room(dataorig); ++ch) dataorig(ch, g) = 0.0f;
    for (std::int32_t i = 1; i <= std::min(nch, channel_room(back)); ++i) back(i, g) = 0.0f;

    if (ds_f_flag(g)) read_background(g, std::min(nch, channel_room(back)));

    realtime(g) = 0.0f;
    livetime(g) = 0.0f;
    TextFile file;
    const std::string path = open_input(namedata(g), file);
    const std::int32_t code = fmtcode(g);
    DataFileWarning warning(g);
    // Code 17 reads nothing from a file, so a closed one brings no warning there.
    if (!file.is_open() && code != 17) warning.write();

    // Peak files fill PIXEDATA and no channel spectrum, so both times stay zero and compress is
    // not called.
    if (code == 26 || code == 28) {
        if (code == 26) {
            READPIXE_AXIL(file);
        } else {
            READPIXE_GUPIX_PIXCONCTXT(file);
        }
        file.close();
        if (define_roi(g)) DEFINEROI();
        return;
    }
    read_data_layout(code, file, path, warning);
    file.close();

    check_times(g);
    compress(g, nch);

    if (simsflag(g) && simslog(g)) {
        for (std::int32_t i = 1; i <= std::min(nch, channel_room(sims_log_underflow_flag)); ++i) {
            // The logarithm of 0 is not finite, so such a channel stays 0 and is flagged. The flag
            // tells it apart from a channel of 1, whose logarithm is also 0.
            const bool zero = data(i, g) == 0.0f;
            sims_log_underflow_flag(i, g) = zero;
            if (!zero) data(i, g) = std::log(data(i, g));
        }
    }
    if (ds_flag(g)) {
        for (std::int32_t i = 1; i <= std::min({nch, channel_room(back), channel_room(back_ds)});
             ++i)
            back_ds(i, g) = back(i, g);
    }
    if (define_roi(g)) DEFINEROI();
}

}  // namespace

std::function<void()>& changpar_entry() {
    // Made at the first call and returned by reference, so an assignment through it replaces what
    // READDATA calls.
    static std::function<void()> entry = shipped_changpar();
    return entry;
}

void restore_changpar_entry() {
    changpar_entry() = shipped_changpar();
}

void READDATA() {
    for (iong = 1; iong <= ngeom(is); ++iong) read_geometry(iong);
    changpar_entry()();
}

// Channels 1 and 2 are left out, and a channel with exactly 2 counts does not qualify. If channels
// 40 and 700 are the outermost above 2, the region is 40 to 700, whatever lies between.
void DEFINEROI() {
    const std::int32_t g = iong;
    const std::int32_t n = nchcompr(g);
    const std::int32_t last = std::min(n, channel_room(data));
    nrois(g) = 1;
    std::int32_t first_high = 3;
    std::int32_t last_high = n;
    for (std::int32_t i = 3; i <= last; ++i) {
        if (data(i, g) > 2.0f) {
            first_high = i;
            break;
        }
    }
    for (std::int32_t i = last; i >= 3; --i) {
        if (data(i, g) > 2.0f) {
            last_high = i;
            break;
        }
    }
    xini(g, 1) = first_high;
    xfin(g, 1) = last_high;
    if (runtype != 0) {
        say(fmt("(1X,A,' ROI defined by QVR: ',I5,' ',I5)", trim(geoname(is, g).str()), first_high,
                last_high));
    }
}

}  // namespace qvr
