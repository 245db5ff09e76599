/*
 * Keeps typed values in a tab-separated text file that is read afresh for each query and rewritten
 * whole for each change. The getters go through find and load, then check the stored type and
 * decode the data. The setters encode their value and hand it to put, which merges it into the
 * loaded list and swaps the new file into place. Only the file name and the last error stay in
 * memory, so there is no cache to keep in step.
 */
#include "frontend/platform/settings.hpp"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "frontend/platform/files.hpp"
#include "frontend/platform/system.hpp"

namespace platform {

namespace {

// Folds ASCII letters only; other bytes must be equal.
bool sameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

const char* kHex = "0123456789ABCDEF";

// Encodes tab and line ends, which would otherwise break the one-line record, and "%" itself, so
// that unescape can reverse it. A tab becomes "%09" and "%" becomes "%25"; bytes from 0x80 up pass
// unchanged.
std::string escape(const std::string& s) {
    std::string out;
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '%') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A "%" without two hex digits behind it is kept as it stands, so "50%" reads as "50%", while
// "%41" becomes "A".
std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

std::string SettingsStore::standardFile() {
    std::string base = getEnv("XDG_CONFIG_HOME");
    if (base.empty()) {
        std::string home = homeDirectory();
        // Without a home directory the path is relative to the current directory.
        base = home.empty() ? std::string(".config") : joinPath(home, ".config");
    }
    return joinPath(joinPath(base, "Talvo"), "registry");
}

SettingsStore::SettingsStore() : file_(standardFile()) {}
SettingsStore::SettingsStore(std::string file) : file_(std::move(file)) {}

std::vector<SettingsStore::Value> SettingsStore::load() const {
    std::vector<Value> values;
    auto lines = readLines(file_);
    // A file that cannot be read counts as an empty store.
    if (!lines) return values;
    for (const std::string& line : *lines) {
        std::size_t a = line.find('\t');
        if (a == std::string::npos) continue;
        std::size_t b = line.find('\t', a + 1);
        if (b == std::string::npos) continue;
        std::size_t c = line.find('\t', b + 1);
        if (c == std::string::npos) continue;
        // Key and name are decoded here, but data stays as stored, because its encoding depends on
        // the type. put can therefore write untouched values back without converting them.
        values.push_back(Value{unescape(line.substr(0, a)), unescape(line.substr(a + 1, b - a - 1)),
                               line.substr(b + 1, c - b - 1), line.substr(c + 1)});
    }
    return values;
}

std::optional<SettingsStore::Value> SettingsStore::find(const std::string& key,
                                                        const std::string& name) const {
    std::optional<Value> found;
    for (Value& v : load())
        if (sameNoCase(v.key, key) && sameNoCase(v.name, name)) found = v;
    return found;
}

std::optional<std::string> SettingsStore::getString(const std::string& key,
                                                    const std::string& name) const {
    auto v = find(key, name);
    // A value of another type is treated as absent, not converted.
    if (!v || v->type != "SZ") return std::nullopt;
    return unescape(v->data);
}

std::optional<std::uint32_t> SettingsStore::getDword(const std::string& key,
                                                     const std::string& name) const {
    auto v = find(key, name);
    if (!v || v->type != "DWORD" || v->data.empty()) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : v->data) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<unsigned>(c - '0');
        // Tested after each digit, so n never grows far enough to overflow 64 bits. "4294967295"
        // passes; "4294967296" fails at its last digit.
        if (n > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<std::uint32_t>(n);
}

std::optional<std::vector<std::uint8_t>> SettingsStore::getBinary(const std::string& key,
                                                                  const std::string& name) const {
    auto v = find(key, name);
    // Each byte takes two digits, so an odd length is rejected. Empty data is valid and gives an
    // empty vector.
    if (!v || v->type != "BINARY" || v->data.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < v->data.size(); i += 2) {
        int hi = hexValue(v->data[i]), lo = hexValue(v->data[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return out;
}

bool SettingsStore::put(const std::string& key, const std::string& name, const std::string& type,
                        const std::string& data, bool erase) {
    error_.clear();
    std::vector<Value> values = load();
    std::vector<Value> kept;
    bool placed = false;
    for (Value& v : values) {
        if (sameNoCase(v.key, key) && sameNoCase(v.name, name)) {
            // The new value takes the place of the first match and keeps the stored spelling of
            // key and name. Later duplicates are dropped, and with erase every match goes.
            if (!erase && !placed) kept.push_back(Value{v.key, v.name, type, data});
            placed = true;
            continue;
        }
        kept.push_back(std::move(v));
    }
    // Removing a value that is not there succeeds without touching the disk.
    if (erase && !placed) return true;
    if (!erase && !placed) kept.push_back(Value{key, name, type, data});

    std::string folder = folderOf(file_);
    if (!folder.empty() && !directoryExists(folder) && !makeDirectories(folder, &error_))
        return false;
    std::string text;
    for (const Value& v : kept)
        text += escape(v.key) + '\t' + escape(v.name) + '\t' + v.type + '\t' + v.data + '\n';
    // Placed beside the target so that the rename stays within one filesystem. The process id
    // keeps two processes from sharing a temporary file.
    std::string temp = file_ + ".tmp" + std::to_string(static_cast<long>(getpid()));
    if (!writeText(temp, text)) {
        error_ = "cannot write " + temp;
        deleteFile(temp);
        return false;
    }
    // Readers see either the old file or the complete new one, since the target is never written
    // in place.
    if (!renameFile(temp, file_, &error_)) {
        deleteFile(temp);
        return false;
    }
    return true;
}

bool SettingsStore::setString(const std::string& key, const std::string& name,
                              const std::string& value) {
    // Escaped here because put writes data as given; getString undoes it.
    return put(key, name, "SZ", escape(value));
}

bool SettingsStore::setDword(const std::string& key, const std::string& name, std::uint32_t value) {
    return put(key, name, "DWORD", std::to_string(value));
}

bool SettingsStore::setBinary(const std::string& key, const std::string& name,
                              const std::vector<std::uint8_t>& value) {
    std::string data;
    for (std::uint8_t b : value) {
        // High digit first, as getBinary expects: 0x1F becomes "1F".
        data += kHex[b >> 4];
        data += kHex[b & 15];
    }
    return put(key, name, "BINARY", data);
}

bool SettingsStore::remove(const std::string& key, const std::string& name) {
    // Type and data are unused when erasing.
    return put(key, name, "", "", true);
}

}  // namespace platform
