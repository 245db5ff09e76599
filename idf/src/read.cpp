// READ_FILE_IDF and its passes, and GET_NSAMPLES_IDF.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_set>

#include "idf/src/reader.hpp"

namespace sarnow::core {

std::string file_argument(const char* text);

namespace {

// ---- shared frame of the first-pass routines ----

bool start_pass(const std::string& name) {
    for (auto& open : TAGOPEN_IDF.v) open = kFalse;
    IDF_OK = kFalse;
    IDF_ERROR.blank();
    if (!tables_guard_passes()) return false;
    if (!UNIT_IDF.open(name)) {
        set_error("file " + name + " does not exist");
        UNIT_IDF.close();
        return false;
    }
    return true;
}

bool end_pass(bool ok) {
    UNIT_IDF.close();
    return ok;
}

// The nesting that the validator demands, with its messages: a data tag opens and closes in
// its entry, and a closing tag closes the innermost open one. A stray closing tag would end a
// record early or leave the values after it in another record (after a stray </pbp> the
// profile would be stored without them). Inside a sample the closing root tag is left to the
// callers, which end the read there.
bool entry_nests(bool root_left = true) {
    if (NTAG_IDF > 0 && !is_true(TAGISGROUP_IDF(NTAG_IDF)) && !ENTRYWHOLE_IDF) {
        set_error("group tag " + TAG_IDF + " does not open and close in entry " +
                  first_chars(CONTENT_IDF, 100));
        return false;
    }
    if (ENTRYWHOLE_IDF || !ENTRYCLOSES_IDF || (root_left && TAG_IDF == "idf")) return true;
    if (TAG_IDF == open_tag(NOPENTAGS_IDF)) return true;
    set_error((NTAG_IDF > 0 ? "group tag " : "tag ") + TAG_IDF + " closed but tag " +
              open_tag(NOPENTAGS_IDF) + " was open");
    return false;
}

// Where the walk to a sample stood before the opening entry of a sample of the held file.
struct SampleStart {
    size_t record;
    std::vector<std::string> tags, prefixes;
    int32_t depth;
    bool in_root;
};
struct SampleStarts {
    unsigned long generation = 0;
    std::vector<SampleStart> starts;  // sample k at k - 1
};
SampleStarts sample_starts;

// Whether the sample that skip_to_sample reached is an empty entry (<sample></sample>, on one
// line or two, or <sample/>): it holds nothing, and the walks end at once.
bool sample_empty = false;

// Reads up to the opening of sample number `sample`, following the nesting of the file until
// its root closes. In a held file the walk begins at the latest sample start it passed before,
// and goes on as it went then: walking from the beginning for every sample of a file would take
// time in the square of the number of its samples.
bool skip_to_sample(int32_t sample) {
    int32_t n = 0;
    OPENTAGS_IDF.clear();
    OPENPREFIXES_IDF.clear();
    NOPENTAGS_IDF = 0;
    bool in_root = true;
    const bool held = UNIT_IDF.held();
    std::vector<SampleStart>& starts = sample_starts.starts;
    if (held) {
        if (sample_starts.generation != UNIT_IDF.generation()) {
            starts.clear();
            sample_starts.generation = UNIT_IDF.generation();
        }
        const int32_t k = std::min(sample, static_cast<int32_t>(starts.size()));
        if (k >= 1) {
            const SampleStart& at = starts[static_cast<size_t>(k - 1)];
            UNIT_IDF.seek(at.record);
            OPENTAGS_IDF = at.tags;
            OPENPREFIXES_IDF = at.prefixes;
            NOPENTAGS_IDF = at.depth;
            in_root = at.in_root;
            n = k - 1;
        }
    } else {
        starts.clear();
    }
    size_t record = 0;
    while (true) {
        if (held) record = UNIT_IDF.position();
        READ_NEXT_ENTRY_IDF();
        if (!is_true(IDF_OK)) {
            // the end of a document that holds no sample at all
            if (n == 0 && IDF_ERROR.str() == "found end of file without </idf> tag appearing")
                set_error("file holds no sample");
            return false;
        }
        if (TAG_IDF == "sample" && NOPENTAGS_IDF > 0 && (ENTRYOPENS_IDF || ENTRYWHOLE_IDF)) {
            ++n;
            if (held && static_cast<size_t>(n) == starts.size() + 1)
                starts.push_back({record, OPENTAGS_IDF, OPENPREFIXES_IDF, NOPENTAGS_IDF, in_root});
            if (n == sample) {
                sample_empty = ENTRYWHOLE_IDF;
                return true;
            }
        }
        if (!in_root) continue;
        const bool group = NTAG_IDF == 0 || is_true(TAGISGROUP_IDF(NTAG_IDF));
        if (!entry_nests(false)) return false;
        if (ENTRYWHOLE_IDF || !group) continue;
        if (ENTRYOPENS_IDF) {
            push_open_tag(TAG_IDF, "");
        } else if (ENTRYCLOSES_IDF) {
            pop_open_tag();
            in_root = NOPENTAGS_IDF > 0;
        }
    }
}

void set_open(const std::string& tag, bool open) {
    const int32_t row = GET_IDFNTAG_IDF(tag);
    if (row > 0) TAGOPEN_IDF(row) = logical(open);
}

bool is_open(const char* name) {
    return IS_TAG_OPEN_IDF(name);
}

bool unspecified(const std::string& name) {
    set_error("unspecified error reading file " + name);
    return false;
}

// Walks the sample, calling count() for every entry that opens or is whole.
template <class Count>
bool walk_sample(const std::string& name, int32_t sample, Count&& count) {
    if (!skip_to_sample(sample)) return false;
    if (sample_empty) {
        IDF_OK = kTrue;
        return true;
    }
    start_stack("sample");
    set_open("sample", true);
    while (true) {
        READ_NEXT_ENTRY_IDF();
        if (!is_true(IDF_OK)) return false;
        if (!entry_nests()) return false;
        if (NTAG_IDF > 0) {
            GET_ATTRIBUTES_IDF();
            IDF_OK = kTrue;
            IDF_ERROR.blank();
            if (is_true(TAGISGROUP_IDF(NTAG_IDF)) && !ENTRYWHOLE_IDF) {
                if (ENTRYOPENS_IDF) {
                    push_open_tag(TAG_IDF, "idf");
                    set_open(TAG_IDF, true);
                } else if (ENTRYCLOSES_IDF && TAG_IDF == open_tag(NOPENTAGS_IDF)) {
                    pop_open_tag();
                    set_open(TAG_IDF, false);
                    if (TAG_IDF == "sample") {
                        IDF_OK = kTrue;
                        return true;
                    }
                }
            }
            if ((ENTRYOPENS_IDF || ENTRYWHOLE_IDF) && !count()) return false;
        } else if (!ENTRYWHOLE_IDF) {
            if (ENTRYOPENS_IDF) {
                push_open_tag(TAG_IDF, "");
            } else if (ENTRYCLOSES_IDF && TAG_IDF == open_tag(NOPENTAGS_IDF)) {
                pop_open_tag();
            }
        }
        if (trim(ENTRYTEXT_IDF) == "</idf>") return unspecified(name);
    }
}

int32_t number_of_values() {
    GET_NDATAPOINTS_INTAG_IDF();
    return NVALUES_IDF;
}

bool integer_content(int32_t& v) {
    v = 0;
    if (read_integer(CONTENT_IDF, v)) return true;
    fail_number(TAG_IDF, CONTENT_IDF);
    return false;
}

void add_count(CountArray& a, int32_t i, int32_t j = 1, int32_t k = 1) {
    store_count(a, i, j, k, a.get(i, j, k) + 1);
}

}  // namespace

// ---- the document head ----

bool READ_FILE_IDF_USERSNOTES_ATTRIBUTES(const std::string& name) {
    if (!start_pass(name)) return false;
    // reads the head, entry by entry, up to the first sample or repository
    auto scan = [](auto&& entry) {
        while (true) {
            READ_NEXT_ENTRY_IDF();
            if (!is_true(IDF_OK)) return false;
            if (TAG_IDF == "sample" || TAG_IDF == "repository" ||
                (TAG_IDF == "idf" && (ENTRYCLOSES_IDF || ENTRYWHOLE_IDF)))
                return true;
            if (!entry()) return false;
        }
    };
    idf_users& users = USERSNOTES.users;
    idf_notes& notes = USERSNOTES.notes;
    idf_updatetimes& times = ATTRIBUTES.updatetimes;
    users.nusers = notes.nnotes = times.nupdatetimes = 0;
    if (!scan([&] {
            if (TAG_IDF == "user") ++users.nusers;
            if (TAG_IDF == "note") ++notes.nnotes;
            if (TAG_IDF == "updatetime") ++times.nupdatetimes;
            return true;
        }))
        return end_pass(false);
    UNIT_IDF.rewind();
    if (!make_list(notes.note, notes.nnotes, "problem allocating usersnotes%notes%note") ||
        !make_list(users.user, users.nusers, "problem allocating usersnotes%users%user"))
        return end_pass(false);
    users.nusers = notes.nnotes = times.nupdatetimes = 0;
    for (auto& t : notes.note) t.blank();
    for (auto& t : users.user) t.blank();
    for (auto& t : times.updatetime) t.blank();
    ATTRIBUTES.idfversion.blank();
    ATTRIBUTES.filename.blank();
    ATTRIBUTES.createtime.blank();
    ATTRIBUTES.code.blank();
    ATTRIBUTES.version.blank();
    const bool ok = scan([&] {
        const std::string& v = CONTENT_IDF;
        const std::string& t = TAG_IDF;
        // every text of the head is a field of 100 characters, the file name one of 1000
        const size_t width = t == "filename" ? 1000 : 100;
        const bool head_text = t == "user" || t == "note" || t == "idfversion" || t == "filename" ||
                               t == "createtime" || t == "code" || t == "version" ||
                               t == "updatetime";
        if (head_text && !text_fits(v, width)) return false;
        if (t == "user" && users.nusers < users.user.size) users.user(++users.nusers) = v;
        if (t == "note" && notes.nnotes < notes.note.size) notes.note(++notes.nnotes) = v;
        if (t == "idfversion") ATTRIBUTES.idfversion = v;
        if (t == "filename") ATTRIBUTES.filename = v;
        if (t == "createtime") ATTRIBUTES.createtime = v;
        if (t == "code") ATTRIBUTES.code = v;
        if (t == "version") ATTRIBUTES.version = v;
        // the head holds the first hundred update times
        if (t == "updatetime" && times.nupdatetimes < 100)
            times.updatetime[times.nupdatetimes++] = v;
        return true;
    });
    return end_pass(ok);
}

// ---- counting the sample ----

bool READ_FILE_IDF_DIMENSIONS_NGEOMETRIES(const std::string& name, int32_t sample) {
    if (!start_pass(name)) return false;
    IDFNELEMENTS = IDFNMOLECULES = IDFNSPECTRA = NPBP_ELEMENT_IDF = 0;
    const bool ok = walk_sample(name, sample, [] {
        const std::string& t = TAG_IDF;
        if (t == "element" && is_open("elementsandmolecules") && is_open("elements"))
            ++IDFNELEMENTS;
        if (t == "molecule" && is_open("elementsandmolecules") && is_open("molecules"))
            ++IDFNMOLECULES;
        if (t == "pbpelement" && is_open("pointbypointstructure") && ENTRYOPENS_IDF)
            ++NPBP_ELEMENT_IDF;
        if (t == "x" && is_open("pbpelement") && is_open("pointbypointstructure"))
            nlayerspbpmax_idf = std::max(nlayerspbpmax_idf, number_of_values());
        if (t == "spectrum" && is_open("spectra")) ++IDFNSPECTRA;
        return true;
    });
    return end_pass(ok);
}

bool READ_FILE_IDF_DIMENSIONS(const std::string& name, int32_t sample) {
    if (!start_pass(name)) return false;
    SAMPLE.usersnotes.users.nusers = 0;
    SAMPLE.usersnotes.notes.nnotes = 0;
    IDFNSPECTRA = NLAYERS_IDF = NPBP_ELEMENT_IDF = NLAYERFOIL_AUX_IDF = 0;
#define SARNOW_CLEAR(array, kind, bound, exported) SARNOW_CLEAR_##kind(array)
#define SARNOW_CLEAR_Count(array) \
    for (long n = 0; n < array.count(); ++n) array.data[n] = 0;
#define SARNOW_CLEAR_Text8(array) \
    for (long n = 0; n < array.count(); ++n) array.data[n].blank();
#define SARNOW_CLEAR_Text6(array)
    SARNOW_COUNT_ARRAYS(SARNOW_CLEAR)
#undef SARNOW_CLEAR
#undef SARNOW_CLEAR_Count
#undef SARNOW_CLEAR_Text8
#undef SARNOW_CLEAR_Text6
    const bool ok = walk_sample(name, sample, [&] {
        const std::string& t = TAG_IDF;
        const bool opens = ENTRYOPENS_IDF;
        if (t == "spectrum" && is_open("spectra")) ++IDFNSPECTRA;
        const int32_t i = IDFNSPECTRA;
        const int32_t j = NSIMULATION_IDF.get(i);
        if (t == "user" && NOPENTAGS_IDF == 2 && is_open("sample") && is_open("users"))
            ++SAMPLE.usersnotes.users.nusers;
        if (t == "note" && NOPENTAGS_IDF == 2 && is_open("sample") && is_open("notes"))
            ++SAMPLE.usersnotes.notes.nnotes;
        // The layers are those that the storing pass begins, at a thickness: a count given
        // among them (between two layer groups) must not restart or raise theirs. The frame
        // has checked that the count agrees with them.
        int32_t given = 0;
        if (t == "nlayers" && is_open("structure") && is_open("layeredstructure") &&
            !integer_content(given))
            return false;
        if (t == "layerthickness" && is_open("structure") && is_open("layeredstructure") &&
            is_open("layer")) {
            // read as the storing pass reads it, so that both refuse the same contents
            READ_IDF_REALQUANTITY();
            if (!is_true(IDF_OK)) return false;
            if (QUANTITY_IDF.value > 0) ++NLAYERS_IDF;
        }
        if (t == "pbpelement" && is_open("pointbypointstructure") && opens) ++NPBP_ELEMENT_IDF;
        // A profile is counted where the storing pass begins one, at its pbp (empty or not),
        // and its values at its x: an x elsewhere in the element would count a profile that
        // is never filled, and is read past.
        const bool in_element = is_open("pbpelement") && is_open("pointbypointstructure");
        if (t == "pbp" && in_element) add_count(NPBP_IDF, NPBP_ELEMENT_IDF);
        if (t == "x" && in_element && is_open("pbp") && open_tag(NOPENTAGS_IDF) == "pbp") {
            const int32_t p = NPBP_ELEMENT_IDF;
            store_count(NLAYERSPBP_IDF, p, NPBP_IDF.get(p), number_of_values());
        }
        if (t == "x" && is_open("beamchargestate") && is_open("beam"))
            store_count(nbeamchargestate_idf, i, number_of_values());
        if (t == "y" && is_open("data") && (is_open("simpledata") || is_open("linedata")))
            store_count(NDATAPOINTS_IDF, i, number_of_values());
        if (t == "complexdata" && is_open("spectrum") && is_open("data") && opens)
            store_count(NDATAPOINTS_IDF, i, 0);
        // an empty entry counts as the storing pass takes it, as an entry
        if (t == "dataentry" && (opens || ENTRYWHOLE_IDF) && is_open("complexdata") &&
            is_open("data"))
            add_count(NDATAPOINTS_IDF, i);
        if (t == "datadimensionx" && is_open("complexdata") && is_open("data")) {
            int32_t v;
            if (!integer_content(v)) return false;
            store_count(DATADIMENSIONX_IDF, i, v);
        }
        if (t == "datadimensiony" && is_open("complexdata") && is_open("data")) {
            int32_t v;
            if (!integer_content(v)) return false;
            store_count(DATADIMENSIONY_IDF, i, v);
        }
        if (t == "y" && is_open("simulation") && is_open("simulations") &&
            (is_open("simpledata") || is_open("linedata")))
            store_count(NSIMPOINTS_IDF, i, j, number_of_values());
        if (t == "complexdata" && is_open("simulation") && opens)
            store_count(NSIMPOINTS_IDF, i, j, 0);
        if (t == "datadimensionx" && is_open("complexdata") && is_open("simulation")) {
            int32_t v;
            if (!integer_content(v)) return false;
            store_count(SIMDIMENSIONX_IDF, i, j, v);
        }
        if (t == "datadimensiony" && is_open("complexdata") && is_open("simulation")) {
            int32_t v;
            if (!integer_content(v)) return false;
            store_count(SIMDIMENSIONY_IDF, i, j, v);
        }
        if (t == "dataentry" && is_open("complexdata") && is_open("simulation"))
            add_count(NSIMPOINTS_IDF, i, j);
        if (t == "slit" && is_open("slitsbeforesample") && is_open("spectrum"))
            add_count(NSLITSBEFORESAMPLE_IDF, i);
        if (t == "slit" && is_open("slitsaftersample") && is_open("spectrum"))
            add_count(NSLITSAFTERSAMPLE_IDF, i);
        // The layers of a foil or layer stack and the elements of each. A layer's number is
        // its place among all the layers of its foil, counted so far: the storing pass goes on
        // counting them where a foil's layers are split over two groups, or the foil is given
        // twice, so a layer's elements are counted for the layer they are stored in.
        struct Foil {
            const char* group;
            const char* within;
            CountArray& layers;
            CountArray& elements;
        };
        static const Foil foils[] = {
            {"beamfoil", "beam", NBEAMFOILLAYERS_IDF, NBEAMFOILELS_IDF},
            {"stoppingfoil", "detection", NSTOPPINGFOILLAYERS_IDF, NSTOPPINGFOILELS_IDF},
            {"entrancewindow", "detection", NENTRANCEWINDOW_IDF, NENTRANCEWINDOWELS_IDF},
            {"detectorlayers", "detection", NDETECTORLAYERS_IDF, NDETECTORLAYERSELS_IDF},
            {"startfoil", "detection", NTOFSTARTFOIL_IDF, NTOFSTARTFOILELS_IDF},
            {"stopfoil", "detection", NTOFSTOPFOIL_IDF, NTOFSTOPFOILELS_IDF},
        };
        auto foil_open = [&]() -> const Foil* {
            for (const Foil& f : foils)
                if (is_open(f.group) && is_open(f.within)) return &f;
            return nullptr;
        };
        if (t == "layer") {
            if (const Foil* f = foil_open()) {
                add_count(f->layers, i);
                NLAYERFOIL_AUX_IDF = f->layers.get(i);
            }
        }
        if (t == "deadlayer") store_count(NDEADLAYER_IDF, i, 1);
        if (t == "layerelement") {
            if (is_open("deadlayer") && is_open("detection"))
                add_count(NDEADLAYERELS_IDF, i);
            else if (const Foil* f = foil_open())
                add_count(f->elements, i, f->layers.get(i));
        }
        if (t == "detectorefficiency" && is_open("calibrations"))
            add_count(NDETECTOREFFICIENCY_IDF, i);
        const int32_t k = NDETECTOREFFICIENCY_IDF.get(i);
        if (t == "y" && is_open("detectorefficiency"))
            store_count(NDETECTOREFFICIENCYENTRIES_IDF, i, k, number_of_values());
        if (t == "efficiencymode" && is_open("detectorefficiency"))
            store_mode(efficiencymode_idf, i, k, CONTENT_IDF);
        if (t == "detectorresolution" && is_open("calibrations"))
            add_count(NDETECTORRESOLUTION_IDF, i);
        if (t == "resolutionparameter" && is_open("calibrations"))
            add_count(NRESOLUTIONPARAMETER_IDF, i, NDETECTORRESOLUTION_IDF.get(i));
        if (t == "energycalibration" && is_open("calibrations"))
            add_count(NENERGYCALIBRATION_IDF, i);
        if (t == "calibrationparameter" && is_open("calibrations"))
            add_count(NCALIBRATIONPARAMETER_IDF, i, NENERGYCALIBRATION_IDF.get(i));
        if (t == "reaction" && is_open("reactions")) add_count(NREACTION_IDF, i);
        auto set_mode = [](Mode8Array& a, int32_t x, int32_t y, std::string_view mode) {
            store_mode(a, x, y, mode);
        };
        if (t == "datamode" && is_open("data")) set_mode(datamode_idf, i, 1, CONTENT_IDF);
        const char* block = t == "simpledata"    ? "simple"
                            : t == "linedata"    ? "line"
                            : t == "complexdata" ? "complex"
                            : t == "datafile"    ? "datafile"
                                                 : nullptr;
        if (block) {
            if (is_open("data"))
                set_mode(datamode_idf, i, 1, block);
            else if (is_open("simulation"))
                set_mode(simdatamode_idf, i, j, block);
        }
        if (t == "simulation" && is_open("process") && is_open("simulations"))
            add_count(NSIMULATION_IDF, i);
        const int32_t js = NSIMULATION_IDF.get(i);
        if (t == "crosssection" && is_open("process") && is_open("physics"))
            add_count(NCROSSSECTION_IDF, i, js);
        if (t == "y" && is_open("physics") && is_open("crosssectiondata"))
            store_count(NCROSSSECTIONPOINTS_IDF, i, js, NCROSSSECTION_IDF.get(i, js),
                        number_of_values());
        if (t == "stoppingpower" && is_open("process") && is_open("physics"))
            add_count(NSTOPPINGPOWER_IDF, i, js);
        if (t == "y" && is_open("physics") && is_open("stoppingpowerdata"))
            store_count(NSTOPPINGPOWERPOINTS_IDF, i, js, NSTOPPINGPOWER_IDF.get(i, js),
                        number_of_values());
        if (t == "energyspread" && is_open("process") && is_open("physics"))
            add_count(NENERGYSPREAD_IDF, i, js);
        if (t == "y" && is_open("physics") && is_open("energyspreaddata"))
            store_count(NENERGYSPREADPOINTS_IDF, i, js, NENERGYSPREAD_IDF.get(i, js),
                        number_of_values());
        return true;
    });
    return end_pass(ok);
}

// ---- the storing pass ----

namespace {

bool one_of(const std::string& s, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (s == n) return true;
    return false;
}

void clear_pbp_block() {
    idf_xydata& b = pbpstaging_idf;
    b.xaxis.axisname.blank();
    b.xaxis.axisunit.blank();
    b.xerroraxis.axisname.blank();
    b.xerroraxis.axisunit.blank();
    b.yaxis.axisname.blank();
    b.yaxis.axisunit.blank();
    b.yerroraxis.axisname.blank();
    b.yerroraxis.axisunit.blank();
    b.npoints = 0;
    b.iong = 0;
    for (auto& t : b.line) t.blank();
    for (auto* l : {&b.x, &b.xerror, &b.y, &b.yerror})
        for (float& v : *l) v = 0;
}

// The groups that begin a record of their own each time they open: the entries of the lists of
// the tree. Every other group fills the one record its parent holds, however often it is given.
bool begins_record(const std::string& tag) {
    // clang-format off
    static const std::unordered_set<std::string> records = {
        "sample", "element", "molecule", "layer", "layerelement", "layermolecule", "pbpelement",
        "pbp", "spectrum", "slit", "detectorefficiency", "detectorresolution", "energycalibration",
        "reaction", "axis", "dataentry", "simulation", "crosssection", "stoppingpower",
        "energyspread"};
    // clang-format on
    return records.count(tag) > 0;
}

// The groups opened so far in each record, with the reader counters as they stood when each
// closed. A group given again where it fills the same record (a second <energycalibrations> in
// one <calibrations>, a second <calibrations> in one spectrum) goes on from where it closed
// before, and so do the list groups inside it: the first pass counted the entries of both, and
// starting the count again would store the second's entries over the first's and leave the
// last ones empty.
struct SeenGroup {
    std::vector<std::pair<std::string, size_t>> groups;  // the groups seen in it, by tag
    Counters at_close{};
    bool closed = false;
    bool record = false;  // it began a record, and nothing outside it is met again
};
std::vector<SeenGroup> seen_groups;  // every group met, the sample first
std::vector<size_t> open_seen;       // the entry of each open group, innermost last

void start_seen_groups() {
    seen_groups.assign(1, {});
    open_seen.assign(1, 0);
}

// Notes the opening of `tag` in the innermost open group; the counters at the close of the same
// group before, where it fills the same record, or nothing when it begins anew. A group of
// another namespace holds nothing that is read: it is taken as a record of its own.
std::optional<Counters> note_opening(const std::string& tag, bool foreign = false) {
    if (open_seen.empty()) start_seen_groups();
    const size_t parent = open_seen.back();
    const bool record = foreign || begins_record(tag);
    if (!record) {
        for (const auto& [name, index] : seen_groups[parent].groups) {
            if (name != tag) continue;
            open_seen.push_back(index);
            const SeenGroup& g = seen_groups[index];
            return g.closed ? std::optional<Counters>(g.at_close) : std::nullopt;
        }
    }
    const size_t index = seen_groups.size();
    seen_groups.emplace_back();
    if (record)
        seen_groups[index].record = true;
    else
        seen_groups[parent].groups.emplace_back(tag, index);
    open_seen.push_back(index);
    return std::nullopt;
}

void note_closing() {
    if (open_seen.size() < 2) return;
    const size_t index = open_seen.back();
    open_seen.pop_back();
    // what a record holds is met only while it is open: its entries go, so that the groups
    // kept stay as few as the open records hold, however long the file
    if (seen_groups[index].record) {
        seen_groups.resize(index);
        return;
    }
    SeenGroup& g = seen_groups[index];
    g.at_close = counter;
    g.closed = true;
}

void opening_rules() {
    const std::optional<Counters> last = note_opening(open_tag(NOPENTAGS_IDF));
    // the counter of a list group's entries: 0 when the group first opens in its parent,
    // else where it stood when the group closed before
    auto restart = [&](int32_t Counters::*field) { counter.*field = last ? *last.*field : 0; };
    const int32_t d = NOPENTAGS_IDF;
    const std::string& t = open_tag(d);
    const std::string parent = open_tag(d - 1), up2 = open_tag(d - 2), up3 = open_tag(d - 3),
                      up4 = open_tag(d - 4);
    Counters& c = counter;
    if (t == "spectrum") {
        ++c.nspectra;
        c.nsimulation = 0;
    }
    if (t == "simulation" && parent == "simulations") {
        ++c.nsimulation;
        c.ncrosssection = c.nstoppingpower = c.nenergyspread = 0;
    }
    if (up4 == "simulations") {
        if (t == "crosssection") ++c.ncrosssection;
        if (t == "stoppingpower") ++c.nstoppingpower;
        if (t == "energyspread") ++c.nenergyspread;
    }
    if (one_of(t, {"slitsbeforesample", "slitsaftersample"})) restart(&Counters::nslits);
    if (t == "slit" && one_of(parent, {"slitsbeforesample", "slitsaftersample"})) ++c.nslits;
    const std::initializer_list<const char*> foils = {"beamfoil", "stoppingfoil", "detector",
                                                      "tof"};
    if (one_of(t, {"foillayers", "entrancewindow", "detectorlayers", "startfoil", "stopfoil"}) &&
        one_of(parent, foils))
        restart(&Counters::nfoillayers);
    if (t == "layer" && one_of(up2, foils)) ++c.nfoillayers;
    if (t == "layerelements" && (one_of(up3, foils) || up2 == "detector"))
        restart(&Counters::nfoillayerels);
    if (t == "layerelement" && (one_of(up4, foils) || up3 == "detector")) ++c.nfoillayerels;
    if (t == "detectorefficiencies") restart(&Counters::ndetectorefficiency);
    if (t == "detectorefficiency" && parent == "detectorefficiencies") ++c.ndetectorefficiency;
    if (t == "detectorresolutions") restart(&Counters::ndetectorresolution);
    if (t == "detectorresolution" && parent == "detectorresolutions") ++c.ndetectorresolution;
    if (t == "energycalibrations") restart(&Counters::nenergycalibration);
    if (t == "energycalibration" && parent == "energycalibrations") ++c.nenergycalibration;
    if (one_of(t, {"resolutionparameters", "calibrationparameters"}))
        restart(&Counters::nparameter);
    if (t == "reactionlist" && parent == "reactions") restart(&Counters::nreaction);
    if (t == "reaction" && up2 == "reactions") ++c.nreaction;
    const bool data_place3 = one_of(up3, {"data", "simulation"});
    if (t == "complexdata" && one_of(parent, {"data", "simulation"})) c.ndataentry = 0;
    if (t == "dataentry" && up2 == "complexdata" && data_place3) ++c.ndataentry;
    if (one_of(t, {"xaxes", "yaxes"}) && one_of(up2, {"data", "simulation"}))
        restart(&Counters::naxis);
    if (t == "dataentry" && data_place3) c.naxis = 0;
    if (t == "axis" && up2 == "complexdata" && data_place3) ++c.naxis;
    if (t == "pbp" && open_tag(3) == "pointbypointstructure") {
        ++c.npbp;
        clear_pbp_block();
    }
    note_group_opened(t, parent);
}

void announce(int32_t sample) {
    if (announce_read) {
        std::printf("successfully read file, sample %d\n", static_cast<int>(sample));
        std::fflush(stdout);
    }
}

bool closing_rules(int32_t sample) {
    if (TAG_IDF != open_tag(NOPENTAGS_IDF)) return true;
    pop_open_tag();
    note_closing();
    if (TAG_IDF == "pbp" && open_tag(3) == "pointbypointstructure") {
        auto& elements = SAMPLE.structure.pointbypointstructure.pbpelement;
        const int32_t i = counter.npbp_element, j = counter.npbp;
        if (i < 1 || i > elements.size || j < 1 || j > elements(i).pbp.size) {
            fail_no_place();
            return false;
        }
        elements(i).pbp(j) = pbpstaging_idf;
    }
    if (TAG_IDF == "sample") {
        announce(sample);
        IDF_OK = kTrue;
    }
    return true;
}

}  // namespace

namespace {

bool storing_pass(const std::string& name, int32_t sample) {
    if (!UNIT_IDF.open(name)) {
        set_error("file " + name + " does not exist");
        return false;
    }
    if (!skip_to_sample(sample)) return false;
    if (sample_empty) {
        announce(sample);
        IDF_OK = kTrue;
        return true;
    }
    start_stack("sample");
    counter = Counters{};
    places = Places{};
    start_seen_groups();
    for (long n = 0; n < NDATATIMESTAMP_IDF.count(); ++n) NDATATIMESTAMP_IDF.data[n] = 0;
    for (long n = 0; n < NDATALINE_IDF.count(); ++n) NDATALINE_IDF.data[n] = 0;
    while (true) {
        READ_NEXT_ENTRY_IDF();
        if (!is_true(IDF_OK)) return false;
        if (!entry_nests()) return false;
        if (NTAG_IDF > 0) {
            GET_ATTRIBUTES_IDF();
            if (!is_true(IDF_OK)) return false;
            if (!is_true(TAGISGROUP_IDF(NTAG_IDF))) {
                if (!READ_FILE_IDF_ACTUALLYREADONEVALUE()) return false;
            } else if (ENTRYWHOLE_IDF) {
                // An empty group, on one line or as the writer writes it (its closing line
                // straight after its opening one), opens and closes like any other: the first
                // pass counted it, and the records after it must keep their places.
                if (TAG_IDF != "sample") {
                    push_open_tag(TAG_IDF, "idf");
                    opening_rules();
                    if (!closing_rules(sample)) return false;
                }
            } else if (ENTRYOPENS_IDF) {
                push_open_tag(TAG_IDF, "idf");
                opening_rules();
            } else if (ENTRYCLOSES_IDF) {
                if (!closing_rules(sample)) return false;
                if (TAG_IDF == "sample" && NOPENTAGS_IDF == 0) return true;
            }
        } else if (!ENTRYWHOLE_IDF) {
            if (ENTRYOPENS_IDF) {
                push_open_tag(TAG_IDF, "");
                note_opening(TAG_IDF, true);
            } else if (ENTRYCLOSES_IDF && TAG_IDF == open_tag(NOPENTAGS_IDF)) {
                pop_open_tag();
                note_closing();
            }
        }
        if (trim(ENTRYTEXT_IDF) == "</idf>") return unspecified(name);
    }
}

}  // namespace

bool in_its_parent() {
    if (NTAG_IDF == 0 || !(ENTRYOPENS_IDF || ENTRYWHOLE_IDF) || NOPENTAGS_IDF < 1) return true;
    // inside a group of another namespace the parent is 0: the tag of the table is refused,
    // rather than read into the record of the group around it
    const int32_t parent = GET_IDFNTAG_IDF(open_tag(NOPENTAGS_IDF));
    if (GET_CHECK_VALID_CHILD_IDF(parent, NTAG_IDF)) return true;
    IDF_OK = kFalse;
    return false;
}

bool nothing_after_root() {
    READ_NEXT_ENTRY_IDF();
    if (is_true(IDF_OK)) {
        set_error("entry " + first_chars(ENTRYTEXT_IDF, 100) +
                  " comes after the closing tag of the root");
        return false;
    }
    if (IDF_ERROR.str() != "found end of file without </idf> tag appearing") return false;
    IDF_OK = kTrue;
    IDF_ERROR.blank();
    return true;
}

namespace {

// The counts that a sample gives of its own lists, beside the entries that it holds: a count
// that disagrees would be read as the one or the other, and the writer would give the other.
class SampleCounts {
  public:
    // At the opening of a sample, the depth of the sample.
    void start(int32_t sample_depth) {
        *this = SampleCounts();
        sample_depth_ = sample_depth;
    }

    // The entry just read, with the stack as it stands before it is pushed or popped; false
    // with the message when a number cannot be read or a dimension disagrees.
    bool note() {
        const std::string& t = TAG_IDF;
        const std::string parent = open_tag(NOPENTAGS_IDF);
        const bool opens = ENTRYOPENS_IDF || ENTRYWHOLE_IDF;
        if (ENTRYWHOLE_IDF && (t == "nlayers" || t == "nelements" || t == "nmolecules")) {
            int32_t v = 0;
            if (!integer(v)) return false;
            counts_.push_back({t, v});
        }
        if (t == "layerthickness" && parent == "layer" && open_tag(NOPENTAGS_IDF - 1) == "layers")
            ++layers_;
        if (opens && t == "element" && parent == "elements") ++elements_;
        if (opens && t == "molecule" && parent == "molecules") ++molecules_;
        return complex_data(parent) && xy_lists();
    }

    // At the close of the sample.
    bool agree() const {
        for (const auto& [tag, value] : counts_) {
            const int32_t n = tag == "nlayers"     ? layers_
                              : tag == "nelements" ? elements_
                                                   : molecules_;
            if (value == n) continue;
            set_error("tag " + tag + " holds " + std::to_string(value) + ", but its list holds " +
                      std::to_string(n) + " entries");
            return false;
        }
        return true;
    }

  private:
    static bool integer(int32_t& v) {
        if (read_integer(CONTENT_IDF, v)) return true;
        fail_number(TAG_IDF, CONTENT_IDF);
        return false;
    }

    // The table of complex data: as many axes as its dimensions give, where it gives axes, and
    // as many items in each of its entries as both dimensions give together, wherever the
    // dimensions stand in the table. An entry of fewer items, or of none, would be written with
    // items of 0 that it does not hold, a table of fewer axes with empty axes. An empty list of
    // axes is a group like any other.
    bool complex_data(const std::string& parent) {
        const std::string& t = TAG_IDF;
        if (t == "complexdata" && ENTRYOPENS_IDF && !ENTRYWHOLE_IDF) {
            table_ = Table{};
            table_.depth = NOPENTAGS_IDF + 1;
            return true;
        }
        if (table_.depth == 0) return true;
        if (ENTRYCLOSES_IDF && !ENTRYWHOLE_IDF) {
            if (t == "dataentry" && parent == "dataentry") table_.entry_ends();
            if (t == "complexdata" && NOPENTAGS_IDF == table_.depth) {
                table_.depth = 0;
                return table_.agrees();
            }
            return true;
        }
        if ((t == "datadimensionx" || t == "datadimensiony") && parent == "datadimensions")
            return integer(t == "datadimensionx" ? table_.x : table_.y);
        if ((t == "xaxes" || t == "yaxes") && (ENTRYOPENS_IDF || ENTRYWHOLE_IDF)) {
            int32_t& axes = t == "xaxes" ? table_.x_axes : table_.y_axes;
            axes = std::max(axes, 0);
        }
        if (t == "axis" && (parent == "xaxes" || parent == "yaxes"))
            ++(parent == "xaxes" ? table_.x_axes : table_.y_axes);
        if (t == "dataentry" && parent == "dataentries") {
            table_.items = 0;
            if (ENTRYWHOLE_IDF) table_.entry_ends();
        }
        if (t == "dataitem" && parent == "dataentry") ++table_.items;
        return true;
    }

    struct Table {
        int32_t depth = 0;  // of the open complex data; 0 when none is open
        int32_t x = 0, y = 0;
        int32_t x_axes = -1, y_axes = -1;  // -1 when the table gives no axes of the kind
        int32_t items = 0;
        // the fewest items of an entry that holds any, and the most; -1 before the first
        int32_t fewest = -1, most = -1;
        void entry_ends() {
            fewest = fewest < 0 ? items : std::min(fewest, items);
            most = std::max(most, items);
        }
        bool agrees() const {
            const char* fault = nullptr;
            if (x_axes > x)
                fault = "More xaxes entries than specified in datadimensionx in a complexdata";
            else if (x_axes > 0 && x_axes < x)
                fault = "Fewer xaxes entries than specified in datadimensionx in a complexdata";
            else if (y_axes > y)
                fault = "More yaxes entries than specified in datadimensiony in a complexdata";
            else if (y_axes > 0 && y_axes < y)
                fault = "Fewer yaxes entries than specified in datadimensiony in a complexdata";
            else if (most > x + y)
                fault =
                    "More dataitem than specified in datadimensionx+datadimensiony in a "
                    "complexdata";
            else if (fewest >= 0 && fewest < x + y)
                fault =
                    "Fewer dataitem than specified in datadimensionx+datadimensiony in a "
                    "complexdata";
            else if (fewest == 0)
                fault = "dataentry without dataitem in a complexdata";
            if (!fault) return true;
            set_error(fault);
            return false;
        }
    };

    // The xy blocks that the reader stores, by their groups from below the sample down to the
    // block; the path its messages name, followed by the list's name where `names_list`, and
    // the count that it is read by, the number of values of its x or of its y.
    struct XyBlock {
        std::vector<std::string> groups;
        std::string path;
        const char* count;
        const char* counted;
        bool names_list = true;
        bool line_as_x = true;  // a list of lines is named as the x it stands for
    };
    static const std::vector<XyBlock>& xy_blocks() {
        static const std::vector<XyBlock> blocks = [] {
            using Groups = std::vector<std::string>;
            const Groups spectrum = {"spectra", "spectrum"};
            const Groups calibrations = {"spectra", "spectrum", "calibrations",
                                         "detectorefficiencies", "detectorefficiency"};
            const Groups sim = {"spectra", "spectrum", "process", "simulations", "simulation"};
            auto under = [](Groups groups, std::initializer_list<std::string> more) {
                groups.insert(groups.end(), more);
                return groups;
            };
            const std::string s = "sample%spectra%spectrum(nspectra_idf_counter)%";
            const std::string e =
                s + "calibrations%detectorefficiencies%detectorefficiency("
                    "ndetectorefficiency_idf_counter)%";
            const std::string m = s + "process%simulations%    simulation(nsimulation_idf_counter)%";
            return std::vector<XyBlock>{
                {under(spectrum, {"data", "simpledata"}), s + "data%simpledata%",
                 "ndatapoints_idf", "y"},
                {under(spectrum, {"data", "linedata"}), s + "data%linedata%", "ndatapoints_idf",
                 "y"},
                {under(calibrations, {"efficiency"}), e + "efficiency%",
                 "ndetectorefficiencyentries_idf", "y"},
                {under(calibrations, {"lineefficiency"}), e + "lineefficiency%",
                 "ndetectorefficiencyentries_idf", "y", true, false},
                {under(spectrum, {"beam", "beamchargestate"}), s + "beam%beamchargestate%",
                 "nbeamchargestate_idf", "x"},
                {{"structure", "pointbypointstructure", "pbpelement", "pbp"},
                 "sample%structure%pointbypointstructure%pbpelement(npbp_element_idf_counter)%"
                 "pbp(npbp_idf_counter)%",
                 "nlayerspbp_idf", "x"},
                {under(sim, {"simpledata"}), m + "simpledata%", "nsimpoints_idf", "y"},
                {under(sim, {"linedata"}), m + "linedata%", "nsimpoints_idf", "y"},
                {under(sim, {"physics", "crosssections", "crosssection", "crosssectiondata"}),
                 "cross section", "ncrosssectionpoints_idf", "y", false},
                {under(sim, {"physics", "stoppingpowers", "stoppingpower", "stoppingpowerdata"}),
                 "cross section", "nstoppingpowerpoints_idf", "y", false},
                {under(sim, {"physics", "energyspreads", "energyspread", "energyspreaddata"}),
                 "cross section", "nenergyspreadpoints_idf", "y", false},
            };
        }();
        return blocks;
    }

    // The lists of an xy block hold as many values each as the list it is counted by, as the
    // reader demands of them, and its x (or line) and its y are there where it holds either: a
    // list absent, or standing only inside an element of another namespace, is an empty list
    // rather than one filled up with zeros. The error lists may be left out.
    bool xy_lists() {
        const std::string& t = TAG_IDF;
        const int32_t depth = NOPENTAGS_IDF;  // of the group the entry stands in
        if (!block_.kind) {
            if (ENTRYOPENS_IDF && !ENTRYWHOLE_IDF && NTAG_IDF > 0)
                for (const XyBlock& b : xy_blocks())
                    if (opens_block(b, depth)) block_ = {&b, depth + 1, {}};
            return true;
        }
        if (depth != block_.depth) return true;
        if (ENTRYWHOLE_IDF && (t == "x" || t == "xerror" || t == "y" || t == "yerror" ||
                               t == "line")) {
            GET_NDATAPOINTS_INTAG_IDF();
            block_.lists.emplace_back(t, NVALUES_IDF);
        }
        if (!ENTRYCLOSES_IDF) return true;
        const OpenBlock block = std::move(block_);
        block_ = {};
        return block.agrees();
    }

    bool opens_block(const XyBlock& b, int32_t depth) const {
        // The group's own name first: it rules out most blocks without a walk of the open tags.
        if (TAG_IDF != b.groups.back() || sample_depth_ < 1 ||
            static_cast<int32_t>(b.groups.size()) != depth + 1 - sample_depth_)
            return false;
        for (size_t k = 0; k + 1 < b.groups.size(); ++k)
            if (open_tag(sample_depth_ + 1 + static_cast<int32_t>(k)) != b.groups[k]) return false;
        return true;
    }

    struct OpenBlock {
        const XyBlock* kind = nullptr;
        int32_t depth = 0;
        std::vector<std::pair<std::string, int32_t>> lists;  // as given, in their order

        bool agrees() const {
            int32_t points = 0;
            bool any = false;
            const bool of_lines =
                kind->groups.back() == "linedata" || kind->groups.back() == "lineefficiency";
            const std::string first = of_lines ? "line" : "x";
            for (const auto& [tag, n] : lists) {
                if (tag == kind->counted) points = n;
                any |= tag == first || tag == "y";
            }
            if (!any) return true;  // a block that holds none of its lists is an empty block
            auto given = [&](const std::string& tag) {
                for (const auto& l : lists)
                    if (l.first == tag) return true;
                return false;
            };
            for (const auto& [tag, n] : lists)
                if (n != points) return fails(tag);
            for (const std::string& tag : {first, std::string("y")})
                if (!given(tag) && points != 0) return fails(tag);
            return true;
        }
        bool fails(const std::string& tag) const {
            std::string path = kind->path;
            if (kind->names_list) path += tag == "line" && kind->line_as_x ? "x" : tag;
            set_error("Number of points in " + path + " not equal to " + kind->count);
            return false;
        }
    };

    std::vector<std::pair<std::string, int32_t>> counts_;
    int32_t layers_ = 0, elements_ = 0, molecules_ = 0;
    Table table_;
    int32_t sample_depth_ = 0;
    OpenBlock block_;
};

// What a document may not hold outside the tags that the entry rules take apart: a tag of the
// IDF namespace that is not in the table (a tag of the table written in other case) or a tag
// of no namespace, text in a group or after a closing tag, and the head of the document after
// its samples.
bool entry_is_xml_of_the_table(const std::string& root_child_before) {
    const std::string& t = TAG_IDF;
    if (NTAG_IDF == 0 && !ENTRYFOREIGN_IDF) {
        set_error("no namespace in non-idf tag:" + t);
        return false;
    }
    const bool group = NTAG_IDF > 0 && is_true(TAGISGROUP_IDF(NTAG_IDF));
    if (group && (ENTRYOPENS_IDF || ENTRYWHOLE_IDF)) {
        const std::string c = first_chars(CONTENT_IDF, 100);
        if (!c.empty()) {
            set_error("group tag " + t + " has content " + c);
            return false;
        }
    }
    // text among the elements of a group: only a group of another namespace may hold it
    const XmlEntry* e = UNIT_IDF.current();
    if (e && !e->stray.empty() && GET_IDFNTAG_IDF(open_tag(NOPENTAGS_IDF)) > 0) {
        set_error("text " + first_chars(e->stray, 100) + " comes after the closing tag of " +
                  e->after);
        return false;
    }
    if (NOPENTAGS_IDF == 1 && (ENTRYOPENS_IDF || ENTRYWHOLE_IDF) && !root_child_before.empty() &&
        (t == "users" || t == "notes" || t == "attributes")) {
        set_error("tag " + t + " of the document head comes after a " + root_child_before);
        return false;
    }
    return true;
}

}  // namespace

bool count_samples(int32_t& samples) {
    samples = 0;
    OPENTAGS_IDF.clear();
    OPENPREFIXES_IDF.clear();
    NOPENTAGS_IDF = 0;
    bool rooted = false;
    std::string past_head;  // the sample or repository that ended the head of the document
    SampleCounts counts;
    int32_t sample_depth = 0;  // of the open sample; 0 outside every sample
    while (true) {
        READ_NEXT_ENTRY_IDF();
        if (!is_true(IDF_OK)) return false;
        if (!rooted && !ENTRYISROOT_IDF) {
            set_error("first tag in file is not the idf tag");
            return false;
        }
        rooted = true;
        const bool root_child = NOPENTAGS_IDF == 1 && (ENTRYOPENS_IDF || ENTRYWHOLE_IDF);
        if (TAG_IDF == "sample" && NOPENTAGS_IDF > 0 && (ENTRYOPENS_IDF || ENTRYWHOLE_IDF))
            ++samples;
        if (!in_its_parent() || !entry_nests(false)) return false;
        if (!entry_is_xml_of_the_table(past_head)) return false;
        // the numbers of every data tag that the reader reads as numbers, read as it reads
        // them: a log time is kept as the text it is
        const std::string& t = TAG_IDF;
        const bool log_time = t == "realtime" || t == "livetime" || t == "deadtime" ||
                              t == "starttime" || t == "stoptime";
        if (NTAG_IDF > 0 && ENTRYWHOLE_IDF && !is_true(TAGISGROUP_IDF(NTAG_IDF)) && !log_time) {
            GET_ATTRIBUTES_IDF();
            if (!check_numbers()) return false;
        }
        if (root_child && (TAG_IDF == "sample" || TAG_IDF == "repository") && past_head.empty())
            past_head = TAG_IDF;
        if (sample_depth > 0 && !counts.note()) return false;
        const bool group = NTAG_IDF == 0 || is_true(TAGISGROUP_IDF(NTAG_IDF));
        if (group && !ENTRYWHOLE_IDF) {
            if (ENTRYOPENS_IDF) {
                push_open_tag(TAG_IDF, "");
                if (root_child && TAG_IDF == "sample") {
                    sample_depth = NOPENTAGS_IDF;
                    counts.start(sample_depth);
                }
            } else if (ENTRYCLOSES_IDF) {
                if (NOPENTAGS_IDF == sample_depth) {
                    sample_depth = 0;
                    if (!counts.agree()) return false;
                }
                pop_open_tag();
            }
        }
        if (NOPENTAGS_IDF == 0) return nothing_after_root();
    }
}

namespace {

// The frame of the file (its samples, its nesting, nothing after its root), checked before a
// sample is read; a held file is checked once for all its samples and passes.
struct Frame {
    unsigned long generation = 0;
    bool known = false;
    bool ok = false;
    std::string message;
    int32_t samples = 0;
};
Frame frame;

bool READ_FILE_IDF_FRAME(const std::string& name, int32_t& samples) {
    samples = 0;
    if (!start_pass(name)) return false;
    const bool held = UNIT_IDF.held();
    if (held && frame.known && frame.generation == UNIT_IDF.generation()) {
        samples = frame.samples;
        if (frame.ok) return end_pass(true);
        set_error(frame.message);
        return end_pass(false);
    }
    const bool ok = count_samples(samples);
    frame = {UNIT_IDF.generation(), held, ok, IDF_ERROR.str(), samples};
    return end_pass(ok);
}

// Sample `number` alone, after the frame of the file.
bool read_one_sample(const std::string& name, int32_t number) {
    int32_t samples = 0;
    bool ok = READ_FILE_IDF_FRAME(name, samples) && READ_FILE_IDF_USERSNOTES_ATTRIBUTES(name) &&
              READ_FILE_IDF_DIMENSIONS_NGEOMETRIES(name, number);
    if (ok) {
        const TablesGrowAsCounted counted;
        ALLOCATE_SECONDARY_VARIABLES_IDF();
        ok = is_true(IDF_OK) && READ_FILE_IDF_DIMENSIONS(name, number);
    }
    if (ok) {
        ALLOCATE_IDF_TAGS();
        ok = is_true(IDF_OK);
    }
    if (ok) ok = storing_pass(name, number);
    UNIT_IDF.close();
    return ok;
}

// While it lives, the unit keeps the entries of the file it opens for every sample and pass;
// a hold that a caller began goes on as it is.
class UnitHeld {
  public:
    UnitHeld() : mine_(!UNIT_IDF.held()) {
        if (mine_) UNIT_IDF.hold();
    }
    ~UnitHeld() {
        if (mine_) UNIT_IDF.end_hold();
    }
    UnitHeld(const UnitHeld&) = delete;
    UnitHeld& operator=(const UnitHeld&) = delete;

  private:
    bool mine_;
};

// Samples `from` to `to`, each read as READ_FILE_IDF reads it, beside the client's document,
// which they leave as it was; what they read is released.
bool samples_read_aside(const std::string& name, int32_t from, int32_t to) {
    if (from > to) return true;
    const bool announce = announce_read;
    DocumentAside aside;
    announce_read = false;
    bool ok = true;
    for (int32_t n = from; ok && n <= to; ++n) ok = read_one_sample(name, n);
    announce_read = announce;
    return ok;
}

}  // namespace

bool file_reads(const std::string& name, int32_t& samples) {
    const UnitHeld held;
    if (!READ_FILE_IDF_FRAME(name, samples)) return false;
    if (!samples_read_aside(name, 1, samples)) return false;
    IDF_OK = kTrue;
    IDF_ERROR.blank();
    return true;
}

bool announce_read = true;

bool read_sample(const std::string& name, int32_t number) {
    const UnitHeld held;
    // What refuses any sample refuses the file: the samples before this one are read first, and
    // those after it once it is read, so that the message is that of the first sample refused,
    // as the sample count and the validator give it.
    int32_t samples = 0;
    bool ok = READ_FILE_IDF_FRAME(name, samples);
    // a number outside 1 to the count reads no sample of its own, after all of them
    const bool counted = number >= 1 && number <= samples;
    const int32_t before = counted ? number - 1 : samples;
    ok = ok && samples_read_aside(name, 1, before) && read_one_sample(name, number) &&
         (!counted || samples_read_aside(name, number + 1, samples));
    UNIT_IDF.close();
    if (ok) {
        IDF_OK = kTrue;
        IDF_ERROR.blank();
    }
    return ok;
}

}  // namespace sarnow::core

using namespace sarnow::core;

extern "C" SARNOW_API void READ_FILE_IDF(const char* filename, const int32_t* sample,
                                         const int32_t* debug) {
    const std::string name = file_argument(filename);
    const int32_t number = sample ? *sample : 0;
    debug_idf = logical(debug && is_true(*debug));
    run_export(kRuleRead, "read_file_idf", [&] {
        read_sample(name, number);
        return true;
    });
    UNIT_IDF.close();
}

extern "C" SARNOW_API void GET_NSAMPLES_IDF(const char* filename) {
    const std::string name = file_argument(filename);
    run_export(kRuleNsamples, "get_nsamples_idf", [&] {
        int32_t samples = 0;
        // the samples as the reader and the validator find them, counted only when every one
        // of them reads
        if (file_reads(name, samples)) IDF_NSAMPLES = samples;
        UNIT_IDF.close();
        return true;
    });
}
