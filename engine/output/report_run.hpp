#pragma once
// The sample report's body: the run sections, one block per spectrum with its best-fit
// geometry file, the stopping search, the fit settings, the structure sections and the
// signal-area tables, in this order. The body installs itself as the result writer's
// report_body_entry(); the structure sections plug in through report_structure_entry().

#include <cstdint>
#include <functional>
#include <ostream>

#include "engine/runtime/ftext.hpp"

namespace qvr {

// Factor of a spectrum's figure of merit in the report's partial chi-squared when the figure
// is normalised; 1, as nothing else sets it.
extern float x2_norm;

// The molecule, layer and total sections with their best-fit profile and structure files.
// Empty until those sections exist; they install themselves here and are called between the
// fit settings and the signal-area tables.
using ReportSection = std::function<void(std::ostream& report)>;
ReportSection& report_structure_entry();

// The whole report body after the header line.
void REPORT_BODY(std::ostream& report, float temperature);

// Puts REPORT_BODY into report_body_entry(); the engine's start-up calls it once.
void install_report_body();

// The single sections, for the body and its tests.
void report_run_switches(std::ostream& report);  // steps 2 to 11
void report_fit_settings(std::ostream& report, float temperature);
void report_signal_areas(std::ostream& report);

}  // namespace qvr
