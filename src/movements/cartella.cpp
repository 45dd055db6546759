/*
 * Shows the folder screen of a registry card and, on request, creates and opens that card's
 * folder. Open builds the dialog with the record number, trimmed, in the hidden lblMemory, runs it
 * modally and lets a unique_ptr destroy it. The constructor lays out a coloured title band, six
 * lines of explanation, the centred "Apri cartella" button and "Chiudi". btnApriCartellaClick
 * turns lblMemory back into a path through FolderPath, creates the folder with any missing parents
 * and passes it to TMisc::Open, closing with accept. A text that gives no path, or a folder that
 * cannot be created, closes it with reject instead.
 */
#include "movements/cartella.h"

#include "ui/services.h"
#include "storage/textutils.h"
#include "ui/widgets.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

// With CustomizeWindowHint only the listed hints are drawn: the title bar stays, but with no close
// hint the frame has no close button, so the dialog ends through Chiudi, Escape or the folder
// command.
TfrmCartella::TfrmCartella(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TfrmCartella"));
    setWindowTitle(QStringLiteral(" Gestione cartella abbinata alla scheda corrente"));

    auto* root = new QVBoxLayout(this);
    // No side or top margin, so the title band spans the full width and touches the top edge.
    root->setContentsMargins(0, 0, 0, 14);
    root->setSpacing(4);

    lblTitolo = new QLabel(QStringLiteral("Gestione cartella abbinata alla scheda corrente"), this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setAlignment(Qt::AlignCenter);
    lblTitolo->setMinimumHeight(40);
    lblTitolo->setStyleSheet(QStringLiteral("QLabel#lblTitolo { background: #4169e1; color: white; "
                                            "font-weight: bold; font-size: 13pt; }"));
    root->addWidget(lblTitolo);
    root->addSpacing(8);

    // Each call indents one line by 18 pixels on both sides and appends it to root, so the order
    // of the calls is the order on screen.
    auto text = [&](const QString& name, const QString& content) {
        auto* label = new QLabel(content, this);
        label->setObjectName(name);
        label->setContentsMargins(18, 0, 18, 0);
        root->addWidget(label);
        return label;
    };
    lblRigo01 = text(QStringLiteral("lblRigo01"),
                     QStringLiteral("E' possibile utilizzare una cartella abbinata alla scheda "
                                    "corrente in cui conservare qualsiasi file"));
    lblRigo02 =
        text(QStringLiteral("lblRigo02"), QStringLiteral("riferito al Pagatore o Beneficiario."));
    lblRigo03 = text(QStringLiteral("lblRigo03"),
                     QStringLiteral("Fare clic sul pulsante sottostante per aprire la cartella "
                                    "associata a questa scheda."));
    btnApriCartella = new QPushButton(QStringLiteral("Apri cartella"), this);
    btnApriCartella->setObjectName(QStringLiteral("btnApriCartella"));
    btnApriCartella->setMinimumSize(160, 34);
    root->addSpacing(6);
    root->addWidget(btnApriCartella, 0, Qt::AlignHCenter);
    root->addSpacing(6);
    lblRigo04 = text(QStringLiteral("lblRigo04"),
                     QStringLiteral("La cartella è posizionata nella stessa directory in cui è "
                                    "installato il software."));
    lblRigo05 = text(QStringLiteral("lblRigo05"),
                     QStringLiteral("Per effettuare un backup del programma e di tutti i dati "
                                    "archiviati, basta copiare la cartella di"));
    lblRigo06 = text(QStringLiteral("lblRigo06"),
                     QStringLiteral("installazione e incollarla su un hard disk esterno o su una "
                                    "chiavetta USB."));

    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(18, 0, 18, 0);
    buttons->addStretch();
    buttons->addWidget(btnChiudi);
    root->addSpacing(10);
    root->addLayout(buttons);

    // Carries the record number from Open to btnApriCartellaClick; it is hidden and never added to
    // the layout.
    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();

    connect(btnApriCartella, &QPushButton::clicked, this, &TfrmCartella::btnApriCartellaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::reject);

    // Fixed to the hint of the finished layout, so this must stay after every widget has been
    // added.
    setFixedSize(sizeHint());
}

void TfrmCartella::Open(QWidget* owner, const QString& recordNumber)
{
    const std::unique_ptr<TfrmCartella> dialog(new TfrmCartella(owner));
    dialog->lblMemory->setText(TrimText(recordNumber));
    ExecModal(*dialog);
}

QString TfrmCartella::FolderPath(const QString& recordNumber)
{
    // Example: " 42 " becomes "42" and the path InstallPath("Anagrafica_42"); an empty text, or
    // one IsStrANumber rejects, gives an empty QString.
    const QString number = TrimText(recordNumber);
    if (number.isEmpty() || !IsStrANumber(number))
        return QString();
    return InstallPath(QStringLiteral("Anagrafica_") + number);
}

void TfrmCartella::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; centring only on the program's own show leaves a moved window where the user put
    // it.
    if (!event->spontaneous())
        CenterWindow(this);
}

void TfrmCartella::btnApriCartellaClick()
{
    const QString folder = FolderPath(lblMemory->text());
    if (folder.isEmpty()) {
        // Not a card's record number: nothing to create or open.
        reject();
        return;
    }
    // mkpath also succeeds when the folder already exists, so a later click on the same card goes
    // straight on to opening it.
    if (!QDir().mkpath(folder)) {
        ShowWarning(this, QStringLiteral("Attenzione: non è stato possibile creare la cartella ") +
                              QDir::toNativeSeparators(folder) +
                              QStringLiteral(".\n\r\n\rAccertarsi di possedere i privilegi di "
                                             "scrittura nella cartella di installazione del "
                                             "programma."));
        reject();
        return;
    }
    TMisc::Open(folder);
    accept();
}
