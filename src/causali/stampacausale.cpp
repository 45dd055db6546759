/*
 * Turns the texts of the causale card on screen into a printable card report and wraps that in a
 * print dialog. CausaleCardReport is plain data building: fixed title and style, one labelled row
 * per text, and a footer from the given time. The dialog's lambda builds the report from the
 * editor when it is called and adds the document line from the editor's position label.
 */
#include "causali/stampacausale.h"

#include "causali/causali.h"
#include "ui/services.h"
#include "storage/textutils.h"


TCardReport CausaleCardReport(const TCausaleCardTexts& texts, const QDateTime& when)
{
    TCardReport card;
    card.title = QStringLiteral("SCHEDA INFORMATIVA CAUSALE MOVIMENTO");
    card.style = BlueGoldCardStyle();
    // The tariff row comes before the notes, unlike the order of the card's fields; the two
    // "Recapito:" labels are the payer's and the beneficiary's.
    const QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("Tipo movimento:"),
         texts.entrata ? QStringLiteral("Entrata") : QStringLiteral("Uscita")},
        {QStringLiteral("Causale:"), texts.causale},
        {QStringLiteral("Promemoria:"), texts.promemoria},
        {QStringLiteral("Importo in euro:"), texts.importo},
        {QStringLiteral("Pagatore:"), texts.pagatore},
        {QStringLiteral("Recapito:"), texts.recapitoPag},
        {QStringLiteral("Codice fiscale:"), texts.codFisc},
        {QStringLiteral("Partita IVA:"), texts.partitaIva},
        {QStringLiteral("Categoria:"), texts.categoria},
        {QStringLiteral("E-mail:"), texts.email},
        {QStringLiteral("Modalità pagamento:"), texts.pagamento},
        {QStringLiteral("Beneficiario:"), texts.beneficiario},
        {QStringLiteral("Recapito:"), texts.recapitoBen},
        {QStringLiteral("Tariffa applicata:"), texts.tariffa},
        {QStringLiteral("Note:"), texts.note},
    };
    for (const auto& [label, value] : rows)
        card.rows.append({label, TrimText(value)});
    card.footer = CardPrintLine(when);
    return card;
}

TfrmStampaCausale::TfrmStampaCausale(TfrmCausali* editor)
    : TCardPrintDialog(editor, QStringLiteral("TfrmStampaCausale"), [editor] {
          // What stands on the editor now, saved or not.
          TCardReport card = CausaleCardReport(editor->cardTexts(), TServices::instance().now());
          card.document = CardDocument(QStringLiteral("causale"), editor->lblPosizione->text());
          return card;
      })
{
}
