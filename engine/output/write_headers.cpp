/*
 * Formats the labelled heading lines that result files share, taking the values from shared state
 * and writing to the stream passed in. The two run-line functions differ in the time they show and
 * go through one common format. PRINTFIT and PRINTOLD take no stream: they send one formatted line
 * to both the sample log and the console.
 */
#include "engine/output/write_headers.hpp"

#include <string>
#include <vector>

#include "engine/driver/qvr_main.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/output/writer_state.hpp"
#include "engine/physics/composition.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/format.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace qvr {

namespace {

// I2.2 pads with zeros, so day 3 shows as 03 and minute 5 as 05. The name comes last in a plain A
// field, so the caller decides its width.
constexpr std::string_view run_format =
    "(A3,' v',A4,1X,A7,' rev ',A7,' run ',I2.2,'/',I2.2,'/',I4,1X,I2.2,':',I2.2,':',I2.2,"
    "' Filename: ',A)";

void run_line(std::ostream& unit, const platform::DateTime& t, const std::string& name) {
    write_fmt(unit, run_format, prog_name.str(), prog_version.str(), prog_date.str(),
              prog_revision.str(), t.day, t.month, t.year, t.hour, t.minute, t.second, name);
}

}  // namespace

void WRITE_TIME_NOW(std::ostream& unit, std::int32_t length, std::string_view name) {
    // Length 12 shows ab01.res with four blanks after it; a length below 1 leaves the name out.
    const std::string shown = length < 1 ? std::string() : fixed_width(name, length);
    run_line(unit, platform::now(), shown);
}

void WRITE_TIME_INI(std::ostream& unit, std::string_view name) {
    // Shows the sample's stored start time, not the clock, in a name field of 16.
    run_line(unit, sample_start, fixed_width(name, 16));
}

void WRITE_BATCH(std::ostream& unit) {
    write_fmt(unit, "('batch ',A78)", namebatch.str());
}

void WRITE_STR(std::ostream& unit) {
    write_fmt(unit, "('str ',A78)", parname(is).str());
}

void WRITE_FILE(std::ostream& unit, std::int32_t ig) {
    write_fmt(unit, "('file ',A78)", namedata(ig).str());
}

void WRITE_GEO(std::ostream& unit, std::int32_t ig) {
    write_fmt(unit, "('geo ',A78)", geoname(is, ig).str());
}

void WRITE_ELS(std::ostream& unit, std::int32_t iel) {
    write_fmt(unit, "('element ',A5)", namefull(iel).str());
}

void WRITE_ELS_ALL(std::ostream& unit) {
    std::vector<std::string> names;
    for (std::int32_t k = 1; k <= nels; ++k) names.push_back(namefull(k).str());
    // The slash puts the count on a line of its own and the names on the next.
    write_fmt(unit, "('elements ',I2,/,92(1X,A5))", nels, names);
}

void WRITE_MOLS(std::ostream& unit) {
    write_fmt(unit, "('molecules ',I2)", nmols);
    for (std::int32_t j = 1; j <= nmols; ++j) {
        write_fmt(unit, "(F7.3,1X,A132)", MOLATRHO_FULL(j), molname(j).str());
    }
}

void PRINTFIT(float temperature, float x2) {
    const std::string line =
        fmt("(1X,'T=',E10.3,'  X2=',E11.4,'  Best=',E11.4)", temperature, x2, x2_best);
    samplelog::write(line);
    console() << line << '\n';
}

void PRINTOLD(float x2) {
    const std::string line = fmt("(1X,'X2 = ',E11.4)", x2);
    console() << line << '\n';
    samplelog::write(line);
}

}  // namespace qvr
