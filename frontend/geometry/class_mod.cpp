// Number matching and line edits of the class modification.

#include "frontend/geometry/class_mod.hpp"

#include <filesystem>
#include <system_error>

#include "frontend/geometry/geo_text.hpp"
#include "frontend/main/mod_text.hpp"
#include "frontend/platform/files.hpp"
#include "frontend/run/replace_file.hpp"
#include "frontend/runtime/vb.hpp"

namespace Mod {

// Shared and changeable, so a pattern set elsewhere replaces this start value for later users.
std::string ClassModPattern = "*.geo";

namespace {

bool hasExponentLetter(const std::string& s) {
    return s.find_first_of("eE") != std::string::npos;
}

}  // namespace

// The sign is taken off, the rest normalised by a second call, and the sign put back on both the
// result and the mantissa. For "1.50e03" the result is "1.5e03", while mantissa is "1.5" and
// exponent is "3", so only the output parameter loses the exponent's leading zero. Text that is
// all zeros gives an empty form, and "0.50" gives ".5".
std::string NormaliseNumText(const std::string& text, std::string& mantissa,
                             std::string& exponent) {
    std::string t = Trim(text);
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        const std::string rest = NormaliseNumText(t.substr(1), mantissa, exponent);
        mantissa = t.substr(0, 1) + mantissa;
        return t.substr(0, 1) + rest;
    }
    const std::size_t e = t.find_first_of("eE");
    if (e != std::string::npos) {
        std::string m1, e1, m2, e2;
        mantissa = NormaliseNumText(t.substr(0, e), m1, e1);
        exponent = NormaliseNumText(t.substr(e + 1), m2, e2);
        return mantissa + "e" + t.substr(e + 1);
    }
    std::size_t first = t.find_first_not_of('0');
    t = first == std::string::npos ? std::string() : t.substr(first);
    // Trailing zeros are dropped only behind a point; "100" must keep its zeros or it would turn
    // into "1".
    if (t.find('.') != std::string::npos) {
        while (!t.empty() && t.back() == '0') t.pop_back();
        if (!t.empty() && t.back() == '.') t.pop_back();
    }
    mantissa = t;
    exponent.clear();
    return t;
}

bool MatchesValue(const std::string& value, std::string& current, bool fromHasHash,
                  bool fromHasExp) {
    std::string v = value;
    // The last character goes, so the "#" must stand at the end, as EnterFromValue leaves it.
    if (v.find('#') != std::string::npos) v.pop_back();
    std::string vm, ve, cm, ce;
    const std::string nv = NormaliseNumText(v, vm, ve);
    const std::string original = current;
    current = NormaliseNumText(original, cm, ce);
    if (!fromHasHash && !fromHasExp) return nv == current;
    // With "#" alone the normal form is a prefix: "1.2#" matches "1.25" and "1.200", but not
    // "1.3".
    if (fromHasHash && !fromHasExp) return current.compare(0, nv.size(), nv) == 0;
    // An exponent without "#" compares by value, so "1e3" matches "1000" although the texts
    // differ.
    if (!fromHasHash) return vb::Val(v) == vb::Val(original);
    auto integerPart = [](const std::string& m) { return m.substr(0, m.find('.')); };
    // Without this test "1e3#" would match "12e3", because the cut below shortens "12" to "1".
    if (integerPart(vm) != integerPart(cm)) return false;
    // The current mantissa is cut to the length of the wanted one: for "1.2e3#" a current
    // "1.27e03" becomes "1.2e3" and matches.
    const std::string formed = cm.substr(0, vm.size()) + "e" + ce;
    return vb::Val(formed) == vb::Val(v);
}

std::string EnterFromValue(const std::string& text, bool& fromHasHash, bool& fromHasExp) {
    std::string t = text;
    fromHasHash = false;
    const std::size_t hash = t.find('#');
    if (hash != std::string::npos) {
        t = t.substr(0, hash + 1);
        fromHasHash = true;
    }
    std::string copy = t;
    const float value = static_cast<float>(ValExp(copy));
    const std::string formatted = Trim(vb::PlainText(value));
    if (vb::Val(t) != vb::Val(formatted)) t = formatted;
    // Set only now, since the single-precision text that may have replaced t decides whether an
    // exponent is present.
    fromHasExp = hasExponentLetter(t);
    // The replacement text carries no "#", so the mark is put back to agree with fromHasHash.
    if (fromHasHash && t.find('#') == std::string::npos) t += "#";
    return t;
}

std::optional<TextLines> ReadTextLines(const std::string& path) {
    const std::optional<std::string> text = platform::readText(path);
    if (!text) return std::nullopt;
    TextLines out;
    out.lines = platform::splitLines(*text);
    const std::size_t end = text->find_first_of("\r\n");
    if (end != std::string::npos && text->compare(end, 2, "\r\n") == 0) out.eol = "\r\n";
    return out;
}

bool WriteTextLines(const std::string& path, const TextLines& text) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Read before the replacement, because the renamed temporary file brings its own permissions;
    // they are put back afterwards.
    const fs::perms perms = fs::status(path, ec).permissions();
    if (ec) return false;
    // A read-only file stays as it is, whoever runs the program.
    if ((perms & fs::perms::owner_write) == fs::perms::none) return false;
    std::string body;
    for (const std::string& line : text.lines) body += line + text.eol;
    if (!ReplaceFile(path, body).empty()) return false;
    fs::permissions(path, perms, ec);
    return true;
}

// Gives the number of lines removed; 0 means the list is unchanged.
int DeleteLines(std::vector<std::string>& lines, const std::string& from, bool caseBlind) {
    const std::string key = caseBlind ? LowerText(from) : from;
    const std::size_t before = lines.size();
    std::erase_if(lines,
                  [&](const std::string& l) { return (caseBlind ? LowerText(l) : l) == key; });
    return static_cast<int>(before - lines.size());
}

int ReplaceLines(std::vector<std::string>& lines, const std::string& from, const std::string& to,
                 bool caseBlind) {
    const std::string key = caseBlind ? LowerText(from) : from;
    int n = 0;
    for (std::string& l : lines)
        if ((caseBlind ? LowerText(l) : l) == key) {
            // Each line is looked at once, so a new text that equals the key is not replaced
            // again.
            l = Trim(to);
            ++n;
        }
    return n;
}

// A result of 0 or more is the line that was already there, even when a second copy has been
// added; -1 means the line was new and now stands last.
int AppendLine(std::vector<std::string>& lines, const std::string& from, bool allowDuplicate) {
    const std::string key = Trim(from);
    const std::string lkey = LowerText(key);
    int found = -1;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (LowerText(Trim(lines[i])) == lkey) {
            found = static_cast<int>(i);
            break;
        }
    if (found < 0 || allowDuplicate) lines.push_back(key);
    return found;
}

}  // namespace Mod
