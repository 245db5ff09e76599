/*
 * Computes how strongly X-ray lines are weakened on their way through foils. A line energy is
 * located once in the shared energy grid, the elements' coefficients are interpolated there
 * between grid points and absorption edges, and their weighted sum enters an exponential with the
 * foil thickness. Energies outside the grid yield a zero coefficient, hence full transmission.
 * Line groups are switched by atomic number and by a positive energy of one leading line, and
 * stacked foils multiply their transmissions cell by cell.
 */
#include "engine/pixe/pixe_absorption.hpp"

#include <cmath>

#include "engine/pixe/pixe_fail.hpp"

namespace qvr::pixe {

namespace {

constexpr std::array<int, 3> k_cells = {cell::Ka12, cell::Kb1, cell::Kb2};
constexpr std::array<int, 9> l_cells = {cell::La12, cell::Lb2, cell::Ll,  cell::Lb1, cell::Lg1,
                                        cell::Le,   cell::Lb3, cell::Lb4, cell::Lg3};
constexpr std::array<int, 3> m_cells = {cell::Ma, cell::Mb, cell::Mg};

// Edge slots run K, then three L, then five M, so the counts 0, 1, 4 and 9 add whole shells. A
// slot beyond the count never splits a grid interval, whatever it holds.
int edges_used(std::int32_t z) {
    if (z <= 10) return 0;
    if (z <= 27) return 1;
    if (z <= 51) return 4;
    return 9;
}

double at(const AbsorptionRecord& r, int pos) {
    return r[static_cast<std::size_t>(pos)];
}

template <std::size_t N>
void transmit(const std::array<int, N>& cells, const std::vector<AbsorptionRecord>& absorption,
              const Foil& foil, double k, const LineTable& e, const LineTable* previous,
              LineTable& out) {
    for (const int c : cells) {
        const auto ci = static_cast<std::size_t>(c);
        double v = std::exp(k * compound_attenuation(absorption, foil.compound, e[ci]));
        if (previous != nullptr) v *= (*previous)[ci];
        out[ci] = v;
    }
}

}  // namespace

bool k_group(std::int32_t z, const LineTable& e) {
    return z <= 92 && e[cell::Ka12] > 0.0;
}
bool l_group(std::int32_t z, const LineTable& e) {
    return z >= 31 && e[cell::La12] > 0.0;
}
bool m_group(std::int32_t z, const LineTable& e) {
    return z >= 50 && e[cell::Ma] > 0.0;
}

double element_attenuation(int p, const AbsorptionRecord& r, std::int32_t z, double x) {
    double e_lo = absorption_grid[static_cast<std::size_t>(p - 1)];
    double e_hi = absorption_grid[static_cast<std::size_t>(p)];
    double mu_lo = at(r, abs_pos::coef + p - 1);
    double mu_hi = at(r, abs_pos::coef + p);
    const int n = edges_used(z);
    for (int k = 0; k < n; ++k) {
        const double c = at(r, abs_pos::edge + k);
        if (!(c > 0.0)) continue;
        // An edge below x becomes the lower end, with the second coefficient of its pair, the one
        // just above the jump. Edges only tighten the interval, so their order in the record does
        // not matter.
        if (c > e_lo && x > c) {
            e_lo = c;
            mu_lo = at(r, abs_pos::edge_pair + 2 * k + 1);
        }
        // An edge above x closes the interval from the other side with the first of the pair, so
        // the interpolation does not cross the jump.
        if (c < e_hi && x < c) {
            e_hi = c;
            mu_hi = at(r, abs_pos::edge_pair + 2 * k);
        }
    }
    if (mu_lo > 0.0 && mu_hi > 0.0) {
        // A straight line in log-log scale: with 8 at 1 keV and 1 at 2 keV, s is -3 and b is ln 8,
        // so x = 1.5 gives 8 / 3.375, about 2.37.
        const double s = std::log(mu_hi / mu_lo) / std::log(e_hi / e_lo);
        const double b = std::log(mu_hi) - s * std::log(e_hi);
        return std::exp(s * std::log(x) + b);
    }
    // A coefficient missing from the data base: the logarithm has no value, so interpolate
    // linearly between the two points instead.
    return mu_lo + (mu_hi - mu_lo) * (x - e_lo) / (e_hi - e_lo);
}

namespace {
// The caller must have checked that x lies below the last grid point, since the search has no
// bound of its own. x equal to the first point gives p = 1.
int grid_position(double x) {
    int p = 1;
    while (absorption_grid[static_cast<std::size_t>(p)] < x) ++p;
    return p;
}
}  // namespace

double grid_attenuation(const AbsorptionRecord& record, std::int32_t z, double x) {
    if (x < absorption_grid.front() || x >= absorption_grid.back()) return 0.0;
    return element_attenuation(grid_position(x), record, z, x);
}

double compound_attenuation(const std::vector<AbsorptionRecord>& absorption, const Compound& c,
                            double x) {
    if (x < absorption_grid.front() || x >= absorption_grid.back()) return 0.0;
    const int p = grid_position(x);
    double sum = 0.0;
    for (std::size_t i = 0; i < c.elements.size(); ++i) {
        const auto z = static_cast<std::size_t>(c.elements[i].z);
        // An element beyond the data base adds nothing to the sum, as if it did not absorb.
        if (z >= absorption.size()) continue;
        sum += c.X[i] * element_attenuation(p, absorption[z], c.elements[i].z, x);
    }
    return sum;
}

void line_transmission(const std::vector<LineTable>& energies,
                       const std::vector<AbsorptionRecord>& absorption, std::int32_t z,
                       const Foil& foil, double f, const LineTable* previous, LineTable& out) {
    const LineTable& e = energies[static_cast<std::size_t>(z)];
    const double k = -foil.thickness * f;
    if (k_group(z, e)) transmit(k_cells, absorption, foil, k, e, previous, out);
    if (m_group(z, e)) transmit(m_cells, absorption, foil, k, e, previous, out);
    if (l_group(z, e)) transmit(l_cells, absorption, foil, k, e, previous, out);
}

void filter_transmission_table(std::int32_t maxz, const std::vector<LineTable>& energies,
                               const std::vector<AbsorptionRecord>& absorption,
                               const std::vector<std::int32_t>& present, FilterRecord& filter) {
    filter.nTrans = maxz + 1;
    size_table(filter.Trans, static_cast<std::size_t>(filter.nTrans), "Filter->Trans");
    LineTable unit{};
    // Line cells start at 1, so a group that does not qualify, or a filter without foils, leaves
    // its lines unweakened.
    for (const int c : line_cells) unit[static_cast<std::size_t>(c)] = 1.0;
    for (std::int32_t z = 1; z <= maxz; ++z) {
        const auto zi = static_cast<std::size_t>(z);
        if (zi >= present.size() || present[zi] == 0 || zi >= energies.size()) continue;
        LineTable& t = filter.Trans[zi];
        t = unit;
        for (std::size_t f = 0; f < filter.foils.size(); ++f) {
            const LineTable before = t;
            line_transmission(energies, absorption, z, filter.foils[f], filter.geometric_factor,
                              f == 0 ? nullptr : &before, t);
        }
    }
}

}  // namespace qvr::pixe
