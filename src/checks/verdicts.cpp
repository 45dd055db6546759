/*
 * Turns the text in a checker's input into the box the checker shows. Each verdict first tests the
 * length (for a card, only emptiness) and refuses with closes false. It then runs the check from
 * storage/checks. A VAT number that passes gets its issuing office added to the text, and a card
 * that passes gets its network. Verdict and detail are separated by two CR LF pairs.
 */
#include "checks/verdicts.h"

#include "storage/textutils.h"

namespace {

const QString kPivaLength =
    QStringLiteral("Attenzione: la partita IVA deve essere composta da 11 caratteri numerici.");
const QString kPivaValid = QStringLiteral(
    "Il numero di partita IVA digitato risulta VALIDO.\r\n\r\n"
    "E' stato rilasciato dall'Ufficio IVA del Comune di ");
const QString kPivaWrong = QStringLiteral(
    "Attenzione: il numero di partita IVA digitato risulta ERRATO!\r\n\r\n"
    "Non è quindi possibile fornire informazioni relative all'Ufficio IVA che lo ha "
    "rilasciato.");

const QString kCfLength = QStringLiteral(
    "Attenzione: il codice fiscale deve essere composto da 16 caratteri alfanumerici.");
const QString kCfValid = QStringLiteral("Il codice fiscale digitato è VALIDO.");
const QString kCfWrong = QStringLiteral("Attenzione: il codice fiscale digitato è ERRATO.");

const QString kIbanLength =
    QStringLiteral("Attenzione: l'IBAN deve essere composto da 27 caratteri alfanumerici.");
const QString kIbanValid = QStringLiteral("L'IBAN digitato è VALIDO.");
const QString kIbanWrong = QStringLiteral("Attenzione: l'IBAN digitato è ERRATO!");

const QString kCardEmpty = QStringLiteral(
    "Attenzione: immettere il numero di carta di credito prima di premere il pulsante di "
    "controllo.");
const QString kCardWrong = QStringLiteral(
    "Attenzione: il numero digitato risulta ERRATO!\r\n\r\n"
    "Non è quindi possibile fornire informazioni relative al tipo di carta di credito.");

} // namespace

TCheckVerdict PartitaIvaVerdict(const QString& input)
{
    // The text is upper-cased but not trimmed, so a trailing blank makes 12 characters and gives
    // the length warning.
    const QString number = input.toUpper();
    if (number.size() != 11)
        return {TBoxKind::Warning, kPivaLength, false};
    if (!CheckPIVA(number))
        return {TBoxKind::Warning, kPivaWrong, true};
    // The three characters at indices 7 to 9 are the office code looked up by PivaOffice. For
    // example, "12345670011" gives "001".
    const QString code = number.mid(7, 3);
    QString office = PivaOffice(code);
    if (office.isEmpty()) {
        // Well formed, but issued under a code the office table does not know.
        office = QStringLiteral("codice %1, non presente nella tabella degli uffici").arg(code);
    }
    return {TBoxKind::Information, kPivaValid + office + QLatin1Char('.'), true};
}

TCheckVerdict CodFiscVerdict(const QString& input)
{
    // Upper-cased so that a code typed in lower case is checked the same way. It is not trimmed,
    // so blanks count toward the 16.
    const QString code = input.toUpper();
    if (code.size() != 16)
        return {TBoxKind::Warning, kCfLength, false};
    if (CheckCF(code))
        return {TBoxKind::Information, kCfValid, true};
    return {TBoxKind::Warning, kCfWrong, true};
}

TCheckVerdict IbanVerdict(const QString& input)
{
    // Trimmed before the length test, but not upper-cased here.
    const QString iban = TrimText(input);
    if (iban.size() != 27)
        return {TBoxKind::Warning, kIbanLength, false};
    if (CheckIBAN(iban))
        return {TBoxKind::Information, kIbanValid, true};
    return {TBoxKind::Warning, kIbanWrong, true};
}

TCheckVerdict CartaVerdict(const QString& input)
{
    const QString number = TrimText(input);
    if (number.isEmpty())
        return {TBoxKind::Warning, kCardEmpty, false};
    // Only codes 1 to 4 pass. Any other code, 0 included, gives the wrong-number warning and
    // closes the dialog.
    const int code = Vc(input);
    if (code < 1 || code > 4)
        return {TBoxKind::Warning, kCardWrong, true};
    // The number quoted back is the trimmed one.
    const QString head = QStringLiteral("Il numero di carta di credito ") + number
                         + QStringLiteral(" risulta valido.\r\n\r\n");
    const QString network = CardNetwork(code, number);
    if (network.isEmpty()) {
        // Passes the check, but its prefix belongs to none of the known networks.
        return {TBoxKind::Information,
                head + QStringLiteral("Il circuito di emissione della carta non è riconosciuto."),
                true};
    }
    return {TBoxKind::Information,
            head + QStringLiteral("La carta di credito è del tipo ") + network
                + QLatin1Char('.'),
            true};
}
