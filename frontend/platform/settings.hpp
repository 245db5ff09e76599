#pragma once
// The store of the front end's registry values: a text file with one value a line,
//   key path TAB value name TAB SZ|DWORD|BINARY TAB data
// Key paths and names compare without regard to case. Texts are kept with "%XX" for "%" and
// control characters, BINARY data as hexadecimal pairs, DWORD as a decimal number. Every
// write re-reads the file, changes the one value and replaces the file through a temporary
// file and a rename, so two stores in one session never undo each other's values. Reading
// never creates the file or its folder.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class SettingsStore {
  public:
    // The standard place: $XDG_CONFIG_HOME/Talvo/registry, else ~/.config/Talvo/registry.
    SettingsStore();
    explicit SettingsStore(std::string file);

    const std::string& file() const { return file_; }

    std::optional<std::string> getString(const std::string& key, const std::string& name) const;
    std::optional<std::uint32_t> getDword(const std::string& key, const std::string& name) const;
    std::optional<std::vector<std::uint8_t>> getBinary(const std::string& key,
                                                       const std::string& name) const;

    // Each returns false and sets lastError() when the file cannot be written.
    bool setString(const std::string& key, const std::string& name, const std::string& value);
    bool setDword(const std::string& key, const std::string& name, std::uint32_t value);
    bool setBinary(const std::string& key, const std::string& name,
                   const std::vector<std::uint8_t>& value);
    bool remove(const std::string& key, const std::string& name);

    const std::string& lastError() const { return error_; }

    static std::string standardFile();

  private:
    struct Value {
        std::string key, name, type, data;
    };
    std::vector<Value> load() const;
    std::optional<Value> find(const std::string& key, const std::string& name) const;
    bool put(const std::string& key, const std::string& name, const std::string& type,
             const std::string& data, bool erase = false);

    std::string file_;
    std::string error_;
};

}  // namespace platform
