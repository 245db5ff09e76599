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

// Reads sample `number` of the file into the document, as READ_FILE_IDF does; false with the
// message when the file is refused. The line that tells of a successful read is printed only
// while announce_read is true.
bool read_sample(const std::string& name, int32_t number);
extern bool announce_read;

// The document and its counts, held aside while the validator reads a file as the reader
// would: the client's document is kept whole, and what the validator read is released.
class DocumentAside {
  public:
    DocumentAside();
    ~DocumentAside();
    DocumentAside(const DocumentAside&) = delete;
    DocumentAside& operator=(const DocumentAside&) = delete;

  private:
    void swap_with_document();
    idf_attributes attributes_;
    idf_usersnotes usersnotes_;
    idf_sample sample_;
    idf_xydata pbpstaging_;
    int32_t counts_[9] = {};
#define SARNOW_ASIDE(name, kind, bound, exported) SARNOW_ASIDE_##kind name;
#define SARNOW_ASIDE_Count CountArray
#define SARNOW_ASIDE_Text8 Mode8Array
#define SARNOW_ASIDE_Text6 Mode6Array
    struct Arrays {
        SARNOW_COUNT_ARRAYS(SARNOW_ASIDE)
    } arrays_;
#undef SARNOW_ASIDE
#undef SARNOW_ASIDE_Count
#undef SARNOW_ASIDE_Text8
#undef SARNOW_ASIDE_Text6
};

}  // namespace sarnow::core
