/*
 * Gives the stopping tests a hand-made copy of the shared global state, together with small guards
 * for stops, console output and temporary files. A test allocates the state first, then lets the
 * data readers fill it from the directory that allocation puts in `enginedir`, and releases it at
 * the end. The arrays are globals, so whatever one test leaves behind is visible to the next. The
 * two guard classes undo their effect in their destructors, which also covers a test body that
 * returns early.
 */
#pragma once
// Test set-up of the shared stopping data: one sample with G geometries and E element
// entries, the engine directory pointing at the build's copy of the reference data. The
// arrays are the shared state's own, made here with the bounds of the array table.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/physics/stopping_state.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/state/options.hpp"

namespace qvr::testing {

inline std::string engine_home() {
    return std::string(QVR_BUILD_DIR) + "/qvr-home";
}

// Called before each allocation as well as after a test, so it also runs on arrays that have not
// been made yet. An array added to the allocation below needs its line here too, or the next
// allocation meets the old one.
inline void release_stopping_state() {
    qvr::ngeom.deallocate();
    qvr::geoname.deallocate();
    qvr::z1.deallocate();
    qvr::m1.deallocate();
    qvr::z.deallocate();
    qvr::m.deallocate();
    qvr::ISABUN.deallocate();
    qvr::ISMASS.deallocate();
    qvr::rho.deallocate();
    qvr::atrho.deallocate();
    qvr::vfermi.deallocate();
    qvr::mcoeff.deallocate();
    qvr::ambda.deallocate();
    qvr::stopc.deallocate();
    qvr::zblmstar.deallocate();
    qvr::f_stop_el.deallocate();
    qvr::file_stop.deallocate();
    qvr::f_charge_state.deallocate();
    qvr::file_effective_charge.deallocate();
    qvr::f_screen.deallocate();
    qvr::nnstop.deallocate();
    qvr::xnnstop.deallocate();
    qvr::onnstop.deallocate();
    qvr::cnnstop.deallocate();
    qvr::nraflag.deallocate();
    qvr::exp_par.deallocate();
    qvr::aux1_nnstop.deallocate();
    qvr::aux2_nnstop.deallocate();
}

// Allocates everything for one sample; every geometry uses `model` for every element.
inline void allocate_stopping_state(int geometries, int elements, int innstop = 1000,
                                    int model = 2) {
    release_stopping_state();
    // The stopping routines read the geometry named by `iong`; a test with more than one geometry
    // has to move it itself.
    qvr::is = 1;
    qvr::iong = 1;
    qvr::nels = elements;
    qvr::nelstot = elements;
    qvr::nelstot_final = elements;
    qvr::nmols = 0;
    qvr::innstop = innstop;
    qvr::scoef_missing = false;
    qvr::ngeom.allocate(1);
    qvr::ngeom(1) = geometries;
    qvr::geoname.allocate(1, geometries);
    // The second index is the particle slot that the stopping routines receive as `k`, 1 or 2.
    qvr::z1.allocate(geometries, 2);
    qvr::m1.allocate(geometries, 2);
    qvr::z.allocate(elements);
    qvr::m.allocate(elements);
    qvr::ISABUN.allocate(elements, niso_max);
    qvr::ISMASS.allocate(elements, niso_max);
    qvr::rho.allocate(elements);
    qvr::atrho.allocate(elements);
    qvr::vfermi.allocate(elements);
    qvr::mcoeff.allocate(geometries, 2, elements, 8);
    qvr::ambda.allocate(geometries, 2);
    // Rows 1 to 92 hold the elements and row 93 the grids; the target correction reads up to
    // column 54.
    qvr::stopc.allocate(93, 54);
    qvr::zblmstar.allocate(geometries, 2, elements);
    qvr::zblmstar = model;
    qvr::f_stop_el.allocate(geometries, 2, elements);
    // The last bound is at least 2, so a single-element sample still gets two entries here.
    qvr::file_stop.allocate(geometries, 2, std::max(elements, 2));
    qvr::f_charge_state.allocate(geometries, 2);
    qvr::file_effective_charge.allocate(geometries, 2);
    qvr::f_screen.allocate(geometries);
    qvr::f_screen = FText<1>("a");
    // The point index starts at 0, so a table holds innstop + 1 entries.
    qvr::nnstop.allocate(elements, FBounds{0, innstop}, geometries, 2);
    qvr::xnnstop.allocate(geometries);
    qvr::onnstop.allocate(geometries);
    qvr::cnnstop.allocate(geometries);
    qvr::nraflag.allocate(geometries);
    qvr::exp_par.allocate(nexp_par, geometries);
    // The default innstop of 1000 gives 5000 work entries, while 3000 would give 6000.
    const int work = std::max(5000, 2 * innstop);
    qvr::aux1_nnstop.allocate(work);
    qvr::aux2_nnstop.allocate(work);
    qvr::enginedir = engine_home();
}

// Runs `body`, expecting a stop; returns its text.
template <class F>
std::string stop_text(F&& body) {
    // Only StopRun is caught; another exception passes through to the test framework.
    try {
        body();
    } catch (const StopRun& s) {
        return s.text();
    }
    // ADD_FAILURE does not leave the function, so the caller goes on with an empty text.
    ADD_FAILURE() << "expected the run to stop";
    return {};
}

// Captures the console while alive.
class ConsoleCapture {
  public:
    ConsoleCapture() : previous_(set_console(&out_)) {}
    // The former stream is put back before `out_` is destroyed, so the console is not left
    // pointing at a dead buffer. Nested captures must end in reverse order.
    ~ConsoleCapture() { set_console(previous_); }
    std::string text() const { return out_.str(); }

  private:
    std::ostringstream out_;
    std::ostream* previous_;
};

// A fresh folder under the system's temporary directory, removed at the end.
class TempDir {
  public:
    TempDir() {
        // The process id separates test programs running side by side, and the counter separates
        // folders within one process.
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("qvr_physics_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With the error code overload a failed removal is ignored instead of throwing from a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the file is complete when
        // the method returns; binary mode keeps line ends as given.
        std::ofstream(path_ / name, std::ios::binary) << text;
    }
    void copy_from_home(const std::string& name) const {
        // Throws if the source is absent or the target already exists, so a file is copied before
        // it is changed, and once per folder.
        std::filesystem::copy_file(engine_home() + "/" + name, path_ / name);
    }

  private:
    std::filesystem::path path_;
};

}  // namespace qvr::testing
