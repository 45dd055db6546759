/*
 * Gives screen readers better interfaces for two kinds of widget through a Qt accessibility
 * factory. The program's own windows, direct QWidget or QDialog subclasses, report as windows or
 * dialogs named by their title. Qt's calendar day grid becomes a table whose header row speaks
 * weekday names and whose cells speak whole dates. The grid makes cell interfaces lazily in
 * child(), registers each with QAccessible and caches its id by child index until the grid is
 * destroyed. Each cell holds a QPointer to the view and asks the grid for its name, so both rely
 * on one numbering with a header row and column first.
 */
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QDialog>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPointer>
#include <QTableView>

namespace {

// A window of the program: a frame (or a dialog) named after its title.
// Titles begin with a blank, as the title bars show them; a screen reader
// would say it.
class TWindowAccessible : public QAccessibleWidget {
public:
    explicit TWindowAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override
    {
        // A screen made as a child (embedded, or not yet shown alone) is a pane.
        if (!widget()->isWindow())
            return QAccessibleWidget::role();
        return qobject_cast<QDialog*>(widget()) ? QAccessible::Dialog : QAccessible::Window;
    }

    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget wins; otherwise the title is used, trimmed of its leading
        // blank.
        if (t == QAccessible::Name && widget()->isWindow() && widget()->accessibleName().isEmpty())
            return widget()->windowTitle().trimmed();
        return QAccessibleWidget::text(t);
    }
};

class TCalendarGrid;

// One place of the calendar's grid, as Qt's own tables number them: a
// header row and a header column before the model's cells (row or column
// -1 is a header).
class TCalendarCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TCalendarCell(QTableView* view, int row, int column) : m_view(view), m_row(row), m_column(column)
    {
    }

    // Once the view is destroyed the QPointer turns null, and the cell then reports invalid, with
    // empty text, rectangle and state.
    bool isValid() const override { return m_view; }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override;

    QRect rect() const override
    {
        // Headers have no rectangle; a day cell's viewport rectangle is moved into screen
        // coordinates.
        if (!m_view || m_row < 0 || m_column < 0)
            return QRect();
        const QRect cell = m_view->visualRect(index());
        return cell.translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override
    {
        // The corner where the header row meets the header column is a pane.
        if (m_row < 0)
            return m_column < 0 ? QAccessible::Pane : QAccessible::ColumnHeader;
        return m_column < 0 ? QAccessible::RowHeader : QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!m_view)
            return state;
        if (m_row < 0 || m_column < 0) {
            state.invisible = true;  // the grid's own headers are hidden
            return state;
        }
        const QModelIndex at = index();
        state.focusable = true;
        state.selectable = true;
        // Focused only while the view itself has focus and this cell is its current index.
        state.focused = m_view->hasFocus() && m_view->currentIndex() == at;
        state.selected = isSelected();
        state.disabled = !(at.flags() & Qt::ItemIsEnabled);
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override
    {
        return m_view && m_row >= 0 && m_column >= 0 && m_view->selectionModel() &&
               m_view->selectionModel()->isSelected(index());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // index() needs a live view and a non-header place, which each caller checks first.
    QModelIndex index() const { return m_view->model()->index(m_row, m_column); }

    QPointer<QTableView> m_view;
    int m_row;
    int m_column;
};

// The day grid of Qt's calendar. Its model names the columns "1"…"7" and
// the days by their number alone; here the columns are the days of the
// week and each day is its whole date ("18 gennaio 2027").
class TCalendarGrid : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TCalendarGrid(QTableView* view) : QAccessibleWidget(view, QAccessible::Table) {}

    ~TCalendarGrid() override
    {
        // Each cell child() made was registered with QAccessible, so its id is deleted with the
        // grid.
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    QTableView* view() const { return static_cast<QTableView*>(widget()); }

    QCalendarWidget* calendar() const
    {
        // Walks up to the QCalendarWidget that owns the view; without one, dayName and cellName
        // give only the "Settimana" label.
        for (QWidget* up = view()->parentWidget(); up; up = up->parentWidget()) {
            if (auto* calendar = qobject_cast<QCalendarWidget*>(up))
                return calendar;
        }
        return nullptr;
    }

    int modelRows() const { return view()->model() ? view()->model()->rowCount() : 0; }
    int modelColumns() const { return view()->model() ? view()->model()->columnCount() : 0; }
    // The model's first row of days (above it, the day names) and first
    // column of days (before it, the week numbers).
    int firstDayRow() const { return std::max(0, modelRows() - 6); }
    int firstDayColumn() const { return std::max(0, modelColumns() - 7); }

    QString dayName(int column) const
    {
        const QCalendarWidget* owner = calendar();
        if (!owner || column < firstDayColumn())
            return QStringLiteral("Settimana");
        const int first = owner->firstDayOfWeek();
        // column - firstDayColumn is the day's place in the week, offset from firstDayOfWeek
        // (Monday 1 to Sunday 7): with Sunday first, the first day column gives (7 - 1 + 0) % 7 +
        // 1 = 7, Sunday, and the next gives 1, Monday.
        const int day = (first - 1 + column - firstDayColumn()) % 7 + 1;
        return owner->locale().dayName(day, QLocale::LongFormat);
    }

    QString cellName(int row, int column) const
    {
        const QCalendarWidget* owner = calendar();
        const QString shown = view()->model()->index(row, column).data().toString();
        if (!owner || row < firstDayRow())
            return dayName(column);
        if (column < firstDayColumn())
            return shown;  // a week number
        const int day = shown.toInt();
        if (day <= 0)
            return shown;
        // The grid shows the end of the month before and the start of the
        // month after around the month on view.
        const int week = row - firstDayRow();
        int months = 0;
        if (week <= 1 && day > 15)
            months = -1;
        else if (week >= 3 && day < 15)
            months = 1;
        const QDate month = QDate(owner->yearShown(), owner->monthShown(), 1).addMonths(months);
        const QDate date(month.year(), month.month(), day);
        // A day that the guessed month lacks keeps the shown text.
        if (!date.isValid())
            return shown;
        return owner->locale().toString(date, QStringLiteral("d MMMM yyyy"));
    }

    // Children as Qt's tables number them: a header row and column first.
    int childCount() const override { return (modelRows() + 1) * (modelColumns() + 1); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const QAccessible::Id id = m_cells.value(index))
            return QAccessible::accessibleInterface(id);
        // Cells are made on first request and cached by index, and a zero from value() means not
        // made yet. With 8 model columns, 9 in all, index 0 is the corner and index 10 is model
        // row 0, column 0.
        const int columns = modelColumns() + 1;
        auto* cell = new TCalendarCell(view(), index / columns - 1, index % columns - 1);
        m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Linear search over the cells made so far; a cell never requested is not found.
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates and is mapped into the viewport before the view
        // is asked.
        const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex cell = view()->indexAt(at);
        return cell.isValid() ? cellAt(cell.row(), cell.column()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        if (!view()->hasFocus() || !current.isValid())
            return nullptr;
        return cellAt(current.row(), current.column());
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The table.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= modelRows() || column >= modelColumns())
            return nullptr;
        // Inverse of child()'s numbering: the added ones step over the header row and column.
        return child((row + 1) * (modelColumns() + 1) + column + 1);
    }
    QAccessibleInterface* columnHeader(int column) const { return child(column + 1); }
    int selectedCellCount() const override { return int(selectedIndexes().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : selectedIndexes())
            cells.append(cellAt(index.row(), index.column()));
        return cells;
    }
    QString columnDescription(int column) const override { return dayName(column); }
    QString rowDescription(int) const override { return QString(); }
    // Selection is reported per cell only: no whole row or column is ever reported selected, and
    // none can be selected through these calls.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return modelColumns(); }
    int rowCount() const override { return modelRows(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    QModelIndexList selectedIndexes() const
    {
        return view()->selectionModel() ? view()->selectionModel()->selectedIndexes()
                                        : QModelIndexList();
    }

    mutable QHash<int, QAccessible::Id> m_cells;
};

QString TCalendarCell::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !m_view)
        return QString();
    // Reaches its grid through the view's interface, which the factory makes as a TCalendarGrid.
    // Places in the header row give the weekday; the corner and the header column give nothing.
    auto* grid = static_cast<TCalendarGrid*>(QAccessible::queryAccessibleInterface(m_view));
    if (m_row < 0)
        return m_column < 0 ? QString() : grid->dayName(m_column);
    if (m_column < 0)
        return QString();
    return grid->cellName(m_row, m_column);
}

QList<QAccessibleInterface*> TCalendarCell::columnHeaderCells() const
{
    // The one column header is the header-row child above this cell.
    if (!m_view || m_column < 0)
        return {};
    auto* grid = static_cast<TCalendarGrid*>(QAccessible::queryAccessibleInterface(m_view));
    return {grid->columnHeader(m_column)};
}

// Only the program's own windows, made straight from a plain widget or
// dialog: Qt's windows with interfaces of their own (message boxes, file
// dialogs, menus) keep them.
bool isOwnWindowClass(const QString& className, const QObject* object)
{
    // The factory may be asked with each class name up an object's hierarchy; this test accepts
    // only the most derived one, and only when it does not begin with Q. The walk then finds the
    // nearest Q-named ancestor, which must be QWidget or QDialog itself: a subclass of QMessageBox
    // stops at QMessageBox and is refused.
    if (className != QLatin1String(object->metaObject()->className()) ||
        className.startsWith(QLatin1Char('Q')))
        return false;
    const QMetaObject* meta = object->metaObject();
    while (meta && meta->className()[0] != 'Q')
        meta = meta->superClass();
    if (!meta)
        return false;
    const QLatin1String base(meta->className());
    return base == QLatin1String("QWidget") || base == QLatin1String("QDialog");
}

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // The class name picks out the calendar's day grid; the cast checks that it is a table view
    // before wrapping it.
    if (className == QLatin1String("QCalendarView")) {
        if (auto* view = qobject_cast<QTableView*>(widget))
            return new TCalendarGrid(view);
        return nullptr;
    }
    if (isOwnWindowClass(className, object))
        return new TWindowAccessible(widget);
    // nullptr leaves the object to Qt's other factories and built-in interfaces.
    return nullptr;
}

} // namespace

void InstallAccessibilityRules()
{
    // The static flag means repeated calls install the factory only once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(accessibleFactory);
}
