#pragma once

// Electronic invoices into the archives: each instalment a movement of the
// year of its due date, once; the file as received and its first attachment
// kept in Fatture/AAAA beside the installation; the other party a registry
// card unless one with its VAT number or fiscal code is there. The preview
// reads the files without their attachments and keeps no record: the import
// reads them again, one at a time, so memory stays small whatever the zip.

#include "matching/invoicerecords.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What the preview shows of one instalment, or of a file that gave none.
struct TInvoiceRow {
    int source = 0;         // the file or zip entry, in the order read
    QString file;           // its display name
    QString kind;           // the document's kind in words
    QString numero;
    QDate documentDate;
    QString counterparty;
    int index = 0;          // "index di count"; 0 for a file that gave no instalment
    int count = 0;
    QDate dueDate;
    qint64 signedCents = 0;
    TInvoiceStatus status = TInvoiceStatus::Ok;
    bool present = false;   // Ok and already in its year archive, or earlier in the import
    bool isSigned = false;  // "Firmata"
    bool toVerify = false;  // "Da verificare"
};

// "Nuovo", "Già presente" or the reason it is not imported, with "Firmata"
// and "Da verificare" beside it where they apply.
QString InvoiceRowStatusText(const TInvoiceRow& row);
// "1 di 2", or empty for a row that stands for a file.
QString InvoiceRowInstalmentText(const TInvoiceRow& row);

struct TInvoicePreview {
    QList<TInvoiceRow> rows;
    int skippedEntries = 0;  // the exchange system's receipts and metadata in zips
    int archiveSkipped = 0;  // archive records that could not be compared
    int fresh() const;
    int present() const;
};

// Reads the files and compares their instalments with the year archives.
// Creates nothing. Throws EArchiveError.
TInvoicePreview PreviewInvoices(const QStringList& paths, const TInstalmentOptions& options);

struct TInvoiceImportResult {
    int added = 0;          // movements appended
    int present = 0;        // instalments found already there
    int cardsAdded = 0;     // registry cards appended
    QStringList skipped;    // "file: reason", one per file or document not imported
    int skippedEntries = 0; // receipts and metadata in zips
    int archiveSkipped = 0;
    bool stopped = false;
};

// Reads the files again and imports them. Each instalment is compared with
// its year archive just before it is appended; the documents are written
// before the records that point at them. step(done) is asked before each
// movement and stops the import when it returns false. rows, when given,
// are the preview's and have their statuses brought up to date. Throws
// EArchiveError; what was written before stays.
TInvoiceImportResult ImportInvoices(const QStringList& paths, const TInstalmentOptions& options,
                                    QList<TInvoiceRow>* rows = nullptr,
                                    const std::function<bool(int done)>& step = {});

// Where the documents of a year are kept: Fatture/AAAA in the installation folder.
QString InvoiceFolder(int year);
// Writes bytes into folder under name, or under "name (2)", "name (3)"...
// when it is taken by other bytes; a file with the same bytes is used as it
// is. Returns the path, or empty when it cannot be written.
QString StoreInvoiceFile(const QString& folder, const QString& name, const QByteArray& bytes);
