#pragma once
// Test set-up of the shared stopping data: one sample with G geometries and E element
// entries, the engine directory pointing at the build's copy of the reference data.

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

namespace ss = qvr::stopping_state;

inline std::string engine_home() {
    return std::string(QVR_BUILD_DIR) + "/qvr-home";
}

inline void release_stopping_state() {
    ss::ngeom.deallocate();
    ss::geoname.deallocate();
    ss::z1.deallocate();
    ss::m1.deallocate();
    ss::z.deallocate();
    ss::m.deallocate();
    ss::ISABUN.deallocate();
    ss::ISMASS.deallocate();
    ss::rho.deallocate();
    ss::atrho.deallocate();
    ss::vfermi.deallocate();
    ss::mcoeff.deallocate();
    ss::ambda.deallocate();
    ss::stopc.deallocate();
    ss::zblmstar.deallocate();
    ss::f_stop_el.deallocate();
    ss::file_stop.deallocate();
    ss::f_charge_state.deallocate();
    ss::file_effective_charge.deallocate();
    ss::f_screen.deallocate();
    ss::nnstop.deallocate();
    ss::xnnstop.deallocate();
    ss::onnstop.deallocate();
    ss::cnnstop.deallocate();
    ss::nraflag.deallocate();
    ss::exp_par.deallocate();
    ss::aux1_nnstop.deallocate();
    ss::aux2_nnstop.deallocate();
}

// Allocates everything for one sample; every geometry uses `model` for every element.
inline void allocate_stopping_state(int geometries, int elements, int innstop = 1000,
                                    int model = 2) {
    release_stopping_state();
    ss::is = 1;
    ss::iong = 1;
    ss::nels = elements;
    ss::nelstot = elements;
    ss::nelstot_final = elements;
    ss::nmols = 0;
    ss::innstop = innstop;
    ss::scoef_missing = false;
    ss::ngeom.allocate(1);
    ss::ngeom(1) = geometries;
    ss::geoname.allocate(1, geometries);
    ss::z1.allocate(geometries, 2);
    ss::m1.allocate(geometries, 2);
    ss::z.allocate(elements);
    ss::m.allocate(elements);
    ss::ISABUN.allocate(elements, 10);
    ss::ISMASS.allocate(elements, 10);
    ss::rho.allocate(elements);
    ss::atrho.allocate(elements);
    ss::vfermi.allocate(elements);
    ss::mcoeff.allocate(geometries, 2, elements, 8);
    ss::ambda.allocate(geometries, 2);
    ss::stopc.allocate(93, 54);
    ss::zblmstar.allocate(geometries, 2, elements);
    ss::zblmstar = model;
    ss::f_stop_el.allocate(geometries, 2, elements);
    ss::file_stop.allocate(geometries, 2, elements);
    ss::f_charge_state.allocate(geometries, 2);
    ss::file_effective_charge.allocate(geometries, 2);
    ss::f_screen.allocate(geometries);
    ss::f_screen = FText<1>("a");
    ss::nnstop.allocate(elements, FBounds{0, innstop}, geometries, 2);
    ss::xnnstop.allocate(geometries);
    ss::onnstop.allocate(geometries);
    ss::cnnstop.allocate(geometries);
    ss::nraflag.allocate(geometries);
    ss::exp_par.allocate(11, geometries);
    const int work = std::max(5000, 2 * innstop);
    ss::aux1_nnstop.allocate(work);
    ss::aux2_nnstop.allocate(work);
    qvr::enginedir = engine_home();
}

// Runs `body`, expecting a stop; returns its text.
template <class F>
std::string stop_text(F&& body) {
    try {
        body();
    } catch (const StopRun& s) {
        return s.text();
    }
    ADD_FAILURE() << "expected the run to stop";
    return {};
}

// Captures the console while alive.
class ConsoleCapture {
  public:
    ConsoleCapture() : previous_(set_console(&out_)) {}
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
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("qvr_physics_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
    }
    void copy_from_home(const std::string& name) const {
        std::filesystem::copy_file(engine_home() + "/" + name, path_ / name);
    }

  private:
    std::filesystem::path path_;
};

}  // namespace qvr::testing
