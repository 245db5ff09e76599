#pragma once
// A small sample for the simulation tests: G spectra of NCH channels, a few elements and
// layers, the arrays the objective, the dispatch, the loop and the PIXE interface read, and a
// table of recording fakes in place of the technique routines and the PIXE library.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/simulation/cpixeif.hpp"
#include "engine/simulation/ntesksim.hpp"
#include "engine/simulation/sim_entry_points.hpp"
#include "engine/simulation/weighted_loop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr::simtest {

class SimFixture : public ::testing::Test {
  protected:
    // What the fakes saw, one line per call: "SPCTRM g=1 pass=2 w=0.25".
    std::vector<std::string> calls;
    // Value a fake technique writes into every channel of spectrum g in pass p; by default
    // spectrum g gets the constant value(g), the same in every pass.
    std::function<float(std::int32_t g, std::int32_t pass, std::int32_t ich)> value =
        [](std::int32_t g, std::int32_t, std::int32_t) { return static_cast<float>(g); };
    // Called by every fake technique after it wrote the spectrum.
    std::function<void()> after_technique = [] {};

    void make_sample(std::int32_t spectra, std::int32_t channels, std::int32_t elements = 2,
                     std::int32_t layers = 2) {
        release();
        G = spectra;
        NCH = channels;
        nspec = 1;
        is = 1;
        alloc(ngeom, 1);
        ngeom(1) = G;
        nels = elements;
        nmols = 1;
        driver_state::nlays = layers;
        alloc(fmultspec, 1, std::max(G, 1));
        alloc(chig, G);
        alloc(recalc_iong, G);
        alloc(nrois, G);
        alloc(xini, G, 5);
        alloc(xfin, G, 5);
        alloc(xinir, G, 5);
        alloc(ifwhmx2, G);
        alloc(nchcompr, G);
        alloc(totspc, NCH, G);
        alloc(totspc_loop, NCH, G);
        alloc(partial, std::max(nels, 3), NCH, G);
        alloc(partial_loop, std::max(nels, 3), NCH, G);
        alloc(mcmcdata, NCH, G);
        alloc(mcmcvar, NCH, G);
        alloc(sims_log_underflow_flag, NCH, G);
        for (auto* f : {&rbsflag, &erdaflag, &nraflag, &nrpflag, &pixeflag, &simsflag, &simslog,
                        &loop_function, &ffoil}) {
            alloc(*f, G);
        }
        alloc(simselem, G);
        alloc(nraelem, G);
        alloc(erdaelem, G);
        alloc(loop_deltfoil_n, G);
        alloc(p_thick_active, G, 4);
        alloc(roughness_recursive, nlay_max);
        alloc(thick, FBounds{0, nlay_max});
        alloc(thick0_loop, FBounds{0, nlay_max});
        alloc(PIXEDATA, G, nels);
        alloc(PIXEFIT, G, nels);
        alloc(PIXEFIT_loop, G, nels);
        alloc(exp_par, nexp_par, G);
        alloc(omega, G);
        alloc(charge_state, G);
        alloc(z1, G, 2);
        alloc(m1, G, 2);
        alloc(ionfull, G, 2);
        alloc(pixecalibfile, G);
        alloc(thfoil, G, nfoil_max);
        alloc(cpfoil, 92, G, nfoil_max);
        // Composition arrays of one molecule that MOLLAYERM walks.
        alloc(molnsub, nmols);
        alloc(molnats, nmols, nsub_max);
        alloc(molflag, nmols, nsub_max, nels);
        alloc(molcomp, nmols, nsub_max, nels);
        alloc(molsubcomp, nmols, nsub_max);
        alloc(molamnt, nmols, nlay_max);
        alloc(amnt, nels, nlay_max);
        alloc(fvol_sphere, nlay_max);
        molnsub(1) = 1;
        for (std::int32_t g = 1; g <= G; ++g) {
            rbsflag(g) = true;
            recalc_iong(g) = true;
            nrois(g) = 1;
            xini(g, 1) = 1;
            xfin(g, 1) = NCH;
            xinir(g, 1) = 1;
            nchcompr(g) = NCH;
            loop_deltfoil_n(g) = 1;
        }
        mcmcvar = 1.0f;
        thick = 100.0f;
    }

    // A channel term of 1 everywhere: data = simulation - 1, variance 1.
    void data_one_sigma_off() {
        for (std::int32_t g = 1; g <= G; ++g) {
            for (std::int32_t ich = 1; ich <= NCH; ++ich) mcmcdata(ich, g) = totspc(ich, g) - 1.0f;
        }
    }

    void SetUp() override {
        x2_standard = true;
        x2_normalised = false;
        log_cutoff_sq = 1.0f;
        factnlay = 1.0f;
        x2_scale = 0.0f;
        x2_nspec = 1.0f;
        x2_nchan = 0.0f;
        runtype = 1;
        flagchain = false;
        flagsphere = flagcylinder = false;
        driver_state::flagfitsc = false;
        flagfinal = false;
        pixe_on = false;
        pixe_mode = 1;
        iloop = 1;
        loop_weight = 1.0f;
        stopping_state::iong = 1;
        cpixe_block = PixeBlock{};
        install_fakes();
    }

    void TearDown() override {
        restore_sim_entry_points();
        release();
        driver_state::nlays = 0;
        flagfinal = false;
    }

    void install_fakes() {
        SimEntryPoints& e = sim_entry_points();
        e.LAYERM = [this] { record("LAYERM"); };
        e.SPCTRM = [this] { technique("SPCTRM"); };
        e.SPCTRM_NRA = [this] { technique("SPCTRM_NRA"); };
        e.SPCTRM_NRP = [this] { technique("SPCTRM_NRP"); };
        e.SIMS = [this] { technique("SIMS"); };
        e.CPIXEMAIN = [this](std::int32_t mode) {
            record("CPIXEMAIN mode=" + std::to_string(mode));
            seen_blocks.push_back(cpixe_block);
            pixe_fake();
            return 0;
        };
    }

    // What the fake library does after recording the block.
    std::function<void()> pixe_fake = [] {};
    std::vector<PixeBlock> seen_blocks;

    void record(const std::string& name) {
        calls.push_back(name + " g=" + std::to_string(stopping_state::iong));
    }

    void technique(const std::string& name) {
        const std::int32_t g = stopping_state::iong;
        calls.push_back(name + " g=" + std::to_string(g) + " pass=" + std::to_string(iloop) +
                        " w=" + std::to_string(loop_weight));
        for (std::int32_t ich = 1; ich <= nchcompr(g); ++ich) totspc(ich, g) = value(g, iloop, ich);
        after_technique();
    }

    // Names of the recorded calls without their details.
    std::vector<std::string> call_names() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.substr(0, c.find(' ')));
        return out;
    }

    template <class A, class... D>
    void alloc(A& a, D... dims) {
        if (a.allocated()) a.deallocate();
        a.allocate(dims...);
        releases.push_back([&a] { a.deallocate(); });
    }

    void release() {
        for (auto& r : releases) r();
        releases.clear();
    }

    std::int32_t G = 0;
    std::int32_t NCH = 0;
    std::vector<std::function<void()>> releases;
};

}  // namespace qvr::simtest
