#pragma once

// The widget pieces of the list screens (movement search, due payments,
// registry search and picker, instalments due, causale list and picker,
// daybook register). A screen is a TListDialog that declares its data and
// adds a few handlers:
//
//   1. a TListKind (screen name for the last find key, whether it forgets
//      the key on show, the list's own order, font size, texts of the
//      print and close buttons);
//   2. a TListSource (listlines.h): the fields to test, a pick that keeps,
//      leaves or reports a record as unreadable (a register's pick can add
//      up its totals as it goes), and the line layouts, one per kind of line;
//   3. a TListPanel for the find row, the list, the notes under it, the count
//      label and the print and close buttons; a search screen (TSearchDialog)
//      puts a TCriteriaPanel before it in a stack and switches on "Cerca".
//
// A summary takes its panel from addListPanel() and fills it in FormShow with
// showSummary(); a search loads from its "Cerca" with showResult().
// TListPanel::load() keeps what is on screen when the archive cannot be used
// and returns false, so the screen shows its own message. btnStampa calls
// print(title, document, closingLines). A double click, or Enter on a row,
// emits chosen(record) with the record number kept with the line (0 when no
// line is selected): the screen reads that one record and copies it where
// its mode says.

#include "storage/listlines.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTableView;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

// A list's own order: its lines sorted as texts, in the order of the keys
// their picks gave (archive order within a key), or in archive order.
enum class TListOrder { Text, Key, Archive };

struct TListKind {
    QString name;                  // the screen's class name; keys its last find key
    bool forgetKeyOnShow = true;
    TListOrder order = TListOrder::Text;
    int pointSize = 12;
    bool countLabel = false;       // lblTrovate under the list
    QString printText = QStringLiteral("Stampa");
    QString closeName = QStringLiteral("btnChiudi");
    QString closeText = QStringLiteral("Chiudi");
};

// The lines of a list with their record numbers: one row per line, shown
// in the columns of its line layouts. A row is still its whole line for the
// find, the count and the print, in the order on screen: the list's own
// order, or the order of the column last sorted by (sort()).
class TListModel : public QAbstractTableModel {
public:
    // RecordRole: the line's record number; CutRole: true when the cell's
    // field was cut to the width its line gives it.
    enum { RecordRole = Qt::UserRole + 1, CutRole };

    using QAbstractTableModel::QAbstractTableModel;

    void setLines(TListLines lines, TListColumns columns, TListOrder order);
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Column -1 puts the rows back in the list's own order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QByteArrayView lineBytes(int row) const { return m_lines.bytes(lineOf(row)); }
    QString lineAt(int row) const { return m_lines.text(lineOf(row)); }
    int recordAt(int row) const { return m_lines.record(lineOf(row)); }
    QString cellAt(int row, int column) const;
    QByteArrayView cellBytes(int row, int column) const
    {
        return m_columns.cell(m_lines, lineOf(row), column);
    }
    bool isCut(int row, int column) const { return m_columns.isCut(m_lines, lineOf(row), column); }
    // The whole field a cut cell holds (empty for one not cut), and where
    // its cell begins in the line.
    QByteArrayView wholeCellBytes(int row, int column) const
    {
        return m_columns.wholeCell(m_lines, lineOf(row), column);
    }
    qsizetype cellBegin(int row, int column) const
    {
        const int line = lineOf(row);
        return m_columns.cellBegin(m_lines.bytes(line), m_lines.variant(line), column);
    }
    const TListColumns& columns() const { return m_columns; }

private:
    int lineOf(int row) const { return m_order.empty() ? row : m_order[size_t(row)]; }

    TListLines m_lines;
    TListColumns m_columns;
    std::vector<int> m_order;  // line of each row; empty in the list's own order
    int m_sortColumn = -1;
    bool m_descending = false;
};

// Draws the cells of a list: a field cut to its width in the line ends in
// "…", as a cell too narrow for its text does, so a cut word never looks whole.
class TListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The text a cell shows before the view fits it to the column.
    static QString shownText(const QModelIndex& index, const QFontMetrics& metrics);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// The result part of a list screen.
class TListPanel : public QWidget {
    Q_OBJECT
public:
    TListPanel(const TListKind& kind, QWidget* parent);

    QLabel* lblRigo01;
    QLabel* lblRigo02;
    QLineEdit* txtTrova;
    QPushButton* btnTrova;
    QTableView* lstRecords;
    QLabel* lblRigo03;
    QLabel* lblIlleggibili;       // how many records could not be read; hidden when none
    QLabel* lblTrovate = nullptr; // when the kind has a count label
    QPushButton* btnStampa;
    QPushButton* btnChiudi;       // named and captioned as the kind says

    TListModel* model() const { return m_model; }
    const TListKind& kind() const { return m_kind; }

    // What a screen does when shown: forgets the last find key when its kind
    // says so, empties txtTrova and selects the first row, if any.
    void reset();
    // Fills the list from the archive. false when the archive cannot be
    // used; the list and labels then stay as they were.
    bool load(const QString& path, const TListSource& source);
    void setLines(TListFill fill);
    void clear();

    int rowCount() const;
    int selectedRow() const;     // -1 when none
    int selectedRecord() const;  // 0 when none
    void selectRow(int row);

    // Prints the list (and the closing lines after it) as a list report;
    // document names the PDF file the print proposes. A field a line cut to
    // its column is printed whole, wrapped within the column.
    bool print(const QString& title, const QString& document, const QStringList& closing = {});

    // Room for a screen's own widgets between the list and the buttons.
    void addBelowList(QWidget* widget);

public slots:
    void btnTrovaClick();

signals:
    // A double click on the list, or Enter on a row: the selected line's
    // record, 0 when none.
    void chosen(int record);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Columns as wide as their header and a sample of their cells; when
    // they do not fit, text columns give way, never amounts and dates.
    void measureColumns();
    void fitColumns();

    TListKind m_kind;
    TListModel* m_model;
    QVBoxLayout* m_below;
    std::vector<int> m_natural;  // each column's width for its header and cells
    bool m_fitting = false;
    bool m_userSized = false;    // a column resized by hand stays as it is
};

// The criteria part of a search screen (panAvvio): captioned edits, each
// tied to a record field, with their focus frames and a circular Enter
// chain, the "Cerca" and "Chiudi" buttons and the waiting note.
struct TCriterionDef {
    QString edit;     // object name, "txt" + frame name
    QString caption;
    QString field;    // record field
};

class TCriteriaPanel : public QWidget {
    Q_OBJECT
public:
    // columns: how many columns the edits are laid out in.
    TCriteriaPanel(const QList<TCriterionDef>& defs, int columns, QWidget* parent);

    QLabel* lblRigo04;
    QLabel* lblRigo05;
    QLabel* lblRigo06;
    QPushButton* btnCerca;
    QLabel* lblAttendere;
    QPushButton* btnAnnulla;

    QLineEdit* firstEdit() const { return m_edits.first(); }
    // Points a screen's members at the edits, in the order of the definitions.
    void bindEdits(std::initializer_list<QLineEdit**> members) const;
    TCriteria criteria() const;

private:
    QList<TCriterionDef> m_defs;
    QList<QLineEdit*> m_edits;
};

// A search over the criteria: the criteria's fields are tested first and
// only the found records have their line built.
TListSource CriteriaSource(const TRecordLayout& layout, const TCriteria& criteria,
                           const TLineLayout& line);

// The window of a list screen: a dialog without border icons, centred on
// the screen when shown. Screens put their loading in FormShow and what
// they do on closing in FormClose.
class TListDialog : public QDialog {
    Q_OBJECT
public:
    TListDialog(QWidget* parent, const QString& caption);

    virtual void FormShow() {}
    // Empties the list of addListPanel(), if any.
    virtual void FormClose();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

    // A screen that is one list: the panel of kind fills the window and its
    // close button closes it. The screen wires "Stampa" and the double click.
    TListPanel* addListPanel(const TListKind& kind);
    // What such a screen does when shown: panel->reset(), the list filled
    // from the archive (a message when it cannot be used), focus on the find.
    void showSummary(TListPanel* panel, const QString& path, const TListSource& source);

private:
    TListPanel* m_list = nullptr;
};

// A search screen: the criteria (panAvvio) and, after "Cerca", the result
// (panContainer) in their place; lblMemory keeps the mode it was opened in.
// A screen supplies its criteria, its kind, what "Cerca" loads, the title it
// prints and what a double click does.
class TSearchDialog : public TListDialog {
    Q_OBJECT
public:
    TSearchDialog(QWidget* parent, const QString& caption, const QList<TCriterionDef>& criteria,
                  int columns, const TListKind& kind);

    TCriteriaPanel* panAvvio;
    TListPanel* panContainer;
    QLabel* lblMemory;

    // Forgets the find key as the kind says; the focus goes to the first criterion.
    void FormShow() override;
    void FormClose() override;

public slots:
    virtual void btnCercaClick() = 0;
    virtual void btnStampaClick() = 0;
    virtual void lstRecordsDblClick(int record) = 0;

protected:
    // Fills the result from the archive and shows it with the focus on the
    // find; when the archive cannot be used, says so and keeps the criteria.
    bool showResult(const QString& path, const TListSource& source);

private:
    QStackedLayout* m_panels;
};
