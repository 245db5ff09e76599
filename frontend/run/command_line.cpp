#include "frontend/run/command_line.hpp"

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <optional>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/qvrsetup_view.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return LowerText(a) == LowerText(b);
}

// The words of the command line, before they are joined.
struct CommandWords {
    std::string program, batch, speed;
    std::int32_t flags[5] = {0, 0, 0, 0, 0};
    std::string selection, norm, cutoff;
};

CommandWords commandWords() {
    CommandWords w;
    if (Techen.CMDspeed.empty()) Techen.CMDspeed = "0";
    w.program = EngineProgram();
    w.batch = BatchName;
    w.speed = Techen.CMDspeed;
    if (w.speed == "p" || w.speed == "0") w.speed = Techen.SimPUPfromSim != 0 ? "p" : "0";
    if (Techen.PoissonNoise != 0) w.speed += "p";
    const std::int32_t flags[5] = {Techen.compression, Techen.fwhm, Techen.isotopes,
                                   Techen.smoothing, Techen.pointbypoint};
    for (int i = 0; i < 5; ++i) w.flags[i] = flags[i];
    if (Techen.RunBatch != 0) {
        w.selection = "n";
    } else if (Techen.NotFromSPX == 0) {
        w.selection = "f";
    } else if (Techen.FromQVRprf == 0) {
        w.selection = "p";
    } else {
        w.selection = "x";
    }
    const bool noCutoff = Techen.LogCutoff == -1.0f;
    if (Techen.X2norm == -1) {
        w.norm = noCutoff ? "" : "1";
    } else {
        w.norm = Techen.X2norm == 0 ? "0" : "1";
    }
    // No cut-off is no word: the engine takes any number given as a cut-off.
    if (!noCutoff) w.cutoff = vb::PlainText(std::fabs(Techen.LogCutoff));
    return w;
}

// The batch file BatchName + ".spc" in the data directory, whatever its case.
bool batchPresent() {
    const std::string name = LowerText(BatchName + ".spc");
    return platform::fileExists(platform::resolveCase(platform::joinPath(FilePath, name)));
}

std::string joinWords(const CommandWords& w, std::string (*name)(const std::string&)) {
    std::string line = name(w.program) + " " + name(w.batch) + " " + w.speed + " ";
    for (std::int32_t v : w.flags) line += vb::Str(v) + " ";
    return line + w.selection + " " + w.norm + " " + w.cutoff + " ";
}

std::string asItStands(const std::string& word) {
    return word;
}

// A run-time failure while reading qvr.bat.
[[noreturn]] void readFailure() {
    throw vb::RuntimeError(vb::errInvalidCall, "qvr.bat");
}

// The next word of a line's words; empty once they are used up.
class Words {
  public:
    explicit Words(std::vector<std::string> words) : words_(std::move(words)) {}
    std::string next() { return at_ < words_.size() ? words_[at_++] : std::string(); }

  private:
    std::vector<std::string> words_;
    std::size_t at_ = 0;
};

// True when the word is the one digit of v.
bool isDigitOf(const std::string& word, std::int16_t v) {
    return v >= 0 && v <= 9 && word.size() == 1 && word[0] == static_cast<char>('0' + v);
}

void show(const std::string& text) {
    vb::MsgBox(text, vb::vbOKOnly);
}

// A flag word of qvr.bat: a text other than the value's digit is reported, and the value is
// taken only in range; out of range it is reported again.
void readRangedWord(const std::string& word, std::int16_t high, std::int32_t& field,
                    const std::string& what) {
    const std::int16_t v = vb::CInt(vb::Val(word));
    const std::string text = "Illegal " + what + " in QVR.BAT is ignored (value is " + word + ")";
    if (!isDigitOf(word, v)) show(text);
    if (v < 0 || v > high) {
        show(text);
    } else {
        field = v;
    }
}

// Set when a box of the read switched the warnings off (and the main window's label with
// them), so that the end of the read puts both back.
bool warningsSwitched = false;

void readingError() {
    vb::MsgBox("Error in reading qvr.bat", vb::vbExclamation, "QVRsetup: unknown error condition");
}

// The steps of the read after the file's lines are in; false ends the read with result 0.
bool readWords(RunSettings& record, const std::vector<std::string>& lines) {
    if (lines.empty()) return false;
    std::size_t lineNo = 0;
    std::vector<std::string> first = ShellWords(lines[0]);
    if (!first.empty() && first[0] == "cd") {
        // A quoted directory is one word; an unquoted one is the rest of the line as it stands.
        const std::string rest = Trim(lines[0].substr(lines[0].find("cd") + 2));
        const std::vector<std::string> restWords = ShellWords(rest);
        const std::string directory = restWords.size() == 1 ? restWords[0] : rest;
        if (!sameIgnoringCase(directory, FilePath) && WarningsShown) {
            vb::MsgBox("filepath in QVR.BAT (" + directory + ": current path is " + FilePath +
                           ") is different! (Ignore!)",
                       vb::vbOKOnly, "QVRsetup warning (ReadBAT)");
        }
        lineNo = 1;
    }
    if (lineNo >= lines.size()) readFailure();
    Words words(ShellWords(lines[lineNo]));

    // The engine word only identifies the engine; it is never run (the engine of PathQVR is).
    // The engine's own form names it plainly ("qvr", found on the search path); a file written
    // before the folder or the engine moved names another directory, which is said, and the
    // line is read all the same.
    const std::string engine = words.next();
    if (engine.empty()) readFailure();
    std::string enginePath;
    std::string engineName = engine;
    const std::size_t cut = engine.find_last_of("/\\");
    if (cut != std::string::npos) {
        enginePath = engine.substr(0, cut);
        engineName = engine.substr(cut + 1);
    }
    const std::string lowerName = LowerText(engineName);
    if (lowerName != "qvr" && lowerName != "qvr.exe") readFailure();
    auto withoutEndSlash = [](std::string d) {
        while (d.size() > 1 && (d.back() == '/' || d.back() == '\\')) d.pop_back();
        return d;
    };
    const bool sameEngine = enginePath.empty() ||
                            sameIgnoringCase(withoutEndSlash(enginePath), withoutEndSlash(PathQVR)) ||
                            (PathQVR.empty() && enginePath == ".");
    if (!sameEngine && WarningsShown) {
        vb::MsgBox("filepath of QVR.EXE in QVR.BAT (" + enginePath + ": current path is " +
                       PathQVR + ") is different! (Ignore!)",
                   vb::vbInformation, "QVRsetup warning (ReadBAT)");
    }

    const std::string batch = words.next();
    if (!BatchName.empty() && BatchName != batch) {
        int answer = vb::vbYes;
        if (WarningsShown) {
            answer = ShowWarning("QVR.BAT names a different batchfile (" + batch +
                                     ") from current one (" + BatchName +
                                     "). Do you want to correct this (by executing QVRsetup)?",
                                 "ReadBAT error", vb::vbYesNo);
        }
        if (answer == vb::vbYes) {
            qvrsetup().Command1_Click();
        } else if (answer == vb::vbNo) {
            BatchName = batch;
            return false;
        } else {
            vb::MsgBox("Code error", vb::vbCritical, "ReadBAT");
            return false;
        }
    }
    if (BatchName.empty()) BatchName = batch;

    const std::string speed = words.next();
    // A word of two or more characters is a speed followed by the noise letter.
    const std::string one = speed.size() >= 2 ? speed.substr(0, 1) : speed;
    const bool known = one.size() == 1 && std::string("0123456xp").find(one[0]) != std::string::npos;
    if (known) {
        record.CMDspeed = one;
        record.SimPUPfromSim = one == "p" ? -1 : 0;
        TCNpreset = (one == "x" || one == "p") ? 0 : static_cast<std::int16_t>(one[0] - '0');
    }
    if (speed.size() >= 2) {
        record.PoissonNoise = speed[1] == 'p' ? -1 : 0;
    } else if (known) {
        record.PoissonNoise = 0;
    } else {
        const bool shown = WarningsShown;
        WarningsShown = true;
        std::int32_t buttons = vb::vbYesNoCancel;
        std::string hint = "Do you want to exit this read routine? (Y/N)";
        ShowWarning("Illegal speed in QVR.BAT is ignored (value is " + speed + ")", "ReadBAT",
                    buttons, hint);
        if (buttons == vb::vbCancel) warningsSwitched = true;
        WarningsShown = shown;
        if (buttons != vb::vbNo) {
            readingError();
            return false;
        }
    }

    readRangedWord(words.next(), 9, record.compression, "compression");
    readRangedWord(words.next(), 1, record.fwhm, "convolution flag");
    readRangedWord(words.next(), 1, record.isotopes, "isotopes flag");

    std::string word = words.next();
    std::int16_t v = vb::CInt(vb::Val(word));
    if (!isDigitOf(word, v))
        show("Illegal smoothing flag in QVR.BAT is ignored (value is " + word + ")");
    if (v == 0 || v == 1) record.smoothing = v;

    word = words.next();
    v = vb::CInt(vb::Val(word));
    const std::string pbpText = "Illegal point-by-point profiles flag in QVR.BAT is ignored (value is '" +
                                word + "'): flag set as " + std::to_string(v);
    const bool pbpShown = !isDigitOf(word, v);
    if (pbpShown) show(pbpText);
    if (v == 0 || v == 1) {
        record.pointbypoint = v;
    } else if (!pbpShown) {
        show(pbpText);
    }

    word = words.next();
    record.FromQVRprf = -1;
    record.NotFromSPX = -1;
    const char letter = word.empty() ? ' ' : word[0];
    // The engine runs every sample for "n" and for a missing letter; any other letter runs
    // the samples qvr.ord selects, "p" each from its own profile, "f" from its own files.
    record.RunBatch = letter == 'n' || letter == ' ' ? -1 : 0;
    if (letter == 'p') record.FromQVRprf = 0;
    if (letter == 'f') record.NotFromSPX = 0;

    // The engine normalises the figure of merit unless the word starts with 0.
    word = words.next();
    record.X2norm = word.empty() ? -1 : word[0] == '0' ? 0 : word == "1" ? 1 : -1;
    // The engine takes the standard figure of merit for no word or "0"; any other number is a
    // cut-off of at least 1.
    word = words.next();
    double cutoff = -1.0;
    if (word == "0") {
        cutoff = 0.0;
    } else if (!word.empty()) {
        cutoff = std::max(1.0, vb::Val(word));
    }
    if (std::fabs(cutoff) > FLT_MAX) throw vb::RuntimeError(vb::errOverflow, "qvr.bat");
    record.LogCutoff = static_cast<float>(cutoff);

    if (!sameIgnoringCase(BatchName, batch) && !BatchName.empty() && WarningsShown) {
        const int answer = vb::MsgBox(
            "There is a different batch file in QVR.BAT (" + batch + ": current batch file is " +
                BatchName + ")! Do you want to use the current batch file in QVR.BAT?",
            vb::vbYesNoCancel, "QVRsetup warning");
        if (answer == vb::vbCancel) return false;
        if (answer == vb::vbYes) {
            if (!batchPresent()) {
                vb::MsgBox(BatchName + " appears not to exist", vb::vbOKOnly, "ReadBAT error");
            } else {
                AssignRunSettings(Techen, record);
                std::int16_t confirm = -1;
                if (!WriteBAT(confirm)) return false;
            }
        }
    }
    if (BatchName.empty()) BatchName = batch;
    return true;
}

}  // namespace

std::string EngineProgram() {
    return PathQVR.empty() ? std::string("./qvr") : PathQVR + "/qvr";
}

std::string MakeCommandLine() {
    const CommandWords w = commandWords();
    if (!batchPresent()) return {};
    return joinWords(w, asItStands);
}

std::vector<std::string> MakeCommandArgv() {
    const CommandWords w = commandWords();
    if (!batchPresent()) return {};
    std::vector<std::string> argv = {w.program, w.batch, w.speed};
    for (std::int32_t v : w.flags) argv.push_back(std::to_string(v));
    argv.push_back(w.selection);
    argv.push_back(w.norm);
    argv.push_back(w.cutoff);
    // The engine counts a missing argument as blank.
    while (argv.back().empty()) argv.pop_back();
    return argv;
}

std::string ShellQuote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::vector<std::string> ShellWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '\'' || c == '"') {
            inWord = true;
            std::size_t j = i + 1;
            while (j < line.size() && line[j] != c) {
                if (c == '"' && line[j] == '\\' && j + 1 < line.size() &&
                    (line[j + 1] == '"' || line[j + 1] == '\\'))
                    ++j;
                word += line[j++];
            }
            i = j;
        } else if (c == '\\' && i + 1 < line.size() && line[i + 1] == '\'') {
            inWord = true;
            word += '\'';
            ++i;
        } else {
            inWord = true;
            word += c;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

void EnsureRunFile() {
    if (FileExists("qvr.bat", -1)) return;
    AssignRunSettings(TCNdummy, Techen);
    std::int16_t quiet = 0;
    WriteBAT(quiet);
}

bool WriteBAT(std::int16_t& flag) {
    const bool confirm = flag != 0;
    flag = 0;
    RunSettings kept;
    AssignRunSettings(kept, Techen);
    AssignRunSettings(Techen, TCNdummy);
    auto failed = [&] {
        AssignRunSettings(Techen, kept);
        return false;
    };
    if (BatchName.empty()) return failed();
    if (!FileExists(BatchName + ".spc", 0)) {
        if (WarningsShown) {
            vb::MsgBox("Please select a batch file,  QVR.BAT cannot be written without one",
                       vb::vbOKOnly, "WriteBAT warning");
        }
        return failed();
    }
    const std::string line = MakeCommandLine();
    if (line.empty()) {
        vb::MsgBox("Can't write QVR.BAT: no command line!", vb::vbExclamation, "WriteBAT error");
        return failed();
    }
    const std::string text =
        "cd " + ShellQuote(FilePath) + "\n" + joinWords(commandWords(), ShellQuote) + "\n";
    const std::string why = ReplaceFile(platform::joinPath(FilePath, "qvr.bat"), text);
    if (!why.empty()) {
        vb::MsgBox("Can't write QVR.BAT: " + why, vb::vbExclamation, "WriteBAT error");
        return failed();
    }
    if (confirm) vb::MsgBox("qvr.bat written successfully with " + line, vb::vbOKOnly);
    flag = -1;
    return true;
}

bool ReadBAT(RunSettings& record, std::int16_t& flag) {
    const bool quiet = flag != 0;
    flag = 0;
    const bool remembered = WarningsShown;
    if (quiet || BatchName.empty()) WarningsShown = false;
    warningsSwitched = false;
    struct Restore {
        bool value;
        ~Restore() {
            if (warningsSwitched) {
                SetWarningsShown(value);
            } else {
                WarningsShown = value;
            }
        }
    } restore{remembered};

    if (!FileExists("qvr.bat", 0)) return false;
    const std::optional<std::vector<std::string>> lines =
        platform::readLines(platform::joinPath(FilePath, "qvr.bat"));
    if (!lines || lines->empty()) return false;
    try {
        if (!readWords(record, *lines)) return false;
    } catch (const vb::RuntimeError&) {
        readingError();
        return false;
    }
    flag = -1;
    return true;
}

}  // namespace Mod
