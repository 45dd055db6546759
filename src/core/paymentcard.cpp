/*
 * Builds the parts the payment cards share. MakeCardSection makes a styled frame with a bold
 * heading and hands back, through its reference parameter, the grid the caller fills with rows.
 * The amount caption swaps its text and colour with the income/expense choice, either from a
 * direct choice or from a loaded record's Entrata flag. SignedTotal joins that choice to the
 * amount text. SendEmail opens a mailto address.
 */
#include "core/paymentcard.h"

#include "core/layouts.h"
#include "core/services.h"
#include "core/textutils.h"
#include "core/widgets.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

const QString kIncomeCaption = QStringLiteral("Importo in entrata: €");
const QString kExpenseCaption = QStringLiteral("Importo in uscita: €");

QFrame* MakeCardSection(QWidget* parent, const QString& name, const QString& title,
                        TStatusLine* status, QGridLayout*& grid)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    // The selector names the frame's own object name because QLabel derives from QFrame; a plain
    // QFrame rule would also draw the border and background on the heading label.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: #f3f6fb; border: 1px solid "
                                        "#b8c7dd; border-radius: 6px; }")
                             .arg(name));
    status->addBackground(frame);
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(10, 6, 10, 8);
    auto* heading = new QLabel(title, frame);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4e8c;"));
    outer->addWidget(heading);
    // The grid is created without a parent and is owned by outer once addLayout takes it.
    grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    outer->addLayout(grid);
    return frame;
}

QLabel* MakeRowCaption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void SetAmountCaption(QLabel* label, bool income)
{
    label->setText(income ? kIncomeCaption : kExpenseCaption);
    label->setStyleSheet(income ? QStringLiteral("color: black;") : QStringLiteral("color: red;"));
}

void ApplyLoadedCaption(QLabel* label, const TRecord& record)
{
    const QString entrata = record.get(QStringLiteral("Entrata"));
    if (entrata == kFlagYes)
        SetAmountCaption(label, true);
    else if (entrata == kFlagNo)
        SetAmountCaption(label, false);
}

QString SignedTotal(bool income, bool expense, const QString& amount)
{
    // Income wins when both flags are set. For example, (false, true, " 12,50 ") gives "-12,50".
    QString sign;
    if (income)
        sign = QStringLiteral("+");
    else if (expense)
        sign = QStringLiteral("-");
    return sign + TrimText(amount);
}

void SendEmail(QWidget* owner, QLineEdit* txtEmail)
{
    const QString address = TrimText(txtEmail->text());
    // The text is trimmed first, so an address of only spaces counts as empty.
    if (address.isEmpty()) {
        ShowWarning(owner, QStringLiteral("Attenzione: indicare l'indirizzo e-mail del tesserato."));
        txtEmail->setFocus(Qt::OtherFocusReason);
        return;
    }
    TMisc::Open(QStringLiteral("mailto:") + address);
}
