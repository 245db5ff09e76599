#pragma once
// The arithmetic of the geometry companions: the solid-angle calculator of the other-
// parameters window (aperture size, area, distance and solid angle kept consistent while the
// user edits any of them, with fixed quantities), the exit angle of a sample tilted about two
// axes, and the electronics calibration (kinematic factors, channels of a calibration, the
// straight-line least squares). No window code: the windows copy texts in and out.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Mod {

// The five boxes of the calculator.
enum SolidBox : int { kBoxSize = 0, kBoxHeight = 1, kBoxArea = 2, kBoxDistance = 3, kBoxSolid = 4 };

class SolidAngleCalculator {
  public:
    // State (lengths mm, area mm2, solid angle sr).
    bool circular = true;
    bool radiusShown = true;
    double r = 3.9894, w = 7, h = 7, A = 0, d = 0, omega = 0;
    std::int16_t figures = 1;  // figures after the point, -1 to 6
    int depth = 0;             // nesting of the box edits
    // The depth the last box edit started at, for the window's depth label (none after the
    // load or a figures click, when the label shows the figures).
    std::optional<int> depthShown;
    int origin = 0;
    bool originSet = false;
    std::array<bool, 5> fixed{};      // caption i in italics
    std::array<std::string, 5> text;  // what the boxes hold
    std::array<bool, 5> enabled{};
    bool visibleHeight = false;  // box 1 shows (rectangular)
    // The last solid angle (msr) an edit computed, for the working copy.
    std::optional<float> computedSolidAngle;

    // Shown by an edit that fails ("Unknown error ...") or nests too deep (then close is set).
    std::function<void(const std::string& message, const std::string& title)> message;
    bool closeRequested = false;
    // Called after a box text changed by the calculator (the window copies it).
    std::function<void(int box)> textChanged;

    double Area();
    double SolAng();
    double Distance();
    void SyncFixTriad(int p, int q, int r);
    void SyncAreaFix();

    // The window's load: geometry solid angle in msr; ends with the figures click.
    void Load(float solidAngleMsr);
    // Mouse down on the frame or its note: left steps the figures up (mod 7), others down.
    void FiguresClick(bool left);
    // Label7: circular <-> rectangular; nothing recomputed.
    void ShapeSwitch();
    // Right button on the size caption while circular: radius <-> diameter (an edit of box 0).
    void RadiusSwitch();
    // Click on caption i (fix / free, with the links between the quantities).
    void FixClick(int i);
    // Whether box i accepts the key (digits, ".", Return, Backspace; none while fixed).
    bool KeyAllowed(int i, int key) const;
    // Return in a box: every box rewritten with the absolute value of its number.
    void ReturnKey();
    // The user (or the calculator) sets box i's text: an edit when the box is enabled and the
    // text differs.
    void SetText(int i, const std::string& value);
    // The change handler of box i.
    void Edit(int i);

    std::string Caption0() const;  // "Radius", "Diameter" or "Width"

  private:
    void show(int k, double value);
    void rewriteAll();
    // The value a computed show hands to the edit it makes.
    std::optional<double> shownValue_;
    void setAllEnabled(bool on);
};

// The exit angle (degrees, 0..180) of a sample tilted by phi (towards a Cornell detector) and
// th (towards an IBM detector) at the scattering angle theta, all in degrees.
double TiltExitAngle(double phiDeg, double thDeg, double thetaDeg);

// The elastic kinematic factor of a target of mass m for a beam of mass beamMass at the
// scattering angle thetaDeg: 0 for m = 0, -1 when no such scattering exists.
double KinematicalFactor(double m, double beamMass, double thetaDeg);

// The channel of energy e under E = o + g C + q C^2.
enum class ChannelKind { Clear, Unchanged, Value, Failed };
ChannelKind CalcChannel(double e, float g, float o, float q, double& channel);

// Gain and offset of the least-squares line through the (channel, energy) points; empty when
// the points do not fix a line.
struct LineFit {
    float gain = 0, offset = 0;
};
std::optional<LineFit> FitLine(const std::vector<std::pair<double, double>>& points);

// Kept between openings of the calibration tool: the element names of its six rows (entry 6
// the beam ion), the measured channel of each row (0 none), the row whose channel box the
// spectrum viewer's right click fills next (also CalibSlot), and the position of the
// spectrum it was opened on.
extern std::array<std::string, 7> CalibElements;
extern std::array<float, 6> CalibChannels;
extern int CalibRow;
extern int CalibSpectrum;

}  // namespace Mod
