/*
 * Describes the export of the registry archive. RegistryExportColumns maps 25 columns onto
 * registry fields. The first column has no field of its own: nameCell builds it from the surname
 * and first name. Description bundles the columns with the file name, the sheet name and the
 * layout. The constructor passes that description to TExportScreen, together with the help topic,
 * the help function and the archive path function. Open only delegates to OpenExportScreen.
 */
#include "registry/expclienti.h"

#include "help/guida.h"
#include "help/helptopics.h"
#include "registry/trovaclienti.h"

namespace {

// Surname and name, each trimmed, joined with one blank when both are there.
TCellSource nameCell()
{
    // The two field indexes are looked up once, when the cell source is made, not for each record.
    const int surname = kRegistryLayout.indexOf(QStringLiteral("Cognome"));
    const int name = kRegistryLayout.indexOf(QStringLiteral("Nome"));
    return [surname, name](const char* record, QByteArray& scratch) {
        // The scratch buffer is reused for every record, and truncating it keeps its capacity. The
        // returned view points into scratch, so it holds only until the next call.
        scratch.truncate(0);
        scratch.append(TrimBytes(FieldBytes(record, kRegistryLayout, surname)));
        const QByteArrayView first = TrimBytes(FieldBytes(record, kRegistryLayout, name));
        // A company has no first name, and no blank after its name.
        if (!first.isEmpty()) {
            // Examples: "Rossi" and "Anna" give "Rossi Anna"; an empty surname and "Anna" give
            // "Anna"; "Rossi" and an empty first name give "Rossi".
            if (!scratch.isEmpty())
                scratch.append(' ');
            scratch.append(first);
        }
        return QByteArrayView(scratch);
    };
}

} // namespace

QList<TExportColumn> RegistryExportColumns()
{
    // The entry whose field is nullptr takes its cells from nameCell, passed last. Entries marked
    // TCellKind::Date are given the date cell kind.
    return ExportColumns(
        kRegistryLayout,
        {
            {"colDipendente", "Cognome e nome", 250, nullptr},
            {"colCodFisc", "Codice fiscale", 200, "CodFisc"},
            {"colDataNasc", "Data di nascita", 200, "DataNasc", nullptr, TCellKind::Date},
            {"colComuneNasc", "Comune di nascita", 250, "ComuneNasc",
             "Comune / Stato estero di nascita"},
            {"colIva", "Partita IVA", 200, "Iva"},
            {"colIndirizzo", "Indirizzo di residenza", 250, "Indirizzo"},
            {"colComuneRes", "Citt\u00e0 di residenza", 250, "ComuneRes", "Comune di residenza"},
            {"colRecapito", "Recapito preferenziale", 250, "Recapito"},
            {"colTelCasa", "Tel. casa", 200, "TelCasa"},
            {"colTelCel", "Tel. cellulare", 200, "TelCel"},
            {"colEmail", "E-mail", 250, "Email"},
            {"colProfessione", "Professione", 250, "Professione"},
            {"colIban", "IBAN", 300, "Iban"},
            {"colIntestatario", "Intestatario C/C", 250, "Intestatario"},
            {"colPagamento", "Modalit\u00e0 di pagamento", 250, "Pagamento"},
            {"colProdotti", "Prodotti e servizi di interesse", 300, "Prodotti"},
            {"colTipoDoc", "Tipo documento", 250, "TipoDoc"},
            {"colNumDoc", "Numero documento", 250, "NumDoc"},
            {"colEnteRil", "Ente di rilascio", 250, "EnteRil"},
            {"colDataRil", "Data di rilascio", 200, "DataRil", "Data rilascio",
             TCellKind::Date},
            {"colDataSca", "Data di scadenza", 200, "DataSca", "Data scadenza",
             TCellKind::Date},
            {"colCodice", "Codice Cliente", 250, "Codice"},
            {"colCategoria", "Categoria", 250, "Categoria"},
            {"colZona", "Zona di appartenenza", 250, "Zona"},
            {"colNote", "Note", 300, "Note"},
        },
        nameCell());
}

TfrmExpClienti::TfrmExpClienti(QWidget* parent)
    : TExportScreen(Description(),
                    QStringLiteral(" Esporta archivio Pagatori e Beneficiari in Microsoft Excel"),
                    kTopicExpClienti, &TfrmGuida::ShowTopic, &RegistryArchivePath, parent)
{
    setObjectName(QStringLiteral("TfrmExpClienti"));
}

TExportDescription TfrmExpClienti::Description()
{
    // The column list is built again on each call.
    return {.fileName = QStringLiteral("Anagrafica.xls"),
            .sheetName = QStringLiteral("Archivio Anagrafico"),
            .wording = TExportWording::Archive,
            .columns = RegistryExportColumns(),
            .layout = &kRegistryLayout};
}

void TfrmExpClienti::Open(QWidget* parent)
{
    OpenExportScreen<TfrmExpClienti>(parent);
}
