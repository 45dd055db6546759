/*
 * Reads and writes the payment screens' remembered settings as keys of the Bonifici group in the
 * INI file at ImportSettingsPath(), through QSettings. A read never creates that file. A write
 * always stores all six fields, with the format kept as the text CBI or SEPA.
 */
#include "payments/paymentsettings.h"

#include "storage/importsettings.h"

#include <QFile>
#include <QSettings>

namespace {

// The texts stored for the transfer format; only kFormatSepa reads back as Sepa.
const QString kFormatCbi = QStringLiteral("CBI");
const QString kFormatSepa = QStringLiteral("SEPA");

} // namespace

TPaymentSettings RememberedPaymentSettings()
{
    TPaymentSettings remembered;
    // Without the file every field stays empty and the format stays Cbi, as TPaymentSettings
    // defaults them.
    if (!QFile::exists(ImportSettingsPath()))
        return remembered;
    QSettings settings(ImportSettingsPath(), QSettings::IniFormat);
    // The statement import's account holder, until the payments remember one.
    remembered.holder = settings.value(QStringLiteral("Bonifici/Intestatario"),
                                       settings.value(QStringLiteral("Conto/Intestatario")))
                            .toString();
    remembered.iban = settings.value(QStringLiteral("Bonifici/IbanOrdinante")).toString();
    remembered.cuc = settings.value(QStringLiteral("Bonifici/Cuc")).toString();
    // Any other stored text, or none, gives Cbi; for example "sepa" in lower case reads as Cbi.
    remembered.format = settings.value(QStringLiteral("Bonifici/Formato")).toString() == kFormatSepa
                            ? TTransferFormat::Sepa
                            : TTransferFormat::Cbi;
    remembered.sia = settings.value(QStringLiteral("Bonifici/Sia")).toString();
    remembered.vatNumber = settings.value(QStringLiteral("Bonifici/PartitaIvaCreditore")).toString();
    return remembered;
}

void RememberPaymentSettings(const TPaymentSettings& remembered)
{
    QSettings settings(ImportSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Bonifici/Intestatario"), remembered.holder);
    settings.setValue(QStringLiteral("Bonifici/IbanOrdinante"), remembered.iban);
    settings.setValue(QStringLiteral("Bonifici/Cuc"), remembered.cuc);
    settings.setValue(QStringLiteral("Bonifici/Formato"),
                      remembered.format == TTransferFormat::Sepa ? kFormatSepa : kFormatCbi);
    settings.setValue(QStringLiteral("Bonifici/Sia"), remembered.sia);
    settings.setValue(QStringLiteral("Bonifici/PartitaIvaCreditore"), remembered.vatNumber);
}

QStringList TransferFormatNames()
{
    // The index of each item matches TTransferFormat, CBI first and SEPA second.
    return {QStringLiteral("CBI (banche italiane)"), QStringLiteral("SEPA (pain.001.001.09)")};
}
