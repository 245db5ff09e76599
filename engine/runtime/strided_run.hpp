#pragma once
// One array's values along one of its dimensions, read from a first element at a fixed stride,
// for inner loops that would otherwise spend most of their time in the array's full index
// arithmetic. It does no checking: the caller reaches both ends of the run through the array's
// checked accessor before it makes the run.

#include <cstddef>
#include <cstdint>

namespace qvr {

template <class T>
class StridedRun {
  public:
    StridedRun() = default;
    // The run whose index `origin` is `first`, the next index `stride` elements further on.
    StridedRun(const T& first, std::ptrdiff_t stride, std::int64_t origin)
        : first_(&first), stride_(stride), origin_(origin) {}
    // The same, the stride taken from the elements at `origin` and `origin` + 1.
    StridedRun(const T& first, const T& next, std::int64_t origin)
        : StridedRun(first, &next - &first, origin) {}

    T operator()(std::int64_t i) const { return first_[(i - origin_) * stride_]; }
    bool empty() const { return first_ == nullptr; }

  private:
    const T* first_ = nullptr;
    std::ptrdiff_t stride_ = 0;
    std::int64_t origin_ = 0;
};

}  // namespace qvr
