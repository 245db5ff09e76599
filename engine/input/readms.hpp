#pragma once
// The keyword section of a geometry file: the free directives that follow the head. READMS
// reads it for the current geometry iong of sample is from the open geometry file (geo_unit,
// left by the head reader after the head), record by record: each record is cut to 132
// characters and folded to lower case, a backslash in column 1 makes it a comment, and a
// record of blanks and tabs, a Ctrl-Z in column 1 or the end of the file ends the section.
// Word 1 of every other record is matched against the keyword table below, row by row in
// order, and the first row that matches handles the line.
//
// The table is data, so that every reader of keyword sections matches lines the same way:
// a keyword matches when word 1 begins with it (or is it, for a whole-word row), subject to
// the row's word-count rule and, for row 1, to the geometry's neutron-depth flag; a row whose
// condition fails lets the line go on to the rows after it. Rows 49 to 53 take the lines that
// no keyword matched, by their word count.
//
// Messages go to the sample log, then to the console, and name the geometry file as the batch
// file gives it (geoname(is, iong)).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/runtime/farray.hpp"

namespace qvr {

// What the section does once a row's handler has finished.
enum class KeywordNext {
    next_line,      // read the next record
    end_section,    // the section ends here (its end still reads the MDEPTH file)
    dispatch_line,  // the words now in `parts` form a keyword line of their own: match them
};

using KeywordHandler = std::function<KeywordNext()>;

enum class WordRule {
    any,       // any number of words
    exactly,   // exactly `words` words
    at_least,  // `words` words or more
};

struct KeywordRow {
    std::string_view keyword;  // word 1 begins with it; empty for the rows taken by word count
    std::string_view also;     // a second spelling of the keyword, or empty
    bool whole_word = false;   // word 1 must be the keyword itself
    WordRule rule = WordRule::any;
    std::int32_t words = 0;
    bool needs_ndpflag = false;  // only in a neutron-depth geometry
    std::string_view routine;    // name of the handler, for messages
    KeywordHandler handler;
};

inline constexpr std::int32_t nkeyword_rows = 53;

// The keyword table in test order; entry r - 1 is row r. The handlers of rows 26-28, 34-38,
// 42-47 and 49-52 are those of the depth-resolution, stopping-file, foil, active-layer and
// element-line readers (readms_depth.hpp, readms_stop.hpp, readms_foils.hpp). Row 53 ignores
// its line. Tests may replace any handler and must restore it.
extern std::array<KeywordRow, nkeyword_rows> readms_keywords;

// The row (1 to 53) that a folded word 1 of a line of `nwords` words matches; `ndpflag` is the
// geometry's neutron-depth flag. 0 for a line without words.
std::int32_t match_keyword_row(std::string_view word1, std::int32_t nwords, bool ndpflag);

// Reads the MDEPTH parameter file of geometry iong; called at the end of a section that set
// md_flag(iong). The shipped entry is READ_MDEPTH; tests may replace it and must restore it.
extern std::function<void()> read_mdepth_seam;

// Sets the section defaults of geometry iong, then reads and handles its keyword section. The
// first geometry of a sample starts the sample's element list over (begin_element_list).
// Stops the run where a handler's message says so, and with the run time's read error for a
// number word that holds no number where the handler has no message of its own.
void READMS();

// ---- services for the handlers of the keyword rows ----

// Reads the next record of geo_unit into a78 (cut to 132 characters, folded to lower case)
// and keeps the record as written; false at the end of the file. The words are not split.
bool readms_read_record();
// a78 holds only blanks and tabs, or begins with Ctrl-Z: such a record ends a section.
bool readms_ends_section();
// The current record as written (before folding), at most 132 characters.
const std::string& readms_line_as_written();
// Word k of the current record as written, blank-padded to 132 characters (blank when the
// line has fewer words). File and directory names are taken this way, the folded copy only
// serves the matching.
std::string readms_word_as_written(std::int32_t k);
// A number from word k alone; false, with the value unchanged, when the word holds none
// (a missing word holds none).
bool readms_try_number(std::int32_t k, float& value);
bool readms_try_number(std::int32_t k, std::int32_t& value);
// The same, stopping the run with the run time's read error on the current record.
void readms_number(std::int32_t k, float& value);
void readms_number(std::int32_t k, std::int32_t& value);
[[noreturn]] void readms_read_error();
// The elements 1..nels of the sample that a word names (its first 5 characters, identified
// by ID as a name only): z, m and el2mol (elmol) agree. Calls `each` for every match in
// order; returns the last match, 0 when none.
std::int32_t readms_elements(std::string_view word, const std::function<void(std::int32_t)>& each);
// The last element of the sample that a word names, 0 when none.
std::int32_t readms_element(std::string_view word);
// The geometry file of the current geometry without surrounding blanks.
std::string readms_geometry_file();

// Sample-level settings of the keyword section, read by the per-sample set-up, the fit and
// the result writer.
// Result-format request of the xml keyword and its two sub-words; the per-sample set-up clears
// them before the geometry files are read.
extern bool xml_output;   // a result in the xml format is asked for
extern bool xml_onlyfit;  // ... of the fit only
extern bool xml_fit;      // ... with the fit
// The cros keyword: the cross-section table of element fit_sigma_index in geometry
// fit_sigma_geom is fitted, over the points whose energies lie in fit_sigma_emin ..
// fit_sigma_emax (keV). The per-sample set-up clears all five before the geometry files are
// read, and afterwards widens a window of two zero bounds to every point.
extern bool fit_sigma;
extern std::int32_t fit_sigma_index;
extern std::int32_t fit_sigma_geom;
extern float fit_sigma_emin;
extern float fit_sigma_emax;

}  // namespace qvr
