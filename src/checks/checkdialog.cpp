/*
 * Builds the frame that every identifier checker shares and runs its buttons. The constructor lays
 * out the title, the input and the two buttons, applies the input rules of the setup's kind, makes
 * btnControlla the input's Enter target and fixes the window size from the longest possible input.
 * "Controlla" asks the subclass's verdict() about the text and shows its box. It then either keeps
 * the dialog open with the focus on the input or accepts it, while "Chiudi" rejects. Each show
 * that the program causes centres the window and focuses the input.
 */
#include "checks/checkdialog.h"

#include "ui/services.h"
#include "ui/widgets.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int kMinWidth = 520;
constexpr int kMarginH = 20;

// The input font is bold 16-point Courier New over the dialog's own font, so every digit has the
// same width and the size estimate in the constructor holds.
QFont InputFont(const QFont& base)
{
    QFont font = base;
    font.setFamilies({QStringLiteral("Courier New")});
    font.setBold(true);
    font.setPointSize(16);
    // Where Courier New is missing and the system offers no look-alike, ask
    // for the system's fixed-pitch face instead. A style hint alone would
    // override the look-alike, so it is set only here.
    if (!QFontInfo(font).fixedPitch()) {
        font.setFamilies({QStringLiteral("Courier New"),
                          QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    return font;
}

} // namespace

TCheckDialog::TCheckDialog(QWidget* parent, const TSetup& setup)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(setup.caption);

    lblTitolo = new QLabel(setup.title, this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setWordWrap(true);

    m_input = new QLineEdit(this);
    m_input->setObjectName(setup.inputName);
    m_input->setFont(InputFont(font()));
    m_input->setMaxLength(setup.maxLength);
    m_input->setTextMargins(4, 2, 4, 2);

    btnControlla = new QPushButton(QStringLiteral("Controlla"), this);
    btnControlla->setObjectName(QStringLiteral("btnControlla"));
    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    for (QPushButton* button : {btnControlla, btnChiudi})
        button->setMinimumWidth(100);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(btnControlla);
    buttons->addWidget(btnChiudi);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMarginH, 18, kMarginH, 16);
    layout->setSpacing(12);
    layout->addWidget(lblTitolo);
    layout->addWidget(m_input);
    layout->addSpacing(4);
    layout->addLayout(buttons);

    ApplyInputRules(m_input, setup.kind);
    SetEnterTarget(m_input, btnControlla);

    connect(btnControlla, &QPushButton::clicked, this, &TCheckDialog::btnControllaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TCheckDialog::btnChiudiClick);

    // Wide enough for a full input with room to spare; the height follows
    // the wrapped title.
    const QFontMetrics metrics(m_input->font());
    // Leaves room for maxLength + 2 zeros in the input font plus 16 pixels. For the 11-digit VAT
    // input that is thirteen zero widths plus 16. The 20-pixel margins on each side are then
    // added, and the result is raised to at least 520.
    const int inputWidth =
        metrics.horizontalAdvance(QString(setup.maxLength + 2, QLatin1Char('0'))) + 16;
    const int width = qMax(kMinWidth, inputWidth + 2 * kMarginH);
    // This is the height the layout needs at that fixed width, the wrapped title included. It is
    // negative when no item has height-for-width, and then the size hint is used instead.
    int height = layout->totalHeightForWidth(width);
    if (height <= 0)
        height = sizeHint().height();
    setFixedSize(width, height);
}

void TCheckDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows that the program itself causes run FormShow. Spontaneous ones from the window
    // system, such as restoring a minimised window, leave the position and focus alone.
    if (!event->spontaneous())
        FormShow();
}

void TCheckDialog::FormShow()
{
    CenterWindow(this);
    m_input->setFocus();
}

void TCheckDialog::btnControllaClick()
{
    const TCheckVerdict result = verdict(m_input->text());
    if (result.kind == TBoxKind::Information)
        ShowInfo(this, result.text);
    else
        ShowWarning(this, result.text);
    // The box is always shown first. Only a verdict that closes ends the dialog through accept, so
    // the caller's ExecModal returns.
    if (!result.closes) {
        m_input->setFocus();
        return;
    }
    accept();
}

void TCheckDialog::btnChiudiClick()
{
    reject();
}
