/*
 * Sets up the global state that READMS works on and puts it back after each test. SetUp saves the
 * keyword table and the MDEPTH seam, installs handlers and recording seams, and calls prepare,
 * which allocates the arrays and fills in the sample. A test then calls run, or load followed by
 * READMS when it has to set flags in between, and reads the results from the global arrays, the
 * log, the console and the two records.
 */
#pragma once
// A sample of Si and O (elements 1 and 2, molecule 1 "Si 1 O 2") with both allocation stages
// made, the keyword section's rows of the depth, stopping, foil and element-line readers in
// place, DATAIN and MAKEMOREDEPTH recorded instead of run, the sample log open.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/readms.hpp"
#include "engine/input/readms_depth.hpp"
#include "engine/input/readms_foils.hpp"
#include "engine/input/readms_stop.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/input/tests/geo_fixture.hpp"
#include "engine/physics/elements.hpp"
#include "engine/physics/stopping_state.hpp"
#include "engine/runtime/console.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"
#include "engine/state/sizing_scans.hpp"

namespace qvr::testing {

using Lines = std::vector<std::string>;

// One recorded DATAIN call; slot is the place in the element list, so the first element added to
// Si and O has slot 3.
struct DatainCall {
    std::int32_t Z;
    float mass;
    std::int32_t slot;
    bool operator==(const DatainCall&) const = default;
};

class Readms2 : public GeoTest {
  public:
    void SetUp() override {
        GeoTest::SetUp();
        // Both values must be saved before install_rows overwrites them, or TearDown would restore
        // the test's own rows.
        saved_table_ = readms_keywords;
        saved_mdepth_ = read_mdepth_seam;
        install_rows();
        // The recording lambdas write into this fixture object, so TearDown has to restore both
        // seams before the object goes away.
        datain_seam = [this](std::int32_t Z, float mass, std::int32_t slot) {
            datain.push_back({Z, mass, slot});
        };
        makemoredepth_seam = [this](std::int32_t i) { makemore.push_back(i); };
        prepare(1);
    }

    void TearDown() override {
        samplelog::close();
        readms_keywords = saved_table_;
        read_mdepth_seam = saved_mdepth_;
        restore_datain_seam();
        restore_makemoredepth_seam();
        nmols_stop.deallocate();
        // These names are global and would otherwise be found by a later test.
        for (std::int32_t i = 1; i <= 92; ++i) namefull(i) = "";
        parname.deallocate();
        release_vars_2();
        verbosity.deallocate();
        GeoTest::TearDown();
    }

    // The rows as the keyword table is meant to have them.
    static void install_rows() {
        auto set = [](std::int32_t r, KeywordHandler h) {
            // Row numbers count from 1 and the table from 0, so row 26 is stored at index 25.
            readms_keywords[static_cast<std::size_t>(r - 1)].handler = std::move(h);
        };
        set(26, readms_wdep);
        set(27, readms_mdep);
        set(28, readms_dept);
        for (std::int32_t r = 34; r <= 37; ++r) set(r, readms_stopping_keyword);
        set(38, readms_fitsc);
        set(42, readms_beamfoil);
        set(43, readms_foil);
        set(44, readms_dead);
        set(45, readms_active);
        set(46, readms_nil);
        set(47, readms_autol);
        set(49, readms_element_line_1);
        set(50, readms_line_3);
        set(51, readms_element_line_2);
        set(52, readms_element_line_4);
        read_mdepth_seam = READ_MDEPTH;
    }

    // `listed` element entries in all: room for the elements that foils bring in.
    void prepare(std::int32_t geometries, std::int32_t listed = 6, std::int32_t layers = 10) {
        // A test may call prepare again for other sizes, so everything allocated or opened by the
        // SetUp call is released first.
        samplelog::close();
        nmols_stop.deallocate();
        release_vars_2();
        allocate(geometries);
        // The sizes must be set before ALLOC_VARS_2. With listed = 3 there is one free entry after
        // Si and O; with layers = 10 a depth table holds 11 entries.
        nelstot_final = listed;
        inlays = layers;
        icross = 10;
        innstop = 10;
        nchcompr_max = 1024;
        nch_original_max = 1024;
        nnrp_geom = 0;
        verbosity.deallocate();
        verbosity.allocate(1);
        ALLOC_VARS_2();
        const char* names[2] = {"Si", "O"};
        for (std::int32_t i = 1; i <= 2; ++i) {
            z(i) = i == 1 ? 14 : 8;
            // MASS counts from 0, so silicon with Z = 14 is at index 13.
            m(i) = MASS[static_cast<std::size_t>(z(i) - 1)];
            namefull(i) = names[i - 1];
        }
        for (std::int32_t i = 3; i <= 92; ++i) namefull(i) = "";
        molname(1) = "Si 1 o 2";
        mol_n(1) = "Si 1 o 2";
        molname(2) = "";
        mol_n(2) = "";
        molnsub(1) = 1;
        molsubcomp(1, 1) = 1.0f;
        molnats(1, 1) = 2;
        molfull(1, 1, 1) = "Si";
        molfull(1, 1, 2) = "O";
        // The fractions are the amounts 1 and 2 divided by their sum.
        molcomp(1, 1, 1) = 1.0f / 3.0f;
        molcomp(1, 1, 2) = 2.0f / 3.0f;
        parname.deallocate();
        parname.allocate(1);
        parname(1) = "s.str";
        clear_stopping_fits();
        begin_element_list();
        datain.clear();
        makemore.clear();
        // ASSERT leaves only prepare, not the calling test, so it stands last, when nothing else
        // remains to be set up.
        ASSERT_TRUE(samplelog::open((dir_ / "s.log").string()));
    }

    void load(const Lines& keyword_lines, std::int32_t g = 1, const Lines& head = worked_head()) {
        Lines all = head;
        all.insert(all.end(), keyword_lines.begin(), keyword_lines.end());
        read_head(all, g);
        // The console is emptied after the head is read, so later checks see only what READMS
        // prints. The log is not emptied and keeps the messages of earlier loads in the same test.
        clear_console();
    }

    void run(const Lines& keyword_lines, std::int32_t g = 1, const Lines& head = worked_head()) {
        load(keyword_lines, g, head);
        READMS();
    }

    // The stopping pass over the same geometry file, reopened.
    void run_stop(const Lines& keyword_lines, std::int32_t g = 1,
                  const Lines& head = worked_head()) {
        run(keyword_lines, g, head);
        // READMS has moved on through the file, and the stopping pass has to start again from its
        // first line.
        geo_unit.rewind();
        READMS_STOP();
    }

    void write_lines(const std::string& name, const Lines& lines) {
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        write(name, text);
    }

    std::string log_text() {
        // The log is still open, so buffered text must be written out before the file is read.
        // Binary mode keeps the line ends as they are.
        samplelog::flush();
        std::ifstream in(dir_ / "s.log", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Takes the next line from the reader, so each call moves it on by one; "<end>" stands for the
    // end of the file.
    static std::string next_line() {
        std::string line;
        return geo_unit.read_line(line) ? line : "<end>";
    }

    std::vector<DatainCall> datain;
    std::vector<std::int32_t> makemore;

  private:
    std::array<KeywordRow, nkeyword_rows> saved_table_;
    std::function<void()> saved_mdepth_;
};

}  // namespace qvr::testing
