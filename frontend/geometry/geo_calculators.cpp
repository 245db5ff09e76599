// The solid-angle calculator, the two-tilt exit angle and the calibration arithmetic.

#include "frontend/geometry/geo_calculators.hpp"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "frontend/main/mod_numeric.hpp"
#include "frontend/run/mod_helpers.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

namespace {

// A run-time failure inside an edit (division by zero, root of a negative number).
struct CalcFailure : std::runtime_error {
    CalcFailure() : std::runtime_error("calculator") {}
};
// Throws where plain arithmetic would carry an infinity, or in root a NaN, on into the boxes; Edit
// catches the exception and tells the user.
double divide(double a, double b) {
    if (b == 0) throw CalcFailure();
    return a / b;
}
double root(double x) {
    if (x < 0) throw CalcFailure();
    return std::sqrt(x);
}

}  // namespace

// Stores the area in A as well as returning it, so steps that read A afterwards see the current
// shape's area.
double SolidAngleCalculator::Area() {
    A = circular ? kPi * r * r : w * h;
    return A;
}

// Omega is held in steradians, while its box shows millisteradians. A circle of radius 2.5 has an
// area of 19.635, and at distance 100 this gives 0.0019635, shown as 1.9635.
double SolidAngleCalculator::SolAng() {
    if (d >= 1e-6) {
        omega = Area() / (d * d);
        return omega;
    }
    A = 0;
    d = 1;
    return 0;
}

// The same relation solved for the distance: an area of 50 and 0.005 sr give sqrt(50 / 0.005) =
// 100. A solid angle below 1e-10 sr counts as none and returns 0, which keeps the division away
// from zero.
double SolidAngleCalculator::Distance() {
    if (omega >= 1e-10) {
        d = std::sqrt(Area() / omega);
        return d;
    }
    A = 0;
    omega = 0;
    if (d < 1e-10) d = 1;
    return 0;
}

// Any two of three linked quantities determine the third, so their fix marks must agree. Call it
// after p has been toggled: releasing p while the other two are fixed releases them too, and
// otherwise one fixed partner brings in the other.
void SolidAngleCalculator::SyncFixTriad(int p, int q, int rr) {
    if (!fixed[p] && fixed[q] && fixed[rr]) {
        fixed[q] = fixed[rr] = false;
    } else if (fixed[q] || fixed[rr]) {
        fixed[q] = fixed[rr] = true;
    }
}

// A circle's area has a single side behind it, so the two marks are equal; a rectangle's area,
// width and height form a triad.
void SolidAngleCalculator::SyncAreaFix() {
    if (circular)
        fixed[kBoxSize] = fixed[kBoxArea];
    else
        SyncFixTriad(kBoxArea, kBoxSize, kBoxHeight);
}

std::string SolidAngleCalculator::Caption0() const {
    if (!circular) return "Width";
    return radiusShown ? "Radius" : "Diameter";
}

void SolidAngleCalculator::setAllEnabled(bool on) {
    enabled.fill(on);
}

// Writes a computed value into a box and, if that box is enabled, runs its edit as though it had
// been typed. This is how a change travels from box to box, so the enabled flags decide how far it
// goes.
void SolidAngleCalculator::show(int k, double value) {
    const std::string t = WriteLabel5(value, figures);
    // A value that rounds to the text already on show stops here and starts no further edit.
    if (t == text[k]) return;
    text[k] = t;
    if (textChanged) textChanged(k);
    if (!enabled[k]) return;
    // The edit this shown value makes takes the value computed, not its text: read back
    // from the text rounded to the window's figures, the solid angle that follows an
    // aperture typed moved the distance at every key (223.6 mm became 198 mm for a radius
    // typed as 2.5).
    shownValue_ = value;
    Edit(k);
}

void SolidAngleCalculator::rewriteAll() {
    const double size = !circular ? w : radiusShown ? r : 2 * r;
    // The values stand in the order of the box numbers: size, height, area, distance, solid angle.
    const double values[5] = {size, h, A, d, omega * 1000};
    for (int k = 0; k < 5; ++k) show(k, values[k]);
}

void SolidAngleCalculator::Load(float solidAngleMsr) {
    // Disabled boxes take their text without running an edit, so the start values are written as
    // they are and do not recompute one another.
    setAllEnabled(false);
    circular = radiusShown = true;
    r = 3.9894;
    w = h = 7;
    depth = 0;
    figures = 0;
    originSet = false;
    fixed.fill(false);
    computedSolidAngle.reset();
    closeRequested = false;
    Area();
    omega = solidAngleMsr / 1000.0;
    d = Distance();
    const double values[5] = {r, h, A, d, omega * 1000};
    for (int k = 0; k < 5; ++k) show(k, values[k]);
    // Two switches end on the circle again, but pass through the code that sets visibleHeight and
    // releases the size. FiguresClick then raises figures from 0 to 1, rewrites the boxes and
    // enables them.
    ShapeSwitch();
    ShapeSwitch();
    FiguresClick(true);
}

void SolidAngleCalculator::FiguresClick(bool left) {
    setAllEnabled(false);
    depthShown.reset();
    // A left click cycles through 0 to 6 and back to 0; any other click steps down and stops at
    // -1, from where a left click leads to 0 again.
    if (left)
        figures = static_cast<std::int16_t>((figures + 1) % 7);
    else if (figures >= 0)
        figures = static_cast<std::int16_t>(figures - 1);
    rewriteAll();
    setAllEnabled(true);
}

void SolidAngleCalculator::ShapeSwitch() {
    circular = !circular;
    visibleHeight = !circular;
    fixed[kBoxSize] = false;
    // The boxes show the sides the calculator works with: the circle's radius was left in
    // the width box, and a height typed was multiplied by a width not shown.
    const auto was = enabled;
    // Boxes are disabled while the sides are written, so changing the shape does not itself start
    // a calculation; the flags found on entry are put back afterwards.
    setAllEnabled(false);
    show(kBoxSize, !circular ? w : radiusShown ? r : 2 * r);
    if (!circular) show(kBoxHeight, h);
    enabled = was;
}

void SolidAngleCalculator::RadiusSwitch() {
    if (!circular) return;
    radiusShown = !radiusShown;
    // The shown text is converted and not r, and the size edit that follows turns it back: radius
    // 2.5 is shown as diameter 5, and Edit halves that to 2.5.
    const double v = vb::Val(text[kBoxSize]) * (radiusShown ? 0.5 : 2.0);
    SetText(kBoxSize, vb::ShortText(static_cast<float>(v)));
}

void SolidAngleCalculator::FixClick(int i) {
    if (i < 0 || i > 4) return;
    // e is the state the area's mark has if nothing but the click itself changes it. A difference
    // after the triad is settled means the area was fixed or released as a consequence, and its
    // sides must then follow.
    bool e = fixed[kBoxArea];
    if (i == kBoxArea) e = !e;
    fixed[i] = !fixed[i];
    switch (i) {
        case kBoxArea:
            SyncAreaFix();
            fixed[kBoxSolid] = fixed[kBoxArea] && fixed[kBoxDistance];
            break;
        case kBoxDistance:
            SyncFixTriad(kBoxDistance, kBoxSolid, kBoxArea);
            if (fixed[kBoxArea] != e) SyncAreaFix();
            break;
        case kBoxSolid:
            SyncFixTriad(kBoxSolid, kBoxArea, kBoxDistance);
            if (fixed[kBoxArea] != e) SyncAreaFix();
            break;
        default:
            // A side was clicked, so the marks are derived upwards: the sides decide the area,
            // then area and distance decide the solid angle.
            fixed[kBoxArea] = circular ? fixed[kBoxSize] : (fixed[kBoxSize] && fixed[kBoxHeight]);
            fixed[kBoxSolid] = fixed[kBoxArea] && fixed[kBoxDistance];
            break;
    }
}

bool SolidAngleCalculator::KeyAllowed(int i, int key) const {
    if (i < 0 || i > 4 || fixed[i]) return false;
    // Besides digits and the point, Enter (13) and Backspace (8) pass; there is no minus sign or
    // exponent.
    return (key >= '0' && key <= '9') || key == '.' || key == 13 || key == 8;
}

void SolidAngleCalculator::ReturnKey() {
    // Goes through SetText, so a box whose text changes by the sign or the rounding runs its edit,
    // and later boxes are read after that edit has rewritten them.
    for (int k = 0; k < 5; ++k) SetText(k, WriteLabel5(std::fabs(vb::Val(text[k])), figures));
}

void SolidAngleCalculator::SetText(int i, const std::string& value) {
    if (value == text[i]) return;
    text[i] = value;
    if (textChanged) textChanged(i);
    if (enabled[i]) Edit(i);
}

// Works out what follows from one changed box by nested calls through show. For a radius typed as
// 2.5 with distance 100 and nothing fixed, the size edit shows the area 19.635, whose edit shows
// 1.9635 msr, whose edit finds the distance 100 again.
void SolidAngleCalculator::Edit(int i) {
    // The value left by show is taken out before the early returns, so a call that ends there
    // cannot leave it behind for a later typed edit.
    const std::optional<double> shown = std::exchange(shownValue_, std::nullopt);
    if (!enabled[i] || fixed[i]) return;
    // depth counts the edits nested in one another; outside 0 to 20 the cascade is taken to be
    // running in circles, and the window is asked to close.
    if (depth < 0 || depth > 20) {
        if (message)
            message("Recursive routine recursion error!",
                    "Geometry3.text1_Change: Recursion=" + std::to_string(depth));
        depth = 0;
        setAllEnabled(false);
        closeRequested = true;
        return;
    }
    ++depth;
    depthShown = depth;
    try {
        const double v = static_cast<float>(shown ? *shown : vb::Val(text[i]));
        // From here show just writes text; the cases below enable the boxes whose own edit is to
        // run next.
        setAllEnabled(false);
        // The first edit of a cascade records its box and the nested ones keep it. The tests on
        // origin use the box order: below 2 is a side of the aperture.
        if (!originSet) {
            origin = i;
            originSet = true;
        }
        // The cascade began at a side of the aperture the user is typing.
        const bool apertureTyped = origin == kBoxSize || origin == kBoxHeight;
        // The aperture that gives the area A (the fixed side kept, else the shape's ratio).
        auto apertureFromArea = [this] {
            if (circular) {
                r = root(A / kPi);
            } else if (fixed[kBoxSize] && w > 1e-6) {
                h = A / w;
            } else if (fixed[kBoxHeight] && h > 1e-6) {
                w = A / h;
            } else {
                // With neither side fixed the shape keeps its ratio: 8 x 2 brought to an area of
                // 64 has q = 4 and becomes 16 x 4.
                const double q = divide(w, h);
                w = root(q * A);
                h = root(divide(A, q));
            }
        };
        auto writeAperture = [this] {
            show(kBoxSize, !circular ? w : radiusShown ? r : 2 * r);
            show(kBoxHeight, h);
            show(kBoxArea, A);
        };
        switch (i) {
            case kBoxSize:
                enabled[kBoxArea] = true;
                if (circular) {
                    r = radiusShown ? v : v / 2;
                    show(kBoxArea, Area());
                } else {
                    w = v;
                    // A fixed area makes the other side give way; otherwise the area follows and
                    // passes the change on.
                    if (fixed[kBoxArea]) {
                        h = divide(A, w);
                        show(kBoxHeight, h);
                    } else {
                        show(kBoxArea, Area());
                    }
                }
                break;
            case kBoxHeight:
                h = v;
                if (fixed[kBoxArea]) {
                    w = divide(A, h);
                    show(kBoxSize, w);
                } else {
                    if (origin == kBoxHeight) enabled[kBoxArea] = true;
                    show(kBoxArea, Area());
                }
                break;
            case kBoxArea:
                A = v;
                // An area that follows the aperture typed leaves the aperture as typed: fitted
                // back to the area, a rectangle's side was rewritten under the keys (4. became
                // 4.0) and a side cleared to retype it zeroed the other.
                if (!apertureTyped && v < 1e-6) w = h = omega = A = 0;
                if (apertureTyped) {
                    // The aperture stands as typed.
                } else if (circular) {
                    r = root(A / kPi);
                    if (origin > 2) enabled[kBoxSize] = true;
                    show(kBoxSize, radiusShown ? r : 2 * r);
                } else if (fixed[kBoxSize] && w > 1e-6) {
                    h = A / w;
                    if (origin > 2) enabled[kBoxHeight] = true;
                    show(kBoxHeight, h);
                } else if (fixed[kBoxHeight] && h > 1e-6) {
                    w = A / h;
                    if (origin > 2) enabled[kBoxSize] = true;
                    show(kBoxSize, w);
                } else if (!fixed[kBoxSize] && !fixed[kBoxHeight]) {
                    const double q = divide(w, h);
                    w = root(q * A);
                    h = root(divide(A, q));
                    if (origin > 2) enabled[kBoxSize] = true;
                    show(kBoxSize, w);
                    enabled[kBoxSize] = false;
                    if (origin > 2) enabled[kBoxHeight] = true;
                    show(kBoxHeight, h);
                }
                // The area's change ends in the distance when the solid angle is fixed, and in the
                // solid angle otherwise. After a typed side that box is enabled too, so that its
                // edit brings the remaining quantity into line.
                if (fixed[kBoxSolid]) {
                    if (origin < 2) enabled[kBoxDistance] = true;
                    show(kBoxDistance, Distance());
                } else {
                    if (origin < 2) enabled[kBoxSolid] = true;
                    show(kBoxSolid, SolAng() * 1000);
                }
                break;
            case kBoxDistance:
                d = v;
                if (v < 1e-6) w = h = omega = A = 0;
                if (fixed[kBoxSolid]) {
                    // The solid angle stays, the distance stands: the aperture follows.
                    A = omega * d * d;
                    apertureFromArea();
                    writeAperture();
                } else {
                    show(kBoxSolid, SolAng() * 1000);
                }
                break;
            case kBoxSolid:
                omega = v / 1000;
                // With the distance fixed the aperture has to meet the new solid angle: 2 msr at
                // distance 100 asks for an area of 0.002 x 10000 = 20.
                if (fixed[kBoxDistance]) {
                    A = omega * d * d;
                    apertureFromArea();
                    writeAperture();
                } else {
                    show(kBoxDistance, Distance());
                }
                break;
            default:
                break;
        }
        setAllEnabled(true);
        originSet = false;
        computedSolidAngle = static_cast<float>(SolAng() * 1000);
        --depth;
    } catch (const CalcFailure&) {
        if (message) message("Unknown error in Geometry3.Text1_Change", "Geometry3.Text1_Change");
        // Flags, origin and depth are restored on this path as well; otherwise the boxes would
        // stay disabled and the next key would do nothing.
        setAllEnabled(true);
        originSet = false;
        --depth;
    }
}

std::array<std::string, 7> CalibElements{"Au", "Ni", "Si", "O", "", "", ""};
std::array<float, 6> CalibChannels{};
int CalibRow = 0;
int CalibSpectrum = 0;

// With phi = 0 the result is the angle between s and t: th = 45 and theta = 165 give s = 15 and an
// exit angle of 30 degrees.
double TiltExitAngle(double phiDeg, double thDeg, double thetaDeg) {
    const double phi = DegToRad(phiDeg);
    const double t = DegToRad(thDeg);
    const double s = DegToRad(180.0 - thetaDeg);
    // sin t sin s cos phi + cos phi cos s cos t, written as one cosine so that the IBM case
    // reaches 1 exactly.
    double c = std::cos(phi) * std::cos(s - t);
    // Rounding can carry the product slightly past 1 or -1, where the arc cosine is undefined.
    if (c > 1) c = 1;
    if (c < -1) c = -1;
    return RadToDeg(ArcCos(c));
}

// The share of its energy a projectile keeps in an elastic collision, from the mass ratio b. For
// masses 12 and 4 at 180 degrees b = 3, so k = (3 - 1) / 4 = 0.5 and the factor is 0.25.
double KinematicalFactor(double m, double beamMass, double thetaDeg) {
    if (m == 0) return 0;
    if (beamMass == 0) return -1;
    const double theta = thetaDeg * kPi / 180;
    const double b = m / beamMass;
    const double s = std::sin(theta);
    // Below this ratio the square root has a negative argument, as no scattering into that angle
    // exists; -1 marks it as it does a missing beam mass.
    if (b < s) return -1;
    const double k = (std::sqrt(b * b - s * s) + std::cos(theta)) / (b + 1);
    return k * k;
}

// Inverts e = o + g x channel + q x channel^2. The channel argument is written just for the result
// Value; the other results leave it as it was.
ChannelKind CalcChannel(double e, float g, float o, float q, double& channel) {
    if (e == 0) return ChannelKind::Clear;
    if (g < 1e-10f) return ChannelKind::Unchanged;
    const double c = static_cast<double>(q) / g;
    const double x = (e - o) / g;
    // Dividing by g leaves c x channel^2 + channel = x. With g = 2, o = 10, q = 0.02 and e = 410,
    // c is 0.01 and x is 200, so the root is 3 and the channel 2 / 0.02 = 100. Without a usable c
    // that formula would divide by zero, so the line alone is inverted.
    if (c >= 1e-15) {
        const double arg = 4 * c * x + 1;
        if (arg < 0) return ChannelKind::Failed;
        channel = (std::sqrt(arg) - 1) / (2 * c);
    } else {
        channel = x;
    }
    return ChannelKind::Value;
}

// Least-squares line through the points, slope first and intercept second. The points (100, 210)
// and (200, 410) give dd = 10000, slope 2 and intercept 10.
std::optional<LineFit> FitLine(const std::vector<std::pair<double, double>>& points) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [c, y] : points) {
        n += 1;
        sx += c;
        sy += y;
        sxx += c * c;
        sxy += c * y;
    }
    const double dd = n * sxx - sx * sx;
    // dd is zero for no points, for one, or when all share a channel, and no line is determined
    // then; the negated test also turns away NaN.
    if (!(dd > 1e-25)) return std::nullopt;
    return LineFit{static_cast<float>((n * sxy - sx * sy) / dd),
                   static_cast<float>((sy * sxx - sx * sxy) / dd)};
}

}  // namespace Mod
