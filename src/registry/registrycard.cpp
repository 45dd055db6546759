/*
 * Holds the registry card's rules apart from its screen, all working on on-screen texts keyed by
 * field name. RegistryName composes the display name used by lists and prints. ProvinceCodes
 * supplies a fixed list. CheckRegistryCard runs the save checks in a fixed order and returns only
 * the first refusal. RegistryCardReport assembles the printed rows. The shared message pieces are
 * constants at file level, so each refusal that uses one reads the same.
 */
#include "registry/registrycard.h"

#include "storage/textutils.h"

namespace {

// Each missing-field refusal starts with this prefix, followed by the name of what is missing.
const QString kRequired =
    QStringLiteral("Attenzione: per salvare la scheda è necessario indicare ");
// Goes between the statement of the problem and the advice on how to save.
const QString kBreak = QStringLiteral("\n\r\n\r");
const QString kValidDate = QStringLiteral(
    "Per poter salvare la scheda è necessario indicare una data valida nel formato gg/mm/aaaa.");

} // namespace

QString RegistryName(const QString& cognome, const QString& nome)
{
    // Both names are trimmed, so a name of only blanks counts as empty. ("Rossi", "Mario") gives
    // "Rossi Mario", ("Rossi", "") gives "Rossi", ("", "Mario") gives "Mario", and two empty names
    // give an empty string.
    const QString surname = TrimText(cognome);
    const QString name = TrimText(nome);
    if (name.isEmpty())
        return surname;
    return surname.isEmpty() ? name : surname + QLatin1Char(' ') + name;
}

const QStringList& ProvinceCodes()
{
    // Built once on the first call and then shared; the order here is the order of the list.
    static const QStringList codes = {
        "AG", "AL", "AN", "AO", "AP", "AQ", "AR", "AT", "AV", "BA", "BG", "BI", "BL", "BN",
        "BO", "BR", "BS", "BT", "BZ", "CA", "CB", "CE", "CH", "CI", "CL", "CN", "CO", "CR",
        "CS", "CT", "CZ", "EE", "EN", "FC", "FE", "FG", "FI", "FM", "FO", "FR", "GE", "GO",
        "GR", "IM", "IS", "KR", "LC", "LE", "LI", "LO", "LT", "LU", "MB", "MC", "MD", "ME",
        "MI", "MN", "MO", "MS", "MT", "NA", "NO", "NU", "OG", "OR", "OT", "PA", "PC", "PD",
        "PE", "PG", "PI", "PN", "PO", "PR", "PT", "PU", "PV", "PZ", "RA", "RC", "RE", "RG",
        "RI", "RM", "RN", "RO", "SA", "SI", "SO", "SP", "SR", "SS", "SV", "TA", "TE", "TN",
        "TO", "TP", "TR", "TS", "TV", "UD", "VA", "VB", "VC", "VE", "VI", "VR", "VT", "VV",
    };
    return codes;
}

std::optional<TRegistryRefusal> CheckRegistryCard(const TRegistryTexts& texts, int currentYear)
{
    // QHash::value returns an empty QString for a missing key, so an absent field counts as empty.
    auto text = [&](const char* field) { return TrimText(texts.value(QLatin1String(field))); };
    const QString start = text("Decorrenza");
    const QString due = text("Scadenza");

    // The order of the checks decides what the user sees: surname, start, due date, date
    // existence, date order, then notice. For example, a card with no surname and a bad date
    // reports only the surname.
    if (text("Cognome").isEmpty())
        return TRegistryRefusal{kRequired +
                                    QStringLiteral("il cognome del Pagatore o Beneficiario."),
                                false, QStringLiteral("Cognome")};
    // A company has no first name: the surname alone will do.
    if (start.isEmpty())
        return TRegistryRefusal{
            kRequired + QStringLiteral("la data di decorrenza dell'acquisto rateale effettuato."),
            false, QStringLiteral("Decorrenza")};
    if (due.isEmpty())
        return TRegistryRefusal{kRequired +
                                    QStringLiteral("la data di scadenza della prossima rata."),
                                false, QStringLiteral("Scadenza")};
    // Dates are parsed only once both are known to be filled. A refusal for a missing field has
    // plain set to false; the refusals from here on set it to true.
    const QDate startDate = ParseDate(start, currentYear);
    if (!startDate.isValid())
        return TRegistryRefusal{QStringLiteral("Attenzione: la data di decorrenza ") + start +
                                    QStringLiteral(" non esiste.") + kBreak + kValidDate,
                                true, QStringLiteral("Decorrenza")};
    const QDate dueDate = ParseDate(due, currentYear);
    if (!dueDate.isValid())
        return TRegistryRefusal{QStringLiteral("Attenzione: la data di scadenza ") + due +
                                    QStringLiteral(" non esiste.") + kBreak + kValidDate,
                                true, QStringLiteral("Scadenza")};
    // A due date equal to the start date is accepted; only a start later than the due date is
    // refused. The empty focus field leaves the focus where it is.
    if (startDate > dueDate)
        return TRegistryRefusal{
            QStringLiteral("Attenzione: la data di scadenza della prossima rata (") + due +
                QStringLiteral(") non può essere anteriore a quella di decorrenza (") + start +
                QStringLiteral(").") + kBreak +
                QStringLiteral("Per poter salvare la scheda è necessario indicare un intervallo "
                               "di tempo valido."),
            true, QString()};
    // Only the presence of a notice is checked; its value is not parsed here.
    if (text("Preavviso").isEmpty())
        return TRegistryRefusal{kRequired + QStringLiteral("i giorni di preavviso."), false,
                                QStringLiteral("Preavviso")};
    // No refusal, so the card can be saved.
    return std::nullopt;
}

TCardReport RegistryCardReport(const TRegistryTexts& texts, const QDateTime& when)
{
    // Every value is trimmed, and a missing key gives an empty text.
    auto t = [&](const char* field) { return TrimText(texts.value(QLatin1String(field))); };
    TCardReport card;
    card.title = QStringLiteral("SCHEDA ANAGRAFICA");
    card.style = OrangeTealCardStyle();
    // The print line comes from the time the caller passes in, not from the clock.
    card.footer = CardPrintLine(when);
    // Fields are joined with fixed separators even when one is empty. For example, "Milano" with
    // no province prints "Milano " with a trailing blank.
    card.rows = {
        {QStringLiteral("Cognome e nome:"), RegistryName(t("Cognome"), t("Nome"))},
        {QStringLiteral("Data di nascita:"), t("DataNasc")},
        {QStringLiteral("Comune di nascita:"),
         t("ComuneNasc") + QStringLiteral(" ") + t("ProvNasc")},
        {QStringLiteral("Sesso:"), t("Sesso") + QStringLiteral("  Stato civile: ") + t("Stato")},
        {QStringLiteral("Recapito preferenziale:"), t("Recapito")},
        {QStringLiteral("Indirizzo di residenza:"), t("Indirizzo")},
        {QStringLiteral("Comune di residenza:"),
         t("ComuneRes") + QStringLiteral(" ") + t("ProvRes")},
        {QStringLiteral("Professione:"), t("Professione")},
        {QStringLiteral("Tel. casa:"), t("TelCasa")},
        {QStringLiteral("Tel. ufficio:"), t("TelUff")},
        {QStringLiteral("Tel. cellulare:"), t("TelCel")},
        {QStringLiteral("Fax:"), t("Fax")},
        {QStringLiteral("E-mail:"), t("Email")},
        {QStringLiteral("Codice fiscale:"), t("CodFisc")},
        {QStringLiteral("Partita IVA:"), t("Iva")},
        {QStringLiteral("Carta di credito:"),
         QStringLiteral("N. ") + t("Carta") + QStringLiteral("  Scadenza: ") + t("ScadeCarta")},
        {QStringLiteral("IBAN:"),
         t("Iban") + QStringLiteral("  -  Intestatario C/C: ") + t("Intestatario")},
        {QStringLiteral("Estremi documento:"), QStringLiteral("Tipo: ") + t("TipoDoc") +
                                                   QStringLiteral("  N. ") + t("NumDoc") +
                                                   QStringLiteral("  Scadenza: ") + t("DataSca")},
        {QStringLiteral("Codice Cliente:"), t("Codice")},
        {QStringLiteral("Categoria:"), t("Categoria") + QStringLiteral("  Zona: ") + t("Zona")},
        {QStringLiteral("Prodotti e servizi di interesse:"), t("Prodotti")},
        {QStringLiteral("Acquisto rateale"),
         t("Acquisto") + QStringLiteral("  Importo rata: € ") + t("Rata")},
        {QStringLiteral("Totale:"), QStringLiteral("Importo: € ") + t("Totale") +
                                        QStringLiteral("  Decorrenza: ") + t("Decorrenza") +
                                        QStringLiteral("  Scadenza: ") + t("Scadenza")},
        {QStringLiteral("Note:"), t("Note")},
    };
    return card;
}
