/*
 * Holds the bank statement import screen, the model and status texts for its lines, and the
 * delegate that edits a line's choice. The screen loads a CSV or OFX statement into m_statement
 * and matches its lines against the archive, which sets each line's status and fills m_dues.
 * TStatementModel shows the statement's lines and the dues through pointers it does not own, and
 * every change to them is wrapped in a detach and re-attach. For CSV files a row of drop-downs
 * maps each column to a role; changing one re-maps and re-matches. On confirm, presence is checked
 * again, the import runs and a report is shown.
 */
#include "banking/importamovimenti.h"

#include "ui/exportscreen.h"
#include "storage/recordfile.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "ui/widgets.h"
#include "storage/importsettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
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

enum TColumn { colRiga, colData, colDescrizione, colControparte, colImporto, colStato, kColumns };

// One counter per status group; Skip and Changed share the skip counter.
struct TCounts {
    int fresh = 0;
    int settle = 0;
    int present = 0;
    int skip = 0;  // not to be imported, or left because their card changed
    int unreadable = 0;
    int summary = 0;
};

// Each status named in the switch adds to exactly one counter.
TCounts countLines(const QList<TStatementLine>& lines)
{
    TCounts counts;
    for (const TStatementLine& line : lines) {
        switch (line.status) {
        case TLineStatus::New: ++counts.fresh; break;
        case TLineStatus::Settle: ++counts.settle; break;
        case TLineStatus::Present: ++counts.present; break;
        case TLineStatus::Skip:
        case TLineStatus::Changed: ++counts.skip; break;
        case TLineStatus::Unreadable: ++counts.unreadable; break;
        case TLineStatus::Summary: ++counts.summary; break;
        }
    }
    return counts;
}

} // namespace

// Unreadable breaks out to the text after the switch, which also answers any value the switch does
// not name.
QString LineStatusText(TLineStatus status)
{
    switch (status) {
    case TLineStatus::New: return QStringLiteral("Nuovo");
    case TLineStatus::Present: return QStringLiteral("Già presente");
    case TLineStatus::Summary: return QStringLiteral("Riga di riepilogo");
    case TLineStatus::Settle: return QStringLiteral("Salda scheda");
    case TLineStatus::Skip: return QStringLiteral("Non importare");
    case TLineStatus::Changed: return QStringLiteral("Scheda cambiata: non saldata");
    case TLineStatus::Unreadable: break;
    }
    return QStringLiteral("Illeggibile");
}

QString LineStatusText(const TStatementLine& line)
{
    // An unreadable line with a reason reads e.g. "Illeggibile: " followed by the reason.
    if (line.status == TLineStatus::Unreadable && !line.reason.isEmpty())
        return LineStatusText(line.status) + QStringLiteral(": ") + line.reason;
    // A new line with candidates reads "Nuovo (1 possibile)" for one and e.g. "Nuovo (3
    // possibili)" for three.
    if (line.status == TLineStatus::New && !line.candidates.isEmpty())
        return QStringLiteral("Nuovo (%1 %2)")
            .arg(line.candidates.size())
            .arg(line.candidates.size() == 1 ? QStringLiteral("possibile")
                                             : QStringLiteral("possibili"));
    return LineStatusText(line.status);
}

TStatementModel::TStatementModel(QObject* parent)
    : TImportModel({QStringLiteral("Riga"), QStringLiteral("Data"), QStringLiteral("Descrizione"),
                    QStringLiteral("Controparte"), QStringLiteral("Importo"), QStringLiteral("Stato")}, parent)
{
}

// Neither list is owned; the reset makes views re-read both pointers.
void TStatementModel::setLines(QList<TStatementLine>* lines, const QList<TDuePayment>* dues)
{
    beginResetModel();
    m_lines = lines;
    m_dues = dues;
    endResetModel();
}

Qt::ItemFlags TStatementModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the Stato cell of a choosable line, with both lists attached and the row in range,
    // becomes editable.
    if (index.column() != colStato || !m_lines || !m_dues || index.row() >= m_lines->size())
        return flags;
    if (IsChoosable(m_lines->at(index.row()).status))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TStatementModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Going through flags() also rejects every cell once the lines are detached, so m_lines is
    // non-null below.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // value is the combo index chosen for the line.
    SetLineChoice(*m_lines, index.row(), value.toInt());
    // Another line may have lost the card it was to settle.
    emit dataChanged(this->index(0, colStato), this->index(rowCount() - 1, colStato));
    // The screen connects this to showSummary, so the counts follow each choice.
    emit choiceChanged();
    return true;
}

namespace {

// Arrows on the closed drop-down move through the choices (and signal
// each); only a choice picked from its open list closes the cell at once.
class TChoiceBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    bool pickedFromList() const { return m_listClosing; }
    // The flag is raised while the list closes and lowered on the next event-loop turn, so an
    // activated signal emitted during the close sees it set, while arrow keys on a closed box see
    // it clear.
    void hidePopup() override
    {
        // The choice picked from the list is signalled right after.
        m_listClosing = true;
        QComboBox::hidePopup();
        QTimer::singleShot(0, this, [this] { m_listClosing = false; });
    }

private:
    bool m_listClosing = false;
};

} // namespace

QWidget* TChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex& index) const
{
    auto* box = new TChoiceBox(parent);
    box->setObjectName(QStringLiteral("cboStato"));
    box->setAccessibleName(QStringLiteral("Stato"));
    // The items are the line's choices from the UserRole data, i.e. LineChoices.
    box->addItems(index.data(Qt::UserRole).toStringList());
    // Picked from the list, the choice is taken and the cell closed.
    connect(box, &QComboBox::activated, this, [this, box] {
        if (!box->pickedFromList())
            return;
        // createEditor is const, but emitting commitData and closeEditor needs a non-const
        // delegate.
        auto* self = const_cast<TChoiceDelegate*>(this);
        emit self->commitData(box);
        emit self->closeEditor(box);
    });
    // Remembers the box so the screen can open its list and tell whether an editor exists.
    m_editor = box;
    return box;
}

void TChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The EditRole value is the line's current choice index, so the box opens on it.
    static_cast<QComboBox*>(editor)->setCurrentIndex(index.data(Qt::EditRole).toInt());
}

void TChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const
{
    // Stores the box's index; TStatementModel::setData applies it with SetLineChoice.
    model->setData(index, static_cast<QComboBox*>(editor)->currentIndex(), Qt::EditRole);
}

int TStatementModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_lines ? 0 : int(m_lines->size());
}

QVariant TStatementModel::data(const QModelIndex& index, int role) const
{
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
        case colStato: return LineStatusText(line);
        default: return {};
        }
    }
    // EditRole and UserRole answer only for the Stato column.
    if (index.column() == colStato && role == Qt::EditRole)
        return LineChoice(line);
    if (index.column() == colStato && role == Qt::UserRole)
        return m_dues ? LineChoices(line, *m_dues) : QStringList();
    if (role == Qt::TextAlignmentRole && (index.column() == colImporto || index.column() == colRiga))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // Unreadable and Changed are coloured as refused; Present, Summary and Skip as left out;
    // Settle as settling, but only in the Stato cell; everything else as new. A negative amount is
    // flagged only in the amount column.
    if (role == Qt::ForegroundRole) {
        TTone tone = TTone::New;
        if (line.status == TLineStatus::Unreadable || line.status == TLineStatus::Changed)
            tone = TTone::Refused;
        else if (line.status == TLineStatus::Present || line.status == TLineStatus::Summary
                 || line.status == TLineStatus::Skip)
            tone = TTone::LeftOut;
        else if (line.status == TLineStatus::Settle && index.column() == colStato)
            tone = TTone::Settles;
        return toneColour(tone, index.column() == colImporto && line.cents < 0);
    }
    return {};
}

TfrmImportaMovimenti::TfrmImportaMovimenti(QWidget* parent)
    : TfrmImporta(parent,
                  {QStringLiteral("TfrmImportaMovimenti"), kTitle,
                   QStringLiteral("Importazione dei movimenti da un estratto conto (CSV oppure OFX)."),
                   QStringLiteral("grdRighe"),
                   QStringLiteral("Sceglie il file dell'estratto conto da importare."),
                   QStringLiteral("Aggiunge in archivio i movimenti nuovi e salda le schede scelte.")})
{
    QGridLayout* fields = fieldsLayout();
    fields->addWidget(new QLabel(QStringLiteral("Intestatario del conto:"), this), 1, 0);
    txtIntestatario = new QLineEdit(this);
    txtIntestatario->setObjectName(QStringLiteral("txtIntestatario"));
    txtIntestatario->setMaxLength(50);
    txtIntestatario->setText(RememberedHolder());
    fields->addWidget(WrapHighlight(txtIntestatario, QStringLiteral("Intestatario")), 1, 1);
    setHolderInput(txtIntestatario);

    // Created without a parent; the scroll area's setWidget takes ownership of it.
    panColonne = new QWidget;
    panColonne->setObjectName(QStringLiteral("panColonne"));
    m_columns = new QHBoxLayout(panColonne);
    m_columns->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(panColonne);
    scroll->setWidgetResizable(true);
    // A fixed 70 px strip that scrolls sideways when there are many columns.
    scroll->setFixedHeight(70);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    extrasLayout()->addWidget(scroll);

    m_model = new TStatementModel(this);
    // The model points at the statement's lines and m_dues; loadFile and columnChanged re-attach
    // it after each change.
    m_model->setLines(&m_statement.lines(), &m_dues);
    connect(m_model, &TStatementModel::choiceChanged, this, &TfrmImportaMovimenti::showSummary);
    grdRighe = grid();
    setGridModel(m_model, {50, 90, 400, 190, 100, 240});
    m_choices = new TChoiceDelegate(this);
    // The delegate covers only Stato; besides a double click, the eventFilter below opens it from
    // the keyboard.
    grdRighe->setItemDelegateForColumn(colStato, m_choices);
    grdRighe->setEditTriggers(QAbstractItemView::DoubleClicked);
    grdRighe->installEventFilter(this);
    grdRighe->setToolTip(QStringLiteral(
        "Invio, F2 o Alt+Giù: sceglie che cosa fare della riga (Nuovo, Salda, Non importare)."));
    finishLayout();
}

// With the lines detached, flags() reports the Stato cells as not editable, so a late setData from
// the editor returns false without touching the lines.
TfrmImportaMovimenti::~TfrmImportaMovimenti()
{
    // An open drop-down commits as it goes, after the lines are gone.
    m_model->setLines(nullptr);
}

void TfrmImportaMovimenti::Open(QWidget* owner)
{
    // The screen is shown only when the chosen file was recognised as a statement; cancelling the
    // choice or a file that fails leaves it unshown.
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
    if (!path.isEmpty() && loadFile(path))
        focusAfterChoice();
}

bool TfrmImportaMovimenti::loadFile(const QString& path)
{
    m_archiveSkipped = 0;
    const bool opened = m_statement.load(path, Today().year());
    // A file that could not be opened gets the unreadable message; one that opened but is not a
    // statement gets kNotStatement. Either way the lines are cleared and the screen stays
    // unusable; when the archive match fails, usable also turns false.
    bool usable = opened && m_statement.isStatement();
    if (usable) {
        usable = markPresentLines();
    } else {
        m_statement.lines().clear();
        ShowWarning(this, opened ? kNotStatement : kUnreadableFile);
    }
    // The path is shown only for a usable file.
    lblFileName->setText(usable ? QFileInfo(path).absoluteFilePath() : QString());
    m_model->setLines(&m_statement.lines(), &m_dues);
    buildColumnChoices();
    showSummary();
    cmdConferma->setEnabled(usable);
    return usable;
}

bool TfrmImportaMovimenti::markPresentLines()
{
    try {
        // MatchStatementLines returns how many archive records it could not compare. On an archive
        // error both lists are emptied, so the grid shows no lines after a partial match.
        m_archiveSkipped = MatchStatementLines(m_statement.lines(), m_dues);
        return true;
    } catch (const EArchiveError&) {
        m_statement.lines().clear();
        m_dues.clear();
        ShowError(this, kArchiveFailure);
        return false;
    }
}

void TfrmImportaMovimenti::buildColumnChoices()
{
    // The combos are deleted and the list cleared before the layout items go, so no pointer in
    // cboColonne survives. The strip is rebuilt from scratch on every load and stays empty for
    // non-CSV files.
    qDeleteAll(cboColonne);
    cboColonne.clear();
    while (QLayoutItem* item = m_columns->takeAt(0)) {
        delete item->widget();
        delete item;
    }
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
        // Each combo starts on the role the mapping gives column i; a column past the mapping's
        // end gets the default role, i.e. index 0.
        choice->setCurrentIndex(int(m_statement.mapping().value(i)));
        column->addWidget(choice);
        m_columns->addWidget(box);
        cboColonne.append(choice);
        // Connected only after the initial setCurrentIndex, so building the strip does not trigger
        // columnChanged.
        connect(choice, &QComboBox::currentIndexChanged, this,
                &TfrmImportaMovimenti::columnChanged);
    }
    // The stretch keeps the column boxes packed to the left.
    m_columns->addStretch();
    // Made after the grid, the drop-downs would come after it on Tab.
    QWidget* previous = txtIntestatario;
    for (QComboBox* choice : cboColonne) {
        // Chains the Tab order: holder, then each column in turn, then the grid.
        setTabOrder(previous, choice);
        previous = choice;
    }
    setTabOrder(previous, grdRighe);
}

void TfrmImportaMovimenti::columnChanged()
{
    // Each combo's index is cast straight to TColumnRole, so the order of ColumnRoleNames must
    // follow the role values.
    QList<TColumnRole> mapping;
    for (const QComboBox* choice : cboColonne)
        mapping.append(TColumnRole(choice->currentIndex()));
    // Detached while the lines are rebuilt; if the match fails, markPresentLines has already
    // emptied them and shown the error, and the empty lines are re-attached.
    m_model->setLines(nullptr);
    m_statement.setMapping(mapping);
    markPresentLines();
    m_model->setLines(&m_statement.lines(), &m_dues);
    showSummary();
}

void TfrmImportaMovimenti::showSummary()
{
    // Righe counts every line, summary lines included: e.g. 12 lines with 2 summaries show "Righe:
    // 12" and "Riepilogo: 2".
    const TCounts counts = countLines(m_statement.lines());
    QString text = QStringLiteral("Righe: %1    Nuove: %2    Da saldare: %3    Già presenti: %4"
                                  "    Non importate: %5    Illeggibili: %6")
                       .arg(m_statement.lines().size())
                       .arg(counts.fresh)
                       .arg(counts.settle)
                       .arg(counts.present)
                       .arg(counts.skip)
                       .arg(counts.unreadable);
    if (counts.summary > 0)
        text += QStringLiteral("    Riepilogo: %1").arg(counts.summary);
    // Records of the archive that could not be compared with the lines.
    if (m_archiveSkipped > 0)
        text += QStringLiteral("    Schede illeggibili in archivio: %1").arg(m_archiveSkipped);
    lblRiepilogo->setText(text);
}

void TfrmImportaMovimenti::cmdConfermaClick()
{
    if (!requireHolder(kHolderMissing))
        return;
    const QString holder = TrimText(txtIntestatario->text());
    // The holder is remembered, and for CSV files so are the header and the current mapping.
    RememberHolder(holder);
    if (m_statement.kind() == TStatement::Csv)
        RememberMapping(m_statement.header(), m_statement.mapping());

    QList<TStatementLine>& lines = m_statement.lines();
    TImportResult result;
    const bool finished = runImport(
        [&] {
            // Another copy of the program may have added some of them meanwhile.
            m_archiveSkipped = MarkPresentLines(lines);
            const QList<TCausaleTemplate> causali = LoadCausali();
            const TCounts before = countLines(lines);
            TProgressGate gate(this, QStringLiteral("Importazione dei movimenti in corso..."),
                               before.fresh + before.settle);
            result = ImportStatementLines(lines, m_dues, holder, causali,
                                          [&gate](int done) { return gate.step(done); });
        },
        [this] { showSummary(); });
    if (!finished)
        return;
    const TCounts counts = countLines(lines);
    // Worked example: after the import, 10 present, 4 added, 2 settled, 1 skip and 1 unreadable
    // give 10 - 4 - 2 + 1 + 1 = 6 skipped lines; summary lines are not counted.
    const int skipped = counts.present - result.added - result.settled + counts.skip
                        + counts.unreadable;
    QString text = QStringLiteral("%1\r\n\r\nMovimenti aggiunti: %2\r\nMovimenti saldati: %3\r\n"
                                  "Righe saltate: %4")
                       .arg(closingHead(result.stopped))
                       .arg(result.added)
                       .arg(result.settled)
                       .arg(skipped);
    // Lists the line numbers of lines left because the card to settle had changed, e.g. "3, 17".
    if (!result.changed.isEmpty()) {
        QStringList numbers;
        for (const int line : std::as_const(result.changed))
            numbers << QString::number(line);
        text += QStringLiteral("\r\n\r\nLe schede da saldare sono state cambiate nel frattempo; "
                               "righe lasciate: %1")
                    .arg(numbers.join(QStringLiteral(", ")));
    }
    ShowInfo(this, text);
}

bool TfrmImportaMovimenti::openChoice(bool popup)
{
    // With no current cell, row 0 is used; the current cell moves to Stato only when that row is
    // choosable.
    const int row = grdRighe->currentIndex().isValid() ? grdRighe->currentIndex().row() : 0;
    const QModelIndex cell = m_model->index(row, colStato);
    if (!(m_model->flags(cell) & Qt::ItemIsEditable))
        return false;
    grdRighe->setCurrentIndex(cell);
    grdRighe->edit(cell);
    if (popup && m_choices->editor())
        m_choices->editor()->showPopup();
    // Returns whether an editor now exists, which the filter uses to decide whether the key was
    // handled.
    return m_choices->editor() != nullptr;
}

bool TfrmImportaMovimenti::eventFilter(QObject* watched, QEvent* event)
{
    // Keys the open drop-down leaves (Enter that closes it) come up here.
    const bool choosing = m_choices->editor() && m_choices->editor()->isVisible();
    if (watched == grdRighe && event->type() == QEvent::KeyPress && !choosing) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is ignored, so keypad Enter and arrows act like the main keys.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && mods == Qt::AltModifier)
            return openChoice(true);
        if ((key->key() == Qt::Key_F2 || key->key() == Qt::Key_Return
             || key->key() == Qt::Key_Enter)
            && mods == Qt::NoModifier)
            return openChoice(false);
        // A letter typed opens the drop-down on the next choice it starts.
        if ((mods & ~Qt::ShiftModifier) == Qt::NoModifier && !key->text().isEmpty()
            && key->text().at(0).isLetter() && openChoice(false)) {
            QComboBox* box = m_choices->editor();
            for (int step = 1; step <= box->count(); ++step) {
                const int i = (box->currentIndex() + step) % box->count();
                if (box->itemText(i).startsWith(key->text(), Qt::CaseInsensitive)) {
                    box->setCurrentIndex(i);
                    break;
                }
            }
            // The key counts as handled once the editor is open, even if no item starts with the
            // letter.
            return true;
        }
    }
    // Every other event, and every key not matched above, goes to the base screen's filter.
    return TfrmImporta::eventFilter(watched, event);
}
