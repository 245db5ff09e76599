// The storing pass: the reader counters, the marks of the groups whose
// values must not land elsewhere, and the value store.
#pragma once

#include "idf/src/entries.hpp"

namespace sarnow::core {

// The reader's 22 counters (each spelt <name>_idf_counter).
struct Counters {
    int32_t nspectra, nsimulation, ncrosssection, nstoppingpower, nenergyspread, nslits,
        nfoillayers, nfoillayerels, ndetectorefficiency, ndetectorresolution, nenergycalibration,
        nparameter, nreaction, ndataentry, naxis, nusers, nnotes, nelements, nmolecules, nlayers,
        npbp_element, npbp;
};
extern Counters counter;

// Whether the record that a value belongs to has begun in the group now
// open: a value that comes before the tag that begins its record has no
// place, rather than landing in the record before.
struct Places {
    bool element_named = false;  // the current element or molecule has its name
    bool layer_begun = false;    // the current structure layer has its thickness
    bool entry_named = false;    // the current layer element or molecule has its name
    int32_t entry_index = 0;     // the entry of the last name stored in a layer
};
extern Places places;

// Called by the driver after every opening rule.
void note_group_opened(const std::string& tag, const std::string& parent);

bool READ_FILE_IDF_ACTUALLYREADONEVALUE();

}  // namespace sarnow::core
