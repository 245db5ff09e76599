/*
 * Builds the lines of a batch file in two stages that share one Tool. Lines first hold data names,
 * to which Preview adds a marked geometry for the positions of the first group; Associate then
 * rewrites the complete groups into batch lines from the stored choices, not from the preview
 * text. Choices are therefore made before Associate runs, and GeoChoice has to stay as long as
 * GroupSize because both steps index it by position. WriteBatchFile takes finished lines and a
 * name as arguments and puts them on disk after asking about an existing file.
 */
#include "frontend/tools/batch_creation.hpp"

#include <algorithm>

#include "frontend/geometry/data_formats.hpp"
#include "frontend/main/file_checks.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/main/show_sample.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/dialogs.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod::BatchCreation {

namespace {

constexpr const char* kPreviewMark = " --> ";

// The first item of a line as the tool takes a data name: up to the first blank, or the
// whole of a name in double quotes (quotes dropped).
std::string dataName(std::string line) {
    std::string separator = " ";
    return NextItem(line, separator, true);
}

// A data name as a line holds it: in double quotes when it has a blank, so that the
// association after a preview still finds the whole name.
std::string lineName(const std::string& line) {
    // Taking the data name first drops any preview already on the line, so the result can be given
    // a new one.
    const std::string name = dataName(line);
    return name.find(' ') == std::string::npos ? name : '"' + name + '"';
}

std::string cutAtFirstDot(const std::string& name) {
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::vector<std::string> FormatCaptions() {
    // Codes 0 to 32, each described by what the engine reads.
    return std::vector<std::string>(DataFormatCaptions.begin(), DataFormatCaptions.begin() + 33);
}

std::vector<std::string> ListNames(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> out;
    for (const std::string& name : platform::listFolder(folder, pattern))
        out.push_back(cutAtFirstDot(name));
    return out;
}

bool ParseGroupSize(const std::string& text, std::int16_t& size) {
    const double v = vb::Val(text);
    // The test is written as a negation so that a NaN is refused too. The range is checked before
    // the cast, which is undefined for values that do not fit; a fraction is cut, so 2.9 gives 2
    // while 0.5 is refused.
    if (!(v >= 1) || v > 32767) return false;
    size = static_cast<std::int16_t>(v);
    return true;
}

void Tool::SetGroupSize(std::int16_t size) {
    if (size < 1) return;
    for (int p = size; p < GroupSize && p < static_cast<int>(Lines.size()); ++p)
        Lines[static_cast<std::size_t>(p)] = lineName(Lines[static_cast<std::size_t>(p)]);
    GroupSize = size;
    GeoChoice.assign(static_cast<std::size_t>(size), 0);
}

std::vector<bool> Tool::Preview(const std::vector<bool>& selected) {
    // With entries 1, 3 and 4 selected and a group size of 2, position 0 takes 1, position 1 takes
    // 3, and 4 is missing from the returned selection. A position that finds no further entry
    // keeps its old GeoChoice, though its line shows the mark with nothing after it. The selection
    // must not be longer than Geometries, which is indexed by it.
    std::vector<bool> kept(selected.size(), false);
    int last = -1;  // the entry the position before took
    for (int p = 0; p < GroupSize; ++p) {
        int taken = -1;
        for (int k = last + 1; k < static_cast<int>(selected.size()); ++k)
            if (selected[static_cast<std::size_t>(k)]) {
                taken = k;
                break;
            }
        std::string geometry;
        if (taken >= 0) {
            GeoChoice[static_cast<std::size_t>(p)] = taken;
            kept[static_cast<std::size_t>(taken)] = true;
            geometry = Geometries[static_cast<std::size_t>(taken)];
            last = taken;
        }
        // lineName removes the mark of an earlier click, so a new geometry replaces the old one
        // instead of being appended.
        if (p < static_cast<int>(Lines.size()))
            Lines[static_cast<std::size_t>(p)] =
                lineName(Lines[static_cast<std::size_t>(p)]) + kPreviewMark + geometry;
    }
    return kept;
}

void Tool::ChooseStructure(const std::vector<bool>& selected) {
    const auto first = std::find(selected.begin(), selected.end(), true);
    if (first != selected.end()) StructChoice = static_cast<int>(first - selected.begin());
}

std::string Tool::Associate(const std::string& boxText, const std::string& dataFolder) {
    const int groups = static_cast<int>(Lines.size()) / GroupSize;
    // A choice that points at nothing, such as index 0 of an empty list, becomes an empty field.
    auto nameAt = [](const std::vector<std::string>& list, int i) {
        return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)]
                                                          : std::string();
    };
    for (int g = 0; g < groups; ++g) {
        for (int p = 0; p < GroupSize; ++p) {
            std::string& line = Lines[static_cast<std::size_t>(g * GroupSize + p)];
            const std::string data = dataName(line);
            float live = 0, real = 0;
            float charge = GetCharge(platform::joinPath(dataFolder, data), FormatCode, live, real);
            // Zero, negative and NaN charges are all replaced by 1.
            if (!(charge > 0)) charge = 1;
            // The structure stands on the first line of a group; the other lines end with an empty
            // structure field.
            line = BatchLine(data, charge, nameAt(Geometries, GeoChoice[static_cast<std::size_t>(p)]),
                             p == 0 ? nameAt(Structures, StructChoice) : std::string());
        }
    }
    BatchFileName = cutAtFirstDot(boxText) + ".spc";
    return BatchFileName;
}

bool Tool::HasPreviewLines() const {
    return std::any_of(Lines.begin(), Lines.end(), [](const std::string& l) {
        return l.find(kPreviewMark) != std::string::npos;
    });
}

int Tool::RemoveLine(int current) {
    if (current < 0 || current >= static_cast<int>(Lines.size())) return current;
    Lines.erase(Lines.begin() + current);
    if (Lines.empty()) return -1;
    // The line above becomes current, or the new first line when the top one went. Lines after the
    // removed one move up, which shifts their positions within the groups.
    return current > 0 ? current - 1 : 0;
}

std::string BatchLine(const std::string& data, float charge, const std::string& geometry,
                      const std::string& structure) {
    return data + "  " + vb::ShortText(charge) + "  " + geometry + "  " + structure;
}

std::string EnterName(const std::string& boxText, std::string& label) {
    std::string text = boxText, separator;
    std::string name = NextItem(text, separator);
    // "run.a.b" is cut to "run.a" and gives "run.a.spc"; entering that text again gives the same
    // name.
    const std::size_t first = name.find('.');
    if (first != std::string::npos) {
        const std::size_t second = name.find('.', first + 1);
        if (second != std::string::npos) name.resize(second);
    }
    label = name;
    return name + ".spc";
}

std::string SaveName(const std::string& title) {
    return cutAtFirstDot(Trim(title)) + ".spc";
}

int WriteBatchFile(const std::vector<std::string>& lines, const std::string& name,
                   const std::string& dataFolder) {
    int result = 1;
    if (FileExists(name, 0)) {
        result = vb::MsgBox("File " + name + " exists,  do you want to overwrite?", vb::vbYesNoCancel,
                            "BatchCreationTool.WriteBatchFile");
        // No and Cancel leave before anything is written, and the caller gets the button's code.
        if (result != vb::vbYes) return result;
    }
    std::string target = platform::joinPath(dataFolder, name);
    // ReplaceFile reports failure through a non-empty text, which is reduced here to -1.
    if (!ReplaceFile(target, lines).empty()) return -1;
    return result;
}

}  // namespace Mod::BatchCreation
