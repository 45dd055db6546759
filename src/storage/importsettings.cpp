/*
 * Keeps the import choices in an INI file in the installation folder through QSettings. The
 * readers check that the file exists first, so a missing file gives the defaults without being
 * created, and the writers create it when needed.
 */
#include "storage/importsettings.h"

#include "storage/environment.h"

#include <QFile>
#include <QSettings>

QString ImportSettingsPath()
{
    return InstallPath(QStringLiteral("Importazione.ini"));
}

QString RememberedHolder()
{
    if (!QFile::exists(ImportSettingsPath()))
        return {};
    QSettings settings(ImportSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Conto/Intestatario")).toString();
}

void RememberHolder(const QString& holder)
{
    QSettings settings(ImportSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Conto/Intestatario"), holder);
}

QString RememberedInvoiceHolder()
{
    if (!QFile::exists(ImportSettingsPath()))
        return {};
    QSettings settings(ImportSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Fatture/PartitaIva")).toString();
}

// Falls back to 7 days when the file or the key is missing, when the value is not an integer, or
// when it is outside 0 to 999: "abc", "-3" and "1000" all give 7.
int RememberedNoticeDays()
{
    if (!QFile::exists(ImportSettingsPath()))
        return 7;
    QSettings settings(ImportSettingsPath(), QSettings::IniFormat);
    bool ok = false;
    const int days = settings.value(QStringLiteral("Fatture/Preavviso"), 7).toInt(&ok);
    return ok && days >= 0 && days <= 999 ? days : 7;
}

void RememberInvoiceSettings(const QString& holder, int noticeDays)
{
    QSettings settings(ImportSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Fatture/PartitaIva"), holder);
    settings.setValue(QStringLiteral("Fatture/Preavviso"), noticeDays);
}
