// Loading the built-in tables through a scratch file, and the look-up of a
// tag's row.
#include "idf/src/tables.hpp"

#include <cstdio>
#include <memory>

namespace sarnow::core {

// Builds the tag and unit tables in memory from text lines and finds a tag's row by name. Each
// loader copies its lines to a scratch file, reads them once to count the rows and find the
// widest, sizes the arrays, then rewinds and reads again to store. A table is a set of parallel
// 1-based arrays sharing one row number, so they are released and assigned together. The outcome
// is reported through IDF_OK and a flag per table, which are cleared first and set at the very
// end. INITIALISE_IDF loads the tags and then the units, and GET_IDFNTAG_IDF consults the open
// tags to settle names that occur in several rows.
int32_t NTAGS_IDF = 0;
Rows<std::string> TAGNAMES_IDF;
Rows<int32_t> TAGISGROUP_IDF;
// For a group this includes the two fixed children users and notes, so it is at least 2; for other
// tags it is 0.
Rows<int32_t> NTAGCHILDREN_IDF;
Rows<Slots> TAGCHILDREN_IDF;
Rows<std::string> TAGTYPES_IDF;
Rows<std::string> TAGKINDS_IDF;
Rows<int32_t> NTAGVALUES_IDF;
Rows<Slots> TAGVALUES_IDF;
Rows<std::string> TAGQUANTITIES_IDF;
Rows<int32_t> TAGAMBIGUOUS_IDF;
Rows<std::string> TAGPARENTS_IDF;
Rows<int32_t> NTAGATTRIBUTES_IDF;
Rows<Slots> TAGATTRIBUTES_IDF;
Rows<int32_t> TAGOPEN_IDF;
// The widest row sets the slot width for all rows, so a row's own count and not the size of its
// Slots says how many entries are in use.
int32_t MAXTAGCHILDREN_IDF = 0;
int32_t MAXTAGVALUES_IDF = 0;
std::vector<std::string> OPENTAGS_IDF;
std::vector<std::string> OPENPREFIXES_IDF;
std::vector<std::string> NAMESPACES_IDF;
// The depth of the open tags is kept apart from the size of OPENTAGS_IDF; the innermost open tag
// is at index NOPENTAGS_IDF - 1.
int32_t NOPENTAGS_IDF = 0;

int32_t NQUANTITIES_IDF = 0;
Rows<std::string> QUANTITIES_IDF;
Rows<int32_t> NQUANTITYUNITS_IDF;
Rows<Slots> QUANTITYUNITS_IDF;
int32_t MAXQUANTITYUNITS_IDF = 0;

namespace {

// Null selects the built-in lines. The pointers do not own the vectors, so lines passed to
// use_table_lines must live until the load that uses them is done.
const std::vector<std::string>* tag_lines_override = nullptr;
const std::vector<std::string>* unit_lines_override = nullptr;
bool scratch_refused = false;

// Removes blanks only, not tabs, and returns a view into the argument, which must outlive the
// result.
std::string_view strip(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The scratch file of one table load: written with the table's lines, then
// read back record by record into a blank-padded text of a fixed width.
class ScratchFile {
  public:
    // Does not throw when the file fails: any refusal, open error or short write leaves file_
    // null, and the caller finds out through usable().
    explicit ScratchFile(const std::vector<std::string>& lines) {
        if (scratch_refused) return;
        file_.reset(std::tmpfile());
        if (!file_) return;
        for (const std::string& line : lines) {
            if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size() ||
                std::fputc('\n', file_.get()) == EOF) {
                file_.reset();
                return;
            }
        }
        // Writes are buffered, so a full disk may not show until the flush; without it the failure
        // would be missed here.
        if (std::fflush(file_.get()) != 0) file_.reset();
    }
    bool usable() const { return file_ != nullptr && !failed_; }
    void rewind() {
        // The seek also clears the end-of-file state left by a pass, without which the second pass
        // would read nothing.
        if (file_ && std::fseek(file_.get(), 0, SEEK_SET) != 0) failed_ = true;
    }
    // The next record cut or padded to width; false at the end of the file.
    bool read(std::string& record, size_t width) {
        if (!usable()) return false;
        record.clear();
        int c;
        // Tells an empty line, which is a valid record of blanks, from the end of the file. A last
        // line without a newline also counts as a record.
        bool any = false;
        while ((c = std::fgetc(file_.get())) != EOF) {
            any = true;
            if (c == '\n') break;
            // Characters beyond the width are dropped but still consumed, so the next call starts
            // at the next line and not in the rest of this one.
            if (record.size() < width) record.push_back(static_cast<char>(c));
        }
        // fgetc returns EOF for a read error as well as for the end, so the stream has to be asked
        // which it was.
        if (c == EOF && std::ferror(file_.get())) failed_ = true;
        if (!any || failed_) return false;
        // The padding lets callers look at record[0] without a length test, even for an empty
        // line.
        record.resize(width, ' ');
        return true;
    }

  private:
    struct Closer {
        // unique_ptr does not call this for a null pointer, so fclose gets just open files.
        // Closing also removes the temporary file.
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    bool failed_ = false;
};

// Reads on past the header block: the record that holds its end and all
// before it.
void skip_header(ScratchFile& f, std::string& record, size_t width) {
    // If the end marker is absent this runs to the end of the file, and the pass that follows sees
    // no rows.
    while (f.read(record, width))
        if (record.find("=====HEADER END=====") != std::string::npos) return;
}

bool scratch_failed(const ScratchFile& f, const char* table) {
    // Asked after opening and after each pass, because read returns false both at the end and on a
    // failure, and a loop that has ended cannot tell the two apart.
    if (f.usable()) return false;
    set_error(std::string("scratch file for ") + table + " could not be used");
    return true;
}

constexpr size_t kTagRecordWidth = 3000;
constexpr size_t kUnitRecordWidth = 72;
constexpr int32_t kWordLength = 72;

// The suffix is the last two words of a row: the word ambiguous and then the name of the parent.
bool row_has_suffix(const std::vector<std::string>& w, int32_t n) {
    return n >= 3 && w[static_cast<size_t>(n - 2)] == "ambiguous";
}

// A group row needs just a name and a second word starting with y. A row starting n there needs 4
// or 5 words, or more if it has the suffix or is a list of values with l as its fourth word. The
// loader relies on this when it reads words 3 and 4 of such a row.
bool row_well_formed(const std::vector<std::string>& w, int32_t n) {
    if (n < 2) return false;
    if (w[1].front() == 'y') return true;
    if (w[1].front() != 'n') return false;
    if (n == 4 || n == 5) return true;
    if (n >= 6 && w[static_cast<size_t>(n - 2)] == "ambiguous") return true;
    return n >= 5 && !w[3].empty() && w[3].front() == 'l';
}

}  // namespace

void use_table_lines(TableKind kind, const std::vector<std::string>* lines) {
    (kind == TableKind::Tags ? tag_lines_override : unit_lines_override) = lines;
}

void refuse_scratch_file(bool refuse) {
    scratch_refused = refuse;
}

int32_t PARSE_IDF_A3000(std::string_view row, int32_t row_length, int32_t word_length,
                        std::vector<std::string>& words) {
    // A negative length is taken as 0, and substr stops at the end of the row when the length is
    // too large.
    std::string work(row.substr(0, static_cast<size_t>(std::max(row_length, 0))));
    for (char& c : work)
        if (c == '\t') c = ' ';
    int32_t count = 0;
    size_t pos = 0;
    while (true) {
        pos = work.find_first_not_of(' ', pos);
        if (pos == std::string::npos) break;
        size_t end = work.find(' ', pos);
        if (end == std::string::npos) end = work.size();
        std::string word = work.substr(pos, end - pos);
        if (static_cast<int32_t>(word.size()) > word_length)
            word.resize(static_cast<size_t>(std::max(word_length, 0)));
        // The vector grows but never shrinks, so entries beyond the returned count may be left
        // over from an earlier, longer row. Callers must go by the count and not by words.size().
        if (static_cast<size_t>(count) >= words.size()) words.emplace_back();
        words[static_cast<size_t>(count)] = std::move(word);
        ++count;
        pos = end;
    }
    return count;
}

// Clears the open tags and namespaces along with the table, so a reload also forgets the position
// in a document.
void release_tag_table() {
    NTAGS_IDF = 0;
    TAGNAMES_IDF.clear();
    TAGISGROUP_IDF.clear();
    NTAGCHILDREN_IDF.clear();
    TAGCHILDREN_IDF.clear();
    TAGTYPES_IDF.clear();
    TAGKINDS_IDF.clear();
    NTAGVALUES_IDF.clear();
    TAGVALUES_IDF.clear();
    TAGQUANTITIES_IDF.clear();
    TAGAMBIGUOUS_IDF.clear();
    TAGPARENTS_IDF.clear();
    NTAGATTRIBUTES_IDF.clear();
    TAGATTRIBUTES_IDF.clear();
    TAGOPEN_IDF.clear();
    MAXTAGCHILDREN_IDF = MAXTAGVALUES_IDF = 0;
    OPENTAGS_IDF.clear();
    OPENPREFIXES_IDF.clear();
    NAMESPACES_IDF.clear();
    NOPENTAGS_IDF = 0;
}

void release_unit_table() {
    NQUANTITIES_IDF = 0;
    QUANTITIES_IDF.clear();
    NQUANTITYUNITS_IDF.clear();
    QUANTITYUNITS_IDF.clear();
    MAXQUANTITYUNITS_IDF = 0;
}

void DEFINE_TAGS_IDF() {
    // Failure is the starting state, so each early return leaves both flags false. The old arrays
    // stay in place until the counting pass has succeeded.
    IDF_OK = kFalse;
    TAGS_DEFINED_IDF = kFalse;
    IDF_ERROR.blank();
    ScratchFile f(tag_lines_override ? *tag_lines_override : kBuiltinTagLines);
    if (scratch_failed(f, "idf_tags")) return;
    f.rewind();

    std::string record;
    std::vector<std::string> words(502);  // grows for longer rows
    auto is_row = [](const std::string& r) { return r[0] != ' ' && r[0] != '='; };

    // counting pass
    int32_t rows = 0, max_children = 0, max_values = 0;
    skip_header(f, record, kTagRecordWidth);
    while (f.read(record, kTagRecordWidth)) {
        if (!is_row(record)) continue;
        int32_t n =
            PARSE_IDF_A3000(record, static_cast<int32_t>(record.size()), kWordLength, words);
        ++rows;
        // Rows are checked in this pass alone; the storing pass reads the same file again and uses
        // the words without further tests.
        if (!row_well_formed(words, n)) {
            set_error("file idf_tags has following entry wrong, will abort: " +
                      std::string(strip(record)));
            return;
        }
        const bool suffix = row_has_suffix(words, n);
        // The two suffix words are neither children nor values and must not widen the slots.
        const int32_t m = suffix ? n - 2 : n;
        if (words[1].front() == 'y') max_children = std::max(max_children, m);
        // Values begin at the fifth word, so a list row of 7 words without suffix has 3 values.
        // The test on the second word comes first because a group row may have no fourth word.
        if (words[1].front() == 'n' && words[3].front() == 'l')
            max_values = std::max(max_values, m - 4);
    }
    if (scratch_failed(f, "idf_tags")) return;
    f.rewind();

    // the arrays, made anew
    release_tag_table();
    NTAGS_IDF = rows;
    MAXTAGCHILDREN_IDF = max_children;
    MAXTAGVALUES_IDF = max_values;
    TAGNAMES_IDF.assign(rows, "");
    TAGISGROUP_IDF.assign(rows, kFalse);
    NTAGCHILDREN_IDF.assign(rows, 0);
    TAGCHILDREN_IDF.assign(rows, Slots(static_cast<size_t>(max_children)));
    TAGTYPES_IDF.assign(rows, "");
    TAGKINDS_IDF.assign(rows, "");
    NTAGVALUES_IDF.assign(rows, 0);
    TAGVALUES_IDF.assign(rows, Slots(static_cast<size_t>(max_values)));
    TAGQUANTITIES_IDF.assign(rows, "");
    TAGAMBIGUOUS_IDF.assign(rows, kFalse);
    TAGPARENTS_IDF.assign(rows, "");
    NTAGATTRIBUTES_IDF.assign(rows, 0);
    // Eight slots hold the longest attribute set, the one for kind s below.
    TAGATTRIBUTES_IDF.assign(rows, Slots(8));
    TAGOPEN_IDF.assign(rows, kFalse);

    // storing pass
    int32_t i = 0;
    skip_header(f, record, kTagRecordWidth);
    while (f.read(record, kTagRecordWidth)) {
        if (!is_row(record)) continue;
        int32_t n =
            PARSE_IDF_A3000(record, static_cast<int32_t>(record.size()), kWordLength, words);
        // Keeps the storing pass inside arrays sized by the counting pass. On a surplus row i ends
        // at rows + 1, which the check after the loop reports.
        if (++i > rows) break;
        // The suffix has to be taken off before anything else uses n, or its two words would be
        // stored as children or values.
        if (row_has_suffix(words, n)) {
            TAGAMBIGUOUS_IDF(i) = kTrue;
            TAGPARENTS_IDF(i) = words[static_cast<size_t>(n - 1)];
            n -= 2;
        }
        TAGNAMES_IDF(i) = words[0];
        NTAGVALUES_IDF(i) = 0;
        if (words[1].front() == 'y') {
            TAGISGROUP_IDF(i) = kTrue;
            // The count n needs no correction, because users and notes take the places of the name
            // and the y. A row "a y b c" has n = 4 and stores users, notes, b, c.
            NTAGCHILDREN_IDF(i) = n;
            Slots& c = TAGCHILDREN_IDF(i);
            c[0] = "users";
            c[1] = "notes";
            for (int32_t k = 3; k <= n; ++k)
                c[static_cast<size_t>(k - 1)] = words[static_cast<size_t>(k - 1)];
            TAGTYPES_IDF(i) = "0";
            TAGKINDS_IDF(i) = "0";
        } else {
            TAGISGROUP_IDF(i) = kFalse;
            NTAGCHILDREN_IDF(i) = 0;
            TAGTYPES_IDF(i) = words[2].substr(0, 2);
            TAGKINDS_IDF(i) = words[3].substr(0, 1);
            if (TAGKINDS_IDF(i) == "l") {
                for (int32_t k = 5; k <= n; ++k) TAGVALUES_IDF(i)
                [static_cast<size_t>(k - 5)] = words[static_cast<size_t>(k - 1)];
                NTAGVALUES_IDF(i) = n - 4;
            }
            // A fifth word names a quantity just for kinds q and s; n no longer includes the
            // suffix here, so an ambiguous row of 7 words qualifies too.
            if ((TAGKINDS_IDF(i) == "q" || TAGKINDS_IDF(i) == "s") && n == 5)
                TAGQUANTITIES_IDF(i) = words[4];
        }
    }
    if (scratch_failed(f, "idf_tags")) return;

    // checks
    if (i != rows) {
        set_error("undefined error reading file idf_tags");
        return;
    }
    static const char* const kQuantityAttributes[8] = {
        "units",        "quantity",        "uncertainty",      "uncertaintyA",
        "uncertaintyB", "uncertaintyplus", "uncertaintyminus", "mode"};
    for (int32_t r = 1; r <= rows; ++r) {
        const std::string& kind = TAGKINDS_IDF(r);
        int32_t na;
        // Kind q takes the first seven names and s all eight, so mode must stay last in the array.
        if (kind == "q") {
            na = 7;
        } else if (kind == "s") {
            na = 8;
        } else if (kind == "0" || kind == "n" || kind == "u" || kind == "l") {
            na = 0;
        } else {
            set_error("Undefined error reading file idf_tags");
            return;
        }
        NTAGATTRIBUTES_IDF(r) = na;
        for (int32_t k = 0; k < na; ++k)
            TAGATTRIBUTES_IDF(r)[static_cast<size_t>(k)] = kQuantityAttributes[k];
    }
    // Compares each pair of rows. A name may repeat only if both rows are marked ambiguous, since
    // the look-up needs the parents to choose between them.
    for (int32_t j = 1; j < rows; ++j) {
        for (int32_t k = j + 1; k <= rows; ++k) {
            if (TAGNAMES_IDF(j) == TAGNAMES_IDF(k) &&
                !(is_true(TAGAMBIGUOUS_IDF(j)) && is_true(TAGAMBIGUOUS_IDF(k)))) {
                set_error("tag " + TAGNAMES_IDF(j) + " duplicated in idf_tags");
                return;
            }
        }
    }
    NOPENTAGS_IDF = 0;
    TAGS_DEFINED_IDF = kTrue;
    IDF_OK = kTrue;
}

void DEFINE_UNITS_IDF() {
    IDF_OK = kFalse;
    UNITS_DEFINED_IDF = kFalse;
    IDF_ERROR.blank();
    ScratchFile f(unit_lines_override ? *unit_lines_override : kBuiltinUnitLines);
    if (scratch_failed(f, "idf_units")) return;
    f.rewind();

    // Both passes walk the groups by the same rules; `unit` sees every unit
    // of the current quantity, `quantity` every new quantity.
    std::string record;
    // A blank record ends a quantity's units, and a second one, where a name is expected, ends the
    // table. The lines "a", "b", "c", blank, blank give quantity a with units b and c.
    auto walk = [&](auto&& quantity, auto&& unit) {
        skip_header(f, record, kUnitRecordWidth);
        while (f.read(record, kUnitRecordWidth)) {
            if (record[0] == '=') continue;
            if (record[0] == ' ') return;
            // The view points into record, which the next read overwrites, so a callback that
            // keeps the text has to copy it.
            quantity(strip(record));
            while (f.read(record, kUnitRecordWidth)) {
                if (record[0] == ' ') break;
                unit(strip(record));
            }
        }
    };

    int32_t counted = 0, max_units = 0, units_now = 0;
    walk(
        [&](std::string_view) {
            ++counted;
            // Restarted for each quantity, so that max_units is the largest single group and not
            // the total.
            units_now = 0;
        },
        [&](std::string_view) { max_units = std::max(max_units, ++units_now); });
    if (scratch_failed(f, "idf_units")) return;
    f.rewind();

    release_unit_table();
    NQUANTITIES_IDF = counted;
    MAXQUANTITYUNITS_IDF = max_units;
    QUANTITIES_IDF.assign(counted, "");
    NQUANTITYUNITS_IDF.assign(counted, 0);
    QUANTITYUNITS_IDF.assign(counted, Slots(static_cast<size_t>(max_units)));

    int32_t stored = 0;
    walk(
        [&](std::string_view name) {
            if (++stored <= counted) QUANTITIES_IDF(stored) = std::string(name);
        },
        [&](std::string_view u) {
            // Units of a surplus quantity are ignored here, and the comparison of stored with
            // counted after the walk reports the mismatch.
            if (stored < 1 || stored > counted) return;
            int32_t& nu = NQUANTITYUNITS_IDF(stored);
            if (nu < max_units)
                QUANTITYUNITS_IDF(stored)[static_cast<size_t>(nu++)] = std::string(u);
        });
    if (scratch_failed(f, "idf_units")) return;

    if (stored != counted) {
        set_error("undefined error reading file idf_units");
        return;
    }
    UNITS_DEFINED_IDF = kTrue;
    IDF_OK = kTrue;
}

// Returns a 1-based row, or 0 when nothing fits, so 0 must not be used as an index.
int32_t GET_IDFNTAG_IDF(std::string_view name) {
    name = strip(name);
    for (int32_t i = 1; i <= NTAGS_IDF; ++i) {
        if (strip(TAGNAMES_IDF(i)) != name) continue;
        if (!is_true(TAGAMBIGUOUS_IDF(i))) return i;
        // With no tag open there is no parent to compare, so the first row of that name is taken.
        if (NOPENTAGS_IDF <= 0) return i;
        // An ambiguous row fits only if its parent is the innermost open tag; otherwise the search
        // goes on. With rows for parents A and B and B open, the second is returned, and with C
        // open the result is 0.
        if (static_cast<size_t>(NOPENTAGS_IDF) <= OPENTAGS_IDF.size() &&
            strip(OPENTAGS_IDF[static_cast<size_t>(NOPENTAGS_IDF - 1)]) == strip(TAGPARENTS_IDF(i)))
            return i;
    }
    return 0;
}

}  // namespace sarnow::core

using namespace sarnow::core;

extern "C" SARNOW_API void INITIALISE_IDF(void) {
    run_export(kRuleInitialise, "initialise_idf", [] {
        DEFINE_TAGS_IDF();
        // The units load starts by blanking IDF_ERROR and ends by setting IDF_OK, so running it
        // after a failed tag load would hide that failure.
        if (is_true(IDF_OK)) DEFINE_UNITS_IDF();
        return true;
    });
}
