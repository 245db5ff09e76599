#pragma once
// Test set-up for the cross-section readers: a fresh working folder, one sample with a few
// geometries and elements and its first-stage arrays, every geometry a backscattering one
// named in the batch arrays, the console captured, and MAKE_NONRUTCS replaced by a recorder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/sigma_files.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr::testing {

class SigmaTest : public ::testing::Test {
  public:
    void SetUp() override {
        old_dir_ = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvr-sigma-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
        previous_console_ = set_console(&out_);
        make_nonrutcs_entry() = [this](std::int32_t iel, std::int32_t g) {
            prepared.emplace_back(iel, g);
        };
        allocate(3, 3);
    }

    void TearDown() override {
        restore_make_nonrutcs_entry();
        release_vars_1();
        geoname.deallocate();
        samplelog::close();
        set_console(previous_console_);
        std::filesystem::current_path(old_dir_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Arrays for `geometries` spectra and `elements` elements of sample 1; geometry g is the
    // file g<g>.geo, a backscattering geometry, and every flag_cs entry starts true.
    void allocate(std::int32_t geometries, std::int32_t elements) {
        release_vars_1();
        nspec = 1;
        is = 1;
        ngeom.deallocate();
        ngeom.allocate(1);
        ngeom(1) = geometries;
        nmols = 1;
        nels = elements;
        nelstot_final = elements;
        nthick_active = 1;
        ALLOC_VARS_1();
        geoname.deallocate();
        geoname.allocate(1, geometries);
        for (std::int32_t g = 1; g <= geometries; ++g) {
            geoname(1, g) = "g" + std::to_string(g) + ".geo";
            rbsflag(g) = true;
            for (std::int32_t k = 1; k <= elements; ++k) {
                for (std::int32_t f = 1; f <= 3; ++f) flag_cs(k, g, f) = true;
            }
        }
        for (std::int32_t k = 1; k <= elements; ++k) nisotop(k) = 1;
        icross = 1000;
        iong = 1;
    }

    // Only one technique flag for geometry g.
    static void technique(std::int32_t g, bool rbs, bool erda, bool nra, bool sims = false) {
        rbsflag(g) = rbs;
        erdaflag(g) = erda;
        nraflag(g) = nra;
        simsflag(g) = sims;
    }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    // Writes `text` as `name` and makes it the file of element iel in the current geometry.
    void give(std::int32_t iel, const std::string& name, const std::string& text) {
        write(name, text);
        filenrut(iel, iong, 1) = name;
    }

    // The points 1..nnr of element iel in the current geometry.
    static std::vector<std::pair<float, float>> table(std::int32_t iel) {
        std::vector<std::pair<float, float>> t;
        for (std::int32_t i = 1; i <= nnr(iel, iong); ++i)
            t.emplace_back(xnr(i, iel, iong), ynr(i, iel, iong));
        return t;
    }

    std::string console_text() const { return out_.str(); }
    void clear_console() { out_.str(""); }

    // The console's lines.
    std::vector<std::string> console_lines() const {
        std::vector<std::string> lines;
        std::istringstream in(out_.str());
        std::string l;
        while (std::getline(in, l)) lines.push_back(l);
        return lines;
    }

    static std::string read_file(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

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

    std::vector<std::pair<std::int32_t, std::int32_t>> prepared;
    std::filesystem::path dir_;

  private:
    std::filesystem::path old_dir_;
    std::ostringstream out_;
    std::ostream* previous_console_ = nullptr;
};

}  // namespace qvr::testing
