/*
 * Describes the export of the causale archive to an Excel workbook. CausaleExportColumns maps each
 * column header to a record field of the causale layout, and Description gathers file name, sheet
 * name, wording, columns and layout. The screen is built with the help topic, the help function
 * and the archive path function, and Open shows it over the causale editor.
 */
#include "causali/expcausali.h"

#include "causali/causali.h"
#include "help/guida.h"
#include "help/helptopics.h"

QList<TExportColumn> CausaleExportColumns()
{
    // Each entry gives object name, header, width and record field. colTipo has no field and takes
    // its text from DirectionCell. colTotale reads "Totale" and is marked as an amount. The two
    // "Recapito" columns differ only by field, payer's and beneficiary's.
    return ExportColumns(kCausaleLayout,
                         {
                             {"colTipo", "Tipo movimento", 150, nullptr},
                             {"colCausale", "Causale", 300, "Causale"},
                             {"colPromemoria", "Promemoria", 300, "Promemoria"},
                             {"colTotale", "Importo in euro", 150, "Totale", nullptr,
                              TCellKind::Amount},
                             {"colPagatore", "Pagatore", 250, "Pagatore"},
                             {"colRecapitoPag", "Recapito", 250, "RecapitoPag"},
                             {"colCodFisc", "Codice fiscale", 200, "CodFisc"},
                             {"colPartitaIva", "Partita IVA", 180, "PartitaIva"},
                             {"colCategoria", "Categoria", 250, "Categoria"},
                             {"colEmail", "E-mail", 250, "Email"},
                             {"colPagamento", "Modalit\u00e0 pagamento", 250, "Pagamento"},
                             {"colBeneficiario", "Beneficiario", 250, "Beneficiario"},
                             {"colRecapitoBen", "Recapito", 250, "RecapitoBen"},
                             {"colNote", "Note", 300, "Note"},
                             {"colTariffa", "Tariffa applicata", 250, "Tariffa"},
                         },
                         DirectionCell(kCausaleLayout));
}

TfrmExpCausali::TfrmExpCausali(TfrmCausali* editor)
    : TExportScreen(Description(), QStringLiteral(" Esporta archivio causali in Microsoft Excel"),
                    kTopicExpCausali, &TfrmGuida::ShowTopic, &CausaleArchivePath, editor)
{
    setObjectName(QStringLiteral("TfrmExpCausali"));
}

TExportDescription TfrmExpCausali::Description()
{
    // The same column list as CausaleExportColumns, so export and column helper cannot drift
    // apart.
    return {.fileName = QStringLiteral("Causali.xls"),
            .sheetName = QStringLiteral("Riepilogo causali movimenti"),
            .wording = TExportWording::Archive,
            .columns = CausaleExportColumns(),
            .layout = &kCausaleLayout};
}

void TfrmExpCausali::Open(TfrmCausali* editor)
{
    // OpenExportScreen is given the editor; the screen reads the archive through
    // CausaleArchivePath, not the card on screen.
    OpenExportScreen<TfrmExpCausali>(editor);
}
