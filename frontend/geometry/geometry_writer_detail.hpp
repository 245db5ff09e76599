#pragma once
// What the head writer and the directive writer share: the open output file with its
// kept-line position, and the number forms of the geometry file.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frontend/geometry/geometry_record.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod::geo_write {

struct Output {
    int file = 0;
    int position = 1;  // the kept-line position: the line of the file last read now reached
    // When set, the lines go here instead of the file and kept lines are not written.
    std::vector<std::string>* sink = nullptr;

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
// exact form: the plain form with every digit the engine's single-precision reading needs,
// for values the user types to more digits than the plain form keeps (the calibration).
inline std::string exact(float v) {
    return vb::PlainExactText(v);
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

// The nine head lines the writer makes of a record for an analysis type (the index of the
// editor's type list); no particle line for a type that writes none.
std::array<std::optional<std::string>, 9> RenderHead(const GeoRec& g, int analysis);

// The blocks of the keyword section, one per advanced option (and one per element record),
// in the writer's order of steps; kHeadBlock marks the PIXE filter lines the head writes.
enum Block : int {
    kAutoL = 1,
    kDS,
    kChuBohr,
    kStrag,
    kDepthProgram = 6,
    kStraggleFactors,
    kLowE,
    kERDFoil,
    kDead,
    kNil,
    kStopping,
    kScreen = 14,
    kResonance,
    kPileUp,
    kLLD,
    kFlagVar,
    kXML,
    kEffi,
    kActive,
    kNDPBack,
    kCross,
    kBeamFoil,
    kHeadBlock = 90,
    kElementBlocks = 1000
};
inline int ElementBlock(int record) {
    return kElementBlocks + record;
}

// The lines each block writes for the geometry data as they are now (pixe: the beam foil
// only); blocks that write nothing are absent.
std::map<int, std::vector<std::string>> RenderBlocks(bool pixe = false);

// The keyword section after the head; pixe: only the beam foil. A block whose lines are
// those it wrote for the geometry as read goes out as the file had it, at its own place; a
// changed block goes out in the writer's form at the place of its first line; a new block
// before the first line of a later block of the writer's order. Kept lines stay in place.
void WriteDirectives(Output& out, bool pixe);

}  // namespace Mod::geo_write
