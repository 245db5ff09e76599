/*
 * Implements numbered files on a fixed table: Open fills a slot, Close empties it, and the calls
 * between find their file by number. An input file is loaded whole on opening and then read by
 * moving one position through memory, which LineInput and the Input functions share, so they can
 * be mixed on one file. Print and Write first render a complete text and then send it through put,
 * which also tracks the output column. Misuse and failed access surface as RuntimeError with a VB
 * error number.
 */
#include "frontend/runtime/files.hpp"

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "frontend/platform/files.hpp"

namespace vb {

namespace {

constexpr int kMaxFile = 511;

// The mode decides which members matter: data and pos serve Input, out and column serve Output and
// Append.
struct OpenFile {
    OpenMode mode = OpenMode::Input;
    std::string path;
    std::string data;  // the whole file, for reading
    std::size_t pos = 0;
    std::ofstream out;
    int column = 0;  // 0-based column of the next character written
};

// One slot more than kMaxFile, so a file number is its own index; slot 0 stays empty. A null entry
// is a free number.
std::array<std::unique_ptr<OpenFile>, kMaxFile + 1> table;

OpenFile& fileOf(int n) {
    // The range test must come first, as it guards the index into table. The returned reference
    // holds until Close(n) destroys the entry.
    if (n < 1 || n > kMaxFile || !table[n])
        throw RuntimeError(errBadFileNumber, "Bad file name or number");
    return *table[n];
}

OpenFile& readable(int n) {
    OpenFile& f = fileOf(n);
    if (f.mode != OpenMode::Input) throw RuntimeError(errBadFileMode, "Bad file mode");
    return f;
}

OpenFile& writable(int n) {
    OpenFile& f = fileOf(n);
    if (f.mode == OpenMode::Input) throw RuntimeError(errBadFileMode, "Bad file mode");
    return f;
}

void put(OpenFile& f, const std::string& text) {
    f.out << text;
    // Counts bytes and restarts after a line feed: "ab\ncd" leaves the column at 2.
    for (char c : text) f.column = c == '\n' ? 0 : f.column + 1;
    // The stream buffers, so a failed write may show up only in a later put or in Close.
    if (!f.out) throw RuntimeError(errPathFileAccess, "Path/File access error: " + f.path);
}

}  // namespace

// Nothing is reserved: two calls without an Open between them return the same number.
int FreeFile() {
    for (int n = 1; n <= kMaxFile; ++n)
        if (!table[n]) return n;
    throw RuntimeError(errTooManyFiles, "Too many files");
}

void Open(const std::string& path, OpenMode mode, int n) {
    if (n < 1 || n > kMaxFile) throw RuntimeError(errBadFileNumber, "Bad file name or number");
    if (table[n]) throw RuntimeError(errFileAlreadyOpen, "File already open");
    // Built outside the table and moved in at the very end, so an Open that throws leaves the
    // number free.
    auto f = std::make_unique<OpenFile>();
    f->mode = mode;
    std::string name = platform::normalizeSeparators(path);
    if (mode == OpenMode::Input) {
        f->path = platform::resolveCase(name);
        if (!platform::fileExists(f->path))
            throw RuntimeError(errFileNotFound, "File not found: " + path);
        // Binary mode keeps CR and LF as they are in the file; LineInput and nextItem sort out the
        // line ends themselves.
        std::ifstream in(f->path, std::ios::binary);
        if (!in) throw RuntimeError(errPathFileAccess, "Path/File access error: " + path);
        f->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        // Append goes to the existing file whatever the case of its name.
        f->path = mode == OpenMode::Append ? platform::resolveCase(name) : name;
        if (platform::directoryExists(f->path))
            throw RuntimeError(errPathFileAccess, "Path/File access error: " + path);
        // Output empties an existing file on opening, even if nothing is written afterwards.
        auto flags =
            std::ios::binary | (mode == OpenMode::Append ? std::ios::app : std::ios::trunc);
        f->out.open(f->path, flags);
        if (!f->out) throw RuntimeError(errPathFileAccess, "Path/File access error: " + path);
    }
    table[n] = std::move(f);
}

void Close(int n) {
    if (n < 1 || n > kMaxFile || !table[n]) return;
    // The slot is emptied before the stream is closed, so the number is free again even when the
    // close fails and throws.
    std::unique_ptr<OpenFile> f = std::move(table[n]);
    if (f->mode != OpenMode::Input) {
        f->out.close();
        // Closing flushes the buffer, so this is the last chance to report text that could not be
        // written.
        if (f->out.fail())
            throw RuntimeError(errPathFileAccess, "Path/File access error: " + f->path);
    }
}

bool IsOpen(int n) {
    // Out-of-range numbers give false here, where fileOf would throw.
    return n >= 1 && n <= kMaxFile && table[n] != nullptr;
}

bool Eof(int n) {
    OpenFile& f = fileOf(n);
    // A file open for writing has nothing to read and counts as at its end; a number that is not
    // open has thrown already.
    if (f.mode != OpenMode::Input) return true;
    return f.pos >= f.data.size();
}

std::string FilePathOf(int n) {
    return fileOf(n).path;
}

std::string LineInput(int n) {
    OpenFile& f = readable(n);
    if (f.pos >= f.data.size()) throw RuntimeError(errInputPastEnd, "Input past end of file");
    std::size_t end = f.data.find_first_of("\r\n", f.pos);
    if (end == std::string::npos) end = f.data.size();
    std::string line = f.data.substr(f.pos, end - f.pos);
    // A last line without a line end leaves pos at the end of the data. One with a line end does
    // too, so "x\r\n" yields "x" and then Eof, with no extra empty line.
    f.pos = end;
    if (f.pos < f.data.size()) {
        // CRLF has to be taken as a pair; stepping over the CR alone would make the LF read as an
        // empty line.
        if (f.data[f.pos] == '\r' && f.pos + 1 < f.data.size() && f.data[f.pos + 1] == '\n')
            f.pos += 2;
        else
            f.pos += 1;
    }
    return line;
}

// ---- Print ----

namespace {

// The trailing blank belongs to Print and is added here, not by Str. Only the three number types
// reach this function, since renderPrint handles the other items first.
std::string numberForPrint(const PrintItem& item) {
    if (auto d = std::get_if<double>(&item)) return StrDouble(*d) + " ";
    if (auto s = std::get_if<float>(&item)) return Str(*s) + " ";
    if (auto l = std::get_if<long long>(&item)) return Str(*l) + " ";
    return {};
}

// Appends the items to `text`, starting at `column`; returns whether the line stays open.
bool renderPrint(const std::vector<PrintItem>& items, int& column, std::string& text) {
    // Text and column advance together, so a Zone or Tab later in the list sees the position its
    // predecessors left.
    auto add = [&](const std::string& s) {
        text += s;
        for (char c : s) column = c == '\n' ? 0 : column + 1;
    };
    bool open = false;
    for (const PrintItem& item : items) {
        // Reset for each item, so only the last one decides whether the line stays open.
        open = false;
        if (auto s = std::get_if<std::string>(&item)) {
            add(*s);
        } else if (auto b = std::get_if<bool>(&item)) {
            add(*b ? "True" : "False");
        } else if (std::holds_alternative<ZoneT>(item)) {
            // Moves at least one column: 1 and 13 go to 14, while 14 goes on to 28.
            int next = (column / 14 + 1) * 14;
            add(std::string(next - column, ' '));
            open = true;
        } else if (std::holds_alternative<SemiT>(item)) {
            open = true;
        } else if (auto t = std::get_if<Tab>(&item)) {
            // Tab counts columns from 1, column from 0; values below 1 mean the first column.
            int target = (t->column < 1 ? 1 : t->column) - 1;
            // A target already passed is reached on the next line. The line feed also resets
            // column, without which the subtraction below would be negative and turn into a huge
            // string length.
            if (column > target) add("\n");
            add(std::string(target - column, ' '));
            open = true;
        } else if (auto sp = std::get_if<Spc>(&item)) {
            // A negative count would likewise convert to a huge length, so it writes nothing.
            if (sp->count > 0) add(std::string(sp->count, ' '));
            open = true;
        } else {
            add(numberForPrint(item));
        }
    }
    return open;
}

}  // namespace

void PrintItems(int n, const std::vector<PrintItem>& items) {
    OpenFile& f = writable(n);
    std::string text;
    // Works on a copy, because put advances f.column itself; sharing it would count the text
    // twice.
    int column = f.column;
    bool open = renderPrint(items, column, text);
    // With no items the flag is false as well, so an empty Print writes a bare line end.
    if (!open) text += '\n';
    put(f, text);
}

std::string PrintText(const std::vector<PrintItem>& items, int column) {
    std::string text;
    renderPrint(items, column, text);
    return text;
}

// ---- Write ----

std::string WriteText(const std::vector<WriteItem>& items) {
    std::string out;
    bool first = true;
    // The comma goes before each item but the first; the line end is left to WriteItems.
    for (const WriteItem& item : items) {
        if (!first) out += ',';
        first = false;
        if (auto s = std::get_if<std::string>(&item))
            out += '"' + *s + '"';
        else if (auto b = std::get_if<bool>(&item))
            out += *b ? "#TRUE#" : "#FALSE#";
        else if (auto d = std::get_if<double>(&item))
            out += ShortTextDouble(*d);
        else if (auto f = std::get_if<float>(&item))
            out += ShortText(*f);
        else if (auto l = std::get_if<long long>(&item))
            out += std::to_string(*l);
    }
    return out;
}

void WriteItems(int n, const std::vector<WriteItem>& items) {
    OpenFile& f = writable(n);
    put(f, WriteText(items) + "\n");
}

// ---- Input ----

namespace {

bool lineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Takes one line end at most, with CRLF as one, and does nothing in front of other characters or
// at the end.
void skipLineEnd(OpenFile& f) {
    if (f.pos < f.data.size() && f.data[f.pos] == '\r') {
        ++f.pos;
        if (f.pos < f.data.size() && f.data[f.pos] == '\n') ++f.pos;
    } else if (f.pos < f.data.size() && f.data[f.pos] == '\n') {
        ++f.pos;
    }
}

// After an item: blanks, then one comma or one line end.
void finishItem(OpenFile& f) {
    while (f.pos < f.data.size() && (f.data[f.pos] == ' ' || f.data[f.pos] == '\t')) ++f.pos;
    // If neither a comma nor a line end follows, pos stays put. That is how "7 8" gives two
    // numbers: the blank ends the first, and the next read starts at 8.
    if (f.pos < f.data.size()) {
        if (f.data[f.pos] == ',')
            ++f.pos;
        else if (lineEnd(f.data[f.pos]))
            skipLineEnd(f);
    }
}

// The next raw item; `quoted` tells whether it was in double quotes.
std::string nextItem(int n, bool number, bool& quoted) {
    OpenFile& f = readable(n);
    // Blanks and empty lines before an item are skipped.
    while (f.pos < f.data.size() &&
           (f.data[f.pos] == ' ' || f.data[f.pos] == '\t' || lineEnd(f.data[f.pos])))
        ++f.pos;
    // Checked after the skipping, so a file with only blanks or empty lines left raises this error
    // although Eof was still false.
    if (f.pos >= f.data.size()) throw RuntimeError(errInputPastEnd, "Input past end of file");
    quoted = false;
    std::string item;
    if (f.data[f.pos] == '"') {
        quoted = true;
        // The search for the closing quote runs across commas and line ends, so both may be part
        // of a quoted text. Without a closing quote the item takes the rest of the file.
        std::size_t end = f.data.find('"', f.pos + 1);
        if (end == std::string::npos) end = f.data.size();
        item = f.data.substr(f.pos + 1, end - f.pos - 1);
        f.pos = end < f.data.size() ? end + 1 : end;
        // Anything between the closing quote and the delimiter is dropped.
        while (f.pos < f.data.size() && f.data[f.pos] != ',' && !lineEnd(f.data[f.pos])) ++f.pos;
    } else {
        std::size_t start = f.pos;
        // A text item keeps its inner blanks and loses trailing ones below: "word here ," gives
        // "word here". An item may be empty, as between two commas.
        while (f.pos < f.data.size() && f.data[f.pos] != ',' && !lineEnd(f.data[f.pos]) &&
               !(number && (f.data[f.pos] == ' ' || f.data[f.pos] == '\t')))
            ++f.pos;
        item = f.data.substr(start, f.pos - start);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
    }
    finishItem(f);
    return item;
}

}  // namespace

std::string InputText(int n) {
    bool quoted;
    return nextItem(n, false, quoted);
}

double InputNumber(int n) {
    bool quoted;
    std::string item = nextItem(n, true, quoted);
    // In VB, True converts to the number -1.
    if (item == "#TRUE#") return -1;
    if (item == "#FALSE#") return 0;
    return Val(item);
}

bool InputBool(int n) {
    bool quoted;
    std::string item = nextItem(n, true, quoted);
    if (item == "#TRUE#") return true;
    if (item == "#FALSE#") return false;
    // A quoted number is not accepted as a Boolean. When this ends in the error below, the item
    // has already been consumed, so the next read goes on after it.
    if (!quoted && IsNumeric(item)) return Val(item) != 0;
    throw RuntimeError(errTypeMismatch, "Type mismatch: " + item);
}

}  // namespace vb
