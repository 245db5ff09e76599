#pragma once
// Registry values of the front end, kept in the settings store: a root and a sub key become
// one key path of the store (the current user's keys as they are, other roots behind their
// name). Only the current user's values are written.

#include <cstdint>
#include <string>

namespace platform {
class SettingsStore;
}

namespace EllReg {

inline constexpr std::uint32_t HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr std::uint32_t HKEY_CURRENT_USER = 0x80000001u;
inline constexpr std::uint32_t HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr std::uint32_t HKEY_USERS = 0x80000003u;

inline constexpr int REG_SZ = 1;
inline constexpr int REG_BINARY = 3;
inline constexpr int REG_DWORD = 4;

// The key and value names of the front end's own values.
inline const char* const TalvoKey = "SOFTWARE\\Talvo\\App";

// The value as text: a DWORD as a decimal number of at least three digits, binary data as
// upper-case hexadecimal pairs, a text as stored; "Not Found" when it cannot be read.
std::string GetRegValue(std::uint32_t root, const std::string& subKey,
                        const std::string& valueName);
// type 4 stores the value as a 32-bit number, any other type as text. Failures are silent.
void SetRegValue(std::uint32_t root, const std::string& subKey, const std::string& valueName,
                 int type, const std::string& value);
void SetRegValue(std::uint32_t root, const std::string& subKey, const std::string& valueName,
                 int type, double value);

// The store in use (the standard one unless another was installed); tests install their own.
platform::SettingsStore& Store();
platform::SettingsStore* SetStore(platform::SettingsStore* store);

}  // namespace EllReg
