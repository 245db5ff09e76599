// Helpers shared by the rows of the value store.
#pragma once

#include <cstring>

#include "idf/src/reader.hpp"

namespace sarnow::core {

enum class Row { Skip, Done, Fail };
// What a list too short for the values of an array tag means: the values
// that fit are stored and a count check reports the rest, or no place.
enum class Overflow { Cut, NoPlace };

int32_t depth();
std::string at(int32_t k);  // tag at depth k, blank beyond
std::string innermost();
Row no_place();
Row store_text(std::string_view content, char* field, size_t n);
template <int N>
Row store(Text<N>& field) {
    return store_text(CONTENT_IDF, field.c, N);
}
Row store_quantity(idf_quantity& q);
Row store_integer(int32_t& v);
Row store_reals(idf_real_list& l, Overflow overflow);
Row store_texts(idf_text20_list& l, Overflow overflow);
// The values of an array tag of an xy block, whose lists hold `expected` values each: another
// number of values fails with the message of store_point_count_check, before anything is stored.
Row store_counted_reals(idf_real_list& l, const std::string& path, const char* count_name,
                        int32_t expected);
bool is_axis(const std::string& t);
idf_axis* axis_of(idf_xydata& b, const std::string& t);
Row store_axis_text(idf_axis& a);
// "Number of points in <path> not equal to <count name>" unless NVALUES_IDF
// equals the expected count.
Row store_point_count_check(const std::string& path, const char* count_name, int32_t expected);

// Rows shared by the measured data and the simulations.
Row reaction_rows(idf_reaction& r);
bool is_reaction_tag(const std::string& t);
Row complex_rows(idf_complexdata& c, int32_t base, CountArray* timestamps, CountArray* lines,
                 int32_t i);
Row datafile_mode_failure(const Text<8>& mode);
// The process subtree of a spectrum.
Row process_rows(idf_spectrum& s);

// The rows of the spectra, their hook on opening groups.
Row spectrum_rows();
void note_spectrum_group_opened(const std::string& tag, const std::string& parent);

}  // namespace sarnow::core
