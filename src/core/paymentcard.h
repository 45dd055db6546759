#pragma once

// What the movement and causale cards share beyond the card editor: the
// section frames of their layout, the amount caption that follows the
// income/expense choice, the signed total and the e-mail command.

#include <QString>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;
class TRecord;
class TStatusLine;

extern const QString kIncomeCaption;   // "Importo in entrata: €"
extern const QString kExpenseCaption;  // "Importo in uscita: €"

// A framed section named name with a bold heading; its rows go into grid.
// The frame counts as the screen's background for the status line.
QFrame* MakeCardSection(QWidget* parent, const QString& name, const QString& title,
                        TStatusLine* status, QGridLayout*& grid);
// A right-aligned row caption.
QLabel* MakeRowCaption(const QString& text);

// The income caption in black, or the expense caption in red.
void SetAmountCaption(QLabel* label, bool income);
// After a record was loaded: its Entrata flag sets the caption; a damaged
// flag leaves the caption as it was.
void ApplyLoadedCaption(QLabel* label, const TRecord& record);
// Totale: "+" for income, "-" for expense, then the trimmed amount. With
// neither option checked (a damaged record was loaded) there is no sign.
QString SignedTotal(bool income, bool expense, const QString& amount);

// sndEmail: warns and takes the focus when the address is empty, otherwise
// hands "mailto:" + the trimmed address to the desktop.
void SendEmail(QWidget* owner, QLineEdit* txtEmail);
