/*
 * Follows an ion's energy loss through one foil: compound_stopping blends the element tables into
 * one stopping power, and the slicer turns that into path points. slice_layer makes up to two
 * runs, from the entrance energy to 0.9 of it and from there to energy_bound, while
 * Slicer::interval halves an energy range until it can be accepted. An accepted range appends its
 * midpoint and its end after the single entrance point, the pairing integrateLayer relies on. The
 * layer's entrance energy must be set beforehand.
 */
#include "engine/pixe/pixe_slicing.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/pixe/pixe_fail.hpp"

namespace qvr::pixe {

double compound_stopping(const Compound& c, const std::vector<StoppingTable>& stopping, double E) {
    double sum = 0.0;
    for (std::size_t i = 0; i < c.elements.size(); ++i) {
        const auto z = static_cast<std::size_t>(c.elements[i].z);
        // An element without a usable table adds nothing; the run ends only if the whole sum is
        // not positive.
        if (z >= stopping.size()) continue;
        const StoppingTable& t = stopping[z];
        if (t.npoints < 1 || !(t.step > 0.0)) continue;
        // Held to the table: an energy beyond its top extrapolates the last interval.
        double k = std::floor(E / t.step);
        k = std::min(std::max(k, 0.0), static_cast<double>(t.npoints - 1));
        const auto ki = static_cast<std::size_t>(k);
        sum += c.X[i] * (t.S[ki] + (E - t.E[ki]) * t.dSdE[ki]);
    }
    if (!(sum > 0.0)) {
        char text[80];
        std::snprintf(text, sizeof text, "ERROR: Stopping power not positive at %g keV", E);
        fail(text);
    }
    return sum;
}

namespace {

struct Slicer {
    const PixeSetup& setup;
    const Foil& foil;
    const std::vector<StoppingTable>& stopping;
    double mu_max;
    double T;
    std::vector<ESxPoint>& points;

    double S(double E) const { return compound_stopping(foil.compound, stopping, E); }

    // Covers a .. b, appending the accepted points; b's depth (and, at the back of the
    // layer, its energy) is updated. Returns the path length covered.
    double interval(ESxPoint a, ESxPoint& b, int depth) {
        const double c = setup.cos_ratio;
        const double t = std::exp(-mu_max * a.x * c);
        const double q = t > 1e-7 ? std::exp(-mu_max * c * (b.x - a.x)) / t : 1.0;
        const double rel = std::fabs(a.S - b.S) * (a.E / setup.kev) / ((a.S + b.S) / 2.0);
        if ((rel < 0.005 && q > 0.997) || depth >= slicing_depth_limit) {
            ESxPoint m;
            m.E = (a.E + b.E) / 2.0;
            m.S = S(m.E);
            const double mean = (a.S + 4.0 * m.S + b.S) / 6.0;
            // Path length is energy lost over Simpson-averaged stopping: 100 keV at a mean of 0.05
            // covers 2000 units.
            const double dx = (a.E - b.E) / mean;
            double result = dx;
            if (a.x + dx <= T) {
                b.x = a.x + dx;
                m.x = a.x + dx / 2.0;
            } else {
                // The ion leaves through the back within this range. The end is set to exactly T,
                // which slice_layer tests with ==, and its energy is recomputed from the path that
                // was left.
                result = T - a.x;
                b.x = T;
                b.E = a.E - (T - a.x) * (a.S + b.S) / 2.0;
                m.E = (a.E + b.E) / 2.0;
                m.S = S(m.E);
                m.x = a.x + (T - a.x) / 2.0;
            }
            points.push_back(m);
            points.push_back(b);
            return result;
        }
        ESxPoint m;
        m.E = (a.E + b.E) / 2.0;
        m.S = S(m.E);
        m.x = a.x + (a.E - m.E) / a.S;
        // m goes by reference: a first half that runs to its end replaces m's estimated depth with
        // the integrated one, where the second half then starts. With m at or past T the second
        // half is skipped.
        const double r1 = interval(a, m, depth + 1);
        if (T > m.x) return r1 + interval(m, b, depth + 1);
        return r1;
    }
};

}  // namespace

void slice_layer(const PixeSetup& setup, const Foil& foil,
                 const std::vector<StoppingTable>& stopping, double mu_max, LayerCalc& layer) {
    Slicer s{setup, foil, stopping, mu_max, foil.thickness / setup.cos_inc, layer.ESxArray};
    layer.ESxArray.clear();
    const double e_in = layer.entrance_energy;
    layer.ESxArray.push_back({e_in, s.S(e_in), 0.0});
    ESxPoint b{0.9 * e_in, s.S(0.9 * e_in), 0.0};
    const double r1 = s.interval(layer.ESxArray.front(), b, 0);
    // A copy, since the second run appends to the vector and may move its storage.
    const ESxPoint last = layer.ESxArray.back();
    if (last.x == s.T || !(last.E > setup.energy_bound)) {
        // Through the layer, or already at the final energy (an entrance barely above it).
        layer.exit_energy = last.E;
        if (last.x != s.T) s.T = r1;
    } else {
        ESxPoint c{setup.energy_bound, s.S(setup.energy_bound), 0.0};
        const double r2 = s.interval(last, c, 0);
        layer.exit_energy = layer.ESxArray.back().E;
        // An ion that reaches energy_bound before the back shortens the effective path to what it
        // covered.
        if (s.T > r1 + r2) s.T = r1 + r2;
    }
    layer.eff_thickness = s.T;
    layer.nESx = static_cast<std::int32_t>(layer.ESxArray.size());
}

}  // namespace qvr::pixe
