/*
 * Turns the flat sample and filter arrays of the interface block into foils, and the foils into
 * the layer records that the yield integration works on. Elements are copied with their amounts
 * and reduced to atomic and mass fractions. For a spectrum, the attenuation of the line energies
 * is computed once per pair of absorber and emitter, then weighted for each layer. The layers are
 * walked from the surface down, each taking its entrance energy and depth from the one before,
 * until the beam has dropped to the energy bound.
 */
#include "engine/pixe/pixe_sample.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/pixe/pixe_absorption.hpp"
#include "engine/pixe/pixe_fail.hpp"
#include "engine/pixe/pixe_slicing.hpp"

namespace qvr::pixe {

namespace {

const char* const no_element = " ERROR: At least 1 element in each foil needed";

// Sizes the arrays of a compound of n elements.
void size_compound(Compound& c, std::int32_t n) {
    // Both callers reject a count of zero or less before this, since a negative one would become a
    // huge size here.
    const auto sn = static_cast<std::size_t>(n);
    c.nelem = n;
    size_table(c.elements, sn, "");
    size_table(c.amounts, sn, "");
    size_table(c.X, sn, "");
    size_table(c.W, sn, "");
}

Element element_of(std::int32_t z, float mass) {
    Element e;
    e.z = z;
    // Z2mass returns the mass number and writes that isotope's mass through its second argument;
    // the mass from the block is kept separately and is the one set_fractions uses.
    e.a = Z2mass(z, e.isotope_mass, 'm');
    e.mass = mass;
    return e;
}

}  // namespace

// X becomes the fraction by atoms and W the fraction by mass. Amounts 1 and 2 with masses 28 and
// 16 give a total of 3 and a weighted sum of 60, so X is 0.333 and 0.667, W 0.467 and 0.533. The
// amounts must sum to more than zero, which both callers check first.
void set_fractions(Compound& c) {
    c.total = 0.0;
    double weighted = 0.0;
    for (std::size_t i = 0; i < c.amounts.size(); ++i) {
        c.total += c.amounts[i];
        weighted += c.elements[i].mass * c.amounts[i];
    }
    for (std::size_t i = 0; i < c.amounts.size(); ++i) {
        c.X[i] = c.amounts[i] / c.total;
        c.W[i] = c.elements[i].mass * c.amounts[i] / weighted;
    }
}

// Elements with no positive amount in a layer are dropped, so a foil's element index is not the
// block's. The highest Z that remains is written back to the block as MaxZ, and
// build_layer_records relies on it.
void rebuild_sample(PixeBlock& block, std::vector<Foil>& MatArray) {
    std::int32_t maxz = 0;
    const std::int32_t nlay = std::max(block.nlay, 0);
    size_table(MatArray, static_cast<std::size_t>(nlay), "MatArray", Stream::output);
    const std::int32_t nel = block.nels;
    for (std::int32_t i = 0; i < nlay; ++i) {
        // Amounts are stored layer by layer: with 4 elements, layer 2 starts at index 8. Without
        // elements the pointer stays null and is not read, because the check below ends the run.
        const float* amounts =
            nel > 0 ? block.amnt + static_cast<std::ptrdiff_t>(i) * nel : nullptr;
        std::int32_t count = 0;
        for (std::int32_t j = 0; j < nel; ++j) {
            if (amounts[j] > 0.0f) ++count;
        }
        if (nel <= 0 || count == 0) fail(no_element);
        Foil& foil = MatArray[static_cast<std::size_t>(i)];
        foil.thickness = block.thick[i];
        foil.nelem = count;
        size_compound(foil.compound, count);
        std::size_t k = 0;
        for (std::int32_t j = 0; j < nel; ++j) {
            // This must be the same test as in the counting loop, or k would run past the arrays
            // sized to count.
            if (!(amounts[j] > 0.0f)) continue;
            foil.compound.elements[k] = element_of(block.z[j], block.m[j]);
            foil.compound.amounts[k] = amounts[j];
            maxz = std::max(maxz, block.z[j]);
            ++k;
        }
        set_fractions(foil.compound);
    }
    block.setup.max_z = maxz;
}

// Unlike a sample layer, a filter foil keeps its listed elements even where the amount is zero,
// and they count towards max_z.
void rebuild_filter(const PixeBlock& block, FilterRecord& filter) {
    const std::int32_t nfoil = std::max(block.nfilter, 0);
    filter.nfoil = nfoil;
    filter.max_z = 0;
    filter.geometric_factor = 1.0;
    filter.foils.clear();
    size_table(filter.foils, static_cast<std::size_t>(nfoil), "FilterArray", Stream::output);
    for (std::int32_t i = 0; i < nfoil; ++i) {
        const std::int32_t n = block.nelsfilter[i];
        if (n <= 0) fail(no_element);
        // Foils sit at a fixed stride, however many elements they use: with a stride of 3, element
        // 1 of foil 2 is at index 7.
        const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(i) * block.nefilter;
        Foil& foil = filter.foils[static_cast<std::size_t>(i)];
        foil.thickness = block.thickfilter[i];
        foil.nelem = n;
        size_compound(foil.compound, n);
        double total = 0.0;
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t z = block.zfilter[base + j];
            foil.compound.elements[static_cast<std::size_t>(j)] =
                element_of(z, block.mfilter[base + j]);
            foil.compound.amounts[static_cast<std::size_t>(j)] = block.amntfilter[base + j];
            total += block.amntfilter[base + j];
            filter.max_z = std::max(filter.max_z, z);
        }
        // A foil of nothing has no fractions: the same failure as an empty sample layer.
        if (!(total > 0.0)) fail(no_element);
        set_fractions(foil.compound);
    }
    // The filter has its own presence list, sized by its own highest Z, so it may hold elements
    // the sample lacks.
    filter.present = createPresentElems(filter.max_z, nfoil, filter.foils);
}

// Returns limit + 1 flags indexed by Z, with 1 for an element found in the first nfoil foils. A Z
// above the limit ends the run; a negative one is skipped.
std::vector<std::int32_t> createPresentElems(std::int32_t limit, std::int32_t nfoil,
                                             const std::vector<Foil>& foils) {
    std::vector<std::int32_t> present;
    size_table(present, static_cast<std::size_t>(std::max(limit, 0)) + 1, "PresentElems");
    const auto n =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(nfoil, 0)), foils.size());
    for (std::size_t f = 0; f < n; ++f) {
        for (const Element& e : foils[f].compound.elements) {
            if (e.z > limit) {
                fail(" ERROR: in createPresentElems(): " + std::to_string(e.z) +
                     " > MaxZ (=" + std::to_string(limit) + ")");
            }
            if (e.z >= 0) present[static_cast<std::size_t>(e.z)] = 1;
        }
    }
    return present;
}

namespace {

// Element coefficients at the line energies of every present element, for every element of
// the sample: the layers only weight them, so each is computed once per call.
struct LineAttenuation {
    // Highest Z on both axes; a row of mu is maxz + 1 tables wide.
    std::int32_t maxz = 0;
    std::vector<std::int32_t> slot;  // per absorber Z, its row, or -1
    std::vector<LineTable> mu;       // row * (maxz + 1) + emitter Z

    // Only absorbers found in the sample get a row. With Z 14 and 29 the width is 30, slot[14] is
    // 0 and slot[29] is 1, so the coefficients of 14 at the lines of 29 are at mu[29], and those
    // of 29 at its own lines at mu[59].
    void build(std::int32_t sample_maxz, const std::vector<Foil>& mat,
               const std::vector<LineTable>& energies,
               const std::vector<AbsorptionRecord>& absorption,
               const std::vector<std::int32_t>& present) {
        maxz = sample_maxz;
        const auto width = static_cast<std::size_t>(maxz) + 1;
        slot.assign(width, -1);
        std::int32_t rows = 0;
        for (const Foil& f : mat) {
            for (const Element& e : f.compound.elements) {
                const auto zi = static_cast<std::size_t>(e.z);
                // An element repeated in other layers keeps its first row. A negative Z turns into
                // a huge index and fails the width test.
                if (zi < width && slot[zi] < 0) slot[zi] = rows++;
            }
        }
        mu.assign(static_cast<std::size_t>(rows) * width, LineTable{});
        for (std::int32_t za = 0; za <= maxz; ++za) {
            const std::int32_t row = slot[static_cast<std::size_t>(za)];
            // An absorber beyond the absorption data keeps a row of zeros and so adds nothing to
            // the sums.
            if (row < 0 || static_cast<std::size_t>(za) >= absorption.size()) continue;
            const AbsorptionRecord& r = absorption[static_cast<std::size_t>(za)];
            for (std::int32_t ze = 1; ze <= maxz; ++ze) {
                const auto zi = static_cast<std::size_t>(ze);
                if (zi >= present.size() || present[zi] == 0 || zi >= energies.size()) continue;
                LineTable& out = mu[static_cast<std::size_t>(row) * width + zi];
                for (const int c : line_cells) {
                    const auto ci = static_cast<std::size_t>(c);
                    out[ci] = grid_attenuation(r, za, energies[zi][ci]);
                }
            }
        }
    }
    // The compound's coefficient at line c of emitter ze: the X-weighted sum in element order.
    double compound(const Compound& comp, std::int32_t ze, int c) const {
        // The width must match the one used in build, or the row offsets would point at other
        // elements. The emitter Z is not checked here, so it must lie within 0 to maxz.
        const auto width = static_cast<std::size_t>(maxz) + 1;
        double sum = 0.0;
        for (std::size_t i = 0; i < comp.elements.size(); ++i) {
            const auto za = static_cast<std::size_t>(comp.elements[i].z);
            if (za >= width || slot[za] < 0) continue;
            sum += comp.X[i] * mu[static_cast<std::size_t>(slot[za]) * width +
                                  static_cast<std::size_t>(ze)][static_cast<std::size_t>(c)];
        }
        return sum;
    }
};

constexpr std::array<int, 3> k_cells = {cell::Ka12, cell::Kb1, cell::Kb2};
constexpr std::array<int, 9> l_cells = {cell::La12, cell::Lb2, cell::Ll,  cell::Lb1, cell::Lg1,
                                        cell::Le,   cell::Lb3, cell::Lb4, cell::Lg3};
constexpr std::array<int, 3> m_cells = {cell::Ma, cell::Mb, cell::Mg};

// Fills two kinds of table: Trans, indexed by Z, covers the present elements up to MaxZ whether or
// not this layer contains them, while the other arrays run parallel to the layer's own element
// list. The group tests decide which cells are filled; the others stay zero.
void build_elements(const PixeSetup& setup, const Foil& foil,
                    const std::vector<LineTable>& energies, const LineAttenuation& lines,
                    const std::vector<std::int32_t>& present, LayerCalc& r) {
    const std::int32_t maxz = setup.max_z;
    const auto n = static_cast<std::size_t>(foil.nelem);
    r.nelem = foil.nelem;
    size_table(r.ResYldArray, n, "plyr->ResYldArray");
    size_table(r.SecResArray, n, "plyr->SecResArray");
    size_table(r.TrcUse, n, "plyr->TrcUse");
    size_table(r.NeedSFC, n, "plyr->NeedSFC");
    size_table(r.TrcAtnum, n, "plyr->TrcAtnum");
    r.nTrans = maxz + 1;
    size_table(r.Trans, static_cast<std::size_t>(r.nTrans), "plyr->Trans");
    // Through the whole layer on the way out: path factor 1 / CosExit, from a zeroed table.
    const double k = -foil.thickness / setup.cos_exit;
    for (std::int32_t z = 1; z <= maxz; ++z) {
        const auto zi = static_cast<std::size_t>(z);
        if (zi >= present.size() || present[zi] == 0 || zi >= energies.size()) continue;
        const LineTable& e = energies[zi];
        LineTable& t = r.Trans[zi];
        const auto group = [&](const auto& cells) {
            for (const int c : cells) {
                // Thickness is in 1e15 atoms/cm2 and the coefficient in cm2 per 1e15 atoms, so the
                // exponent has no unit. A thickness of 1000 at CosExit 0.5 gives k = -2000, and a
                // coefficient of 0.0005 then transmits exp(-1), about 0.368.
                t[static_cast<std::size_t>(c)] = std::exp(k * lines.compound(foil.compound, z, c));
            }
        };
        if (k_group(z, e)) group(k_cells);
        if (m_group(z, e)) group(m_cells);
        if (l_group(z, e)) group(l_cells);
    }
    // Largest K or L coefficient among the layer's own elements; it stays 0 when none has such
    // lines, and slice_layer receives it.
    r.mu_max = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t z = foil.compound.elements[i].z;
        // Elements up to Z 10 get no yields: their TrcUse stays 0. They still attenuate, because
        // compound() sums over the whole element list.
        if (z <= 10) continue;
        const auto zi = static_cast<std::size_t>(z);
        r.TrcUse[i] = 1;
        r.TrcAtnum[i] = z;
        const LineTable e = zi < energies.size() ? energies[zi] : LineTable{};
        r.ResYldArray[i].z = z;
        r.ResYldArray[i].energies = e;
        SecondaryResult& sec = r.SecResArray[i];
        sec.z = z;
        for (const int f : {0, 1, 3, 4, 6, 7}) sec.flags[static_cast<std::size_t>(f)] = 1;
        const bool have = zi < present.size() && present[zi] != 0;
        const auto fill = [&](const auto& cells, bool counts) {
            for (const int c : cells) {
                const auto ci = static_cast<std::size_t>(c);
                sec.attenuation[ci] = have ? lines.compound(foil.compound, z, c) : 0.0;
                if (counts) r.mu_max = std::max(r.mu_max, sec.attenuation[ci]);
            }
        };
        if (k_group(z, e)) fill(k_cells, true);
        if (l_group(z, e)) fill(l_cells, true);
        // The M lines do not set the slicing's attenuation scale.
        if (m_group(z, e)) fill(m_cells, false);
    }
}

}  // namespace

// Returns the number of layers the beam enters, 0 for an empty sample. Records are numbered from
// 1, and those past the returned count are not filled.
std::int32_t build_layer_records(const PixeSetup& setup, const std::vector<Foil>& MatArray,
                                 const std::vector<LineTable>& energies,
                                 const std::vector<AbsorptionRecord>& absorption,
                                 const std::vector<StoppingTable>& stopping,
                                 const std::vector<std::int32_t>& present, std::int32_t nlay,
                                 std::vector<LayerCalc>& lyr) {
    // Every record is overwritten; what the previous call's records held is only reused storage.
    size_table(lyr, static_cast<std::size_t>(std::max(nlay, 0)) + 1, "lyrarray");
    // Record 0 stands for the beam before the surface, so the first layer can read its energy and
    // depth like any other.
    lyr[0].exit_energy = setup.kev;
    lyr[0].eff_thickness = 0.0;
    lyr[0].front_depth = 0.0;
    static LineAttenuation lines;  // kept between calls for its storage only
    lines.build(setup.max_z, MatArray, energies, absorption, present);
    std::int32_t reached = 0;
    const auto layers =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(nlay, 0)), MatArray.size());
    for (std::size_t i = 1; i <= layers; ++i) {
        LayerCalc& r = lyr[i];
        // The record points at the foil instead of copying it, so MatArray must outlive the
        // records and keep its size.
        r.layer = &MatArray[i - 1];
        r.front_depth = lyr[i - 1].front_depth + lyr[i - 1].eff_thickness;
        r.entrance_energy = lyr[i - 1].exit_energy;
        build_elements(setup, *r.layer, energies, lines, present, r);
        // Runs after build_elements, which supplies mu_max; the exit energy and effective
        // thickness it leaves feed the test below and the next layer.
        slice_layer(setup, *r.layer, stopping, r.mu_max, r);
        reached = static_cast<std::int32_t>(i);
        // The layer where the beam reaches the bound still counts. At 600 keV the bound is 60 keV,
        // so a layer left at 55 keV is the last one.
        if (!(r.exit_energy > setup.energy_bound)) break;
    }
    return reached;
}

}  // namespace qvr::pixe
