/*
 * Builds the printed movement card from what the editor shows and hands it to the shared card
 * print dialog. MovementCard lays out the type row, then one row for each entry of kCardFields in
 * table order, then the Saldato row, taking each value through textOf. The dialog's lambda
 * supplies textOf by finding the editor's line edits by object name, and it adds the document
 * reference taken from lblPosizione.
 */
#include "movements/stampamovimento.h"

#include "ui/services.h"
#include "storage/textutils.h"
#include "movements/movimenti.h"

#include <QLineEdit>


namespace {

struct TCardField {
    const char* label;
    const char* input;
};

// The rows between the kind of movement and the settled flag.
constexpr TCardField kCardFields[] = {
    {"Data operazione:", "txtData"},
    {"Causale:", "txtCausale"},
    {"Promemoria:", "txtPromemoria"},
    {"Data scadenza:", "txtDataSca"},
    {"Giorni preavviso:", "txtPreavviso"},
    {"Importo in euro:", "txtImporto"},
    {"Pagatore:", "txtPagatore"},
    {"Recapito:", "txtRecapitoPag"},
    {"Codice fiscale:", "txtCodFisc"},
    {"Partita IVA:", "txtPartitaIva"},
    {"Categoria:", "txtCategoria"},
    {"E-mail:", "txtEmail"},
    {"Modalità pagamento:", "txtPagamento"},
    {"Beneficiario:", "txtBeneficiario"},
    {"Recapito:", "txtRecapitoBen"},
    {"CRO / Ricevuta n.", "txtRicevuta"},
    {"Tariffa applicata:", "txtTariffa"},
    {"Note:", "txtNote"},
};

} // namespace

TCardReport MovementCard(const std::function<QString(const QString& input)>& textOf, bool income,
                         bool settled, const QDateTime& when)
{
    TCardReport card;
    card.title = QStringLiteral("SCHEDA INFORMATIVA MOVIMENTO");
    card.style = BlueGoldCardStyle();
    card.rows.append({QStringLiteral("Tipo movimento:"),
                      income ? QStringLiteral("Entrata") : QStringLiteral("Uscita")});
    // Each input name must be the object name of a QLineEdit in the editor. Labels are read as
    // UTF-8 because some carry accented letters.
    for (const TCardField& field : kCardFields)
        card.rows.append({QString::fromUtf8(field.label),
                          TrimText(textOf(QString::fromLatin1(field.input)))});
    card.rows.append({QStringLiteral("Saldato:"), settled ? kFlagYes : kFlagNo});
    card.footer = CardPrintLine(when);
    return card;
}

TfrmStampaMovimento::TfrmStampaMovimento(TfrmMovimenti* editor)
    : TCardPrintDialog(editor, QStringLiteral("TfrmStampaMovimento"), [editor] {
          auto textOf = [editor](const QString& input) {
              const auto* edit = editor->findChild<QLineEdit*>(input);
              Q_ASSERT_X(edit, "TfrmStampaMovimento", qPrintable(input));
              // A missing input stops a debug build at the assertion; otherwise its row prints
              // empty.
              return edit ? edit->text() : QString();
          };
          TCardReport card = MovementCard(textOf, editor->optEntrata->isChecked(),
                                          editor->chkSaldato->isChecked(),
                                          TServices::instance().now());
          card.document = CardDocument(QStringLiteral("movimento"), editor->lblPosizione->text());
          return card;
      })
{
}
