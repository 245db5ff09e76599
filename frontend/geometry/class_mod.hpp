#pragma once
// The class modification of geometry files: the number matching of its Modify kind (one
// field of many files set to a new value where the old one matches) and the line edits of
// its Append, Delete and Replace kinds, with the files read and rewritten whole.

#include <optional>
#include <string>
#include <vector>

namespace Mod {

// The file pattern of the class modification's file list ("*.geo" at start-up).
extern std::string ClassModPattern;

// The normal form of a number text (no blanks, no leading zeros, no trailing zeros after a
// point, no final point; an exponent part kept as written); mantissa and exponent are the
// normal forms of the parts before and after an "e" (without one: the whole form and "").
std::string NormaliseNumText(const std::string& text, std::string& mantissa, std::string& exponent);

// Whether value (a From or To text) matches current under the flags of the last Enter in the
// From box; current becomes its normal form.
bool MatchesValue(const std::string& value, std::string& current, bool fromHasHash,
                  bool fromHasExp);

// Enter in the From box: the text the box takes (cut after its first "#", rounded to single
// precision when given more precisely) and the two flags.
std::string EnterFromValue(const std::string& text, bool& fromHasHash, bool& fromHasExp);

// ---- the line kinds ----

enum class LineKind { Append, Delete, Replace };

// A text file as lines, with the line end it uses (CRLF when its first line end is CRLF).
struct TextLines {
    std::vector<std::string> lines;
    std::string eol = "\n";
};
std::optional<TextLines> ReadTextLines(const std::string& path);
// Rewrites the file through a temporary file and a rename; every line ends with the file's
// line end. False when the file may not be written (no write permission) or the write fails.
bool WriteTextLines(const std::string& path, const TextLines& text);

// Every line equal to from (whole, untrimmed; in any case when caseBlind) removed.
int DeleteLines(std::vector<std::string>& lines, const std::string& from, bool caseBlind);
// Every such line replaced by to, trimmed.
int ReplaceLines(std::vector<std::string>& lines, const std::string& from, const std::string& to,
                 bool caseBlind);
// The index of the first line equal to the trimmed from, compared trimmed and in lower case
// (-1 when none); the trimmed line is added at the end when not found or when allowed twice.
int AppendLine(std::vector<std::string>& lines, const std::string& from, bool allowDuplicate);

}  // namespace Mod
