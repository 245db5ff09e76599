// Large documents: an array as the writer lays it out, eight values to a line, reads back to the
// values of the same array on one line; a document of many elements reads with count arrays
// that grow with the number of elements, not with its square. Their speed is measured in
// bench/, not here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idf/tests/write_fixture.hpp"

namespace {

using namespace sarnow_test;

class LargeFiles : public Files {
  protected:
    void SetUp() override {
        Files::SetUp();
        check_written_ = false;  // each reading here is followed by its own writing
    }
};

// x(k) = k - 1 and y(k) = 3k + 1: integers below 2^24, held exactly in single precision and
// written exactly in the writer's eight digits.
float x_of(int32_t k) {
    return static_cast<float>(k - 1);
}
float y_of(int32_t k) {
    return static_cast<float>(3 * k + 1);
}

std::string one_line_array(int32_t n) {
    std::string x, y;
    for (int32_t k = 1; k <= n; ++k) {
        x += std::to_string(k - 1) + ' ';
        y += std::to_string(3 * k + 1) + ' ';
    }
    return in_sample_of("<spectra><spectrum><data><datamode>simple</datamode><simpledata>\n<x>" +
                        x + "</x>\n<y>" + y + "</y>\n</simpledata></data></spectrum></spectra>\n");
}

TEST_F(LargeFiles, AnArrayWrittenOverManyLinesReadsAsOnOneLine) {
    for (const int32_t n : {65536, 262144}) {
        const std::string one = put("one" + std::to_string(n) + ".xml", one_line_array(n));
        ASSERT_EQ(read(one), "") << n;
        const idf_xydata& d = SAMPLE.spectra.spectrum(1).data.simpledata;
        ASSERT_EQ(d.y.size, n);
        const std::vector<float> from_one(d.y.begin(), d.y.end());

        const std::string laid = path("laid" + std::to_string(n) + ".xml");
        ASSERT_EQ(write(laid), "") << n;
        // the writer lays the values out eight to a line, and the reader joins the lines
        const std::string text = contents(laid);
        const size_t y_at = text.find("<y>\n");
        ASSERT_NE(y_at, std::string::npos);
        const size_t first_line = y_at + 4, line_end = text.find('\n', first_line);
        EXPECT_EQ(line_end - first_line, 8 * 14 + 7u);

        ASSERT_EQ(read(laid), "") << n;
        const idf_xydata& b = SAMPLE.spectra.spectrum(1).data.simpledata;
        ASSERT_EQ(b.x.size, n);
        ASSERT_EQ(b.y.size, n);
        EXPECT_EQ(NDATAPOINTS_IDF.get(1), n);
        int32_t wrong = 0;
        for (int32_t k = 1; k <= n; ++k) {
            wrong += b.x(k) != x_of(k) || b.y(k) != y_of(k) ||
                     b.y(k) != from_one[static_cast<size_t>(k - 1)];
        }
        EXPECT_EQ(wrong, 0) << n;
    }
}

TEST_F(LargeFiles, ManyElementsTakeCountArraysInProportion) {
    const int32_t n = 20000;
    std::string elements;
    for (int32_t k = 1; k <= n; ++k) {
        elements += "<element><name>E" + std::to_string(k) + "</name><density units=\"g/cm3\">" +
                    std::to_string(k) + "</density></element>\n";
    }
    const std::string file = in_sample_of(
        "<elementsandmolecules><elements>\n" + elements +
        "</elements></elementsandmolecules>\n"
        "<spectra><spectrum><beam><beamparticle>4He</beamparticle></beam>\n"
        "<process><simulations><simulation><physics><crosssections>"
        "<crosssection><crosssectiondata><x>1 2</x><y>3 4</y></crosssectiondata></crosssection>"
        "<crosssection><crosssectiondata><x>1 2 3</x><y>3 4 5</y></crosssectiondata>"
        "</crosssection></crosssections></physics></simulation></simulations></process>\n"
        "</spectrum></spectra>\n");
    const std::string p = put("elements.xml", file);
    auto check = [&] {
        const auto& list = SAMPLE.elementsandmolecules.elements.element;
        ASSERT_EQ(list.size, n);
        int32_t wrong = 0;
        for (int32_t k = 1; k <= n; ++k) {
            wrong += list(k).name.str() != "E" + std::to_string(k) ||
                     list(k).density.value != static_cast<float>(k);
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(NCROSSSECTION_IDF.get(1, 1), 2);
        EXPECT_EQ(NCROSSSECTIONPOINTS_IDF.get(1, 1, 2), 3);
        const auto& tables = SAMPLE.spectra.spectrum(1).process.simulations.simulation(1);
        EXPECT_EQ(tables.physics.crosssections.crosssection(2).crosssectiondata.y(3), 5.0f);
        // every count array holds a bounded number of entries per element and spectrum
        long entries = 0;
        for (int a = 0; a < kCountArrayCount; ++a) {
            const ArrayShape s = count_array_shape(a);
            entries += static_cast<long>(s.extent[0]) * s.extent[1] * s.extent[2];
        }
        EXPECT_LT(entries, 100L * (n + 1));
    };
    ASSERT_EQ(read(p), "");
    check();
    const std::string again = path("elements-written.xml");
    ASSERT_EQ(write(again), "");
    check();  // the counts derived for writing are as small
    ASSERT_EQ(read(again), "");
    check();
}

}  // namespace
