/*
 * Keeps the PIXE tables alive between calls and turns one interface block into line yields. A
 * mode-0 call reads the data bases and builds what depends on the sample's set of elements; a
 * positive call rebuilds the layers from the block, slices them, integrates the yields and writes
 * them to the result records. The tables live in one static record shared by the calls, so mode 0
 * must come first and calls must not overlap.
 */
#include "engine/pixe/pixe_main.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/pixe/pixe_absorption.hpp"
#include "engine/pixe/pixe_database.hpp"
#include "engine/pixe/pixe_fail.hpp"
#include "engine/pixe/pixe_sample.hpp"
#include "engine/pixe/pixe_yields.hpp"
#include "engine/simulation/cpixeif.hpp"

namespace qvr::pixe {

namespace {

struct Held {
    std::int32_t state = -1;
    std::string xenerdb, dbdir, calibfile, fckdb, xabsdb;
    std::int32_t max_z = 0;  // MaxZ of the mode-0 sample
    std::vector<std::int32_t> present;
    std::vector<AbsorptionRecord> absorption;
    std::vector<FckRecord> fck;
    std::vector<LineTable> energies;
    std::vector<LineTable> efficiency;
    std::vector<StoppingTable> stopping;
    FilterRecord filter;
    // The records in lyr hold pointers into this vector, so it must not be resized between
    // building and using them.
    std::vector<Foil> sample;
    std::vector<LayerCalc> lyr;
    std::vector<LineTable> yields;
    PixeCallStats stats;
};

Held& held() {
    static Held h;
    return h;
}

std::string text_of(const char* field) {
    std::size_t n = 0;
    while (n < PixeBlock::text_len && field[n] != '\0') ++n;
    // The length is capped at 256, since a text that fills its field has no terminator to find.
    return std::string(field, n);
}

// Empties `v` and gives its storage back.
template <class T>
void free_table(std::vector<T>& v) {
    // clear() would keep the capacity; the swap hands the storage to a temporary that frees it at
    // once.
    std::vector<T>().swap(v);
}

// With the state back at -1, a positive mode fails until mode 0 has run again. The statistics of
// the last call stay readable.
void release(Held& h) {
    free_table(h.stopping);
    free_table(h.present);
    free_table(h.efficiency);
    free_table(h.energies);
    free_table(h.fck);
    free_table(h.absorption);
    h.filter = FilterRecord{};
    free_table(h.sample);
    free_table(h.lyr);
    free_table(h.yields);
    h.max_z = 0;
    h.state = -1;
}

void initialise(PixeBlock& block, Held& h) {
    // A load that stops half-way must not leave a mixture of old and new tables usable.
    h.state = -1;
    h.xenerdb = text_of(block.xenerdb);
    h.dbdir = text_of(block.dbdir);
    h.calibfile = text_of(block.calibfile);
    h.fckdb = text_of(block.fckdb);
    h.xabsdb = text_of(block.xabsdb);
    // This comes first because it writes MaxZ into the block, and that value sizes the tables
    // built below.
    rebuild_sample(block, h.sample);
    h.max_z = block.setup.max_z;
    rebuild_filter(block, h.filter);
    read_absorption(h.xabsdb, 92, h.absorption);
    read_fck(h.fckdb, 92, h.fck);
    h.present = createPresentElems(h.max_z, static_cast<std::int32_t>(h.sample.size()), h.sample);
    read_line_energies(h.xenerdb, h.present, h.max_z, h.energies);
    read_efficiencies(h.calibfile, h.present, h.max_z, h.energies, h.efficiency);
    filter_transmission_table(h.max_z, h.energies, h.absorption, h.present, h.filter);
    // The energy step is 2 keV per mass unit of the ion: mass number 4 gives steps of 8 keV.
    build_stopping_tables(h.dbdir, block.setup, h.max_z, h.present, 2.0 * block.setup.ion_a,
                          h.stopping);
    h.sample.clear();
    h.state = 0;
}

// Every element of the sample must have had its tables built at mode 0: the line, efficiency
// and stopping tables exist for those elements only.
void check_elements(const Held& h) {
    for (const Foil& f : h.sample) {
        for (const Element& e : f.compound.elements) {
            const std::int32_t z = e.z;
            // The range test is not enough: with Z 14 and 29 loaded, 26 is in range but
            // present[26] is 0, so it fails. An element whose amount was zero in every layer at
            // mode 0 counts as absent too.
            const bool known = z >= 0 && z <= h.max_z &&
                               static_cast<std::size_t>(z) < h.present.size() &&
                               h.present[static_cast<std::size_t>(z)] != 0;
            if (!known) {
                fail("ERROR: CPIXEMAIN: element Z=" + std::to_string(z) +
                     " was not present at initialisation");
            }
        }
    }
}

void compute(PixeBlock& block, Held& h, std::int32_t mode) {
    if (h.state < 0) fail(" ERROR: CPIXEMAIN: CPIXEMAIN was not initialized.");
    rebuild_sample(block, h.sample);
    check_elements(h);
    if (block.update_filter != 0) {
        rebuild_filter(block, h.filter);
        filter_transmission_table(h.max_z, h.energies, h.absorption, h.present, h.filter);
    }
    const std::int32_t reached =
        build_layer_records(block.setup, h.sample, h.energies, h.absorption, h.stopping, h.present,
                            static_cast<std::int32_t>(h.sample.size()), h.lyr);
    // Sized by the MaxZ of mode 0, not the block's, which rebuild_sample has just overwritten;
    // after check_elements the block's can be lower but not higher.
    size_table(h.yields, static_cast<std::size_t>(h.max_z) + 1, "YieldArray");
    simulateLayerYields(block.setup, h.absorption, h.fck, h.efficiency, reached, h.filter, h.lyr,
                        h.yields);
    h.stats = PixeCallStats{};
    h.stats.layers = reached;
    for (std::int32_t l = 1; l <= reached && static_cast<std::size_t>(l) < h.lyr.size(); ++l) {
        const LayerCalc& r = h.lyr[static_cast<std::size_t>(l)];
        h.stats.points += r.nESx;
        for (const std::int32_t u : r.TrcUse) {
            // A layer with 40 points and 3 elements in use adds 40 to points and 120 here.
            if (u != 0) h.stats.sigma_evaluations += r.nESx;
        }
    }
    for (std::int32_t i = 0; i < block.nels && block.results != nullptr; ++i) {
        const std::int32_t z = block.z[i];
        PixeRecord& r = block.results[i];
        r.set_atomic_number(z);
        const auto zi = static_cast<std::size_t>(z);
        // A Z outside the table gets zeros, which clears whatever the record held before.
        r.set_lines(z >= 0 && zi < h.yields.size() ? h.yields[zi] : LineTable{});
    }
    // The sample, the layer records with their work arrays and the yields are rebuilt from
    // scratch by the next call; their storage is kept for it (the entry runs in every
    // objective evaluation of a fit).
    h.state = mode;
}

}  // namespace

const PixeCallStats& pixe_last_call_stats() {
    return held().stats;
}

std::int32_t pixe_state() {
    return held().state;
}

std::int32_t pixe_entry(PixeBlock& block, std::int32_t mode) {
    Held& h = held();
    if (mode == 0) {
        initialise(block, h);
        return 0;
    }
    if (mode > 0) {
        compute(block, h, mode);
        return 0;
    }
    release(h);
    return 0;
}

}  // namespace qvr::pixe

namespace qvr {

std::int32_t CPIXEMAIN(std::int32_t mode) {
    return pixe::pixe_entry(cpixe_block, mode);
}

}  // namespace qvr
