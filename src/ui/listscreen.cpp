/*
 * Builds the list screens: a table model over the lines read from an archive, a delegate that ends
 * cut cells with an ellipsis, a panel that joins a find input, the table and its buttons, a panel
 * of search criteria, and the dialogs that host them. Data flows from FillList through
 * TListPanel::load and setLines into TListModel::setLines, after which measureColumns takes
 * natural widths and fitColumns spreads them over the viewport. A header click reaches
 * TListModel::sort, which keeps a row-to-line order that every accessor reads through lineOf.
 * TSearchDialog stacks the criteria panel over the list panel and shows the list only once
 * showResult has loaded it.
 */
#include "ui/listscreen.h"

#include "ui/inputrules.h"
#include "storage/recordfile.h"
#include "ui/report.h"
#include "storage/cp1252.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "ui/widgets.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedLayout>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Word-wrapped so long instructions fit the panel's width; the parent owns the label.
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
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    return label;
}

// The minimum width of 100 pixels keeps short captions from giving narrow buttons.
QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumWidth(100);
    return b;
}

} // namespace

// Runs inside a model reset so views drop every cached row; any column sort is forgotten, so rows
// show in line order again: sorted by text, by key, or left as read for Archive.
void TListModel::setLines(TListLines lines, TListColumns columns, TListOrder order)
{
    beginResetModel();
    m_lines = std::move(lines);
    m_columns = std::move(columns);
    m_order.clear();
    m_sortColumn = -1;
    m_descending = false;
    if (order == TListOrder::Text)
        m_lines.sort();
    else if (order == TListOrder::Key)
        m_lines.sortByKey();
    endResetModel();
}

void TListModel::clear()
{
    // Keeps the columns, so the header stays in place over an empty list.
    setLines({}, m_columns, TListOrder::Archive);
}

int TListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : m_lines.size();
}

int TListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns.count();
}

QString TListModel::cellAt(int row, int column) const
{
    // Goes through lineOf, so the row follows the current sort order, and decodes the cell's bytes
    // from cp1252.
    const QByteArrayView cell = m_columns.cell(m_lines, lineOf(row), column);
    return FromCp1252(cell.data(), int(cell.size()));
}

namespace {

Qt::Alignment alignmentOf(const TListColumns& columns, int column)
{
    // Amount columns are right-aligned so their digits line up; every other kind is left-aligned.
    return (columns.column(column).value == TLinePiece::TValue::Amount ? Qt::AlignRight
                                                                         : Qt::AlignLeft) |
           Qt::AlignVCenter;
}

} // namespace

QVariant TListModel::data(const QModelIndex& index, int role) const
{
    // An out-of-range index gives an empty variant instead of reading past the lines or columns.
    if (!index.isValid() || index.row() >= m_lines.size() || index.column() >= m_columns.count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellAt(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignmentOf(m_columns, index.column()));
    case RecordRole:
        return recordAt(index.row());
    case CutRole:
        return isCut(index.row(), index.column());
    default:
        return {};
    }
}

QVariant TListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the columns fall back to Qt's defaults.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.count())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.column(section).header;
    // "Da:" on screen, "Da" for a screen reader.
    if (role == Qt::AccessibleTextRole)
        return CaptionName(m_columns.column(section).header);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(m_columns, section));
    return {};
}

// The persistent indexes are read before the order changes and remapped after it, so the selection
// stays on its lines. Column -1, which the clearable indicator sends on a third click, drops the
// order; the same column in the other direction reverses the order already built; another column
// or direction builds a new one; the same column and direction keeps the order as it is.
void TListModel::sort(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The selection and the current row follow their lines.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> lines;
    for (const QModelIndex& index : before)
        lines.push_back(lineOf(index.row()));
    const bool descending = order == Qt::DescendingOrder;
    if (column < 0 || column >= m_columns.count()) {
        m_order.clear();
        column = -1;
    } else if (column == m_sortColumn && descending != m_descending) {
        std::reverse(m_order.begin(), m_order.end());  // the same column again
    } else if (column != m_sortColumn || descending != m_descending) {
        m_order = ColumnOrder(m_lines, m_columns, column, descending);
    }
    m_sortColumn = column;
    m_descending = descending;
    if (!before.isEmpty()) {
        std::vector<int> rowOf(size_t(m_lines.size()));
        for (int row = 0; row < m_lines.size(); ++row)
            rowOf[size_t(lineOf(row))] = row;
        QModelIndexList after;
        for (qsizetype i = 0; i < before.size(); ++i)
            after.append(index(rowOf[size_t(lines[size_t(i)])], before.at(i).column()));
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// A cut cell is one whose text was shortened. Asking for one pixel less than its full width makes
// elidedText put an ellipsis in place of its last letters, so the cut can be seen.
QString TListDelegate::shownText(const QModelIndex& index, const QFontMetrics& metrics)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty() || !index.data(TListModel::CutRole).toBool())
        return text;
    // Qt's own elision, to a hair narrower than the whole cut text: its
    // last letters give way to the ellipsis.
    return metrics.elidedText(text, Qt::ElideRight, metrics.horizontalAdvance(text) - 1);
}

void TListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base call fills the text first; only cut cells have it replaced.
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(TListModel::CutRole).toBool())
        option->text = shownText(index, option->fontMetrics);
}

// The filters on the find input and on the list are what turn Down, Enter and double clicks into
// the panel's own behaviour; see eventFilter.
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
    // The find input is named after its button and described by the line above it.
    txtTrova->setAccessibleName(btnTrova->text());
    txtTrova->setAccessibleDescription(lblRigo01->text());
    // Enter finds at once, and again for the next line; Down goes into the list.
    SetFormEnter({txtTrova}, btnTrova);
    txtTrova->installEventFilter(this);

    lstRecords = new QTableView(this);
    lstRecords->setObjectName(QStringLiteral("lstRecords"));
    lstRecords->setModel(m_model);
    // Parented to the view, so it goes with the view.
    lstRecords->setItemDelegate(new TListDelegate(lstRecords));
    lstRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    lstRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstRecords->setTabKeyNavigation(false);  // Tab leaves the list
    lstRecords->setTextElideMode(Qt::ElideRight);
    lstRecords->setWordWrap(false);
    lstRecords->setShowGrid(false);
    lstRecords->setAlternatingRowColors(true);
    lstRecords->setCornerButtonEnabled(false);
    lstRecords->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    lstRecords->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lstRecords->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = lstRecords->font();
    // Each kind of list sets its own text size.
    font.setPointSize(kind.pointSize);
    lstRecords->setFont(font);
    QPalette palette = lstRecords->palette();
    palette.setColor(QPalette::Text, Qt::black);
    lstRecords->setPalette(palette);
    // Every row one height: nothing is measured row by row, whatever the length.
    QHeaderView* rows = lstRecords->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Font height plus 6 pixels, the same for every row.
    rows->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    QHeaderView* header = lstRecords->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    // A header click sorts by its column and a second one reverses; a third
    // one brings back the list's own order.
    header->setSortIndicatorClearable(true);
    // -1 means no sorted column at the start; clearable lets a third click send -1, which the
    // model takes as its own order.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    lstRecords->setSortingEnabled(true);
    // sectionResized also fires for the resizes fitColumns makes itself; m_fitting tells them
    // apart, so only a drag by the user sets m_userSized and stops later refits.
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (!m_fitting)
            m_userSized = true;
    });
    // A new order is read from its start: the selection follows its line,
    // the view shows the top.
    connect(m_model, &QAbstractItemModel::layoutChanged, lstRecords, &QTableView::scrollToTop);
    // The view itself gets the key presses; its viewport gets the double clicks and the resizes.
    lstRecords->installEventFilter(this);
    lstRecords->viewport()->installEventFilter(this);
    // With no lines yet the widths come from the headers alone.
    measureColumns();

    lblRigo03 = MakeNote(this, QStringLiteral("lblRigo03"),
                         QStringLiteral("Per richiamare i dati di una scheda, selezionarla con un "
                                        "doppio clic oppure con i tasti freccia e Invio."),
                         QStringLiteral("#dc143c"));
    // Stays hidden until a load reports unreadable records.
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
    // Widgets given to addBelowList go here, between the notes and the button row.
    m_below = new QVBoxLayout;
    m_below->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_below);
    auto* buttons = new QHBoxLayout;
    // Only some kinds show the count; otherwise lblTrovate stays null and setLines skips it.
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

// Each column's natural width is the widest of its header (plus room for the sort arrow) and a few
// of its longest cells plus padding. The sample is spread evenly: with 1000 rows and a sample of
// 200, k maps to row 5k, so rows 0, 5 … 995 are read; with 50 rows every row is read. The product
// is taken in qint64 so large lists cannot overflow.
void TListPanel::measureColumns()
{
    const QFontMetrics cells(lstRecords->font());
    const QFontMetrics header(lstRecords->horizontalHeader()->font());
    const int padding = 2 * lstRecords->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 14;
    // Room for the header's sort arrow.
    const int arrow = header.height() + 8;
    const int rows = m_model->rowCount();
    // A sample spread over the list: measuring every row would cost as much
    // as the list is long. Of the sample, only the cells with the most
    // letters are measured: shaping a text is what costs.
    const int sample = std::min(rows, 200);
    constexpr int kMeasured = 8;
    m_natural.assign(size_t(m_model->columnCount()), 0);
    std::vector<std::pair<qsizetype, int>> lengths;  // letters, row
    for (int c = 0; c < m_model->columnCount(); ++c) {
        int width = header.horizontalAdvance(m_model->columns().column(c).header) + arrow;
        lengths.clear();
        for (int k = 0; k < sample; ++k) {
            const int row = int(qint64(k) * rows / sample);
            lengths.emplace_back(m_model->cellBytes(row, c).size(), row);
        }
        // Byte counts are cheap to read; partial_sort picks the 8 longest, and only those are
        // shaped, which is the costly step.
        const auto measured = lengths.begin() + std::min<qsizetype>(kMeasured, lengths.size());
        std::partial_sort(lengths.begin(), measured, lengths.end(),
                          [](const auto& x, const auto& y) { return x.first > y.first; });
        for (auto it = lengths.begin(); it != measured; ++it)
            width = std::max(width, cells.horizontalAdvance(m_model->cellAt(it->second, c)) + padding);
        m_natural[size_t(c)] = width;
    }
    // New data brings new natural widths, so widths the user set earlier no longer hold.
    m_userSized = false;
    fitColumns();
}

// Text columns may shrink to at most six M's wide; other columns keep their natural width. Too
// wide: the excess is split in proportion to spare room. With spares of 100 and 50 and an excess
// of 40, the cuts are 26 and 13 and the remaining pixel goes to the first column that can give it.
// If nothing can shrink, natural widths stay and the horizontal scroll bar takes over. Too narrow:
// the last column is widened.
void TListPanel::fitColumns()
{
    if (m_userSized || m_natural.empty())
        return;
    const int available = lstRecords->viewport()->width();
    const TListColumns& columns = m_model->columns();
    std::vector<int> widths = m_natural;
    int total = 0;
    int shrinkable = 0;
    const QFontMetrics header(lstRecords->horizontalHeader()->font());
    std::vector<int> least(widths.size());
    for (size_t c = 0; c < widths.size(); ++c) {
        total += widths[c];
        const bool text = columns.column(int(c)).value == TLinePiece::TValue::Text;
        least[c] = text ? std::min(widths[c], header.horizontalAdvance(QLatin1Char('M')) * 6)
                        : widths[c];
        shrinkable += widths[c] - least[c];
    }
    if (total > available && shrinkable > 0) {
        // Text columns give up room in proportion to what they can spare.
        const int excess = std::min(total - available, shrinkable);
        int taken = 0;
        for (size_t c = 0; c < widths.size(); ++c) {
            const int spare = widths[c] - least[c];
            const int cut = int(qint64(excess) * spare / shrinkable);
            widths[c] -= cut;
            taken += cut;
        }
        for (size_t c = 0; c < widths.size() && taken < excess; ++c) {
            if (widths[c] > least[c]) {
                --widths[c];
                ++taken;
            }
        }
    } else if (total < available) {
        widths.back() += available - total;  // the last column takes what is left
    }
    // Tells the sectionResized handler that these resizes are not the user's.
    m_fitting = true;
    QHeaderView* view = lstRecords->horizontalHeader();
    for (size_t c = 0; c < widths.size(); ++c)
        view->resizeSection(int(c), widths[c]);
    m_fitting = false;
}

// A kind may forget its remembered find key each time the list is shown.
void TListPanel::reset()
{
    if (m_kind.forgetKeyOnShow)
        LastFindKey(m_kind.name).clear();
    txtTrova->clear();
    if (rowCount() > 0)
        selectRow(0);
}

// Only an EArchiveError is caught; then false is returned and the lines shown stay as they were.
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
    // The header shows no sorted column, in step with the model, whose setLines drops any sort.
    lstRecords->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_model->setLines(std::move(fill.lines), std::move(fill.columns), m_kind.order);
    measureColumns();
    // The note shows only when at least one record could not be read.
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

// At most one row, since the list uses single selection; -1 when none.
int TListPanel::selectedRow() const
{
    const QModelIndexList rows = lstRecords->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Returns 0 when no row is selected.
int TListPanel::selectedRecord() const
{
    const int row = selectedRow();
    return row < 0 ? 0 : m_model->recordAt(row);
}

// Making the row current as well as selected lets arrow keys carry on from it.
void TListPanel::selectRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    lstRecords->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lstRecords->scrollTo(index);
}

// FindInList starts from the selected row and is given the key remembered for this kind of list,
// so a repeated Trova can move on to the next match. The row is selected again when it changed, or
// when it is a match, even on the same row, so it is scrolled into view.
void TListPanel::btnTrovaClick()
{
    const TFindOutcome outcome = FindInList(
        rowCount(), [this](int i) { return m_model->lineBytes(i); }, selectedRow(),
        txtTrova->text(), LastFindKey(m_kind.name));
    if (outcome.kind == TFindOutcome::TKind::EmptyList) {
        ShowPlain(this, kFindNotApplicable);
        return;
    }
    if (outcome.selected != selectedRow() || outcome.kind == TFindOutcome::TKind::Found)
        selectRow(outcome.selected);
}

// The report prints the list rows followed by the closing lines; index i beyond the rows reads
// closing.at(i - rows).
bool TListPanel::print(const QString& title, const QString& document, const QStringList& closing)
{
    const int rows = rowCount();
    TListReport report;
    report.title = title;
    report.document = document;
    report.lineCount = rows + int(closing.size());
    report.line = [this, rows, closing](int i) {
        return i < rows ? m_model->lineAt(i) : closing.at(i - rows);
    };
    // For list rows, each column whose whole text is not empty gives its start, its width and that
    // text; closing lines give none, since the loop tests i < rows.
    report.overflow = [this, rows](int i) {
        QList<TLineOverflow> cut;
        for (int c = 0; i < rows && c < m_model->columnCount(); ++c) {
            const QByteArrayView whole = m_model->wholeCellBytes(i, c);
            if (!whole.isEmpty())
                cut.append({int(m_model->cellBegin(i, c)), m_model->columns().column(c).width,
                            FromCp1252(whole.data(), int(whole.size()))});
        }
        return cut;
    };
    report.footer = ListReportFooter(Today());
    return PrintListReport(window(), report);
}

void TListPanel::addBelowList(QWidget* widget)
{
    m_below->addWidget(widget);
}

// Returning true consumes the event, so the view's own handling of it never runs.
bool TListPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstRecords->viewport()) {
        // The double click is taken by the panel and turned into chosen for the selected record.
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The press before it has selected the line under the pointer.
            emit chosen(selectedRecord());
            return true;
        }
        // A resized viewport refits the columns, unless the user has sized them.
        if (event->type() == QEvent::Resize)
            fitColumns();
    } else if (watched == txtTrova && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
               static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // Down on an empty list is still consumed, and focus stays in the input.
        if (rowCount() > 0) {
            if (selectedRow() < 0)
                selectRow(0);
            lstRecords->setFocus(Qt::OtherFocusReason);
        }
        return true;
    } else if (watched == lstRecords && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A current row can exist without a selection; it is selected first, so Enter acts on it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter acts on the row it is on, as a double click does; with
            // no row at all it does nothing.
            const QModelIndex current = lstRecords->currentIndex();
            if (selectedRow() < 0 && current.isValid())
                selectRow(current.row());
            if (selectedRow() >= 0)
                emit chosen(selectedRecord());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Read at each show, so the list takes whatever title its window has by then.
void TListPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A screen reader names the list after its screen.
    lstRecords->setAccessibleName(TrimText(window()->windowTitle()));
}

// perColumn is the ceiling of defs over columns: 7 criteria in 2 columns give 4 per column, so
// criterion 5 goes to row 1, with its caption in grid column 2 and its edit in column 3. columns
// must be above zero.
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
    // The criteria and their instructions sit in the middle of the room the
    // result list will fill.
    layout->addStretch(1);
    layout->addWidget(lblRigo04);
    layout->addWidget(lblRigo05);
    layout->addWidget(lblRigo06);
    layout->addSpacing(14);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    const int perColumn = int((defs.size() + columns - 1) / columns);
    QList<QWidget*> chain;
    for (qsizetype i = 0; i < defs.size(); ++i) {
        const TCriterionDef& def = defs.at(i);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(def.edit);
        // m_edits keeps the order of m_defs; criteria() and bindEdits rely on it.
        m_edits.append(edit);
        chain.append(edit);
        auto* caption = new QLabel(def.caption, this);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setBuddy(edit);
        edit->setAccessibleName(CaptionName(def.caption));
        const int column = int(i) / perColumn;
        const int row = int(i) % perColumn;
        grid->addWidget(caption, row, column * 2);
        // WrapHighlight receives the edit's object name without its first three characters.
        grid->addWidget(WrapHighlight(edit, def.edit.mid(3)), row, column * 2 + 1);
        grid->setColumnStretch(column * 2 + 1, 1);
    }
    layout->addLayout(grid);
    layout->addStretch(1);

    lblAttendere = MakeNote(this, QStringLiteral("lblAttendere"),
                            QStringLiteral("Ricerca schede in corso. Attendere..."),
                            QStringLiteral("#1f4e8c"));
    lblAttendere->hide();
    btnCerca = button(this, QStringLiteral("btnCerca"), QStringLiteral("Cerca"));
    btnAnnulla = button(this, QStringLiteral("btnAnnulla"), QStringLiteral("Chiudi"));
    // Enter walks the criteria and, in the last one, searches; Ctrl+Enter
    // searches from any of them.
    SetFormEnter(chain, btnCerca);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblAttendere);
    buttons->addStretch(1);
    buttons->addWidget(btnCerca);
    buttons->addWidget(btnAnnulla);
    layout->addLayout(buttons);

    // pressed comes before clicked, and repaint paints at once, so the waiting note is on screen
    // before the search that clicked starts.
    connect(btnCerca, &QPushButton::pressed, this, [this] {
        lblAttendere->show();
        lblAttendere->repaint();
    });
}

// One entry for each criterion, empty texts included.
TCriteria TCriteriaPanel::criteria() const
{
    TCriteria criteria;
    for (qsizetype i = 0; i < m_defs.size(); ++i)
        criteria.add(m_defs.at(i).field, m_edits.at(i)->text());
    return criteria;
}

// The pointers are filled in the order of the criteria; there must be no more of them than edits.
void TCriteriaPanel::bindEdits(std::initializer_list<QLineEdit**> members) const
{
    int i = 0;
    for (QLineEdit** member : members)
        *member = m_edits.at(i++);
}

// With no active criterion pickRecord is left unset; otherwise the record test is built once and
// captured by the lambda.
TListSource CriteriaSource(const TRecordLayout& layout, const TCriteria& criteria,
                           const TLineLayout& line)
{
    TListSource source;
    source.layout = &layout;
    if (criteria.activeCount() > 0) {
        source.pickRecord = [test = criteria.recordTest(layout)](const char* record) {
            return test(record) ? TPick::take() : TPick::leave();
        };
    }
    source.lines = {line};
    return source;
}

// CustomizeWindowHint with only WindowTitleHint gives a title bar without the usual buttons.
TListDialog::TListDialog(QWidget* parent, const QString& caption)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(caption);
}

void TListDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system; only a show made by the program recenters the
    // dialog and runs FormShow.
    if (!event->spontaneous()) {
        CenterWindow(this);
        FormShow();
    }
}

// Accept, reject and Escape all pass through done, so every way out runs FormClose first.
void TListDialog::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TListDialog::FormClose()
{
    if (m_list)
        m_list->clear();
}

// The panel fills the dialog; its close button rejects it.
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

// On a failed load the message is shown, but focus still goes to the find input.
void TListDialog::showSummary(TListPanel* panel, const QString& path, const TListSource& source)
{
    panel->reset();
    if (!panel->load(path, source))
        ShowPlain(this, kArchiveFailure);
    panel->txtTrova->setFocus();
}

// The criteria panel shows first; showResult brings up the list. Both a double click and Enter in
// the list reach lstRecordsDblClick through chosen.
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

// Clears the results and hides the waiting note.
void TSearchDialog::FormClose()
{
    panContainer->clear();
    panAvvio->lblAttendere->hide();
}

// The waiting note is hidden whether or not the load worked; on failure the criteria stay on
// screen.
bool TSearchDialog::showResult(const QString& path, const TListSource& source)
{
    const bool loaded = panContainer->load(path, source);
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
