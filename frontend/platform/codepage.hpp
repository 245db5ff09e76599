#pragma once
// The front end keeps file bytes as they are and shows them as Windows-1252. These convert
// between those bytes and the UTF-8 text of the window toolkit.

#include <string>
#include <string_view>

namespace platform {

// Every byte becomes its Windows-1252 character; the five unassigned bytes become U+FFFD.
std::string cp1252ToUtf8(std::string_view bytes);
// Characters with no Windows-1252 byte (and malformed UTF-8) become "?".
std::string utf8ToCp1252(std::string_view text);

}  // namespace platform
