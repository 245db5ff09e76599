/*
 * Keeps one- and two-dimensional arrays in a flat vector beside their inclusive bounds and a flag
 * that tells whether they have been dimensioned. ReDim sets all three together, and element access
 * turns the caller's indices into a vector offset after checking them. Erase drops the elements
 * and the flag, after which bounds and elements throw until the next ReDim.
 */
#pragma once
// VB arrays with their own bounds: undimensioned until ReDim, indices checked on every use
// (a bad index is the run-time error "Subscript out of range", which callers trap).

#include <string>
#include <vector>

#include "frontend/runtime/vb.hpp"

namespace vb {

// While dimensioned, data_ holds hi_ - lo_ + 1 elements, or none when hi_ < lo_.
template <class T>
class Array {
  public:
    Array() = default;
    Array(int lo, int hi) { ReDim(lo, hi); }
    explicit Array(int hi) { ReDim(0, hi); }

    // New bounds, every element the default value (hi < lo: an empty array).
    void ReDim(int lo, int hi) {
        lo_ = lo;
        hi_ = hi;
        // Both bounds count: ReDim(1, 3) makes three elements.
        data_.assign(hi >= lo ? static_cast<std::size_t>(hi - lo + 1) : 0, T{});
        dimensioned_ = true;
    }
    // New upper bound, keeping the elements that stay inside.
    void ReDimPreserve(int hi) {
        // Without earlier bounds there is nothing to keep, and the lower bound becomes 0.
        if (!dimensioned_) {
            ReDim(0, hi);
            return;
        }
        hi_ = hi;
        // The lower bound stays, so offsets of kept elements do not move: 1 to 3 grown to 5 keeps
        // three elements and adds two default ones.
        data_.resize(hi >= lo_ ? static_cast<std::size_t>(hi - lo_ + 1) : 0, T{});
    }
    // The old bounds stay in lo_ and hi_ but cannot be reached, as check() looks at the flag
    // first.
    void Erase() {
        data_.clear();
        dimensioned_ = false;
    }
    bool dimensioned() const { return dimensioned_; }
    int LBound() const {
        check();
        return lo_;
    }
    int UBound() const {
        check();
        return hi_;
    }
    T& operator()(int i) { return data_[index(i)]; }
    const T& operator()(int i) const { return data_[index(i)]; }

  private:
    void check() const {
        if (!dimensioned_) throw RuntimeError(errSubscript, "Subscript out of range");
    }
    std::size_t index(int i) const {
        check();
        if (i < lo_ || i > hi_) throw RuntimeError(errSubscript, "Subscript out of range");
        return static_cast<std::size_t>(i - lo_);
    }
    int lo_ = 0, hi_ = -1;
    bool dimensioned_ = false;
    std::vector<T> data_;
};

// Elements lie row by row, the second index running fastest.
template <class T>
class Array2D {
  public:
    Array2D() = default;
    Array2D(int hi1, int hi2) { ReDim(0, hi1, 0, hi2); }
    Array2D(int lo1, int hi1, int lo2, int hi2) { ReDim(lo1, hi1, lo2, hi2); }

    void ReDim(int lo1, int hi1, int lo2, int hi2) {
        lo1_ = lo1;
        hi1_ = hi1;
        lo2_ = lo2;
        hi2_ = hi2;
        // One empty dimension makes the whole storage empty. The cast comes before the product so
        // that it is not computed in int.
        data_.assign(static_cast<std::size_t>(extent(lo1, hi1)) * extent(lo2, hi2), T{});
        dimensioned_ = true;
    }
    void ReDim(int hi1, int hi2) { ReDim(0, hi1, 0, hi2); }
    void Erase() {
        data_.clear();
        dimensioned_ = false;
    }
    bool dimensioned() const { return dimensioned_; }
    int LBound(int dim) const {
        check();
        return dim == 1 ? lo1_ : lo2_;
    }
    int UBound(int dim) const {
        check();
        return dim == 1 ? hi1_ : hi2_;
    }
    // Tests a pair of indices without throwing; an undimensioned array contains none.
    bool contains(int i, int j) const {
        return dimensioned_ && i >= lo1_ && i <= hi1_ && j >= lo2_ && j <= hi2_;
    }
    T& operator()(int i, int j) { return data_[index(i, j)]; }
    const T& operator()(int i, int j) const { return data_[index(i, j)]; }

  private:
    static int extent(int lo, int hi) { return hi >= lo ? hi - lo + 1 : 0; }
    void check() const {
        if (!dimensioned_) throw RuntimeError(errSubscript, "Subscript out of range");
    }
    // contains() also covers the undimensioned case. With bounds 0 to 2 and 1 to 4, element (2, 3)
    // is at 2 * 4 + 2 = 10.
    std::size_t index(int i, int j) const {
        if (!contains(i, j)) throw RuntimeError(errSubscript, "Subscript out of range");
        return static_cast<std::size_t>(i - lo1_) * extent(lo2_, hi2_) +
               static_cast<std::size_t>(j - lo2_);
    }
    int lo1_ = 0, hi1_ = -1, lo2_ = 0, hi2_ = -1;
    bool dimensioned_ = false;
    std::vector<T> data_;
};

}  // namespace vb
