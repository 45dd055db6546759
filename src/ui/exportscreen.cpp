/*
 * Implements the shared export screen from three parts. A table model previews the archive rows
 * behind a computed row-number column. A progress gate shows a cancellable progress dialog only
 * after half a second of work. The dialog ties the two together. On the first requested show it
 * queues loadPreview, which reads the archive through LoadExportRows into the model and widens the
 * amount and date columns. The export command asks for confirmation, writes the model's rows
 * through ReplaceFile and WriteExportText, and offers to open the file. Both long tasks report
 * through a TProgressGate, and either stops when step returns false.
 */
#include "ui/exportscreen.h"

#include "ui/services.h"
#include "ui/widgets.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

const QString kExportQuestion = QStringLiteral(
    "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di "
    "schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?");
const QString kExportFailure = QStringLiteral(
    "Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
    "Accertarsi che il file di Excel non sia già aperto.");
const QString kExportDoneArchive = QStringLiteral(
    "Le schede in archivio sono state esportate con successo.\r\n\r\n"
    "Si vuole aprire il file di Excel?");
const QString kExportDoneSummary = QStringLiteral(
    "Esportazione in Excel effettuata con successo.\r\n\r\nSi vuole aprire il file .XLS?");

namespace {

// Work that finishes in less time than this never shows a progress dialog.
constexpr int kProgressDelayMs = 500;

} // namespace

QString SkippedRecordsText(int skipped)
{
    // Exactly one record takes the singular sentence; every other count takes the plural.
    // loadPreview calls this only for a positive count.
    if (skipped == 1)
        return QStringLiteral("Attenzione: 1 scheda dell'archivio non è leggibile e non compare "
                              "nell'elenco.");
    return QStringLiteral("Attenzione: %1 schede dell'archivio non sono leggibili e non "
                          "compaiono nell'elenco.")
        .arg(skipped);
}

// m_rows is constructed from the number of export columns, which leaves out the computed number
// column.
TExportModel::TExportModel(const QList<TExportColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(columns), m_rows(int(columns.size()))
{
}

void TExportModel::setRows(TExportRows rows)
{
    // This is a full reset rather than row insertions, so the view drops all indexes and asks
    // again for every count, header and cell.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int TExportModel::columnOf(const QString& name) const
{
    // The number column has no entry in m_columns, so a model column is its export column index
    // plus one. The first export column is 1, and an unknown name gives -1.
    if (name == QLatin1String("colNum"))
        return 0;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name == name)
            return i + 1;
    }
    return -1;
}

QString TExportModel::text(int row, int column) const
{
    // Column 0 is computed, not stored: row 0 shows "1" and row 41 shows "42". Other columns shift
    // back by one into the rows.
    if (column == 0)
        return QString::number(row + 1);
    return m_rows.text(row, column - 1);
}

int TExportModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat table, so only the invalid root parent has rows or columns.
    return parent.isValid() ? 0 : m_rows.rowCount();
}

int TExportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size()) + 1;
}

QVariant TExportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    return text(index.row(), index.column());
}

QVariant TExportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A section may equal m_columns.size() because of the shift: with three export columns,
    // sections 0 to 3 are valid. Vertical headers and out-of-range sections go to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section > m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("N.") : m_columns.at(section - 1).shownHeader();
    // This role gives a column's fixed name, so code can find a column without relying on its
    // shown title.
    if (role == ColumnNameRole)
        return section == 0 ? QStringLiteral("colNum") : m_columns.at(section - 1).name;
    return QVariant();
}

Qt::ItemFlags TExportModel::flags(const QModelIndex& index) const
{
    // Cells are enabled and selectable but never editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// A maximum below 1 is raised to 1, so a task with no rows still has a valid range. The delay
// counts from construction.
TProgressGate::TProgressGate(QWidget* owner, QString label, int maximum)
    : m_owner(owner), m_label(std::move(label)), m_maximum(std::max(1, maximum))
{
    m_clock.start();
}

TProgressGate::~TProgressGate()
{
    // The gate owns the dialog it created. When none appeared the pointer is null and the delete
    // does nothing.
    delete m_dialog;
}

bool TProgressGate::step(int value)
{
    if (!m_dialog) {
        // Before the delay, step only returns true and never reports a stop. The dialog is created
        // on the first call past 500 ms.
        if (m_clock.elapsed() < kProgressDelayMs)
            return true;
        m_dialog = new QProgressDialog(m_label, QStringLiteral("Annulla"), 0, m_maximum, m_owner);
        m_dialog->setObjectName(QStringLiteral("dlgProgresso"));
        m_dialog->setWindowTitle(kProductTitle.trimmed());
        m_dialog->setWindowModality(Qt::WindowModal);
        // The minimum duration is 0 because the gate has already waited. With auto close and auto
        // reset off, reaching the maximum neither hides nor resets the dialog.
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
    }
    // A window-modal progress dialog lets pending events through here.
    m_dialog->setValue(std::min(value, m_maximum));
    return !m_dialog->wasCanceled();
}

// Delegates with no help viewer and an empty archive source. Unless a subclass overrides them,
// showHelp then does nothing and archivePath is empty.
TExportScreen::TExportScreen(TExportDescription description, const QString& caption,
                             QString helpTopic, QWidget* parent)
    : TExportScreen(std::move(description), caption, std::move(helpTopic), nullptr, {}, parent)
{
}

TExportScreen::TExportScreen(TExportDescription description, const QString& caption,
                             QString helpTopic, THelpViewer help, TArchiveSource archive,
                             QWidget* parent)
    : QDialog(parent),
      m_description(std::move(description)),
      m_helpTopic(std::move(helpTopic)),
      m_help(help),
      m_archive(std::move(archive))
{
    setObjectName(QStringLiteral("TExportScreen"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(caption);
    setFixedSize(1100, 640);

    m_status = new TStatusLine(this, QStringLiteral("Esportazione archivio in Microsoft Excel."));
    panInfo = m_status->label();
    m_status->addBackground(this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    QHBoxLayout* bar = nullptr;
    QFrame* band = MakeCommandBand(this, bar);
    m_status->addBackground(band);
    // The Summary wording changes only the export hint here and the success question after an
    // export.
    const bool summary = m_description.wording == TExportWording::Summary;
    cmdEsporta = MakePictureCommand(band, QStringLiteral("cmdEsporta"),
                                    QStringLiteral(":/icons/esporta.svg"), 40,
                                    QStringLiteral("Esporta"));
    m_status->addHint(cmdEsporta, summary
                                      ? QStringLiteral("Esporta i dati in formato Microsoft Excel.")
                                      : QStringLiteral("Esporta l'archivio in formato Microsoft "
                                                       "Excel."));
    cmdGuida = MakePictureCommand(band, QStringLiteral("cmdGuida"),
                                  QStringLiteral(":/icons/guida.svg"), 40, QStringLiteral("Guida"));
    m_status->addHint(cmdGuida,
                      QStringLiteral("Visualizza la pagina della guida sensibile al contesto."));
    cmdEsci = MakePictureCommand(band, QStringLiteral("cmdEsci"), QStringLiteral(":/icons/esci.svg"),
                                 40, QStringLiteral("Esci"));
    m_status->addHint(cmdEsci, QStringLiteral("Esci da questo ambiente di lavoro."));
    bar->addWidget(cmdEsporta);
    bar->addStretch();
    bar->addWidget(cmdGuida);
    bar->addWidget(cmdEsci);
    root->addWidget(band);

    m_model = new TExportModel(m_description.columns, this);
    grdRecords = MakeRecordGrid(this, QStringLiteral("grdRecords"));
    grdRecords->setModel(m_model);
    // The number column is fixed at 56 pixels. Each export column below takes the largest of 80,
    // three quarters of its described width and its header's size hint: a described width of 200
    // with a 90-pixel title gives 150.
    grdRecords->setColumnWidth(0, 56);
    // Never narrower than the column's title.
    for (int i = 0; i < m_description.columns.size(); ++i)
        grdRecords->setColumnWidth(i + 1, std::max({80, m_description.columns.at(i).width * 3 / 4,
                                                    grdRecords->horizontalHeader()->sectionSizeHint(i + 1)}));
    m_status->addBackground(grdRecords);
    m_status->addBackground(grdRecords->viewport());
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 6);
    body->addWidget(grdRecords, 1);
    lblScarti = new QLabel(this);
    lblScarti->setObjectName(QStringLiteral("lblScarti"));
    lblScarti->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
    lblScarti->setWordWrap(true);
    lblScarti->hide();
    body->addWidget(lblScarti);
    root->addLayout(body, 1);
    root->addWidget(panInfo);

    connect(cmdEsporta, &QToolButton::clicked, this, &TExportScreen::cmdEsportaClick);
    connect(cmdGuida, &QToolButton::clicked, this, &TExportScreen::cmdGuidaClick);
    connect(cmdEsci, &QToolButton::clicked, this, &QDialog::reject);
    SetCommandKeys(this, cmdGuida, cmdGuida->text(),
                   QKeySequence::keyBindings(QKeySequence::HelpContents),
                   [this] { cmdGuida->click(); });
    SetCommandKeys(this, cmdEsci, cmdEsci->text(), {QKeySequence(Qt::Key_Escape)},
                   [this] { cmdEsci->click(); });
    grdRecords->setAccessibleName(CaptionName(caption));
}

QString TExportScreen::exportPath() const
{
    return InstallPath(m_description.fileName);
}

QString TExportScreen::archivePath() const
{
    // Without an archive source the path is an empty string.
    return m_archive ? m_archive() : QString();
}

void TExportScreen::showHelp(const QString& topic)
{
    if (m_help)
        m_help(this, topic);
}

void TExportScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows coming from the window system neither recentre the screen nor start a load.
    if (event->spontaneous())
        return;
    CenterWindow(this);
    if (!m_loaded) {
        // Loaded once the window is up, so a long reading shows its progress over it.
        m_loaded = true;
        // Queued, loadPreview runs from the event loop after this show has finished. m_loaded is
        // set first, so a second show before then does not queue another load.
        QMetaObject::invokeMethod(this, &TExportScreen::loadPreview, Qt::QueuedConnection);
    }
}

void TExportScreen::loadPreview()
{
    // Set here as well because loadPreview is public and may be called directly, and then the
    // first show does not load again.
    m_loaded = true;
    TExportRows rows;
    TProgressGate progress(this, QStringLiteral("Lettura dell'archivio in corso..."), 100);
    const TLoadResult result =
        LoadExportRows(archivePath(), m_description, rows, [&](int done, int total) {
            // Progress is given as a percentage against the gate's maximum of 100. done is widened
            // to qint64 so done * 100 cannot overflow, and total is taken as at least 1: 250 of
            // 1000 gives 25.
            return progress.step(int(qint64(done) * 100 / std::max(1, total)));
        });
    m_skipped = result.skipped;
    m_model->setRows(std::move(rows));
    // Widths are fitted after setRows, so they measure the rows just loaded.
    fitValueColumns();
    lblScarti->setVisible(m_skipped > 0);
    // The text is cleared when nothing was skipped, so no earlier count remains.
    lblScarti->setText(m_skipped > 0 ? SkippedRecordsText(m_skipped) : QString());
    if (result.archiveFailed) {
        // Nothing was read, so there is nothing that could be exported.
        cmdEsporta->setEnabled(false);
        ShowError(this, kArchiveFailure);
    } else if (result.stopped) {
        // The user stopped the reading: a partial preview is never exported.
        cmdEsporta->setEnabled(false);
        reject();
    }
}

void TExportScreen::fitValueColumns()
{
    // Amounts and dates are never cut: their columns take their widest
    // value. Digits are of one width in the usual fonts, so only the
    // longest values of a column are measured.
    const TExportRows& rows = m_model->rows();
    const QFontMetrics metrics(grdRecords->font());
    // The padding covers the focus frame margin on both sides plus 12 pixels.
    const int padding = 2 * grdRecords->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    for (int c = 0; c < m_description.columns.size(); ++c) {
        if (m_description.columns.at(c).kind == TCellKind::Text ||
            m_description.columns.at(c).kind == TCellKind::Untyped)
            continue;
        // The first pass finds the greatest raw cell size in the column without decoding any text.
        qsizetype longest = 0;
        for (int r = 0; r < rows.rowCount(); ++r)
            longest = std::max(longest, rows.cell(r, c).size());
        int widest = 0;
        int measured = 0;
        // The second pass decodes and measures only cells of that greatest size, and at most 64 of
        // them. With sizes 8, 10 and 10, only the two cells of size 10 are measured.
        for (int r = 0; r < rows.rowCount() && measured < 64; ++r) {
            if (rows.cell(r, c).size() != longest)
                continue;
            widest = std::max(widest, metrics.horizontalAdvance(rows.text(r, c)));
            ++measured;
        }
        const int column = c + 1;
        // Widths only grow, so a column the constructor already made wider keeps its width.
        grdRecords->setColumnWidth(column, std::max(grdRecords->columnWidth(column), widest + padding));
    }
}

void TExportScreen::cmdEsportaClick()
{
    // Nothing is written unless the user agrees to a possibly long export.
    if (!AskConfirm(this, kExportQuestion))
        return;
    const QString path = exportPath();
    const TExportRows& rows = m_model->rows();
    // Progress here counts rows, so the gate's maximum is the row count, raised to 1 when there
    // are none.
    TProgressGate progress(this, QStringLiteral("Esportazione in corso..."), rows.rowCount());
    const TWriteOutcome outcome = ReplaceFile(path, [&](QIODevice& out) {
        return WriteExportText(out, m_description.sheetName, m_description.columns, rows,
                               [&](int done) { return progress.step(done); });
    });
    // A stopped export returns with no message; a failed one shows the warning that the
    // spreadsheet file may be open.
    if (outcome == TWriteOutcome::Stopped)
        return;
    if (outcome == TWriteOutcome::Failed) {
        ShowPlain(this, kExportFailure);
        return;
    }
    // The success question depends on the wording. Either way, a yes opens the written file
    // through TMisc::Open.
    const QString& done = m_description.wording == TExportWording::Summary ? kExportDoneSummary
                                                                           : kExportDoneArchive;
    if (AskConfirm(this, done))
        TMisc::Open(path);
}

void TExportScreen::cmdGuidaClick()
{
    showHelp(m_helpTopic);
}
