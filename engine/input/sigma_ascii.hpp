#pragma once
// Two-column cross-section files: an optional scale line ("scale" and a factor), an optional
// units line of one to four words (t total, c centre of mass, m millibarn per steradian), then
// data lines of energy (keV) and value, or energy, value and an integer fit switch. Every file
// that is neither in function form nor accepted as R33 is read this way.

#include <cstdint>

namespace qvr {

// Which reading of a cross-section file a reader serves. The sizing passes only count points:
// they do not recognise the function form, so its files go through the table readers as well
// and must not stop the run there. The set-up's reading fills the table the simulation uses:
// a table that an unreadable line cuts short while points follow it, or that is left without
// a point, stops the run with a line that says which line of the file is to blame and why.
enum class SigmaReading { sizing, set_up };

// Reads points 1..nnr(iel, iong) of filenrut(iel, iong, 1) in file order, at most icross (as
// it stands) and at most nnr_max points; clears flag_cs(iel, iong, 1..3) as the units line
// says; a three-column file fills change_sigma_function(iong, i) and sets
// flag_fit_sigma_data(iong). Only the nnr_max cut is reported: the sizing passes read with
// icross as it stands before the tables are sized, so a cut at icross says nothing there.
void READ_SIGMA_ASCII(std::int32_t iel);

// The same, returning the column count the data were read with (0 when no data line was
// found); the table reader needs it to keep the fit switches with their points. When
// `cut_at_icross` is given, it tells whether the file held more points than icross let in.
// READ_SIGMA_ASCII reads as the sizing passes do.
std::int32_t read_sigma_ascii_columns(std::int32_t iel, bool* cut_at_icross = nullptr,
                                      SigmaReading reading = SigmaReading::sizing);

// " File <name> has more than <icross> cross section entries, only <icross> actually read",
// to the sample log and the console: the set-up's reading, with the tables at their final
// size, cut the file of element iel.
void say_sigma_cut(std::int32_t iel);

}  // namespace qvr
