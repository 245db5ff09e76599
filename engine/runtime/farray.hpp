#pragma once
// Allocatable arrays with per-dimension bounds, laid out column-major (the first index runs
// fastest), as the engine's numerical code indexes them: `spectra(0:2000, 1:ngeom, 1:2)`.
//
//   FArray<double, 3> spectra{"spectra"};
//   spectra.allocate({0, 2000}, ngeom, 2);   // 0:2000 x 1:ngeom x 1:2
//   spectra = 0.0;                           // whole-array fill
//   spectra(0, 1, 1) += 1.0;
//
// A dimension is given either as an upper bound (lower bound 1) or as a pair {lower, upper}.
// An upper bound below the lower one gives an empty but allocated array. Allocating an
// allocated array, or running out of memory, stops the run with " Allocation failed: <name>".
//
// Element access is a plain multiply-add; with QVR_CHECK_BOUNDS defined every index is checked
// and a stray one stops the run with a message naming the array, the dimension and the index.
// Dimension numbers in `lbound`, `ubound` and `size` count from 1, as in the numerical code.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "engine/runtime/stop.hpp"

namespace qvr {

using FIndex = std::ptrdiff_t;

// One dimension's bounds: `n` means 1:n, `{lo, hi}` means lo:hi.
struct FBounds {
    FIndex lower = 1;
    FIndex upper = 0;
    constexpr FBounds(FIndex upper_bound) : lower(1), upper(upper_bound) {}  // NOLINT
    constexpr FBounds(FIndex lower_bound, FIndex upper_bound)
        : lower(lower_bound), upper(upper_bound) {}
    constexpr FIndex extent() const { return upper >= lower ? upper - lower + 1 : 0; }
};

namespace farray_detail {

template <std::size_t>
using BoundsArg = FBounds;
template <std::size_t>
using IndexArg = FIndex;

[[noreturn]] inline void fail_allocation(const std::string& name) {
    stop(" Allocation failed: " + name);
}

[[noreturn]] inline void fail_unallocated(const std::string& name) {
    stop(" Array " + name + " is used before it is allocated");
}

[[noreturn]] inline void fail_index(const std::string& name, int dim, FIndex index, FIndex lower,
                                    FIndex upper) {
    stop(" Index out of bounds: " + name + ", dimension " + std::to_string(dim) + ", index " +
         std::to_string(index) + ", bounds " + std::to_string(lower) + ":" + std::to_string(upper));
}

[[noreturn]] inline void fail_dimension(const std::string& name, int dim) {
    stop(" Array " + name + " has no dimension " + std::to_string(dim));
}

template <class T, int Rank, class Seq>
class FArrayImpl;

template <class T, int Rank, std::size_t... I>
class FArrayImpl<T, Rank, std::index_sequence<I...>> {
    static_assert(Rank >= 1 && Rank <= 7, "FArray rank must be 1 to 7");

  public:
    using value_type = T;
    static constexpr int rank = Rank;

    explicit FArrayImpl(std::string name = {}) : name_(std::move(name)) {}

    // Copies are deep; a copy of an unallocated array is unallocated.
    FArrayImpl(const FArrayImpl& other) : name_(other.name_) { copy_from(other); }
    FArrayImpl(FArrayImpl&& other) noexcept : name_(std::move(other.name_)) { take(other); }

    // Whole-array assignment. The target keeps its own name. When both are allocated with the
    // same extents the elements are copied and the target keeps its bounds; otherwise the
    // target takes the source's bounds (an unallocated source leaves it unallocated).
    FArrayImpl& operator=(const FArrayImpl& other) {
        if (this == &other) return *this;
        if (allocated_ && other.allocated_ && extent_ == other.extent_) {
            std::copy(other.data_.get(), other.data_.get() + size_, data_.get());
            return *this;
        }
        deallocate();
        copy_from(other);
        return *this;
    }
    FArrayImpl& operator=(FArrayImpl&& other) noexcept {
        if (this == &other) return *this;
        deallocate();
        take(other);
        return *this;
    }

    // Whole-array fill with one value.
    FArrayImpl& operator=(const T& value) {
        fill(value);
        return *this;
    }

    ~FArrayImpl() = default;

    // Allocates with the given bounds; the elements start value-initialised (zero for numbers).
    void allocate(BoundsArg<I>... dims) {
        if (allocated_) fail_allocation(name_);
        const std::array<FBounds, Rank> b{dims...};
        std::size_t count = 1;
        for (int d = 0; d < Rank; ++d) {
            const auto e = static_cast<std::size_t>(b[d].extent());
            if (e != 0 && count > max_elements() / e) fail_allocation(name_);
            count *= e;
        }
        std::unique_ptr<T[]> storage;
        try {
            storage.reset(new T[count]());
        } catch (const std::bad_alloc&) {
            fail_allocation(name_);
        }
        FIndex stride = 1;
        FIndex base = 0;
        for (int d = 0; d < Rank; ++d) {
            lower_[d] = b[d].lower;
            extent_[d] = b[d].extent();
            stride_[d] = stride;
            base += lower_[d] * stride;
            stride *= extent_[d];
        }
        base_ = base;
        size_ = count;
        data_ = std::move(storage);
        allocated_ = true;
    }

    // Releases the storage; releasing an unallocated array does nothing.
    void deallocate() noexcept {
        data_.reset();
        allocated_ = false;
        size_ = 0;
        base_ = 0;
        lower_.fill(1);
        extent_.fill(0);
        stride_.fill(0);
    }

    bool allocated() const noexcept { return allocated_; }
    const std::string& name() const noexcept { return name_; }

    void fill(const T& value) {
        if (!allocated_) fail_unallocated(name_);
        std::fill(data_.get(), data_.get() + size_, value);
    }

    // Bounds and sizes; an unallocated array reports size 0.
    FIndex lbound(int dim) const { return lower_[checked_dim(dim)]; }
    FIndex ubound(int dim) const {
        const int d = checked_dim(dim);
        return lower_[d] + extent_[d] - 1;
    }
    FIndex size(int dim) const { return extent_[checked_dim(dim)]; }
    FIndex size() const noexcept { return static_cast<FIndex>(size_); }
    bool empty() const noexcept { return size_ == 0; }

    T* data() noexcept { return data_.get(); }
    const T* data() const noexcept { return data_.get(); }
    T* begin() noexcept { return data_.get(); }
    T* end() noexcept { return data_.get() + size_; }
    const T* begin() const noexcept { return data_.get(); }
    const T* end() const noexcept { return data_.get() + size_; }

    T& operator()(IndexArg<I>... idx) { return data_[offset(idx...)]; }
    const T& operator()(IndexArg<I>... idx) const { return data_[offset(idx...)]; }

  private:
    static constexpr std::size_t max_elements() {
        return static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(T);
    }

    int checked_dim(int dim) const {
        if (dim < 1 || dim > Rank) fail_dimension(name_, dim);
        return dim - 1;
    }

    FIndex offset(IndexArg<I>... idx) const {
#ifdef QVR_CHECK_BOUNDS
        if (!allocated_) fail_unallocated(name_);
        (check_index(static_cast<int>(I), idx), ...);
#endif
        FIndex off = -base_;
        ((off += idx * stride_[I]), ...);
        return off;
    }

#ifdef QVR_CHECK_BOUNDS
    void check_index(int d, FIndex i) const {
        if (i < lower_[d] || i >= lower_[d] + extent_[d])
            fail_index(name_, d + 1, i, lower_[d], lower_[d] + extent_[d] - 1);
    }
#endif

    void copy_from(const FArrayImpl& other) {
        if (!other.allocated_) return;
        allocate(FBounds{other.lower_[I], other.lower_[I] + other.extent_[I] - 1}...);
        std::copy(other.data_.get(), other.data_.get() + other.size_, data_.get());
    }

    void take(FArrayImpl& other) noexcept {
        data_ = std::move(other.data_);
        allocated_ = other.allocated_;
        size_ = other.size_;
        base_ = other.base_;
        lower_ = other.lower_;
        extent_ = other.extent_;
        stride_ = other.stride_;
        other.deallocate();
    }

    std::string name_;
    std::unique_ptr<T[]> data_;
    bool allocated_ = false;
    std::size_t size_ = 0;
    FIndex base_ = 0;  // offset of element (lower_...) from the start, subtracted on access
    std::array<FIndex, Rank> lower_ = make_filled(1);
    std::array<FIndex, Rank> extent_ = make_filled(0);
    std::array<FIndex, Rank> stride_ = make_filled(0);

    static constexpr std::array<FIndex, Rank> make_filled(FIndex v) {
        std::array<FIndex, Rank> a{};
        a.fill(v);
        return a;
    }
};

}  // namespace farray_detail

namespace farray_detail {
// A nested type keeps the index sequence out of template argument deduction, so that a
// function taking `FArray<T, R>&` deduces T and R from the first two arguments alone with
// every compiler.
template <int Rank>
struct IndexSequenceOf {
    using type = std::make_index_sequence<Rank>;
};
}  // namespace farray_detail

template <class T, int Rank>
using FArray =
    farray_detail::FArrayImpl<T, Rank, typename farray_detail::IndexSequenceOf<Rank>::type>;

}  // namespace qvr
