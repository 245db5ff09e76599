// The built-in tag and unit tables, their loaders and the look-up of a tag.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "idf/src/core.hpp"

namespace sarnow::core {

// A column of a table, indexed from 1 as the rows are numbered.
template <class T>
struct Rows {
    std::vector<T> v;
    T& operator()(int32_t i) { return v.at(static_cast<size_t>(i - 1)); }
    const T& operator()(int32_t i) const { return v.at(static_cast<size_t>(i - 1)); }
    void assign(int32_t n, const T& value) { v.assign(static_cast<size_t>(std::max(n, 0)), value); }
    void clear() {
        v.clear();
        v.shrink_to_fit();
    }
    bool exists() const { return !v.empty(); }
};
using Slots = std::vector<std::string>;  // the cells of one row, slot k at [k-1]

// ---- tag table (every stored word without leading or trailing blanks) ----
extern int32_t NTAGS_IDF;
extern Rows<std::string> TAGNAMES_IDF;
extern Rows<int32_t> TAGISGROUP_IDF;  // logicals
extern Rows<int32_t> NTAGCHILDREN_IDF;
extern Rows<Slots> TAGCHILDREN_IDF;
extern Rows<std::string> TAGTYPES_IDF;  // at most 2 characters
extern Rows<std::string> TAGKINDS_IDF;  // 1 character
extern Rows<int32_t> NTAGVALUES_IDF;
extern Rows<Slots> TAGVALUES_IDF;
extern Rows<std::string> TAGQUANTITIES_IDF;
extern Rows<int32_t> TAGAMBIGUOUS_IDF;  // logicals
extern Rows<std::string> TAGPARENTS_IDF;
extern Rows<int32_t> NTAGATTRIBUTES_IDF;
extern Rows<Slots> TAGATTRIBUTES_IDF;
extern Rows<int32_t> TAGOPEN_IDF;   // logicals, for the reading passes
extern int32_t MAXTAGCHILDREN_IDF;  // slots per row of TAGCHILDREN_IDF
extern int32_t MAXTAGVALUES_IDF;    // slots per row of TAGVALUES_IDF

// Work lists of the tokenizer, reader and validator, created with the tag
// table. The open-tag stack holds the innermost open tag at NOPENTAGS_IDF.
extern std::vector<std::string> OPENTAGS_IDF;      // depth k at [k-1]
extern std::vector<std::string> OPENPREFIXES_IDF;  // depth k at [k-1]
extern std::vector<std::string> NAMESPACES_IDF;
extern int32_t NOPENTAGS_IDF;

// ---- unit table ----
extern int32_t NQUANTITIES_IDF;
extern Rows<std::string> QUANTITIES_IDF;
extern Rows<int32_t> NQUANTITYUNITS_IDF;
extern Rows<Slots> QUANTITYUNITS_IDF;
extern int32_t MAXQUANTITYUNITS_IDF;

// The lines the loaders write to their scratch file.
extern const std::vector<std::string> kBuiltinTagLines;
extern const std::vector<std::string> kBuiltinUnitLines;

void DEFINE_TAGS_IDF();
void DEFINE_UNITS_IDF();
void release_tag_table();
void release_unit_table();

// Splits a row at blanks and tabs; words are cut to word_length. Words past
// the count keep what they held; a row of blanks gives 0.
int32_t PARSE_IDF_A3000(std::string_view row, int32_t row_length, int32_t word_length,
                        std::vector<std::string>& words);

// Row of a tag name for the open tags as they stand; 0 when no row applies.
int32_t GET_IDFNTAG_IDF(std::string_view name);

// Test seams: other lines for a loader (nullptr for the built-in ones), and
// a scratch file that cannot be created.
enum class TableKind { Tags, Units };
void use_table_lines(TableKind kind, const std::vector<std::string>* lines);
void refuse_scratch_file(bool refuse);

}  // namespace sarnow::core
