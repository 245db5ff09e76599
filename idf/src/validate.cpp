// VALIDATE_FILE_IDF: checks a file against the tag and unit tables.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "idf/src/reader.hpp"

namespace sarnow::core {

std::string file_argument(const char* text) {
    // a fixed text of 300 characters; a NUL, where a client puts one, ends it early
    size_t n = 0;
    if (text)
        while (n < 300 && text[n] != '\0') ++n;
    return trim(std::string_view(text ? text : "", n));
}

namespace {

template <class T>
void swap_arrays(Array<T>& a, Array<T>& b) {
    std::swap(a.data, b.data);
    for (int d = 0; d < 3; ++d) std::swap(a.extent[d], b.extent[d]);
    std::swap(a.allocated, b.allocated);
}

}  // namespace

DocumentAside::DocumentAside() {
    swap_with_document();
}

DocumentAside::~DocumentAside() {
    swap_with_document();
}

void DocumentAside::swap_with_document() {
    std::swap(attributes_, ATTRIBUTES);
    std::swap(usersnotes_, USERSNOTES);
    std::swap(sample_, SAMPLE);
    std::swap(pbpstaging_, pbpstaging_idf);
    int32_t* counts[9] = {&IDFNSPECTRA,       &IDFNELEMENTS,     &IDFNMOLECULES,
                          &NLAYERS_IDF,       &NPBP_ELEMENT_IDF, &NLAYERFOIL_AUX_IDF,
                          &nlayerspbpmax_idf, &debug_idf,        &IDF_NSAMPLES};
    for (int k = 0; k < 9; ++k) std::swap(counts_[k], *counts[k]);
#define SARNOW_SWAP(name, kind, bound, exported) swap_arrays(arrays_.name, name);
    SARNOW_COUNT_ARRAYS(SARNOW_SWAP)
#undef SARNOW_SWAP
}

namespace {

std::string TAGPREFIX_IDF;
int32_t NTAGPARENT_IDF = 0;
std::string namespace_note_idf;  // a mismatch of the root's namespaces; never refuses a file

const char* const kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

// The root asks for the XML Schema instance namespace and for its schema location by the
// namespaces they are bound to, under whatever prefix the file gives them: `<i:idf
// xmlns:i=...>` and `s:schemaLocation` with `xmlns:s` bound to the schema instance are the root
// that `<idf xmlns=...>` and `xsi:schemaLocation` are. The root is the idf element of the IDF
// namespace, so that namespace is declared on it. The prefixes of the root's attributes are
// declared on the root itself, which has no parent to declare them.
bool root_namespaces_declared() {
    std::vector<std::string> schema_prefixes;
    for (const Attribute& a : ATTRIBUTES_IDF)
        if (a.name.rfind("xmlns:", 0) == 0 && without_slash(a.value) == kSchemaInstance)
            schema_prefixes.push_back(a.name.substr(6));
    if (schema_prefixes.empty()) {
        set_error("tag idf does not declare the XML Schema instance namespace");
        return false;
    }
    for (const std::string& prefix : schema_prefixes) {
        for (const Attribute& a : ATTRIBUTES_IDF) {
            if (a.name != prefix + ":schemaLocation") continue;
            namespace_note_idf.clear();
            if (a.value.find(idf_namespace_uri()) == std::string::npos)
                namespace_note_idf = "the schema location does not name the IDF namespace";
            return true;
        }
    }
    set_error("tag idf has no schemaLocation attribute of the XML Schema instance namespace");
    return false;
}

// A tag outside the table that is of no namespace, or of the IDF namespace, is refused; one of
// another namespace passes, as the parser has bound it to a declared namespace.
bool CHECK_NAMESPACE_IDF() {
    IDF_ERROR.blank();
    IDF_OK = kFalse;
    TAGPREFIX_IDF.clear();
    if (!ENTRYFOREIGN_IDF) {
        set_error("no namespace in non-idf tag:" + TAG_IDF);
        return false;
    }
    const size_t colon = TAG_IDF.find(':');
    if (colon != std::string::npos && TAG_IDF[0] != '{') TAGPREFIX_IDF = TAG_IDF.substr(0, colon);
    IDF_OK = kTrue;
    return true;
}

}  // namespace

bool GET_CHECK_VALID_CHILD_IDF(int32_t parent, int32_t child) {
    IDF_ERROR.blank();
    if (parent == 0) {
        if (child == 0) return true;
        set_error("non-idf tag cannot have as child an idf tag");
        return false;
    }
    const std::string child_name = trim(child > 0 ? TAGNAMES_IDF(child) : TAG_IDF);
    const Slots& slots = TAGCHILDREN_IDF(parent);
    for (int32_t k = 0; k < NTAGCHILDREN_IDF(parent); ++k)
        if (slots[static_cast<size_t>(k)] == child_name) return true;
    set_error("tag " + trim(TAGNAMES_IDF(parent)) + " cannot have as child tag " + child_name);
    return false;
}

bool check_numbers() {
    const int32_t row = NTAG_IDF;
    const std::string& type = TAGTYPES_IDF(row);
    const std::string& kind = TAGKINDS_IDF(row);
    if (type == "r" && (kind == "q" || kind == "s")) {
        READ_IDF_REALQUANTITY();
        return is_true(IDF_OK);
    }
    bool ok = true;
    if (type == "i") {
        int32_t n = 0;
        ok = read_integer(CONTENT_IDF, n);
    } else if (type == "r") {
        float v = 0;
        ok = read_real(CONTENT_IDF, v);
    } else if (type == "ar") {
        std::vector<float> values;
        return GET_REAL_ARRAY_INTAG_IDF(values);
    }
    if (!ok) fail_number(TAG_IDF, CONTENT_IDF);
    return ok;
}

namespace {

bool CHECK_CONTENTALLOWED_IDF() {
    IDF_ERROR.blank();
    const int32_t row = NTAG_IDF;
    if (NTAGVALUES_IDF(row) < 1) return true;
    const std::string content = trim(CONTENT_IDF);
    for (int32_t k = 0; k < NTAGVALUES_IDF(row); ++k)
        if (TAGVALUES_IDF(row)[static_cast<size_t>(k)] == content) return true;
    set_error("tag " + TAG_IDF + " has content " + content +
              " which is not in the allowed content list");
    return false;
}

const Attribute* first_attribute(const char* name) {
    for (const Attribute& a : ATTRIBUTES_IDF)
        if (trim(a.name) == name) return &a;
    return nullptr;
}

int32_t quantity_row(const std::string& q) {
    for (int32_t r = 1; r <= NQUANTITIES_IDF; ++r)
        if (QUANTITIES_IDF(r) == q) return r;
    return 0;
}

bool accepts_any_unit(int32_t qrow) {
    for (int32_t k = 0; k < NQUANTITYUNITS_IDF(qrow); ++k)
        if (QUANTITYUNITS_IDF(qrow)[static_cast<size_t>(k)] == "0") return true;
    return false;
}

bool CHECK_ATTRIBUTE_UNITS_IDF() {
    IDF_ERROR.blank();
    const int32_t row = NTAG_IDF;
    const std::string& kind = TAGKINDS_IDF(row);
    if (kind != "q" && kind != "s") return true;
    const std::string& quantity = TAGQUANTITIES_IDF(row);
    const int32_t qrow = quantity.empty() ? 0 : quantity_row(quantity);
    const Attribute* units = first_attribute("units");
    if (!units) {
        // a text such as a time stamp, whose quantity takes any unit, is
        // written without one
        if (qrow > 0 && TAGTYPES_IDF(row).rfind("c", 0) == 0 && accepts_any_unit(qrow)) return true;
        set_error("tag " + TAG_IDF + " does not have units attribute");
        return false;
    }
    const std::string value = trim(units->value);
    if (value.empty()) {
        set_error("tag " + TAG_IDF + " has empty units attribute");
        return false;
    }
    if (quantity.empty()) return true;
    if (qrow == 0) {
        set_error("tag " + TAG_IDF + " is in file idf_tags has quantity " + quantity +
                  " which is not in idf_units file");
        return false;
    }
    for (int32_t k = 0; k < NQUANTITYUNITS_IDF(qrow); ++k) {
        const std::string& u = QUANTITYUNITS_IDF(qrow)[static_cast<size_t>(k)];
        if (u == "0" || u == value) return true;
    }
    set_error("tag " + TAG_IDF + " in file idf_tags has quantity " + quantity + " with units " +
              value + " which is not in idf_units file");
    return false;
}

bool CHECK_ATTRIBUTE_MODE_IDF() {
    IDF_ERROR.blank();
    if (TAGKINDS_IDF(NTAG_IDF) != "s") return true;
    const Attribute* mode = first_attribute("mode");
    if (!mode) {
        set_error("tag " + TAG_IDF + " does not have mode attribute");
        return false;
    }
    if (trim(mode->value).empty()) {
        set_error("tag " + TAG_IDF + " has empty mode attribute");
        return false;
    }
    return true;
}

bool fail(const std::string& message) {
    set_error(message);
    return false;
}

// Steps 4 to 12 on the open file; true when the file passes.
bool validate_walk() {
    READ_NEXT_ENTRY_IDF();
    if (!is_true(IDF_OK)) return false;
    if (!ENTRYISROOT_IDF) return fail("first tag in file is not the idf tag");
    GET_ATTRIBUTES_IDF();
    if (!is_true(IDF_OK)) return false;
    if (!root_namespaces_declared()) return false;
    IDF_NSAMPLES = 0;
    // a root that holds nothing is a document of no samples
    if (ENTRYWHOLE_IDF) return true;
    start_stack("idf");
    NTAGPARENT_IDF = GET_IDFNTAG_IDF("idf");

    while (true) {
        READ_NEXT_ENTRY_IDF();
        if (!is_true(IDF_OK)) return false;
        const std::string tag = TAG_IDF;
        if (NTAG_IDF > 0) {
            const int32_t row = NTAG_IDF;
            if (!ENTRYCLOSES_IDF || ENTRYWHOLE_IDF) {
                GET_ATTRIBUTES_IDF();
                if (!is_true(IDF_OK)) return false;
            }
            // A data tag or an empty group stands only in a parent that may hold it, as a group
            // that opens: a count or value elsewhere would be read into the wrong record (an
            // <nlayers> inside a layer element). A tag inside a group of another namespace is
            // read past.
            const bool data = !is_true(TAGISGROUP_IDF(row));
            if ((ENTRYWHOLE_IDF || (data && ENTRYOPENS_IDF)) && NTAGPARENT_IDF > 0 &&
                !GET_CHECK_VALID_CHILD_IDF(NTAGPARENT_IDF, row))
                return false;
            if (tag == "sample" && ENTRYWHOLE_IDF) ++IDF_NSAMPLES;
            if (NTAGVALUES_IDF(row) > 0 && !CHECK_CONTENTALLOWED_IDF()) return false;
            const std::string& kind = TAGKINDS_IDF(row);
            if ((kind == "q" || kind == "s") && !CHECK_ATTRIBUTE_UNITS_IDF()) return false;
            if (kind == "s" && !CHECK_ATTRIBUTE_MODE_IDF()) return false;
            if (!is_true(TAGISGROUP_IDF(row))) {
                if (!ENTRYWHOLE_IDF)
                    return fail("group tag " + tag + " does not open and close in entry " +
                                first_chars(CONTENT_IDF, 100));
                if (!check_numbers()) return false;
            } else if (ENTRYWHOLE_IDF) {
                const std::string c = first_chars(CONTENT_IDF, 100);
                if (!c.empty()) return fail("group tag " + tag + " has content " + c);
            } else if (ENTRYOPENS_IDF) {
                push_open_tag(tag, "idf");
                if (tag == "sample") ++IDF_NSAMPLES;
                if (!GET_CHECK_VALID_CHILD_IDF(NTAGPARENT_IDF, row)) return false;
                NTAGPARENT_IDF = row;
            } else if (ENTRYCLOSES_IDF) {
                if (tag != open_tag(NOPENTAGS_IDF))
                    return fail("group tag " + tag + " closed but tag " + open_tag(NOPENTAGS_IDF) +
                                " was open");
                pop_open_tag();
                if (NOPENTAGS_IDF == 0 && tag == "idf") return nothing_after_root();
                NTAGPARENT_IDF = GET_IDFNTAG_IDF(open_tag(NOPENTAGS_IDF));
            }
        } else {
            if (!CHECK_NAMESPACE_IDF()) return false;
            if (ENTRYWHOLE_IDF) {
                // nothing more
            } else if (ENTRYOPENS_IDF) {
                push_open_tag(tag, TAGPREFIX_IDF);
                NTAGPARENT_IDF = 0;
            } else if (ENTRYCLOSES_IDF) {
                if (tag != open_tag(NOPENTAGS_IDF))
                    return fail("tag " + tag + " closed but tag " + open_tag(NOPENTAGS_IDF) +
                                " was open");
                pop_open_tag();
                NTAGPARENT_IDF = GET_IDFNTAG_IDF(open_tag(NOPENTAGS_IDF));
            }
        }
    }
}

}  // namespace
}  // namespace sarnow::core

using namespace sarnow::core;

extern "C" SARNOW_API void VALIDATE_FILE_IDF(const char* filename) {
    const std::string name = file_argument(filename);
    run_export(kRuleValidate, "validate_file_idf", [&] {
        TAG_IDF.clear();
        CONTENT_IDF.clear();
        if (!UNIT_IDF.open(name)) {
            set_error("file " + name + " does not exist");
        } else if (validate_walk()) {
            // What the reader refuses in any sample, the validator refuses with the reader's
            // message: a value without its record, point lists of different lengths or a text
            // too long for its field.
            UNIT_IDF.close();
            int32_t samples = 0;
            file_reads(name, samples);
        } else {
            // What the sample count and the reader refuse, the validator refuses with their
            // message, wherever its own walk stopped first.
            UNIT_IDF.close();
            const std::string own = IDF_ERROR.str();
            const int32_t walked = IDF_NSAMPLES;
            int32_t samples = 0;
            if (file_reads(name, samples)) set_error(own);
            IDF_NSAMPLES = walked;
        }
        UNIT_IDF.close();
        std::printf("validate_file_idf: %s\n", IDF_ERROR.str().c_str());
        std::fflush(stdout);
        return true;
    });
}
