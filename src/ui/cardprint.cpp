/*
 * Builds the fixed-size print confirmation dialog: an icon beside a column holding a bold title,
 * seven lines of explanation and the Annulla and Stampa buttons. The card-building callback is
 * stored at construction and called only when Stampa is pressed. Its report goes to
 * PrintCardReport, and the dialog then closes as accepted. Annulla rejects without calling the
 * callback. Each show the program requests centres the dialog over its parent.
 */
#include "ui/cardprint.h"

#include "ui/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// With CustomizeWindowHint plus WindowTitleHint the title bar carries only the title, without the
// usual system buttons, so the dialog is left through its two buttons.
TCardPrintDialog::TCardPrintDialog(QWidget* editor, const QString& name,
                                   std::function<TCardReport()> card)
    : QDialog(editor, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_card(std::move(card))
{
    setObjectName(name);
    setWindowTitle(QStringLiteral(" Stampa scheda corrente"));

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(16, 14, 16, 14);
    root->setSpacing(14);
    root->addWidget(MakePicture(this, QStringLiteral("imgStampa"),
                                QStringLiteral(":/icons/stampa.svg"), QSize(56, 56)),
                    0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    root->addLayout(column);

    auto label = [&](const QString& objectName, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(objectName);
        column->addWidget(l);
        return l;
    };
    lblTitolo = label(QStringLiteral("lblTitolo"), QStringLiteral("Stampa scheda corrente"));
    lblTitolo->setStyleSheet(QStringLiteral("color: #8b4513; font-weight: bold;"));
    column->addSpacing(8);
    lblInfo01 = label(QStringLiteral("lblInfo01"), QStringLiteral("Questa operazione provvederà a"));
    lblInfo02 = label(QStringLiteral("lblInfo02"),
                      QStringLiteral("stampare la scheda corrente su carta"));
    lblInfo03 = label(QStringLiteral("lblInfo03"), QStringLiteral("con i dati immessi dall'utente."));
    column->addSpacing(8);
    lblInfo04 = label(QStringLiteral("lblInfo04"), QStringLiteral("Premere il pulsante Stampa per"));
    lblInfo05 = label(QStringLiteral("lblInfo05"), QStringLiteral("dare avvio alla stampa oppure"));
    lblInfo06 = label(QStringLiteral("lblInfo06"), QStringLiteral("premere Annulla per annullare"));
    lblInfo07 = label(QStringLiteral("lblInfo07"), QStringLiteral("l'operazione."));
    column->addSpacing(14);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    btnStampa = new QPushButton(QStringLiteral("Stampa"), this);
    btnStampa->setObjectName(QStringLiteral("btnStampa"));
    // As the default button, Stampa is pressed by Enter anywhere in the dialog.
    btnStampa->setDefault(true);
    buttons->addWidget(btnAnnulla);
    buttons->addWidget(btnStampa);
    column->addLayout(buttons);

    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnStampa, &QPushButton::clicked, this, &TCardPrintDialog::btnStampaClick);
    // The size is fixed at the layout's hint, which is known only once every label and button has
    // been added, so this call has to stay last.
    setFixedSize(sizeHint());
}

void TCardPrintDialog::btnStampaClick()
{
    // The card is built at the click rather than at construction, so it holds what the editor
    // shows at that moment.
    PrintCardReport(this, m_card());
    accept();
}

void TCardPrintDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window. Only
    // shows the program asks for recentre the dialog, so a dialog the user has moved is not pulled
    // back.
    if (!event->spontaneous())
        CenterWindow(this, parentWidget());
}
