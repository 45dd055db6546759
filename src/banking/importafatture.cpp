/*
 * Holds the invoice import screen and its preview model. TInvoiceModel shows, by pointer, a list
 * of preview rows that belongs to the screen, and the screen swaps rows in by resetting the model.
 * The screen keeps the chosen paths and builds options from the holder, the notice days and the
 * "settled" box. PreviewInvoices then reads every file into m_preview; each edit of the holder
 * restarts a 300 ms timer that reads them all again. Confirm first re-reads if a holder change is
 * still pending, then requires a holder, remembers the settings, runs ImportInvoices under a
 * progress gate and reports counts and reasons.
 */
#include "banking/importafatture.h"

#include "ui/exportscreen.h"
#include "ui/inputrules.h"
#include "storage/recordfile.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "ui/widgets.h"
#include "banking/fattura.h"
#include "formats/fatturapa/invoiceview.h"
#include "storage/importsettings.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

namespace {

const QString kTitle = QStringLiteral(" Contavia Entrate e Uscite - Importa fatture elettroniche");
const QString kHolderMissing = QStringLiteral(
    "Attenzione: per importare le fatture è necessario indicare la partita IVA o il codice "
    "fiscale dell'intestatario.");
// Reasons listed in the closing message; the preview shows them all.
constexpr int kListedReasons = 15;

// The order matches the header names in the TInvoiceModel constructor and the nine widths given to
// setGridModel; kColumns is the column count.
enum TColumn {
    colFile, colTipo, colNumero, colData, colControparte, colRata, colScadenza, colImporto,
    colStato, kColumns
};

} // namespace

TInvoiceModel::TInvoiceModel(QObject* parent)
    : TImportModel({QStringLiteral("File"), QStringLiteral("Documento"), QStringLiteral("Numero"),
                    QStringLiteral("Data"), QStringLiteral("Controparte"), QStringLiteral("Rata"),
                    QStringLiteral("Scadenza"), QStringLiteral("Importo"), QStringLiteral("Stato")}, parent)
{
}

// The reset around the pointer swap makes views drop what they read from the old list; nullptr
// leaves the table empty.
void TInvoiceModel::setRows(const QList<TInvoiceRow>* rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int TInvoiceModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent has no children, and with no list attached there are zero
    // rows.
    return parent.isValid() || !m_rows ? 0 : int(m_rows->size());
}

QVariant TInvoiceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_rows || index.row() >= m_rows->size())
        return {};
    const TInvoiceRow& row = m_rows->at(index.row());
    // count > 0 marks an instalment row; other rows leave the due date and the amount blank.
    const bool instalment = row.count > 0;
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case colFile: return row.file;
        case colTipo: return row.kind;
        case colNumero: return row.numero;
        case colData: return row.documentDate.isValid() ? DateText(row.documentDate) : QString();
        case colControparte: return row.counterparty;
        case colRata: return InvoiceRowInstalmentText(row);
        case colScadenza:
            return instalment && row.dueDate.isValid() ? DateText(row.dueDate) : QString();
        case colImporto:
            // The amount is also left blank for a row whose status is BadValue.
            return instalment && row.status != TInvoiceStatus::BadValue ? SignedCentsText(row.signedCents)
                                                                        : QString();
        case colStato: return InvoiceRowStatusText(row);
        default: return {};
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == colImporto)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole) {
        // A row that is not Ok is coloured as refused; an Ok row already in the archive is
        // coloured as left out; every other row is coloured as new. A negative amount is flagged
        // to toneColour only in the amount column.
        const TTone tone = row.status != TInvoiceStatus::Ok ? TTone::Refused
                           : row.present                     ? TTone::LeftOut
                                                             : TTone::New;
        return toneColour(tone, index.column() == colImporto && row.signedCents < 0);
    }
    return {};
}

TfrmImportaFatture::TfrmImportaFatture(QWidget* parent)
    : TfrmImporta(parent,
                  {QStringLiteral("TfrmImportaFatture"), kTitle,
                   QStringLiteral("Importazione delle fatture elettroniche (XML, P7M oppure ZIP)."),
                   QStringLiteral("grdFatture"),
                   QStringLiteral("Sceglie i file delle fatture elettroniche da importare."),
                   QStringLiteral("Aggiunge in archivio le rate nuove.")})
{
    QGridLayout* fields = fieldsLayout();

    fields->addWidget(
        new QLabel(QStringLiteral("Partita IVA o codice fiscale dell'intestatario:"), this), 1, 0);
    txtPartitaIva = new QLineEdit(this);
    txtPartitaIva->setObjectName(QStringLiteral("txtPartitaIva"));
    txtPartitaIva->setMaxLength(30);
    // The field is prefilled with the remembered holder and registered as the base screen's holder
    // input.
    txtPartitaIva->setText(RememberedInvoiceHolder());
    fields->addWidget(WrapHighlight(txtPartitaIva, QStringLiteral("PartitaIva")), 1, 1);
    setHolderInput(txtPartitaIva);

    fields->addWidget(new QLabel(QStringLiteral("Giorni di preavviso:"), this), 1, 2);
    txtPreavviso = new QLineEdit(this);
    txtPreavviso->setObjectName(QStringLiteral("txtPreavviso"));
    txtPreavviso->setMaxLength(3);
    txtPreavviso->setMaximumWidth(60);
    txtPreavviso->setAlignment(Qt::AlignCenter);
    // Digits only, at most 3, so 0 to 999; options() reads an empty field as 0 through toInt.
    ApplyInputRules(txtPreavviso, TInputKind::Digits);
    txtPreavviso->setText(QString::number(RememberedNoticeDays()));
    fields->addWidget(WrapHighlight(txtPreavviso, QStringLiteral("Preavviso")), 1, 3);

    chkSaldate = new QCheckBox(QStringLiteral("Segna come già saldate"), this);
    chkSaldate->setObjectName(QStringLiteral("chkSaldate"));
    fields->addWidget(chkSaldate, 2, 1);

    m_model = new TInvoiceModel(this);
    // The model points into m_preview.rows, so refreshPreview detaches it before m_preview is
    // replaced.
    m_model->setRows(&m_preview.rows);
    grdFatture = grid();
    setGridModel(m_model, {190, 115, 70, 80, 190, 50, 80, 90, 180});
    finishLayout();

    // The preview follows the holder as it is typed, once the typing pauses:
    // each reading goes through every file again.
    m_holderPause = new QTimer(this);
    m_holderPause->setSingleShot(true);
    m_holderPause->setInterval(300);
    connect(m_holderPause, &QTimer::timeout, this, &TfrmImportaFatture::refreshPreview);
    // Each keystroke restarts the single-shot timer, so only 300 ms without typing triggers a new
    // read; qOverload selects the start() overload that takes no arguments.
    connect(txtPartitaIva, &QLineEdit::textChanged, m_holderPause, qOverload<>(&QTimer::start));
    connect(grdFatture, &QTableView::activated, this,
            [this](const QModelIndex& index) { showInvoice(index.row()); });
}

void TfrmImportaFatture::Open(QWidget* owner)
{
    TfrmImportaFatture screen(owner);
    // The file choice comes before the screen is shown; cancelling leaves m_paths empty and
    // nothing is shown.
    screen.cmdScegliClick();
    if (screen.m_paths.isEmpty())
        return;
    ExecModal(screen);
}

void TfrmImportaFatture::cmdScegliClick()
{
    const QStringList paths = TServices::instance().chooseFiles(
        this, QStringLiteral("Importa fatture elettroniche"), TServices::instance().installDir(),
        QStringLiteral("Fatture elettroniche (*.xml *.p7m *.zip);;Tutti i file (*)"));
    if (paths.isEmpty())
        return;
    loadFiles(paths);
    focusAfterChoice();
}

void TfrmImportaFatture::loadFiles(const QStringList& paths)
{
    m_paths = paths;
    // One file shows its full path; several show their count, e.g. "3 file scelti".
    lblFileName->setText(paths.size() == 1
                             ? QFileInfo(paths.first()).absoluteFilePath()
                             : QStringLiteral("%1 file scelti").arg(paths.size()));
    refreshPreview();
}

TInstalmentOptions TfrmImportaFatture::options() const
{
    TInstalmentOptions options;
    options.holder = TrimText(txtPartitaIva->text());
    // toInt gives 0 for an empty or non-numeric field.
    options.noticeDays = txtPreavviso->text().toInt();
    options.settled = chkSaldate->isChecked();
    return options;
}

void TfrmImportaFatture::refreshPreview()
{
    // Stopping the timer keeps a pending pause from triggering a second read; detaching the model
    // keeps the view from reading m_preview.rows while it is reassigned.
    m_holderPause->stop();
    m_model->setRows(nullptr);
    try {
        m_preview = PreviewInvoices(m_paths, options());
    } catch (const EArchiveError&) {
        m_preview = {};
        ShowError(this, kArchiveFailure);
    }
    m_model->setRows(&m_preview.rows);
    showSummary();
    // Confirm depends only on files having been chosen, not on any row being new.
    cmdConferma->setEnabled(!m_paths.isEmpty());
}

void TfrmImportaFatture::showSummary()
{
    // Rate counts only Ok rows: e.g. 10 rows of which 3 are not Ok show "Rate: 7" and "Non
    // importabili: 3".
    int skipped = 0;
    for (const TInvoiceRow& row : m_preview.rows)
        skipped += row.status != TInvoiceStatus::Ok ? 1 : 0;
    QString text = QStringLiteral("Rate: %1    Nuove: %2    Già presenti: %3    Non importabili: %4")
                       .arg(m_preview.rows.size() - skipped)
                       .arg(m_preview.fresh())
                       .arg(m_preview.present())
                       .arg(skipped);
    if (m_preview.skippedEntries > 0)
        text += QStringLiteral("    Ricevute e metadati: %1").arg(m_preview.skippedEntries);
    if (m_preview.archiveSkipped > 0)
        text += QStringLiteral("    Schede illeggibili in archivio: %1").arg(m_preview.archiveSkipped);
    lblRiepilogo->setText(text);
}

void TfrmImportaFatture::showInvoice(int row)
{
    if (row < 0 || row >= m_preview.rows.size())
        return;
    const TInvoiceRow& shown = m_preview.rows.at(row);
    // The row's source index is resolved against m_paths, so the invoice is read from its file
    // again instead of taken from the preview.
    const TInvoiceSource source = InvoiceSourceAt(m_paths, shown.source);
    if (source.status != TInvoiceStatus::Ok) {
        ShowWarning(this, shown.file + QStringLiteral(": ") + InvoiceStatusText(source.status));
        return;
    }
    // The holder passed is the one typed right now, trimmed.
    TfrmFattura::Show(this, source, TrimText(txtPartitaIva->text()));
}

void TfrmImportaFatture::cmdConfermaClick()
{
    // A pending pause means the preview may still reflect an older holder, so it is read again
    // before importing.
    if (m_holderPause->isActive())
        refreshPreview();
    if (!requireHolder(kHolderMissing))
        return;
    // Options are taken only after the holder check passes, and saved before the import starts.
    const TInstalmentOptions chosen = options();
    RememberInvoiceSettings(chosen.holder, chosen.noticeDays);

    TInvoiceImportResult result;
    // The first lambda does the work under a progress gate sized by the preview's fresh count, and
    // each progress step returns gate.step's answer; showSummary is handed over as the second
    // lambda. When runImport reports the work as unfinished, no closing message is shown.
    const bool finished = runImport(
        [&] {
            TProgressGate gate(this, QStringLiteral("Importazione delle fatture in corso..."),
                               m_preview.fresh());
            result = ImportInvoices(m_paths, chosen, &m_preview.rows,
                                    [&gate](int done) { return gate.step(done); });
        },
        [this] { showSummary(); });
    if (!finished)
        return;
    // The head comes from closingHead, which is told whether the import was stopped; the counts
    // follow on separate lines.
    QString text = QStringLiteral("%1\r\n\r\nMovimenti aggiunti: %2\r\nRate già presenti: %3\r\n"
                                  "File non importati: %4")
                       .arg(closingHead(result.stopped))
                       .arg(result.added)
                       .arg(result.present)
                       .arg(result.skipped.size());
    for (qsizetype i = 0; i < result.skipped.size() && i < kListedReasons; ++i)
        text += QStringLiteral("\r\n    ") + result.skipped.at(i);
    if (result.skipped.size() > kListedReasons)
        text += QStringLiteral("\r\n    ... e altri %1").arg(result.skipped.size() - kListedReasons);
    if (result.skippedEntries > 0)
        text += QStringLiteral("\r\nRicevute e metadati saltati: %1").arg(result.skippedEntries);
    if (result.cardsAdded > 0)
        text += QStringLiteral("\r\nSchede anagrafiche aggiunte: %1").arg(result.cardsAdded);
    ShowInfo(this, text);
}
