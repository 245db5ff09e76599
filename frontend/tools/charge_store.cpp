/*
 * Shows and stores the charge of one spectrum of the current sample. Load reads it through the
 * List3 selection, while Store writes it at the List5 selection. List rows, sample spectra and
 * SpecView records are matched by index alone, so the three have to stay in the same order.
 */
#include "frontend/tools/charge_store.hpp"

#include <cstddef>

#include "frontend/main/qvrcontrol_view.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod::ChargeDialog {

namespace {

SampleRec* currentSample() {
    // Samples are counted from 1, so slot 0 is refused like an index past the end.
    if (CurSample < 1 || static_cast<std::size_t>(CurSample) >= Samples.size()) return nullptr;
    return &Samples[static_cast<std::size_t>(CurSample)];
}

}  // namespace

Shown Load() {
    QVRcontrolView& w = qvrcontrol();
    Shown shown;
    const int a = w.listIndex(ListId::List3);
    if (a < 0) return shown;
    shown.selected = true;
    shown.heading = "Charge for " + w.listItem(ListId::List3, a);
    const SampleRec* sample = currentSample();
    if (sample && static_cast<std::size_t>(a) < sample->Spectra.size())
        shown.charge = vb::ShortText(sample->Spectra[static_cast<std::size_t>(a)].Charge);
    return shown;
}

Stored Store(const std::string& text) {
    QVRcontrolView& w = qvrcontrol();
    if (w.listIndex(ListId::List3) < 0 || w.listIndex(ListId::List5) < 0)
        return Stored::NoSelection;
    const int k = w.listIndex(ListId::List5);
    // A text that only starts with a number ("2,5", "12abc") would store a charge the user
    // never typed.
    if (!vb::IsNumeric(text)) return Stored::NotNumber;
    const double value = vb::Val(text);
    SampleRec* sample = currentSample();
    const auto at = static_cast<std::size_t>(k);
    // The last check before the first change: a refused store leaves the list and both records as
    // they were.
    if (!sample || at >= sample->Spectra.size() || at >= SpecView.size()) return Stored::NoRecord;
    // The text is formed from the double, before the value is narrowed to float for the two
    // records.
    const std::string c = vb::ShortTextDouble(value);
    w.listSetItem(ListId::List5, k, c);
    const auto single = static_cast<float>(value);
    sample->Spectra[at].Charge = single;
    SpecView[at].Charge = single;
    RefreshResultWindow(Win::Plotspectra);
    SetBatchCaption(false);
    return Stored::Done;
}

std::string NotNumberMessage(const std::string& text) {
    return "Charge '" + text + "' is not a number";
}

}  // namespace Mod::ChargeDialog
