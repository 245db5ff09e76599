/*
 * Builds a small sample in the run-wide state and puts recorders behind the fitting seam and the
 * entry points, so that a search runs on a figure of merit the test defines. make() comes first:
 * it saves the run-wide values, creates the arrays, sets defaults and installs the recorders;
 * profile(), fit_parameter() and the test's own assignments then adjust that state. During a
 * search the objective goes through NTESKSIM to on_call and x2_of, while the rebuilds append their
 * names to foreign. TearDown() takes the recorders out, destroys the arrays object and writes the
 * saved values back.
 */
#pragma once
// A hand-made sample for the local search: its per-sample arrays with every fit switch off,
// plain molecules without ranges, and the fitting seam's objective and rebuilds replaced by a
// toy figure of merit and recorders. Each objective call is counted and may check the state.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/init.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/gridls.hpp"
#include "engine/fitting/oldbag.hpp"
#include "engine/fitting/recalc.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/readprf.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/runtime/console.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace qvr::testing {

// The state it fills is global, so two such samples cannot be in use at once in one process. One
// test may call make() several times for successive cases.
class LocalSearchSample : public ::testing::Test {
  public:
    std::unique_ptr<SampleArrays> arrays;
    // The figure of merit of the current state; `calls` counts every objective call.
    std::function<float()> x2_of = [] { return 1.0f; };
    std::function<void()> on_call;  // runs at each objective call before x2_of
    // Raised before on_call and x2_of run, so x2_of sees 1 at the first call and may divide by it.
    long calls = 0;
    std::vector<std::string> foreign;  // the rebuilds called, in order
    // make() does not empty it: text from several samples in one test adds up here.
    std::ostringstream out;
    // TearDown() only tests this for null, to know that a console was set; the pointer itself is
    // not handed back.
    std::ostream* old_console = nullptr;

    // Puts every run-wide value this fixture sets back as the test found it, so that the
    // tests of other strategies that run later see their usual defaults.
    std::vector<std::function<void()>> restorers;
    template <class T>
    void keep(T& v) {
        // Holds a reference to the variable and a copy of its value, so v must outlive the
        // fixture, as the run-wide variables do.
        restorers.push_back([&v, saved = v] { v = saved; });
    }
    void keep_run_values() {
        // Only the first make() saves. A second save in the same test could record the sample's
        // own settings as if they were the defaults. The list is never cleared, so running it
        // twice just repeats the same assignments.
        if (!restorers.empty()) return;
        keep(nlay_fitmax);
        keep(ivar_nlay);
        keep(molamnt_min);
        keep(molamnt_max);
        keep(ivar_thick);
        keep(ivar_comp);
        keep(fit_dens);
        keep(fit_spec_now);
        keep(fit_stopping);
        keep(fit_stop_geom);
        keep(fit_stop_kind);
        keep(driver_state::flagfitsc);
        keep(driver_state::nlays);
        keep(istopfit_3);
        keep(nfitsc);
        keep(x2_best);
        keep(fit_sigma);
        keep(fit_sigma_index);
        keep(fit_sigma_geom);
        keep(fit_sigma_emin);
        keep(fit_sigma_emax);
        keep(ls_nonrut);
        keep(oldbag_steps::sample);
        keep(flagformula);
        keep(imol_formula);
        keep(nvals_formula);
        keep(change_formula);
        keep(nmolcomp_var);
        keep(nmolsubcomp_var);
        keep(nmoldens_var);
        keep(nfelsd);
        keep(nfelsnd);
        keep(norddept);
        keep(nordconc);
        keep(maxdepth_max);
        keep(thick_min);
        keep(thick_max);
        keep(f_substrate);
        keep(substrate_mol);
        keep(flagchain);
        keep(flagsphere);
        keep(flagcylinder);
        keep(f_rough);
        keep(flag_prford);
        keep(rough_sw);
        keep(rough_npar);
        keep(rough_model1);
        keep(flagndp);
        keep(e0max);
        keep(local_search);
        keep(error2);
        keep(ds_recalc_ratio);
        keep(mw_recalc_ratio);
        keep(chmspoly);
        keep(flagfinal);
        keep(iong);
    }

    // A sample of `spectra` geometries, `elements` elements and `molecules` molecules.
    void make(std::int32_t spectra, std::int32_t elements, std::int32_t molecules) {
        keep_run_values();
        // Destroys the earlier sample before the next is built; the assignment alone would build
        // the new one first and destroy the old one after it.
        arrays.reset();
        arrays = std::make_unique<SampleArrays>(spectra, elements, molecules, true);
        // Released before being allocated again, since the number of spectra may differ between
        // make() calls.
        for (auto* f : {&fmultspec, &fchargespec, &fcalibspec}) {
            f->deallocate();
            f->allocate(1, spectra);
            *f = 0;
        }
        nlay_fitmax = 100;
        ivar_nlay = 0;
        molamnt_min = 0.0f;
        // The upper bounds of 1e32 lie far above the values the tests use, so they limit nothing
        // unless a test lowers them.
        molamnt_max = 1e32f;
        ivar_thick = 0;
        ivar_comp = 0;
        fit_dens = false;
        fit_spec_now = false;
        fit_stopping = false;
        fit_stop_geom = 1;
        fit_stop_kind = 1;
        driver_state::flagfitsc = false;
        istopfit_3 = 1;
        nfitsc = 0;
        x2_best = 0.0f;
        fit_sigma = false;
        fit_sigma_index = 1;
        fit_sigma_geom = 1;
        fit_sigma_emin = 1e-32f;
        fit_sigma_emax = 1e32f;
        ls_nonrut = false;
        // 0 matches no sample, so the steps count as not yet set; oldbag_initial_steps() replaces
        // it with the current sample's number.
        oldbag_steps::sample = 0;
        flagformula = false;
        imol_formula = 0;
        nvals_formula = 1;
        change_formula.fill(0);
        nmolcomp_var = nmolsubcomp_var = nmoldens_var = 0;
        nfelsd = 0;
        // With nfelsd at 0, each molecule m is listed in felsnd at its own index, with bounds wide
        // enough for any amount from 0 to 1.
        nfelsnd = molecules;
        for (std::int32_t m = 1; m <= molecules; ++m) {
            felsnd(m) = m;
            mindepth(m) = 0.0f;
            maxdepth(m) = 1e32f;
            minconc(m) = 0.0f;
            maxconc(m) = 1.0f;
        }
        norddept = nordconc = 0;
        maxdepth_max = 1e32f;
        thick_min = 1.0f;
        thick_max = 1e32f;
        f_substrate = false;
        substrate_mol = 0;
        flagchain = false;
        flagsphere = flagcylinder = false;
        f_rough = false;
        flag_prford = false;
        for (std::int32_t k = 1; k <= 4; ++k) {
            rough_sw(k) = 0;
            rough_npar(k) = 0;
        }
        rough_model1 = 0;
        flagndp.fill(0);
        e0max = 1e32f;
        local_search = false;
        // Relative tolerance on X2 between sweeps: at 0.005, a sweep that moves X2 from 100 to
        // 99.5 or nearer ends OLDBAG().
        error2 = 0.005f;
        ds_recalc_ratio = 5.0f;
        mw_recalc_ratio = 2.0f;
        chmspoly = 0.5f;
        flag4par_iong = false;
        flagmsfit = 0;
        free_mspoly = 0;
        var_thick = 0;
        var_molamnt = 0;
        fvol_sphere_var = 0;
        for (auto* f : {&simsflag, &pixeflag, &ndpflag, &ds_flag, &md_flag, &flag_msbrel,
                        &flag_function_data})
            *f = false;
        flagfwhm = 0;
        roughness_flag_roughdist = false;
        chig = 0.0f;
        chig0x = 0.0f;
        recalc_iong = false;

        calls = 0;
        foreign.clear();
        // A function left from an earlier case may refer to locals that no longer exist, so both
        // are replaced before the seam can call them again.
        on_call = nullptr;
        x2_of = [] { return 1.0f; };
        old_console = set_console(&out);
        // Must precede the assignments below, which it would otherwise undo.
        restore_fit_seam();
        restore_entry_points();
        auto& s = fit_seam();
        s.NTESKSIM = [this](float& x2) {
            ++calls;
            if (on_call) on_call();
            x2 = x2_of();
        };
        s.LIMIT3 = [this](float, std::int32_t, std::int32_t) { foreign.push_back("LIMIT3"); };
        s.LIMITMS = [this](std::int32_t, std::int32_t) { foreign.push_back("LIMITMS"); };
        s.RECALC_STOP = [this](std::int32_t) { foreign.push_back("RECALC_STOP"); };
        s.RECALC_NONRUTCS = [this] { foreign.push_back("RECALC_NONRUTCS"); };
        s.RECALC_FITSC = [this] { foreign.push_back("RECALC_FITSC"); };
        s.STRAGGLING = [this] { foreign.push_back("STRAGGLING"); };
        s.MSBREL = [this](std::int32_t) { foreign.push_back("MSBREL"); };
        s.R = [] { return 0.5f; };
        auto& e = entry_points();
        e.WRITE = [this](float&) { foreign.push_back("WRITE"); };
        e.MOLLAYERM = [this] { foreign.push_back("MOLLAYERM"); };
        e.DOUBLE_SCATT = [this] { foreign.push_back("DOUBLE_SCATT"); };
        e.MW_DEPTH = [this] { foreign.push_back("MW_DEPTH"); };
    }

    void TearDown() override {
        if (old_console != nullptr) set_console(nullptr);
        // The recorders hold this fixture's address, so they have to go before it is destroyed.
        // Tests with several cases also call TearDown() themselves, and the framework then calls
        // it once more, so each step here must bear repetition.
        restore_fit_seam();
        restore_entry_points();
        arrays.reset();
        // Runs last, so the saved values stand whatever the steps above wrote.
        for (auto& r : restorers) r();
    }

    // Layers of the given thicknesses and molecule amounts (one row per layer).
    static void profile(const std::vector<float>& thicknesses,
                        const std::vector<std::vector<float>>& amounts) {
        driver_state::nlays = static_cast<std::int32_t>(thicknesses.size());
        thick(0) = 0.0f;
        // Entry 0 is the surface from which the running depth starts: thicknesses 100 and 40 give
        // depths 100 and 140.
        thick_int(0) = 0.0f;
        for (std::size_t i = 0; i < thicknesses.size(); ++i) {
            const auto l = static_cast<std::int32_t>(i + 1);
            thick(l) = thicknesses[i];
            thick_int(l) = thick_int(l - 1) + thick(l);
            // Each row needs at least nmols amounts, since the index is not checked; make() must
            // have set up the molecules first.
            for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, l) = amounts[i][m - 1];
        }
    }

    // Only spectrum parameter k of spectrum g is fitted, at value v with step s.
    static void fit_parameter(std::int32_t k, std::int32_t g, float v, float s) {
        flag4par_iong(k, g) = true;
        exp_par(k, g) = v;
        vpar(k, g) = s;
    }
};

}  // namespace qvr::testing
