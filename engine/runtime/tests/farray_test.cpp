/*
 * Checks the run-time array and the turning of computed reals into its indices, by looking at
 * bounds, sizes, storage offsets and the texts of stops. Expected failures go through stop_text,
 * which turns a thrown StopRun into a string to compare. Most tests walk a table of cases, with a
 * trace that names the failing row. The tests of plain element indexing are compiled only with
 * QVR_CHECK_BOUNDS, while those of real indices run in every build, since those functions test the
 * range themselves.
 */
#include "engine/runtime/farray.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/runtime/real_index.hpp"

using qvr::FArray;
using qvr::FIndex;
using qvr::StopRun;

namespace {
// Runs `f`, which must stop, and returns the stop text.
std::string stop_text(const std::function<void()>& f) {
    // Only StopRun is caught here; an exception of another type escapes into the test that called.
    try {
        f();
    } catch (const StopRun& s) {
        return s.text();
    }
    // ADD_FAILURE marks the test as failed but does not leave the function, so a value must still
    // be returned and the caller goes on to its own comparison.
    ADD_FAILURE() << "expected a stop";
    return {};
}

// Distance in elements from the start of the storage, which shows the layout without going through
// the array's own index arithmetic a second time.
FIndex offset_of(const FArray<double, 3>& a, FIndex i, FIndex j, FIndex k) {
    return &a(i, j, k) - a.data();
}
}  // namespace

TEST(FArray, BoundsSizesAndColumnMajorLayout) {
    FArray<double, 3> spectra{"spectra"};
    EXPECT_FALSE(spectra.allocated());
    EXPECT_EQ(spectra.size(), 0);
    // A braced pair gives both bounds of a dimension, a plain number only the upper one with 1 as
    // the lower. The array is thus 0:2000 by 1:3 by 1:2.
    spectra.allocate({0, 2000}, 3, 2);
    ASSERT_TRUE(spectra.allocated());
    EXPECT_EQ(spectra.size(), 2001 * 3 * 2);

    struct Dim {
        int dim;
        FIndex lower, upper, extent;
    };
    for (const Dim& d : std::vector<Dim>{{1, 0, 2000, 2001}, {2, 1, 3, 3}, {3, 1, 2, 2}}) {
        SCOPED_TRACE(d.dim);
        EXPECT_EQ(spectra.lbound(d.dim), d.lower);
        EXPECT_EQ(spectra.ubound(d.dim), d.upper);
        EXPECT_EQ(spectra.size(d.dim), d.extent);
    }

    struct Element {
        FIndex i, j, k, offset;
    };
    // The first index runs fastest, so the offset is i + (j - 1) * 2001 + (k - 1) * 2001 * 3. The
    // far corner (2000, 3, 2) gives 2000 + 4002 + 6003 = 12005, one less than the 12006 elements.
    for (const Element& e : std::vector<Element>{{0, 1, 1, 0},
                                                 {1, 1, 1, 1},
                                                 {2000, 1, 1, 2000},
                                                 {0, 2, 1, 2001},
                                                 {0, 1, 2, 2001 * 3},
                                                 {2000, 3, 2, 2001 * 3 * 2 - 1}}) {
        SCOPED_TRACE(testing::Message() << e.i << "," << e.j << "," << e.k);
        EXPECT_EQ(offset_of(spectra, e.i, e.j, e.k), e.offset);
    }
}

TEST(FArray, AllocateFormsAndNegativeBounds) {
    struct Case {
        const char* what;
        std::function<void(FArray<int, 2>&)> alloc;
        FIndex lb1, ub1, lb2, ub2, size;
    };
    // A dimension whose upper bound lies below its lower one is stored with the upper bound just
    // under the lower: {5, 2} reads back as 5:4 and -4 as 1:0. The extent, upper - lower + 1, is
    // then 0 and never negative.
    const std::vector<Case> cases = {
        {"upper bounds only", [](auto& a) { a.allocate(4, 5); }, 1, 4, 1, 5, 20},
        {"pairs",
         [](auto& a) {
             a.allocate({-2, 2}, {10, 11});
         },
         -2, 2, 10, 11, 10},
        {"negative lower bounds",
         [](auto& a) {
             a.allocate({-5, -3}, 2);
         },
         -5, -3, 1, 2, 6},
        {"single element",
         [](auto& a) {
             a.allocate({7, 7}, 1);
         },
         7, 7, 1, 1, 1},
        {"zero extent", [](auto& a) { a.allocate(0, 3); }, 1, 0, 1, 3, 0},
        {"negative extent", [](auto& a) { a.allocate(-4, 3); }, 1, 0, 1, 3, 0},
        {"upper below lower",
         [](auto& a) {
             a.allocate({5, 2}, {1, 3});
         },
         5, 4, 1, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FArray<int, 2> a{"a"};
        c.alloc(a);
        // Allocated and non-empty are separate states: the rows of size 0 must still report an
        // allocated array.
        EXPECT_TRUE(a.allocated());
        EXPECT_EQ(a.lbound(1), c.lb1);
        EXPECT_EQ(a.ubound(1), c.ub1);
        EXPECT_EQ(a.lbound(2), c.lb2);
        EXPECT_EQ(a.ubound(2), c.ub2);
        EXPECT_EQ(a.size(), c.size);
        EXPECT_EQ(a.empty(), c.size == 0);
        // Every element is reachable, starts at zero and sits where column-major puts it.
        for (FIndex j = a.lbound(2); j <= a.ubound(2); ++j)
            for (FIndex i = a.lbound(1); i <= a.ubound(1); ++i) {
                EXPECT_EQ(a(i, j), 0);
                // In the "pairs" case a(2, 11) sits at (2 + 2) + (11 - 10) * 5 = 9, the last of 10
                // elements.
                EXPECT_EQ(&a(i, j) - a.data(), (i - a.lbound(1)) + (j - a.lbound(2)) * a.size(1));
            }
        a.fill(3);  // filling an empty array is fine
        a.deallocate();
        EXPECT_FALSE(a.allocated());
        EXPECT_EQ(a.size(), 0);
    }
}

TEST(FArray, AllocationErrorsNameTheArray) {
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // The causes differ but the stop text is the same for each; only the array's name tells where
    // it happened.
    const std::vector<Case> cases = {
        {"allocating an allocated array",
         [] {
             FArray<double, 1> yield{"yield"};
             yield.allocate(10);
             yield.allocate(10);
         }},
        {"allocating an allocated empty array",
         [] {
             FArray<double, 1> yield{"yield"};
             // A negative extent makes an array without elements that nevertheless counts as
             // allocated, so the second allocate must stop just as it does for a filled one.
             yield.allocate(-1);
             yield.allocate(3);
         }},
        {"element count beyond addressable memory",
         [] {
             FArray<double, 3> yield{"yield"};
             // The product is 2^90. Wrapped to 64 bits it would be 0 and pass for an empty array,
             // so the overflow has to be noticed while the extents are multiplied.
             yield.allocate(INT64_C(1) << 30, INT64_C(1) << 30, INT64_C(1) << 30);
         }},
#ifndef __SANITIZE_ADDRESS__  // the address sanitizer aborts on such a request instead
        {"more memory than the machine gives",
         [] {
             FArray<char, 1> yield{"yield"};
             // At one byte per element the request still fits in ptrdiff_t, so the size arithmetic
             // does not overflow and the stop has to come from the memory not being there.
             yield.allocate(PTRDIFF_MAX - 1);
         }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stop_text(c.run), " Allocation failed: yield");
    }
}

TEST(FArray, ReallocateAfterDeallocateAndKeepContentOnFailedAllocate) {
    FArray<int, 1> a{"a"};
    a.allocate(3);
    a = 7;
    EXPECT_THROW(a.allocate(5), StopRun);
    // The failed allocation left the array as it was.
    EXPECT_EQ(a.size(), 3);
    // The last element is read as well as the size, since a failed allocate that had already
    // released or cleared the storage could still report the old extent.
    EXPECT_EQ(a(3), 7);
    a.deallocate();
    a.deallocate();  // releasing twice is harmless
    a.allocate({0, 4});
    EXPECT_EQ(a.size(), 5);
    // The earlier 7s must not show through: a new allocation starts at zero even after the array
    // held other values.
    EXPECT_EQ(a(0), 0);
}

TEST(FArray, FillAndScalarAssignment) {
    FArray<float, 2> w{"w"};
    w.allocate({0, 3}, 2);
    w = 1.5f;
    for (float v : w) EXPECT_EQ(v, 1.5f);
    w.fill(-2.0f);
    EXPECT_EQ(w(0, 1), -2.0f);
    EXPECT_EQ(w(3, 2), -2.0f);

    FArray<bool, 1> flags{"flags"};
    flags.allocate(4);
    flags = true;
    EXPECT_TRUE(flags(1) && flags(4));

    FArray<float, 2> never{"never"};
    // Assigning a scalar to an array that was never allocated stops, unlike filling an allocated
    // array of size 0, which does nothing.
    EXPECT_EQ(stop_text([&] { never = 0.0f; }), " Array never is used before it is allocated");
}

TEST(FArray, CopyAndMove) {
    FArray<int, 2> src{"src"};
    src.allocate({0, 2}, {1, 2});
    // Each value spells out its own indices, 10 * i + j, so a wrong element shows at once: src(2,
    // 1) is 21 and src(1, 2) is 12.
    for (FIndex j = 1; j <= 2; ++j)
        for (FIndex i = 0; i <= 2; ++i) src(i, j) = static_cast<int>(10 * i + j);

    // Copy construction: deep, same bounds and name.
    FArray<int, 2> copy(src);
    EXPECT_EQ(copy.name(), "src");
    EXPECT_EQ(copy.lbound(1), 0);
    EXPECT_EQ(copy(2, 2), 22);
    // Writing through the copy and reading the source proves that the two do not share storage.
    copy(2, 2) = -1;
    EXPECT_EQ(src(2, 2), 22);

    // Assignment into an array of the same shape keeps the target's bounds and name.
    FArray<int, 2> same{"same"};
    // The bounds 5:7 by -1:0 differ from the source's 0:2 by 1:2, but the extents are 3 by 2 in
    // both, and extents alone decide whether the shapes agree.
    same.allocate({5, 7}, {-1, 0});
    const int* storage = same.data();
    same = src;
    EXPECT_EQ(same.name(), "same");
    // The values are copied into the existing storage, so a pointer taken from the target before
    // the assignment still points at its elements.
    EXPECT_EQ(same.data(), storage);
    EXPECT_EQ(same.lbound(1), 5);
    // Elements correspond by position, not by index: same(7, 0) is the last one and receives
    // src(2, 2), same(5, -1) is the first and receives src(0, 1).
    EXPECT_EQ(same(7, 0), 22);
    EXPECT_EQ(same(5, -1), 1);

    // Assignment into an unallocated or differently shaped array takes the source's bounds.
    for (FIndex n : {FIndex{-1}, FIndex{0}, FIndex{4}}) {
        SCOPED_TRACE(n);
        FArray<int, 2> other{"other"};
        // The three rounds start from an unallocated target (-1), an allocated one without
        // elements (0) and one of 4 by 1; each must end with the source's 3 by 2 shape.
        if (n >= 0) other.allocate(n, 1);
        other = src;
        EXPECT_EQ(other.name(), "other");
        EXPECT_EQ(other.lbound(1), 0);
        EXPECT_EQ(other.ubound(2), 2);
        EXPECT_EQ(other(1, 2), 12);
    }

    // An unallocated source leaves the target unallocated.
    FArray<int, 2> none{"none"};
    FArray<int, 2> target{"target"};
    target.allocate(2, 2);
    target = none;
    EXPECT_FALSE(target.allocated());
    FArray<int, 2> none_copy(none);
    EXPECT_FALSE(none_copy.allocated());

    // Moves hand over the storage and leave the source unallocated.
    const int* held = src.data();
    FArray<int, 2> moved(std::move(src));
    // The same address before and after shows that the elements were handed over and not copied.
    EXPECT_EQ(moved.data(), held);
    EXPECT_FALSE(src.allocated());  // NOLINT(bugprone-use-after-move): moved-from state is defined
    EXPECT_EQ(moved(1, 1), 11);
    FArray<int, 2> into{"into"};
    into = std::move(moved);
    // A move assignment takes the storage and bounds but not the name, so later stop texts still
    // name the target.
    EXPECT_EQ(into.name(), "into");
    EXPECT_EQ(into(2, 1), 21);
    EXPECT_FALSE(moved.allocated());  // NOLINT(bugprone-use-after-move)
}

TEST(FArray, DimensionNumberOutsideTheRankStops) {
    FArray<int, 2> a{"a"};
    a.allocate(2, 2);
    // One below the first dimension, one past the last, and a negative number. This test stands
    // outside QVR_CHECK_BOUNDS, so the dimension number has to be checked in every build.
    for (int d : {0, 3, -1}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(stop_text([&] { (void)a.lbound(d); }),
                  " Array a has no dimension " + std::to_string(d));
    }
}

#ifdef QVR_CHECK_BOUNDS
TEST(FArray, CheckedIndexingNamesArrayDimensionAndIndex) {
    FArray<double, 3> spectra{"spectra"};
    spectra.allocate({0, 2000}, 3, 2);
    struct Case {
        FIndex i, j, k;
        std::string text;
    };
    const std::vector<Case> cases = {
        {-1, 1, 1, " Index out of bounds: spectra, dimension 1, index -1, bounds 0:2000"},
        {2001, 1, 1, " Index out of bounds: spectra, dimension 1, index 2001, bounds 0:2000"},
        {0, 0, 1, " Index out of bounds: spectra, dimension 2, index 0, bounds 1:3"},
        {0, 4, 1, " Index out of bounds: spectra, dimension 2, index 4, bounds 1:3"},
        {2000, 3, 3, " Index out of bounds: spectra, dimension 3, index 3, bounds 1:2"},
        // The first bad dimension is reported.
        {5000, 9, 9, " Index out of bounds: spectra, dimension 1, index 5000, bounds 0:2000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(stop_text([&] { spectra(c.i, c.j, c.k) = 1.0; }), c.text);
    }
    // The corners themselves are fine.
    spectra(0, 1, 1) = 1.0;
    spectra(2000, 3, 2) = 1.0;

    FArray<int, 1> empty{"empty"};
    empty.allocate(-3);
    // An array without elements has no valid index, and its bounds 1:0 appear as they are in the
    // text.
    EXPECT_EQ(stop_text([&] { (void)empty(1); }),
              " Index out of bounds: empty, dimension 1, index 1, bounds 1:0");

    // There are no bounds to report before allocation, so the text differs from the one for a bad
    // index. The array is const, which puts the read through the const accessor.
    const FArray<int, 1> unallocated{"unallocated"};
    EXPECT_EQ(stop_text([&] { (void)unallocated(1); }),
              " Array unallocated is used before it is allocated");
}
#endif

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Computed reals as indices of a table 0..100: truncated toward zero like a cast inside the
// bounds; outside them, or not finite, the bounds check's own text whatever the build.
TEST(RealIndex, TruncatesInsideTheBoundsAndStopsOutside) {
    FArray<float, 2> table{"table"};
    // The table's range is in its second dimension, so a call that ignored the dimension number
    // would test against 1:3 and give other results.
    table.allocate(3, {0, 100});
    // -0.5 truncates to zero and is accepted, while -1.0 is the first value below the range. 101.5
    // is reported as 101, the truncated index, not as the real itself.
    const struct {
        double x;
        FIndex index;  // -1: a stop
        const char* text;
    } cases[] = {
        {0.0, 0, ""},
        {-0.5, 0, ""},
        {99.99, 99, ""},
        {100.0, 100, ""},
        {-1.0, -1, " Index out of bounds: table, dimension 2, index -1, bounds 0:100"},
        {101.5, -1, " Index out of bounds: table, dimension 2, index 101, bounds 0:100"},
        {1e300, -1, " Index out of bounds: table, dimension 2, index 1000"},
        {nan, -1, " Index out of bounds: table, dimension 2, index NaN, bounds 0:100"},
        {inf, -1, " Index out of bounds: table, dimension 2, index Infinity, bounds 0:100"},
        {-inf, -1, " Index out of bounds: table, dimension 2, index -Infinity, bounds 0:100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        if (c.index >= 0) {
            EXPECT_EQ(qvr::real_index(c.x, table, 2), c.index);
        } else {
            const std::string text = stop_text([&] { (void)qvr::real_index(c.x, table, 2); });
            // Matching at position 0 only asks that the text begin with the expected one. The row
            // for 1e300 needs this: its digits are cut to the 39 that fit the buffer, so the row
            // gives just the first few.
            EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
        }
    }
}

// A table whose end entries stand for everything beyond them: finite values are held to the
// ends, only a value that is not a number or infinite stops.
TEST(RealIndex, HeldIndexKeepsFiniteValuesAtTheEnds) {
    const struct {
        double x;
        FIndex index;
    } cases[] = {{-1e30, 2}, {1.9, 2}, {2.0, 2}, {7.99, 7}, {40.0, 40}, {40.5, 40}, {1e30, 40}};
    // 1.9 lies below the lower end and gives 2; 7.99 is inside and truncates to 7. For 1e30 the
    // upper end is returned before any cast, which would be undefined for a value that large.
    for (const auto& c : cases) EXPECT_EQ(qvr::held_index(c.x, 2, 40, "grid"), c.index) << c.x;
    for (const double x : {nan, inf, -inf}) {
        const std::string text = stop_text([&] { (void)qvr::held_index(x, 2, 40, "grid", 3); });
        // The middle of the text differs among NaN, Infinity and -Infinity, so only the parts
        // around it are compared. The 3 shows that the dimension argument reaches the text.
        EXPECT_EQ(text.rfind(" Index out of bounds: grid, dimension 3, index ", 0), 0u) << text;
        EXPECT_NE(text.find(", bounds 2:40"), std::string::npos) << text;
    }
}

}  // namespace
