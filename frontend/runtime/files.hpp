#pragma once
// The numbered file table of the run time: FreeFile, Open, Line Input, Print with 14-column
// zones, Write, Input, EOF, Close. Files are read with LF, CRLF or CR line ends and written
// with LF; bytes are kept as they are. A name opened for reading that does not exist exactly
// is looked up without regard to case in its folder.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frontend/runtime/vb.hpp"

namespace vb {

enum class OpenMode { Input, Output, Append };

// The lowest free file number (1..511); errTooManyFiles when none is free.
int FreeFile();
// Opens a file under number n. Errors: errBadFileNumber for n outside 1..511,
// errFileAlreadyOpen, errFileNotFound (reading), errPathFileAccess (cannot create or write).
void Open(const std::string& path, OpenMode mode, int n);
// Closes file n; closing a number that is not open does nothing, as in VB.
void Close(int n);
bool IsOpen(int n);
// True when no more characters can be read from an input file.
// EOF of VB (the name is taken by the C library).
bool Eof(int n);
// The path file n was opened with (after case resolution).
std::string FilePathOf(int n);

// Line Input #n: the next line without its end (LF, CRLF or CR); errInputPastEnd at the end.
std::string LineInput(int n);

// Items of Print #n. Numbers are written as Str does with a blank after them; texts as they
// are; Booleans as "True" / "False". Zone (the comma) moves to the next 14-column zone, Semi
// (the semicolon) writes nothing. The line ends unless the last item is Zone or Semi.
struct ZoneT {};
struct SemiT {};
inline constexpr ZoneT Zone{};
inline constexpr SemiT Semi{};
struct Tab {
    int column;
};
struct Spc {
    int count;
};
using PrintItem = std::variant<std::string, double, float, long long, bool, ZoneT, SemiT, Tab, Spc>;

void PrintItems(int n, const std::vector<PrintItem>& items);

namespace detail {
inline PrintItem toPrintItem(const char* s) {
    return std::string(s);
}
inline PrintItem toPrintItem(std::string_view s) {
    return std::string(s);
}
inline PrintItem toPrintItem(const std::string& s) {
    return s;
}
inline PrintItem toPrintItem(double v) {
    return v;
}
inline PrintItem toPrintItem(float v) {
    return v;
}
inline PrintItem toPrintItem(bool v) {
    return v;
}
inline PrintItem toPrintItem(int v) {
    return static_cast<long long>(v);
}
inline PrintItem toPrintItem(long v) {
    return static_cast<long long>(v);
}
inline PrintItem toPrintItem(long long v) {
    return v;
}
inline PrintItem toPrintItem(short v) {
    return static_cast<long long>(v);
}
inline PrintItem toPrintItem(ZoneT z) {
    return z;
}
inline PrintItem toPrintItem(SemiT s) {
    return s;
}
inline PrintItem toPrintItem(Tab t) {
    return t;
}
inline PrintItem toPrintItem(Spc s) {
    return s;
}
}  // namespace detail

// Print #n, a; b, c  is  Print(n, a, b, Zone, c).
template <class... Items>
void Print(int n, const Items&... items) {
    PrintItems(n, {detail::toPrintItem(items)...});
}

// The text Print would write for the items (without the line end), for tests and for texts
// built the same way; `column` is the 0-based column the text starts at.
std::string PrintText(const std::vector<PrintItem>& items, int column = 0);

// Items of Write #n: texts in double quotes, numbers in their short text without a blank,
// Booleans #TRUE# / #FALSE#, separated by commas; the line always ends.
using WriteItem = std::variant<std::string, double, float, long long, bool>;
void WriteItems(int n, const std::vector<WriteItem>& items);
std::string WriteText(const std::vector<WriteItem>& items);

namespace detail {
inline WriteItem toWriteItem(const char* s) {
    return std::string(s);
}
inline WriteItem toWriteItem(std::string_view s) {
    return std::string(s);
}
inline WriteItem toWriteItem(const std::string& s) {
    return s;
}
inline WriteItem toWriteItem(double v) {
    return v;
}
inline WriteItem toWriteItem(float v) {
    return v;
}
inline WriteItem toWriteItem(bool v) {
    return v;
}
inline WriteItem toWriteItem(int v) {
    return static_cast<long long>(v);
}
inline WriteItem toWriteItem(long v) {
    return static_cast<long long>(v);
}
inline WriteItem toWriteItem(long long v) {
    return v;
}
inline WriteItem toWriteItem(short v) {
    return static_cast<long long>(v);
}
}  // namespace detail

template <class... Items>
void Write(int n, const Items&... items) {
    WriteItems(n, {detail::toWriteItem(items)...});
}

// Input #n: the next item as written by Write (or typed by hand): a quoted text, #TRUE#,
// #FALSE#, or an unquoted item up to a comma or the line end (blanks around it dropped).
// A number item also ends at a blank. Items continue on the next line when a line runs out;
// errInputPastEnd when the file does. A number item that is no number reads as 0 for
// doubles, and raises errTypeMismatch for Booleans.
std::string InputText(int n);
double InputNumber(int n);
bool InputBool(int n);

namespace detail {
inline void inputOne(int n, std::string& v) {
    v = InputText(n);
}
inline void inputOne(int n, double& v) {
    v = InputNumber(n);
}
inline void inputOne(int n, float& v) {
    v = static_cast<float>(InputNumber(n));
}
inline void inputOne(int n, std::int16_t& v) {
    v = CInt(InputNumber(n));
}
inline void inputOne(int n, std::int32_t& v) {
    v = CLng(InputNumber(n));
}
inline void inputOne(int n, bool& v) {
    v = InputBool(n);
}
}  // namespace detail

template <class... Vars>
void Input(int n, Vars&... vars) {
    (detail::inputOne(n, vars), ...);
}

}  // namespace vb
