#pragma once
// The result writer: every result file of the current sample from the shared state as the
// last calculation left it — the report, the profile tables, one fitted-spectrum file per
// spectrum and, after the final calculation, the fitted cross sections and the partial
// spectra. In stopping-curve fit mode only a short report and the fitted stopping table.

#include <functional>
#include <ostream>

namespace qvr {

// Writes the files; `temperature` is the caller's annealing temperature (the report's final
// temperature). Leaves `iong` at ngeom(is) + 1, unchanged in stopping-fit mode.
void WRITE(float& temperature);

// The report's body after its header line: the run, experiment, structure and spectrum
// sections. Empty until the report sections exist; they install themselves here.
using ReportBody = std::function<void(std::ostream& report, float temperature)>;
ReportBody& report_body_entry();

}  // namespace qvr
