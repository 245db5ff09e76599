#pragma once
// The PIXE library's one way out. Every failure of the library ends the run: inside the
// engine the text goes between line breaks to the error stream and then through the engine's
// stop (console and sample log, status 1); in a stand-alone program linking the library the
// text goes between line breaks to its stream and the process exits with status 1. No
// failure is ever returned to the caller.

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qvr::pixe {

// Where a stand-alone failure writes: the error stream, or the standard output (the
// allocation messages of the sample and filter foil lists).
enum class Stream { error, output };

[[noreturn]] void fail(std::string_view text, Stream stream = Stream::error);

// Switches between the engine's stop (false, the default) and a plain exit(1) (true).
void set_standalone(bool on);
bool standalone();

// " Error allocating memory (<table>)"; without a table name just " Error allocating memory".
[[noreturn]] void fail_allocation(std::string_view table, Stream stream = Stream::error);

// Test hook: the next sizing of the table of this name fails as if memory ran out; an empty
// name switches the injection off.
void inject_allocation_failure(std::string_view table);
bool allocation_fails(std::string_view table);

// Sizes `v` to `n` value-initialised entries; running out of memory fails naming `table`.
template <class T>
void size_table(std::vector<T>& v, std::size_t n, std::string_view table,
                Stream stream = Stream::error) {
    if (allocation_fails(table)) fail_allocation(table, stream);
    try {
        v.assign(n, T{});
    } catch (const std::bad_alloc&) {
        fail_allocation(table, stream);
    } catch (const std::length_error&) {
        fail_allocation(table, stream);
    }
}

}  // namespace qvr::pixe
