#pragma once

#include "ui/importscreen.h"
#include "matching/statementimport.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class QWidget;

// The preview's rows: line, date, description, counterparty, signed amount,
// status. The status of a line that can be added, settled or left is the
// user's choice: its edit value is the place in LineChoices, which it lists
// under Qt::UserRole.
class TStatementModel : public TImportModel {
    Q_OBJECT
public:
    enum { kStatusColumn = 5 };

    explicit TStatementModel(QObject* parent = nullptr);

    void setLines(QList<TStatementLine>* lines, const QList<TDuePayment>* dues = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void choiceChanged();

private:
    QList<TStatementLine>* m_lines = nullptr;
    const QList<TDuePayment>* m_dues = nullptr;
};

// A drop-down in the cell for a choice among the texts the model lists
// under Qt::UserRole; a choice picked from its list is taken at once.
class TChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    // The drop-down open now, if any.
    QComboBox* editor() const { return m_editor; }

private:
    mutable QPointer<QComboBox> m_editor;
};

// The text of a line's status: "Nuovo", "Già presente", "Illeggibile".
QString LineStatusText(TLineStatus status);
// As the preview shows it: "Nuovo (2 possibili)", "Salda scheda",
// "Illeggibile: valuta diversa dall'euro"...
QString LineStatusText(const TStatementLine& line);

// Import of a bank statement (CSV or OFX) into the year archives: the file
// is chosen, its lines shown with what would become of each, and the new
// ones appended when the user confirms.
class TfrmImportaMovimenti : public TfrmImporta {
    Q_OBJECT
public:
    explicit TfrmImportaMovimenti(QWidget* parent = nullptr);
    ~TfrmImportaMovimenti() override;

    // Asks for the file; when one is chosen, shows the screen on it.
    static void Open(QWidget* owner);

    // Reads the file and fills the preview; false when it is no statement.
    bool loadFile(const QString& path);

    QLineEdit* txtIntestatario;
    QWidget* panColonne;          // a drop-down per CSV column
    QList<QComboBox*> cboColonne;
    QTableView* grdRighe;

    // Opens the drop-down of the current row's status, with its list when
    // popup; false when the row has no choice.
    bool openChoice(bool popup);

public slots:
    void cmdScegliClick() override;
    void cmdConfermaClick() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Compares the lines with the archives; when they cannot be read, says
    // so and leaves no lines.
    bool markPresentLines();
    void buildColumnChoices();
    void columnChanged();
    void showSummary();

    TStatement m_statement;
    QList<TDuePayment> m_dues;
    TChoiceDelegate* m_choices;
    int m_archiveSkipped = 0;  // archive records the last comparison could not read
    TStatementModel* m_model;
    QHBoxLayout* m_columns;
};
