/*
 * Turns a root and sub key into one store path and reads or writes values there through Store().
 * Reading tries the value as a DWORD, then as binary data, then as text, and the first kind found
 * decides the format of the answer. Both SetRegValue overloads end in storeText, the numeric one
 * after turning its number into text. No exception leaves a read or write: a failed read gives
 * "Not Found", a failed write leaves no sign.
 */
#include "frontend/main/registry.hpp"

#include <cmath>
#include <cstdio>

#include "frontend/platform/settings.hpp"
#include "frontend/runtime/vb.hpp"

namespace EllReg {

namespace {

platform::SettingsStore* installed = nullptr;

// The value buffer of the registry call: a longer value reads as missing.
constexpr std::size_t kBufferBytes = 2048;

// An unknown root gives an empty path, which GetRegValue answers with "Not Found".
std::string keyPath(std::uint32_t root, const std::string& subKey) {
    switch (root) {
        case HKEY_CURRENT_USER:
            return subKey;
        case HKEY_LOCAL_MACHINE:
            return "HKEY_LOCAL_MACHINE\\" + subKey;
        case HKEY_CLASSES_ROOT:
            return "HKEY_CLASSES_ROOT\\" + subKey;
        case HKEY_USERS:
            return "HKEY_USERS\\" + subKey;
        default:
            return {};
    }
}

void storeText(std::uint32_t root, const std::string& subKey, const std::string& valueName,
               int type, const std::string& text) {
    if (root != HKEY_CURRENT_USER) return;
    if (type == REG_DWORD) {
        double v = vb::Val(text);
        // The range spans signed and unsigned 32-bit numbers and is tested before rounding, so the
        // casts stay defined; -1 is stored as 4294967295.
        if (!std::isfinite(v) || v < -2147483648.0 || v > 4294967295.0) return;
        Store().setDword(subKey, valueName,
                         static_cast<std::uint32_t>(static_cast<std::int64_t>(std::llround(v))));
    } else {
        // REG_BINARY ends here too, so its value is stored as plain text.
        Store().setString(subKey, valueName, text);
    }
}

}  // namespace

platform::SettingsStore& Store() {
    static platform::SettingsStore standard;
    return installed ? *installed : standard;
}

// Only the pointer is kept: the caller owns the store and must keep it alive while installed. Null
// brings back the standard one.
platform::SettingsStore* SetStore(platform::SettingsStore* store) {
    auto* old = installed;
    installed = store;
    return old;
}

std::string GetRegValue(std::uint32_t root, const std::string& subKey,
                        const std::string& valueName) {
    const std::string notFound = "Not Found";
    try {
        const std::string key = keyPath(root, subKey);
        if (key.empty()) return notFound;
        auto& store = Store();
        if (auto d = store.getDword(key, valueName)) {
            char buf[16];
            // 7 becomes "007" and 1234 stays "1234"; the longest value has ten digits, so the
            // buffer suffices.
            std::snprintf(buf, sizeof buf, "%03u", static_cast<unsigned>(*d));
            return buf;
        }
        if (auto b = store.getBinary(key, valueName)) {
            if (b->size() > kBufferBytes) return notFound;
            static const char* hex = "0123456789ABCDEF";
            std::string out;
            for (auto byte : *b) {
                out += hex[byte >> 4];
                out += hex[byte & 15];
            }
            return out;
        }
        if (auto s = store.getString(key, valueName)) {
            // The terminating zero counts, so 2047 characters is the longest text returned, while
            // binary data may fill all 2048 bytes.
            if (s->size() + 1 > kBufferBytes) return notFound;
            return *s;
        }
    } catch (...) {
    }
    return notFound;
}

void SetRegValue(std::uint32_t root, const std::string& subKey, const std::string& valueName,
                 int type, const std::string& value) {
    try {
        storeText(root, subKey, valueName, type, value);
    } catch (...) {
    }
}

void SetRegValue(std::uint32_t root, const std::string& subKey, const std::string& valueName,
                 int type, double value) {
    try {
        storeText(root, subKey, valueName, type, vb::PlainTextDouble(value));
    } catch (...) {
    }
}

}  // namespace EllReg
