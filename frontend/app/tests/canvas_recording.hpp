#pragma once
// What a canvas drew while a test watched it: every line, circle and text it was given, in
// its own scale, so that a test can say where a curve or a legend went.

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/forms/picture.hpp"

namespace talvo_canvas {

struct Recording {
    explicit Recording(forms::Canvas& c) : canvas(c) { canvas.record(&items); }
    ~Recording() { canvas.record(nullptr); }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
    std::vector<const forms::Primitive*> of(forms::Primitive::Kind kind,
                                            forms::Color colour) const {
        std::vector<const forms::Primitive*> out;
        for (const forms::Primitive& p : items)
            if (p.kind == kind && p.color == colour) out.push_back(&p);
        return out;
    }
    bool hasText(const std::string& text) const {
        return std::any_of(items.begin(), items.end(), [&](const forms::Primitive& p) {
            return p.kind == forms::Primitive::Text && p.text == text;
        });
    }
    forms::Canvas& canvas;
    std::vector<forms::Primitive> items;
};

}  // namespace talvo_canvas
