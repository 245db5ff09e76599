#pragma once
// The round trip of the post-processing: a spectrum simulated from a known sample is taken as
// the measurement, post-processed, and the profile read back. 2000 keV 4He at 170 degrees,
// normal incidence, exit 10 degrees from the normal; one layer of 2000 (1e15 at/cm2) of equal
// parts silicon and oxygen of atomic density 5; constant stopping of 100 eV per 1e15 at/cm2
// for both particles; 1024 channels of 2 keV from 0 keV; no screening, Rutherford. Runs in a
// folder of its own, so the files written are the test's alone.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/nonrutcs.hpp"
#include "engine/simulation/postpro.hpp"
#include "engine/simulation/tests/spectrum_fixture.hpp"

namespace qvr::spectest {

struct ProfileFile {
    bool exists = false;
    std::vector<std::string> head;          // the seven header lines
    std::vector<std::string> lines;         // the table lines as written
    std::vector<std::vector<double>> rows;  // their four numbers
};

inline std::vector<std::string> file_lines(const std::string& name) {
    std::vector<std::string> out;
    std::ifstream f(name);
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
}

inline ProfileFile read_profile(const std::string& name) {
    ProfileFile p;
    p.exists = std::filesystem::exists(name);
    const auto all = file_lines(name);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i < 7) {
            p.head.push_back(all[i]);
            continue;
        }
        p.lines.push_back(all[i]);
        std::istringstream is(all[i]);
        std::vector<double> r(4, 0.0);
        for (auto& v : r) is >> v;
        p.rows.push_back(r);
    }
    return p;
}

class PostproFixture : public SpectrumFixture {
  protected:
    static constexpr double m_o = 15.999;
    static constexpr double beta = 10.0 * deg;
    static constexpr double s_both = 100.0;  // eV per 1e15 at/cm2
    static constexpr double e0 = 2000.0;
    static constexpr double gain = 2.0;
    std::filesystem::path old_dir;
    std::filesystem::path dir;

    void SetUp() override {
        old_dir = std::filesystem::current_path();
        dir = std::filesystem::temp_directory_path() /
              ("postpro_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }

    void TearDown() override {
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
        pbp_element = 0;
        pbp_file = "";
        pbp_skip_low = 0;
        pbp_skip_high = 0;
        SpectrumFixture::TearDown();
    }

    // The sample of the round trip with `layers` layers of `thickness` each, the layer
    // densities given per layer.
    void make_round_trip(std::int32_t layers = 1, float thickness = 2000.0f,
                         std::vector<float> densities = {5.0f}) {
        make_spectrum(2, layers, 1024, static_cast<float>(gain), static_cast<float>(e0));
        angles(0.0, 10.0);
        z1(1, 1) = 2;
        m1(1, 1) = static_cast<float>(m_he);
        z(1) = 14;
        z(2) = 8;
        m(1) = static_cast<float>(m_si);
        m(2) = static_cast<float>(m_o);
        for (std::int32_t l = 1; l <= layers; ++l) {
            thick(l) = thickness;
            amnt(1, l) = 0.5f;
            amnt(2, l) = 0.5f;
        }
        stopping_of(1, static_cast<float>(s_both));
        stopping_of(2, static_cast<float>(s_both));
        recoi(1, 1) = static_cast<float>(k_si());
        recoi(2, 1) = static_cast<float>(k_o());
        sigfact(1, 1, 1) = static_cast<float>(rutherford_factor(2, 14, m_he, m_si, theta));
        sigfact(2, 1, 1) = static_cast<float>(rutherford_factor(2, 8, m_he, m_o, theta));
        deltak = 0.0f;
        resolution(0.0f);

        alloc(inverseenergy, 1);
        alloc(ndpback, 2);
        alloc(area_data, 2, 1);
        alloc(area_data_raw, 2, 1);
        alloc(aux2_512, 1024);
        alloc(molatrho, NM, 3);
        alloc(filep, 1, 2);
        alloc(parname, 1);
        alloc(allnames, 1, 1);
        alloc(namedata, 1);
        alloc(indexnr, FBounds{0, NCROSS}, 2, 1);
        alloc(yintnr, FBounds{0, NCROSS}, 2, 1);
        alloc(ds_flag, 1);
        alloc(sigmandp, 1);
        // One molecule per layer (molecule slots permitting), each of one part.
        for (std::int32_t l = 1; l <= layers; ++l) {
            const std::int32_t mol = std::min(l, NM);
            molnsub(mol) = 1;
            molatrho(mol, 1) = densities[static_cast<std::size_t>(l - 1)];
            molamnt(mol, l) = 1.0f;
        }
        namebatch = "rt.spc";
        parname(1) = "rt.str";
        namedata(1) = "rt.dat";
        geoname(1, 1) = "rt.geo";
        namefull(1) = "Si";
        namefull(2) = "O";
        filep(1, 1) = "rt010101.dat";
        filep(1, 2) = "rt010102.dat";
        flagfinal = true;
    }

    // Element 1 gets a tabulated cross section of `ratio` times Rutherford.
    void tabulated_ratio(float ratio) {
        f_nonruth(1, 1) = true;
        nnr(1, 1) = 2;
        xnr(1, 1, 1) = 1.0f;
        xnr(2, 1, 1) = 4000.0f;
        ynr(1, 1, 1) = ratio;
        ynr(2, 1, 1) = ratio;
        MAKE_NONRUTCS(1, 1);
    }

    // Simulates, takes data := factor x totspc and back := 0, and post-processes.
    void simulate_and_postprocess(float factor = 1.0f) {
        run();
        for (std::int32_t c = 1; c <= NCH; ++c) {
            data(c, 1) = factor * totspc(c, 1);
            back(c, 1) = 0.0f;
        }
        POSTPRO();
    }

    static double k_si() { return kinematic(m_he, m_si, theta); }
    static double k_o() { return kinematic(m_he, m_o, theta); }
    // Stopping factor of the detected energy, keV per 1e15 at/cm2.
    static double factor_of(double k) { return (k * s_both + s_both / std::cos(beta)) * 1e-3; }
    // Depth that a scatterer of factor k sends to detected energy e.
    static double depth_of(double k, double e) { return (k * e0 - e) / factor_of(k); }
    // Beam energy at that depth.
    static double beam_at(double k, double e) { return e0 - s_both * 1e-3 * depth_of(k, e); }
    double energy(std::int32_t c) const { return gain * c + offset; }
    // Calibration offset (keV) of the spectrum.
    void set_offset(double o) {
        offset = o;
        exp_par(2, 1) = static_cast<float>(o);
    }
    double offset = 0.0;
};

}  // namespace qvr::spectest
