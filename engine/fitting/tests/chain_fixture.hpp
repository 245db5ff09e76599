#pragma once
// A hand-made sample for the chain's start, sums and final report: its per-sample arrays of both
// stages with chosen counts, every chain switch off, the driver's constraint pass counted, the
// fitting seam's stopping rebuild replaced by a toy table, the console captured, and the test
// running in a fresh folder of its own so that the uncertainty files can be read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/entry_points.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/ermedav.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/mcmc_ini.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/runtime/console.hpp"
#include "engine/simulation/ntesksim.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr::testing {

class ChainSample : public ::testing::Test {
  public:
    std::ostringstream out;
    std::ostream* old_console = nullptr;
    long limit_calls = 0;
    long recalc_calls = 0;
    std::filesystem::path old_dir;
    std::filesystem::path dir;

    std::vector<std::function<void()>> restorers;
    template <class T>
    void keep(T& v) {
        restorers.push_back([&v, saved = v] { v = saved; });
    }

    void SetUp() override {
        keep(nlay_fitmax);
        keep(ivar_nlay);
        keep(ivar_thick);
        keep(ivar_comp);
        keep(fit_dens);
        keep(fit_stopping);
        keep(fit_stop_geom);
        keep(fit_stop_kind);
        keep(istopfit_3);
        keep(fit_sigma);
        keep(fit_sigma_index);
        keep(fit_sigma_geom);
        keep(driver_state::nlays);
        keep(var_move);
        keep(factnlay);
        keep(x2_scale);
        keep(thick_min);
        keep(mcmc_kind);
        keep(mcmc_iter);
        keep(norddept);
        keep(nmolcomp_var);
        keep(nmolsubcomp_var);
        keep(nmoldens_var);
        keep(nvals_formula);
        keep(change_formula);
        keep(vals_formula);
        keep(f_rough);
        keep(flagsphere);
        keep(flagcylinder);
        keep(rough_sw);
        keep(rough_npar);
        keep(iong);
        keep(innstop);
        keep(chain_start_settings);
        keep(ermedav_count);
        keep(ndivlay);
        old_console = set_console(&out);
        entry_points().LIMIT = [this] { ++limit_calls; };
        old_dir = std::filesystem::current_path();
        dir = std::filesystem::temp_directory_path() /
              ("qvr_chain_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }

    void TearDown() override {
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
        release_vars_2();
        release_vars_1();
        // The batch arrays this fixture made go too: other suites make their own.
        ngeom.deallocate();
        verbosity.deallocate();
        restore_entry_points();
        restore_fit_seam();
        set_console(old_console);
        if (samplelog::is_open()) samplelog::close();
        for (auto it = restorers.rbegin(); it != restorers.rend(); ++it) (*it)();
        nmols = 0;
    }

    // A sample numbered `sample` of `spectra` geometries, `elements` elements and `molecules`
    // molecules, with stopping tables of points 0..points; every chain switch off.
    void make(std::int32_t spectra, std::int32_t elements, std::int32_t molecules,
              std::int32_t points = 10, std::int32_t sample = 1) {
        release_vars_2();
        release_vars_1();
        nspec = sample;
        is = sample;
        ngeom.deallocate();
        ngeom.allocate(sample);
        ngeom = spectra;
        verbosity.deallocate();
        verbosity.allocate(sample);
        verbosity = 0;
        nels = elements;
        nmols = molecules;
        nelstot_final = elements;
        nthick_active = 1;
        ALLOC_VARS_1();
        inlays = 20;
        icross = 10;
        innstop = points;
        nchcompr_max = 16;
        nch_original_max = 16;
        nnrp_geom = 0;
        nnrp_e0 = 0;
        ALLOC_VARS_2();

        nlay_fitmax = 100;
        ivar_nlay = 0;
        ivar_thick = 0;
        ivar_comp = 0;
        fit_dens = false;
        fit_stopping = false;
        fit_stop_geom = 1;
        fit_stop_kind = 1;
        istopfit_3 = 1;
        fit_sigma = false;
        fit_sigma_index = 1;
        fit_sigma_geom = 1;
        driver_state::nlays = 0;
        var_move = 0.3f;
        factnlay = 1.5f;
        x2_scale = 0.0f;
        thick_min = 1e30f;
        mcmc_kind = 0;
        mcmc_iter = 0;
        norddept = 0;
        nmolcomp_var = nmolsubcomp_var = nmoldens_var = 0;
        nvals_formula = 1;
        change_formula.fill(0);
        f_rough = false;
        flagsphere = flagcylinder = false;
        rough_sw.fill(0);
        rough_npar.fill(0);
        chain_start_settings = ChainStartSettings{};
        ermedav_count = 0;
        // The chain's own totals start empty, as the chain start leaves them.
        for (auto* a : {&daux1, &erc_total, &erc2_total}) a->deallocate();
        for (std::int32_t m = 1; m <= molecules; ++m) maxdepth(m) = 1e32f;
    }

    // Layers of the given thicknesses; molecule 1 fills every layer unless `amounts` says
    // otherwise (amounts[l - 1][m - 1]).
    void layers(const std::vector<float>& t, const std::vector<std::vector<float>>& amounts = {}) {
        driver_state::nlays = static_cast<std::int32_t>(t.size());
        for (std::size_t l = 0; l < t.size(); ++l) {
            const auto li = static_cast<std::int32_t>(l + 1);
            thick(li) = t[l];
            for (std::int32_t m = 1; m <= nmols; ++m) {
                molamnt(m, li) = amounts.empty() ? (m == 1 ? 1.0f : 0.0f)
                                                 : amounts[l][static_cast<std::size_t>(m - 1)];
            }
        }
    }

    // Depth-grid mode (the layer count is free) or layer mode (the layers are fixed).
    void grid_mode() {
        ivar_nlay = 1;
        ivar_thick = 1;
        ivar_comp = 1;
        mcmc_kind = 1;
    }
    void layer_mode() {
        ivar_nlay = 0;
        ivar_thick = 1;
        ivar_comp = 1;
        mcmc_kind = 2;
    }

    static std::vector<std::string> read_lines(const std::string& name) {
        std::vector<std::string> lines;
        std::ifstream f(name);
        for (std::string s; std::getline(f, s);) lines.push_back(s);
        return lines;
    }
    // The numbers of a line split at blanks.
    static std::vector<double> numbers(const std::string& line) {
        std::vector<double> v;
        std::istringstream in(line);
        for (std::string w; in >> w;) v.push_back(std::stod(w));
        return v;
    }
};

}  // namespace qvr::testing
