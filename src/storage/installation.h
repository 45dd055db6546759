#pragma once

// The settings of the installation, kept in config/Contavia.ini and compiled
// into the program: the initial password, the cipher's constants and the
// maker's name and addresses. This class is their only reader.

#include <QString>

class TInstallation {
public:
    // The password of the first access after installing, as the notice shows it.
    static QString initialPassword();
    // The cipher's three 16-bit constants.
    static quint16 cipherSeed();
    static quint16 cipherMultiplier();
    static quint16 cipherAddend();
    // The maker's name, web site address and contact e-mail address.
    static QString makerName();
    static QString webSite();
    static QString contactEmail();

    // Any value of the settings file (section and key as written there).
    static QString value(const QString& section, const QString& key);
};
