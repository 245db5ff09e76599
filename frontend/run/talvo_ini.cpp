/*
 * Keeps the front end's settings in namespace-level variables and moves them to and from a text
 * file by position. The style, font and window lines do not say what they hold, so loadPass must
 * read in exactly the order SaveIni writes. LoadIni goes through the file twice, first into
 * throwaway objects to test the styles and fonts, then into the live settings, and finally places
 * the main frame. SaveIni builds the whole text in memory and hands it to IniWriter in one call.
 */
#include "frontend/run/talvo_ini.hpp"

#include <exception>
#include <vector>

#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/platform/system.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/files.hpp"

namespace Mod {

PlotFont SpectraFont;
PlotFont StructFont;
PlotFont StructREFont;
PlotFont FitFont;
PlotFont ElemFont;
std::array<std::int16_t, 2> DataFormatCode{1, 28};
std::string ImportExtension = "nec";
std::array<WindowRectRec, kWindowRectCount> WindowRects{};

// Variables of one source file are initialised from top to bottom, so TopDataDir has to stay above
// EBSFilePath, which is built from it.
std::string TopDataDir = DefaultTopDataDir();
std::string EBSFilePath = TopDataDir + "EBScross-sections/";
std::string READGEOfilePath;  // the data directory's default comes with ResetIniSettings
std::string FilePath_Notepad;
std::string FilePath_Wordpad;
std::string FilePath_NotepadPlus;
std::string ParticleDataFilter = "*.dt";
std::string PIXEDataFilter = "*.wpx";
std::string AddGeomPattern = "*.geo";
std::string AddStrPattern = "*.str";
std::string AddSpcPattern = "*.spc";
std::string StoreGeomPattern = "*.geo";
std::string StoreStrPattern = "*.str";

std::function<std::string(const std::string&, const std::string&)> IniWriter =
    [](const std::string& path, const std::string& text) { return ReplaceFile(path, text); };

namespace {

const char* const kLoadTitle = "Open TALVO.INI error, warning only!";
// Six arrays of 21 entries make the 126 style lines that checkPass counts through; changing this
// number alters the file's layout and needs that literal changed too.
constexpr int kStoredStyles = 21;  // entries 0 to 20 of each style array

RecordingIniFrame& recordingFrame() {
    static RecordingIniFrame frame;
    return frame;
}
IniFrame* installedFrame = nullptr;

// The style arrays in the order of the file's six lines per entry.
std::array<vb::Array<CurveStyle>*, 6> styleArrays() {
    return {&SpectraStyles, &StructStyles, &StructREStyles, &FitStyles, &SepSpecStyles, &ElemStyles};
}
std::array<PlotFont*, 5> fonts() {
    return {&SpectraFont, &StructFont, &StructREFont, &FitFont, &ElemFont};
}
// FitAxes is second here while FitFont is fourth in fonts(). Each order is the one in the file, so
// bringing them into line would exchange settings when an existing file is loaded.
std::array<AxesStyle*, 5> axes() {
    return {&SpectraAxes, &FitAxes, &StructAxes, &StructREAxes, &ElemAxes};
}

struct KeySetting {
    const char* key;
    std::string* setting;
};
// A setting's position here is its case number in keyDefault and its place in the file, so an
// insertion shifts all three. Position 10, AddSpcPattern, is the one that reaches keyDefault's
// default branch.
std::array<KeySetting, 13> keySettings() {
    return {{{"TopDataDir", &TopDataDir},
             {"EBSFilePath", &EBSFilePath},
             {"READGEOfilePath", &READGEOfilePath},
             {"FilePath_Notepad", &FilePath_Notepad},
             {"FilePath_Wordpad", &FilePath_Wordpad},
             {"FilePath_NotepadPlus", &FilePath_NotepadPlus},
             {"ParticleDataFilter", &ParticleDataFilter},
             {"PIXEDataFilter", &PIXEDataFilter},
             {"AddGeomPattern", &AddGeomPattern},
             {"AddStrPattern", &AddStrPattern},
             {"AddSpcPattern", &AddSpcPattern},
             {"StoreGeomPattern", &StoreGeomPattern},
             {"StoreStrPattern", &StoreStrPattern}}};
}

// The default of key i; the directory keys follow the values read before them.
std::string keyDefault(int i) {
    switch (i) {
        case 0: return DefaultTopDataDir();
        // Joined without adding a separator: a TopDataDir of "/data/" gives
        // "/data/EBScross-sections/", so the setting has to bring its own final slash.
        case 1: return TopDataDir + "EBScross-sections/";
        case 2: return FilePath + "/";
        case 3: case 4: case 5: return {};  // the viewer settings name the programs
        case 6: return "*.dt";
        case 7: return "*.wpx";
        case 8: case 11: return "*.geo";
        case 9: case 12: return "*.str";
        default: return "*.spc";
    }
}

void readFont(int n, PlotFont& font) {
    font.Name = vb::InputText(n);
    font.Size = vb::CInt(vb::InputNumber(n));
    font.Bold = vb::InputBool(n);
    font.Italic = vb::InputBool(n);
    font.Strikethru = vb::InputBool(n);
    font.Underline = vb::InputBool(n);
}

long long wide(std::int32_t v) {
    return v;
}

// The check pass; false after its message.
bool checkPass(const std::string& path, int n) {
    // Declared outside the try so that the message can tell where reading stopped. If the 40th
    // style line does not parse, i is 40 and buffer holds that line; in the font loop buffer still
    // holds the last style line.
    int counter = 1;
    std::string buffer;
    try {
        CurveStyle scratch;
        for (counter = 1; counter <= 126; ++counter) {
            buffer = vb::LineInput(n);
            std::string line = buffer;
            CurveStyleText(scratch, line, false);
        }
        // An empty name is refused only after all five fonts are read, so the message then shows
        // i=5 whichever font it was. SaveIni puts "Arial" in place of an empty name, so its own
        // files pass this test.
        bool emptyName = false;
        for (counter = 0; counter < 5; ++counter) {
            PlotFont font;
            readFont(n, font);
            if (font.Name.empty()) emptyName = true;
        }
        // Nothing after the fonts is checked; damage further down comes to light in loadPass, when
        // settings have already been changed.
        if (!emptyName) return true;
    } catch (const std::exception&) {
    }
    vb::MsgBox("Corrupted talvo.ini (" + path + "),  not loaded (i=" + std::to_string(counter) +
                   "; buffer=" + buffer + ").  This may be due to a new version of Talvo",
               vb::vbOKOnly, kLoadTitle);
    return false;
}

void loadPass(int n) {
    vb::InputText(n);
    auto arrays = styleArrays();
    for (int k = 0; k < kStoredStyles; ++k) {
        for (auto* a : arrays) {
            // Grows an array that is missing or too short but leaves a longer one alone: a
            // SepSpecStyles reaching to 30 keeps entries 21 to 30.
            if (!a->dimensioned() || a->UBound() < k) a->ReDimPreserve(kStoredStyles - 1);
            std::string line = vb::LineInput(n);
            CurveStyleText((*a)(k), line, false);
        }
    }
    for (PlotFont* f : fonts()) readFont(n, *f);
    for (AxesStyle* a : axes()) {
        a->SymbolSpacing = vb::CInt(vb::InputNumber(n));
        a->AxesWidth = vb::CInt(vb::InputNumber(n));
        a->TicSpacing = vb::CInt(vb::InputNumber(n));
        a->Legend = vb::InputBool(n);
    }
    // Both filters occur again among the key lines, which are read later and win. Without its key
    // line ParticleDataFilter ends up as "*.dt", even if another pattern stood here.
    DataFormatCode[0] = vb::CInt(vb::InputNumber(n));
    ParticleDataFilter = vb::InputText(n);
    DataFormatCode[1] = vb::CInt(vb::InputNumber(n));
    PIXEDataFilter = vb::InputText(n);
    ImportExtension = vb::InputText(n);
    for (WindowRectRec& r : WindowRects) WindowRectIO(r, n, true);
    auto keys = keySettings();
    for (int i = 0; i < static_cast<int>(keys.size()); ++i)
        ReadIniKey(keys[i].key, n, *keys[i].setting, keyDefault(i));
}

void placeFrame() {
    WindowRectRec& frame = WindowRect(Win::Talvo_MDI);
    // Four zeros stand for a maximised frame, as SaveIni writes them; a record that was never
    // filled has the same zeros and so maximises too.
    if (frame.Left == 0 && frame.Top == 0 && frame.Height == 0 && frame.Width == 0) {
        iniFrame().maximise();
    } else {
        iniFrame().place(frame);
    }
    frame.Open = true;
}

std::string writtenLine(const std::vector<vb::WriteItem>& items) {
    return vb::WriteText(items) + "\n";
}

}  // namespace

IniFrame& iniFrame() {
    return installedFrame ? *installedFrame : recordingFrame();
}

IniFrame* setIniFrame(IniFrame* frame) {
    IniFrame* old = installedFrame;
    installedFrame = frame;
    return old;
}

std::string DefaultTopDataDir() {
    const std::string home = platform::homeDirectory();
    return (home.empty() ? std::string(".") : home) + "/DataAnalysis/";
}

void ResetIniSettings() {
    for (PlotFont* f : fonts()) *f = PlotFont{};
    DataFormatCode = {1, 28};
    ImportExtension = "nec";
    WindowRects.fill(WindowRectRec{});
    auto keys = keySettings();
    // The order counts: TopDataDir is reset in round 0, before EBSFilePath's default is built from
    // it.
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) *keys[i].setting = keyDefault(i);
}

void CurveStyleText(CurveStyle& style, std::string& text, bool toText) {
    if (toText) {
        text = std::to_string(style.Colour) + "," + std::to_string(style.LineStyle) + "," +
               std::to_string(style.LineWidth) + "," + std::to_string(style.Symbol) + "," +
               (style.Shown ? "1" : "0");
        return;
    }
    // Taken apart from the left: "255,1,2,0,1" gives Colour 255, LineStyle 1, LineWidth 2, Symbol
    // 0 and Shown true. Once no comma is left, rest is emptied, so a short line leaves the
    // remaining items empty, and anything after a fifth item is ignored.
    std::string rest = text;
    std::string item[5];
    for (std::string& it : item) {
        const std::size_t comma = rest.find(',');
        it = Trim(rest.substr(0, comma));
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    style.Colour = static_cast<std::uint32_t>(vb::CLng(vb::Val(item[0])));
    style.LineStyle = vb::CInt(vb::Val(item[1]));
    style.LineWidth = vb::CInt(vb::Val(item[2]));
    style.Symbol = vb::CInt(vb::Val(item[3]));
    style.Shown = vb::Val(item[4]) != 0;
}

void WindowRectIO(WindowRectRec& rect, int fileNumber, bool read, std::string* line) {
    if (read) {
        rect.Height = vb::CLng(vb::InputNumber(fileNumber));
        rect.Width = vb::CLng(vb::InputNumber(fileNumber));
        rect.Left = vb::CLng(vb::InputNumber(fileNumber));
        rect.Top = vb::CLng(vb::InputNumber(fileNumber));
        rect.Open = vb::InputBool(fileNumber);
    } else if (line) {
        *line = vb::WriteText(
            {wide(rect.Height), wide(rect.Width), wide(rect.Left), wide(rect.Top), rect.Open});
    }
}

void ReadIniKey(const std::string& key, int fileNumber, std::string& setting,
                const std::string& defaultValue) {
    std::string item;
    try {
        // One item is taken whether or not its key fits, so a foreign line costs one setting its
        // value and the later keys stay in step.
        item = vb::InputText(fileNumber);
    } catch (const std::exception&) {
        setting = defaultValue;
        return;
    }
    // From "TopDataDir: /home/x/" word becomes "TopDataDir:" and value "/home/x/". Searching for
    // the key inside word is what lets the colon through, and cutting only at the first blank
    // keeps later blanks in a path.
    const std::size_t cut = item.find_first_of(" \t\n");
    const std::string word = item.substr(0, cut);
    const std::string value = cut == std::string::npos ? std::string() : Trim(item.substr(cut + 1));
    setting = word.find(key) != std::string::npos && !value.empty() ? value : defaultValue;
}

void LoadIni(const std::string& path) {
    int n = 0;
    try {
        n = vb::FreeFile();
        vb::Open(path, vb::OpenMode::Input, n);
        vb::InputText(n);
    } catch (const std::exception&) {
        if (n > 0) vb::Close(n);
        vb::MsgBox("Can't Open " + path, vb::vbOKOnly, kLoadTitle);
        return;
    }
    const bool passed = checkPass(path, n);
    // Closed and opened again under the same number so that loadPass starts from the first line.
    vb::Close(n);
    if (!passed) return;
    try {
        vb::Open(path, vb::OpenMode::Input, n);
        loadPass(n);
        vb::Close(n);
        placeFrame();
    } catch (const std::exception&) {
        // Values read before the failure stay in force, and a failure in loadPass also skips
        // placing the frame.
        vb::Close(n);
        vb::MsgBox("Corrupt or truncated " + path + " loaded, beware", vb::vbOKOnly, kLoadTitle);
    }
}

void SaveIni(const std::string& path, bool noAsk) {
    // Asks only if entries would be lost, that is from an upper bound of 21 on. With noAsk the
    // same entries go without a question.
    if (!noAsk && SepSpecStyles.dimensioned() && SepSpecStyles.UBound() >= kStoredStyles) {
        if (vb::MsgBox("Storing redimensions the PlotFit separated spectra details arrays!  Do you "
                       "want to continue?",
                       vb::vbYesNo, "Save *.INI (talvo.ini file) warning") == vb::vbNo)
            return;
    }
    std::string failure;
    try {
        auto arrays = styleArrays();
        for (auto* a : arrays)
            if (!a->dimensioned() || a->UBound() < kStoredStyles - 1)
                a->ReDimPreserve(kStoredStyles - 1);
        // The loop above only grows arrays; this call also cuts, so an upper bound of 30 becomes
        // 20 and entries 21 to 30 are dropped from memory, not just from the file.
        SepSpecStyles.ReDimPreserve(kStoredStyles - 1);

        std::string text = writtenLine({path});
        for (int k = 0; k < kStoredStyles; ++k) {
            for (auto* a : arrays) {
                std::string line;
                CurveStyleText((*a)(k), line, true);
                text += line + "\n";
            }
        }
        for (PlotFont* f : fonts()) {
            if (f->Name.empty()) f->Name = "Arial";
            if (f->Size == 0) f->Size = 16;
            text += writtenLine({f->Name, static_cast<long long>(f->Size), f->Bold, f->Italic,
                                 f->Strikethru, f->Underline});
        }
        for (AxesStyle* a : axes()) {
            text += writtenLine({static_cast<long long>(a->SymbolSpacing),
                                 static_cast<long long>(a->AxesWidth),
                                 static_cast<long long>(a->TicSpacing), a->Legend});
        }
        text += writtenLine({static_cast<long long>(DataFormatCode[0]), ParticleDataFilter});
        text += writtenLine({static_cast<long long>(DataFormatCode[1]), PIXEDataFilter});
        text += writtenLine({ImportExtension});
        for (int w = 0; w < kWindowRectCount; ++w) {
            WindowRectRec& r = WindowRects[w];
            // Stores the four zeros that placeFrame takes for a maximised frame; Open keeps its
            // value.
            if (w == static_cast<int>(Win::Talvo_MDI) && iniFrame().maximised())
                r.Left = r.Top = r.Height = r.Width = 0;
            std::string line;
            WindowRectIO(r, 0, false, &line);
            text += line + "\n";
        }
        for (const KeySetting& k : keySettings())
            text += writtenLine({std::string(k.key) + ": " + *k.setting});
        failure = IniWriter(path, text);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        vb::MsgBox("Can't Open " + path +
                       " for writing.  Is it read only, or locked by another program,  or is the "
                       "disc full?",
                   vb::vbExclamation, "SaveIni error");
    }
}

}  // namespace Mod
