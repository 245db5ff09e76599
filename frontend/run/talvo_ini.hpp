#pragma once
// The front end's settings file Talvo.INI: the plot styles, fonts and axes options, the
// default data formats and filters, the place of every window and a few directories and file
// patterns. 200 lines: the file's own name, 126 style lines, 5 font lines, 5 axes lines, 2
// format lines, the import extension, 47 window records and 13 key lines. Every window applies
// and stores its place through its WindowRect.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "frontend/plots/plot_styles.hpp"

namespace Mod {

// The font of one kind of plot window.
struct PlotFont {
    std::string Name;
    std::int16_t Size = 0;
    bool Bold = false;
    bool Italic = false;
    bool Strikethru = false;
    bool Underline = false;
};

extern PlotFont SpectraFont;   // also called PlotFontName, PlotFontSize ... and PlotFont
extern PlotFont StructFont;
extern PlotFont StructREFont;
extern PlotFont FitFont;       // the fit and the PIGE plots; also called FitPlotFont
extern PlotFont ElemFont;

// The default data-format codes: index 0 particle spectra, 1 PIXE spectra (1 and 28 at
// start-up). Also called DefaultFileFormat / DefaultPIXEFormat and DefaultDataFormat.
extern std::array<std::int16_t, 2> DataFormatCode;
// The extension of measurement files in the import window ("Filename ext'n").
extern std::string ImportExtension;

// The place of one window in twips and whether it is open. Held in 32 bits: a screen wider
// than 2184 pixels would overflow 16-bit twips.
struct WindowRectRec {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Height = 0;
    std::int32_t Width = 0;
    bool Open = false;
};

// The windows whose places Talvo.INI keeps, in the order of the file.
enum class Win {
    ROIel, ROIs, ROIfit, ROIf, ROIfr, Geometry1, Spare, Geometry3, Geometry2, PeriodicTableForm,
    Isotope, qvrsetup, Technical, AddFoil, DLG_Save_Geom, DLG_GeomFiles, TextResults,
    plotelements, Plotspectra, plotfit, plotstructure, plotstruct_RealElts, DepthParFile,
    Plot_PIXE, Plot_PIGE, Save_Spec, Structure1, Structure3, Structure4, Structure5,
    AboutBatch_disp, AboutSample_disp, DLG_Charge, DLG_Save_Struc, DLG_RBSFiles,
    DLG_GeoClassMod, Calibration, FileMath, QVRordEditor, Simulation, Simulate2, QVRDOS,
    SimpleSim, TextLog, PRFroughness, QVRwarnings, Talvo_MDI
};
inline constexpr int kWindowRectCount = 47;
extern std::array<WindowRectRec, kWindowRectCount> WindowRects;
inline WindowRectRec& WindowRect(Win w) {
    return WindowRects[static_cast<int>(w)];
}

// The key settings (lines 188 to 200, in this order).
extern std::string TopDataDir;
extern std::string EBSFilePath;
extern std::string READGEOfilePath;
extern std::string FilePath_Notepad;
extern std::string FilePath_Wordpad;
extern std::string FilePath_NotepadPlus;
extern std::string ParticleDataFilter;
extern std::string PIXEDataFilter;
extern std::string AddGeomPattern;
extern std::string AddStrPattern;
extern std::string AddSpcPattern;
extern std::string StoreGeomPattern;
extern std::string StoreStrPattern;

// The main frame as the settings file sees it; the frame window installs its own.
class IniFrame {
  public:
    virtual ~IniFrame() = default;
    virtual bool maximised() const = 0;
    virtual void maximise() = 0;
    // Normal size, then each of the record's Left, Top, Height and Width that is not 0.
    virtual void place(const WindowRectRec& rect) = 0;
};
// The frame in use: a recording one without a frame window.
class RecordingIniFrame : public IniFrame {
  public:
    bool maximised() const override { return isMaximised; }
    void maximise() override {
        isMaximised = true;
        ++maximises;
    }
    void place(const WindowRectRec& rect) override {
        isMaximised = false;
        placed = rect;
        ++places;
    }
    bool isMaximised = false;
    int maximises = 0, places = 0;
    WindowRectRec placed;
};
IniFrame& iniFrame();
IniFrame* setIniFrame(IniFrame* frame);

// Every setting of this file back to its start value (fonts empty, codes 1 and 28, window
// records 0, keys their defaults).
void ResetIniSettings();
// The defaults of the key settings; EBSFilePath's follows TopDataDir, READGEOfilePath's the
// data directory.
std::string DefaultTopDataDir();

// Loads the file: a check pass first (nothing changes when it fails), then the settings.
void LoadIni(const std::string& path);
// Writes the file through the replace rule; noAsk false asks before it shortens the
// separated-spectra styles to 21 entries.
void SaveIni(const std::string& path, bool noAsk);
// toText true: style to its printed line; false: the line to the style.
void CurveStyleText(CurveStyle& style, std::string& text, bool toText);
// One window record: Height, Width, Left, Top, open flag. toText true writes the record's
// text into line; false reads it from file n.
void WindowRectIO(WindowRectRec& rect, int fileNumber, bool read, std::string* line = nullptr);
// Reads one key line of file n into setting; the default when the line is missing, has
// another key or an empty value.
void ReadIniKey(const std::string& key, int fileNumber, std::string& setting,
                const std::string& defaultValue);

// The text writer of SaveIni (tests put a failing one here); returns the reason of a failure.
extern std::function<std::string(const std::string& path, const std::string& text)> IniWriter;

}  // namespace Mod
