#include "storage/installation.h"

#include "storage/inifile.h"

#include <QFile>

// The resource lives in a static library: naming it here keeps the linker from
// dropping it (and the macro must stay outside any namespace).
static QByteArray readSettingsText()
{
    // Reads installation values from settings text embedded as a Qt resource. The text is loaded
    // once, on first use, and kept for the program's lifetime. Each getter looks up one section
    // and key with IniReadValue. If the resource cannot be opened, the text is empty: every value
    // is then empty and every number 0.
    Q_INIT_RESOURCE(installation);
    QFile file(QStringLiteral(":/config/Contavia.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

const QByteArray& settingsText()
{
    // A function-local static is initialised only once, and in C++ that initialisation is
    // thread-safe, so the resource is read at most once per run.
    static const QByteArray text = readSettingsText();
    return text;
}

quint16 number(const QString& key)
{
    // toUShort gives 0 for a value that is missing, not a number, or above 65535.
    return TInstallation::value(QStringLiteral("Cifratura"), key).toUShort();
}

} // namespace

QString TInstallation::value(const QString& section, const QString& key)
{
    return IniReadValue(settingsText(), section, key);
}

QString TInstallation::initialPassword()
{
    return value(QStringLiteral("Accesso"), QStringLiteral("PasswordIniziale"));
}

quint16 TInstallation::cipherSeed()
{
    return number(QStringLiteral("Seme"));
}

quint16 TInstallation::cipherMultiplier()
{
    return number(QStringLiteral("Moltiplicatore"));
}

quint16 TInstallation::cipherAddend()
{
    return number(QStringLiteral("Addendo"));
}

QString TInstallation::makerName()
{
    return value(QStringLiteral("Produttore"), QStringLiteral("Nome"));
}

QString TInstallation::webSite()
{
    return value(QStringLiteral("Produttore"), QStringLiteral("SitoWeb"));
}

QString TInstallation::contactEmail()
{
    return value(QStringLiteral("Produttore"), QStringLiteral("Email"));
}
