/*
 * Runs the bank-statement import screen. TfrmImportaMovimenti extends TfrmImporta with a file
 * label, an account-holder field, a scrolling row of per-column drop-downs for CSV files, and a
 * grid fed by TStatementModel. The model reads the TStatement's own line list through a pointer
 * and keeps no copy. loadFile reads the file, marks the lines already in the archives and rebuilds
 * the drop-downs and summary. A drop-down change re-maps the columns and repeats the comparison.
 * Confirming checks the holder, remembers it and the CSV mapping, compares again, then appends the
 * new lines under a progress gate.
 */
#include "imports/importamovimenti.h"

#include "core/exportscreen.h"
#include "core/recordfile.h"
#include "core/services.h"
#include "core/textutils.h"
#include "core/widgets.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral(" Contavia Entrate e Uscite - Importa estratto conto");
const QString kNotStatement = QStringLiteral(
    "Attenzione: il file scelto non è un estratto conto.\n\r\n\r"
    "Non contiene una colonna di date e una di importi che il programma sappia leggere.");
const QString kUnreadableFile =
    QStringLiteral("Attenzione: il file scelto non può essere letto.");
const QString kHolderMissing = QStringLiteral(
    "Attenzione: per importare i movimenti è necessario indicare l'intestatario del conto.");

// Grid columns in display order; kColumns is their count, and the switch in data and the titles in
// headerData follow this same order.
enum TColumn { colRiga, colData, colDescrizione, colControparte, colImporto, colStato, kColumns };

// Only New, Present and Unreadable lines are tallied; a line of any other status, such as Summary,
// falls in none, so the three can total less than the line count.
struct TCounts {
    int fresh = 0;
    int present = 0;
    int unreadable = 0;
};

TCounts countLines(const QList<TStatementLine>& lines)
{
    TCounts counts;
    for (const TStatementLine& line : lines) {
        switch (line.status) {
        case TLineStatus::New: ++counts.fresh; break;
        case TLineStatus::Present: ++counts.present; break;
        case TLineStatus::Unreadable: ++counts.unreadable; break;
        }
    }
    return counts;
}

} // namespace

// Any status without its own case, Summary included, falls through to "Illeggibile".
QString LineStatusText(TLineStatus status)
{
    switch (status) {
    case TLineStatus::New: return QStringLiteral("Nuovo");
    case TLineStatus::Present: return QStringLiteral("Già presente");
    case TLineStatus::Unreadable: break;
    }
    return QStringLiteral("Illeggibile");
}

TStatementModel::TStatementModel(QObject* parent) : QAbstractTableModel(parent) {}

// The model keeps the pointer, not the list, so the list must outlive it or be replaced by
// nullptr; the reset makes views re-read the row count.
void TStatementModel::setLines(const QList<TStatementLine>* lines)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

// Only statuses change here while rows stay put, so one dataChanged over the whole table repaints
// without a reset; an empty table is skipped because index(-1, …) would be invalid.
void TStatementModel::refresh()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

int TStatementModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_lines ? 0 : int(m_lines->size());
}

int TStatementModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant TStatementModel::data(const QModelIndex& index, int role) const
{
    // The row check guards a read against a list that shrank before the next reset.
    if (!index.isValid() || !m_lines || index.row() >= m_lines->size())
        return {};
    const TStatementLine& line = m_lines->at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case colRiga: return line.line;
        case colData: return LineDateText(line);
        case colDescrizione: return line.description;
        case colControparte: return line.counterparty;
        case colImporto: return LineAmountText(line);
        case colStato: return LineStatusText(line.status);
        default: return {};
        }
    }
    if (role == Qt::TextAlignmentRole && (index.column() == colImporto || index.column() == colRiga))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // A status colour wins over the red of a negative amount: a Present line of -12,50 is drawn
    // grey, not red.
    if (role == Qt::ForegroundRole) {
        if (line.status == TLineStatus::Unreadable)
            return QColor(0xb0, 0x00, 0x20);
        if (line.status == TLineStatus::Present)
            return QColor(0x70, 0x70, 0x70);
        if (index.column() == colImporto && line.cents < 0)
            return QColor(Qt::red);
    }
    return {};
}

QVariant TStatementModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles{QStringLiteral("Riga"),        QStringLiteral("Data"),
                                    QStringLiteral("Descrizione"), QStringLiteral("Controparte"),
                                    QStringLiteral("Importo"),     QStringLiteral("Stato")};
    // value() yields an empty string for a section past the six titles.
    return titles.value(section);
}

TfrmImportaMovimenti::TfrmImportaMovimenti(QWidget* parent)
    : TfrmImporta(parent,
                  {QStringLiteral("TfrmImportaMovimenti"), kTitle,
                   QStringLiteral("Importazione dei movimenti da un estratto conto (CSV oppure OFX)."),
                   QStringLiteral("grdRighe"),
                   QStringLiteral("Sceglie il file dell'estratto conto da importare."),
                   QStringLiteral("Aggiunge in archivio i movimenti nuovi.")})
{
    QGridLayout* fields = fieldsLayout();
    fields->addWidget(new QLabel(QStringLiteral("File:"), this), 0, 0);
    lblFileName = new QLabel(this);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    fields->addWidget(lblFileName, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Intestatario del conto:"), this), 1, 0);
    txtIntestatario = new QLineEdit(this);
    txtIntestatario->setObjectName(QStringLiteral("txtIntestatario"));
    txtIntestatario->setMaxLength(50);
    // Pre-filled with the holder saved at the last confirmed import.
    txtIntestatario->setText(RememberedHolder());
    fields->addWidget(WrapHighlight(txtIntestatario, QStringLiteral("Intestatario")), 1, 1);

    // Created without a parent; the scroll area takes ownership in setWidget.
    panColonne = new QWidget;
    panColonne->setObjectName(QStringLiteral("panColonne"));
    m_columns = new QHBoxLayout(panColonne);
    m_columns->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(panColonne);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(70);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    extrasLayout()->addWidget(scroll);

    m_model = new TStatementModel(this);
    // Bound once here; loadFile and columnChanged bind the list again after replacing its content,
    // so views reset.
    m_model->setLines(&m_statement.lines());
    grdRighe = grid();
    setGridModel(m_model, {60, 100, 460, 220, 110, 110});
    finishLayout();
}

// The screen lives on the stack and is shown modally only if isStatement() holds after the file
// choice.
void TfrmImportaMovimenti::Open(QWidget* owner)
{
    TfrmImportaMovimenti screen(owner);
    screen.cmdScegliClick();
    if (!screen.m_statement.isStatement())
        return;
    ExecModal(screen);
}

void TfrmImportaMovimenti::cmdScegliClick()
{
    const QString path = TServices::instance().chooseFile(
        this, QStringLiteral("Importa estratto conto"), TServices::instance().installDir(),
        QStringLiteral("Estratti conto (*.csv *.txt *.ofx *.qfx);;Tutti i file (*)"));
    // An empty path leaves the current statement and preview as they were.
    if (!path.isEmpty())
        loadFile(path);
}

bool TfrmImportaMovimenti::loadFile(const QString& path)
{
    // Cleared first so a failed load does not show the previous file's count of unreadable archive
    // records.
    m_archiveSkipped = 0;
    const bool opened = m_statement.load(path, Today().year());
    // load returns true for any file it could read, so opened without isStatement means a readable
    // file that is no statement, which gets kNotStatement rather than kUnreadableFile.
    bool usable = opened && m_statement.isStatement();
    if (usable) {
        usable = markPresentLines();
    } else {
        // An empty list leaves an empty grid instead of lines from an unusable file.
        m_statement.lines().clear();
        ShowWarning(this, opened ? kNotStatement : kUnreadableFile);
    }
    lblFileName->setText(usable ? QFileInfo(path).absoluteFilePath() : QString());
    m_model->setLines(&m_statement.lines());
    buildColumnChoices();
    showSummary();
    // Confirm stays enabled only when the lines were read and compared with the archives.
    cmdConferma->setEnabled(usable);
    return usable;
}

bool TfrmImportaMovimenti::markPresentLines()
{
    try {
        // On an archive error the lines are emptied, so nothing uncompared can be appended later.
        m_archiveSkipped = MarkPresentLines(m_statement.lines());
        return true;
    } catch (const EArchiveError&) {
        m_statement.lines().clear();
        ShowError(this, kArchiveFailure);
        return false;
    }
}

void TfrmImportaMovimenti::buildColumnChoices()
{
    // The drop-downs are deleted first, then each box that held them; the stretch item has no
    // widget and deleting a null pointer does nothing.
    qDeleteAll(cboColonne);
    cboColonne.clear();
    while (QLayoutItem* item = m_columns->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // OFX statements have no columns to assign.
    if (m_statement.kind() != TStatement::Csv)
        return;
    const QStringList roles = ColumnRoleNames();
    for (int i = 0; i < m_statement.header().size(); ++i) {
        auto* box = new QWidget(panColonne);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 6, 0);
        column->setSpacing(2);
        column->setAlignment(Qt::AlignTop);
        auto* caption = new QLabel(m_statement.header().at(i), box);
        caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
        column->addWidget(caption);
        auto* choice = new QComboBox(box);
        choice->setObjectName(QStringLiteral("cboColonna%1").arg(i + 1));
        choice->setAccessibleName(QStringLiteral("Colonna %1 (%2)")
                                      .arg(i + 1)
                                      .arg(m_statement.header().at(i)));
        choice->addItems(roles);
        // The role's enum value is its index in ColumnRoleNames; a column past the mapping's end
        // gets the enum's zero value, the first entry.
        choice->setCurrentIndex(int(m_statement.mapping().value(i)));
        column->addWidget(choice);
        m_columns->addWidget(box);
        cboColonne.append(choice);
        // Connected after the initial selection, so filling the drop-downs does not trigger
        // columnChanged.
        connect(choice, &QComboBox::currentIndexChanged, this,
                &TfrmImportaMovimenti::columnChanged);
    }
    m_columns->addStretch();
    // Made after the grid, the drop-downs would come after it on Tab.
    QWidget* previous = txtIntestatario;
    for (QComboBox* choice : cboColonne) {
        setTabOrder(previous, choice);
        previous = choice;
    }
    setTabOrder(previous, grdRighe);
}

void TfrmImportaMovimenti::columnChanged()
{
    // Column i takes the role of drop-down i, so the mapping always has the header's width.
    QList<TColumnRole> mapping;
    for (const QComboBox* choice : cboColonne)
        mapping.append(TColumnRole(choice->currentIndex()));
    // The model is detached while setMapping rebuilds the list, so the view never reads it
    // half-built.
    m_model->setLines(nullptr);
    m_statement.setMapping(mapping);
    // On failure the lines are left empty and the error has already been shown.
    markPresentLines();
    m_model->setLines(&m_statement.lines());
    showSummary();
}

void TfrmImportaMovimenti::showSummary()
{
    const TCounts counts = countLines(m_statement.lines());
    QString text = QStringLiteral("Righe: %1    Nuove: %2    Già presenti: %3    Illeggibili: %4")
                       .arg(m_statement.lines().size())
                       .arg(counts.fresh)
                       .arg(counts.present)
                       .arg(counts.unreadable);
    // Records of the archive that could not be compared with the lines.
    if (m_archiveSkipped > 0)
        text += QStringLiteral("    Schede illeggibili in archivio: %1").arg(m_archiveSkipped);
    lblRiepilogo->setText(text);
}

void TfrmImportaMovimenti::cmdConfermaClick()
{
    // A holder of blanks only counts as missing.
    const QString holder = TrimText(txtIntestatario->text());
    if (holder.isEmpty()) {
        ShowWarning(this, kHolderMissing);
        txtIntestatario->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The holder and mapping are saved before the archives are touched, even if the import then
    // fails.
    RememberHolder(holder);
    if (m_statement.kind() == TStatement::Csv)
        RememberMapping(m_statement.header(), m_statement.mapping());

    QList<TStatementLine>& lines = m_statement.lines();
    TImportResult result;
    bool failed = false;
    try {
        // Another copy of the program may have added some of them meanwhile.
        m_archiveSkipped = MarkPresentLines(lines);
        const QList<TCausaleTemplate> causali = LoadCausali();
        // The gate's total is the New count after the fresh comparison, matching what
        // AppendNewLines will write.
        TProgressGate gate(this, QStringLiteral("Importazione dei movimenti in corso..."),
                           countLines(lines).fresh);
        // The step callback returns false when the user stops the gate; AppendNewLines then sets
        // result.stopped.
        result = AppendNewLines(lines, holder, causali,
                                [&gate](int done) { return gate.step(done); });
    } catch (const EArchiveError&) {
        failed = true;
    }
    // Repainted even after a failure, since statuses may have changed before the exception.
    m_model->refresh();
    showSummary();
    if (failed) {
        ShowError(this, kArchiveFailure);
        return;
    }
    // Added lines are Present afterwards, so subtracting them leaves those present before: 10
    // lines, 3 already present, 6 added, 1 unreadable give 9 − 6 = 3.
    const TCounts counts = countLines(lines);
    ShowInfo(this, QStringLiteral("%1\r\n\r\nMovimenti aggiunti: %2\r\n"
                                  "Movimenti già presenti: %3\r\nRighe illeggibili: %4")
                       .arg(result.stopped ? QStringLiteral("Importazione interrotta.")
                                           : QStringLiteral("Importazione completata."))
                       .arg(result.added)
                       .arg(counts.present - result.added)
                       .arg(counts.unreadable));
}
