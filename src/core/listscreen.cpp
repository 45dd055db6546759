/*
 * Builds the Qt widgets over the list logic: a model holding list lines, a list panel with the
 * "Trova" find, a printed report and a double-click choice, a panel of search criteria, and two
 * dialogs that host them. A dialog fills its panel by handing a path and a TListSource to
 * TListPanel::load, which runs FillList and either replaces the model's lines or reports failure
 * with false, leaving the list as it was. In the search dialog a stacked layout shows the criteria
 * panel first; showResult loads the matching records and switches to the list panel. The dialogs'
 * showEvent and done run FormShow and FormClose on each program-made show and each close, so the
 * lists are cleared between uses.
 */
#include "core/listscreen.h"

#include "core/inputrules.h"
#include "core/recordfile.h"
#include "core/report.h"
#include "core/services.h"
#include "core/widgets.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// A fixed-pitch font, so fields that the line layouts pad with blanks to a width stay in aligned
// columns from line to line.
QFont listFont(int pointSize)
{
    QFont font;
    font.setFamilies(MonospaceFamilies());
    font.setPointSize(pointSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

QLabel* staticLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// A label in crimson (the double-click hint), a waiting note and the like.
QLabel* MakeNote(QWidget* parent, const QString& name, const QString& text, const QString& color)
{
    QLabel* label = staticLabel(parent, name, text);
    // The colour is set by a style sheet on this label alone, so other labels keep the palette's
    // text colour.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    return label;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumWidth(100);
    return b;
}

} // namespace

void TListModel::setLines(TListLines lines, bool sorted)
{
    // The reset brackets the swap, so attached views drop their rows and selection before the
    // lines change and read the new count afterwards.
    beginResetModel();
    m_lines = std::move(lines);
    if (sorted)
        m_lines.sort();
    endResetModel();
}

void TListModel::clear()
{
    setLines({}, false);
}

void TListModel::setRowSize(QSize size)
{
    // A reset is skipped when the size is unchanged, since it would clear the view's selection for
    // nothing.
    if (size == m_rowSize)
        return;
    beginResetModel();
    m_rowSize = size;
    endResetModel();
}

int TListModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : m_lines.size();
}

QVariant TListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_lines.text(index.row());
    case RecordRole:
        return m_lines.record(index.row());
    case Qt::SizeHintRole:
        // With no valid size set, an empty QVariant lets the view's delegate measure the row
        // itself.
        return m_rowSize.isValid() ? QVariant(m_rowSize) : QVariant();
    default:
        return {};
    }
}

TListPanel::TListPanel(const TListKind& kind, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_model(new TListModel(this))
{
    setObjectName(QStringLiteral("panLista"));
    lblRigo01 = staticLabel(this, QStringLiteral("lblRigo01"),
                            QStringLiteral("Immettere una o più parole consecutive presenti nella "
                                           "scheda in elenco da cercare e premere il pulsante "
                                           "Trova."));
    lblRigo02 = staticLabel(this, QStringLiteral("lblRigo02"),
                            QStringLiteral("Per spostarsi sulla voce successiva contenente la "
                                           "stessa chiave di ricerca, fare di nuovo clic su "
                                           "Trova."));
    txtTrova = new QLineEdit(this);
    txtTrova->setObjectName(QStringLiteral("txtTrova"));
    btnTrova = button(this, QStringLiteral("btnTrova"), QStringLiteral("Trova"));
    SetEnterTarget(txtTrova, btnTrova);

    lstRecords = new QListView(this);
    lstRecords->setObjectName(QStringLiteral("lstRecords"));
    // Uniform item sizes make the view rely on one row's size hint, which TListModel::setRowSize
    // supplies for every row.
    lstRecords->setModel(m_model);
    lstRecords->setUniformItemSizes(true);
    lstRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    lstRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstRecords->setTextElideMode(Qt::ElideNone);
    lstRecords->setWordWrap(false);
    lstRecords->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    lstRecords->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lstRecords->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lstRecords->setFont(listFont(kind.pointSize));
    QPalette palette = lstRecords->palette();
    palette.setColor(QPalette::Text, Qt::black);
    lstRecords->setPalette(palette);
    // The filter is on the viewport, since that is the widget that receives the mouse events over
    // the rows.
    lstRecords->viewport()->installEventFilter(this);
    updateRowSize();

    lblRigo03 = MakeNote(this, QStringLiteral("lblRigo03"),
                         QStringLiteral("Per richiamare i dati di una scheda, selezionarla con un "
                                        "doppio clic."),
                         QStringLiteral("#dc143c"));
    lblIlleggibili = MakeNote(this, QStringLiteral("lblIlleggibili"), QString(),
                              QStringLiteral("#8b0000"));
    lblIlleggibili->hide();

    btnStampa = button(this, QStringLiteral("btnStampa"), kind.printText);
    btnChiudi = button(this, kind.closeName, kind.closeText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(lblRigo01);
    layout->addWidget(lblRigo02);
    auto* find = new QHBoxLayout;
    find->addWidget(txtTrova, 1);
    find->addWidget(btnTrova);
    layout->addLayout(find);
    layout->addWidget(lstRecords, 1);
    layout->addWidget(lblRigo03);
    layout->addWidget(lblIlleggibili);
    m_below = new QVBoxLayout;
    m_below->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_below);
    auto* buttons = new QHBoxLayout;
    if (kind.countLabel) {
        lblTrovate = new QLabel(kCountDesignText, this);
        lblTrovate->setObjectName(QStringLiteral("lblTrovate"));
        buttons->addWidget(lblTrovate);
    }
    buttons->addStretch(1);
    buttons->addWidget(btnStampa);
    buttons->addWidget(btnChiudi);
    layout->addLayout(buttons);

    connect(btnTrova, &QPushButton::clicked, this, &TListPanel::btnTrovaClick);
}

void TListPanel::updateRowSize()
{
    const QFontMetrics metrics(lstRecords->font());
    // The width of 'M' times the longest line's length gives the pixel width of the longest line
    // in this fixed-pitch font. For example, with an advance of 8 and a longest line of 50
    // characters, chars is 400; a rowWidth of 500 gives rows of 500, a rowWidth of 300 gives 412.
    // Rows are neither wrapped nor elided, so this width also sets how far the horizontal scroll
    // bar reaches.
    const int chars = metrics.horizontalAdvance(QLatin1Char('M')) * m_model->longestLine();
    m_model->setRowSize(QSize(std::max(m_kind.rowWidth, chars + 12), metrics.height() + 2));
}

void TListPanel::reset()
{
    // Clearing the shared key makes the next "Trova" start a new find instead of moving on to the
    // next line with the previous key.
    if (m_kind.forgetKeyOnShow)
        LastFindKey(m_kind.name).clear();
    txtTrova->clear();
    if (rowCount() > 0)
        selectRow(0);
}

bool TListPanel::load(const QString& path, const TListSource& source)
{
    TListFill fill;
    try {
        fill = FillList(path, source);
    } catch (const EArchiveError&) {
        return false;
    }
    setLines(std::move(fill));
    return true;
}

void TListPanel::setLines(TListFill fill)
{
    m_model->setLines(std::move(fill.lines), m_kind.sorted);
    updateRowSize();
    // The unreadable note is shown only when at least one record was skipped; UnreadableText gives
    // empty text for zero.
    lblIlleggibili->setText(UnreadableText(fill.unreadable));
    lblIlleggibili->setVisible(fill.unreadable > 0);
    if (lblTrovate)
        lblTrovate->setText(CountText(rowCount()));
}

void TListPanel::clear()
{
    m_model->clear();
    lblIlleggibili->clear();
    lblIlleggibili->hide();
}

int TListPanel::rowCount() const
{
    return m_model->rowCount();
}

int TListPanel::selectedRow() const
{
    const QModelIndexList rows = lstRecords->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

int TListPanel::selectedRecord() const
{
    const int row = selectedRow();
    // 0 stands for no selection, since record numbers start at 1.
    return row < 0 ? 0 : m_model->recordAt(row);
}

void TListPanel::selectRow(int row)
{
    const QModelIndex index = m_model->index(row);
    lstRecords->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    lstRecords->scrollTo(index);
}

void TListPanel::btnTrovaClick()
{
    // The find works on the model's lines and updates the key that is shared by every panel of
    // this screen kind, so a later press continues from the selected row.
    const TFindOutcome outcome = FindInList(
        rowCount(), [this](int i) { return m_model->lineBytes(i); }, selectedRow(),
        txtTrova->text(), LastFindKey(m_kind.name));
    if (outcome.kind == TFindOutcome::TKind::EmptyList) {
        ShowPlain(this, kFindNotApplicable);
        return;
    }
    // A row is selected again when the find moved to another row or found a match on the same row,
    // which also scrolls it into view; when nothing was found the row is unchanged and the
    // selection is left alone.
    if (outcome.selected != selectedRow() || outcome.kind == TFindOutcome::TKind::Found)
        selectRow(outcome.selected);
}

bool TListPanel::print(const QString& title, const QString& document, const QStringList& closing)
{
    const int rows = rowCount();
    TListReport report;
    report.title = title;
    report.document = document;
    report.lineCount = rows + int(closing.size());
    // The list rows come first, then the closing lines; closing is captured by copy, so the report
    // does not depend on the caller's list.
    report.line = [this, rows, closing](int i) {
        return i < rows ? m_model->lineAt(i) : closing.at(i - rows);
    };
    report.footer = ListReportFooter(Today());
    return PrintListReport(window(), report);
}

void TListPanel::addBelowList(QWidget* widget)
{
    m_below->addWidget(widget);
}

bool TListPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left double click chooses a record; returning true keeps the view from also acting on
    // it.
    if (watched == lstRecords->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The press before it has selected the line under the pointer.
        emit chosen(selectedRecord());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

TCriteriaPanel::TCriteriaPanel(const QList<TCriterionDef>& defs, int columns, QWidget* parent)
    : QWidget(parent), m_defs(defs)
{
    setObjectName(QStringLiteral("panAvvio"));
    lblRigo04 = staticLabel(this, QStringLiteral("lblRigo04"),
                            QStringLiteral("Immettere nei campi prescelti una o più parole "
                                           "consecutive presenti nelle schede da trovare e premere "
                                           "il pulsante Cerca."));
    lblRigo05 = staticLabel(this, QStringLiteral("lblRigo05"),
                            QStringLiteral("Lasciare in bianco tutti gli altri campi."));
    lblRigo06 = staticLabel(this, QStringLiteral("lblRigo06"),
                            QStringLiteral("Per ogni ricerca è possibile utilizzare uno o più "
                                           "campi contemporaneamente."));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(lblRigo04);
    layout->addWidget(lblRigo05);
    layout->addWidget(lblRigo06);
    layout->addSpacing(8);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    // Rows per column, rounded up: 7 criteria in 2 columns give 4, so criterion 5 lands in column
    // 1, row 1. columns must be at least 1. Each column takes two grid columns, the caption in the
    // even one and the edit in the odd one, which is the only one that stretches.
    const int perColumn = int((defs.size() + columns - 1) / columns);
    QList<QWidget*> chain;
    for (qsizetype i = 0; i < defs.size(); ++i) {
        const TCriterionDef& def = defs.at(i);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(def.edit);
        m_edits.append(edit);
        chain.append(edit);
        auto* caption = new QLabel(def.caption, this);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int column = int(i) / perColumn;
        const int row = int(i) % perColumn;
        grid->addWidget(caption, row, column * 2);
        grid->addWidget(WrapHighlight(edit, def.edit.mid(3)), row, column * 2 + 1);
        grid->setColumnStretch(column * 2 + 1, 1);
    }
    layout->addLayout(grid);
    layout->addStretch(1);
    // The first edit is repeated after the last, so the chain passed to SetEnterChain leads from
    // the last edit back to the first.
    if (!chain.isEmpty())
        chain.append(chain.first());
    SetEnterChain(chain);

    lblAttendere = MakeNote(this, QStringLiteral("lblAttendere"),
                            QStringLiteral("Ricerca schede in corso. Attendere..."),
                            QStringLiteral("#1f4e8c"));
    lblAttendere->hide();
    btnCerca = button(this, QStringLiteral("btnCerca"), QStringLiteral("Cerca"));
    btnAnnulla = button(this, QStringLiteral("btnAnnulla"), QStringLiteral("Chiudi"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblAttendere);
    buttons->addStretch(1);
    buttons->addWidget(btnCerca);
    buttons->addWidget(btnAnnulla);
    layout->addLayout(buttons);

    // pressed comes before clicked, so the note is up before any search connected to clicked
    // begins; repaint draws it at once instead of waiting for the event loop.
    connect(btnCerca, &QPushButton::pressed, this, [this] {
        lblAttendere->show();
        lblAttendere->repaint();
    });
}

TCriteria TCriteriaPanel::criteria() const
{
    TCriteria criteria;
    for (qsizetype i = 0; i < m_defs.size(); ++i)
        criteria.add(m_defs.at(i).field, m_edits.at(i)->text());
    return criteria;
}

// Hands out the edits in creation order; there must be no more pointers than criteria, or at()
// goes out of range.
void TCriteriaPanel::bindEdits(std::initializer_list<QLineEdit**> members) const
{
    int i = 0;
    for (QLineEdit** member : members)
        *member = m_edits.at(i++);
}

TListSource CriteriaSource(const TRecordLayout& layout, const TCriteria& criteria,
                           const TLineLayout& line)
{
    TListSource source;
    source.layout = &layout;
    source.testFields = criteria.fields();
    // With no active criteria pick stays empty and every record is taken. The criteria are copied
    // into the lambda, while only a pointer to layout is kept, so layout must outlive the source.
    if (criteria.activeCount() > 0) {
        source.pick = [criteria](const QStringList& values) {
            return criteria.matches(values) ? TPick::take() : TPick::leave();
        };
    }
    source.lines = {line};
    return source;
}

TListDialog::TListDialog(QWidget* parent, const QString& caption)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(caption);
}

void TListDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore; only a show made by
    // the program centres the dialog and runs FormShow.
    if (!event->spontaneous()) {
        CenterWindow(this);
        FormShow();
    }
}

void TListDialog::done(int result)
{
    // accept, reject and Escape all end in done, so FormClose runs on every close and the lines
    // are not held until the next use.
    FormClose();
    QDialog::done(result);
}

void TListDialog::FormClose()
{
    // Checked because a dialog that never called addListPanel has no list.
    if (m_list)
        m_list->clear();
}

TListPanel* TListDialog::addListPanel(const TListKind& kind)
{
    auto* panel = new TListPanel(kind, this);
    m_list = panel;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 14);
    outer->addWidget(panel);
    connect(panel->btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    return panel;
}

void TListDialog::showSummary(TListPanel* panel, const QString& path, const TListSource& source)
{
    panel->reset();
    // On failure the panel keeps its earlier lines and the user gets the archive message; focus
    // goes to the find field either way.
    if (!panel->load(path, source))
        ShowPlain(this, kArchiveFailure);
    panel->txtTrova->setFocus();
}

TSearchDialog::TSearchDialog(QWidget* parent, const QString& caption,
                             const QList<TCriterionDef>& criteria, int columns,
                             const TListKind& kind)
    : TListDialog(parent, caption)
{
    panAvvio = new TCriteriaPanel(criteria, columns, this);
    panContainer = new TListPanel(kind, this);
    panContainer->setObjectName(QStringLiteral("panContainer"));

    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 14);
    m_panels = new QStackedLayout;
    m_panels->addWidget(panAvvio);
    m_panels->addWidget(panContainer);
    // The criteria panel is shown first; showResult switches to the list once a search has loaded.
    m_panels->setCurrentWidget(panAvvio);
    outer->addLayout(m_panels);

    connect(panAvvio->btnCerca, &QPushButton::clicked, this, &TSearchDialog::btnCercaClick);
    connect(panAvvio->btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(panContainer->btnStampa, &QPushButton::clicked, this, &TSearchDialog::btnStampaClick);
    connect(panContainer->btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(panContainer, &TListPanel::chosen, this, &TSearchDialog::lstRecordsDblClick);
}

void TSearchDialog::FormShow()
{
    panContainer->reset();
    panAvvio->firstEdit()->setFocus();
}

void TSearchDialog::FormClose()
{
    panContainer->clear();
    // Hidden here too, in case the dialog closes after Cerca was pressed but before showResult
    // ran.
    panAvvio->lblAttendere->hide();
}

bool TSearchDialog::showResult(const QString& path, const TListSource& source)
{
    const bool loaded = panContainer->load(path, source);
    // The waiting note shown on pressing Cerca is hidden whatever the outcome; on failure the
    // criteria panel stays in view so the search can be changed.
    panAvvio->lblAttendere->hide();
    if (!loaded) {
        ShowPlain(this, kArchiveFailure);
        return false;
    }
    m_panels->setCurrentWidget(panContainer);
    panContainer->txtTrova->clear();
    panContainer->txtTrova->setFocus();
    return true;
}
