#pragma once
// The layouts of the measured spectra, selected by the data-format code 0 to 36 of a geometry:
// what each skips, how many numbers it reads and where they go, its channel count, where its
// live and real times come from, and the label by which the report names it.
//
// A layout reads the spectrum of the current geometry `iong` into `dataorig`(·, iong) and sets
// `nch_original`(iong); the point lists (32 to 34) also fill `e0_nrp`, `emaxnrp` and the
// technique flags. No layout writes past the room the arrays were made with: values beyond it
// are dropped and the data-file warning is written. The PIXE peak files (26, 28) are read
// elsewhere (pixe_peaks.hpp).

#include <cstdint>
#include <string>

#include "engine/runtime/textfile.hpp"

namespace qvr {

// A measured value that a fit can use: a finite number of at most `count_limit` in size. The
// figure of merit squares differences of counts in single precision and sums them over up to
// 32768 channels with variances as small as 4; below this limit that sum stays finite, and no
// channel of a real measurement holds anywhere near 1e15 counts.
inline constexpr double count_limit = 1.0e15;
bool usable_count(double value);

// The report label of a format code, as the result file's "File:" line shows it after the data
// file name; `channels` is the channel count that code 35 names. Empty for a code outside 0..36.
std::string data_format_label(std::int32_t code, std::int32_t channels);

// The data-file warning of one geometry, written at most once per reading of its file:
// " WARNING: Problem with data file " + the first 30 characters of namedata(g) + " CHECK IT",
// to the sample log, then the console.
class DataFileWarning {
  public:
    explicit DataFileWarning(std::int32_t g) : g_(g) {}
    void write();
    bool written() const noexcept { return written_; }

  private:
    std::int32_t g_;
    bool written_ = false;
};

// Reads the open data file of geometry iong by `code` (any code but 26 and 28): channels,
// nch_original, the times the layout itself gives, the point-list columns. `path` is the file
// as opened, for the binary layout's second opening and the read error. A read failure or an
// early end ends the layout with the warning, keeping what was read; the binary layout when
// the file is too short, the header count of codes 20 and 24 and the times of code 1 stop the
// run with the read error instead. Code 17 writes its console line; a code outside 0..36 the
// warning; both read nothing.
void read_data_layout(std::int32_t code, TextFile& file, const std::string& path,
                      DataFileWarning& warning);

}  // namespace qvr
