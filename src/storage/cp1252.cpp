/*
 * Converts between QString and Windows-1252 bytes. Bytes 0x80..0x9F are read and written through
 * the kHigh table; every other byte is its Latin-1 character. Writing takes a shortcut through
 * toLatin1 when no character needs the table.
 */
#include "storage/cp1252.h"

namespace {

// 0x80..0x9F; 0 marks the five unassigned bytes, read as their Latin-1 values.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Characters below 0x80 and from 0xA0 to 0xFF keep their own value. Anything else is looked up in
// kHigh, and zero entries are skipped so that no character maps onto an unassigned byte.
char encode(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] != 0 && kHigh[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

QByteArray ToCp1252(const QString& text)
{
    // Most texts hold only characters Windows-1252 shares with Latin-1:
    // their bytes are their Latin-1 ones.
    bool shared = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Covers both the 0x80..0x9F controls and everything above 0xFF, including halves of
        // surrogate pairs.
        if (u >= 0x80 && (u < 0xA0 || u > 0xFF)) {
            shared = false;
            break;
        }
    }
    if (shared)
        return text.toLatin1();
    QByteArray out;
    out.reserve(text.size());
    // toUcs4 joins surrogate pairs, so a character outside the Basic Multilingual Plane becomes
    // one "?" and not two.
    for (const char32_t c : text.toUcs4())
        out += encode(c);
    return out;
}

QString FromCp1252(const char* bytes, int length)
{
    QString out(length, Qt::Uninitialized);
    QChar* dst = out.data();
    for (int i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // An unassigned byte has 0 in kHigh and falls through to its Latin-1 value.
        const char16_t high = (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : 0;
        dst[i] = QChar(high ? high : char16_t(b));
    }
    return out;
}
