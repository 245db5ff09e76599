/*
 * Moves the fit RoIs between the normal table and the separated-spectra one by way of a saved
 * copy. FitRoISSUTable stores the edges in RoIChanSaved and the ticked row numbers in RoifssuOrder
 * before it overwrites rows 0 to 2; FitRoIRefresh puts both back if FitRoISSU is set. That flag
 * also chooses the view recompute works in, so each function changes it before its own recompute
 * calls.
 */
#include "frontend/plots/fit_roi_tools.hpp"

#include <stdexcept>

#include "frontend/main/shared_state.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/plot_fit.hpp"
#include "frontend/runtime/clipboard.hpp"
#include "frontend/runtime/dialogs.hpp"

namespace Mod {

namespace {

constexpr int kRoIs = 6;
constexpr int kMovedRows = 3;

// The saved arrays hold what the RoI tables use, whatever an earlier ReDim left.
void holdRoIArrays() {
    // Edges are used at 1 to 12 and the order at 0 to 5; the Preserve form keeps what was saved
    // when an array has to grow.
    if (!RoIChanSaved.dimensioned() || RoIChanSaved.UBound() < 12) RoIChanSaved.ReDimPreserve(12);
    if (!RoifssuOrder.dimensioned() || RoifssuOrder.UBound() < kRoIs - 1) RoifssuOrder.ReDimPreserve(kRoIs - 1);
}

}  // namespace

std::string FitRoICaption(bool separated, int sample) {
    if (separated)
        return "Regions of Interest (Fit:  Separated Spectra with Uncertainties):  Sample " +
               std::to_string(sample);
    return "Regions of Interest (Fit): Sample " + std::to_string(sample);
}

std::string FitRoIRefreshError(int row) {
    const int value = row >= 0 && row < kRoIs && RoifssuOrder.dimensioned() && row <= RoifssuOrder.UBound()
                          ? RoifssuOrder(row)
                          : -1;
    return "Unknown error, RoifssuOrder(" + std::to_string(row) + ")=" + std::to_string(value);
}

bool FitRoIRefresh(FitRoIRows& rows) {
    // Declared outside the try so that the handler can name the row reached; a failure before the
    // loop reports row 0.
    int j = 0;
    try {
        holdRoIArrays();
        if (FitRoISSU) {
            for (int i = 1; i <= 12; ++i) {
                FitRoIChannels(i) = RoIChanSaved(i);
                rows.setBound(i - 1, FitRoIChannels(i));
            }
            // The ticks that were set when SSU was pressed, read in their ascending order.
            int p = 0;
            // One pass is enough because the order ascends: with 1, 4, -1 stored, p waits at 1
            // until r is 1, then at 4 until r is 4, and -1 matches no later row.
            for (int r = 0; r < kRoIs; ++r) {
                const bool on = p < kRoIs && RoifssuOrder(p) == r;
                FitRoIOn(r) = on ? -1 : 0;
                if (on) ++p;
            }
        }
        FitRoISSU = false;
        rows.show();
        for (j = 0; j < kRoIs; ++j) {
            rows.recompute(2 * j);
            rows.recompute(2 * j + 1);
        }
        rows.titled(FitRoICaption(false, CurSample));
        return true;
    } catch (const std::exception&) {
        vb::MsgBox(FitRoIRefreshError(j), vb::vbOKOnly, "PlotFit.Command12 warning");
        return false;
    }
}

void FitRoISSUTable(FitRoIRows& rows) {
    holdRoIArrays();
    for (int i = 1; i <= 12; ++i) RoIChanSaved(i) = FitRoIChannels(i);
    int n = 0;
    for (int r = 0; r < kRoIs; ++r)
        if (FitRoIOn(r) != 0) RoifssuOrder(n++) = static_cast<std::int16_t>(r);
    // The unused places get -1, which equals no row number, so a later refresh unticks those rows.
    for (; n < kRoIs; ++n) RoifssuOrder(n) = -1;

    for (int k = 0; k < kMovedRows; ++k) {
        const int a = RoifssuOrder(k);
        if (a < 0) {
            FitRoIOn(k) = 0;
            rows.retick(k, false);
            continue;
        }
        // Edges go in before the tick, since the click behind retick recomputes the row from them.
        // With RoIs 1, 3 and 4 ticked (counted from 0), rows 0 to 2 take saved edges 3 and 4, 7
        // and 8, 9 and 10.
        FitRoIChannels(2 * k + 1) = RoIChanSaved(2 * a + 1);
        FitRoIChannels(2 * k + 2) = RoIChanSaved(2 * a + 2);
        rows.setBound(2 * k, FitRoIChannels(2 * k + 1));
        rows.setBound(2 * k + 1, FitRoIChannels(2 * k + 2));
        FitRoIOn(k) = -1;
        rows.retick(k, true);
    }

    FitRoISSU = true;
    rows.show();
    rows.recompute(0);
    rows.titled(FitRoICaption(true, CurSample));
    for (int k = 1; k < kMovedRows; ++k)
        if (FitRoIOn(k) != 0) rows.recompute(2 * k);
}

void CopyFitRoITable(const std::function<std::string(int&)>& title, int offset,
                     const std::function<std::string(int&)>& values) {
    vb::clipboard().clear();
    int lineFeeds = 0;
    // A statement of its own makes title run before values; inside one + expression the order of
    // the two calls would be open.
    const std::string head = title(offset);
    vb::clipboard().setText(head + "\n" + values(lineFeeds));
}

}  // namespace Mod
