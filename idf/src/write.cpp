// WRITE_FILE_IDF: the document in its fixed order, gathered in memory and
// put on disk through a temporary file beside the target, so that a failed
// write leaves an existing file as it was.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "idf/src/entries.hpp"
#include "idf/src/writer.hpp"

namespace sarnow::core {

// WRITE_FILE_IDF lets document_text build the whole text, has xml_fault check it and hands it to
// put_on_disk last. The functions in between append to the unit of a DocWriter, each given the
// nesting level of its tags, and the counts in the tree decide how many entries they write. A
// count beyond its list, a text XML cannot carry or a layer that would be lost is thrown as an
// exception, which drops the gathered text and becomes an error message in WRITE_FILE_IDF. Levels
// and order of tags have to suit the rows of the value store, which find a value's place by its
// depth and by the tags before it.
std::string file_argument(const char* text);
void write_spectra(DocWriter& w);

// The path names the list and mostly not the entry, since callers pass literal marks such as (i)
// in it.
void fail_list_short(const ListShort& s) {
    set_error("list " + s.path + " holds fewer entries than its count");
}

void fail_text_refused(const TextRefused& t) {
    set_error("text " + first_chars(written_text(t.text), 100) +
              " holds a character that XML cannot carry");
}

// A count below 1 writes no tag at all, not an empty one. One list may hold more than n values;
// the rest stay out of the file.
void DocWriter::reals(int32_t level, std::string_view tag, const idf_real_list& l, int32_t n,
                      const std::string& path) {
    if (n < 1) return;
    check_list(l, n, path);
    open(level, tag);
    IDF_WRITEARRAY_REAL(unit, level, l.data, n);
    close(level, tag);
}

void DocWriter::texts(int32_t level, std::string_view tag, const idf_text20_list& l, int32_t n,
                      const std::string& path) {
    if (n < 1) return;
    check_list(l, n, path);
    std::vector<std::string> words;
    // The entries are copied into a vector because the array writer takes strings; the list counts
    // from 1, the vector from 0.
    for (int32_t k = 1; k <= n; ++k) words.emplace_back(l(k).view());
    open(level, tag);
    IDF_WRITEARRAY_STRING(unit, level, words, n);
    close(level, tag);
}

// The axis groups and the arrays have levels of their own. A point by point profile passes 5 and
// 6: its axis groups stand at 6, their names and units at 7 and the arrays at 6, beside the axis
// groups.
void write_block(DocWriter& w, const idf_xydata& b, BlockKind kind, int32_t level_group,
                 int32_t level_arrays, int32_t n, const std::string& path) {
    const int32_t l1 = level_group + 1, l2 = level_group + 2;
    auto axis = [&](const char* tag, const idf_axis& a) {
        // An axis with neither name nor unit is left out whole; with one of the two it is written.
        if (written_text(a.axisname).empty() && written_text(a.axisunit).empty()) return;
        w.open(l1, tag);
        w.text(l2, "axisname", a.axisname);
        w.text(l2, "axisunit", a.axisunit);
        w.close(l1, tag);
    };
    switch (kind) {
        case BlockKind::XY:
            axis("xaxis", b.xaxis);
            axis("xerroraxis", b.xerroraxis);
            axis("yaxis", b.yaxis);
            axis("yerroraxis", b.yerroraxis);
            break;
        case BlockKind::Line:
            axis("lineaxis", b.lineaxis);
            axis("yaxis", b.yaxis);
            axis("yerroraxis", b.yerroraxis);
            break;
        // This kind differs from Line in its first axis only: its arrays still begin with the line
        // texts and not with x.
        case BlockKind::LineEfficiency:
            axis("xaxis", b.xaxis);
            axis("yaxis", b.yaxis);
            axis("yerroraxis", b.yerroraxis);
            break;
        case BlockKind::ArraysOnly:
            break;
    }
    // The axes are already written at this point, so a block without points keeps its names and
    // units.
    if (n < 1) return;
    const int32_t a = level_arrays;
    // The two line kinds have texts in place of x and so no xerror either.
    if (kind == BlockKind::XY || kind == BlockKind::ArraysOnly) {
        w.reals(a, "x", b.x, n, path + "x");
        w.reals(a, "xerror", b.xerror, n, path + "xerror");
    } else {
        w.texts(a, "line", b.line, n, path + "line");
    }
    w.reals(a, "y", b.y, n, path + "y");
    w.reals(a, "yerror", b.yerror, n, path + "yerror");
}

namespace {

// ---- the document head ----

void write_users_notes(DocWriter& w, const idf_usersnotes& un, int32_t level,
                       const std::string& path) {
    const idf_users& u = un.users;
    if (u.nusers >= 1) {
        // The list is checked against its count before the loop reads it, so a count of 5 on a
        // list of 3 ends the write instead of reading past the end.
        check_list(u.user, u.nusers, path + "users%user");
        w.group(level, "users", [&] {
            // Blank users write nothing, and if all are blank, group takes its opening tag back as
            // well.
            for (int32_t k = 1; k <= u.nusers; ++k) w.text(level + 1, "user", u.user(k));
        });
    }
    const idf_notes& n = un.notes;
    if (n.nnotes >= 1) {
        check_list(n.note, n.nnotes, path + "notes%note");
        w.group(level, "notes", [&] {
            for (int32_t k = 1; k <= n.nnotes; ++k) w.text(level + 1, "note", n.note(k));
        });
    }
}

void write_attributes(DocWriter& w) {
    const idf_attributes& a = ATTRIBUTES;
    w.open(1, "attributes");
    w.text(2, "idfversion", a.idfversion);
    w.text(2, "filename", a.filename);
    w.text(2, "createtime", a.createtime);
    // the head holds room for a hundred update times
    const int32_t n = std::min<int32_t>(a.updatetimes.nupdatetimes, 100);
    // The update times are indexed from 0, unlike the lists, which begin at 1. A count of 250
    // gives the first 100; a count of 0 gives none, and the group is then left out.
    w.group(2, "updatetimes", [&] {
        for (int32_t k = 0; k < n; ++k) w.text(3, "updatetime", a.updatetimes.updatetime[k]);
    });
    w.text(2, "code", a.code);
    w.text(2, "version", a.version);
    w.close(1, "attributes");
}

// One template serves elements and molecules, which need only a name and a density in their
// entries. The entry stands at level 4 and its values at 5, which is what head_rows expects when
// it looks for element or molecule at depth 4.
template <class Entry>
void write_composition_list(DocWriter& w, const char* group, const char* count_tag,
                            const char* entry, const List<Entry>& list, int32_t n,
                            const std::string& path) {
    if (n < 1) return;
    check_list(list, n, path);
    w.open(3, group);
    w.integer(4, count_tag, n);
    for (int32_t k = 1; k <= n; ++k) {
        w.open(4, entry);
        // A density goes out only with a name, because head_rows refuses one whose record no name
        // has begun. The entry's own tags are written either way, so the number of groups agrees
        // with the count tag.
        if (!written_text(list(k).name).empty()) {
            w.text(5, "name", list(k).name);
            w.quantity(5, "density", list(k).density);
        }
        w.close(4, entry);
    }
    w.close(3, group);
}

void write_composition(DocWriter& w) {
    const auto& em = SAMPLE.elementsandmolecules;
    // When only one of the counts is below 1, the group is opened and that list leaves itself out.
    if (em.nelements < 1 && em.nmolecules < 1) return;
    w.open(2, "elementsandmolecules");
    write_composition_list(w, "elements", "nelements", "element", em.elements.element, em.nelements,
                           "sample%elementsandmolecules%elements%element");
    write_composition_list(w, "molecules", "nmolecules", "molecule", em.molecules.molecule,
                           em.nmolecules, "sample%elementsandmolecules%molecules%molecule");
    w.close(2, "elementsandmolecules");
}

// ---- the structure ----

void write_pbp(DocWriter& w) {
    const auto& ps = SAMPLE.structure.pointbypointstructure;
    if (ps.npbpelement < 1) return;
    const std::string path = "sample%structure%pointbypointstructure%pbpelement";
    check_list(ps.pbpelement, ps.npbpelement, path);
    w.open(3, "pointbypointstructure");
    for (int32_t i = 1; i <= ps.npbpelement; ++i) {
        const idf_pbpelement& e = ps.pbpelement(i);
        w.open(4, "pbpelement");
        w.text(5, "elementname", e.elementname);
        // Each element has its own list of profiles, so this check is made inside the loop and not
        // once for the structure.
        check_list(e.pbp, e.npbp, path + "(i)%pbp");
        for (int32_t j = 1; j <= e.npbp; ++j) {
            w.open(5, "pbp");
            // The block's own npoints is the count for all four arrays, so x, xerror, y and yerror
            // must each hold that many values or the write ends.
            write_block(w, e.pbp(j), BlockKind::XY, 5, 6, e.pbp(j).npoints, path + "(i)%pbp(j)%");
            w.close(5, "pbp");
        }
        w.close(4, "pbpelement");
    }
    w.close(3, "pointbypointstructure");
}

void write_structure(DocWriter& w) {
    const auto& st = SAMPLE.structure;
    w.open(2, "structure");
    w.text(3, "crystalstructure", st.crystalstructure);
    const auto& ls = st.layeredstructure;
    if (ls.nlayers >= 1) {
        const std::string path = "sample%structure%layeredstructure%layers%layer";
        check_list(ls.layers.layer, ls.nlayers, path);
        // A layer begins, as the file is read, at a thickness above 0: the layers written are
        // those, and the count written is theirs. A layer without one that holds nothing is
        // left out (a count that a client left from the file read before gives such layers);
        // one that holds values would lose them, and ends the write.
        DocWriter layers;
        // The layers are gathered apart because their count is written before them and is known
        // only after the last one. With the same settings as w, their text is what w itself would
        // have written.
        layers.attributes = w.attributes;
        layers.write_empty = w.write_empty;
        int32_t written = 0;
        for (int32_t l = 1; l <= ls.nlayers; ++l) {
            const idf_layer& layer = ls.layers.layer(l);
            // This mark allows a layer to be taken back: cutting the text to this length removes
            // the layer just written and leaves those before it.
            const size_t before = layers.unit.size();
            write_layer(layers, 5, layer, path);
            if (layer.layerthickness.value > 0) {
                ++written;
                continue;
            }
            const std::string text = layers.unit.substr(before);
            layers.unit.resize(before);
            // The closing tag begins with "</" and does not match, so an empty layer has one hit
            // and first and last are the same. Each tag directly inside a layer also begins with
            // "<layer", so any value gives a second hit and the two positions differ.
            if (text.find("<layer") != text.rfind("<layer"))
                throw RecordRefused{"layer " + std::to_string(l) + " of " + path +
                                    " holds values but no thickness above 0"};
        }
        w.open(3, "layeredstructure");
        // With a tree count of 4 whose third layer is empty, 3 is written here, and three layers
        // follow.
        w.integer(4, "nlayers", written);
        if (written > 0) {
            w.open(4, "layers");
            w.unit += layers.unit;
            w.close(4, "layers");
        }
        w.text(4, "equationoverlays", ls.equationoverlays);
        w.text(4, "roughness", ls.roughness);
        w.close(3, "layeredstructure");
    }
    write_pbp(w);
    w.close(2, "structure");
}

// ---- the file ----

bool put_on_disk(const std::string& name, const std::string& text) {
    // a name of our own beside the target, made exclusively
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = name + ".sarnow-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        // O_EXCL makes the open fail when the name exists, so no other file is overwritten. Only
        // that case tries the next number; any other error, such as a missing directory, would not
        // go away and ends at once.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < text.size()) {
        // A write may take fewer bytes than asked, so the loop goes on from done until the whole
        // text is out. An interrupted call has written nothing and is repeated.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only at the close, so its result counts too, and it
    // comes before the target is replaced.
    if (::close(fd) != 0) ok = false;
    // Both names are in the same directory, so the rename swaps the file in one step: a reader of
    // the target sees the old text or the new, not a part.
    if (ok && std::rename(temporary.c_str(), name.c_str()) != 0) ok = false;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

std::string root_tag() {
    // the settings as given: a URI of two trailing slashes written without one would be
    // another namespace than the one it is read as
    const std::string ns = namespace_setting("SARNOW_IDF_NAMESPACE_URI", SARNOW_IDF_NAMESPACE_URI);
    const std::string engine =
        namespace_setting("SARNOW_ENGINE_NAMESPACE_URI", SARNOW_ENGINE_NAMESPACE_URI);
    // The default namespace and the idf prefix get the same URI, so a tag means the same with or
    // without that prefix. The schema location is a list of pairs, each a namespace followed by
    // its schema file.
    return "<idf xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns=\"" +
           escape_attribute(ns) + "\" xmlns:idf=\"" + escape_attribute(ns) + "\" xmlns:qvr=\"" +
           escape_attribute(engine) + "\" xsi:schemaLocation=\"" + escape_attribute(ns) +
           " idfv1.xsd " + escape_attribute(engine) + " qvrv1.xsd\">\n";
}

}  // namespace

void write_layer(DocWriter& w, int32_t level, const idf_layer& layer, const std::string& path) {
    w.open(level, "layer");
    // The thickness has to be the first value, since layered_rows begins the layer there and
    // refuses a uniformity, density or entry that comes before it.
    w.quantity(level + 1, "layerthickness", layer.layerthickness);
    w.quantity(level + 1, "layeruniformity", layer.layeruniformity);
    w.quantity(level + 1, "layerdensity", layer.layerdensity);
    auto entries = [&](const char* group, const char* entry, const auto& list, int32_t n,
                       const std::string& p) {
        if (n < 1) return;
        check_list(list, n, p);
        w.open(level + 1, group);
        for (int32_t k = 1; k <= n; ++k) {
            w.open(level + 2, entry);
            // The name stands before the concentration for the same reason: it begins the entry
            // when the file is read.
            w.text(level + 3, "name", list(k).name);
            w.quantity(level + 3, "concentration", list(k).concentration);
            w.close(level + 2, entry);
        }
        w.close(level + 1, group);
    };
    entries("layerelements", "layerelement", layer.layerelements.layerelement,
            layer.layerelements.nlayerelement, path + "%layerelements%layerelement");
    entries("layermolecules", "layermolecule", layer.layermolecules.layermolecule,
            layer.layermolecules.nlayermolecule, path + "%layermolecules%layermolecule");
    w.close(level, "layer");
}

// The whole document as text.
std::string document_text() {
    DocWriter w;
    // The root tag carries the namespaces and is written by hand, so its closing tag is added by
    // hand at the end too; the levels below count from 1 inside it.
    w.unit = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + root_tag();
    IDF_NOATTRIBUTES(w.attributes);
    // With this off, blank texts are left out, which the group step and the test for empty layers
    // rely on.
    w.write_empty = false;
    write_users_notes(w, USERSNOTES, 1, "usersnotes%");
    write_attributes(w);
    w.open(1, "sample");
    write_users_notes(w, SAMPLE.usersnotes, 2, "sample%usersnotes%");
    w.text(2, "description", SAMPLE.description);
    write_composition(w);
    write_structure(w);
    write_spectra(w);
    w.close(1, "sample");
    w.unit += "</idf>\n";
    return w.unit;
}

}  // namespace sarnow::core

using namespace sarnow::core;

// The unit number is accepted for the sake of the interface and not used; the file is found by its
// name alone.
extern "C" SARNOW_API void WRITE_FILE_IDF(const int32_t* /*unit*/, const char* filename) {
    const std::string name = file_argument(filename);
    run_export(kRuleWrite, "write_file_idf", [&] {
        std::string text;
        // Nothing has touched the disk while the text is built, so an exception here needs no
        // cleaning up beyond its message.
        try {
            text = document_text();
        } catch (const ListShort& s) {
            fail_list_short(s);
            return true;
        } catch (const TextRefused& t) {
            fail_text_refused(t);
            return true;
        } catch (const RecordRefused& r) {
            set_error(r.message);
            return true;
        }
        // what the reader would refuse never reaches the disk
        const std::string fault = xml_fault(text);
        if (!fault.empty()) {
            set_error("the document is no well-formed XML, " + fault);
            return true;
        }
        // An empty name is refused before put_on_disk, which would otherwise make its temporary
        // file in the current directory.
        if (name.empty() || !put_on_disk(name, text)) {
            set_error("file " + name + " could not be written");
            return true;
        }
        // Success is set only after the rename, so it stands for a complete file under its final
        // name.
        IDF_OK = kTrue;
        IDF_ERROR.blank();
        return true;
    });
}
