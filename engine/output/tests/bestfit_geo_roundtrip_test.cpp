// The best-fit geometry file read back by the geometry head reader gives the fitted values.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/tests/geo_fixture.hpp"
#include "engine/output/bestfit_geo.hpp"
#include "engine/output/report_experiment.hpp"

namespace qvr::testing {
namespace {

class BestFitRoundTrip : public GeoTest {
  protected:
    // The head reader leaves the angles in degrees; the sample set-up turns them into radians
    // before any result is written. The writer sees them as the set-up leaves them.
    static void angles_to_radians() {
        for (std::int32_t p = 7; p <= 9; ++p) exp_par(p, 1) = exp_par(p, 1) * pi / 180.0f;
    }

    void reread(const std::string& name) {
        geo_unit.close();
        geoname(1, 1) = name;
        ASSERT_TRUE(geo_unit.open((dir_ / name).string()));
        iong = 1;
        IREADGEO();
    }
};

TEST_F(BestFitRoundTrip, HeadReadBackGivesTheFittedState) {
    files_per_sample = false;
    namefull(1) = "Si";
    namefull(2) = "O";
    read_head({"6", "100 900", "4He 4He", "2000 10", "15", "IBM", "0 160", "5", "2.0 10", "scre u",
               "Si", "300 1 0.002 -1e-6 -5e-9"});
    ASSERT_TRUE(flag4par_iong(6, 1));
    angles_to_radians();

    exp_par(6, 1) = 1995.5f;
    exp_par(1, 1) = 2.01f;
    exp_par(2, 1) = 9.5f;
    mscutoff(1, 1) = 300;
    mspoly(1, 1, 1) = 1.1f;
    mspoly(1, 2, 1) = 0.002f;
    mspoly(1, 3, 1) = -1e-6f;
    mspoly(1, 4, 1) = -5e-9f;
    iong = 1;
    WRITEBGSFGEO("abf0101.dat", report_calibration());

    reread("abg0101.geo");
    EXPECT_FLOAT_EQ(exp_par(6, 1), 1995.5f);
    EXPECT_TRUE(flag4par_iong(6, 1));
    EXPECT_FLOAT_EQ(chpar(6, 1), 10.0f);
    EXPECT_FLOAT_EQ(exp_par(10, 1), 15.0f);
    EXPECT_EQ(geometry(1), 1);
    EXPECT_NEAR(exp_par(7, 1), 160.0f, 1e-4);
    EXPECT_NEAR(exp_par(8, 1), 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(omega(1), 5.0f);
    EXPECT_FLOAT_EQ(exp_par(1, 1), 2.01f);
    EXPECT_FLOAT_EQ(exp_par(2, 1), 9.5f);
    EXPECT_EQ(xini(1, 1), 100);
    EXPECT_EQ(xfin(1, 1), 900);
}

}  // namespace
}  // namespace qvr::testing
