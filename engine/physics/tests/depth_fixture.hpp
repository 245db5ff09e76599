/*
 * Builds the global program state that physics tests need and offers helpers for console output,
 * temporary files and reading results. A test calls make before it touches the arrays, then
 * changes single entries, and uses set_theta for the scattering angle. Console text is collected
 * from capture until TearDown, which also releases the tables. ScratchDir and file_lines do not
 * depend on the fixture.
 */
#pragma once
// One sample of silicon-like layers with its whole per-sample array table allocated (a depth
// grid of 520 internal layers, so DEPTH tables of 500 points and the guard point fit), a
// geometry of 4He backscattering, and the DEPTH driver's program seam put back afterwards.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/readms_depth.hpp"
#include "engine/physics/mw_depth.hpp"
#include "engine/runtime/console.hpp"
#include "engine/simulation/layerm.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr::testing {

inline constexpr double kFwhm = 2.35482;
inline constexpr double kPiD = 3.14159265358979323846;

class DepthFixture : public ::testing::Test {
  protected:
    // `elements` sample elements, one molecule per layer of atomic density `density`.
    void make(std::int32_t geometries, std::int32_t elements, std::int32_t layers = 1,
              float density = 5.0f) {
        nspec = 1;
        is = 1;
        ngeom.deallocate();
        ngeom.allocate(1);
        ngeom(1) = geometries;
        verbosity.deallocate();
        verbosity.allocate(1);
        verbosity(1) = 0;
        nels = elements;
        nmols = 1;
        nelstot_final = elements;
        nthick_active = 1;
        // Tables of an earlier call are released before the new ones are allocated, so make can
        // run more than once in a test. The counts are set before ALLOC_VARS_1 and the grid sizes
        // before ALLOC_VARS_2; keep that order.
        release_vars_2();
        release_vars_1();
        ALLOC_VARS_1();
        inlays = 520;
        icross = 40;
        innstop = 10;
        nchcompr_max = 16;
        nch_original_max = 16;
        nnrp_geom = 0;
        nnrp_e0 = 0;
        ALLOC_VARS_2();
        geoname.deallocate();
        geoname.allocate(1, geometries);
        iong = 1;
        molnsub(1) = 1;
        molsubcomp(1, 1) = 1.0f;
        molatrho(1, 1) = density;
        driver_state::nlays = layers;
        for (std::int32_t l = 1; l <= layers; ++l) molamnt(1, l) = 1.0f;
        for (std::int32_t g = 1; g <= geometries; ++g) {
            rbsflag(g) = true;
            z1(g, 1) = 2;
            m1(g, 1) = 4.0026f;
            z1(g, 2) = 2;
            m1(g, 2) = 4.0026f;
            exp_par(6, g) = 2000.0f;
            set_theta(g, 170.0f);
            dperror(g) = 3.0f;
            factor_s_as(g) = 1.0f;
            factor_x_as(g) = 1.0f;
            geoname(1, g) = "depth_geometry_file_with_a_long_name_that_is_cut.geo";
        }
        for (std::int32_t k = 1; k <= elements; ++k) {
            z(k) = 14;
            m(k) = 28.0855f;
            nname(k) = "Si";
            namefull(k) = "Si";
            nisotop(k) = 1;
            for (std::int32_t g = 1; g <= geometries; ++g) {
                // With 4 the element has a DEPTH table; the angular spread tests write 2 or 3 to
                // take it away.
                fwhmconv(g, k) = 4;
                flag_calc_el(k, g) = true;
            }
        }
        md_nlayers = 50;
    }

    // Writes the angle in radians together with its sine, cosine and squared sine; setting
    // exp_par(7, g) alone would leave those three stale. Here coth is the cosine: 170 degrees
    // gives sith 0.1736 and coth -0.9848.
    static void set_theta(std::int32_t g, float degrees) {
        const float t = degrees * 3.14159265f / 180.0f;
        exp_par(7, g) = t;
        sith(g) = std::sin(t);
        coth(g) = std::cos(t);
        sithsq(g) = sith(g) * sith(g);
    }

    void capture() {
        console_text_.str("");
        previous_ = set_console(&console_text_);
    }
    std::string console_text() const { return console_text_.str(); }

    void TearDown() override {
        // The stream is a member of the fixture, so the console must let go of it before the
        // fixture is destroyed. A null pointer means capture was not called.
        if (previous_ != nullptr) set_console(previous_);
        depth_program::restore_run_program_seam();
        md_title = "";
        release_vars_2();
        release_vars_1();
        nmols = 0;
        driver_state::nlays = 0;
    }

  private:
    std::ostringstream console_text_;
    std::ostream* previous_ = nullptr;
};

// A temporary folder of the test, removed at the end.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& tail = "") {
        static int counter = 0;
        // The process number keeps test programs running side by side apart, and the counter
        // separates folders within one process.
        path_ = std::filesystem::temp_directory_path() /
                ("qvr_depth_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) +
                 tail);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        // The error code form reports a failed removal without throwing, which a destructor must
        // not do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return. Binary mode keeps line ends as given.
        std::ofstream(path_ / name, std::ios::binary) << text;
    }

  private:
    std::filesystem::path path_;
};

// A file that cannot be opened gives an empty list, just like an empty file. Carriage returns stay
// in the lines, and a last line without a newline still counts.
inline std::vector<std::string> file_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

}  // namespace qvr::testing
