#pragma once

// What the movement and causale cards share beyond the card editor: the
// section frames of their layout, the income/expense choice with the amount
// caption that follows it, the amount, payer, payment and notes sections,
// the signed total and the e-mail command.

#include "ui/cardeditor.h"

#include <QString>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;
class TRecord;
class TStatusLine;

extern const QString kIncomeCaption;   // "Importo in entrata: €"
extern const QString kExpenseCaption;  // "Importo in uscita: €"

// A framed section named name with a bold heading; its rows go into grid.
// The frame counts as the screen's background for the status line.
QFrame* MakeCardSection(QWidget* parent, const QString& name, const QString& title,
                        TStatusLine* status, QGridLayout*& grid);
// A right-aligned row caption; spoken, when given, is the name its input
// takes in place of text (see SetSpokenCaption).
QLabel* MakeRowCaption(const QString& text, const QString& spoken = QString());
// Lays the sections of one column of a card on a common grid: every grid
// of grids gets the widest caption and, when any has them, a column for the
// commands beside the inputs, so that the inputs' right edges meet. As the
// card grows taller than its rows need, the gaps between them widen evenly,
// up to a limit, instead of leaving an empty band under the sections.
void LineUpSections(QVBoxLayout* column, const QList<QGridLayout*>& grids);

// The income caption in black, or the expense caption in red.
void SetAmountCaption(QLabel* label, bool income);
// After a record was loaded: its Entrata flag sets the caption; a damaged
// flag leaves the caption as it was.
void ApplyLoadedCaption(QLabel* label, const TRecord& record);

// sndEmail: warns and takes the focus when the address is empty, otherwise
// hands "mailto:" + the trimmed address to the desktop.
void SendEmail(QWidget* owner, QLineEdit* txtEmail);

// A card editor for a payment: the movement and causale cards. The screen
// lays out its own sections and calls the builders below for the shared ones.
class TPaymentCardEditor : public TCardEditor {
    Q_OBJECT
public:
    QRadioButton* optEntrata = nullptr;
    QRadioButton* optUscita = nullptr;
    QLabel* lblImporto = nullptr;
    QLineEdit* txtImporto = nullptr;
    QLineEdit* txtTotale = nullptr;  // hidden: the signed amount as last loaded or set
    QLineEdit* txtPagatore = nullptr;
    QLineEdit* txtRecapitoPag = nullptr;
    QLineEdit* txtCodFisc = nullptr;
    QLineEdit* txtPartitaIva = nullptr;
    QLineEdit* txtCategoria = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtPagamento = nullptr;
    QLineEdit* txtBeneficiario = nullptr;
    QLineEdit* txtRecapitoBen = nullptr;
    QLineEdit* txtNote = nullptr;
    QLineEdit* txtTariffa = nullptr;
    QPushButton* btnCents = nullptr;

    // Sets the amount caption for income or expense.
    void setDirectionCaption(bool income);

public slots:
    void impPagatoreClick();
    void impBeneficiarioClick();
    virtual void chkCodFiscClick() = 0;
    virtual void chkIvaClick() = 0;
    void sndEmailClick();

protected:
    // pickerMode names the screen to the registry picker ("causali").
    TPaymentCardEditor(const TRecordLayout& layout, const QString& pickerMode, QWidget* parent);

    // The toolbar's first group: new, duplicate, save and find.
    void addStorageCommands(QBoxLayout* bar, const std::function<void()>& find);
    // The Entrata / Uscita options, for the movement section's first row:
    // a bare group that the row's caption names.
    QWidget* makeDirectionChoice();
    void addAmountSection(QVBoxLayout* column, QWidget* body);
    QGridLayout* addPayerSection(QVBoxLayout* column, QWidget* body);
    // The payment section's rows; row is the next free one.
    QGridLayout* addPaymentSection(QVBoxLayout* column, QWidget* body, int& row);
    // The notes section's rows 0 and 1.
    QGridLayout* addNotesSection(QVBoxLayout* column, QWidget* body);
    // txtTotale and the amount's normaliser btnCents, both hidden.
    void addHiddenAmount();

    // Clears the shared inputs, zero amount, income.
    void setPaymentDefaults();
    // The Pagatore and Beneficiario checks, the last of a payment card's.
    bool checkParties();

    void prepareSave() override;
    void cardLoaded(const TRecord& record) override;
    void completeRecord(TRecord& record) override;
    // Whether a zero amount is stored with its direction's sign: a
    // movement's sign says its kind to the register even at zero.
    virtual bool signsZeroAmount() const { return true; }

private:
    QString m_pickerMode;
};
