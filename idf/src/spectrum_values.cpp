// The value store's rows below a spectrum.
#include "idf/src/values.hpp"

namespace sarnow::core {

namespace {

idf_spectrum* current_spectrum() {
    auto& l = SAMPLE.spectra.spectrum;
    const int32_t i = counter.nspectra;
    return i >= 1 && i <= l.size ? &l(i) : nullptr;
}

bool is_array(const std::string& t) {
    return t == "x" || t == "xerror" || t == "y" || t == "yerror";
}

idf_real_list& array_of(idf_xydata& b, const std::string& t) {
    return t == "x" ? b.x : t == "xerror" ? b.xerror : t == "y" ? b.y : b.yerror;
}

// ---- the xy data blocks of the measured data ----

Row measured_block_rows(idf_spectrum& s) {
    const std::string& t = TAG_IDF;
    const int32_t d = depth();
    if (at(4) != "data") return Row::Skip;
    const bool simple = at(5) == "simpledata", line = at(5) == "linedata";
    if (!simple && !line) return Row::Skip;
    idf_xydata& b = simple ? s.data.simpledata : s.data.linedata;
    if ((t == "axisname" || t == "axisunit") && d == 6) {
        const std::string& a = at(6);
        const bool fits =
            simple ? is_axis(a) : (a == "lineaxis" || a == "yaxis" || a == "yerroraxis");
        if (!fits) return Row::Skip;
        return store_axis_text(*axis_of(b, a));
    }
    if (d != 5) return Row::Skip;
    const std::string path = std::string("sample%spectra%spectrum(nspectra_idf_counter)%data%") +
                             (simple ? "simpledata%" : "linedata%");
    Row r = Row::Skip;
    if (simple && is_array(t)) {
        r = store_reals(array_of(b, t), Overflow::Cut);
    } else if (line && (t == "y" || t == "yerror")) {
        r = store_reals(array_of(b, t), Overflow::Cut);
    } else if (line && t == "line") {
        r = store_texts(b.line, Overflow::Cut);
    }
    if (r != Row::Done) return r;
    // the message of the line names names the abscissa of the line block
    return store_point_count_check(path + (t == "line" ? std::string("x") : t), "ndatapoints_idf",
                                   NDATAPOINTS_IDF.get(counter.nspectra));
}

// ---- the efficiency curves ----

Row efficiency_rows(idf_spectrum& s) {
    const std::string& t = TAG_IDF;
    const int32_t d = depth();
    if (at(2) != "spectra" || at(5) != "detectorefficiencies") return Row::Skip;
    const bool energy = at(7) == "efficiency", line = at(7) == "lineefficiency";
    if (!energy && !line) return Row::Skip;
    const bool axis_text = (t == "axisname" || t == "axisunit") && d == 8 && is_axis(at(8));
    const bool array = d == 7 && (is_array(t) || (line && t == "line"));
    if (!axis_text && !array) return Row::Skip;
    auto& curves = s.calibrations.detectorefficiencies.detectorefficiency;
    const int32_t j = counter.ndetectorefficiency;
    if (j < 1 || j > curves.size) return no_place();
    idf_xydata& b = energy ? curves(j).efficiency : curves(j).lineefficiency;
    if (axis_text) return store_axis_text(*axis_of(b, at(8)));
    // a line curve has no abscissa of numbers: its x and xerror have no place
    if (line && (t == "x" || t == "xerror")) return no_place();
    if (t == "line") return store_texts(b.line, Overflow::Cut);
    const Row r = store_reals(array_of(b, t), Overflow::Cut);
    if (r == Row::Done && t == "x") b.npoints = std::min(NVALUES_IDF, b.x.size);
    return r;
}

}  // namespace

void note_spectrum_group_opened(const std::string&, const std::string&) {}

Row spectrum_rows() {
    if (at(2) != "spectra" || at(3) != "spectrum") return Row::Skip;
    idf_spectrum* s = current_spectrum();
    Row r = Row::Skip;
    if (s) {
        r = measured_block_rows(*s);
        if (r == Row::Skip) r = efficiency_rows(*s);
    }
    return r;
}

}  // namespace sarnow::core
