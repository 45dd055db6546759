#pragma once

// The causale list and picker: every causale with a description, one line
// each, the "Trova" find, printing, and a double click that copies the
// chosen causale into the screen that opened the list, as its mode says:
// "causali" loads it into the causale editor as the card on screen,
// "movimenti" fills the template fields of the movement card on screen.

#include "storage/layouts.h"
#include "ui/listscreen.h"

class QLabel;

// The line of a causale: description, payer, beneficiary, signed amount.
const TLineLayout& CausaleRow();
// The whole archive, but for the causali without a description.
TListSource CausaleListSource();

// The fields a causale hands to a card, each into the control "txt" + name.
const QStringList& CausaleTemplateFields();
// Writes a causale into card, whose controls are found by name: the
// template fields, the income/expense options and the amount caption.
// Nothing else of the card changes.
void CopyCausaleToCard(const TRecord& causale, QWidget* card);

class TfrmTrovaCausali : public TListDialog {
    Q_OBJECT
public:
    TfrmTrovaCausali(QWidget* owner);

    static TListKind Kind();
    // Creates the list over owner in mode, shows it modally and destroys it.
    static void Open(QWidget* owner, const QString& mode);

    TListPanel* panLista;
    QLabel* lblMemory;

    void FormShow() override;

public slots:
    void btnStampaClick();
    void lstRecordsDblClick(int record);

private:
    QWidget* m_owner;
};
