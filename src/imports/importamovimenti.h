#pragma once

#include "imports/importscreen.h"
#include "imports/statementimport.h"

#include <QAbstractTableModel>
#include <QList>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class QWidget;

// The preview's rows: line, date, description, counterparty, signed amount, status.
class TStatementModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TStatementModel(QObject* parent = nullptr);

    void setLines(const QList<TStatementLine>* lines);
    // The statuses changed (lines added or found present).
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const QList<TStatementLine>* m_lines = nullptr;
};

// The text of a line's status: "Nuovo", "Già presente", "Illeggibile".
QString LineStatusText(TLineStatus status);

// Import of a bank statement (CSV or OFX) into the year archives: the file
// is chosen, its lines shown with what would become of each, and the new
// ones appended when the user confirms.
class TfrmImportaMovimenti : public TfrmImporta {
    Q_OBJECT
public:
    explicit TfrmImportaMovimenti(QWidget* parent = nullptr);

    // Asks for the file; when one is chosen, shows the screen on it.
    static void Open(QWidget* owner);

    // Reads the file and fills the preview; false when it is no statement.
    bool loadFile(const QString& path);

    QLabel* lblFileName;
    QLineEdit* txtIntestatario;
    QWidget* panColonne;          // a drop-down per CSV column
    QList<QComboBox*> cboColonne;
    QTableView* grdRighe;

public slots:
    void cmdScegliClick() override;
    void cmdConfermaClick() override;

private:
    // Compares the lines with the archives; when they cannot be read, says
    // so and leaves no lines.
    bool markPresentLines();
    void buildColumnChoices();
    void columnChanged();
    void showSummary();

    TStatement m_statement;
    int m_archiveSkipped = 0;  // archive records the last comparison could not read
    TStatementModel* m_model;
    QHBoxLayout* m_columns;
};
