#pragma once
// Test set-up of one sample for the stopping-table builder: the stopping data of
// stopping_fixture.hpp plus the per-sample arrays the builder and the stopping set-up read, a
// copy of the engine directory where the test writes into it, and a recording fake of the
// stopping module.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/structure_state.hpp"
#include "engine/physics/allstoppings.hpp"
#include "engine/physics/charge_nuclear.hpp"
#include "engine/physics/mstar.hpp"
#include "engine/physics/srim_module.hpp"
#include "engine/physics/stopping_data.hpp"
#include "engine/physics/tests/stopping_fixture.hpp"
#include "engine/runtime/format.hpp"
#include "engine/runtime/listread.hpp"
#include "engine/runtime/textfile.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/options.hpp"

namespace qvr::testing {

struct TargetSpec {
    int z;
    float m;
    const char* name;  // namefull
};

// One sample of `geometries` geometries with the given element entries and `mols` molecule
// entries after them, every element on `model`; the geometry grid runs to 1000 x 2 keV.
inline void allocate_builder_state(int geometries, const std::vector<TargetSpec>& elements,
                                   int mols = 0, int innstop = 1000, int model = 2) {
    const int nel = static_cast<int>(elements.size());
    const int slots = nel + mols;
    allocate_stopping_state(geometries, slots, innstop, model);
    qvr::nels = nel;
    qvr::nelstot = nel;
    qvr::nelstot_final = nel;
    qvr::nmols = mols;
    namefull.fill(FText<5>{});
    name_elemento.fill(FText<13>{});
    name_elemento(2) = "Helium";
    name_elemento(7) = "Nitrogen";
    name_elemento(14) = "Silicon";
    name_elemento(79) = "Gold";
    qvr::flag_fitstop = false;
    qvr::iel_fitstop = 0;
    qvr::minthick = 0.0f;
    for (int i = 1; i <= nel; ++i) {
        const TargetSpec& t = elements[static_cast<std::size_t>(i - 1)];
        qvr::z(i) = t.z;
        qvr::m(i) = t.m;
        namefull(i) = t.name;
        DATAIN(t.z, t.m, i);
    }
    for (int g = 1; g <= geometries; ++g) {
        qvr::xnnstop(g) = 2.0f;
        qvr::exp_par(6, g) = 2000.0f;
    }

    auto again = [](auto& a, auto... dims) {
        a.deallocate();
        a.allocate(dims...);
    };
    again(scalese, geometries, slots, 2);
    scalese = 1.0f;
    again(ionfull, geometries, 2);
    again(stop_mol, geometries);
    again(f_stop_mol_iz1, geometries, 2, std::max(mols, 1));
    again(nuclearstopping, geometries, FBounds{0, innstop}, 2);
    again(s_stopfile, FBounds{0, 5000});
    const int nsub = 3;
    again(molnsub, std::max(mols, 1));
    again(molnats, std::max(mols, 1), nsub);
    again(molflag, std::max(mols, 1), nsub, std::max(nel, 1));
    again(molcomp, std::max(mols, 1), nsub, std::max(nel, 1));
    again(molsubcomp, std::max(mols, 1), nsub);
    again(rbsflag, geometries);
    again(erdaflag, geometries);
    again(pixeflag, geometries);
    again(nrpflag, geometries);
    again(ds_flag, geometries);
    again(autolayer, geometries);
    again(recoi, std::max(nel, 1), geometries);
    again(erdaelem, geometries);
    again(anra, geometries);
    again(bnra, geometries);
    again(cnra, geometries);
    again(emaxnrp, geometries);
    again(stop_factor, geometries);
    again(xdmin, geometries);
    again(xdmin_ds_iion, geometries, 2);
    STOPC00();
    mstar_reset();
}

// Sets the particle of kind k of geometry g and the projectile factors.
inline void particle(int g, int k, int z1, float m1, const char* name) {
    qvr::z1(g, k) = z1;
    qvr::m1(g, k) = m1;
    ionfull(g, k) = name;
    NDATAIN();
}

// A copy of the engine directory of the build in a temporary folder, which becomes enginedir.
class EngineCopy {
  public:
    explicit EngineCopy(const std::string& suffix = {}) {
        path_ = dir_.str() + "/home" + suffix;
        std::filesystem::create_directories(path_);
        for (const auto& e : std::filesystem::directory_iterator(engine_home())) {
            if (e.is_regular_file()) {
                std::filesystem::copy_file(e.path(), path_ + "/" + e.path().filename().string());
            }
        }
        activate();
    }
    // Makes it the engine directory again (the stopping fixture points enginedir at the
    // build's copy when it allocates).
    void activate() const { enginedir = path_; }
    ~EngineCopy() { enginedir = engine_home(); }
    const std::string& path() const { return path_; }

  private:
    TempDir dir_;
    std::string path_;
};

// A stand-in of the stopping module that records the energies of every run and answers with
// a given function of the energy.
class RecordingModule {
  public:
    explicit RecordingModule(std::function<float(float)> f =
                                 [](float e) { return 10.0f + e / 100.0f; })
        : f_(std::move(f)) {
        previous_ = set_srim_runner([this](const platform::RunRequest& req) { return run(req); });
    }
    ~RecordingModule() { set_srim_runner(previous_); }
    RecordingModule(const RecordingModule&) = delete;
    RecordingModule& operator=(const RecordingModule&) = delete;

    std::vector<std::vector<float>> runs;
    std::vector<std::string> inputs;
    std::vector<std::string> folders;
    int exit_status = 0;
    int drop_values = 0;  // values left out of sr.out
    bool decimal_comma = false;
    bool write_output = true;  // false: the fake leaves sr.out alone

  private:
    platform::RunResult run(const platform::RunRequest& req) {
        folders.push_back(req.folder);
        const std::string dir = req.folder.empty() ? "." : req.folder;
        std::vector<std::string> lines;
        read_all_lines(dir + "/sr.in", lines);
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        inputs.push_back(text);
        std::vector<float> energies;
        for (std::size_t i = 15; i < lines.size(); ++i) {
            const float e = std::stof(lines[i]);
            if (e == 0.0f) break;
            energies.push_back(e);
        }
        runs.push_back(energies);
        platform::RunResult r;
        r.outcome = platform::RunResult::Outcome::exited;
        r.status = exit_status;
        if (!write_output) return r;
        std::ofstream out(dir + "/sr.out");
        out << "h1\nh2\nh3\nh4\n";
        const int n = static_cast<int>(energies.size()) - drop_values;
        for (int i = 0; i < n; ++i) {
            std::string line = fmt("(ES11.4,1X,ES9.3)", energies[static_cast<std::size_t>(i)],
                                   f_(energies[static_cast<std::size_t>(i)]));
            if (decimal_comma) line[13] = ',';
            out << line << "\n";
        }
        return r;
    }
    std::function<float(float)> f_;
    SrimRunner previous_;
};

}  // namespace qvr::testing
