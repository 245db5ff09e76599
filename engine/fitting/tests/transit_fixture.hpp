#pragma once
// A small sample for the move generators: its per-sample arrays, every fit switch off, plain
// molecules without ranges, and the foreign rebuilds of the fitting seam replaced by
// recorders. Draws come from the engine generator on fixed seeds unless a test scripts them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/driver/init.hpp"
#include "engine/driver/qvr_main.hpp"
#include "engine/driver/readmcmcbi.hpp"
#include "engine/fitting/constraints.hpp"
#include "engine/fitting/fit_seam.hpp"
#include "engine/fitting/initia.hpp"
#include "engine/fitting/recalc.hpp"
#include "engine/fitting/simann.hpp"
#include "engine/fitting/snapshots.hpp"
#include "engine/fitting/transit.hpp"
#include "engine/fitting/transit_latent.hpp"
#include "engine/input/readms.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/readprf.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/interpreter.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/random_state.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace qvr::testing {

// One layer of a hand-made profile: its thickness and the amount of every molecule.
struct Lay {
    float thick;
    std::vector<float> amounts;
};

// The whole profile state a move may change, for comparisons.
struct ProfileState {
    std::int32_t nlay = 0;
    std::vector<float> thick, thick_int, molamnt, sl_thick, sl_molamnt;
    bool operator==(const ProfileState&) const = default;
};

class TransitSample : public ::testing::Test {
  public:
    std::unique_ptr<SampleArrays> arrays;
    std::vector<float> script;
    std::size_t next = 0;
    std::int32_t recalc_stop = 0, recalc_nonrut = 0, oldbag = 0;

    // A sample of one geometry, two elements and n molecules.
    void make(std::int32_t n) {
        arrays.reset();
        arrays = std::make_unique<SampleArrays>(1, 2, n, true);
        nlay_fitmax = 100;
        ivar_nlay = 0;
        molamnt_min = 0.0f;
        molamnt_max = 1e32f;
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
        fit_sigma_emin = 1e-32f;
        fit_sigma_emax = 1e32f;
        p_local_search = 0.0f;
        flagformula = false;
        imol_formula = 0;
        nvals_formula = 1;
        laycomp_rare = false;
        nmolcomp_var = nmolsubcomp_var = nmoldens_var = 0;
        nfelsd = 0;
        nfelsnd = n;
        for (std::int32_t m = 1; m <= n; ++m) {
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
        flag_prford = false;
        for (std::int32_t k = 1; k <= 4; ++k) rough_sw(k) = 0;
        var_move = 0.25f;
        e0max = 1e32f;
        seed1 = 12345;
        seed2 = 67890;
        rgauss_saved = false;
        restore_fit_seam();
        fit_seam().RECALC_STOP = [this](std::int32_t) { ++recalc_stop; };
        fit_seam().RECALC_NONRUTCS = [this] { ++recalc_nonrut; };
        fit_seam().OLDBAG_MCMC = [this] { ++oldbag; };
        chain_flags::move_made = false;
        recalc_stop = recalc_nonrut = oldbag = 0;
    }

    // The switches go back to their start-up values, so that no later test inherits a fit.
    void TearDown() override {
        restore_fit_seam();
        arrays.reset();
        nlay_fitmax = 100;
        ivar_nlay = 1;
        molamnt_min = 0.0f;
        molamnt_max = 1e32f;
        ivar_thick = 1;
        ivar_comp = 1;
        fit_dens = false;
        fit_stopping = false;
        fit_sigma = false;
        p_local_search = 0.0f;
        flagformula = false;
        laycomp_rare = false;
        f_substrate = false;
        nfelsd = nfelsnd = 0;
        norddept = nordconc = 0;
        nmolcomp_var = nmolsubcomp_var = nmoldens_var = 0;
        for (std::int32_t k = 1; k <= 4; ++k) rough_sw(k) = 0;
    }

    // The uniform draws come from `u` in order; a call past its end fails the test.
    void scripted(std::vector<float> u) {
        script = std::move(u);
        next = 0;
        fit_seam().R = [this] {
            if (next >= script.size()) {
                ADD_FAILURE() << "more uniform draws than scripted";
                return 0.5f;
            }
            return script[next++];
        };
    }

    void gauss_always(float g) {
        fit_seam().RGAUSS = [g] { return g; };
    }

    void profile(const std::vector<Lay>& layers) {
        driver_state::nlays = static_cast<std::int32_t>(layers.size());
        thick(0) = 0.0f;
        thick_int(0) = 0.0f;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const auto l = static_cast<std::int32_t>(i + 1);
            thick(l) = layers[i].thick;
            thick_int(l) = thick_int(l - 1) + thick(l);
            for (std::int32_t m = 1; m <= nmols; ++m) molamnt(m, l) = layers[i].amounts[m - 1];
        }
    }

    // Kind-D molecules, in list order; the others fill the other list in order.
    void kind_d(const std::vector<std::int32_t>& d) {
        nfelsd = 0;
        nfelsnd = 0;
        for (std::int32_t m : d) felsd(++nfelsd) = m;
        for (std::int32_t m = 1; m <= nmols; ++m) {
            bool is_d = false;
            for (std::int32_t x : d) is_d = is_d || x == m;
            if (!is_d) felsnd(++nfelsnd) = m;
        }
    }

    static ProfileState state() {
        ProfileState s;
        s.nlay = driver_state::nlays;
        for (std::int32_t l = 0; l <= s.nlay; ++l) {
            s.thick.push_back(thick(l));
            s.thick_int.push_back(thick_int(l));
            s.sl_thick.push_back(sl_thick(l));
        }
        for (std::int32_t l = 1; l <= s.nlay; ++l) {
            for (std::int32_t m = 1; m <= nmols; ++m) {
                s.molamnt.push_back(molamnt(m, l));
                s.sl_molamnt.push_back(sl_molamnt(m, l));
            }
        }
        return s;
    }
};

}  // namespace qvr::testing
