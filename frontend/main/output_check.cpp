#include "frontend/main/output_check.hpp"

#include <exception>
#include <fstream>

#include "frontend/main/file_checks.hpp"
#include "frontend/main/file_helpers.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/sample_names.hpp"
#include "frontend/main/shared_state.hpp"
#include "frontend/main/warnings.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/runtime/clock.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/viewer.hpp"

namespace Mod {

namespace {

const char* const kCheckTitle = "Check QVR file dates (ShowSample)";
const char* const kFrontEndMarker = "The IBA Morvessa";

// The stamp text of a header line: the trimmed text between "run" and "Filename".
std::string stampText(const std::string& line, bool& notFound) {
    return FilterString(line, "run", "Filename", notFound);
}

// The first two blank-separated items joined by a blank.
std::string stampOf(const std::string& text) {
    std::string rest = text;
    std::string separator;
    const std::string date = NextItem(rest, separator);
    separator.clear();
    const std::string time = NextItem(rest, separator);
    return time.empty() ? date : date + " " + time;
}

}  // namespace

std::string HeaderVersion(const std::string& line) {
    const std::size_t run = UpperText(line).find("RUN");
    if (run == std::string::npos) return {};
    std::string t = Trim(line.substr(0, run));
    const std::size_t marker = t.find(kFrontEndMarker);
    if (marker != std::string::npos) {
        const std::string rest = t.substr(marker + std::string(kFrontEndMarker).size());
        if (t.find("file written") != std::string::npos) {
            // The front end's own header names it by its own name and version, whatever that
            // name is: it is a version text to compare, as the engine's is.
            t = Trim(rest.size() > 2 ? rest.substr(2) : std::string());
            if (!t.empty() && t.back() == ',') t.pop_back();
            return t;
        }
        t = "QVR " + Trim(rest);
    }
    if (t.find("QVR") != std::string::npos || t.find("Talvo") != std::string::npos) return t;
    return {};
}

bool CheckOutputFile(const std::string& reportVersion, const std::string& reportStamp,
                     const std::string& prefix, const std::string& extension,
                     const std::string& label, std::int16_t number,
                     std::vector<std::string>& report, std::int16_t& versionProblems,
                     std::int16_t& stampProblems, std::int16_t number2) {
    try {
        const std::int16_t which = number2 != 0 ? number2 : number;
        const std::string code = which != 0 ? SampleCode(which) : std::string();
        const std::string f = prefix + code + extension;
        // A file that cannot be matched with the run: named in the report, counted, and the
        // check of it ends.
        auto unmatched = [&](const std::string& why) {
            report.push_back(label + " file " + f + why);
            ++versionProblems;
            return false;
        };
        if (!FileExists(f, 0)) return unmatched(" for file " + code + " doesn't exist");
        auto lines = platform::readLines(platform::resolveCase(platform::joinPath(FilePath, f)));
        if (!lines) return unmatched(" cannot be read");
        const bool profile = UpperText(extension) == ".PRF";
        std::string header;
        if (profile) {
            for (const std::string& l : *lines) {
                const std::string u = UpperText(l);
                if (u.find("QVR") != std::string::npos || u.find("TALVO") != std::string::npos ||
                    u.find("IBA") != std::string::npos) {
                    header = l;
                    break;
                }
            }
        } else if (!lines->empty()) {
            header = lines->front();
        }
        const std::string v = HeaderVersion(header);
        // A file without a version to compare (a profile the front end saved without the
        // engine's header, a file of another program) is named in the report as one that
        // does not match the run, rather than stopping the check with a box that names
        // nothing.
        if (v.empty())
            return unmatched(" holds no QVR version line, so it cannot be matched with the RES file" +
                             (header.empty() ? std::string() : ": " + header));
        if (v != reportVersion) {
            report.push_back(label + " file " + f + ": QVR version [" + reportVersion +
                             "] doesn't match QVR version in RES file [" + v + "]");
            ++versionProblems;
        }
        bool notFound = false;
        const std::string t = stampText(header, notFound);
        if (t.empty() || notFound) {
            report.push_back(label + " file " + f + ". Cannot find date+time stamp in this file: " +
                             header);
            ++stampProblems;
        }
        vb::Date ignored = 0;
        if (!vb::ParseDate(t, ignored)) {
            report.push_back(label + " file " + f + ": " + t + " is not a date");
            ++stampProblems;
        }
        std::string s = stampOf(t);
        if (!s.empty() && s.back() == ',') s.pop_back();
        if (s != reportStamp) {
            vb::Date fileDate = 0, reportDate = 0;
            if (!vb::ParseDate(s, fileDate) || !vb::ParseDate(reportStamp, reportDate)) {
                report.push_back(label + " file " + f + ": illegal time " + s +
                                 " doesn't match RES file time: " + reportStamp);
                ++stampProblems;
            } else if ((reportDate - fileDate) * 86400.0 > 10.0) {
                // Full stamps: a file from an earlier day counts whatever its time of day.
                report.push_back(label + " file " + f + ": time " + s +
                                 " doesn't match RES file time: " + reportStamp);
                ++stampProblems;
            }
        }
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

void CheckOutputFiles(std::int16_t& sample) {
    if (QVRverSyn != 9) return;
    // Without a batch there are no output files of a sample to check, and a report named for
    // no batch would only replace the report of the batch whose sample has that number.
    if (Trim(BatchName).empty()) return;
    const std::string code = SampleCode(sample);
    const std::string reportName = "Report" + code + ".txt";
    const std::string reportPath = platform::joinPath(FilePath, reportName);
    std::ofstream out(reportPath, std::ios::binary | std::ios::trunc);
    if (!out) {
        vb::MsgBox("Cannot open report file for writing after 30 tries", vb::vbExclamation,
                   kCheckTitle);
        return;
    }
    std::vector<std::string> report;
    report.push_back("Report for batch " + BatchName + ", sample number " + code + ".  " +
                     vb::DateText(vb::Now()));
    auto flush = [&] {
        for (const std::string& l : report) out << l << '\n';
        report.clear();
        out.close();
    };
    std::int16_t versionProblems = 0;
    std::int16_t stampProblems = 0;
    try {
        std::int16_t length = 0;
        std::int16_t current = CurSample;
        const std::string res = SampleFileName(length, current, "") + ".res";
        const auto size = platform::fileSize(platform::resolveCase(platform::joinPath(FilePath, res)));
        if (FileExists(res, -1) && size && *size > 0) {
            auto lines = platform::readLines(platform::joinPath(FilePath, res));
            const std::string L = lines && !lines->empty() ? lines->front() : std::string();
            const std::string v = HeaderVersion(L);
            if (v.empty()) {
                report.push_back("Result file " + res +
                                 ". Cannot find QVR version in Results file line1: " + L);
                ++versionProblems;
            }
            QVRlongver = Trim(QVRlongver);
            if (QVRlongver != v) {
                report.push_back("Result file " + res + ": QVR version " + QVRlongver +
                                 " doesn't match current version " + v);
                ++versionProblems;
            }
            bool notFound = false;
            const std::string t = stampText(L, notFound);
            if (t.empty() || notFound) {
                report.push_back("Cannot find Date & Time stamp in Result file " + res + ": " + L);
                ++stampProblems;
            }
            const std::string reportStamp = stampOf(t);

            const std::string b3 = BatchName.substr(0, std::min<std::size_t>(3, BatchName.size()));
            const SampleRec* rec =
                sample >= 1 && sample < static_cast<int>(Samples.size()) ? &Samples[sample] : nullptr;
            const int n = rec ? std::min<int>(rec->NumSpectra, static_cast<int>(rec->Spectra.size())) : 0;
            auto check = [&](const std::string& prefix, const std::string& ext,
                             const std::string& label, int number) {
                if (!CheckOutputFile(v, reportStamp, prefix, ext, label,
                                     static_cast<std::int16_t>(number), report, versionProblems,
                                     stampProblems))
                    return true;
                ShowWarning("Unexpected error,  error number 0", kCheckTitle);
                return false;
            };
            // A spectrum without its fitted file is one the engine has not fitted yet (added
            // to the batch after the run): its result files are not there to be checked, and
            // that is no inconsistency of the files that are.
            auto fitted = [&](int d) {
                std::int16_t quiet = -1;
                return FileExists(b3 + "F" + code + SampleCode(static_cast<std::int16_t>(d)) + ".DAT", quiet);
            };
            bool going = true;
            for (int d = 1; d <= n && going; ++d)
                if (fitted(d)) going = check(b3 + "F" + code, ".DAT", "PlotFits ", d);
            for (int d = 1; d <= n && going; ++d)
                if (rec->Spectra[d - 1].Backscatter && fitted(d))
                    going = check(b3 + "X" + code, ".DAT", "Partial spectra ", d);
            if (going) going = check(b3 + "P" + code, ".DAT", "Best layer structure ", 0);
            if (going) going = check(b3, ".PRF", "Profile ", sample);
            if (!going) {
                flush();
                return;
            }
        }
        flush();
        if (versionProblems + stampProblems < 1) return;
        const int answer = ShowWarning(
            std::to_string(stampProblems) + " errors and " + std::to_string(versionProblems) +
                " inconsistencies have been found: would you like to see the Report file for "
                "this sample? ",
            "Check QVR output files for sample " + std::to_string(sample) + " in batch " +
                Trim(BatchName) + ".spc",
            vb::vbYesNoCancel | vb::vbExclamation);
        if (answer == vb::vbYes) vb::viewer().show(reportPath);
    } catch (const std::exception&) {
        if (out.is_open()) flush();
        ShowWarning("Unexpected error,  error number 0", kCheckTitle);
    }
}

}  // namespace Mod
