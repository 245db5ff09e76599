#pragma once
// Keyword-section handlers for the material outside the sample and for element lines: the beam
// foil, the detector foil (PIXE filters), the dead layer, the active layer, the non-ionising
// loss factor, automatic layering (rows beamfoil, foil, dead, active, nil, autol) and the
// element lines of one, two and four words (multiple-scattering polynomial, cross-section file,
// thin-film plural-scattering correction).
//
// Elements that only these layers bring in are appended to the sample's element list
// (`namefull`, `nname`, `z`, `m`) behind the structure's own, and their tabulated data loaded.

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/input/readms.hpp"

namespace qvr {

// Loads the tabulated data of an element just appended at `slot`. The shipped entry is DATAIN;
// tests put a recording function here and restore it.
using DatainEntry = std::function<void(std::int32_t Z, float mass, std::int32_t slot)>;
extern DatainEntry datain_seam;
void restore_datain_seam();

// Starts the element list of the sample over: nelstot := nels. Called when the keyword section
// of the sample's first geometry begins, so that the list grows over the sample's geometries.
void begin_element_list();

// The position of a 5-character element name in the list, appending it (and loading its data)
// when it is not there. Stops when the list would outgrow nelstot_final.
std::int32_t list_element(std::string_view name);

// Non-ionising loss factor for a detected particle of mass M (single precision).
float default_factornil(float mass);

// Row handlers.
KeywordNext readms_beamfoil();
KeywordNext readms_foil();
KeywordNext readms_dead();
KeywordNext readms_active();
KeywordNext readms_nil();
KeywordNext readms_autol();
KeywordNext readms_element_line_1();  // multiple-scattering polynomial
KeywordNext readms_element_line_2();  // cross-section file
KeywordNext readms_element_line_4();  // thin-film plural-scattering correction

}  // namespace qvr
