// The entry runs in every objective evaluation of a PIXE fit: the cross sections allocate
// nothing, and a positive call after the first reuses the storage of the one before. The
// program's allocation functions are replaced by counting ones; only the calls between the
// marks are looked at.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/pixe/pixe_cross_sections.hpp"
#include "engine/pixe/pixe_main.hpp"
#include "engine/pixe/tests/pixe_model_fixture.hpp"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
// The replacement pair is malloc and free; the compiler sees only the free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace qvr::pixetest {
namespace {

TEST(PixeAllocation, CrossSectionsAllocateNothing) {
    std::vector<FckRecord> fck;
    read_fck(engine_dir() + "FCKCoefDB.fck", 92, fck);
    const std::vector<AbsorptionRecord>& abs = shipped().absorption;
    LineTable t{};
    const long before = allocations.load();
    for (const std::int32_t z1 : {1, 2}) {
        for (const std::int32_t z : {11, 26, 30, 47, 66, 79, 92}) {
            const auto zi = static_cast<std::size_t>(z);
            double m2 = 0.0;
            Z2mass(z, m2, 'n');
            for (const double e : {300.0, 2000.0, 5000.0}) {
                lineProdSigma(abs[zi], fck[zi], z1, z, m2, e, t);
            }
        }
    }
    EXPECT_EQ(allocations.load() - before, 0);
}

class PixeEntryAllocation : public ScratchDir {
  protected:
    void TearDown() override {
        pixe::pixe_entry(b.block, -1);
        ScratchDir::TearDown();
    }
    BlockBuilder b;
};

TEST_F(PixeEntryAllocation, RepeatedPositiveCallsReuseTheirStorage) {
    const std::string calib = write("det.cal", flat_calibration);
    b.z = {13, 26, 50, 79};
    for (const std::int32_t z : b.z) {
        b.m.push_back(static_cast<float>(atomic_masses[static_cast<std::size_t>(z)].natural));
    }
    b.amnt = {1, 2, 0, 1, 0, 1, 1, 2, 3, 1, 1, 1};
    b.thick = {500.0f, 2000.0f, 1e6f};
    b.nelsfilter = {2};
    b.stride = 2;
    b.zfilter = {6, 8};
    b.mfilter = {12.011f, 15.999f};
    b.amntfilter = {1.0f, 2.0f};
    b.thickfilter = {3000.0f};
    PixeBlock& k = b.make();
    name_shipped_files(k, calib);
    k.setup = proton_setup(3000, 45);
    std::vector<PixeRecord> results(b.z.size());
    k.nresults = static_cast<std::int32_t>(results.size());
    k.results = results.data();
    k.update_filter = 1;
    pixe::pixe_entry(k, 0);
    k.update_filter = 0;
    pixe::pixe_entry(k, 1);
    const std::vector<PixeRecord> first = results;
    const long before = allocations.load();
    pixe::pixe_entry(k, 1);
    pixe::pixe_entry(k, 1);
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(results, first);
    EXPECT_GT(results[3].line(cell::La12), 0.0);
}

}  // namespace
}  // namespace qvr::pixetest
