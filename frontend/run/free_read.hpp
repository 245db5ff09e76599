#pragma once
// Numbers of a text file read as the engine reads its free-format input: blanks or commas
// separate values, two commas in a row (or a comma first on a line) leave a value as it was,
// "r*v" is r copies of v and "r*" r such empty values, a slash ends the read, every read
// starts at a new line and drops the rest of it, and a read that needs more values goes on
// with the next lines. An integer is a sign and digits only; a real is a number of the
// engine's real form ("2", "2.5", ".5", "1e3", "1.5d-2"). Anything else is a value the
// engine cannot read, and so is a file that ends before the read has its values.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Mod {

class FreeRead {
  public:
    explicit FreeRead(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    // The next `count` values from the next line on; an empty item is a value left as it was.
    // False when the lines end before the values do. A slash gives empty items for the rest.
    bool items(std::size_t count, std::vector<std::optional<std::string>>& out);
    // Lines not read yet.
    bool atEnd() const { return at_ >= lines_.size(); }

  private:
    std::vector<std::string> lines_;
    std::size_t at_ = 0;
};

// The engine's integer and real forms; false (and the value untouched) for any other text.
bool FreeInteger(const std::string& text, std::int32_t& value);
bool FreeReal(const std::string& text, double& value);

}  // namespace Mod
