#pragma once

// The export screen frame shared by every spreadsheet export: a preview of
// the rows, the export command with its two questions, help and exit, and
// the status line. A concrete screen gives its description, caption, help
// topic and the archive it reads.

#include "storage/exportfile.h"
#include "ui/services.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QElapsedTimer>
#include <functional>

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

// Shows the help topic of that title over owner.
using THelpViewer = void (*)(QWidget* owner, const QString& topic);
// The path of the archive the rows come from, asked each time the preview is filled.
using TArchiveSource = std::function<QString()>;

class TExportScreen : public QDialog {
    Q_OBJECT
public:
    // A screen that gives its archive and help viewer by overriding
    // archivePath() and showHelp().
    TExportScreen(TExportDescription description, const QString& caption, QString helpTopic,
                  QWidget* parent = nullptr);
    // A screen made of its description alone.
    TExportScreen(TExportDescription description, const QString& caption, QString helpTopic,
                  THelpViewer help, TArchiveSource archive, QWidget* parent);

    QToolButton* cmdEsporta;
    QToolButton* cmdGuida;
    QToolButton* cmdEsci;
    QTableView* grdRecords;
    QLabel* panInfo;
    // Says how many records could not be read; hidden when none.
    QLabel* lblScarti;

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
    // The archive the rows come from; by default the one the screen was given.
    virtual QString archivePath() const;
    // Shows the help topic of that title; by default through the screen's help viewer.
    virtual void showHelp(const QString& topic);

    void showEvent(QShowEvent* event) override;

private:
    // Widens the amount and date columns to their widest value.
    void fitValueColumns();

    TExportDescription m_description;
    QString m_helpTopic;
    THelpViewer m_help = nullptr;
    TArchiveSource m_archive;
    TExportModel* m_model;
    TStatusLine* m_status;
    bool m_loaded = false;
    int m_skipped = 0;
};

// Creates the export screen TScreen over owner, shows it modally and destroys it.
template <typename TScreen, typename TOwner>
void OpenExportScreen(TOwner* owner)
{
    auto* screen = new TScreen(owner);
    ExecModal(*screen);
    delete screen;
}

// The sentence that tells how many records were left out.
QString SkippedRecordsText(int skipped);
