/*
 * Carries texts between the single-byte strings of the front end and Qt's Unicode strings, and
 * swaps Latin letters for Greek ones where the Symbol face is asked for. Both conversions share
 * kHigh: codes outside 0x80 to 0x9F equal their Unicode values and pass straight through, while
 * those 32 go by the table. A string taken through toQt and then fromQt therefore comes back byte
 * for byte.
 */
#include "frontend/forms/text.hpp"

namespace forms {

namespace {
// 0x80 to 0x9F; 0 marks the five codes the code page leaves undefined.
const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

QString toQt(const std::string& s) {
    QString r;
    r.reserve(static_cast<qsizetype>(s.size()));
    for (unsigned char c : s) {
        // 0x80 becomes U+20AC; an undefined code such as 0x81 becomes U+0081, which fromQt turns
        // back into 0x81.
        if (c >= 0x80 && c < 0xA0)
            r.append(QChar(kHigh[c - 0x80] ? kHigh[c - 0x80] : c));
        else
            r.append(QChar(c));
    }
    return r;
}

std::string fromQt(const QString& text) {
    std::string r;
    r.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            r.push_back(static_cast<char>(u));
            continue;
        }
        if (u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] == 0) {
            r.push_back(static_cast<char>(u));
            continue;
        }
        char out = '?';
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u) out = static_cast<char>(0x80 + i);
        r.push_back(out);
    }
    return r;
}

QString greekForSymbol(const std::string& fontName, const QString& text) {
    if (QString::fromStdString(fontName).compare("Symbol", Qt::CaseInsensitive) != 0) return text;
    static const char16_t upper[26] = {
        0x391, 0x392, 0x3A7, 0x394, 0x395, 0x3A6, 0x393, 0x397, 0x399, 0x3D1, 0x39A, 0x39B, 0x39C,
        0x39D, 0x39F, 0x3A0, 0x398, 0x3A1, 0x3A3, 0x3A4, 0x3A5, 0x3C2, 0x3A9, 0x39E, 0x3A8, 0x396};
    static const char16_t lower[26] = {
        0x3B1, 0x3B2, 0x3C7, 0x3B4, 0x3B5, 0x3C6, 0x3B3, 0x3B7, 0x3B9, 0x3D5, 0x3BA, 0x3BB, 0x3BC,
        0x3BD, 0x3BF, 0x3C0, 0x3B8, 0x3C1, 0x3C3, 0x3C4, 0x3C5, 0x3D6, 0x3C9, 0x3BE, 0x3C8, 0x3B6};
    QString q = text;
    for (QChar& ch : q) {
        char16_t u = ch.unicode();
        if (u >= 'A' && u <= 'Z') ch = QChar(upper[u - 'A']);
        if (u >= 'a' && u <= 'z') ch = QChar(lower[u - 'a']);
    }
    return q;
}

}  // namespace forms
