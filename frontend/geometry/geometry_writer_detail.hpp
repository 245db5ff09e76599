#pragma once
// What the head writer and the directive writer share: the open output file with its
// kept-line position, and the number forms of the geometry file.

#include <cstdint>
#include <string>

#include "frontend/runtime/vb.hpp"

namespace Mod::geo_write {

struct Output {
    int file = 0;
    int position = 1;  // the kept-line position: the line of the file last read now reached

    void line(const std::string& text) const;
    // The kept lines that follow the position, up to the next line the reader took over.
    void kept();
    // Every kept line not yet written, in order.
    void restOfKept();
};

// signed form: a blank before a value that is not negative (Str).
inline std::string sgn(float v) {
    return vb::Str(v);
}
inline std::string sgn(double v) {
    return vb::StrDouble(v);
}
inline std::string sgn(std::int16_t v) {
    return vb::Str(v);
}
// trimmed form: without that blank.
inline std::string trimmed(float v) {
    return vb::ShortText(v);
}
// plain form: a zero before the point.
inline std::string plain(float v) {
    return vb::PlainText(v);
}
// print form: a separate item of a line, the signed form and a blank.
inline std::string print(float v) {
    return vb::Str(v) + " ";
}
inline std::string print(std::int16_t v) {
    return vb::Str(v) + " ";
}
// The text padded with blanks to the start of the next 14-column print zone.
std::string zone(const std::string& text);

// The keyword section after the head; pixe: only the beam foil.
void WriteDirectives(Output& out, bool pixe);

}  // namespace Mod::geo_write
