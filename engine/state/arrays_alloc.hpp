#pragma once
// The two ways the engine allocates its per-run and per-sample arrays, and the read-only view
// of an allocated array that the tests use.
//
// Own test: the request is checked at once and a failure stops the run with
// "Memory allocation problem with <name>". Grouped: a failure ends the run with the run time's
// " Allocation failed: <name>". Either way nothing is released before the stop. An array that
// is still allocated is a failed request in both styles.
//
// Size rule: an array's byte count is formed in 64 bits with an overflow check, counting each
// element at its width in the engine's files (4 bytes for real, integer and logical, 8 for
// double, N for a text of N characters). More than 2^32 - 1 bytes is a failed request, decided
// before any memory is touched, so a runaway count ends with a message instead of an
// out-of-memory kill while the block is being cleared.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/runtime/farray.hpp"
#include "engine/runtime/ftext.hpp"
#include "engine/runtime/stop.hpp"

namespace qvr {

enum class AllocStyle { own, grouped };

// Arrays that exist only under a condition of the second stage.
enum class ArrayGroup { none, nrp, latent };

inline constexpr std::uint64_t max_array_bytes = 0xFFFFFFFFull;

// Stops in the array's style; never returns.
[[noreturn]] void fail_styled_allocation(AllocStyle style, const std::string& name);

// Test seam: while set, the request for the array of this name fails as if memory were
// exhausted. An empty name switches it off.
void force_allocation_failure(std::string name);
bool allocation_forced_to_fail(const std::string& name);

namespace array_detail {

template <class T>
struct ElementInfo {
    static constexpr std::uint64_t bytes = sizeof(T);
    static std::string type_name() { return T::type_name(); }
};
template <>
struct ElementInfo<float> {
    static constexpr std::uint64_t bytes = 4;
    static std::string type_name() { return "real"; }
};
template <>
struct ElementInfo<double> {
    static constexpr std::uint64_t bytes = 8;
    static std::string type_name() { return "double"; }
};
template <>
struct ElementInfo<std::int32_t> {
    static constexpr std::uint64_t bytes = 4;
    static std::string type_name() { return "integer"; }
};
template <>
struct ElementInfo<bool> {
    static constexpr std::uint64_t bytes = 4;
    static std::string type_name() { return "logical"; }
};
template <std::size_t N>
struct ElementInfo<FText<N>> {
    static constexpr std::uint64_t bytes = N;
    static std::string type_name() { return "character*" + std::to_string(N); }
};

// The initial value as the tests' tables write it: a number, true/false, or "blank".
template <class T>
std::string init_text(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_arithmetic_v<T>) {
        std::ostringstream s;
        s << v;
        return s.str();
    } else if constexpr (requires { v.trimmed(); }) {
        return v.trimmed().empty() ? "blank" : "'" + std::string(v.trimmed()) + "'";
    } else {
        return v == T{} ? "0" : "set";
    }
}

}  // namespace array_detail

// Byte count of an array of these extents, or max_array_bytes + 1 when it is larger.
template <class T, std::size_t R>
std::uint64_t array_bytes(const std::array<FBounds, R>& dims) {
    std::uint64_t bytes = array_detail::ElementInfo<T>::bytes;
    for (const FBounds& d : dims) {
        const auto e = static_cast<std::uint64_t>(d.extent());
        if (e != 0 && bytes > (max_array_bytes + 1) / e) return max_array_bytes + 1;
        bytes *= e;
    }
    return bytes;
}

// Allocates `a` with the given dimensions in the given style and fills it with `init`.
// Kept out of line: one copy per element type and rank serves every array of that kind.
template <class T, int R, std::size_t N>
[[gnu::noinline]] void allocate_styled_dims(FArray<T, R>& a, AllocStyle style, const T& init,
                                            const std::array<FBounds, N>& b) {
    static_assert(N == static_cast<std::size_t>(R), "one bound per dimension");
    if (a.allocated() || allocation_forced_to_fail(a.name()) ||
        array_bytes<T>(b) > max_array_bytes) {
        fail_styled_allocation(style, a.name());
    }
    try {
        std::apply([&](const auto&... d) { a.allocate(d...); }, b);  // value-initialised
    } catch (const StopRun&) {
        fail_styled_allocation(style, a.name());
    }
    if (!(init == T{})) a.fill(init);
}

// The same with the dimensions as arguments: an upper bound, or FBounds{lower, upper}.
template <class T, int R, class... D>
void allocate_styled(FArray<T, R>& a, AllocStyle style, const T& init, D... dims) {
    static_assert(sizeof...(D) == static_cast<std::size_t>(R), "one bound per dimension");
    allocate_styled_dims(a, style, init, std::array<FBounds, R>{FBounds(dims)...});
}

// What a test may see of one array.
struct ArrayInfo {
    std::string name;
    std::string alias;  // the other spelling where the engine's parts name it apart
    std::string type;   // real, integer, logical, double, character*N, or a record name
    std::string init;   // see init_text
    int stage = 0;
    AllocStyle style = AllocStyle::own;
    ArrayGroup group = ArrayGroup::none;
    int rank = 0;
    bool allocated = false;
    std::vector<FIndex> lower;  // per dimension, when allocated
    std::vector<FIndex> upper;
    bool holds_initial = false;  // every element equals the initial value
    std::uint64_t bytes = 0;     // bytes in memory (texts: their fixed part)
};

template <class T, int R>
[[gnu::noinline]] ArrayInfo describe_array(const FArray<T, R>& a, const T& init) {
    ArrayInfo info;
    info.name = a.name();
    info.type = array_detail::ElementInfo<T>::type_name();
    info.init = array_detail::init_text(init);
    info.rank = R;
    info.allocated = a.allocated();
    info.bytes = static_cast<std::uint64_t>(a.size()) * sizeof(T);
    if (info.allocated) {
        for (int d = 1; d <= R; ++d) {
            info.lower.push_back(a.lbound(d));
            info.upper.push_back(a.ubound(d));
        }
        info.holds_initial = std::all_of(a.begin(), a.end(), [&](const T& v) { return v == init; });
    }
    return info;
}

}  // namespace qvr
