// One positive call of the PIXE library entry: protons of 3 MeV on 10 layers of 8 elements
// (Z 13 to 82) behind a filter of two foils, on the shipped data bases of the engine directory
// (PATHQVR, else ./qvr-home/). Reports the slicing points per layer and the cross-section
// evaluations of a call. A second benchmark times the line cross sections of the sample's
// elements at one energy, as the layer integration evaluates them at each point.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/pixe/pixe_cross_sections.hpp"
#include "engine/pixe/pixe_database.hpp"
#include "engine/pixe/pixe_fail.hpp"
#include "engine/pixe/pixe_main.hpp"
#include "engine/pixe/pixe_records.hpp"

namespace {

using namespace qvr;
using namespace qvr::pixe;

// The block holds raw pointers into the vectors of this struct, so a Sample has to stay where it
// was built: a copy's block would still point at the vectors of the original, and a resize after
// the constructor could leave a pointer dangling.
struct Sample {
    std::vector<std::int32_t> z = {13, 22, 26, 29, 42, 50, 74, 82};
    std::vector<float> m, amnt, thick;
    // The filter arrays are packed foil by foil with a stride of nefilter = 2. Foil 1 has one
    // element (Z 6) and a zero as padding; foil 2 has two, Z 13 and 8 in the ratio 2:3.
    std::vector<std::int32_t> nelsfilter = {1, 2}, zfilter = {6, 0, 13, 8};
    std::vector<float> mfilter = {12.011f, 0.0f, 26.98f, 16.0f}, amntfilter = {1, 0, 2, 3};
    std::vector<float> thickfilter = {5000.0f, 2000.0f};
    std::vector<PixeRecord> results;
    PixeBlock block;
    bool ok = false;

    Sample() {
        const char* env = std::getenv("PATHQVR");
        std::string dir = env != nullptr ? std::string(env) : std::string("qvr-home");
        // File names are appended directly, so the slash must be there. An empty PATHQVR stays
        // empty and gives paths relative to the working directory.
        if (!dir.empty() && dir.back() != '/') dir += '/';
        const std::string calib =
            (std::filesystem::temp_directory_path() / "qvr-pixe-bench.cal").string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before pixe_entry is given its path.
        std::ofstream(calib) << "EFFIFILEVERSION 3\nDETECTORCURVE\n0.5 1\n200 1\n";
        for (const std::int32_t e : z) {
            m.push_back(static_cast<float>(atomic_masses[static_cast<std::size_t>(e)].natural));
        }
        for (int l = 0; l < 10; ++l) {
            thick.push_back(2000.0f);
            for (std::size_t j = 0; j < z.size(); ++j) {
                // Amounts are stored layer by layer, eight values each. Layer 0 gets 1 2 3 4 1 2 3
                // 4 and layer 1 starts at 2, so neighbouring layers differ in composition.
                amnt.push_back(static_cast<float>(1 + (l + static_cast<int>(j)) % 4));
            }
        }
        results.assign(z.size(), PixeRecord{});
        PixeBlock& b = block;
        std::snprintf(b.xenerdb, PixeBlock::text_len, "%s", (dir + "xenerdb.dat").c_str());
        std::snprintf(b.dbdir, PixeBlock::text_len, "%s", dir.c_str());
        std::snprintf(b.calibfile, PixeBlock::text_len, "%s", calib.c_str());
        std::snprintf(b.fckdb, PixeBlock::text_len, "%s", (dir + "FCKCoefDB.fck").c_str());
        std::snprintf(b.xabsdb, PixeBlock::text_len, "%s", (dir + "xabsdb.abs").c_str());
        PixeSetup& s = b.setup;
        s.ion[0] = 'H';
        s.ion_z = 1;
        s.ion_a = 1;
        s.ion_mass = 1.00794;
        s.iso_mass = 1.007825;
        s.ion_charge = 1.0;
        s.kev = 3000.0;
        s.cos_inc = 1.0;
        s.cos_exit = std::cos(45.0 * M_PI / 180.0);
        s.cos_ratio = s.cos_inc / s.cos_exit;
        s.energy_bound = 100.0;
        s.solid_angle_frac = 1e-3;
        s.livetime = 1.0;
        s.charge = 1.0;
        b.nels = static_cast<std::int32_t>(z.size());
        b.nlay = static_cast<std::int32_t>(thick.size());
        b.z = z.data();
        b.m = m.data();
        b.amnt = amnt.data();
        b.thick = thick.data();
        b.nfilter = 2;
        b.nefilter = 2;
        b.nelsfilter = nelsfilter.data();
        b.zfilter = zfilter.data();
        b.mfilter = mfilter.data();
        b.amntfilter = amntfilter.data();
        b.thickfilter = thickfilter.data();
        b.nresults = b.nels;
        b.results = results.data();
        b.update_filter = 1;
        // Without the absorption base the constructor stops before any library call, and both
        // benchmarks report a skip instead of a time.
        ok = std::filesystem::exists(dir + "xabsdb.abs");
        if (!ok) return;
        set_standalone(true);
        pixe_entry(b, 0);
        // Cleared after the set-up call, so the timed calls run with the flag at 0.
        b.update_filter = 0;
    }
};

void BM_PixePositiveCall(benchmark::State& state) {
    // The library enters a benchmark function repeatedly while it settles the iteration count; the
    // static keeps the set-up to one run, outside the timed loop.
    static Sample s;
    if (!s.ok) {
        state.SkipWithError("the data bases are not in PATHQVR");
        return;
    }
    for (auto _ : state) {
        pixe_entry(s.block, 1);
        benchmark::DoNotOptimize(s.results.data());
    }
    // Read after the loop, these figures describe the last call only, so they need no division by
    // the iteration count.
    const PixeCallStats& st = pixe_last_call_stats();
    state.counters["points_per_layer"] =
        st.layers > 0 ? static_cast<double>(st.points) / st.layers : 0.0;
    state.counters["sigma_evaluations"] = static_cast<double>(st.sigma_evaluations);
}
BENCHMARK(BM_PixePositiveCall)->Unit(benchmark::kMicrosecond);

void BM_PixeLineSigma(benchmark::State& state) {
    static Sample s;
    if (!s.ok) {
        state.SkipWithError("the data bases are not in PATHQVR");
        return;
    }
    const char* env = std::getenv("PATHQVR");
    std::string dir = env != nullptr ? std::string(env) : std::string("qvr-home");
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::vector<AbsorptionRecord> abs;
    std::vector<FckRecord> fck;
    read_absorption(dir + "xabsdb.abs", 92, abs);
    read_fck(dir + "FCKCoefDB.fck", 92, fck);
    std::vector<LineSigma> sigma;
    for (const std::int32_t z : s.z) {
        double m2 = 0.0;
        Z2mass(z, m2, 'n');
        // Both tables are indexed by the atomic number itself, not by the position in the sample.
        const auto zi = static_cast<std::size_t>(z);
        sigma.emplace_back(abs[zi], fck[zi], 1, z, m2);
    }
    LineTable out{};
    double e = 2000.0;
    for (auto _ : state) {
        for (std::size_t j = 0; j < sigma.size(); ++j) {
            // The two switches follow Z: 13 to 29 pass false and false, 42 passes true and false,
            // and 50, 74 and 82 pass true and true.
            sigma[j].at(e, out, s.z[j] >= 31, s.z[j] >= 50);
            benchmark::DoNotOptimize(out.data());
        }
        // The energy walks through 2000, 2001 up to 2999 and then starts again, so successive
        // passes never repeat an argument.
        e = e < 2999.0 ? e + 1.0 : 2000.0;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sigma.size()));
}
BENCHMARK(BM_PixeLineSigma)->Unit(benchmark::kMicrosecond);

}  // namespace
