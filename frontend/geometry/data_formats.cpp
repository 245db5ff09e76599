/*
 * Holds the caption texts of the spectrum formats as constant data looked up by position; no
 * spectrum is parsed here and nothing changes at run time.
 */
#include "frontend/geometry/data_formats.hpp"

namespace Mod {

// Position alone ties a caption to its format code; the number at its head is text for the user.
// Keep the two in step: code 17 is unused but holds its place, since taking its line out would
// move caption 18 to index 17 and shift those after it.
const std::array<const char*, 36> DataFormatCaptions = {
    "0: 512ch x 1col",
    "1: Raw Halvard data",
    "2: Norm. Halvard data",
    "3: 14ln head, 512ch x 1col",
    "4: 1024ch x 8col",
    "5: 512ch: 512ln x 2col: col2 read",
    "6: 1024ch x 1col",
    "7: 1024ch x 4col",
    "8: 13ln head, 1024ch x 1col",
    "9: 13ln hd, 256ch: 256ln x 2cl: cl2 read",
    "10: 256ch x 4col",
    "11: 2048 ch, 2col: col2 read",
    "12: <512ch, 2col: col2 read",
    "13: 13ln hd, 256ch: 256ln x 2cl: cl2 read",
    "14: 32b hd, 4096b vals, 512 chans read",
    "15: 32b hd, 4096b vals, 1024 chans read",
    "16: 5ln hd, 1024ch: 1024ln x 3cl: cl2 read",
    "17: Unused",
    "18: 512ln hd 512ch: 512ln x 2cl: cl2 read",
    "19: 1024ch, 2col: col2 read",
    "20: ln1=hd, 128ch, 3cl: cl3 read into 512ch",
    "21: 10ln hd, 1022ch, 10ch per line",
    "22: 32b hd, 4096b vals, 2048 chans read compressed to 512ch",
    "23: 32b hd, 4096b vals, 2048 chans read uncompressed, 512ch defined by RoI",
    "24: (not implemented in Talvo) x-line hd, x in line 1. 512 channels in 3 columns: 3rd is read",
    "25: 2048 lines, single column",
    "26: AXIL PIXE input",
    "27: Halvard raw, 2Kch, 512 read from RoI",
    "28: GUPIX PIXE input",
    "29: 1024 channels: 64 lines with 16 channels each",
    "30: MEIS, >2500 chans, 1 col compressed to ~512 (5chans for 1)",
    "31: Dan32 output 10ch/line with energy as first column",
    "32: NRP data format (PIGE),  2 cols,  energy (keV) & yield",
    "33: SIMS/uPIXE,  2 cols,  depth (nm) & log-conc",
    "34: SIMS/uPIXE,  2 cols,  depth (nm) & conc",
    "35: 1 col,  any number of channels (powers of 2)",
};

}  // namespace Mod
