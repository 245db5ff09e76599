/*
 * Combines spectra, the math buffer, the polynomial fit and constants channel by channel, and
 * keeps the result in FileMathData. An operand is a choice number: the lower ones go through
 * MathSpectrum to an associated or an opened spectrum, the rest name the buffer, the fit or a
 * constant. MathApply calculates into a separate array and then replaces the buffer, which
 * MathFileLines turns into file text. MathAddToSample and MathAssignCharge carry the buffer's
 * format and charge into the sample's records. The list controls, SpecView and the sample's
 * Spectra are addressed by shared positions, so their order must agree.
 */
#include "frontend/plots/file_math.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

namespace {

constexpr int kResultChannels = 2049;  // channels 0 to 2048
constexpr int kPolyFitChannels = 2048;
// MathApply cuts the buffer's channel count to this value before it copies the result.
constexpr int kLastBufferChannel = 2047;

int associationCount() { return qvrcontrol().listCount(ListId::List3); }

SampleRec* currentSample() {
    // Index 0 counts as no sample here, so callers get nullptr for it as well as for an index past
    // the end.
    if (CurSample < 1 || static_cast<std::size_t>(CurSample) >= Samples.size()) return nullptr;
    return &Samples[static_cast<std::size_t>(CurSample)];
}

std::string plain(float v) { return Trim(vb::Str(v)); }
std::string plainDouble(double v) { return Trim(vb::StrDouble(v)); }

// Mod.InList over a sample record: a data file of its associated spectra, ignoring case.
bool inSample(const std::string& name, const SampleRec& s) {
    // The names are gathered into a temporary list, stopping at the shorter of NumSpectra and the
    // records present.
    StringList list;
    for (int i = 0; i < s.NumSpectra && static_cast<std::size_t>(i) < s.Spectra.size(); ++i)
        list.Items.push_back(s.Spectra[static_cast<std::size_t>(i)].DataFile);
    list.Count = static_cast<int>(list.Items.size());
    return InList(name, list);
}

// The record the association index k names; a missing one is the run-time error.
SpecViewRec& association(int k) {
    // The check is made here so that a bad index raises an error that MathApply can catch and
    // report with its position.
    if (k < 0 || static_cast<std::size_t>(k) >= SpecView.size())
        throw vb::RuntimeError(vb::errSubscript, "Subscript out of range");
    return SpecView[static_cast<std::size_t>(k)];
}

// The smallest channel count of the current sample's associations; none gives -1.
int smallestAssociationChannels() {
    const SampleRec* s = currentSample();
    const int n = s ? s->NumSpectra : 0;
    // The value -1 marks that nothing has been seen, so the first count is taken whatever it is,
    // even 0.
    int smallest = -1;
    for (int i = 0; i < n && static_cast<std::size_t>(i) < SpecView.size(); ++i) {
        const int c = SpecView[static_cast<std::size_t>(i)].NumChan;
        if (smallest < 0 || c < smallest) smallest = c;
    }
    return smallest;
}

// The value of an operand choice (0 to 8) at a channel; a channel the curve lacks, or a
// spectrum choice with no spectrum behind it, is the run-time error.
double operandValue(int choice, int ch, double constant) {
    if (choice < kMathSpectra) {
        SpecViewRec* r = MathSpectrum(choice);
        if (!r) throw vb::RuntimeError(vb::errSubscript, "Subscript out of range");
        // Counts are widened to double before the scale is applied, and a spectrum is scaled on
        // each read; its stored data do not change.
        return static_cast<double>(r->Data(ch)) * r->Scale;
    }
    if (choice == kMathBuffer) return FileMathData.Scale * FileMathData.Counts(ch);
    if (choice == kMathPolyFit) return static_cast<double>(PolyFitScale) * PolyFitCurve(ch);
    return constant;
}

// Rule 1 of the result: the raw counts of every listed data file of the sample.
void sumAllSpectra(std::vector<double>& result, int& i, int& j) {
    // The counters i and j belong to the caller, so that when an access fails, the error can name
    // the list entry and the association reached.
    const SampleRec* s = currentSample();
    QVRcontrolView& view = qvrcontrol();
    for (i = 0; i < view.listCount(ListId::List1); ++i) {
        const std::string name = view.listItem(ListId::List1, i);
        // List entries that are not data files of the sample add nothing, and without a sample the
        // sum stays zero.
        if (!s || !inSample(name, *s)) continue;
        j = FindAssociation(name, false);
        const SpecViewRec& r = association(j);
        // The loop stops at the shorter of the channel count and the array; a channel past the end
        // of the result raises an error through at().
        for (int ch = 0; ch <= r.NumChan && ch <= r.Data.UBound(); ++ch)
            result.at(static_cast<std::size_t>(ch)) += r.Data(ch);
    }
}

}  // namespace

PolyfitLinks& polyfitLinks() {
    // One object is made on the first call and shared by all callers, which may change it through
    // the reference.
    static PolyfitLinks links;
    return links;
}

// The associations come first and the opened spectra follow. With 3 associations and LastOpened =
// 1, choices 0 to 2 are associations, 3 and 4 are opened spectra, and 5 gives nullptr. A choice
// therefore shifts its meaning when the number of associations changes.
SpecViewRec* MathSpectrum(int p) {
    if (p < 0 || p >= kMathSpectra) return nullptr;
    const int a = associationCount();
    if (p < a) return static_cast<std::size_t>(p) < SpecView.size() ? &SpecView[static_cast<std::size_t>(p)] : nullptr;
    const int k = p - a;
    if (k > LastOpened || static_cast<std::size_t>(k) >= SpecViewAux.size()) return nullptr;
    return &SpecViewAux[static_cast<std::size_t>(k)];
}

int MathSpectrumCount() {
    // LastOpened is an index, hence the added 1: 3 associations and LastOpened = 1 give 5, and -1
    // adds none.
    return std::min(kMathSpectra, associationCount() + LastOpened + 1);
}

std::string MathChoiceCharge(int choice, const std::string& constantText) {
    if (choice < kMathSpectra) {
        const SpecViewRec* r = MathSpectrum(choice);
        // The charge is shown with the spectrum's scale applied; a choice with no spectrum behind
        // it shows zero.
        return plain(r ? r->Scale * r->Charge : 0.0f);
    }
    switch (choice) {
        case kMathBuffer: return plain(FileMathData.Scale * FileMathData.Charge);
        case kMathPolyFit: return plain(PolyFitScale * PolyFitCharge);
        case kMathConstant: return Trim(constantText);
        default: return "0";
    }
}

std::string MathChoiceLiveTime(int choice) {
    if (choice < kMathSpectra) {
        const SpecViewRec* r = MathSpectrum(choice);
        // Live time is not scaled, unlike the charge.
        return plain(r ? r->LiveTime : 0.0f);
    }
    switch (choice) {
        case kMathBuffer: return plain(FileMathData.LiveTime);
        case kMathConstant: return "300";
        default: return "0";
    }
}

MathCombined MathCombine(int op, double QA, double QB, double LA, double LB, bool tA, bool tB,
                         const std::string& textQA, const std::string& textLA) {
    // An operand without its tick counts as 0, so it drops out of a sum but makes a product 0.
    const double a = tA ? 1 : 0, b = tB ? 1 : 0;
    switch (op) {
        case 0: return {plainDouble(a * QA + b * QB), plainDouble(a * LA + b * LB)};
        case 1: return {plainDouble(a * QA - b * QB), plainDouble(a * LA - b * LB)};
        case 2: return {plainDouble((a * QA) * (b * QB)), plainDouble((a * LA) * (b * LB))};
        case 3:
            // Both divisors must be clear of zero and B ticked, otherwise both results are "0".
            // With charges 10 and 4 and live times 300 and 100 the results are 2.5 and 3.
            if (std::fabs(QB) > 1e-10 && std::fabs(LB) > 1e-10 && tB)
                return {plainDouble((a * QA) / (b * QB)), plainDouble((a * LA) / (b * LB))};
            return {"0", "0"};
        // The other operations do not combine totals, so the texts already shown are handed back.
        default: return {textQA, textLA};
    }
}

void MathSumTotals(bool includeBuffer, float& charge, float& liveTime) {
    // The outputs are cleared first, so without a sample or the buffer they come back as 0.
    charge = 0;
    liveTime = 0;
    const SampleRec* s = currentSample();
    QVRcontrolView& view = qvrcontrol();
    const int a = associationCount();
    for (int i = 0; i < view.listCount(ListId::List1); ++i) {
        if (!s || !inSample(view.listItem(ListId::List1, i), *s)) break;
        if (i >= a || static_cast<std::size_t>(i) >= SpecView.size()) continue;
        const SpecViewRec& r = SpecView[static_cast<std::size_t>(i)];
        // Charges are weighted by the spectrum's scale, while live times are added as they stand.
        charge += r.Scale * r.Charge;
        liveTime += r.LiveTime;
    }
    if (includeBuffer) {
        charge += FileMathData.Scale * FileMathData.Charge;
        liveTime += FileMathData.LiveTime;
    }
}

std::string MathApplyError::message() const {
    return "Unexpected error in FileMath.Command1_Click (Apply button).  i,j = (" +
           std::to_string(i) + ", " + std::to_string(j) + ")";
}

int MathOperandChannels(int choice) {
    if (choice < kMathSpectra) {
        const SpecViewRec* r = MathSpectrum(choice);
        if (!r) throw vb::RuntimeError(vb::errSubscript, "Subscript out of range");
        return r->NumChan;
    }
    if (choice == kMathBuffer) return FileMathChannels;
    if (choice == kMathPolyFit) return kPolyFitChannels;
    // A constant has no length of its own, so it takes that of the shortest association, or the
    // buffer's when there is none.
    const int smallest = smallestAssociationChannels();
    return smallest >= 0 ? smallest : FileMathChannels;
}

void MathApply(const MathApplyInput& in) {
    // Declared outside the try block so that the handler can still read how far the work had come.
    int i = 0, j = 0;
    try {
        // The full range: from channel 0 to the shortest association.
        RoIChannels(13) = 0;
        const int smallest = smallestAssociationChannels();
        // The pair in slots 13 and 14 has to be set before the regions are read further down. With
        // no association, the length of operand A takes its place.
        RoIChannels(14) = static_cast<std::int16_t>(smallest >= 0 ? smallest : MathOperandChannels(in.A));

        // A separate array lets the buffer be an operand of its own result, and a failure in the
        // arithmetic leaves the old counts in place. Channels outside the ticked regions stay 0
        // and so clear those of the buffer.
        std::vector<double> result(kResultChannels, 0.0);
        if (in.B == kMathSumAll) {
            if (in.Regions[kMathFull]) sumAllSpectra(result, i, j);
        } else if (in.IncludeBuffer) {
            if (in.Regions[kMathFull]) {
                sumAllSpectra(result, i, j);
                // The buffer's own counts are added, with its scale, up to the channel count of
                // the first association; with no association this raises the error.
                const SpecViewRec& first = association(0);
                for (int ch = 0; ch <= first.NumChan && ch <= FileMathData.Counts.UBound(); ++ch)
                    result.at(static_cast<std::size_t>(ch)) += FileMathData.Scale * FileMathData.Counts(ch);
            }
        } else {
            double b = in.B == kMathConstant ? in.ConstantB : 0;
            // Where ticked regions overlap, a channel is calculated again from unchanged operands
            // and gets the same value.
            for (i = 0; i <= kMathFull; ++i) {
                if (!in.Regions[static_cast<std::size_t>(i)]) continue;
                const ChannelRange range = RoIRange(RoIChannels, i);
                const int lo = range.Low;
                int hi = range.High;
                // A high end of 0 stands for no limit given, so the region runs to the end of
                // operand A.
                if (hi == 0) hi = MathOperandChannels(in.A);
                for (j = lo; j <= hi; ++j) {
                    const double a = operandValue(in.A, j, in.ConstantA);
                    // When file B is not shown, b keeps its starting value, which is the constant
                    // or 0.
                    if (in.FileBShown) b = operandValue(in.B, j, in.ConstantB);
                    double& out = result.at(static_cast<std::size_t>(j));
                    switch (in.Op) {
                        case 0: out = a + b; break;
                        case 1: out = a - b; break;
                        case 2: out = a * b; break;
                        // A zero divisor leaves the channel at the 0 it started with.
                        case 3: if (b != 0) out = a / b; break;
                        // Negative values are cut to 0: -3 becomes 0 and 7 stays 7.
                        case 4: out = a >= 0 ? a : 0; break;
                        case 5: out = 0; break;
                        default: out = a; break;
                    }
                }
            }
        }

        FileMathData.Charge = static_cast<float>(std::max(0.0, in.Charge));
        FileMathData.LiveTime = static_cast<float>(std::max(0.0, in.LiveTime));
        // The calibration comes from spectrum A, or from spectrum B when A is the fit. In the
        // other cases, or with no spectrum behind the choice, the buffer keeps its gain and
        // offset.
        const SpecViewRec* cal = in.A < kMathSpectra ? MathSpectrum(in.A)
                                 : in.A == kMathPolyFit && in.B < kMathSpectra ? MathSpectrum(in.B)
                                                                              : nullptr;
        if (cal) {
            FileMathData.Gain = cal->Gain;
            FileMathData.Offset = cal->Offset;
        }

        // The cut comes before the copy, so that the copy stays inside the result array.
        if (FileMathChannels > kLastBufferChannel) FileMathChannels = kLastBufferChannel;
        // Channels 0 to the count: the spectra number their channels from 1, as the engine.
        for (i = 0; i <= FileMathChannels && i <= FileMathData.Counts.UBound(); ++i)
            FileMathData.Counts(i) = result[static_cast<std::size_t>(i)];
    } catch (const std::exception&) {
        // Errors of the arrays and of at() alike become one type carrying the position; the
        // original text is not passed on.
        throw MathApplyError{i, j};
    }
}

std::vector<std::string> MathFileLines() {
    // Line c is channel c as the engine reads it; channel 1 carries the live time.
    std::vector<std::string> lines{vb::Str(FileMathData.LiveTime)};
    const vb::Array<double>& c = FileMathData.Counts;
    for (int ch = 2; ch <= FileMathChannels; ++ch) {
        // A channel the array does not hold is written as 0, so the number of lines follows the
        // channel count: 1024 channels give the live time and 1023 counts.
        const bool held = c.dimensioned() && ch >= c.LBound() && ch <= c.UBound();
        lines.push_back(vb::StrDouble(held ? c(ch) : 0.0));
    }
    return lines;
}

std::int16_t MathFileFormat() { return FileMathChannels == 1024 ? 6 : 35; }

bool IsDosFileName(const std::string& name) {
    // The first dot divides the name, so "a.b.dat" has the extension "b.dat" and fails. Only
    // lengths are tested, not the characters.
    const std::size_t dot = name.find('.');
    const std::size_t base = dot == std::string::npos ? name.size() : dot;
    const std::size_t ext = dot == std::string::npos ? 0 : name.size() - dot - 1;
    return base <= 8 && ext <= 3;
}

int MathAddToSample(const std::string& name, const std::function<void(const std::string&)>& warn) {
    QVRcontrolView& view = qvrcontrol();
    SampleRec* s = currentSample();
    if (!s) throw vb::RuntimeError(vb::errSubscript, "Subscript out of range");
    int slot = -1;
    // The comparison is exact, including case; a name already listed reuses its position and adds
    // no second entry.
    for (int i = 0; i < view.listCount(ListId::List1); ++i)
        if (view.listItem(ListId::List1, i) == name) {
            slot = i;
            break;
        }
    if (slot < 0) {
        view.listAdd(ListId::List1, name);
        if (Geometry.Syntax < 2 && !IsDosFileName(name) && warn)
            warn(name + " - Non DOS compatible Filenames will cause problems");
        // The count goes up before the slot is derived from it: with 3 spectra and this as the
        // first pending file, the slot is 3 + 1 - 1 = 3, the one just after the existing records.
        ++s->PendingDataFiles;
        // The new file takes the last slot of the sample's list.
        slot = s->NumSpectra + s->PendingDataFiles - 1;
    }
    // Records are added up to the slot, and existing ones are kept.
    if (s->Spectra.size() < static_cast<std::size_t>(slot + 1)) s->Spectra.resize(static_cast<std::size_t>(slot + 1));
    SpectrumRec& r = s->Spectra[static_cast<std::size_t>(slot)];
    r.DataFile = name;
    r.Format = MathFileFormat();
    r.Charge = FileMathData.Charge;
    Geometry.FileFormat = r.Format;
    s->AllDataAssociated = false;
    SetBatchCaption(false);
    return slot;
}

// Returns an empty text on success and otherwise the message to show. The caller's name is
// trimmed, and once the association is found it is replaced by the spelling in the record.
std::string MathAssignCharge(std::string& name, const std::string& chargeText) {
    const char* const notListed =
        "Please save file, add to file list, and associate, so that I can write the charge in!";
    QVRcontrolView& view = qvrcontrol();
    name = Trim(name);
    if (name.empty()) return notListed;
    const std::string wanted = LowerText(name);
    // The selection is cleared before the search, so a name that is not found leaves nothing
    // selected.
    view.setListIndex(ListId::List1, -1);
    int found = -1;
    for (int i = 0; i < view.listCount(ListId::List1) && found < 0; ++i)
        if (LowerText(view.listItem(ListId::List1, i)) == wanted) found = i;
    if (found < 0) return notListed;
    view.setListIndex(ListId::List1, found);

    view.setListIndex(ListId::List3, -1);
    int k = -1;
    // The name is searched inside the entry and not compared with the whole of it; the first entry
    // containing it wins.
    for (int i = 0; i < view.listCount(ListId::List3) && k < 0; ++i)
        if (LowerText(view.listItem(ListId::List3, i)).find(wanted) != std::string::npos) k = i;
    if (k < 0) return "Please associate the file with a geometry, so that I can write the charge in!";
    view.setListIndex(ListId::List3, k);
    view.setListIndex(ListId::List5, k);
    SpecViewRec& r = association(k);
    name = r.DataFile;

    // The list is searched again, now for the exact spelling held by the association, which can
    // differ in case from what was typed.
    int l = -1;
    for (int i = 0; i < view.listCount(ListId::List1) && l < 0; ++i)
        if (view.listItem(ListId::List1, i) == name) l = i;
    if (l < 0) return "Unexpected error:  the file to which the association points appears not to exist";

    view.listSetItem(ListId::List5, k, chargeText);
    view.setListIndex(ListId::List1, l);
    view.setListIndex(ListId::List5, k);
    const float charge = static_cast<float>(vb::Val(chargeText));
    // The charge is held in the view record and in the sample record, and both are written so that
    // they agree.
    r.Charge = charge;
    if (SampleRec* s = currentSample(); s && static_cast<std::size_t>(k) < s->Spectra.size())
        s->Spectra[static_cast<std::size_t>(k)].Charge = charge;
    SetBatchCaption(false);
    return {};
}

int MathZeroBuffers() {
    // Kept outside the try block so that the handler can return the channel that failed; -1 means
    // that all were cleared.
    int ch = 0;
    try {
        for (ch = 0; ch <= FileMathChannels; ++ch) {
            FileMathData.Counts(ch) = 0;
            FitFileMathCurve(ch) = 0;
        }
    } catch (const vb::RuntimeError&) {
        return ch;
    }
    // Reached only when all channels were cleared. After a failure the earlier channels are
    // already 0, but the charges and the live time keep their values.
    FileMathData.Charge = 0;
    FileMathData.LiveTime = 0;
    FitFileMathCharge = 0;
    return -1;
}

}  // namespace Mod
