#pragma once
// Texts of the front end are single-byte Windows-1252 strings; Qt shows Unicode. These
// two conversions are the only place where the two meet; a character with no code in
// the code page is stored as "?".

#include <QString>
#include <string>

namespace forms {

QString toQt(const std::string& cp1252);
std::string fromQt(const QString& text);

// The Symbol face puts Greek letters on the Latin keys; the installed faces draw them from
// their Unicode letters. Texts in other faces come back unchanged.
QString greekForSymbol(const std::string& fontName, const QString& text);

}  // namespace forms
