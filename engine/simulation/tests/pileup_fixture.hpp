#pragma once
// A sample with spectra of up to 1024 channels for the pile-up tests, run in a fresh folder
// of its own with the console captured. Every spectrum starts as backscattering with a
// calibration of 1 keV per channel, no counts, no background and no pile-up settings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/runtime/console.hpp"
#include "engine/simulation/compression.hpp"
#include "engine/simulation/pileup.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/tests/sample_arrays.hpp"

namespace qvr::testing {

class PileupFixture : public ::testing::Test {
  protected:
    static constexpr std::int32_t kGeometries = 2;
    SampleArrays arrays{kGeometries, 1, 1, false};

    void SetUp() override {
        inlays = 20;
        icross = 10;
        innstop = 10;
        nchcompr_max = 1024;
        nch_original_max = 1024;
        nnrp_geom = 0;
        nnrp_e0 = 0;
        ALLOC_VARS_2();
        fmultspec.deallocate();
        fmultspec.allocate(1, kGeometries);
        fmultspec = 0;
        geoname.deallocate();
        geoname.allocate(1, kGeometries);
        geoname(1, 1) = "first.geo";
        geoname(1, 2) = "second.geo";
        namebatch = "abc.spc";
        is = 1;
        iong = 1;
        ipilespeed = 0;
        npileup_ch = 256;
        pure_simulation = true;
        for (std::int32_t g = 1; g <= kGeometries; ++g) spectrum(g, 512);
        old_dir_ = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "qvr-pup-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
        previous_console_ = set_console(&out_);
    }

    void TearDown() override {
        restore_pulse_shape_model();
        set_console(previous_console_);
        std::filesystem::current_path(old_dir_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        fmultspec.deallocate();
        geoname.deallocate();
    }

    // Spectrum g with n channels: 1 keV per channel from 0, no counts, no pile-up settings,
    // one fit region over all channels.
    static void spectrum(std::int32_t g, std::int32_t n) {
        nchcompr(g) = n;
        rbsflag(g) = true;
        pixeflag(g) = simsflag(g) = nrpflag(g) = false;
        exp_par(1, g) = 1.0F;
        exp_par(2, g) = 0.0F;
        exp_par(5, g) = 0.0F;
        xcmprfct(g) = 1.0F;
        nrois(g) = 1;
        xini(g, 1) = 1;
        xfin(g, 1) = n;
        f_lld(g) = false;
        f_lld_off(g) = false;
        lld(g) = 0;
        pile_type(g) = 0;
        pilupfct(g) = 0.0F;
        pur(g) = 0.0F;
        pile_pur(g) = false;
        TpTw(g) = 1.9F;
        purco(g) = 1.2F;
        gamma_amsel(g) = 0.2F;
        crrc_molodtsov(g) = 2;
        r_molodtsov(g) = 1000.0F;
        blr(g) = 0.0F;
        pur_1stlost(g) = false;
        livetime(g) = 0.0F;
        realtime(g) = 0.0F;
        for (std::int32_t i = 1; i <= nchcompr_max; ++i) {
            data(i, g) = 0.0F;
            back(i, g) = 0.0F;
        }
    }

    // The single-line spectrum: N counts in one channel, live time 100 s, Tw 1 us, method m.
    static void single_line(std::int32_t g, std::int32_t n, std::int32_t channel, float counts,
                            std::int32_t method) {
        spectrum(g, n);
        data(channel, g) = counts;
        livetime(g) = 100.0F;
        realtime(g) = 110.0F;
        pilupfct(g) = 1e-6F;
        pile_type(g) = method;
    }

    std::string console_text() const { return out_.str(); }
    void clear_console() { out_.str(""); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
    std::string read(const std::string& name) const {
        std::ifstream in(dir_ / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name) << text;
    }

    std::filesystem::path dir_;

  private:
    std::filesystem::path old_dir_;
    std::ostringstream out_;
    std::ostream* previous_console_ = nullptr;
};

}  // namespace qvr::testing
