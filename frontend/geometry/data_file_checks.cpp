/*
 * Checks the data files a geometry names, non-Rutherford cross-sections and detector efficiencies,
 * and tells the user what it finds. For cross-sections, a read of a geometry first passes a set of
 * files already checked; then a repeat loop calls verify, which locates and reads the file and
 * hands it to the R33 or the two-column check. These two stop at the first faulty line by throwing
 * CheckError, which verify turns into a message and the error flag. The efficiency check instead
 * goes on through the file and counts its errors. Locating a file rewrites the shared EBSFilePath
 * into its normal form, so that must come before the folder is used.
 */
#include "frontend/geometry/data_file_checks.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "frontend/geometry/geo_text.hpp"
#include "frontend/geometry/geometry_record.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/talvo_ini.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/files.hpp"
#include "frontend/runtime/viewer.hpp"

namespace Mod {

namespace {

// The items of a line as NextItem splits them (blanks, tabs).
std::vector<std::string> itemsOf(const std::string& line) {
    std::vector<std::string> items;
    std::string rest = line;
    // NextItem takes the item off the front of rest, which is what ends the loop. Testing the
    // trimmed rest keeps trailing blanks from adding an empty item.
    while (!Trim(rest).empty()) {
        std::string separator;
        items.push_back(NextItem(rest, separator, false));
    }
    return items;
}

// The not-numeric flag is dropped, so a caller that must refuse text tests IsNumberItem itself.
double numberOf(const std::string& item) {
    bool notNumeric = false;
    return ParseNumber(item, notNumeric);
}

// Numbers are shortened to single precision for messages only; the comparisons of energies use the
// double values.
std::string general(double v) {
    return vb::PlainText(static_cast<float>(v));
}

// A relative path is taken from the data directory.
std::string inDataDirectory(const std::string& path) {
    const std::string p = platform::normalizeSeparators(path);
    // An absolute path is returned unjoined, as is every path while FilePath is empty.
    if (!p.empty() && p[0] == '/') return p;
    return FilePath.empty() ? p : platform::joinPath(FilePath, p);
}

// One check's outcome: an error text ends it.
struct CheckError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The lines of the file after its first non-blank line, read one by one.
class LineSource {
  public:
    // Only a reference to the lines is kept, and last_ points into them, so the vector must
    // outlive this object and stay unchanged.
    LineSource(const std::vector<std::string>& lines, std::size_t first)
        : lines_(lines), next_(first) {}
    bool atEnd() const { return next_ >= lines_.size(); }
    const std::string& next() {
        // This is not a CheckError, so verify would report it as an unknown problem rather than a
        // format error.
        if (atEnd()) throw std::out_of_range("past the end");
        last_ = &lines_[next_++];
        return *last_;
    }
    // Null until the first read; verify uses it to quote the line at which an unexpected exception
    // came.
    const std::string* last() const { return last_; }

  private:
    const std::vector<std::string>& lines_;
    std::size_t next_;
    const std::string* last_ = nullptr;
};

// Works in two passes. The first looks for the first line holding each identifier, in any case and
// any order, and keeps its value; the second checks the lines between "Data:" and "EndData:". The
// whole file is passed in, so the line number in the theta error counts from the top of the file.
void r33(const std::vector<std::string>& lines, const std::string& name,
         const std::string& F, const std::string& okTitle) {
    const char* const keywords[] = {"version:", "source:", "reaction:", "theta:",
                                    "units:",   "name:",   "data:"};
    const char* const missing[] = {"Identifier 'Version: R33' not found",
                                   "Identifier 'Source:' not found",
                                   "Identifier 'Reaction:' not found",
                                   "Identifier 'Theta:' not found",
                                   "Identifier 'Units:' not found",
                                   "Identifier 'Name:' not found",
                                   "Identifier 'Data:' not found"};
    std::string values[7];
    std::string list;
    std::size_t dataLine = lines.size();
    for (int k = 0; k < 7; ++k) {
        const std::string keyword = keywords[k];
        std::size_t at = lines.size();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (LowerText(lines[i]).find(keyword) != std::string::npos) {
                at = i;
                break;
            }
        if (at == lines.size()) {
            // Missing identifiers are collected and thrown together after the loop, so one message
            // names them all.
            list += missing[k];
            continue;
        }
        const std::string trimmed = Trim(lines[at]);
        std::string rest;
        // The value is taken only when the trimmed line starts with the identifier; further along
        // the line it counts as found but leaves the value empty.
        if (LowerText(trimmed).rfind(keyword, 0) == 0) rest = Trim(trimmed.substr(keyword.size()));
        if (keyword == "theta:" || keyword == "units:") {
            std::string separator;
            // Only the first item counts here, so words behind the angle or the unit do not spoil
            // the number test or the closing message.
            rest = NextItem(rest, separator, false);
        }
        values[k] = rest;
        if (keyword == "theta:") {
            if (!IsNumberItem(rest))
                throw CheckError("Non-Rutherford file in R33 format contains illegal string: " +
                                 rest + " at line number" + std::to_string(at + 1));
            // Angles that agree to a tenth of a degree (ties to even) are the same.
            const double fileAngle = std::nearbyint(numberOf(rest) * 10.0);
            const double geoAngle = std::nearbyint(static_cast<double>(Geometry.ScatAngle) * 10.0);
            // 165.04 and 165.0 both give 1650 and agree, while 165.06 gives 1651 and brings the
            // message. A different angle is only a warning; the check goes on.
            if (fileAngle != geoAngle)
                ShowWarning("R33 file (nonRBS cross-sections) is for scattering angle " + rest +
                                " not value in Geo file " + general(Geometry.ScatAngle),
                            "VerifyNonRFile warning (" + F + ")");
        }
        if (keyword == "data:") dataLine = at;
    }
    if (!list.empty()) throw CheckError("Non-Rutherford file has illegal R33 format " + list);

    int count = 0;
    double firstEnergy = 0, lastEnergy = 0;
    // The count starts at 1 on the line after "Data:", so the line numbers in the errors of this
    // loop are relative to the data block. Running out of lines before "EndData:" is an error.
    for (std::size_t i = dataLine + 1;; ++i) {
        if (i >= lines.size())
            throw CheckError("Non-Rutherford file has illegal R33 format "
                             "Identifier 'EndData:' not found");
        const std::string& line = lines[i];
        ++count;
        if (LowerText(line).find("enddata:") != std::string::npos) break;
        const auto items = itemsOf(line);
        // A data line needs exactly four numbers, the first of them not negative; a blank line
        // inside the block has no items and is refused.
        bool good = items.size() == 4;
        for (const auto& item : items) good = good && IsNumberItem(item);
        if (good && numberOf(items[0]) < 0) good = false;
        if (!good)
            throw CheckError("Non-Rutherford file in R33 format contains illegal string: " + line +
                             " at line number" + std::to_string(count));
        // These are the energies of the first and the last data line, not a minimum and maximum:
        // the order of the energies is not checked in this format.
        if (count == 1) firstEnergy = numberOf(items[0]);
        lastEnergy = numberOf(items[0]);
    }
    ShowWarning("R33 file " + name + "; source: " + values[1] + " (version " + values[0] +
                    ") has" + std::to_string(count) + " lines,  " +
                    "  and has cross-sections between " + general(firstEnergy) + "keV and " +
                    general(lastEnergy) + "keV.  " + "  Units: " + values[4] +
                    "; reaction: " + values[2] + "; theta: " + values[3],
                okTitle);
}

// Single letters in either case; their meaning is given in the closing message of twoColumn.
bool isKeyword(const std::string& item) {
    const std::string k = LowerText(item);
    return k == "c" || k == "t" || k == "m";
}

// Accepts an optional header line of one to three keywords and then data lines that begin with two
// numbers, the energies strictly rising. The first line read decides which case holds: a data line
// there means that there is no header, and its energy is the first one.
void twoColumn(const std::string& name, const std::string& F, const std::string& okTitle,
               const std::string& geoFile, LineSource& source) {
    int count = 0;
    // Builds the error without throwing it, so that the throw stays visible at each call. It holds
    // count by reference and therefore names the line read last, counted from the first non-empty
    // line of the file.
    auto illegal = [&](const std::string& line) {
        return CheckError("Non-Rutherford file contains illegal string: " + line +
                          " at line number" + std::to_string(count));
    };
    // Also leaves the split line in items, from which the caller takes the energy. Columns after
    // the second are ignored.
    auto dataLine = [&](const std::string& line, std::vector<std::string>& items) {
        items = itemsOf(line);
        return items.size() >= 2 && IsNumberItem(items[0]) && IsNumberItem(items[1]);
    };

    std::string header;
    const std::string& line1 = source.next();
    ++count;
    std::vector<std::string> items = itemsOf(line1);
    bool isData = false;
    const std::string infoTitle = "VerifyNonRFile (" + F + ")";
    if (items.empty()) {
        throw CheckError("Non-Rutherford file is empty");
    } else if (items.size() == 1) {
        // A single item is judged by its first letter alone, so "mbarn" passes as well as "m";
        // with two or three items each must be exactly one letter. One item was found, so the
        // trimmed text is not empty and front() is valid.
        const char c = LowerText(Trim(line1)).front();
        if (c == 'm') {
            ShowWarning("Non-Rutherford file starts with mbarn/sr keyword", infoTitle);
        } else if (c == 't') {
            ShowWarning("Non-Rutherford file starts with total cross-section keyword (NRA only)",
                        infoTitle);
        } else if (c == 'c') {
            ShowWarning("Non-Rutherford file starts with centre of mass system (NRA only)",
                        infoTitle);
        } else {
            throw illegal(line1);
        }
        header = Trim(line1);
    } else if (items.size() == 2) {
        if (isKeyword(items[0]) && isKeyword(items[1])) {
            // A repeated keyword is refused whatever its case: "C c" is illegal, "C t" is a
            // header.
            if (LowerText(items[0]) == LowerText(items[1])) throw illegal(line1);
            ShowWarning("Non-Rutherford file starts with total cross-section and centre of mass "
                        "system (NRA only)",
                        infoTitle);
            header = Trim(line1);
        } else if (IsNumberItem(items[0]) && IsNumberItem(items[1])) {
            isData = true;
        } else {
            throw illegal(line1);
        }
    } else {
        // Three or more items may still be data with extra columns, so this is tested before the
        // keywords.
        if (IsNumberItem(items[0]) && IsNumberItem(items[1])) {
            isData = true;
        } else {
            // The first item, the second and the rest of the line: three different keywords.
            std::string rest = line1;
            std::string separator;
            const std::string a = NextItem(rest, separator, false);
            separator.clear();
            const std::string b = NextItem(rest, separator, false);
            // All that is left counts as the third item, so "c t m x" gives "m x", which is no
            // keyword, and the line is refused.
            const std::string c = Trim(rest);
            if (isKeyword(a) && isKeyword(b) && isKeyword(c) && LowerText(a) != LowerText(b) &&
                LowerText(b) != LowerText(c) && LowerText(a) != LowerText(c)) {
                ShowWarning("Non-Rutherford file starts with total cross-section and centre of "
                            "mass system, in mbarns",
                            "VerifyNonRFile " + F);
                header = Trim(line1);
            } else {
                throw illegal(line1);
            }
        }
    }
    // A header must be followed directly by a data line. This call refills items, so from here on
    // items holds the first data line in both cases.
    if (!isData) {
        const std::string& line2 = source.next();
        ++count;
        if (!dataLine(line2, items)) throw illegal(line2);
    }
    const double firstEnergy = numberOf(items[0]);
    double previous = firstEnergy;
    while (!source.atEnd()) {
        const std::string& line = source.next();
        ++count;
        if (!dataLine(line, items)) throw illegal(line);
        const double energy = numberOf(items[0]);
        // Equal energies fail too: 1000 followed by 1000 is illegal. Since each energy must exceed
        // the one before, previous ends as the highest in the file.
        if (!(energy > previous)) throw illegal(line);
        previous = energy;
    }
    ShowWarning("File " + name + " has " + std::to_string(count) + " lines,  " +
                    "  and has cross-sections between " + general(firstEnergy) + "keV and " +
                    general(previous) + "keV.  " +
                    (header.empty() ? std::string("  Units are Relative to Rutherford, lab system "
                                                  "(or mbarns/sr for NRA).")
                                    : "  The header is " + header +
                                          ": m is mb/sr, t is total Xsection (NRA), c is centre "
                                          "of mass."),
                okTitle);
    // Comes after the OK message and leaves the error flag alone: the format is right, but the
    // data stop short of the beam energy.
    if (previous < Geometry.Energy)
        ShowWarning("Maximum energy (" + general(previous) + " keV) in EBS Xsection file (" + name +
                        " for geometry file " + geoFile + ") is less than the beam energy (" +
                        general(Geometry.Energy) + " keV)!",
                    "Verify Non-Rutherford cross-section file: ILLEGAL for QVR (it will ignore "
                    "this EBS!)");
}

// The cross-section file a geometry names (trimmed), as the engine finds it: relative to the
// data directory, in the cross-section folder for a bare name, except that a bare name the
// data directory holds, and that the cross-section folder does not, is the file the engine
// reads (it opens such a name in its working directory); inData tells that case. The folder,
// EBSFilePath, is left with one trailing separator, empty for the data directory itself.
std::string nonRFileName(const std::string& trimmed, bool& inData) {
    // A reference to the shared setting, so the trailing separator is changed for the whole
    // program, not just for this call. Repeating the step changes nothing more.
    std::string& ebs = EBSFilePath;
    if (!ebs.empty() && IsSeparator(ebs.back())) ebs.pop_back();
    if (!ebs.empty()) ebs += "/";
    const bool bare = LastSeparator(trimmed) == std::string::npos;
    std::int16_t silent = -1;
    // The folder is asked first and wins when both places hold the name.
    const bool inFolder = !ebs.empty() && FileExists(inDataDirectory(ebs + trimmed), silent);
    inData = bare && !inFolder && platform::fileExists(platform::resolveCase(inDataDirectory(trimmed)));
    // With EBSFilePath "xs", the name "a.dat" gives "xs/a.dat" when the folder has it, "a.dat"
    // when only the data directory has it, and "xs/a.dat" when neither does, so the error message
    // names the folder. A name with a separator is never put into the folder.
    return bare && !inData ? ebs + trimmed : trimmed;
}

// VerifyNonRFile; returns the path of the file it checked (empty when it found none).
std::string verify(const std::string& name, bool& errorFlag, const std::string& geoFile) {
    // Cleared before the first return, so an empty name counts as no error.
    errorFlag = false;
    std::string trimmed = Trim(name);
    if (trimmed.empty()) return {};
    // SplitPath works on a copy, which leaves name whole for the messages.
    std::string copy = name;
    const std::string F = SplitPath(copy, false);
    const std::string S = std::to_string(CurSample);
    const std::string G = geoFile;
    auto error = [&](const std::string& text) {
        errorFlag = true;
        ShowWarning(text, "VerifyNonRFile (" + F + "): ERROR for Sample Number = " + S +
                              " and Geofile = " + G);
    };

    bool inData = false;
    // Must run before the folder is tested below, because it brings EBSFilePath into the form with
    // one trailing separator.
    const std::string located = nonRFileName(trimmed, inData);
    const std::string& ebs = EBSFilePath;
    // A cross-section folder that this system lacks is no error for a file the data directory
    // holds.
    if (!ebs.empty() && !inData) {
        std::int16_t silent = -1;
        if (!FileExists(inDataDirectory(ebs) + "/", silent)) {
            errorFlag = true;
            ShowWarning("EBSFilePath " + ebs + "does not appear to exist", "VerifyNonRFile error ");
            return {};
        }
    }

    trimmed = located;
    const std::string quoted = "\"" + trimmed + "\"";
    const std::string path = platform::resolveCase(inDataDirectory(trimmed));
    std::int16_t mode = 0;
    if (!FileExists("\"" + path + "\"", mode)) {
        errorFlag = true;
        ShowWarning("Non-Rutherford file " + quoted + "does not appear to exist",
                    "VerifyNonRFile: error for " + F);
        // The empty path tells CheckNonRFile that no file was found; it then hands the viewer the
        // name instead.
        return {};
    }

    const auto read = platform::readLines(path);
    if (!read) {
        error("Unknown problem with Non-Rutherford file " + path);
        // The file exists but could not be read, so its path is returned and the user can still
        // open it.
        return path;
    }
    const std::vector<std::string>& lines = *read;
    // Skips lines with no characters at all; a line of blanks stops the search and is taken as the
    // first line.
    std::size_t first = 0;
    while (first < lines.size() && lines[first].empty()) ++first;
    LineSource source(lines, first);
    try {
        // At least two lines are needed from the first non-empty one on, so a file with a single
        // data line is reported as empty.
        if (first + 1 >= lines.size()) throw CheckError("Non-Rutherford file is empty");
        // "comment:" anywhere in the first non-empty line, in any case, selects the R33 check; all
        // other files are read as two columns.
        if (LowerText(lines[first]).find("comment:") != std::string::npos) {
            r33(lines, name, F,
                "VerifyNonRFile for " + F + " (R33): OK for Sample Number = " + S +
                    " and Geofile = " + G);
        } else {
            twoColumn(name, F,
                      "VerifyNonRFile (" + F + "): OK for Sample Number = " + S +
                          " and Geofile = " + G,
                      G, source);
        }
    } catch (const CheckError& e) {
        // A format error carries its full text. The handler after it must stay second, since
        // CheckError is itself a std::exception and would otherwise lose that text.
        error(e.what());
    } catch (const std::exception&) {
        // The R33 check does not read through source, so last() is null there and the path is
        // named instead.
        error("Unknown problem with Non-Rutherford file " +
              (source.last() ? *source.last() : path));
    }
    return path;
}

}  // namespace

// One pass without the question about fixing; errorFlag keeps the outcome and the path is not
// needed.
void VerifyNonRFile(const std::string& name, bool& errorFlag, const std::string& geoFile) {
    verify(name, errorFlag, geoFile);
}

namespace {
// The files checked by reads of the geometries, with what they were read for and their
// stamps.
std::set<std::string> checkedOnRead;
}  // namespace

// After this each file is checked again at its next read, even when it has not changed.
void ForgetNonRFileReads() { checkedOnRead.clear(); }

void CheckNonRFileOnRead(const std::string& name, const std::string& geoFile) {
    // The line breaks keep neighbouring parts apart, so that sample 1 with "2a" and sample 12 with
    // "a" give different keys.
    std::string key = BatchName + "\n" + std::to_string(CurSample) + "\n" + geoFile + "\n" + name;
    // The file the check reads, by its stamp: an edit of it is checked again.
    bool inData = false;
    const std::string path = platform::resolveCase(inDataDirectory(nonRFileName(Trim(name), inData)));
    // A file without a stamp leaves the key short: it is reported once, and checked again when it
    // appears, because the key then grows.
    if (const auto stamp = platform::fileStamp(path))
        key += "\n" + path + " " + std::to_string(stamp->mtimeNs) + " " + std::to_string(stamp->size);
    // The key is stored before the check runs, with the stamp from before any edit. A file the
    // user changes during the check therefore has a new key and is checked once more at the next
    // read.
    if (!checkedOnRead.insert(key).second) return;
    // The flag is local, so a geometry read goes on whatever the check finds.
    bool error = false;
    CheckNonRFile(name, error, geoFile);
}

// Repeats check, question and viewer until the file passes or the user declines. Declining clears
// the flag, so errorFlag is false on return in both cases and the result is always true; the
// caller learns nothing here about errors left in the file.
bool CheckNonRFile(const std::string& name, bool& errorFlag, const std::string& geoFile) {
    const std::string title = "Geometry2.check1:  bad format in NonRutherford file";
    for (std::string path = verify(name, errorFlag, geoFile); errorFlag;
         path = verify(name, errorFlag, geoFile)) {
        // Goes in as the choice of buttons and comes back as the answer, so it is set afresh on
        // each round.
        std::int32_t buttons = vb::vbYesNoCancel;
        std::string suffix = " (Press Cancel to silence this message and default to 'No')";
        ShowWarning("Do you want to fix the errors in file " + name + "?", title, buttons, suffix);
        if (buttons != vb::vbYes) {
            errorFlag = false;
            break;
        }
        // The user's own viewer, the file as one argument; the pause box waits for the user.
        vb::viewer().show(path.empty() ? name : path);
        // The loop reads the file again straight after this box; without the pause it would do so
        // before the user had saved the changes.
        vb::MsgBox("Pausing until you are ready ... (press OK to continue)", vb::vbOKOnly, title);
    }
    return true;
}

// Goes through the file line by line and returns the number of errors, of which one line can add
// several. Each line must hold two numbers, an energy and an efficiency, and the energies may run
// up or down but must keep their direction.
std::int16_t CheckEffiFile(const std::string& path, bool quiet) {
    std::int16_t errors = 0;
    int n = 0;
    std::string line;
    int file = 0;
    try {
        file = vb::FreeFile();
        n = 1;
        vb::Open(inDataDirectory(path), vb::OpenMode::Input, file);
        double firstEnergy = 0, previous = 0;
        std::string direction;
        n = 0;
        do {
            ++n;
            // Emptied first, so that a failed read is reported as "null string" and not with the
            // text of the line before.
            line.clear();
            line = vb::LineInput(file);
            // Remembered so that all errors of one line end in a single message.
            const std::int16_t before = errors;
            std::string detail;
            std::string rest = line;
            std::string separator;
            const std::int16_t count = NumItems(line, separator);
            separator.clear();
            const std::string energyText = NextItem(rest, separator, false);
            const std::string efficiencyText = Trim(rest);
            if (count != 2) ++errors;
            const bool energyNumeric = IsNumberItem(energyText);
            if (!energyNumeric) ++errors;
            if (!IsNumberItem(efficiencyText)) ++errors;
            const double efficiency = numberOf(efficiencyText);
            std::string efficiencyDetail;
            // The limits themselves are allowed: 0 and 100 pass, 100.5 does not.
            if (efficiency < 0 || efficiency > 100) {
                ++errors;
                efficiencyDetail = ", Efficiency must be between [0,100]%! (line #" +
                                   std::to_string(n) + "[" + line + "])";
            }
            if (energyNumeric) {
                const double energy = numberOf(energyText);
                if (n == 1) {
                    firstEnergy = energy;
                    previous = energy;
                } else {
                    // The second numeric energy fixes the direction for the rest of the file.
                    if (direction.empty()) direction = energy > firstEnergy ? "increasing" : "decreasing";
                    // For 100, 200, 150 the direction is increasing and 150 is an error. Since
                    // previous then moves on to 150, a following 180 is accepted, and one step
                    // back counts once.
                    if ((energy > previous) != (direction == "increasing")) {
                        ++errors;
                        detail = ", Energy not " + direction + " monotonically";
                    }
                    previous = energy;
                }
            }
            detail += efficiencyDetail;
            if (errors > before && !quiet)
                ShowWarning("Problem with line " + std::to_string(n) + " (" + line +
                                ") of detector efficiency file" + detail,
                            "Module1.CheckEffiFile: " + std::to_string(before));
        } while (!vb::Eof(file));
        const std::string status =
            errors == 0 ? " parsed OK"
                        : "did not parse OK (" + std::to_string(errors) + " errors)";
        if (!quiet)
            vb::MsgBox(std::to_string(n) + " lines in detector efficiency file,  between enegies " +
                           general(firstEnergy) + " and " + general(previous) + " (keV)",
                       vb::vbOKOnly, "Detector Efficiency file " + status);
        vb::Close(file);
        return errors;
    } catch (const std::exception&) {
        // A file number of 0 means that none was obtained, so there is nothing to close.
        if (file) vb::Close(file);
        // The failing line was already counted, so the lines read in full are one fewer; an empty
        // file fails on its first read and gives 0.
        const int counted = n - 1;
        std::string text = "Problem with detector efficiency file at line " +
                           std::to_string(std::max(n, 1)) + ": [" +
                           (line.empty() ? std::string("null string") : line) + "]";
        if (counted <= 0) text += ", the file is probably empty";
        // Shown even when quiet is set; that flag silences only the line messages and the closing
        // summary.
        ShowWarning(text, "Module1.CheckEffiFile: " + std::to_string(errors));
        return errors;
    }
}

}  // namespace Mod
