/*
 * Shows the year menu that comes before the movement editor and reports, through lblMemory and the
 * closed signal, where to go next. Each show made by the program proposes the current year,
 * selected, and sets lblMemory to "avvio". "Apri" takes a year only through CheckedYear, points
 * the editor's lblFile at that year's ".eur" archive in the installation folder, puts the year in
 * the editor's title, sets lblMemory to "movimenti" and closes. Any close emits closed, so a
 * reader of lblMemory sees "movimenti" only after a successful "Apri"; the import and help
 * commands leave lblMemory alone.
 */
#include "movements/menumovimenti.h"

#include "ui/dialogs.h"
#include "ui/inputrules.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "ui/widgets.h"
#include "ui/yearmenu.h"
#include "movements/movimenti.h"
#include "help/guida.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmMenuMovimenti::TfrmMenuMovimenti(TfrmMovimenti* editor, QWidget* parent)
    : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("TfrmMenuMovimenti"));
    setWindowTitle(kProductTitle + QStringLiteral(" - Registrazione movimenti"));
    setStyleSheet(QStringLiteral("TfrmMenuMovimenti { background: #f3f6fb; }"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 16);
    root->addLayout(MakeMenuHeader(this));

    lblInfo = new QLabel(QStringLiteral("In questo ambiente è possibile registrare i movimenti di "
                                        "denaro in entrata e in uscita."),
                         this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    root->addWidget(lblInfo);
    root->addStretch();

    const TYearSection section =
        MakeYearSection(this, QStringLiteral("Preventivi"), QStringLiteral("Registro movimenti:"),
                        QStringLiteral("Apri"), 360);
    intAnnoPreventivi = section.heading;
    titAnnoPreventivi = section.caption;
    txtAnnoPreventivi = section.edit;
    btnApriPreventivi = section.button;
    auto* centre = new QHBoxLayout;
    centre->addStretch();
    centre->addWidget(section.box);
    // Each imported movement goes to the archive of its own year, so the
    // import does not depend on the year typed.
    // The import commands, as tall and in the same font as "Apri".
    auto importCommand = [&](const QString& caption, const QString& name) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(btnApriPreventivi->minimumHeight());
        button->setFont(btnApriPreventivi->font());
        return button;
    };
    // importCommand reads btnApriPreventivi, so it can only run after the section's button has
    // been taken from section above.
    cmdImporta = importCommand(QStringLiteral("Importa estratto conto"), QStringLiteral("cmdImporta"));
    // Level with "Apri", which sits 12 pixels above the year box's foot.
    auto* beside = new QWidget(this);
    auto* besideLayout = new QVBoxLayout(beside);
    // frameWidth is added on top of the 12 pixels to cover the year box's own frame. The margin
    // lies below cmdImportaFatture, the lower of the two buttons, so that is the one level with
    // "Apri", and cmdImporta stands above it.
    besideLayout->setContentsMargins(0, 0, 0, 12 + section.box->frameWidth());
    besideLayout->addWidget(cmdImporta);
    cmdImportaFatture = importCommand(QStringLiteral("Importa fatture elettroniche"),
                                      QStringLiteral("cmdImportaFatture"));
    besideLayout->addWidget(cmdImportaFatture);
    centre->addSpacing(24);
    // AlignBottom keeps the column at the foot of the row, which is where the bottom margin is
    // measured from.
    centre->addWidget(beside, 0, Qt::AlignBottom);
    centre->addStretch();
    root->addLayout(centre);
    root->addStretch();
    root->addLayout(MakeMenuFooter(this, imgGuida, imgEsci));

    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();

    connect(btnApriPreventivi, &QPushButton::clicked, this,
            &TfrmMenuMovimenti::btnApriPreventiviClick);
    connect(cmdImporta, &QPushButton::clicked, this, &TfrmMenuMovimenti::cmdImportaClick);
    connect(cmdImportaFatture, &QPushButton::clicked, this,
            &TfrmMenuMovimenti::cmdImportaFattureClick);
    // imgGuida is a label, not a button, so its clicks reach the slot through TClickFilter.
    connect(TClickFilter::attach(imgGuida), &TClickFilter::clicked, this,
            &TfrmMenuMovimenti::imgGuidaClick);
}

void TfrmMenuMovimenti::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show from the window system, such as a restore, keeps the year already typed and the
    // current lblMemory.
    if (event->spontaneous())
        return;
    txtAnnoPreventivi->setText(CurrentYearText());
    lblMemory->setText(QStringLiteral("avvio"));
    // The year proposed is selected: typing another replaces it.
    txtAnnoPreventivi->setFocus(Qt::OtherFocusReason);
    txtAnnoPreventivi->selectAll();
}

void TfrmMenuMovimenti::btnApriPreventiviClick()
{
    // An empty result means the year was refused; the menu stays open with what was typed.
    const QString year = CheckedYear(this, txtAnnoPreventivi);
    if (year.isEmpty())
        return;
    // Example: "2025" gives InstallPath("2025.eur"), the value TfrmMovimenti::archivePath then
    // returns.
    m_editor->lblFile->setText(InstallPath(year + QStringLiteral(".eur")));
    m_editor->setWindowTitle(TfrmMovimenti::BaseTitle() + QStringLiteral(" anno ") + year);
    // Set before close(), because closeEvent emits closed at once and its receivers read lblMemory
    // at that moment.
    lblMemory->setText(QStringLiteral("movimenti"));
    close();
}

void TfrmMenuMovimenti::imgGuidaClick()
{
    TfrmGuida::ShowTopic(this, QStringLiteral("Registrazione movimenti."));
}

void TfrmMenuMovimenti::cmdImportaClick()
{
    OpenDialog(kStatementImportDialog, this, QString());
}

void TfrmMenuMovimenti::cmdImportaFattureClick()
{
    OpenDialog(kInvoiceImportDialog, this, QString());
}

void TfrmMenuMovimenti::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Emitted on every close: from the window's own close button as well as from the close() call
    // in "Apri".
    emit closed();
}
