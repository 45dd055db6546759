#include "registry/expclienti.h"

#include "core/services.h"
#include "help/guida.h"
#include "help/helptopics.h"
#include "registry/trovaclienti.h"

namespace {

// Surname and name, each trimmed, joined with one blank.
TCellSource nameCell()
{
    const int surname = kRegistryLayout.indexOf(QStringLiteral("Cognome"));
    const int name = kRegistryLayout.indexOf(QStringLiteral("Nome"));
    return [surname, name](const char* record, QByteArray& scratch) {
        scratch.truncate(0);
        scratch.append(TrimBytes(FieldBytes(record, kRegistryLayout, surname)));
        scratch.append(' ');
        scratch.append(TrimBytes(FieldBytes(record, kRegistryLayout, name)));
        return QByteArrayView(scratch);
    };
}

} // namespace

QList<TExportColumn> RegistryExportColumns()
{
    struct TColumnDef {
        const char* name;
        const char* header;
        int width;
        const char* previewHeader;  // nullptr: as in the file
        const char* field;          // nullptr: surname and name
    };
    static const TColumnDef defs[] = {
        {"colDipendente", "Cognome e nome", 250, nullptr, nullptr},
        {"colCodFisc", "Codice fiscale", 200, nullptr, "CodFisc"},
        {"colDataNasc", "Data di nascita", 200, nullptr, "DataNasc"},
        {"colComuneNasc", "Comune di nascita", 250, "Comune / Stato estero di nascita",
         "ComuneNasc"},
        {"colIva", "Partita IVA", 200, nullptr, "Iva"},
        {"colIndirizzo", "Indirizzo di residenza", 250, nullptr, "Indirizzo"},
        {"colComuneRes", "Citt\u00e0 di residenza", 250, "Comune di residenza", "ComuneRes"},
        {"colRecapito", "Recapito preferenziale", 250, nullptr, "Recapito"},
        {"colTelCasa", "Tel. casa", 200, nullptr, "TelCasa"},
        {"colTelCel", "Tel. cellulare", 200, nullptr, "TelCel"},
        {"colEmail", "E-mail", 250, nullptr, "Email"},
        {"colProfessione", "Professione", 250, nullptr, "Professione"},
        {"colIban", "IBAN", 300, nullptr, "Iban"},
        {"colIntestatario", "Intestatario C/C", 250, nullptr, "Intestatario"},
        {"colPagamento", "Modalit\u00e0 di pagamento", 250, nullptr, "Pagamento"},
        {"colProdotti", "Prodotti e servizi di interesse", 300, nullptr, "Prodotti"},
        {"colTipoDoc", "Tipo documento", 250, nullptr, "TipoDoc"},
        {"colNumDoc", "Numero documento", 250, nullptr, "NumDoc"},
        {"colEnteRil", "Ente di rilascio", 250, nullptr, "EnteRil"},
        {"colDataRil", "Data di rilascio", 200, "Data rilascio", "DataRil"},
        {"colDataSca", "Data di scadenza", 200, "Data scadenza", "DataSca"},
        {"colCodice", "Codice Cliente", 250, nullptr, "Codice"},
        {"colCategoria", "Categoria", 250, nullptr, "Categoria"},
        {"colZona", "Zona di appartenenza", 250, nullptr, "Zona"},
        {"colNote", "Note", 300, nullptr, "Note"},
    };
    QList<TExportColumn> columns;
    for (const TColumnDef& def : defs) {
        TExportColumn column;
        column.name = QString::fromLatin1(def.name);
        column.header = QString::fromUtf8(def.header);
        column.width = def.width;
        if (def.previewHeader)
            column.previewHeader = QString::fromUtf8(def.previewHeader);
        column.cell = def.field ? FieldCell(kRegistryLayout, QString::fromLatin1(def.field))
                                : nameCell();
        columns.append(column);
    }
    return columns;
}

TfrmExpClienti::TfrmExpClienti(QWidget* parent)
    : TExportScreen(Description(),
                    QStringLiteral(" Esporta archivio Pagatori e Beneficiari in Microsoft Excel"),
                    kTopicExpClienti, parent)
{
    setObjectName(QStringLiteral("TfrmExpClienti"));
}

TExportDescription TfrmExpClienti::Description()
{
    TExportDescription description;
    description.fileName = QStringLiteral("Anagrafica.xls");
    description.sheetName = QStringLiteral("Archivio Anagrafico");
    description.wording = TExportWording::Archive;
    description.columns = RegistryExportColumns();
    description.layout = &kRegistryLayout;
    return description;
}

void TfrmExpClienti::Open(QWidget* parent)
{
    auto* screen = new TfrmExpClienti(parent);
    ExecModal(*screen);
    delete screen;
}

QString TfrmExpClienti::archivePath() const
{
    return RegistryArchivePath();
}

void TfrmExpClienti::showHelp(const QString& topic)
{
    TfrmGuida::ShowTopic(this, topic);
}
