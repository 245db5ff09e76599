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

// The check of the validator that a tag of the table may stand in its parent, by rows; false
// with "tag <parent> cannot have as child tag <child>".
bool GET_CHECK_VALID_CHILD_IDF(int32_t parent, int32_t child);

// Whether the tag of the current entry may stand in the innermost open tag, as the validator
// checks it. A tag inside a group of another namespace is not checked: the reader reads past
// such groups.
bool in_its_parent();

// The rest of the open file after the root's closing tag: true when it holds nothing but
// blanks and comments, else false with the message.
bool nothing_after_root();

// Walks the open file from its start and counts its samples as the reader finds them: the
// opening or empty sample entries inside the root, comments left out. False, with the message,
// when the nesting is broken, a tag stands outside its parent, an attribute is given twice, the
// root does not close, or something follows it. The checks go in the order of the file, as the
// validator's, so that both give the message of the first fault.
bool count_samples(int32_t& samples);

// Whether the file passes the checks that the sample count makes and every one of its samples
// reads, as READ_FILE_IDF reads it, beside the document held; false with the message of the
// first fault. `samples` is the number of samples that the count finds.
bool file_reads(const std::string& name, int32_t& samples);

// Reads sample `number` of the file into the document, as READ_FILE_IDF does; false with the
// message when the file is refused: what the reader refuses in any sample refuses the file
// for the read of every sample. The line that tells of a successful read is printed only
// while announce_read is true.
bool read_sample(const std::string& name, int32_t number);
extern bool announce_read;

// The numbers of the data tag of the current entry, read as the reader reads them: a quantity
// with its uncertainties, an integer, a real or the words of a real array; false with the
// number's message.
bool check_numbers();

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
