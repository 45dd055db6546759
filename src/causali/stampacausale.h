#pragma once

// The causale card print: the card's content as plain data, and the small
// dialog that prints the card standing on the causale editor.

#include "core/report.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TfrmCausali;

// The texts of the causale card on screen, as its controls hold them.
struct TCausaleCardTexts {
    bool entrata = true;  // the income option is selected
    QString causale;
    QString promemoria;
    QString importo;
    QString pagatore;
    QString recapitoPag;
    QString codFisc;
    QString partitaIva;
    QString categoria;
    QString email;
    QString pagamento;
    QString beneficiario;
    QString recapitoBen;
    QString note;
    QString tariffa;
};

// The printed causale card: fifteen rows of trimmed texts (the tariff above
// the notes) and the print line of when.
TCardReport CausaleCardReport(const TCausaleCardTexts& texts, const QDateTime& when);

class TfrmStampaCausale : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStampaCausale(TfrmCausali* editor);

    QLabel* lblTitolo;
    QLabel* lblInfo01;
    QLabel* lblInfo02;
    QLabel* lblInfo03;
    QLabel* lblInfo04;
    QLabel* lblInfo05;
    QLabel* lblInfo06;
    QLabel* lblInfo07;
    QPushButton* btnAnnulla;
    QPushButton* btnStampa;

public slots:
    void btnStampaClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TfrmCausali* m_editor;
};
