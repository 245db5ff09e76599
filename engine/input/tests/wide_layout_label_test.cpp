// The report's name of a data format says how many channels the reader takes from the file:
// the two layouts of 2048 channels that once were named "512 are read" are read whole, and
// their names give 2048 channels.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/data_formats.hpp"
#include "engine/input/readdata.hpp"
#include "engine/input/tests/readdata_fixture.hpp"
#include "tests/support/spectrum_layouts.hpp"

namespace qvr {
namespace {

using WideLayouts = testing::ReadDataTest;

TEST_F(WideLayouts, TheReportNamesTheChannelsTheReaderTakes) {
    int files = 0;
    for (const layout_cases::Case& c : layout_cases::all()) {
        if (c.code != 11 && c.code != 23) continue;
        SCOPED_TRACE(std::to_string(c.code) + ": " + c.name);
        ++files;
        one(std::to_string(c.code), c.file);
        pile_type(1) = 1;
        READDATA();
        // Every one of the file's 2048 channels is read, the last one included.
        ASSERT_EQ(nch_original(1), 2048);
        EXPECT_EQ(channel_mismatches(1, c.counts), 0);
        EXPECT_EQ(dataorig(2048, 1), c.counts.at(2047));
        EXPECT_NE(dataorig(2048, 1), 0.0f);
        const std::string label = data_format_label(fmtcode(1), nch_original(1));
        EXPECT_NE(label.find("2048 ch"), std::string::npos) << label;
        EXPECT_EQ(label.find("512"), std::string::npos) << label;
    }
    EXPECT_GE(files, 2);
}

}  // namespace
}  // namespace qvr
