/*
 * Stores the link of a spectrum to an earlier one and keeps three places in step: the batch
 * record, its copy in SpecView and the entry in the association list. SetLink does all the
 * writing, and the other functions read the record of the current sample. A kind is stored as its
 * opening bracket, and LinkKind turns it back into a number.
 */
#include "frontend/tools/links.hpp"

#include "frontend/main/associations.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/run/mod_helpers.hpp"

namespace Mod {

std::int16_t DefaultLinkKind = 0;
WindowRectRec LinksRect;

namespace Links {

const std::array<KindOption, 5> KindOptions = {{
    {0, "0. (No link)"},
    {1, "1. PIXE funny filter, ERD, NRA: sum spectrum, charge ratio constant"},
    {4, "2. PIXE funny filter (again): charge ratio AND energy calibration constant"},
    {2, "3. Multiple simultaneous spectra, charge ratio constant"},
    {3, "4. One detector, multiple spectra, energy calibration constant"},
}};

namespace {

// Samples are used from index 1, spectra from index 0. Any index outside gives nullptr, which each
// caller tests.
SpectrumRec* record(int i) {
    if (CurSample < 1 || CurSample >= static_cast<int>(Samples.size()) || i < 0) return nullptr;
    SampleRec& s = Samples[static_cast<std::size_t>(CurSample)];
    if (i >= static_cast<int>(s.Spectra.size())) return nullptr;
    return &s.Spectra[static_cast<std::size_t>(i)];
}

}  // namespace

std::string BracketOfKind(std::int16_t kind) {
    switch (kind) {
        case 1: return "(";
        case 2: return "[";
        case 3: return "{";
        case 4: return "<";
        default: return " ";
    }
}

std::string AssociationEntry(int i) {
    const SpectrumRec* r = record(i);
    if (!r) return {};
    return r->DataFile + " ==> " + r->GeoFile + LinkMarker(r->LinkChar, r->LinkNum);
}

bool SetLink(int i, std::int16_t kind, std::int16_t number) {
    SpectrumRec* r = record(i);
    if (!r) return false;
    if (kind < 0 || kind > 4) kind = 0;
    // The number counts spectra from 1 while i counts from 0, so number <= i means an earlier
    // spectrum: for i = 2 the numbers 1 and 2 are allowed, and for i = 0 none is. This test comes
    // before any write.
    if (kind != 0 && (number < 1 || number > i)) return false;
    if (kind == 0) number = 0;
    r->LinkNum = number;
    r->LinkChar = BracketOfKind(kind);
    if (i < static_cast<int>(SpecView.size())) {
        SpecView[static_cast<std::size_t>(i)].LinkNum = r->LinkNum;
        SpecView[static_cast<std::size_t>(i)].LinkChar = r->LinkChar;
    }
    QVRcontrolView& view = qvrcontrol();
    // Rebuilt only after the record is set, since AssociationEntry reads the marker from there.
    if (i < view.listCount(ListId::List3)) view.listSetItem(ListId::List3, i, AssociationEntry(i));
    SetBatchCaption(false);
    return true;
}

std::int16_t StoredKind(int i) {
    const SpectrumRec* r = record(i);
    // A link number of 0 means no link, whatever bracket is stored.
    return r && r->LinkNum > 0 ? LinkKind(r->LinkChar) : 0;
}

std::int16_t StoredNumber(int i) {
    const SpectrumRec* r = record(i);
    return r ? r->LinkNum : 0;
}

}  // namespace Links

}  // namespace Mod
