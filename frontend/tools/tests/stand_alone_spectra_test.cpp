// The viewer's stand-alone spectra without their dialogs: the stored format code, the times
// and charge read by code, the channel count of the code, refusals, and closing one.

#include "frontend/tools/stand_alone_spectra.hpp"

#include <gtest/gtest.h>

#include "frontend/main/registry.hpp"
#include "frontend/main/session.hpp"
#include "frontend/main/tests/state_fixture.hpp"
#include "frontend/plots/spectra_plot.hpp"
#include "frontend/tools/spectrum_writer.hpp"

namespace {

using namespace Mod;

class StandAloneTest : public festate_test::StateTest {
  protected:
    void SetUp() override {
        Mod::BeginSession();
        StateTest::SetUp();
        platform::setCurrentDirectory(data);
        FilePath = data;
        SpecViewAux.clear();
    }
    void TearDown() override {
        SpecViewAux.clear();
        StateTest::TearDown();
        Mod::BeginSession();
    }
    // A code-1 file as the null-spectrum dialog writes it, head line 3 and 7 replaced, and
    // counts 1, 2, 3 in channels 0 to 2 (0 in the rest of the row).
    void halvard(const std::string& name, const std::string& charge, const std::string& times) {
        auto lines = DialogSpectrumLines(1, DialogWriter::NullSpectrum, {}).lines;
        lines[2] = charge;
        lines[6] = times;
        lines[11] = "000 |" + std::string(9, ' ') + " 1" + std::string(12, ' ') + " 2" +
                    std::string(12, ' ') + " 3";
        // A row holds ten counts.
        for (int k = 3; k < 10; ++k) lines[11] += std::string(12, ' ') + " 0";
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        write(name, text);
    }
    void oneColumn(const std::string& name, int lines, const std::string& first) {
        std::string text = first + "\n";
        for (int i = 1; i < lines; ++i) text += std::to_string(i % 7) + "\n";
        write(name, text);
    }
};

TEST_F(StandAloneTest, StoredFormatCode) {
    EXPECT_EQ(StoredDataFormat(), 0) << "no stored value";
    struct Case {
        const char* stored;
        int code;
    };
    for (const Case& c : {Case{"-3", -3}, Case{"40", 40}, Case{"6", 6}, Case{"2.6", 3},
                          Case{"abc", 0}}) {
        SCOPED_TRACE(c.stored);
        EllReg::SetRegValue(EllReg::HKEY_CURRENT_USER, EllReg::TalvoKey, "datafileformat",
                            EllReg::REG_SZ, std::string(c.stored));
        EXPECT_EQ(StoredDataFormat(), c.code);
    }
    EXPECT_EQ(UnrecognisedFormatItem(-3), "Unrecognised item-3");
    EXPECT_FALSE(ChargeBoxShown(1));
    EXPECT_FALSE(ChargeBoxShown(2));
    EXPECT_TRUE(ChargeBoxShown(0));
}

TEST_F(StandAloneTest, TimesAndChargeByCode) {
    const std::string times0 = "Ltime 000.00  secs, RTime 000.00  secs, Percentage 100.0";
    halvard("one.dat", "LCharge 1.000000 uC TrueCharge 1.000000 uC", times0);
    halvard("five.dat", "LCharge 5 uC", "Ltime 250.5  secs, RTime 300  secs, Percentage 83.5");
    halvard("bare.dat", "Collected something", "no times here");
    oneColumn("six.dat", 1024, "300");
    struct Case {
        const char* file;
        int code;
        const char* charge;
        float q, live, real;
        int channels;  // 0: whatever the reader finds, but some
    };
    // The times the engine takes: code 1's keyword lines (0 here), else channel 1 as the
    // live time and channel 2 as the real time where it is not below channel 1; code 2
    // takes channels 1 and 2 whatever its head says.
    for (const Case& c : {Case{"one.dat", 1, "10.0", 1, 1, 2, 0},
                          Case{"five.dat", 2, "10.0", 5, 1, 2, 0},
                          Case{"bare.dat", 1, "", 10, 1, 2, 0},
                          Case{"six.dat", 6, "2.5", 2.5f, 300, 0, 1024}}) {
        SCOPED_TRACE(c.file);
        const int before = LastOpened;
        ASSERT_TRUE(OpenStandAloneSpectrum(c.file, c.code, c.charge));
        ASSERT_EQ(LastOpened, before + 1);
        const SpecViewRec& r = SpecViewAux.at(static_cast<std::size_t>(LastOpened));
        EXPECT_EQ(r.DataFile, c.file);
        EXPECT_EQ(r.Label, c.file);
        EXPECT_EQ(r.Format, c.code);
        EXPECT_FLOAT_EQ(r.Charge, c.q);
        EXPECT_FLOAT_EQ(r.LiveTime, c.live);
        EXPECT_FLOAT_EQ(r.RealTime, c.real);
        if (c.channels == 0)
            EXPECT_GT(r.NumChan, 0) << "the reader read the file";
        else
            EXPECT_EQ(r.NumChan, c.channels);
    }
    // Channel c of the engine at index c.
    EXPECT_FLOAT_EQ(SpecViewAux[0].Data(3), 3);
    EXPECT_FLOAT_EQ(SpecViewAux[3].Data(9), 8 % 7);
    // A code whose layout gives no times: channels 1 and 2 (the second numbers of the first
    // two pairs), without a box.
    oneColumn("plain.dat", 512, "5");
    ASSERT_TRUE(OpenStandAloneSpectrum("plain.dat", 12, "10.0"));
    EXPECT_FLOAT_EQ(SpecViewAux[4].LiveTime, 1);
    EXPECT_FLOAT_EQ(SpecViewAux[4].RealTime, 3);
    EXPECT_GT(SpecViewAux[4].NumChan, 0);
}

TEST_F(StandAloneTest, RefusalsLeaveTheListAsItWas) {
    oneColumn("six.dat", 1024, "300");
    EXPECT_FALSE(OpenStandAloneSpectrum("", 6, "10.0"));
    dialogs.answerBox(vb::vbOK, "The charge must be a number");
    EXPECT_FALSE(OpenStandAloneSpectrum("six.dat", 0, "abc"));
    EXPECT_FALSE(OpenStandAloneSpectrum("missing.dat", 0, "10.0")) << "silently";
    // A file the viewer's reader cannot read: its warning, and the entry withdrawn.
    write("short.dat", "1\n2\n");
    dialogs.answerBox(vb::vbOK, "");
    EXPECT_FALSE(OpenStandAloneSpectrum("short.dat", 6, "10.0"));
    EXPECT_EQ(dialogs.boxes.back().title, "PlotSpectra.Read01");
    EXPECT_EQ(LastOpened, -1);
    EXPECT_TRUE(StandAloneEntries() == std::vector<std::string>{"No Stand Alone Spectra Open"});
}

TEST_F(StandAloneTest, ClosingMovesTheLaterSpectraDown) {
    EXPECT_FALSE(CloseStandAloneSpectrum(0));
    for (const char* f : {"a.dat", "b.dat", "c.dat"}) {
        oneColumn(f, 1024, f[0] == 'a' ? "1" : f[0] == 'b' ? "2" : "3");
        ASSERT_TRUE(OpenStandAloneSpectrum(f, 6, "10"));
    }
    EXPECT_EQ(StandAloneEntries(), (std::vector<std::string>{"a.dat", "b.dat", "c.dat"}));
    EXPECT_FALSE(CloseStandAloneSpectrum(3));
    ASSERT_TRUE(CloseStandAloneSpectrum(0));
    EXPECT_EQ(LastOpened, 1);
    EXPECT_EQ(StandAloneEntries(), (std::vector<std::string>{"b.dat", "c.dat"}));
    EXPECT_FLOAT_EQ(SpecViewAux[0].LiveTime, 2) << "whole records move";
    EXPECT_FLOAT_EQ(SpecViewAux[1].Data(1), 3);
}

}  // namespace
