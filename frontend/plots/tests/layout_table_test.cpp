// The front end's reading of one file of every data-format code, against the channels and
// counts the file was written with; the engine's reader is held to the same table
// (engine/input/tests/layout_table_test.cpp). And the format list's captions against what the
// engine reads.

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/geometry/data_formats.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/plot_data.hpp"
#include "frontend/plots/spectrum_reader.hpp"
#include "tests/support/spectrum_layouts.hpp"

namespace {

using festate_test::StateTest;

class Layouts : public StateTest {};

TEST_F(Layouts, EveryCodeReadsTheChannelsItsFileHolds) {
    Mod::WarningsShown = false;  // a file that breaks off reports in its flag only
    int seen[37] = {};
    for (const layout_cases::Case& c : layout_cases::all()) {
        SCOPED_TRACE(std::to_string(c.code) + ": " + c.name);
        ++seen[c.code];
        const std::string path = write("spectrum.dat", c.file);
        // Sized as the callers size it before they know the file, with a mark no layout
        // writes.
        vb::Array<float> data(0, 512);
        for (int i = 0; i <= 512; ++i) data(i) = -7;
        float dmax = 0;
        std::int16_t ddim = 512;
        std::int16_t errflag = 5;
        SpectrumFile::Read01(path, static_cast<std::int16_t>(c.code), data, dmax, ddim, errflag);
        EXPECT_EQ(errflag, c.problem ? -1 : 0);
        if (c.channels < 0) {
            // No channels: the array is left as it was.
            EXPECT_EQ(ddim, 512);
            EXPECT_EQ(data.UBound(), 512);
            EXPECT_FLOAT_EQ(data(0), -7);
            continue;
        }
        // The 16-bit count of the plot stops at 32767; the array holds every channel.
        EXPECT_EQ(ddim, std::min(c.channels, 32767));
        EXPECT_EQ(Mod::FileMathChannels, ddim);
        // Channel ch of the engine at index ch; index 0 holds nothing.
        ASSERT_GE(data.UBound(), c.channels);
        EXPECT_FLOAT_EQ(data(0), 0);
        int bad = 0;
        for (int ch = 1; ch <= data.UBound(); ++ch) {
            const float want =
                ch <= static_cast<int>(c.counts.size()) ? c.counts[static_cast<std::size_t>(ch) - 1] : 0;
            if (data(ch) != want && ++bad <= 3)
                ADD_FAILURE() << "channel " << ch << ": " << data(ch) << ", file " << want;
        }
        EXPECT_EQ(bad, 0);
    }
    for (int code = 0; code <= 36; ++code) EXPECT_GE(seen[code], 1) << "no file of code " << code;
}

// The list's caption of each code names what the engine reads: its channel count, its head
// and the columns it keeps.
TEST(FormatCaptions, EachNamesWhatTheEngineReads) {
    struct Row {
        int code;
        std::vector<std::string> words;
    };
    const std::vector<Row> rows = {
        {0, {"512ch", "1col"}},
        {3, {"13ln head", "512ch", "1col"}},
        {4, {"1024ch", "8col"}},
        {5, {"512ch", "2col", "col2"}},
        {6, {"1024ch", "1col"}},
        {7, {"1024ch", "4col"}},
        {8, {"13ln head", "1024ch", "1col"}},
        {9, {"13ln", "256ch", "2cl", "cl2"}},
        {10, {"256ch", "4col"}},
        {11, {"2048 ch", "2col", "col2"}},
        {12, {"32768ch", "end of the file", "2col", "col2"}},
        {13, {"13ln", "256ch", "2cl", "cl2"}},
        {14, {"binary", "32-byte hd", "4-byte vals", "512 chans"}},
        {15, {"binary", "32-byte hd", "4-byte vals", "1024 chans"}},
        {16, {"5ln hd", "live time", "1024ch", "2cl", "cl2"}},
        {18, {"512 numbers", "512ch", "2cl", "cl2"}},
        {19, {"1024ch", "2col", "col2"}},
        {20, {"ln1 = no. of hd lines", "128ch", "3cl", "cl3"}},
        {21, {"10ln hd", "1022ch", "10ch per line"}},
        {22, {"binary", "32-byte hd", "4-byte vals", "2048 chans"}},
        {23, {"binary", "32-byte hd", "4-byte vals", "2048 chans"}},
        {24, {"ln1 = no. of hd lines", "512ch", "3cl", "cl3"}},
        {25, {"2048 lines", "single column"}},
        {27, {"1024ch", "103ln"}},
        {29, {"1024 channels", "64 lines", "16 channels"}},
        {30, {"256ch", "1col"}},
        {31, {"32768ch", "1col"}},
        {35, {"any number of channels"}},
        {36, {"3ln head", "512ch", "10col"}},
    };
    ASSERT_EQ(Mod::DataFormatCaptions.size(), 37u);
    for (std::size_t k = 0; k < Mod::DataFormatCaptions.size(); ++k) {
        const std::string caption = Mod::DataFormatCaptions[k];
        EXPECT_EQ(caption.rfind(std::to_string(k) + ": ", 0), 0u) << caption;
    }
    for (const Row& r : rows) {
        const std::string caption = Mod::DataFormatCaptions[static_cast<std::size_t>(r.code)];
        for (const std::string& w : r.words)
            EXPECT_NE(caption.find(w), std::string::npos)
                << r.code << ": " << caption << " / " << w;
    }
    // What the engine does not read.
    for (const char* gone : {"<512", "compressed", "energy as first", "RoI", "not implemented",
                             "14ln", "powers of 2", "into 512ch", "2Kch"}) {
        for (const char* caption : Mod::DataFormatCaptions)
            EXPECT_EQ(std::string(caption).find(gone), std::string::npos) << caption;
    }
}

}  // namespace
