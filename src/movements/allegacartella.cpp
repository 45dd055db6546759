/*
 * A fixed-size modal dialog edits up to three file attachments of the window that opened it, each
 * one a path and a description. Open builds the dialog, keeps the caller's mode in a hidden label
 * and copies the owner's lblFileNN and lblDescNN labels into the slots. The slot buttons browse,
 * clear or open a path. Applica e chiudi copies the trimmed fields back to those labels and
 * accepts, but only for the two known modes. The three slots share one TSlot layout in m_slots,
 * and the numbered member pointers name the same widgets.
 */
#include "movements/allegacartella.h"

#include "ui/dialogs.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "ui/widgets.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the allegacartella resource is registered
// from this file-scope function.
static void InitAttachmentResources()
{
    Q_INIT_RESOURCE(allegacartella);
}

namespace {

// Ordinals for the three slots' captions and accessible names. They are read with fromUtf8 because
// of the degree sign.
const char* const kOrdinals[] = {"1°", "2°", "3°"};

QString slotName(const char* prefix, int slot)
{
    // Appends the one-based slot number in two digits: slotName("txtFile", 0) gives "txtFile01",
    // and slot 2 gives "03". The owner's labels are looked up by names built the same way.
    return QLatin1String(prefix) + QStringLiteral("%1").arg(slot + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

TfrmAllegaCartella::TfrmAllegaCartella(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_owner(owner)
{
    InitAttachmentResources();
    setObjectName(QStringLiteral("TfrmAllegaCartella"));
    setWindowTitle(QStringLiteral(" Allega file"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 14, 18, 14);
    root->setSpacing(6);

    auto rigo = [&](const QString& name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        root->addWidget(label);
        return label;
    };
    lblRigo01 =
        rigo(QStringLiteral("lblRigo01"),
             QStringLiteral("Selezionare i file da allegare alla scheda corrente servendosi "
                            "del pulsante Sfoglia."));
    lblRigo02 = rigo(QStringLiteral("lblRigo02"),
                     QStringLiteral("Quindi fare clic su Applica e chiudi e poi sul pulsante Salva "
                                    "per salvare le modifiche."));
    lblRigo03 = rigo(QStringLiteral("lblRigo03"),
                     QStringLiteral("Per aprire un file è sufficiente premere il pulsante Apri."));
    root->addSpacing(6);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    root->addLayout(grid);
    for (int i = 0; i < 3; ++i) {
        TSlot& s = m_slots[size_t(i)];
        // Each slot takes five grid rows: caption, path with its buttons, description caption,
        // description and spacer. Slot 2 uses rows 10 to 13 and gets no spacer row.
        const int row = i * 5;
        const QString ordinal = QString::fromUtf8(kOrdinals[i]);

        grid->addWidget(new QLabel(QStringLiteral("Percorso %1 file allegato:").arg(ordinal), this),
                        row, 0, 1, 4);
        s.file = new QLineEdit(this);
        s.file->setObjectName(slotName("txtFile", i));
        // Read-only, so the path changes only through Sfoglia, the clear button or loadFromOwner.
        s.file->setReadOnly(true);
        s.file->setMaxLength(250);
        s.file->setMinimumWidth(520);
        s.file->setStyleSheet(QStringLiteral("QLineEdit { background: #e4e4e4; color: #303030; }"));
        // A command of its own, reached by Tab; named for its slot, as three
        // alike names would not tell a screen reader's user which it clears.
        s.cancella = MakePictureButton(this, slotName("imgCancella", i),
                                       QStringLiteral(":/attachments/cancella.svg"), QSize(22, 22),
                                       QStringLiteral("Cancella"));
        s.cancella->setAccessibleName(QStringLiteral("Cancella %1 file allegato").arg(ordinal));
        s.sfoglia = new QPushButton(QStringLiteral("Sfoglia..."), this);
        s.sfoglia->setObjectName(slotName("btnSfoglia", i));
        s.apri = new QPushButton(QStringLiteral("Apri"), this);
        s.apri->setObjectName(slotName("btnApri", i));
        // Enabled by the textChanged handler below once the path holds more than blanks.
        s.apri->setEnabled(false);
        grid->addWidget(s.file, row + 1, 0);
        grid->addWidget(s.cancella, row + 1, 1);
        grid->addWidget(s.sfoglia, row + 1, 2);
        grid->addWidget(s.apri, row + 1, 3);

        grid->addWidget(
            new QLabel(QStringLiteral("Descrizione %1 file allegato:").arg(ordinal), this), row + 2,
            0, 1, 4);
        s.desc = new QLineEdit(this);
        s.desc->setObjectName(slotName("txtDesc", i));
        s.desc->setMaxLength(250);
        grid->addWidget(s.desc, row + 3, 0);
        if (i < 2)
            grid->setRowMinimumHeight(row + 4, 10);

        // textChanged also fires on setText and clear, so loading, browsing and clearing a path
        // all update Apri.
        connect(s.file, &QLineEdit::textChanged, this, [apri = s.apri](const QString& text) {
            apri->setEnabled(!TrimText(text).isEmpty());
        });
        connect(s.cancella, &QToolButton::clicked, s.file, &QLineEdit::clear);
        connect(s.sfoglia, &QPushButton::clicked, this, [this, i] { sfogliaClick(i); });
        connect(s.apri, &QPushButton::clicked, this, [this, i] { apriClick(i); });
    }
    // These point at the same widgets as m_slots under numbered names; the dialog, as their Qt
    // parent, owns them.
    txtFile01 = m_slots[0].file;
    txtFile02 = m_slots[1].file;
    txtFile03 = m_slots[2].file;
    txtDesc01 = m_slots[0].desc;
    txtDesc02 = m_slots[1].desc;
    txtDesc03 = m_slots[2].desc;
    imgCancella01 = m_slots[0].cancella;
    imgCancella02 = m_slots[1].cancella;
    imgCancella03 = m_slots[2].cancella;
    btnSfoglia01 = m_slots[0].sfoglia;
    btnSfoglia02 = m_slots[1].sfoglia;
    btnSfoglia03 = m_slots[2].sfoglia;
    btnApri01 = m_slots[0].apri;
    btnApri02 = m_slots[1].apri;
    btnApri03 = m_slots[2].apri;

    // Never shown: it carries the mode given to Open, which btnApplicaClick checks.
    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();

    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    btnApplica = new QPushButton(QStringLiteral("Applica e chiudi"), this);
    btnApplica->setObjectName(QStringLiteral("btnApplica"));
    btnApplica->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAnnulla);
    buttons->addWidget(btnApplica);
    root->addSpacing(8);
    root->addLayout(buttons);

    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnApplica, &QPushButton::clicked, this, &TfrmAllegaCartella::btnApplicaClick);
    NameInputsByCaptions(this);

    // Fixed to the size the finished layout asks for, so this must come after every widget is
    // added.
    setFixedSize(sizeHint());
}

void TfrmAllegaCartella::Open(QWidget* owner, const QString& mode)
{
    // Deleted when Open returns, after the modal run ends. The owner is also its Qt parent, and
    // deleting it takes it off the owner's children.
    const std::unique_ptr<TfrmAllegaCartella> dialog(new TfrmAllegaCartella(owner));
    dialog->lblMemory->setText(mode);
    // Called after construction, so the slots' textChanged handlers enable Apri for each path
    // read.
    dialog->loadFromOwner();
    ExecModal(*dialog);
}

void TfrmAllegaCartella::loadFromOwner()
{
    if (!m_owner)
        return;
    for (int i = 0; i < 3; ++i) {
        // If the owner lacks one of these labels, that field stays empty.
        if (auto* label = m_owner->findChild<QLabel*>(slotName("lblFile", i)))
            m_slots[size_t(i)].file->setText(TrimText(label->text()));
        if (auto* label = m_owner->findChild<QLabel*>(slotName("lblDesc", i)))
            m_slots[size_t(i)].desc->setText(TrimText(label->text()));
    }
}

void TfrmAllegaCartella::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred only when the program shows the dialog, not when the window system shows it again.
    if (!event->spontaneous())
        CenterWindow(this);
}

void TfrmAllegaCartella::sfogliaClick(int slot)
{
    QLineEdit* file = m_slots[size_t(slot)].file;
    const QString current = TrimText(file->text());
    // Browsing starts in the folder of the current path, or in the chooser's default when there is
    // none. A cancelled choice comes back empty and keeps the path.
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString chosen =
        TServices::instance().chooseFile(this, QStringLiteral("Selezionare il file da allegare:"),
                                         folder, QStringLiteral("Tutti i file (*.*)"));
    if (!chosen.isEmpty())
        file->setText(chosen);
}

void TfrmAllegaCartella::apriClick(int slot)
{
    const QString path = TrimText(m_slots[size_t(slot)].file->text());
    // An electronic invoice is shown by the program, read from its XML;
    // the viewer hands any other such file to the desktop.
    const QString lower = path.toLower();
    // When OpenDialog returns false, the path falls through to TMisc::Open, as any other extension
    // does.
    if ((lower.endsWith(QLatin1String(".xml")) || lower.endsWith(QLatin1String(".p7m"))) &&
        OpenDialog(kInvoiceViewerDialog, this, path))
        return;
    TMisc::Open(path);
}

void TfrmAllegaCartella::btnApplicaClick()
{
    const QString mode = TrimText(lblMemory->text());
    // The mode names the editor that opened the dialog; any other word
    // writes nothing and leaves the dialog open.
    if (mode != QLatin1String("movimenti") && mode != QLatin1String("anagrafica"))
        return;
    // Without an owner nothing is written back, but the dialog still accepts.
    if (m_owner) {
        for (int i = 0; i < 3; ++i) {
            // Blank paths and descriptions are written as empty text, which clears that attachment
            // on the owner.
            if (auto* label = m_owner->findChild<QLabel*>(slotName("lblFile", i)))
                label->setText(TrimText(m_slots[size_t(i)].file->text()));
            if (auto* label = m_owner->findChild<QLabel*>(slotName("lblDesc", i)))
                label->setText(TrimText(m_slots[size_t(i)].desc->text()));
        }
    }
    accept();
}
