/*
 * Searches the archive open in the movement editor. The constructor hands TSearchDialog ten
 * criteria, each an edit name, its label and the archive field it matches, and binds the matching
 * edits to panAvvio. Searching and printing both read the archive path from the editor's lblFile.
 * A double click loads the chosen record into the editor and closes the dialog.
 */
#include "movements/trovamovimenti.h"

#include "ui/services.h"
#include "storage/textutils.h"
#include "movements/movimenti.h"

#include <QFileInfo>
#include <QLabel>

const TLineLayout& MovementRow()
{
    // Built on the first call and shared through the returned reference. The line reads causale,
    // due date, payer, beneficiary and total, in that order, joined by the literal labels.
    static const TLineLayout row{
        TLinePiece::field(QStringLiteral("Causale"), 40),
        TLinePiece::literal(QStringLiteral("  Scad. ")),
        TLinePiece::date(QStringLiteral("DataSca"), 10),
        TLinePiece::literal(QStringLiteral("  Da: ")),
        TLinePiece::field(QStringLiteral("Pagatore"), 30),
        TLinePiece::literal(QStringLiteral("  A: ")),
        TLinePiece::field(QStringLiteral("Beneficiario"), 30),
        TLinePiece::literal(QStringLiteral("  Importo: ")),
        TLinePiece::amount(QStringLiteral("Totale")),
    };
    return row;
}

TListKind TfrmTrovaMovimenti::Kind()
{
    // Members not named here keep their defaults.
    return {.name = QStringLiteral("TfrmTrovaMovimenti"), .pointSize = 12,
            .countLabel = true};
}

TfrmTrovaMovimenti::TfrmTrovaMovimenti(TfrmMovimenti* editor)
    : TSearchDialog(
          editor, QStringLiteral(" Trova movimenti in archivio"),
          {
              {QStringLiteral("txtData"), QStringLiteral("Data operazione (gg/mm/aaaa):"),
               QStringLiteral("Data")},
              {QStringLiteral("txtDataSca"), QStringLiteral("Data scadenza (gg/mm/aaaa):"),
               QStringLiteral("DataSca")},
              {QStringLiteral("txtCausale"), QStringLiteral("Causale:"), QStringLiteral("Causale")},
              {QStringLiteral("txtPromemoria"), QStringLiteral("Promemoria:"),
               QStringLiteral("Promemoria")},
              {QStringLiteral("txtPagatore"), QStringLiteral("Pagatore:"),
               QStringLiteral("Pagatore")},
              {QStringLiteral("txtCategoria"), QStringLiteral("Categoria:"),
               QStringLiteral("Categoria")},
              {QStringLiteral("txtBeneficiario"), QStringLiteral("Beneficiario:"),
               QStringLiteral("Beneficiario")},
              {QStringLiteral("txtRicevuta"), QStringLiteral("CRO / Ricevuta n."),
               QStringLiteral("Ricevuta")},
              {QStringLiteral("txtTariffa"), QStringLiteral("Tariffa applicata:"),
               QStringLiteral("Tariffa")},
              {QStringLiteral("txtNote"), QStringLiteral("Note:"), QStringLiteral("Note")},
          },
          1, Kind()),
      m_editor(editor)
{
    setObjectName(QStringLiteral("TfrmTrovaMovimenti"));
    // The edits are listed in the same order as the criteria triples above.
    panAvvio->bindEdits({&txtData, &txtDataSca, &txtCausale, &txtPromemoria, &txtPagatore,
                         &txtCategoria, &txtBeneficiario, &txtRicevuta, &txtTariffa, &txtNote});
    setFixedSize(1000, 640);
}

void TfrmTrovaMovimenti::btnCercaClick()
{
    // The path is read again from the editor's label at each search and trimmed, so the search
    // runs on whatever archive the editor has open at that moment.
    showResult(TrimText(m_editor->lblFile->text()),
               CriteriaSource(kMovementLayout, panAvvio->criteria(), MovementRow()));
}

void TfrmTrovaMovimenti::btnStampaClick()
{
    panContainer->print(
        QStringLiteral("Riepilogo movimenti in archivio"),
        QStringLiteral("Ricerca movimenti ") +
            QFileInfo(TrimText(m_editor->lblFile->text())).completeBaseName());
}

void TfrmTrovaMovimenti::lstRecordsDblClick(int record)
{
    // The line keeps its record's number: that very record is loaded.
    if (record > 0 && lblMemory->text() == QLatin1String("movimenti"))
        m_editor->loadCard(record);
    // The dialog closes whether or not a record was loaded. Only a positive record, with lblMemory
    // reading "movimenti", reaches the editor.
    accept();
}
