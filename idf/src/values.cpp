// The value store: each data tag of the sample being read comes here, and
// the rows below, subtree by subtree, put its value at its place in the
// tree. A tag that no row takes is passed over. A value whose record is
// not there (a counter of 0 or beyond its list, a record that has not
// begun) ends the read: it must not land in another record.
#include "idf/src/values.hpp"

#include "idf/src/reader.hpp"
#include "idf/src/writer.hpp"

namespace sarnow::core {

// A tag being read, with its content and the groups open around it, is offered to the rows one
// after another until one answers something other than Skip. What a row does depends on the tags
// before it: counter tells how far each list has been filled, places whether the record now open
// has begun. The tag that begins a record, such as a name or a layer thickness, steps the counter,
// and the record's later values go to the index it left. note_group_opened clears the flags, so it
// has to run for a group before the values in it are stored.
Counters counter;
Places places;

// The counters stay as they are here; only the begun flags fall. Without this, a density that
// comes before the name in the second element would find the flag of the first still set and
// overwrite the first element's density.
void note_group_opened(const std::string& t, const std::string& parent) {
    if ((t == "element" && parent == "elements") || (t == "molecule" && parent == "molecules"))
        places.element_named = false;
    if (t == "layer" && parent == "layers" && open_tag(3) == "layeredstructure")
        places.layer_begun = false;
    // Elements and molecules of a layer share this one flag and one entry index, so opening either
    // kind has to clear it.
    if (t == "layerelement" || t == "layermolecule") places.entry_named = false;
    note_spectrum_group_opened(t, parent);
}

// ---- helpers of the rows ----

int32_t depth() {
    // The depth counts the open groups and not the value's own tag: for a description directly in
    // sample it is 1, and at(1) is sample.
    return NOPENTAGS_IDF;
}
std::string at(int32_t k) {
    return open_tag(k);
}
std::string innermost() {
    return open_tag(NOPENTAGS_IDF);
}

Row no_place() {
    fail_no_place();
    return Row::Fail;
}

// The writer leaves out a blank name (zero bytes count as blanks), so a record that began
// with one would not begin when the written file is read back: its values would have no place.
bool blank_content() {
    return written_text(CONTENT_IDF).empty();
}
Row refuse_blank_name() {
    set_error("tag " + trim(TAG_IDF) + " is empty, in entry " + first_chars(ENTRYTEXT_IDF, 100));
    return Row::Fail;
}

// The text is trimmed and checked before the field is touched, so a refused text leaves the old
// one. The check also has to come first because n - v.size() is unsigned and would wrap for a
// longer text. The field gets no ending zero: "Si" in a field of 8 is two letters and six blanks.
Row store_text(std::string_view content, char* field, size_t n) {
    const std::string v = trim(content);
    if (!text_fits(v, n)) return Row::Fail;
    std::memcpy(field, v.data(), v.size());
    std::memset(field + v.size(), ' ', n - v.size());
    return Row::Done;
}

// The reader leaves its result in the shared QUANTITY_IDF, which is copied only on success, so q
// keeps its value when the content is no quantity.
Row store_quantity(idf_quantity& q) {
    READ_IDF_REALQUANTITY();
    if (!is_true(IDF_OK)) return Row::Fail;
    q = QUANTITY_IDF;
    return Row::Done;
}

Row store_integer(int32_t& v) {
    int32_t n = 0;
    if (!read_integer(CONTENT_IDF, n)) {
        fail_number(TAG_IDF, CONTENT_IDF);
        return Row::Fail;
    }
    v = n;
    return Row::Done;
}

// With five values and a list of 3, Cut stores the first three and answers Done, while NoPlace
// fails and stores none.
Row store_reals(idf_real_list& l, Overflow overflow) {
    std::vector<float> values;
    if (!GET_REAL_ARRAY_INTAG_IDF(values)) return Row::Fail;
    // An array tag without values needs no list, so it passes even when none is allocated.
    if (!l.is_allocated() && !values.empty()) return no_place();
    if (static_cast<int32_t>(values.size()) > l.size && overflow == Overflow::NoPlace)
        return no_place();
    const int32_t n = std::min<int32_t>(l.size, static_cast<int32_t>(values.size()));
    for (int32_t k = 1; k <= n; ++k) l(k) = values[static_cast<size_t>(k - 1)];
    return Row::Done;
}

Row store_counted_reals(idf_real_list& l, const std::string& path, const char* count_name,
                        int32_t expected) {
    std::vector<float> values;
    if (!GET_REAL_ARRAY_INTAG_IDF(values)) return Row::Fail;
    // The check reads NVALUES_IDF, which belongs to the array just read, so it has to follow the
    // reading and come before the first value is stored.
    if (store_point_count_check(path, count_name, expected) != Row::Done) return Row::Fail;
    // The number of values can equal the expected count and still be more than the list was given
    // room for.
    if (static_cast<int32_t>(values.size()) > l.size) return no_place();
    for (int32_t k = 1; k <= NVALUES_IDF; ++k) l(k) = values[static_cast<size_t>(k - 1)];
    return Row::Done;
}

Row store_texts(idf_text20_list& l, Overflow overflow) {
    std::vector<std::string> values;
    if (!GET_CHARACTER_ARRAY_INTAG_IDF(values, 20)) return Row::Fail;
    if (!l.is_allocated() && !values.empty()) return no_place();
    if (static_cast<int32_t>(values.size()) > l.size && overflow == Overflow::NoPlace)
        return no_place();
    const int32_t n = std::min<int32_t>(l.size, static_cast<int32_t>(values.size()));
    for (int32_t k = 1; k <= n; ++k) l(k) = values[static_cast<size_t>(k - 1)];
    return Row::Done;
}

// lineaxis is not among these although axis_of knows it, so a row that tests with is_axis passes a
// lineaxis over.
bool is_axis(const std::string& t) {
    return t == "xaxis" || t == "xerroraxis" || t == "yaxis" || t == "yerroraxis";
}

// The answer is null for a tag that is no axis; a caller that dereferences it without looking must
// have tested the tag first, as pbp_rows does with is_axis.
idf_axis* axis_of(idf_xydata& b, const std::string& t) {
    if (t == "lineaxis") return &b.lineaxis;
    if (t == "xaxis") return &b.xaxis;
    if (t == "xerroraxis") return &b.xerroraxis;
    if (t == "yaxis") return &b.yaxis;
    if (t == "yerroraxis") return &b.yerroraxis;
    return nullptr;
}

// Every tag but axisname is taken as the unit, so the caller has to let only axisname and axisunit
// through.
Row store_axis_text(idf_axis& a) {
    if (TAG_IDF == "axisname") return store(a.axisname);
    return store(a.axisunit);
}

Row store_point_count_check(const std::string& path, const char* count_name, int32_t expected) {
    if (NVALUES_IDF == expected) return Row::Done;
    set_error("Number of points in " + path + " not equal to " + count_name);
    return Row::Fail;
}

namespace {

// ---- users, notes, description, elements and molecules ----

Row head_rows() {
    const std::string& t = TAG_IDF;
    const int32_t d = depth();
    // Users and notes sit one group deeper than sample, in users or notes, so at depth 2 the test
    // looks at depth 1.
    if ((t == "user" || t == "note") && at(d - 1) == "sample") {
        const bool user = t == "user";
        idf_text100_list& l = user ? SAMPLE.usersnotes.users.user : SAMPLE.usersnotes.notes.note;
        int32_t& c = user ? counter.nusers : counter.nnotes;
        ++c;
        if (c > l.size) return no_place();
        return store(l(c));
    }
    if (t == "description" && at(d) == "sample") return store(SAMPLE.description);
    if (at(2) == "elementsandmolecules" && (at(4) == "element" || at(4) == "molecule") &&
        (t == "name" || (t == "density" && d == 4))) {
        const bool element = at(4) == "element";
        auto& em = SAMPLE.elementsandmolecules;
        int32_t& c = element ? counter.nelements : counter.nmolecules;
        const int32_t size = element ? em.elements.element.size : em.molecules.molecule.size;
        if (t == "name") {
            if (blank_content()) return refuse_blank_name();
            // The name begins the record, so it alone steps the counter. A list of 3 takes the
            // names that bring c to 1, 2 and 3; the fourth makes it 4 and ends the read.
            ++c;
            if (c > size) return no_place();
            places.element_named = true;
            return element ? store(em.elements.element(c).name)
                           : store(em.molecules.molecule(c).name);
        }
        // Both tests are needed: the flag tells that this element or molecule has had its name,
        // the range that the index lies in the list.
        if (!places.element_named || c < 1 || c > size) return no_place();
        return store_quantity(element ? em.elements.element(c).density
                                      : em.molecules.molecule(c).density);
    }
    return Row::Skip;
}

// ---- the structure ----

Row layered_rows() {
    const std::string& t = TAG_IDF;
    const int32_t d = depth();
    auto& ls = SAMPLE.structure.layeredstructure;
    if (at(3) != "layeredstructure") return Row::Skip;
    if (t == "equationoverlays") return store(ls.equationoverlays);
    if (t == "roughness") return store(ls.roughness);
    auto& layers = ls.layers.layer;
    const bool quantity = t == "layerthickness" || t == "layeruniformity" || t == "layerdensity";
    if (quantity && d == 5 && at(2) == "structure") {
        if (t == "layerthickness") {
            // Only a thickness above 0 begins a layer: the count of the layers takes no other,
            // and the writer leaves out a thickness of 0 and so the beginning of its layer.
            idf_quantity thickness;
            // The quantity goes to a local first, so a thickness that is refused neither steps the
            // layer counter nor changes a layer.
            if (store_quantity(thickness) != Row::Done) return Row::Fail;
            // Written as a negated comparison, the test also refuses a value that is not a number,
            // which <= 0 would let through.
            if (!(thickness.value > 0)) {
                set_error("tag layerthickness is not greater than 0, in entry " +
                          first_chars(ENTRYTEXT_IDF, 100));
                return Row::Fail;
            }
            ++counter.nlayers;
            if (counter.nlayers > layers.size) return no_place();
            idf_layer& layer = layers(counter.nlayers);
            // The entries of a layer are appended after these counts, so they start from 0 for
            // each layer; otherwise the first name would land behind whatever count the tree held.
            layer.layerelements.nlayerelement = 0;
            layer.layermolecules.nlayermolecule = 0;
            places.layer_begun = true;
            places.entry_index = 0;
            layer.layerthickness = thickness;
            return Row::Done;
        }
        const int32_t l = counter.nlayers;
        // A uniformity or density that comes before the thickness is refused here, since nlayers
        // still points at the layer before.
        if (!places.layer_begun || l < 1 || l > layers.size) return no_place();
        return store_quantity(t == "layeruniformity" ? layers(l).layeruniformity
                                                     : layers(l).layerdensity);
    }
    if ((t == "name" || t == "concentration") && d == 7 &&
        (at(7) == "layerelement" || at(7) == "layermolecule")) {
        const int32_t l = counter.nlayers;
        if (!places.layer_begun || l < 1 || l > layers.size) return no_place();
        idf_layer& layer = layers(l);
        const bool element = at(7) == "layerelement";
        // n refers to the count in the tree itself, the one write_layer later loops to, so storing
        // a name also keeps that count right.
        int32_t& n =
            element ? layer.layerelements.nlayerelement : layer.layermolecules.nlayermolecule;
        const int32_t size = element ? layer.layerelements.layerelement.size
                                     : layer.layermolecules.layermolecule.size;
        if (t == "name") {
            if (blank_content()) return refuse_blank_name();
            // The room is tested before the count is stepped, so a full list ends the read with
            // its count still within its size.
            if (n + 1 > size) return no_place();
            places.entry_index = ++n;
            places.entry_named = true;
            return element ? store(layer.layerelements.layerelement(n).name)
                           : store(layer.layermolecules.layermolecule(n).name);
        }
        const int32_t k = places.entry_index;
        if (!places.entry_named || k < 1 || k > size) return no_place();
        return store_quantity(element ? layer.layerelements.layerelement(k).concentration
                                      : layer.layermolecules.layermolecule(k).concentration);
    }
    return Row::Skip;
}

// The points and axes go to the staging block pbpstaging_idf and not straight into the tree; only
// the element name is stored in its final place.
Row pbp_rows() {
    const std::string& t = TAG_IDF;
    const int32_t d = depth();
    if (at(3) != "pointbypointstructure") return Row::Skip;
    idf_xydata& b = pbpstaging_idf;
    if (t == "elementname" && innermost() == "pbpelement") {
        if (blank_content()) return refuse_blank_name();
        ++counter.npbp_element;
        // Profiles are numbered within their element, so the number starts again with each new
        // one. The pair of counters then picks the expected number of points below.
        counter.npbp = 0;
        auto& elements = SAMPLE.structure.pointbypointstructure.pbpelement;
        if (counter.npbp_element > elements.size) return no_place();
        return store(elements(counter.npbp_element).elementname);
    }
    if ((t == "axisname" || t == "axisunit") && d == 6 && is_axis(at(6)))
        return store_axis_text(*axis_of(b, at(6)));
    if (d == 5 && at(5) == "pbp" && (t == "x" || t == "xerror" || t == "y" || t == "yerror")) {
        idf_real_list& l = t == "x" ? b.x : t == "xerror" ? b.xerror : t == "y" ? b.y : b.yerror;
        // every list of the profile holds as many values as its x: a shorter y would be
        // filled up with zeros that the file does not hold
        const Row r = store_counted_reals(
            l,
            "sample%structure%pointbypointstructure%pbpelement(npbp_element_idf_counter)%"
            "pbp(npbp_idf_counter)%" + t,
            "nlayerspbp_idf", NLAYERSPBP_IDF.get(counter.npbp_element, counter.npbp));
        // The x array alone sets the number of points; the other three were held to the same
        // expected count and need not set it again.
        if (r == Row::Done && t == "x") b.npoints = NVALUES_IDF;
        return r;
    }
    if (t == "qvr:iong") return store_integer(b.iong);
    return Row::Skip;
}

Row structure_rows() {
    if (TAG_IDF == "crystalstructure" && depth() == 2 && at(2) == "structure")
        return store(SAMPLE.structure.crystalstructure);
    // The two structures ask for different groups at depth 3, so at most one of them can take a
    // tag.
    Row r = layered_rows();
    if (r != Row::Skip) return r;
    return pbp_rows();
}

}  // namespace

// False means that the read has to end. A tag that no row takes answers true, just as a stored one
// does.
bool READ_FILE_IDF_ACTUALLYREADONEVALUE() {
    IDF_OK = kTrue;
    IDF_ERROR.blank();
    Row r = head_rows();
    if (r == Row::Skip) r = structure_rows();
    if (r == Row::Skip) r = spectrum_rows();
    if (r == Row::Fail) {
        // IDF_OK was set true at the start, so if it is still true after a failure, no row has
        // left a message and the general one is given.
        if (is_true(IDF_OK)) fail_no_place();  // a row that failed without a message
        return false;
    }
    IDF_OK = kTrue;
    return true;
}

}  // namespace sarnow::core
