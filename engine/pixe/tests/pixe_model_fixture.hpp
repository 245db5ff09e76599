#pragma once
// Builders of hand-made compounds, foils, absorption records and interface blocks for the
// PIXE sample, absorption and slicing tests, and the shipped data bases loaded once.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/pixe/pixe_database.hpp"
#include "engine/pixe/pixe_records.hpp"
#include "engine/pixe/pixe_sample.hpp"
#include "engine/pixe/tests/pixe_fixture.hpp"

namespace qvr::pixetest {

using namespace qvr::pixe;

// A compound of (Z, amount) pairs with the natural masses.
inline Compound compound(std::initializer_list<std::pair<int, double>> parts) {
    Compound c;
    for (const auto& [z, amount] : parts) {
        Element e;
        e.z = z;
        e.mass = atomic_masses[static_cast<std::size_t>(z)].natural;
        c.elements.push_back(e);
        c.amounts.push_back(amount);
    }
    c.nelem = static_cast<std::int32_t>(c.elements.size());
    c.X.assign(c.elements.size(), 0.0);
    c.W.assign(c.elements.size(), 0.0);
    set_fractions(c);
    return c;
}

inline Foil foil(double thickness, Compound c) {
    Foil f;
    f.thickness = thickness;
    f.nelem = c.nelem;
    f.compound = std::move(c);
    return f;
}

// mu = a E^-3 at every grid energy, no edges.
inline AbsorptionRecord power_law(int z, double a) {
    AbsorptionRecord r{};
    r[0] = z;
    for (int k = 0; k < absorption_points; ++k) {
        r[static_cast<std::size_t>(abs_pos::coef + k)] =
            a * std::pow(absorption_grid[static_cast<std::size_t>(k)], -3.0);
    }
    return r;
}

// The shipped absorption and line-energy data bases for Z 1-92.
struct ShippedTables {
    std::vector<AbsorptionRecord> absorption;
    std::vector<LineTable> energies;
    ShippedTables() {
        read_absorption(engine_dir() + "xabsdb.abs", 92, absorption);
        std::vector<std::int32_t> present(93, 1);
        read_line_energies(engine_dir() + "xenerdb.dat", present, 92, energies);
    }
};

inline const ShippedTables& shipped() {
    static const ShippedTables t;
    return t;
}

// An interface block over vectors the test owns.
struct BlockBuilder {
    std::vector<std::int32_t> z;
    std::vector<float> m, amnt, thick;
    std::vector<std::int32_t> nelsfilter, zfilter;
    std::vector<float> mfilter, amntfilter, thickfilter;
    std::int32_t stride = 0;
    PixeBlock block;

    PixeBlock& make() {
        block.nels = static_cast<std::int32_t>(z.size());
        block.nlay = static_cast<std::int32_t>(thick.size());
        block.z = z.data();
        block.m = m.data();
        block.amnt = amnt.data();
        block.thick = thick.data();
        block.nfilter = static_cast<std::int32_t>(thickfilter.size());
        block.nefilter = stride;
        block.nelsfilter = nelsfilter.data();
        block.zfilter = zfilter.data();
        block.mfilter = mfilter.data();
        block.amntfilter = amntfilter.data();
        block.thickfilter = thickfilter.data();
        return block;
    }
};

// Protons of `kev` at normal incidence leaving at `exit_deg`; LiveTime, Charge 1, solid-angle
// fraction 1e-3.
inline PixeSetup proton_setup(double kev, double exit_deg) {
    PixeSetup s;
    s.ion[0] = 'H';
    s.ion_z = 1;
    s.ion_a = 1;
    s.ion_mass = 1.00794;
    s.iso_mass = 1.007825;
    s.ion_charge = 1.0;
    s.kev = kev;
    s.cos_inc = 1.0;
    s.cos_exit = std::cos(exit_deg * M_PI / 180.0);
    s.cos_ratio = s.cos_inc / s.cos_exit;
    s.energy_bound = std::min(0.1 * kev, 100.0);
    s.solid_angle_frac = 1e-3;
    s.livetime = 1.0;
    s.charge = 1.0;
    return s;
}

// The block's data-base names: the shipped files of the build's engine directory and the
// calibration file `calib`.
inline void name_shipped_files(PixeBlock& k, const std::string& calib) {
    const std::string dir = engine_dir();
    std::snprintf(k.xenerdb, PixeBlock::text_len, "%s", (dir + "xenerdb.dat").c_str());
    std::snprintf(k.dbdir, PixeBlock::text_len, "%s", dir.c_str());
    std::snprintf(k.calibfile, PixeBlock::text_len, "%s", calib.c_str());
    std::snprintf(k.fckdb, PixeBlock::text_len, "%s", (dir + "FCKCoefDB.fck").c_str());
    std::snprintf(k.xabsdb, PixeBlock::text_len, "%s", (dir + "xabsdb.abs").c_str());
}

// A detector of efficiency 1 from 0.5 to 200 keV.
inline constexpr const char* flat_calibration = "EFFIFILEVERSION 3\nDETECTORCURVE\n0.5 1\n200 1\n";

}  // namespace qvr::pixetest
