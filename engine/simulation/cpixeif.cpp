/*
 * Fills one shared parameter block for the PIXE library, runs the library and carries its line
 * yields into the fit's arrays. Each calculation rewrites the geometry part of the block once the
 * library is set up, then the charge, solid angle and layer count, and makes the call in the mode
 * held by pixe_mode. The self-test borrows the same block for a fixed sample and puts the old
 * contents back. Block, mode and current geometry are global, so the calls depend on the state
 * that earlier ones left.
 */
#include "engine/simulation/cpixeif.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/driver/fundamental.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/pixe/pixe_main.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/simulation/initpixe.hpp"
#include "engine/simulation/sim_entry_points.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

PixeBlock cpixe_block;
FArray<PixeRecord, 1> PIXECALC{"PIXECALC"};
FArray<PixeRecord, 1> PIXERESULTS{"PIXERESULTS"};
bool pixe_on = false;
std::int32_t pixe_mode = 0;

FArray<float, 1> thickfilter{"thickfilter"};
FArray<float, 2> amntfilter{"amntfilter"};
FArray<PixeRecord, 2> b_ijk_PIXEtotal{"b_ijk_PIXEtotal"};
FArray<PixeRecord, 3> b_ijk_PIXElay{"b_ijk_PIXElay"};
FArray<PixeRecord, 2> b_ijk_PIXEtotal_loop{"b_ijk_PIXEtotal_loop"};
FArray<PixeRecord, 3> b_ijk_PIXElay_loop{"b_ijk_PIXElay_loop"};

namespace {

using stopping_state::iong;

// Positions of PIXERESULTS copied into PIXEFIT, each to the position one lower.
constexpr int result_positions[] = {2, 3, 4, 10, 11, 12, 14, 15, 16, 18, 19, 20, 22, 23, 24};

// Everything that follows the geometry alone: calibration, ion, angles, absorber, requests.
void refresh_geometry(std::int32_t g) {
    PixeBlock& b = cpixe_block;
    PixeSetup& s = b.setup;
    FSTRING2CSTRING(pixecalibfile(g).str(), b.calibfile, PixeBlock::text_len);
    FSTRING2CSTRING(ionfull(g, 1).str(), s.ion, sizeof s.ion);
    s.ion_end = 0;
    s.ion_z = z1(g, 1);
    // Adding 0.5 before the cast rounds the mass to the nearest whole number: 1.00794 gives 1 and
    // 3.016 gives 3.
    s.ion_a = static_cast<std::int32_t>(m1(g, 1) + 0.5f);
    s.ion_mass = m1(g, 1);
    s.iso_mass = m1(g, 1);
    s.kev = exp_par(6, g);
    s.beamcol = 1.0;
    s.detcolfac = 1.0;
    // Angle products in single precision, as the set-up forms them.
    s.incang = std::fabs(exp_par(8, g)) * 180.0f / pi;
    // The stored angles are in radians and may be signed; the library gets their size in degrees,
    // so the side of the normal is lost here.
    s.exitang = std::fabs(exp_par(9, g)) * 180.0f / pi;
    s.cos_exit = std::cos(s.exitang * static_cast<double>(pi) / 180.0);
    s.cos_inc = std::cos(s.incang * static_cast<double>(pi) / 180.0);
    s.cos_ratio = s.cos_inc / s.cos_exit;
    s.beam_area = pi / 400.0f;
    // A tenth of the beam energy, but no more than 100 keV: 800 keV gives 80, 3000 keV gives 100.
    s.energy_bound = std::min(0.1 * s.kev, 100.0);
    s.livetime = 1.0;

    if (ffoil(g)) {
        if (thickfilter.allocated()) {
            // The loop runs over the layers that both tables hold, so a sample with fewer absorber
            // layers than thfoil is not written past its end.
            const FIndex nf = std::min<FIndex>(thickfilter.size(1), thfoil.ubound(2));
            for (FIndex k = 1; k <= nf; ++k) thickfilter(k) = thfoil(g, k);
        }
        if (amntfilter.allocated()) {
            const FIndex ne = std::min<FIndex>(amntfilter.size(1), cpfoil.ubound(1));
            const FIndex nf = std::min<FIndex>(amntfilter.size(2), cpfoil.ubound(3));
            for (FIndex k = 1; k <= nf; ++k) {
                for (FIndex r = 1; r <= ne; ++r) amntfilter(r, k) = cpfoil(r, g, k);
            }
        }
        // Stays on: from now on the library rebuilds its absorber at every call of the sample.
        b.update_filter = 1;
    } else {
        // Without a foil the allocated tables are overwritten with a very thin layer, so the
        // absorber of a geometry calculated earlier does not linger in them.
        if (thickfilter.allocated()) thickfilter = 1.0e-4f;
        if (amntfilter.allocated()) amntfilter = 1.0f;
    }

    if (PIXECALC.allocated()) {
        const FIndex n = std::min<FIndex>(nels, PIXECALC.ubound(1));
        for (FIndex i = 1; i <= n; ++i) {
            const PixeData& data = PIXEDATA(g, i);
            PixeRecord& req = PIXECALC(i);
            // pixarea counts from 0 and the library's record from 1: pixarea[0] goes to d[1],
            // pixarea[23] to d[24].
            for (int p = 0; p < 24; ++p) req.d[static_cast<std::size_t>(p) + 1] = data.pixarea[p];
        }
    }
}

}  // namespace

void FSTRING2CSTRING(std::string_view src, char* dst, std::size_t dstlen) {
    const std::string_view text = rtrim(src);
    const std::size_t n = std::min(text.size(), dstlen);
    if (n > 0) std::memcpy(dst, text.data(), n);
    // "H" in a field of 4 bytes becomes H, a zero byte and two blanks. With n equal to dstlen
    // there is no room left and nothing more is written.
    if (n < dstlen) {
        dst[n] = '\0';
        std::memset(dst + n + 1, ' ', dstlen - n - 1);
    }
}

void FSTRING2CSTRING(const char* src, std::int32_t srclen, char* dst, std::int32_t dstlen) {
    // A negative length cast to size_t would become a huge count, so a field without room is left
    // alone and a negative source length is taken as empty text.
    if (dstlen <= 0) return;
    FSTRING2CSTRING(std::string_view(src, static_cast<std::size_t>(std::max(srclen, 0))), dst,
                    static_cast<std::size_t>(dstlen));
}

void CALL_CPIXEMAIN() {
    // The library must hold this geometry's calibration file.
    SWITCH_PIXE_CALIBRATION();
    const std::int32_t g = iong;
    PixeBlock& b = cpixe_block;
    if (pixe_on) refresh_geometry(g);

    b.setup.ion_charge = charge_state(g);
    // exp_par(4, g) is a product with the solid angle, which is divided out here along with the
    // charge state; both must be nonzero.
    b.setup.charge = exp_par(4, g) / omega(g) / charge_state(g);
    // omega is in millisteradian, so 1 msr is about 7.96e-5 of the full sphere.
    b.setup.solid_angle_frac = omega(g) * 0.001f / (4.0f * pi);
    b.nlay = driver_state::nlays;
    sim_entry_points().CPIXEMAIN(pixe_mode);

    if (!PIXERESULTS.allocated()) return;
    // PIXEFIT holds one record per element; never copy more than it holds.
    const FIndex n = std::min<FIndex>(PIXERESULTS.ubound(1), PIXEFIT.ubound(2));
    for (FIndex i = 1; i <= n; ++i) {
        const PixeRecord& res = PIXERESULTS(i);
        PixeFit& fit = PIXEFIT(g, i);
        // Positions not listed keep their old values in PIXEFIT. d[2], d[10] and d[22] land in
        // pixarea[1], [9] and [21], the K, L and M groups that CALC_TOTSPC sums.
        for (const int p : result_positions) {
            fit.pixarea[static_cast<std::size_t>(p) - 1] = res.d[static_cast<std::size_t>(p)];
        }
    }
}

void TESTCPIXE() {
    // The test sample, absorber and records; they outlive the call so that the block never
    // points at freed storage.
    static const std::array<std::int32_t, 2> zs = {26, 79};
    static const std::array<float, 2> ms = {55.845f, 196.96657f};
    static const std::array<float, 2> amounts = {0.25f, 0.75f};
    static const std::array<float, 1> thickness = {1.0f};
    static std::array<PixeRecord, 2> results{};

    const PixeBlock saved = cpixe_block;
    PixeBlock& b = cpixe_block;
    // Starting from an empty block keeps the pointers and settings of the engine's sample out of
    // the test.
    b = PixeBlock{};
    std::string dir = enginedir[0] == ' ' ? std::string() : reference_path("");
    if (!dir.empty() && dir.back() != '/') dir += '/';
    FSTRING2CSTRING(reference_path("xenerdb.dat"), b.xenerdb, PixeBlock::text_len);
    FSTRING2CSTRING(dir, b.dbdir, PixeBlock::text_len);
    FSTRING2CSTRING("testcpixe.cal", b.calibfile, PixeBlock::text_len);
    FSTRING2CSTRING(reference_path("FCKCoefDB.fck"), b.fckdb, PixeBlock::text_len);
    FSTRING2CSTRING(reference_path("xabsdb.abs"), b.xabsdb, PixeBlock::text_len);

    PixeSetup& s = b.setup;
    FSTRING2CSTRING("H", s.ion, sizeof s.ion);
    s.ion_z = 1;
    s.ion_a = 1;
    s.ion_mass = 1.00794;
    s.iso_mass = 1.00794;
    s.ion_charge = 1.0;
    s.kev = 3000.0;
    s.beamcol = 1.0;
    s.detcolfac = 1.0;
    s.incang = 0.0;
    s.exitang = 45.0;
    s.cos_exit = std::cos(45.0 * static_cast<double>(pi) / 180.0);
    s.cos_inc = 1.0;
    s.cos_ratio = s.cos_inc / s.cos_exit;
    s.beam_area = pi / 400.0f;
    s.energy_bound = std::min(0.1 * s.kev, 100.0);
    s.solid_angle_frac = 1.0f * 0.001f / (4.0f * pi);
    s.projectile_count = 1.0;
    s.livetime = 1.0;
    s.charge = 1.0;

    b.nels = static_cast<std::int32_t>(zs.size());
    b.nlay = static_cast<std::int32_t>(thickness.size());
    b.z = zs.data();
    b.m = ms.data();
    b.thick = thickness.data();
    b.amnt = amounts.data();
    // The records are static, so the yields of an earlier test are cleared first.
    results = {};
    b.nresults = static_cast<std::int32_t>(results.size());
    b.results = results.data();
    b.update_filter = 1;

    // Mode 0 sets the library up with the filter flag on; the flag is then cleared before mode 1
    // calculates the yields.
    CPIXEMAIN(0);
    b.update_filter = 0;
    CPIXEMAIN(1);

    std::ostream& out = console();
    out << " TESTCPIXE: 3000 keV H on 1e15 at/cm2 of Fe 0.25 and Au 0.75, exit 45 degrees, "
           "1 msr, 1 uC\n";
    for (std::size_t i = 0; i < results.size(); ++i) {
        const PixeRecord& r = results[i];
        out << fmt("(A,I3)", " Element Z=", r.atomic_number()) << '\n';
        for (std::size_t c = 0; c < pixe::line_cells.size(); ++c) {
            out << fmt("(3X,A4,1X,ES12.5)", pixe::line_names[c], r.line(pixe::line_cells[c]))
                << '\n';
        }
    }

    // The release comes before the restore, while the block still describes the test sample that
    // the library was set up with.
    CPIXEMAIN(-1);
    cpixe_block = saved;
}

void CLOSEPIXE() {
    const std::int32_t n = ngeom(is);
    // The shared iong is the loop counter, so the library is released with a PIXE geometry as the
    // current one. The first one found is enough, and pixe_mode stays at -1 afterwards.
    for (iong = 1; iong <= n; ++iong) {
        if (pixeflag(iong)) {
            pixe_mode = -1;
            sim_entry_points().CPIXEMAIN(pixe_mode);
            return;
        }
    }
}

}  // namespace qvr
