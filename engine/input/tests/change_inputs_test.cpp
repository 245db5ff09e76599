// Repeat-mode re-reading of the batch charges and of a geometry file head, with the angle
// conversion, the beam foil and the parameter limits replaced by recording fakes.
#include "engine/input/change_inputs.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/fitting/fit_seam.hpp"
#include "engine/input/readgeo.hpp"
#include "engine/input/structure_state.hpp"
#include "engine/runtime/console.hpp"
#include "engine/runtime/stop.hpp"
#include "engine/simulation/change_x_scale.hpp"
#include "engine/state/arrays.hpp"
#include "engine/state/batch_arrays.hpp"
#include "engine/state/counts.hpp"
#include "engine/state/options.hpp"

namespace fs = std::filesystem;
using namespace qvr;

namespace {

// One recorded LIMIT3 call: the value before the change, the parameter number and the spectrum.
// The default equality lets whole call lists be compared, with the floats compared exactly.
struct Limit3Call {
    float v;
    std::int32_t k, g;
    bool operator==(const Limit3Call&) const = default;
};

// Gives back the text of the stop, or a fixed phrase when f returns normally, so a missing stop
// shows up as a plain text mismatch. Other exceptions pass through to the test framework.
std::string stop_text(const std::function<void()>& f) {
    try {
        f();
    } catch (const StopRun& s) {
        return s.text();
    }
    return "(no stop)";
}

// The angle fake below converts with this same function, so the tests can compare stored radians
// exactly. It reads the engine's pi, which SetUp sets first.
float radians(float degrees) {
    return degrees * pi / 180.0f;
}

// The second sample of a batch whose first sample has three spectra; the second has two.
class ChangeInputs : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "qvr_change_XXXXXX").string();
        // mkdtemp replaces the X characters in place, which is why the pattern is a modifiable
        // string and is copied to dir_ only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The tests and the engine use bare names such as "b.spc", which now resolve inside the
        // temporary directory.
        fs::current_path(dir_);
        old_console_ = set_console(&out_);
        pi = 3.14159265f;
        f_substrate = false;

        release_vars_1();
        nspec = 2;
        is = 2;
        // These arrays are global and outlive a test, so each one is released before it is
        // allocated for the next.
        ngeom.deallocate();
        ngeom.allocate(2);
        // Three spectra in the first sample mean three batch lines to pass over before those of
        // the current sample.
        ngeom(1) = 3;
        ngeom(2) = 2;
        verbosity.deallocate();
        verbosity.allocate(2);
        nels = 1;
        nmols = 1;
        nelstot_final = 1;
        nthick_active = 1;
        ALLOC_VARS_1();
        carga.deallocate();
        // Room for the larger of the two samples; the current one fills only two of the three
        // columns.
        carga.allocate(2, 3);
        geoname.deallocate();
        geoname.allocate(2, 3);
        namebatch = "b.spc";
        for (std::int32_t g = 1; g <= 2; ++g) {
            // Only g.geo is written by the tests. h.geo stays missing, which the test of a
            // vanished file relies on.
            geoname(2, g) = g == 1 ? "g.geo" : "h.geo";
            rbsflag(g) = true;
            geometry(g) = 1;
            // Solid angle 2, live fraction 0.9 and charge 10 give the product 18 that the head
            // tests expect in parameter 4.
            omega(g) = 2.0f;
            live_real(g) = 0.9f;
            carga(2, g) = 10.0f;
            xcmprfct(g) = 1.0f;
        }
        // A value that belongs to neither spectrum, so a test can see that CHANGE_GEO sets iong
        // for its own work and puts it back.
        iong = 5;

        ChangeInputsSeam& s = change_inputs_seam();
        s.file_is_open = [this](const std::string& name) {
            asked_open_.push_back(name);
            // Answers "open" as many times as busy_answers_ says, then "closed". The first test
            // keeps the counter from going below 0.
            return busy_answers_ > 0 && busy_answers_-- > 0;
        };
        // Notes the wait without sleeping, so the tests stay fast and can check its length.
        s.sleep_ms = [this](int ms) { sleeps_.push_back(ms); };
        s.IANGLE_ONCE = [this] {
            // Noted before the conversion, because parameters 7 to 9 are converted for whichever
            // spectrum iong names at this moment.
            iong_at_angles_ = iong;
            for (std::int32_t k = 7; k <= 9; ++k) exp_par(k, iong) = radians(exp_par(k, iong));
        };
        s.BEAMFOIL = [this] {
            ++beamfoil_calls_;
            // A fixed loss of 100 makes the foil easy to follow: 2000 in the file becomes 1900
            // behind it.
            exp_par(6, iong) = exp_par(6, iong) - 100.0f;
        };
        fit_seam().LIMIT3 = [this](float v, std::int32_t k, std::int32_t g) {
            limit3_.push_back({v, k, g});
        };
    }

    void TearDown() override {
        // The fakes hold a pointer to this fixture and the console points to its out_, so both are
        // put back before the fixture is destroyed.
        restore_change_inputs_seam();
        restore_fit_seam();
        set_console(old_console_);
        release_vars_1();
        carga.deallocate();
        geoname.deallocate();
        f_substrate = false;
        // Leaves the directory before removing it, so the process is not left in one that no
        // longer exists.
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the engine opens the file. An existing file is replaced.
        std::ofstream(name, std::ios::binary) << text;
    }

    // A geometry head with the lines given; the region and particle lines are fixed.
    struct Head {
        std::string first = "4";
        std::string energy = "2000";
        std::string resolution = "15";
        std::string type = "IBM";
        std::string angles = "0 170";
        std::string solid = "2";
        std::string calibration = "2 50";
    };
    void write_geo(const Head& h, const std::string& name = "g.geo") {
        write(name, h.first + "\n10 1000\n4He 4He\n" + h.energy + "\n" + h.resolution + "\n" +
                        h.type + "\n" + h.angles + "\n" + h.solid + "\n" + h.calibration +
                        "\n-- keyword section --\nnot read\n");
    }

    std::ostringstream out_;
    std::vector<Limit3Call> limit3_;
    std::vector<std::string> asked_open_;
    std::vector<int> sleeps_;
    int busy_answers_ = 0;
    int beamfoil_calls_ = 0;
    std::int32_t iong_at_angles_ = 0;

  private:
    fs::path previous_, dir_;
    std::ostream* old_console_ = nullptr;
};

// ---------------------------------------------------------------- charges

TEST_F(ChangeInputs, ChargesOfTheCurrentSampleAfterTheLinesOfTheSamplesBefore) {
    write("b.spc",
          "a.dat 1 g s\nb.dat 2 g\nc.dat 3 g\n"
          "d.dat 2.5e1 g s\ne.dat 4 g\n");
    CHANGE_SPC();
    EXPECT_EQ(carga(2, 1), 25.0f);
    EXPECT_EQ(carga(2, 2), 4.0f);
    // Parameter 4 has to follow the new charge: 2 x 0.9 x 25 = 45 for the first spectrum and 7.2
    // for the second.
    EXPECT_FLOAT_EQ(exp_par(4, 1), static_cast<float>(2.0 * 0.9 * 25.0));
    EXPECT_FLOAT_EQ(exp_par(4, 2), static_cast<float>(2.0 * 0.9 * 4.0));
    // A file that is not busy is asked about once only.
    EXPECT_EQ(asked_open_, (std::vector<std::string>{"b.spc"}));
}

TEST_F(ChangeInputs, BatchThatCannotGiveTheChargesStops) {
    struct Case {
        const char* what;
        const char* batch;  // nullptr: no file
        const char* stop;
        // False for the negative charge: usable_charge stops on it directly, before refuse_charge
        // could print its line.
        bool said = false;  // the reader's own line about the charge comes first
    };
    const Case cases[] = {
        {"charge not a number", "a 1 g s\nb 2 g\nc 3 g\nd abc g s\ne 4 g\n",
         " Batch file b.spc, line 4: d abc g s - a charge of abc is not a number", true},
        {"charge nan", "a 1 g s\nb 2 g\nc 3 g\nd nan g s\ne 4 g\n",
         " Batch file b.spc, line 4: d nan g s - a charge of nan is not finite", true},
        {"charge 1e40", "a 1 g s\nb 2 g\nc 3 g\nd 5 g s\ne 1e40 g\n",
         " Batch file b.spc, line 5: e 1e40 g - a charge of 1e40 is above 1e12", true},
        {"line without a charge", "a 1 g s\nb 2 g\nc 3 g\nd 5 g s\ne\n",
         " Batch file b.spc, line 5: e - the line gives no charge", true},
        {"negative charge", "a 1 g s\nb 2 g\nc 3 g\nd 5 g s\ne -4 g\n",
         " Batch file b.spc, line 5: e -4 g - a charge of -4 is negative; it must be 0 or more"},
        {"fewer lines than spectra", "a 1 g s\nb 2 g\nc 3 g\nd 5 g s\n",
         " Error on reading SPC for repeat calculation"},
        {"no batch file", nullptr, " Error on opening SPC for repeat calculation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file of the case before, so that the case without a batch really finds none.
        fs::remove("b.spc");
        if (c.batch) write("b.spc", c.batch);
        out_.str("");
        EXPECT_EQ(stop_text([] { CHANGE_SPC(); }), c.stop);
        if (c.said) {
            EXPECT_EQ(out_.str(), " Error with a charge in batch file for repeat calculation\n");
        }
    }
}

TEST_F(ChangeInputs, BusyFileIsAskedAgainAfterAWait) {
    write("b.spc", "a 1 g s\nb 2 g\nc 3 g\nd 7 g s\ne 8 g\n");
    struct Case {
        int busy;  // answers "open" this many times
        float charge;
        bool message;
    };
    // Two busy answers use up the single retry: the old charge 10 stays and a message appears.
    // After one busy answer the second try reads 7, and with none there is no wait at all.
    for (const Case c : {Case{2, 10.0f, true}, Case{1, 7.0f, false}, Case{0, 7.0f, false}}) {
        SCOPED_TRACE(c.busy);
        carga(2, 1) = 10.0f;
        busy_answers_ = c.busy;
        sleeps_.clear();
        out_.str("");
        CHANGE_SPC();
        EXPECT_EQ(carga(2, 1), c.charge);
        // One wait of 50 ms at most, even when the file is still open afterwards.
        EXPECT_EQ(sleeps_, c.busy > 0 ? std::vector<int>{50} : std::vector<int>{});
        EXPECT_EQ(out_.str(), c.message ? " Batch file was already open, could not write\n" : "");
    }
}

// ---------------------------------------------------------------- geometry head

TEST_F(ChangeInputs, ReadgeoLineOnlyInItsThreeSpellings) {
    struct Case {
        std::string lines;  // the head up to and including the energy line
        float energy;
    };
    // Each head ends up with the energy 3000 only if its lines are counted correctly; a line taken
    // or skipped by mistake would move another value, or an unreadable one, into its place.
    const Case cases[] = {
        // The line after a readgeo line is the format line, a backslash notwithstanding.
        {"READGEO base.geo\n\\ 4\n10 1000\n4He 4He\n3000\n", 3000.0f},
        {"readgeo base.geo\n\\ 4\n10 1000\n4He 4He\n3000\n", 3000.0f},
        // Any other spelling is the format line itself.
        {"ReadGeo base.geo\n10 1000\n4He 4He\n3000\n", 3000.0f},
        // Comments before any head line, the first one included, are passed over.
        {"\\ first\n4\n\\ c\n10 1000\n4He 4He\n\\ c\n3000\n", 3000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        write("g.geo", c.lines + "15\nIBM\n0 170\n2\n2 50\n");
        CHANGE_GEO(1);
        EXPECT_EQ(exp_par(6, 1), c.energy);
        // The energy ahead of a foil is stored even though no foil is set here.
        EXPECT_EQ(e0_beamfoil(1), c.energy);
    }
}

TEST_F(ChangeInputs, HeadValuesAsRead) {
    struct Case {
        const char* what;
        Head head;
        bool ndp;
        float e6, sigmandp, fwhm, second, solid_product;
        std::int32_t type;  // before: 2 (Cornell)
    };
    // For neutron depth the energy line goes to sigmandp and parameter 6 becomes 0.025; the other
    // cases leave sigmandp at 0.
    Head ndp;
    ndp.energy = "5000";
    Head negative;
    // A second value of 0 after a negative resolution sets the first to 0 as well, while "-10 5"
    // in the next case keeps both.
    negative.resolution = "-10 0";
    Head kept;
    kept.resolution = "-10 5";
    Head x;
    x.type = "x";
    Head blank;
    blank.type = " IBM";
    Head general;
    general.type = "general";
    general.angles = "0 170 10";
    Head solid;
    solid.solid = "3";
    const Case cases[] = {
        {"neutron depth", ndp, true, 0.025f, 5000.0f, 15.0f, 0.0f, 18.0f, 1},
        {"resolution -10 0", negative, false, 2000.0f, 0.0f, 0.0f, 0.0f, 18.0f, 1},
        {"resolution -10 5", kept, false, 2000.0f, 0.0f, -10.0f, 5.0f, 18.0f, 1},
        {"type x", x, false, 2000.0f, 0.0f, 15.0f, 0.0f, 18.0f, 2},
        {"type with a leading blank", blank, false, 2000.0f, 0.0f, 15.0f, 0.0f, 18.0f, 2},
        {"general", general, false, 2000.0f, 0.0f, 15.0f, 0.0f, 18.0f, 3},
        {"solid angle 3", solid, false, 2000.0f, 0.0f, 15.0f, 0.0f, 27.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_geo(c.head);
        nraflag(1) = ndpflag(1) = c.ndp;
        rbsflag(1) = !c.ndp;
        sigmandp(1) = 0.0f;
        exp_par(11, 1) = 0.0f;  // a one-word resolution line keeps the second term
        // The types "x" and " IBM" start from 2 and must still be 2 afterwards, which shows that
        // an unknown spelling changes nothing.
        geometry(1) = c.type == 1 ? 1 : 2;
        // Starts away from the expected 3, so the general case passes only if the type line was
        // taken over.
        if (c.type == 3) geometry(1) = 1;
        CHANGE_GEO(1);
        EXPECT_EQ(exp_par(6, 1), c.e6);
        EXPECT_EQ(sigmandp(1), c.sigmandp);
        EXPECT_EQ(exp_par(10, 1), c.fwhm);
        EXPECT_EQ(exp_par(11, 1), c.second);
        EXPECT_EQ(geometry(1), c.type);
        // Solid angle x live fraction 0.9 x charge 10.
        EXPECT_FLOAT_EQ(exp_par(4, 1), c.solid_product);
    }
}

TEST_F(ChangeInputs, ExitAngleAndTransmission) {
    struct Case {
        const char* what;
        const char* type;
        const char* angles;
        double exit_degrees;
        bool transmission;
    };
    const double rad = 3.14159265358979 / 180.0;
    // The supplement of the exit angle in Cornell geometry: the cosines of 170 and 30 degrees
    // multiply to about -0.853, an angle near 148.5, which leaves an exit angle near 31.5.
    const double cornell = std::acos(std::cos(170 * rad) * std::cos(30 * rad)) / rad;
    // The expected IBM reflection angles fit 180 - 170 + incidence: 10 gives 20, and -60 gives
    // -50, taken as 50. With scattering at -170 the incidence counts the other way, so 10 gives 0.
    // In the General rows the third angle is the exit angle itself, and 95 lies beyond 90, hence
    // transmission.
    const Case cases[] = {
        {"IBM reflection", "IBM", "10 170", 20.0, false},
        {"IBM transmission", "IBM", "0 30", 30.0, true},
        {"IBM folded past 180", "IBM", "-60 170", 50.0, false},
        // Scattering on the other side of the beam: the same exit angle.
        {"IBM negative scattering angle", "IBM", "0 -170", 10.0, false},
        {"IBM negative scattering angle, tilted", "IBM", "10 -170", 0.0, false},
        {"Cornell", "Cornell", "30 170", 180.0 - cornell, false},
        {"General reflection", "General", "10 170 60", 60.0, false},
        {"General transmission", "General", "10 170 95", 95.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Head h;
        h.type = c.type;
        h.angles = c.angles;
        write_geo(h);
        out_.str("");
        CHANGE_GEO(1);
        // The expected value is computed in double and the stored one in float, so a small
        // tolerance is allowed.
        EXPECT_NEAR(exp_par(9, 1), c.exit_degrees * rad, 2e-6);
        EXPECT_EQ(trans_geo(1), c.transmission);
        // The message has to appear exactly when the geometry is a transmission one.
        EXPECT_EQ(out_.str().find("Transmission") != std::string::npos, c.transmission);
        // The angle step must see the spectrum being read, and the caller's value 5 must be back
        // afterwards.
        EXPECT_EQ(iong_at_angles_, 1);
        EXPECT_EQ(iong, 5);
    }
}

TEST_F(ChangeInputs, TransmissionMessageAndSubstrate) {
    Head h;
    h.angles = "0 30";
    write_geo(h);
    CHANGE_GEO(1);
    EXPECT_EQ(out_.str(),
              " Transmission geometry g.geo                th_scatt,a_in,a_out=  30.00   0.00  "
              "30.00\n");
    // The same file is read again: with a substrate defined, the geometry that only gave a message
    // before now stops the run.
    f_substrate = true;
    EXPECT_EQ(stop_text([] { CHANGE_GEO(1); }),
              "Transmission geometry not consistent with substrate definition in STR file");
}

TEST_F(ChangeInputs, SmallScatteringAnglesInBackscattering) {
    Head h;
    h.angles = "0 10";
    write_geo(h);
    CHANGE_GEO(1);
    // Searched for inside the output, since other lines may be printed for the same geometry.
    EXPECT_NE(out_.str().find(
                  " Attention! Rutherford+Andersen cross section verified only down to 15deg\n"),
              std::string::npos);
    // The limit applies to the size of the angle: -1.5 is refused for being closer to zero than 2
    // degrees, not for its sign.
    h.angles = "0 -1.5";
    write_geo(h);
    EXPECT_EQ(stop_text([] { CHANGE_GEO(1); }),
              "Scattering angles smaller than 2deg not allowed in RBS");
}

TEST_F(ChangeInputs, UnreadableHeadValuesStop) {
    struct Case {
        const char* what;
        Head head;
        std::string stop;
    };
    Head one;
    one.calibration = "1.9";
    Head bad;
    bad.calibration = "2 fifty";
    Head four;
    four.calibration = "1 2 3 4";
    Head angle;
    angle.angles = "0";
    Head energy;
    energy.energy = "two";
    Head wide;
    wide.angles = "0 -190";
    // The stop text of a calibration fault is a single blank, because the explanation goes to the
    // console. Comparing with it below picks out the cases whose console line is checked.
    const std::string calib = " ";
    const Case cases[] = {
        {"one calibration word", one, calib},
        {"calibration not a number", bad, calib},
        {"four calibration words", four, calib},
        {"missing angle", angle, " Read error in file g.geo, line 7: 0"},
        {"energy not a number", energy, " Read error in file g.geo, line 4: two"},
        {"scattering angle beyond half a turn", wide, " Read error in file g.geo, line 7: 0 -190"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_geo(c.head);
        // Cleared for each case, as the calibration message is compared with the whole output.
        out_.str("");
        EXPECT_EQ(stop_text([] { CHANGE_GEO(1); }), c.stop);
        if (c.stop == calib) {
            EXPECT_EQ(out_.str(),
                      " Geometry g.geo               : Something wrong with energy calibration\n");
        }
    }
}

TEST_F(ChangeInputs, PixeCalibrationFileAndItsUncertainty) {
    struct Case {
        const char* line;
        bool flag;
        float error;
    };
    // Only a second word that reads as a number turns the flag on; "five" does not stop the run.
    // The flag is not reset between cases, so the second case also shows that the true left by the
    // first is cleared.
    for (const Case c : {Case{"pixe.cal 0.05", true, 0.05f}, Case{"pixe.cal five", false, 0.0f},
                         Case{"pixe.cal", false, 0.0f}}) {
        SCOPED_TRACE(c.line);
        Head h;
        h.calibration = c.line;
        write_geo(h);
        rbsflag(1) = false;
        pixeflag(1) = true;
        errorpixeiong(1) = 0.0f;
        // A marker value: the check at the end of the loop shows that the file name was not taken
        // as an energy calibration.
        exp_par(1, 1) = 7.0f;
        CHANGE_GEO(1);
        EXPECT_EQ(pixecalibfile(1), FText<25>("pixe.cal"));
        EXPECT_EQ(flagerrorpixeiong(1), c.flag);
        EXPECT_EQ(errorpixeiong(1), c.error);
        EXPECT_EQ(exp_par(1, 1), 7.0f);  // a PIXE calibration stays
    }
}

TEST_F(ChangeInputs, OnlyChangedParametersAreBroughtUpToDate) {
    Head h;
    h.type = "General";
    h.angles = "10 150 40";
    // With three words the first goes to parameter 5 and the other two to parameters 1 and 2.
    h.calibration = "0.001 2 50";
    write_geo(h);
    CHANGE_GEO(1);
    EXPECT_EQ(exp_par(5, 1), 0.001f);
    EXPECT_EQ(exp_par(1, 1), 2.0f);
    EXPECT_EQ(exp_par(2, 1), 50.0f);
    // The first reading changes values from their starting state and may record calls; they are
    // dropped so that only the later readings count.
    limit3_.clear();

    // Read again unchanged: nothing to do.
    CHANGE_GEO(1);
    EXPECT_TRUE(limit3_.empty());

    h.angles = "10 160 40";
    write_geo(h);
    CHANGE_GEO(1);
    // One call, holding the angle before the change. The General type gives its exit angle in the
    // file, so a new scattering angle leaves parameter 9 alone.
    EXPECT_EQ(limit3_, (std::vector<Limit3Call>{{radians(150.0f), 7, 1}}));
    // exp_parx holds the previous value and exp_par the new one.
    EXPECT_EQ(exp_parx(7, 1), radians(150.0f));
    EXPECT_EQ(exp_par(7, 1), radians(160.0f));

    limit3_.clear();
    h.energy = "2100";
    h.calibration = "2.5 40";
    write_geo(h);
    CHANGE_GEO(1);
    // The calls come in order of parameter number and carry the old values. Parameter 5 is among
    // them although the new line has only two words: its earlier 0.001 does not survive a linear
    // calibration.
    EXPECT_EQ(limit3_, (std::vector<Limit3Call>{
                           {2.0f, 1, 1}, {50.0f, 2, 1}, {0.001f, 5, 1}, {2000.0f, 6, 1}}));
}

TEST_F(ChangeInputs, BeamFoilEnergyStaysTheOneBehindTheFoil) {
    fbeamfoil(1) = true;
    write_geo(Head{});
    CHANGE_GEO(1);
    EXPECT_EQ(exp_par(6, 1), 1900.0f);
    EXPECT_EQ(e0_beamfoil(1), 2000.0f);
    limit3_.clear();
    // The file says 2000 again and the foil takes off 100 again, so the comparison must be made
    // behind the foil: 1900 against 1900 is no change. Compared earlier, each repeat would look
    // like a new energy.
    CHANGE_GEO(1);
    EXPECT_EQ(exp_par(6, 1), 1900.0f);
    EXPECT_TRUE(limit3_.empty());
    EXPECT_EQ(beamfoil_calls_, 2);
    fbeamfoil(1) = false;
    CHANGE_GEO(1);
    EXPECT_EQ(beamfoil_calls_, 2);
    // Without the foil the energy goes from 1900 to 2000, and the recorded call carries the old
    // 1900.
    EXPECT_EQ(limit3_, (std::vector<Limit3Call>{{1900.0f, 6, 1}}));
}

TEST_F(ChangeInputs, GeometryFileOpenInTheEngineIsLeftAlone) {
    Head h;
    write_geo(h);
    CHANGE_GEO(1);
    h.energy = "3000";
    write_geo(h);
    // Set after the first reading, so that one goes through; both tries of the second reading then
    // find the file open.
    busy_answers_ = 2;
    CHANGE_GEO(1);
    // The 3000 now in the file was not read, and the value of the first reading stands.
    EXPECT_EQ(exp_par(6, 1), 2000.0f);
    EXPECT_EQ(sleeps_, std::vector<int>{50});
    EXPECT_NE(out_.str().find(" Geo file was already open, could not write\n"), std::string::npos);
}

TEST_F(ChangeInputs, VanishedGeometryFileStops) {
    // Spectrum 2 names h.geo, which was never written, so the open fails and the message gives the
    // file, the spectrum and the sample.
    EXPECT_EQ(stop_text([] { CHANGE_GEO(2); }),
              " Problem with geometry file h.geo                number  2 of sample  2");
}

}  // namespace
