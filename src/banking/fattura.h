#pragma once

// An electronic invoice shown as a document, read-only, with "Stampa".
// Opened from the invoice import's preview and from a card's attachments.

#include "formats/fatturapa/fatturapa.h"

#include <QDialog>

class QPlainTextEdit;
class QToolButton;

class TfrmFattura : public QDialog {
    Q_OBJECT
public:
    // holder, when known, picks the other party for the printed file's name.
    TfrmFattura(const TInvoiceDocument& document, const QString& holder, QWidget* parent = nullptr);

    // Shows the invoice in the file (plain or signed) over owner; any other
    // file is handed to the desktop.
    static void Open(QWidget* owner, const QString& path);
    // Shows a source already read.
    static void Show(QWidget* owner, const TInvoiceSource& source, const QString& holder);

    QPlainTextEdit* txtFattura;
    QToolButton* cmdStampa;
    QToolButton* cmdEsci;

public slots:
    void cmdStampaClick();

private:
    QStringList m_lines;
    QString m_document;
};
