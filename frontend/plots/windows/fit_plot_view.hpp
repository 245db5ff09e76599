#pragma once
// The view operations the fit plots share, written once over a fit plot's picture: the fit
// RoI rectangles, a left press that sets the next RoI edge in the fit RoI window, the copy of
// the picture and the font choice.

#include <functional>
#include <optional>

#include "frontend/forms/control_array.hpp"
#include "frontend/forms/controls.hpp"
#include "frontend/forms/lists.hpp"
#include "frontend/forms/picture.hpp"

namespace fitplotview {

// A fit plot as these operations see it: its picture with the six rectangles Shape1(0..5),
// its frame in picture units and the picture units per channel of its last drawing.
struct Surface {
    forms::PictureBox& picture;
    forms::ControlArray<forms::Shape>& shapes;
    float plotLeft, plotTop, plotWidth, plotHeight;
    float xscale;
    float xmin;
};

// Makes the six dashed rectangles on the picture (hidden).
void MakeRoIShapes(forms::ControlArray<forms::Shape>& shapes);
// Places and shows the rectangle of every ticked fit RoI; hides the others.
void ShowRoIShapes(const Surface& s);
// A left press at x: the next edge of the fit RoI window (when it is open) takes the channel
// there. Other buttons do nothing.
void RoIClick(const Surface& s, int button, float x);
// The picture onto the clipboard.
void CopyPicture(forms::PictureBox& picture);
// The font dialog (screen and printer fonts, with effects) on the picture's font; Cancel
// changes nothing. Otherwise the printer's font (when there is one), then the picture's,
// then the record FitFont take the choice; true then, and the caller redraws.
bool ChooseFont(forms::PictureBox& picture);

// The range boxes of a plot take numbers only, as the front end's other number boxes do:
// digits, one point, a leading minus where signedBox, and the editing keys; a letter or any
// other key does not reach the box.
void RangeBoxKeys(forms::TextBox& box, bool signedBox);

// Ctrl+N and Ctrl+P typed in a plot's spectrum list arrive as key codes; they go to the
// list's key handler as the characters 14 and 16 and no further.
void CtrlStepKeys(forms::ComboBox& box, std::function<void(int&)> keyPress);

}  // namespace fitplotview
