/*
 * Holds a byte-wise stream cipher for the stored password. A TKey starts from the installation's
 * seed, multiplier and addend. Each cipher byte is the plain byte XOR the key's high byte, and
 * that cipher byte then moves the key on. Encripta and Desencripta each start from a fresh TKey
 * and advance it with the same cipher byte, so they stay in step for any text.
 */
#include "storage/crypt.h"

#include "storage/installation.h"

namespace {

struct TKey {
    // The three parameters come from TInstallation when each key is made, so two installations
    // with different values cannot read each other's ciphers.
    quint16 value = TInstallation::cipherSeed();
    const quint16 multiplier = TInstallation::cipherMultiplier();
    const quint16 addend = TInstallation::cipherAddend();

    quint8 high() const { return quint8(value >> 8); }
    void advance(quint8 cipherByte)
    {
        // Arithmetic is in 32 bits and wrapped to 16. The next key depends on every earlier cipher
        // byte, so changing one byte garbles everything after it.
        value = quint16((quint32(cipherByte) + value) * multiplier + addend);
    }
};

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

QString TCrypt::Encripta(const QString& text)
{
    static const char digits[] = "0123456789ABCDEF";
    TKey key;
    QString hex;
    hex.reserve(text.size() * 2);
    for (const QChar c : text) {
        // Characters above 0xFF lose their high byte, so they do not come back unchanged.
        const quint8 e = quint8(c.unicode() & 0xFF) ^ key.high();
        hex += QLatin1Char(digits[e >> 4]);
        hex += QLatin1Char(digits[e & 0x0F]);
        key.advance(e);
    }
    return hex;
}

QString TCrypt::Desencripta(const QString& hex, bool* ok)
{
    TKey key;
    QString text;
    const qsizetype pairs = hex.size() / 2;
    text.reserve(pairs);
    for (qsizetype i = 0; i < pairs; ++i) {
        // at() is in range: i < pairs keeps 2 * i + 1 below the size, even when the length is odd.
        const int hi = hexDigit(hex.at(2 * i));
        const int lo = hexDigit(hex.at(2 * i + 1));
        if (hi < 0 || lo < 0) {
            if (ok)
                *ok = false;
            return QString();
        }
        const quint8 e = quint8(hi * 16 + lo);
        // Every decoded character is in 0..255, so only Latin-1 text comes back unchanged.
        text += QChar(ushort(e ^ key.high()));
        key.advance(e);
    }
    if (ok)
        *ok = true;
    return text;
}
