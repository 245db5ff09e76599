#include "engine/simulation/initpixe.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/driver/fundamental.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/platform/files.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/sim_entry_points.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/arrays_alloc.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

bool flag_pixemulti = false;
bool pixe_calib_differs = false;
FArray<std::int32_t, 1> nelsfilter{"nelsfilter"};
FArray<std::int32_t, 2> zfilter{"zfilter"};
FArray<float, 2> mfilter{"mfilter"};
FArray<PixeRecord, 3> b_ijk_PIXElay_tot{"b_ijk_PIXElay_tot"};
FArray<PixeRecord, 2> b_ijk_PIXEtotal_tot{"b_ijk_PIXEtotal_tot"};
FArray<PixeRecord, 3> PIXERESULTS_nlay{"PIXERESULTS_nlay"};
FArray<PixeRecord, 3> PIXERESULTS_total{"PIXERESULTS_total"};

namespace {

using stopping_state::iong;

// The calibration file the library read in its last set-up (trailing blanks removed).
std::string held_calibration;

// The placeholder sample of a set-up made for another geometry's calibration: one thick layer
// of every element, kept apart from the fitted profile.
std::vector<float> own_thick;
std::vector<float> own_amnt;

// Line cells whose measured data mark an element's line group: Ka12, La12, Lb1, Lb3 (doubles
// 3, 11, 15 and 19 of a record).
constexpr int marked_doubles[] = {2, 10, 14, 18};

std::string calibration_of(std::int32_t g) {
    return std::string(rtrim(pixecalibfile(g).str()));
}

// Bytes 0-3 and 8-199 of a record: the atomic number and the first line table.
void clear_record(PixeRecord& r) {
    const std::int32_t zero = 0;
    std::memcpy(r.d.data(), &zero, sizeof zero);
    for (std::size_t k = 1; k <= 24; ++k) r.d[k] = 0.0;
}

// Data-base and calibration names for geometry g. A blank engine directory means the
// working directory: the data bases go by their bare names.
void name_files(std::int32_t g) {
    PixeBlock& b = cpixe_block;
    const std::string dir = enginedir[0] == ' ' ? std::string() : reference_path("");
    std::string dbdir = dir;
    if (!dbdir.empty() && dbdir.back() != '/') dbdir += '/';
    FSTRING2CSTRING(dbdir, b.dbdir, PixeBlock::text_len);
    FSTRING2CSTRING(reference_path("FCKCoefDB.fck"), b.fckdb, PixeBlock::text_len);
    FSTRING2CSTRING(reference_path("xabsdb.abs"), b.xabsdb, PixeBlock::text_len);
    FSTRING2CSTRING(reference_path("xenerdb.dat"), b.xenerdb, PixeBlock::text_len);
    // The calibration file as the geometry file names it, found in the working directory
    // whatever the case of its letters.
    const std::string calib = calibration_of(g);
    FSTRING2CSTRING(calib.empty() ? calib : platform::resolve_case_blind(calib), b.calibfile,
                    PixeBlock::text_len);
}

// The experiment record of geometry g.
void fill_record(std::int32_t g) {
    PixeSetup& s = cpixe_block.setup;
    FSTRING2CSTRING(ionfull(g, 1).str(), s.ion, sizeof s.ion);
    s.ion_end = 0;
    s.ion_z = z1(g, 1);
    s.ion_a = static_cast<std::int32_t>(m1(g, 1) + 0.5f);
    s.ion_mass = m1(g, 1);
    s.iso_mass = m1(g, 1);
    for (FIndex k = charge_state.lbound(1); k <= charge_state.ubound(1); ++k)
        charge_state(k) = 1.0f;
    s.ion_charge = charge_state(g);
    s.kev = exp_par(6, g);
    s.beamcol = 1.0;
    s.detcolfac = 1.0;
    // Angle and area products in single precision.
    s.incang = std::fabs(exp_par(8, g)) * 180.0f / pi;
    s.exitang = std::fabs(exp_par(9, g)) * 180.0f / pi;
    s.cos_exit = std::cos(s.exitang * static_cast<double>(pi) / 180.0);
    s.cos_inc = std::cos(s.incang * static_cast<double>(pi) / 180.0);
    s.cos_ratio = s.cos_inc / s.cos_exit;
    s.beam_area = pi / 400.0f;
    s.energy_bound = std::min(0.1 * s.kev, 100.0);
    s.solid_angle_frac = omega(g) * 0.001f / (4.0f * pi);
    s.projectile_count = exp_par(4, g) / omega(g) / charge_state(g);
    s.allow_sxf_corr = 0;
    s.allow_xeq_calc = 0;
    s.livetime = 1.0;
    s.charge = exp_par(4, g) / omega(g);
    s.further = 0;
    s.line_table[0] = 0.0;
    s.line_table[1] = 0.1;
    s.line_table[2] = 0.2;
    for (int n = 1; n <= 10; ++n) {
        const auto at = static_cast<std::size_t>(3 * n);
        s.line_table[at] = n;
        s.line_table[at + 1] = n + 0.1;
        s.line_table[at + 2] = n + 0.2;
    }
}

template <class T, int R, class... D>
void remake(FArray<T, R>& a, D... dims) {
    if (a.allocated()) a.deallocate();
    allocate_styled(a, AllocStyle::own, T{}, dims...);
}

// The filter of geometry g, in fresh arrays; none: zero layers.
void hand_filter(std::int32_t g) {
    PixeBlock& b = cpixe_block;
    b.nfilter = 0;
    b.nefilter = 0;
    b.nelsfilter = nullptr;
    b.zfilter = nullptr;
    b.mfilter = nullptr;
    b.thickfilter = nullptr;
    b.amntfilter = nullptr;
    if (!ffoil(g)) return;
    // Never more layers or elements than the foil tables hold.
    const std::int32_t nf = std::clamp<std::int32_t>(
        nlayfoil(g), 0, static_cast<std::int32_t>(std::min(thfoil.ubound(2), nelsfoil.ubound(2))));
    const std::int32_t emax = static_cast<std::int32_t>(zfoil.ubound(1));
    std::int32_t ne = 0;
    for (std::int32_t L = 1; L <= nf; ++L) ne = std::max(ne, std::clamp(nelsfoil(g, L), 0, emax));
    remake(nelsfilter, nf);
    remake(zfilter, ne, nf);
    remake(mfilter, ne, nf);
    remake(thickfilter, nf);
    remake(amntfilter, ne, nf);
    for (std::int32_t L = 1; L <= nf; ++L) {
        nelsfilter(L) = std::clamp(nelsfoil(g, L), 0, emax);
        thickfilter(L) = thfoil(g, L);
        for (std::int32_t k = 1; k <= ne; ++k) {
            zfilter(k, L) = zfoil(k, g, L);
            mfilter(k, L) = mfoil(k, g, L);
            amntfilter(k, L) = cpfoil(k, g, L);
        }
    }
    b.nfilter = nf;
    b.nefilter = ne;
    if (nf < 1) return;
    b.nelsfilter = &nelsfilter(1);
    b.thickfilter = &thickfilter(1);
    if (ne < 1) return;
    b.zfilter = &zfilter(1, 1);
    b.mfilter = &mfilter(1, 1);
    b.amntfilter = &amntfilter(1, 1);
}

// The sample's elements, layers and fractions as the block hands them to the library.
void point_at_profile() {
    PixeBlock& b = cpixe_block;
    b.nels = nels;
    b.z = nels >= 1 ? &z(1) : nullptr;
    b.m = nels >= 1 ? &m(1) : nullptr;
    b.nlay = driver_state::nlays;
    b.thick = &thick(1);
    b.amnt = nels >= 1 ? &amnt(1, 1) : nullptr;
}

// An array of the table's extents, made when it is missing or sized for another sample.
template <class T, int R, class... D>
void ensure(FArray<T, R>& a, D... dims) {
    if (a.allocated()) {
        const std::array<FIndex, R> want{static_cast<FIndex>(dims)...};
        bool same = true;
        for (int r = 0; r < R; ++r)
            same = same && a.ubound(r + 1) == want[r] && a.lbound(r + 1) == 1;
        if (same) return;
        a.deallocate();
    }
    allocate_styled(a, AllocStyle::own, T{}, dims...);
}

void make_result_arrays() {
    const std::int32_t ng = ngeom(is);
    ensure(PIXERESULTS, nels);
    ensure(b_ijk_PIXElay, ng, nels, nlay_max);
    ensure(b_ijk_PIXEtotal, ng, nels);
    ensure(b_ijk_PIXElay_tot, ng, nels, nlay_max);
    ensure(b_ijk_PIXEtotal_tot, ng, nels);
    ensure(b_ijk_PIXElay_loop, ng, nels, nlay_max);
    ensure(b_ijk_PIXEtotal_loop, ng, nels);
    ensure(PIXERESULTS_nlay, nels, nlay_max, 2);
    ensure(PIXERESULTS_total, ng, nels, 3);
    ensure(PIXECALC, nels);
    if (!PIXEDATA.allocated()) stop("Memory allocation problem with PIXEDATA");
    if (!PIXEFIT.allocated()) stop("Memory allocation problem with PIXEFIT");
}

void mark_lines() {
    const std::int32_t ng = ngeom(is);
    const FIndex gtop = std::min<FIndex>(ng, PIXEDATA.ubound(1));
    const FIndex etop = std::min<FIndex>(nels, PIXEDATA.ubound(2));
    for (std::int32_t i = 1; i <= nels; ++i) {
        clear_record(PIXERESULTS(i));
        PixeRecord& req = PIXECALC(i);
        clear_record(req);
        const std::int32_t zi = z(i);
        std::memcpy(req.d.data(), &zi, sizeof zi);
        if (i > etop) continue;
        for (FIndex g = 1; g <= gtop; ++g) {
            const PixeData& data = PIXEDATA(g, i);
            // Double k of a record is line position k - 1 of the measured data.
            for (const int k : marked_doubles) {
                if (data.pixarea[static_cast<std::size_t>(k) - 1] > 0.1) {
                    req.d[static_cast<std::size_t>(k)] = 1.0;
                }
            }
        }
    }
    PixeBlock& b = cpixe_block;
    b.nresults = nels;
    b.results = nels >= 1 ? &PIXERESULTS(1) : nullptr;
    b.calc = nels >= 1 ? &PIXECALC(1) : nullptr;
}

}  // namespace

void INITPIXE() {
    // 1. The PIXE geometry of the highest beam energy the fit may reach.
    const std::int32_t ng = ngeom(is);
    std::int32_t found = 0;
    std::int32_t chosen = 0;
    float best = 0.0f;
    std::string first_calibration;
    bool differs = false;
    for (std::int32_t g = 1; g <= ng; ++g) {
        if (!pixeflag(g)) continue;
        ++found;
        const float reach = exp_par(6, g) + chpar(6, g);
        if (reach > best) {
            best = reach;
            chosen = g;
        }
        if (found == 1) {
            first_calibration = calibration_of(g);
        } else if (calibration_of(g) != first_calibration) {
            differs = true;
        }
    }
    flag_pixemulti = found > 1;
    pixe_calib_differs = differs;
    if (found == 0) return;
    if (chosen == 0) {
        stop(" No PIXE spectrum of sample " + fmt("(I3)", is) + " has a positive beam energy");
    }
    iong = chosen;

    // 2-5. Names, experiment record, placeholder sample, filter.
    name_files(iong);
    fill_record(iong);
    driver_state::nlays = 1;
    thick(1) = 1000000.0f;
    for (std::int32_t e = 1; e <= nels; ++e) amnt(e, 1) = 1.0f / static_cast<float>(nels);
    point_at_profile();
    hand_filter(iong);

    // 6-8. Result and request records.
    make_result_arrays();
    mark_lines();

    // 9. The library reads its data bases and the calibration, then calculates once.
    PixeBlock& b = cpixe_block;
    b.update_filter = 1;
    pixe_mode = 0;
    sim_entry_points().CPIXEMAIN(0);
    held_calibration = calibration_of(iong);
    pixe_mode = 1;
    b.update_filter = 0;
    sim_entry_points().CPIXEMAIN(1);
    pixe_on = true;
}

void release_pixe_tables() {
    const auto drop = [](auto& a) {
        if (a.allocated()) a.deallocate();
    };
    drop(PIXECALC);
    drop(PIXERESULTS);
    drop(nelsfilter);
    drop(zfilter);
    drop(mfilter);
    drop(thickfilter);
    drop(amntfilter);
    drop(b_ijk_PIXElay);
    drop(b_ijk_PIXEtotal);
    drop(b_ijk_PIXElay_tot);
    drop(b_ijk_PIXEtotal_tot);
    drop(b_ijk_PIXElay_loop);
    drop(b_ijk_PIXEtotal_loop);
    drop(PIXERESULTS_nlay);
    drop(PIXERESULTS_total);
}

void SWITCH_PIXE_CALIBRATION() {
    if (!pixe_calib_differs || pixe_mode <= 0) return;
    const std::int32_t g = iong;
    if (g < 1 || g > ngeom(is) || !pixeflag(g)) return;
    const std::string calib = calibration_of(g);
    if (calib == held_calibration) return;

    SimEntryPoints& ep = sim_entry_points();
    pixe_mode = -1;
    ep.CPIXEMAIN(-1);

    name_files(g);
    fill_record(g);
    hand_filter(g);
    // The library's set-up needs every element present; the fitted profile stays untouched.
    PixeBlock& b = cpixe_block;
    own_thick.assign(1, 1000000.0f);
    own_amnt.assign(static_cast<std::size_t>(std::max(nels, 1)),
                    1.0f / static_cast<float>(std::max(nels, 1)));
    b.nels = nels;
    b.nlay = 1;
    b.thick = own_thick.data();
    b.amnt = own_amnt.data();
    b.update_filter = 1;
    pixe_mode = 0;
    ep.CPIXEMAIN(0);
    held_calibration = calib;

    point_at_profile();
    b.update_filter = 0;
    pixe_mode = 1;
}

}  // namespace qvr
