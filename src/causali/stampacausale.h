#pragma once

// The causale card print: the card's content as plain data, and the small
// dialog that prints the card standing on the causale editor.

#include "ui/cardprint.h"
#include "ui/report.h"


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

// Prints the causale card standing on the editor.
class TfrmStampaCausale : public TCardPrintDialog {
    Q_OBJECT
public:
    explicit TfrmStampaCausale(TfrmCausali* editor);
};
