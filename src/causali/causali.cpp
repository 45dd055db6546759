/*
 * Builds the causale card editor on top of the shared payment-card editor and answers its
 * overrides for the Causali.pro archive. The constructor lays out a toolbar, two instruction lines
 * and a two-column card, then sets the defaults and marks the card unchanged. archivePath,
 * setDefaults, firstField and checkCard give the shared editor the archive, the blank card, the
 * field to focus and the rule for saving. The toolbar handlers open the search list in "causali"
 * mode, the print dialog, the export screen and the help topic. cardTexts copies every control's
 * text for the print dialog.
 */
#include "causali/causali.h"

#include "causali/expcausali.h"
#include "causali/stampacausale.h"
#include "causali/trovacausali.h"
#include "checks/fieldcheck.h"
#include "checks/partitaiva.h"
#include "ui/paymentcard.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "help/guida.h"
#include "help/helptopics.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

QString CausaleArchivePath()
{
    return InstallPath(QStringLiteral("Causali.pro"));
}

TfrmCausali::TfrmCausali(QWidget* parent)
    : TPaymentCardEditor(kCausaleLayout, QStringLiteral("causali"), parent)
{
    setObjectName(QStringLiteral("TfrmCausali"));
    setWindowTitle(kProductTitle + QStringLiteral(" - Archivio causali"));
    buildUi();
    setDefaults();
    // Comes after setDefaults, so the card as just filled with defaults counts as the unchanged
    // state.
    markCardUnchanged();
}

void TfrmCausali::buildUi()
{
    QVBoxLayout* root = makeCardLayout();

    // Toolbar in five groups.
    QHBoxLayout* bar = addToolbar(root);
    // The storage commands get cmdTrovaClick as their search action, which opens the causale list
    // over this editor.
    addStorageCommands(bar, [this] { cmdTrovaClick(); });
    addToolbarSeparator(bar);
    addCommand(bar, QStringLiteral("cmdStampa"), [this] { cmdStampaClick(); });
    addToolbarSeparator(bar);
    addNavigation(bar);
    addToolbarSeparator(bar);
    addCommand(bar, QStringLiteral("cmdEsporta"), [this] { cmdEsportaClick(); });
    addToolbarSeparator(bar);
    addCommand(bar, QStringLiteral("cmdGuida"), [this] { cmdGuidaClick(); });
    addCommand(bar, QStringLiteral("cmdEsci"));
    bar->addStretch();

    // The two instruction lines.
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("panIstruzioni"));
    status()->addBackground(strip);
    auto* lines = new QVBoxLayout(strip);
    lines->setContentsMargins(14, 8, 14, 2);
    lines->setSpacing(1);
    // Captures strip and lines by reference; both live for the whole of buildUi, which is the only
    // place the lambda is called.
    auto instruction = [&](const QString& name, const QString& text) {
        auto* label = new QLabel(text, strip);
        label->setObjectName(name);
        label->setStyleSheet(QStringLiteral("color: crimson; font-weight: bold;"));
        lines->addWidget(label);
        return label;
    };
    titIstruzioni01 = instruction(
        QStringLiteral("titIstruzioni01"),
        QStringLiteral("In questo ambiente è possibile archiviare le causali dei pagamenti in "
                       "entrata e in uscita più ricorrenti allo scopo di velocizzare la "
                       "registrazione"));
    // Continues the sentence begun in titIstruzioni01; the two labels are read as one text.
    titIstruzioni02 = instruction(
        QStringLiteral("titIstruzioni02"),
        QStringLiteral("dei movimenti importando i dati in fase di compilazione delle schede negli "
                       "archivi annuali."));
    root->addWidget(strip);

    // The card.
    QWidget* body = nullptr;
    // addCardBody sets body through its reference parameter, and body is the parent of every
    // section added below.
    QHBoxLayout* columns = addCardBody(root, body);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // Movement section.
    QGridLayout* grid = nullptr;
    // MakeCardSection hands back the section's grid through grid, which the rows below fill.
    left->addWidget(MakeCardSection(body, QStringLiteral("shpMovimento"),
                                    QStringLiteral("Movimento"), status(), grid));
    grid->addWidget(MakeRowCaption(QStringLiteral("Tipo movimento:")), 0, 0);
    grid->addWidget(makeDirectionChoice(), 0, 1);
    txtCausale = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Causale:")), 1, 0);
    grid->addWidget(addInput(txtCausale, QStringLiteral("Causale"), 250), 1, 1);
    txtPromemoria = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Promemoria:")), 2, 0);
    grid->addWidget(addInput(txtPromemoria, QStringLiteral("Promemoria"), 250), 2, 1);
    grid->setColumnStretch(1, 1);

    addAmountSection(left, body);

    QGridLayout* payer = addPayerSection(right, body);
    int row = 0;
    QGridLayout* payment = addPaymentSection(right, body, row);
    // The notes go under the amount, so that the two columns are about as long.
    LineUpSections(left, {grid, addNotesSection(left, body)});
    LineUpSections(right, {payer, payment});

    addHiddenAmount();

    root->addWidget(status()->label());

    // Enter moves focus along this list. It ends with txtCausale again, so Enter in txtTariffa
    // wraps back to the first field.
    SetEnterChain({txtCausale, txtPromemoria, txtImporto, txtPagatore, txtRecapitoPag, txtCodFisc,
                   txtPartitaIva, txtCategoria, txtEmail, txtPagamento, txtBeneficiario,
                   txtRecapitoBen, txtNote, txtTariffa, txtCausale});
}

QString TfrmCausali::archivePath() const
{
    return CausaleArchivePath();
}

void TfrmCausali::setDefaults()
{
    // Only the two causale fields are cleared here; the payment fields get their defaults from
    // setPaymentDefaults.
    txtCausale->clear();
    txtPromemoria->clear();
    setPaymentDefaults();
}

QWidget* TfrmCausali::firstField() const
{
    return txtCausale;
}

bool TfrmCausali::checkCard()
{
    // The causale is trimmed first, so a causale of only spaces, such as "   ", is refused like an
    // empty one. Party checks run only once a causale is there.
    if (TrimText(txtCausale->text()).isEmpty())
        return refuseCard(txtCausale, QStringLiteral("Attenzione: per salvare la scheda è "
                                                     "necessario indicare la causale del "
                                                     "pagamento."));
    return checkParties();
}

// The texts are copied as the controls hold them, untrimmed; CausaleCardReport trims them when it
// builds the printed card.
TCausaleCardTexts TfrmCausali::cardTexts() const
{
    TCausaleCardTexts texts;
    texts.entrata = optEntrata->isChecked();
    texts.causale = txtCausale->text();
    texts.promemoria = txtPromemoria->text();
    texts.importo = txtImporto->text();
    texts.pagatore = txtPagatore->text();
    texts.recapitoPag = txtRecapitoPag->text();
    texts.codFisc = txtCodFisc->text();
    texts.partitaIva = txtPartitaIva->text();
    texts.categoria = txtCategoria->text();
    texts.email = txtEmail->text();
    texts.pagamento = txtPagamento->text();
    texts.beneficiario = txtBeneficiario->text();
    texts.recapitoBen = txtRecapitoBen->text();
    texts.note = txtNote->text();
    texts.tariffa = txtTariffa->text();
    return texts;
}

void TfrmCausali::cmdTrovaClick()
{
    TfrmTrovaCausali::Open(this, QStringLiteral("causali"));
}

void TfrmCausali::cmdEsportaClick()
{
    TfrmExpCausali::Open(this);
}

void TfrmCausali::cmdStampaClick()
{
    // The dialog is parented to the editor, run modally and deleted as soon as it closes.
    auto* dialog = new TfrmStampaCausale(this);
    ExecModal(*dialog);
    delete dialog;
}

void TfrmCausali::cmdGuidaClick()
{
    TfrmGuida::ShowTopic(this, kTopicCausali);
}

void TfrmCausali::chkCodFiscClick()
{
    // The fiscal code goes to the check as typed, while the partita IVA below is trimmed first.
    CheckFiscalCodeField(this, txtCodFisc->text());
}

void TfrmCausali::chkIvaClick()
{
    TfrmPartitaIva::Check(this, TrimText(txtPartitaIva->text()));
}
