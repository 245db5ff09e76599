#pragma once
// One sample in a fresh working folder (also the engine directory) for the sizing scans and
// the allocation life cycle: the batch arrays of one sample, small geometry and structure
// files, a faked cross-section reader and roughness allocation, the console captured.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/buffers.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/alloc_vars.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/inonrut_alloc.hpp"
#include "engine/state/options.hpp"
#include "engine/state/sizing_scans.hpp"

namespace qvr::testing {

// The nine head lines of a geometry file: format code 6 (1024 channels), then the particle
// line `ions`.
inline std::string geometry_head(const std::string& ions = "4He 4He",
                                 const std::string& fmt = "6") {
    return fmt + "\n1 1024\n" + ions + "\n2000\n15\nIBM\n165 0 15\n1\n2 10\n";
}

class SizingTest : public ::testing::Test {
  public:
    void SetUp() override {
        old_dir_ = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvr-sizing-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
        setenv("PATHQVR", dir_.c_str(), 1);
        previous_console_ = set_console(&out_);
        inlays_std = 2000;
        icross_std = 1000;
        innstop_std = 1000;
        icross_max = 4999;
        xdminx = 100.0f;
        maxchannels = 1024;
        use_isotopes = 0;
        mcmc_iter = 0;
        saved_datain_ = datain_seam;
        datain_seam = [](std::int32_t, float, std::int32_t) {};
        sizing_sigma_reader = [this](std::int32_t iel) {
            const std::string name(trim(filenrut(iel, iong, 1).str()));
            sigma_reads.push_back(name);
            nnr(iel, iong) = points.count(name) ? points[name] : 0;
        };
        vp_roughness_allocate = [this](std::int32_t nch) { roughness_channels.push_back(nch); };
        vp_roughness_deallocate = [this] { ++roughness_releases; };
        write("isotopes.dat", isotopes());
        write("rbssimnew.dat", "1 2\n99.985 0.015\n1.007825 2.014102\n");
        write("s.str", structure({"Si 1 O 2", "Si 1"}));
    }

    void TearDown() override {
        if (verbosity.allocated()) DEALLOC_VARS();
        DEALLOC_VARS_SPEC();
        restore_sizing_sigma_reader();
        restore_vp_roughness();
        datain_seam = saved_datain_;
        set_console(previous_console_);
        std::filesystem::current_path(old_dir_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        unsetenv("PATHQVR");
        enginedir = "";
    }

    static std::string isotopes() {
        std::string text = "Element\tZ\tIsotopes\n";
        for (int z = 1; z <= 92; ++z) text += "Element" + std::to_string(100 + z) + "abc tail\n";
        return text;
    }

    // A structure file: the limits line, the molecule count and lines A, B, C per molecule.
    static std::string structure(const std::vector<std::string>& molecules,
                                 const std::string& tail = "") {
        std::string text = "0 1000\n" + std::to_string(molecules.size()) + "\n";
        for (const std::string& m : molecules) text += m + "\n2.3\n0 0\n";
        return text + tail;
    }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    // The batch arrays of sample 1 with these geometry files and structure file.
    void batch(const std::vector<std::string>& geometries, const std::string& str = "s.str",
               std::int32_t verbose = 0) {
        DEALLOC_VARS_SPEC();
        nspec = 1;
        is = 1;
        ngeom_max = static_cast<std::int32_t>(geometries.size());
        carga.allocate(1, ngeom_max);
        ngeom.allocate(1);
        fmtcode.allocate(ngeom_max);
        fmultspec.allocate(1, ngeom_max);
        fchargespec.allocate(1, ngeom_max);
        fcalibspec.allocate(1, ngeom_max);
        allnames.allocate(1, ngeom_max);
        geoname.allocate(1, ngeom_max);
        parname.allocate(1);
        fspec.allocate(1);
        verbosity.allocate(1);
        ngeom(1) = ngeom_max;
        for (std::int32_t g = 1; g <= ngeom_max; ++g) {
            geoname(1, g) = geometries[static_cast<std::size_t>(g - 1)];
            allnames(1, g) = "d" + std::to_string(g) + ".dat";
        }
        parname(1) = str;
        verbosity(1) = verbose;
    }

    // Runs `body` and returns the stop text, or "(no stop)".
    static std::string stop_text(const std::function<void()>& body) {
        try {
            body();
        } catch (const StopRun& s) {
            return s.text();
        }
        return "(no stop)";
    }

    std::string console_text() const { return out_.str(); }
    std::string name(std::int32_t i) const { return std::string(namefull(i).trimmed()); }

    std::map<std::string, std::int32_t> points;  // point count of each faked cross-section file
    std::vector<std::string> sigma_reads;
    std::vector<std::int32_t> roughness_channels;
    int roughness_releases = 0;

  protected:
    std::filesystem::path dir_;

  private:
    std::filesystem::path old_dir_;
    std::ostringstream out_;
    std::ostream* previous_console_ = nullptr;
    std::function<void(std::int32_t, float, std::int32_t)> saved_datain_;
};

}  // namespace qvr::testing
