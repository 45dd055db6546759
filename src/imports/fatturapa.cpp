#include "imports/fatturapa.h"

const QString kToVerifyText = QStringLiteral("Da verificare");

QString InvoiceStatusText(TInvoiceStatus) { return {}; }
QString TInvoiceParty::name() const { return {}; }
QString TInvoiceParty::address() const { return {}; }
QString TInvoiceParty::street() const { return {}; }
TParsedInvoice ParseInvoice(const QByteArray&, bool) { return {}; }
bool LooksSigned(const QByteArray&) { return false; }
TUnwrapped UnwrapSigned(const QByteArray&) { return {}; }
TInvoiceReadResult ReadInvoiceFiles(const QStringList&, const TInvoiceReadOptions&) { return {}; }
TInvoiceSource ReadInvoiceBytes(const QByteArray&, const QString&, const TInvoiceReadOptions&)
{
    return {};
}
bool IsExchangeSystemEntry(const QString&) { return false; }
QString SafeFileName(const QString&, const QString& fallback) { return fallback; }
QString SafeAttachmentName(const TInvoiceAttachment&) { return {}; }
QString DocumentKindText(const QString& code) { return code; }
QString PaymentModeText(const QString& code) { return code; }
bool IsSelfInvoice(const QString&) { return false; }
bool IsCreditNote(const QString&) { return false; }
std::optional<qint64> InvoiceAmountCents(const QString&) { return {}; }
QDate InvoiceDate(const QString&) { return {}; }
QString NormalizedId(const QString& id) { return id; }
bool PartyHasId(const TInvoiceParty&, const QString&) { return false; }
QString TInvoiceInstalment::instalmentText() const { return {}; }
QList<TInvoiceInstalment> InvoiceInstalments(const TInvoiceDocument&, const TInstalmentOptions&)
{
    return {};
}
QString InstalmentCausale(const TInvoiceBody&, int, int) { return {}; }
QString PaymentText(const TInvoicePayment&) { return {}; }
std::optional<TInvoiceParty> Counterparty(const TInvoiceDocument&, const QString&, bool*)
{
    return {};
}
TRecord InvoiceRegistryCard(const TInvoiceParty&, bool, const TInvoicePayment*)
{
    return TRecord(kRegistryLayout);
}
TRegistryKey RegistryKeyOf(const TInvoiceParty&) { return {}; }
bool RegistryCardMatches(const TRegistryKey&, const QString&, const QString&) { return false; }
