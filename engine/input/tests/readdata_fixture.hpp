#pragma once
// Test set-up of the spectrum reader: the geometry fixture's sample (Si and O), geometry files
// that hold only their format line, the channel-count pass run over them, and the spectrum
// arrays made from its maxima as the second allocation stage makes them. CHANGPAR is a
// recording fake.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/channels.hpp"
#include "engine/input/readdata.hpp"
#include "engine/input/tests/geo_fixture.hpp"

namespace qvr::testing {

class ReadDataTest : public GeoTest {
  public:
    void SetUp() override {
        GeoTest::SetUp();
        maxchannels = 32768;
        old_runtype_ = runtype;
        runtype = 1;
        changpar_calls = 0;
        changpar_entry() = [this] {
            ++changpar_calls;
            changpar_iong = iong;
        };
    }

    void TearDown() override {
        restore_changpar_entry();
        release_spectra();
        runtype = old_runtype_;
        GeoTest::TearDown();
    }

    static void release_spectra() {
        for (auto* a : {&dataorig, &data, &back, &back_ds}) a->deallocate();
        sims_log_underflow_flag.deallocate();
        e0_nrp.deallocate();
    }

    // Geometry g gets the format line and, unless `data` is null, the data file d<g>.dat.
    void geometry(std::int32_t g, const std::string& format_line, const std::string* data) {
        write(std::string(trim(geoname(1, g).str())), format_line + "\n");
        const std::string name = std::string(trim(allnames(1, g).str()));
        std::filesystem::remove(dir_ / name);
        if (data) write(name, *data);
    }

    // The channel-count pass, the spectrum arrays for its maxima and the NRP beam energies.
    void prepare() {
        GET_NCH_ORIGINAL();
        release_spectra();
        const std::int32_t n = ngeom(1);
        dataorig.allocate(nch_original_max, n);
        data.allocate(nchcompr_max, n);
        back.allocate(nchcompr_max, n);
        back_ds.allocate(nchcompr_max, n);
        sims_log_underflow_flag.allocate(nchcompr_max, n);
        for (auto* a : {&dataorig, &data, &back, &back_ds}) a->fill(0.0f);
        sims_log_underflow_flag.fill(false);
        if (nnrp_geom > 0) {
            e0_nrp.allocate(n, nnrp_e0);
            e0_nrp.fill(0.0f);
        }
    }

    // The first-stage arrays for `geometries` spectra with their counts as allocation leaves
    // them (0), before any channel-count pass.
    void fresh(std::int32_t geometries) {
        allocate(geometries);
        for (std::int32_t g = 1; g <= geometries; ++g) {
            nch_original(g) = 0;
            nchcompr(g) = 0;
            xcmprfct(g) = 0.0f;
        }
    }

    // One spectrum: its format line and data file, the pass, the arrays; READDATA is not run.
    void one(const std::string& format_line, const std::string& text) {
        fresh(1);
        geometry(1, format_line, &text);
        prepare();
    }

    // Mismatches of dataorig(·, g) against `expected` over the whole column (0 beyond it).
    static std::int32_t channel_mismatches(std::int32_t g, const std::vector<float>& expected) {
        std::int32_t bad = 0;
        for (std::int32_t ch = 1; ch <= dataorig.ubound(1); ++ch) {
            const float want = ch <= static_cast<std::int32_t>(expected.size())
                                   ? expected[static_cast<std::size_t>(ch - 1)]
                                   : 0.0f;
            if (dataorig(ch, g) != want) ++bad;
        }
        return bad;
    }

    int changpar_calls = 0;
    std::int32_t changpar_iong = 0;

  private:
    std::int32_t old_runtype_ = 0;
};

// Numbers from..from+n-1, `per_line` to a line.
inline std::string numbers(std::int32_t n, std::int32_t per_line, std::int32_t from = 1) {
    std::string s;
    for (std::int32_t i = 0; i < n; ++i) {
        s += std::to_string(from + i);
        s += (i + 1) % per_line == 0 || i + 1 == n ? "\n" : " ";
    }
    return s;
}

inline std::vector<float> ramp(std::int32_t n, float from = 1.0f) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = from + i;
    return v;
}

inline std::string lines(std::int32_t n, const std::string& text = "header line") {
    std::string s;
    for (std::int32_t i = 0; i < n; ++i) s += text + "\n";
    return s;
}

// A line with the given texts starting at the given 1-based columns.
inline std::string columns(const std::vector<std::pair<int, std::string>>& fields) {
    std::string s;
    for (const auto& [col, text] : fields) {
        const auto at = static_cast<std::size_t>(col - 1);
        if (s.size() < at + text.size()) s.resize(at + text.size(), ' ');
        s.replace(at, text.size(), text);
    }
    return s + "\n";
}

// A little-endian 4-byte record stream.
inline std::string records(const std::vector<std::int32_t>& values) {
    std::string s;
    for (std::int32_t v : values) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int b = 0; b < 4; ++b) s += static_cast<char>((u >> (8 * b)) & 0xFF);
    }
    return s;
}

}  // namespace qvr::testing
