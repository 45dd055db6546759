#pragma once

#include "ui/importscreen.h"
#include "matching/invoiceimport.h"

#include <QAbstractTableModel>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;
class QTimer;

// The preview's rows: file, document kind, number, date, counterparty,
// instalment, due date, signed amount, status.
class TInvoiceModel : public TImportModel {
    Q_OBJECT
public:
    explicit TInvoiceModel(QObject* parent = nullptr);

    void setRows(const QList<TInvoiceRow>* rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const QList<TInvoiceRow>* m_rows = nullptr;
};

// Import of electronic invoices (FatturaPA, plain, signed or zipped): the
// files are chosen, each instalment shown with what would become of it, and
// the new ones appended with their documents and counterparties when the
// user confirms.
class TfrmImportaFatture : public TfrmImporta {
    Q_OBJECT
public:
    explicit TfrmImportaFatture(QWidget* parent = nullptr);

    // Asks for the files; when some are chosen, shows the screen on them.
    static void Open(QWidget* owner);

    // Reads the files and fills the preview.
    void loadFiles(const QStringList& paths);
    // Shows the invoice of a preview row.
    void showInvoice(int row);

    QLineEdit* txtPartitaIva;
    QLineEdit* txtPreavviso;
    QCheckBox* chkSaldate;
    QTableView* grdFatture;

public slots:
    void cmdScegliClick() override;
    void cmdConfermaClick() override;

private:
    TInstalmentOptions options() const;
    // Reads the files again for the holder typed; says so when the archives
    // cannot be read.
    void refreshPreview();
    void showSummary();

    QStringList m_paths;
    TInvoicePreview m_preview;
    TInvoiceModel* m_model;
    QTimer* m_holderPause;
};
