#pragma once

// The export screen frame shared by every spreadsheet export: a preview of
// the rows, the export command with its two questions, help and exit, and
// the status line. A concrete screen gives its description, caption, help
// topic and the archive it reads.

#include "core/exportfile.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressDialog;
class QTableView;
class QToolButton;
class TStatusLine;

extern const QString kExportQuestion;
extern const QString kExportFailure;
extern const QString kExportDoneArchive;
extern const QString kExportDoneSummary;

// The preview's rows: the number column "colNum" ("N."), then the export's
// columns. Texts are decoded only when the view asks for them.
class TExportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Header data in this role gives the column's name ("colNum", "colTipo").
    static constexpr int ColumnNameRole = Qt::UserRole + 1;

    TExportModel(const QList<TExportColumn>& columns, QObject* parent = nullptr);

    void setRows(TExportRows rows);
    const TExportRows& rows() const { return m_rows; }
    // Index of the column of that name, or -1.
    int columnOf(const QString& name) const;
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<TExportColumn> m_columns;
    TExportRows m_rows;
};

// A progress dialog over owner that appears only once a task has run for
// half a second. step() lets the window repaint and answer, and returns
// false when the user asked to stop.
class TProgressGate {
public:
    TProgressGate(QWidget* owner, QString label, int maximum);
    ~TProgressGate();
    TProgressGate(const TProgressGate&) = delete;
    TProgressGate& operator=(const TProgressGate&) = delete;

    bool step(int value);

private:
    QWidget* m_owner;
    QString m_label;
    int m_maximum;
    QElapsedTimer m_clock;
    QProgressDialog* m_dialog = nullptr;
};

class TExportScreen : public QDialog {
    Q_OBJECT
public:
    TExportScreen(TExportDescription description, const QString& caption, QString helpTopic,
                  QWidget* parent = nullptr);

    QToolButton* cmdEsporta;
    QToolButton* cmdGuida;
    QToolButton* cmdEsci;
    QTableView* grdRecords;
    QLabel* panInfo;
    // Says how many records could not be read; hidden when none.
    QLabel* lblScarti;

    const TExportDescription& description() const { return m_description; }
    TExportModel* model() const { return m_model; }
    // Full path of the export file.
    QString exportPath() const;
    int skippedRecords() const { return m_skipped; }

    // Fills the preview from the archive; done when the screen is first shown.
    void loadPreview();

public slots:
    void cmdEsportaClick();
    void cmdGuidaClick();

protected:
    // The archive the rows come from.
    virtual QString archivePath() const = 0;
    // Shows the help topic of that title.
    virtual void showHelp(const QString& topic) = 0;

    void showEvent(QShowEvent* event) override;

private:
    TExportDescription m_description;
    QString m_helpTopic;
    TExportModel* m_model;
    TStatusLine* m_status;
    bool m_loaded = false;
    int m_skipped = 0;
};

// The sentence that tells how many records were left out.
QString SkippedRecordsText(int skipped);
