#pragma once

// The cipher of the stored password. Each character becomes one byte, written
// as two upper-case hexadecimal digits; the 16-bit key moves on from every
// cipher byte, in both directions, which makes the two methods inverse.

#include <QString>

class TCrypt {
public:
    // Plain text to hex text; only the low 8 bits of each character count.
    static QString Encripta(const QString& text);
    // Hex text to plain text. A trailing odd digit is ignored; a pair that is not
    // hexadecimal makes ok false and the result empty.
    static QString Desencripta(const QString& hex, bool* ok = nullptr);
};
