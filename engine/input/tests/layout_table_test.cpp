// The engine's reading of one file of every data-format code, against the channels and counts
// the file was written with. The front end's reader is held to the same table
// (frontend/plots/tests/layout_table_test.cpp).

#include <gtest/gtest.h>

#include <string>

#include "engine/input/data_formats.hpp"
#include "engine/input/readdata.hpp"
#include "engine/input/tests/readdata_fixture.hpp"
#include "tests/support/spectrum_layouts.hpp"

namespace qvr {
namespace {

using Layouts = testing::ReadDataTest;

TEST_F(Layouts, EveryCodeReadsTheChannelsItsFileHolds) {
    int seen[37] = {};
    for (const layout_cases::Case& c : layout_cases::all()) {
        SCOPED_TRACE(std::to_string(c.code) + ": " + c.name);
        ++seen[c.code];
        // The peak files fill the PIXE peak areas, not channels (pixe_peaks_test.cpp).
        if (c.code == 26 || c.code == 28) continue;
        one(std::to_string(c.code), c.file);
        clear_console();
        pile_type(1) = 1;  // the times as the layout gives them
        READDATA();
        const bool warned = console_text().find("WARNING") != std::string::npos;
        EXPECT_EQ(warned, c.problem) << console_text();
        EXPECT_EQ(nch_original(1), c.channels < 0 ? 0 : c.channels);
        EXPECT_EQ(channel_mismatches(1, c.counts), 0);
    }
    for (int code = 0; code <= 36; ++code) EXPECT_GE(seen[code], 1) << "no file of code " << code;
}

}  // namespace
}  // namespace qvr
