#pragma once
// Test set-up of one sample for the geometry head and the channel-count pass: a fresh working
// folder that is also the engine directory (with the element part of rbssimnew.dat), the
// first-stage arrays and the batch arrays made for a few spectra, Si and O as the sample's
// elements, the console captured.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/readgeo.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/physics/elements.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/change_x_scale.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr::testing {

class GeoTest : public ::testing::Test {
  public:
    void SetUp() override {
        old_dir_ = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvr-geo-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
        std::filesystem::copy_file(std::filesystem::path(QVR_TEST_DATA_DIR) / "rbssimnew.dat",
                                   dir_ / "rbssimnew.dat");
        enginedir = dir_.string();
        previous_console_ = set_console(&out_);
        maxchannels = 1024;
        convolute_fwhm = 1;
        flagmsfit_standard = 0;
        chmspoly = 0.0f;
        f_substrate = false;
        allocate(1);
    }

    void TearDown() override {
        geo_unit.close();
        release_vars_1();
        e0_nrp.deallocate();
        geoname.deallocate();
        allnames.deallocate();
        fmtcode.deallocate();
        set_console(previous_console_);
        std::filesystem::current_path(old_dir_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        enginedir = "";
    }

    // Makes the arrays anew for `geometries` spectra of one sample; spectrum g reads geometry
    // file g.geo (g.geo itself for the first) with data file d<g>.dat. Each spectrum starts as
    // the channel-count pass leaves an uncompressed 1024-channel file.
    void allocate(std::int32_t geometries) {
        release_vars_1();
        nspec = 1;
        is = 1;
        ngeom.deallocate();
        ngeom.allocate(1);
        ngeom(1) = geometries;
        nmols = 2;
        nels = 2;
        nelstot_final = 2;
        nthick_active = 1;
        ALLOC_VARS_1();
        z(1) = 14;
        m(1) = MASS[13];
        z(2) = 8;
        m(2) = MASS[7];
        geoname.deallocate();
        allnames.deallocate();
        fmtcode.deallocate();
        geoname.allocate(1, geometries);
        allnames.allocate(1, geometries);
        fmtcode.allocate(geometries);
        for (std::int32_t g = 1; g <= geometries; ++g) {
            geoname(1, g) = g == 1 ? std::string("g.geo") : "g" + std::to_string(g) + ".geo";
            allnames(1, g) = "d" + std::to_string(g) + ".dat";
            nch_original(g) = 1024;
            nchcompr(g) = 1024;
            xcmprfct(g) = 1.0f;
        }
        iong = 1;
    }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    // Writes the lines as geometry file g and reads its head into spectrum g.
    void read_head(const std::vector<std::string>& lines, std::int32_t g = 1) {
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        write(std::string(trim(geoname(1, g).str())), text);
        geo_unit.close();
        ASSERT_TRUE(geo_unit.open((dir_ / std::string(trim(geoname(1, g).str()))).string()));
        iong = g;
        IREADGEO();
    }

    std::string console_text() const { return out_.str(); }
    void clear_console() { out_.str(""); }

    // Runs `body`, expecting a stop; returns its text.
    template <class F>
    static std::string stop_text(F&& body) {
        try {
            body();
        } catch (const StopRun& s) {
            return s.text();
        }
        ADD_FAILURE() << "expected the run to stop";
        return "<no stop>";
    }

    std::filesystem::path dir_;

  private:
    std::filesystem::path old_dir_;
    std::ostringstream out_;
    std::ostream* previous_console_ = nullptr;
};

// The worked head, one line each.
inline std::vector<std::string> worked_head() {
    return {"4", "100 900", "4He 4He", "2000", "15", "IBM", "0 160", "1", "2.0 50"};
}

// The worked head with line k (1 = format line) replaced.
inline std::vector<std::string> head_with(std::size_t k, const std::string& line) {
    auto h = worked_head();
    h.at(k - 1) = line;
    return h;
}

}  // namespace qvr::testing
