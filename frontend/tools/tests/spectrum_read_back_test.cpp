// The spectrum files the front end writes with a head read back by the viewer's reader: each
// channel lands where it was written, so the head is exactly as long as the reader skips.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/spectrum_reader.hpp"
#include "frontend/tools/spectrum_writer.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Mod;

class SpectrumReadBack : public festate_test::StateTest {
  protected:
    // Channel c holds c + 1, so a shifted read shows at channel 0.
    static vb::Array<float> ramp(int channels) {
        vb::Array<float> a(0, channels);
        for (int c = 0; c <= channels; ++c) a(c) = static_cast<float>(c);  // channel c holds c
        return a;
    }
    vb::Array<float> writeAndRead(const SpectrumLayout& layout, int code, int channels) {
        EXPECT_EQ(layout.status, LayoutStatus::Ok);
        const std::string path = (fs::path(data) / "written.dat").string();
        std::ofstream out(path);
        for (const std::string& l : layout.lines) out << l << '\n';
        out.close();
        vb::Array<float> counts(0, channels);
        float dmax = 0;
        std::int16_t ddim = static_cast<std::int16_t>(channels), errflag = 0;
        SpectrumFile::Read01(path, static_cast<std::int16_t>(code), counts, dmax, ddim, errflag);
        EXPECT_EQ(errflag, 0);
        return counts;
    }
};

TEST_F(SpectrumReadBack, HeadedCodesStartAtChannelOne) {
    const std::array<float, 5> coef{1.5f, -2, 0.5f, 0, 1e-7f};
    struct Case {
        int code, channels;
    };
    for (const Case& c : {Case{3, 512}, Case{8, 1024}}) {
        SCOPED_TRACE(c.code);
        const auto fit = writeAndRead(DialogSpectrumLines(c.code, DialogWriter::FitFile, ramp(c.channels)),
                                      c.code, c.channels);
        EXPECT_FLOAT_EQ(fit(1), 1.0f);
        EXPECT_FLOAT_EQ(fit(c.channels), static_cast<float>(c.channels));
        const auto poly = writeAndRead(PolySpectrumLines(c.code, ramp(PolyLayoutChannels(c.code)), coef, "10"),
                                       c.code, c.channels);
        EXPECT_FLOAT_EQ(poly(1), 1.0f);
        EXPECT_FLOAT_EQ(poly(c.channels), static_cast<float>(c.channels));
    }
}

}  // namespace
