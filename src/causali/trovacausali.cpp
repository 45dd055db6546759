/*
 * Shows the causale archive as a list and applies the chosen record to the window that opened it.
 * CausaleListSource lists each record whose causale is not empty, one line each, laid out by
 * CausaleRow. The hidden label lblMemory keeps the mode passed to Open. A choice in "causali" mode
 * loads the record into the causale editor, while in "movimenti" mode the record is read from the
 * archive and its template fields copied into the owner's card.
 */
#include "causali/trovacausali.h"
#include "storage/textutils.h"

#include "causali/causali.h"
#include "ui/paymentcard.h"
#include "storage/recordfile.h"
#include "ui/services.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kTitle = QStringLiteral("Riepilogo causali movimenti");

// An option button of a group must be able to end up unchecked, as a
// record's flag may say.
void setOption(QWidget* card, const QString& name, const QString& flag)
{
    auto* option = card->findChild<QRadioButton*>(name);
    if (!option || (flag != kFlagYes && flag != kFlagNo))
        return;
    // The button's own auto-exclusive setting is put back afterwards, so only this one call
    // bypasses it; a flag that is neither yes nor no leaves the button as it was.
    const bool checked = flag == kFlagYes;
    const bool exclusive = option->autoExclusive();
    if (!checked)
        option->setAutoExclusive(false);
    option->setChecked(checked);
    option->setAutoExclusive(exclusive);
}

} // namespace

const TLineLayout& CausaleRow()
{
    // One line per record: causale in a field of width 48, payer and beneficiary in 34 each, then
    // the total as an amount, e.g. "Affitto  Da: Rossi  A: Bianchi  Importo: 500,00".
    static const TLineLayout row{
        TLinePiece::field(QStringLiteral("Causale"), 48),
        TLinePiece::literal(QStringLiteral("  Da: ")),
        TLinePiece::field(QStringLiteral("Pagatore"), 34),
        TLinePiece::literal(QStringLiteral("  A: ")),
        TLinePiece::field(QStringLiteral("Beneficiario"), 34),
        TLinePiece::literal(QStringLiteral("  Importo: ")),
        TLinePiece::amount(QStringLiteral("Totale")),
    };
    return row;
}

TListSource CausaleListSource()
{
    TListSource source;
    source.layout = &kCausaleLayout;
    // Only whether the causale is empty matters: its bytes tell, undecoded.
    source.pickRecord = [causale = TStoredField(kCausaleLayout, QStringLiteral("Causale"))](
                            const char* record) {
        return causale.in(record).isEmpty() ? TPick::leave() : TPick::take();
    };
    source.lines = {CausaleRow()};
    return source;
}

const QStringList& CausaleTemplateFields()
{
    // Both Importo and Totale are copied, each into the control of its own name.
    static const QStringList fields = {
        QStringLiteral("Causale"),     QStringLiteral("Promemoria"),  QStringLiteral("Importo"),
        QStringLiteral("Totale"),      QStringLiteral("Pagatore"),    QStringLiteral("RecapitoPag"),
        QStringLiteral("CodFisc"),     QStringLiteral("PartitaIva"),  QStringLiteral("Categoria"),
        QStringLiteral("Email"),       QStringLiteral("Pagamento"),   QStringLiteral("Beneficiario"),
        QStringLiteral("RecapitoBen"), QStringLiteral("Note"),        QStringLiteral("Tariffa"),
    };
    return fields;
}

void CopyCausaleToCard(const TRecord& causale, QWidget* card)
{
    for (const QString& field : CausaleTemplateFields()) {
        // A field becomes a control name by prefix, e.g. "Note" into txtNote; a card without that
        // control skips the field.
        if (auto* edit = card->findChild<QLineEdit*>(QStringLiteral("txt") + field)) {
            edit->setText(causale.get(field));
            // Puts the caret at the start, so a long text shows its beginning.
            edit->setCursorPosition(0);
        }
    }
    // Entrata and Uscita are set one by one from their own flags, so whatever the record stores
    // decides each option.
    const QString entrata = causale.get(QStringLiteral("Entrata"));
    setOption(card, QStringLiteral("optEntrata"), entrata);
    if (auto* caption = card->findChild<QLabel*>(QStringLiteral("lblImporto")))
        ApplyLoadedCaption(caption, causale);
    setOption(card, QStringLiteral("optUscita"), causale.get(QStringLiteral("Uscita")));
}

TListKind TfrmTrovaCausali::Kind()
{
    return {.name = QStringLiteral("TfrmTrovaCausali"), .pointSize = 12};
}

// The owner is kept so that the chosen record can be applied to it once the list closes.
TfrmTrovaCausali::TfrmTrovaCausali(QWidget* owner) : TListDialog(owner, kTitle), m_owner(owner)
{
    setObjectName(QStringLiteral("TfrmTrovaCausali"));
    panLista = addListPanel(Kind());
    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    // The label is never shown; it only carries the mode between Open and the choice.
    lblMemory->hide();

    connect(panLista->btnStampa, &QPushButton::clicked, this, &TfrmTrovaCausali::btnStampaClick);
    connect(panLista, &TListPanel::chosen, this, &TfrmTrovaCausali::lstRecordsDblClick);
    setFixedSize(1000, 600);
}

void TfrmTrovaCausali::Open(QWidget* owner, const QString& mode)
{
    auto* list = new TfrmTrovaCausali(owner);
    list->lblMemory->setText(mode);
    // The dialog is deleted right after its modal run, so nothing of it survives the call.
    ExecModal(*list);
    delete list;
}

void TfrmTrovaCausali::FormShow()
{
    showSummary(panLista, CausaleArchivePath(), CausaleListSource());
}

void TfrmTrovaCausali::btnStampaClick()
{
    // The print is headed by the title and named after today, as "Causali " plus the date.
    panLista->print(kTitle, QStringLiteral("Causali ") + DateText(Today()));
}

void TfrmTrovaCausali::lstRecordsDblClick(int record)
{
    const QString mode = lblMemory->text();
    // The cast gives null when the owner is no card editor, and then "causali" mode does nothing.
    auto* editor = qobject_cast<TCardEditor*>(m_owner);
    // The line keeps its record's number: that very causale is acted on.
    if (record > 0 && mode == QLatin1String("causali") && editor) {
        // The causale editor loads the card as stored, with its number,
        // after asking about a changed card.
        editor->loadCard(record);
    } else if (record > 0 && mode == QLatin1String("movimenti")) {
        // A movement card takes the template and keeps its own number, so a
        // new movement stays new.
        try {
            // If reading fails, the copy below never runs, so the movement card stays as it was.
            const TRecord causale = ReadOneRecord(CausaleArchivePath(), kCausaleLayout, record);
            CopyCausaleToCard(causale, m_owner);
        } catch (const EArchiveError&) {
            ShowError(this, kArchiveFailure);
        }
    }
    // The list closes after every choice, whether or not it was acted on.
    accept();
}
