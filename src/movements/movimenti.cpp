/*
 * Builds and runs the movement card, a TPaymentCardEditor on kMovementLayout with the mode word
 * "movimenti". The constructor builds the widgets, fills the defaults and then marks the card
 * unchanged, so the defaults alone are not an edit. The two date inputs are read-only: their
 * calendar buttons and keys go through openDatePicker to a TfrmCalendario, which writes the chosen
 * date back into txtData or txtDataSca according to the mode word it is given. checkCard refuses a
 * card field by field before the shared party checks, and archivePath reports the year archive
 * that the year menu put into the hidden lblFile.
 */
#include "movements/movimenti.h"

#include "checks/fieldcheck.h"
#include "checks/partitaiva.h"
#include "ui/dialogs.h"
#include "ui/paymentcard.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "movements/allegacartella.h"
#include "movements/calendario.h"
#include "movements/expmovimenti.h"
#include "movements/sospesi.h"
#include "movements/stampamovimento.h"
#include "movements/trovamovimenti.h"
#include "help/guida.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QString kHelpTopic = QStringLiteral("Registrazione movimenti.");

// Example: for "31/02/2025" the text starts "Attenzione: la data 31/02/2025 non esiste." and goes
// on to ask for a valid date in gg/mm/aaaa form.
QString invalidDateMessage(const QString& date)
{
    return QStringLiteral("Attenzione: la data ") + date + QStringLiteral(" non esiste.") +
           QStringLiteral("\n\r\n\r") +
           QStringLiteral("Per poter salvare la scheda è necessario indicare una data valida nel "
                          "formato gg/mm/aaaa.");
}

} // namespace

TfrmMovimenti::TfrmMovimenti(QWidget* parent)
    : TPaymentCardEditor(kMovementLayout, QStringLiteral("movimenti"), parent)
{
    setObjectName(QStringLiteral("TfrmMovimenti"));
    setWindowTitle(BaseTitle());
    // buildUi must come first because setDefaults writes into the inputs it creates;
    // markCardUnchanged comes last so that the defaults become the card's starting state.
    buildUi();
    setDefaults();
    markCardUnchanged();
}

QString TfrmMovimenti::BaseTitle()
{
    return kProductTitle + QStringLiteral(" - Registrazione movimenti");
}

void TfrmMovimenti::buildUi()
{
    QVBoxLayout* root = makeCardLayout();

    // Toolbar in six groups.
    QHBoxLayout* bar = addToolbar(root);
    // The storage group is given the search as a callback, which runs cmdTrovaClick.
    addStorageCommands(bar, [this] { cmdTrovaClick(); });
    addToolbarSeparator(bar);
    // The attachment dialog writes into the six labels that makeAttachmentLabels creates further
    // down; the lambda runs only on a click, by which time buildUi has created them.
    addCommand(bar, QStringLiteral("cmdFile"), QStringLiteral(":/icons/allega.svg"),
               QStringLiteral("Allega file alla scheda corrente."),
               [this] { TfrmAllegaCartella::Open(this, QStringLiteral("movimenti")); });
    addToolbarSeparator(bar);
    addCommand(bar, QStringLiteral("cmdStampa"), [this] { cmdStampaClick(); });
    addToolbarSeparator(bar);
    addNavigation(bar);
    addToolbarSeparator(bar);
    addCommand(bar, QStringLiteral("cmdEsporta"), [this] { TfrmExpMovimenti::Open(this); });
    addCommand(bar, QStringLiteral("cmdScadenze"), QStringLiteral(":/icons/scadenze.svg"),
               QStringLiteral("Visualizza il riepilogo dei pagamenti in scadenza o scaduti e non "
                              "saldati."),
               [this] { cmdScadenzeClick(); });
    addToolbarSeparator(bar);
    addCommand(bar, QStringLiteral("cmdGuida"), [this] { cmdGuidaClick(); });
    addCommand(bar, QStringLiteral("cmdEsci"));
    bar->addStretch();

    // The card.
    QWidget* body = nullptr;
    QHBoxLayout* columns = addCardBody(root, body);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    const QString calendarHint = QStringLiteral("Importa una data dal calendario.");

    // Movement section.
    QGridLayout* grid = nullptr;
    // grid comes back holding the section's layout, and the rows below are added to it.
    left->addWidget(MakeCardSection(body, QStringLiteral("shpMovimento"),
                                    QStringLiteral("Movimento"), status(), grid));
    int row = 0;
    grid->addWidget(MakeRowCaption(QStringLiteral("Tipo movimento:")), row, 0);
    // The direction choice spans columns 1 and 2; row++ moves on only after both widgets of the
    // row are placed.
    grid->addWidget(makeDirectionChoice(), row++, 1, 1, 2);

    txtData = new QLineEdit;
    txtData->setAlignment(Qt::AlignCenter);
    // Read-only: in this file it is written only by setDefaults and duplicateResets, and otherwise
    // only the picker writes a date into it.
    txtData->setReadOnly(true);
    txtData->setMaximumWidth(130);
    auto dateRow = [&](QWidget* input, QWidget* button) {
        auto* line = new QHBoxLayout;
        line->addWidget(input);
        line->addWidget(button);
        line->addStretch();
        return line;
    };
    grid->addWidget(MakeRowCaption(QStringLiteral("Data operazione:")), row, 0);
    grid->addLayout(dateRow(addInput(txtData, QStringLiteral("Data"), 10),
                            makeFieldCommand(QStringLiteral("impData"),
                                             QStringLiteral(":/icons/calendario.svg"),
                                             calendarHint, [this] { impDataClick(); },
                                             QStringLiteral("Importa la data operazione dal "
                                                            "calendario"))),
                    row++, 1);

    txtCausale = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Causale:")), row, 0);
    grid->addWidget(addInput(txtCausale, QStringLiteral("Causale"), 250), row, 1);
    grid->addWidget(makeFieldCommand(QStringLiteral("impCausale"),
                                     QStringLiteral(":/icons/importa_causale.svg"),
                                     QStringLiteral("Importa i dati dall'archivio delle causali."),
                                     [this] {
                                         OpenDialog(kCausalePickerDialog, this,
                                                    QStringLiteral("movimenti"));
                                     }),
                    row++, 2);

    txtPromemoria = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Promemoria:")), row, 0);
    grid->addWidget(addInput(txtPromemoria, QStringLiteral("Promemoria"), 250), row++, 1);

    txtDataSca = new QLineEdit;
    txtDataSca->setAlignment(Qt::AlignCenter);
    txtDataSca->setReadOnly(true);
    txtDataSca->setMaximumWidth(130);
    grid->addWidget(MakeRowCaption(QStringLiteral("Data scadenza:")), row, 0);
    grid->addLayout(dateRow(addInput(txtDataSca, QStringLiteral("DataSca"), 10),
                            makeFieldCommand(QStringLiteral("impDataSca"),
                                             QStringLiteral(":/icons/calendario.svg"),
                                             calendarHint, [this] { impDataScaClick(); },
                                             QStringLiteral("Importa la data scadenza dal "
                                                            "calendario"))),
                    row++, 1);

    txtPreavviso = new QLineEdit;
    txtPreavviso->setAlignment(Qt::AlignCenter);
    txtPreavviso->setMaximumWidth(60);
    auto* notice = new QHBoxLayout;
    notice->addWidget(addInput(txtPreavviso, QStringLiteral("Preavviso"), 3, TInputKind::Digits));
    notice->addWidget(new QLabel(QStringLiteral("giorni prima della scadenza.")));
    notice->addStretch();
    grid->addWidget(MakeRowCaption(QStringLiteral("Avvisa n.")), row, 0);
    grid->addLayout(notice, row++, 1);
    grid->setColumnStretch(1, 1);
    // Kept because grid is reused for the notes section below, and LineUpSections needs both the
    // movement grid and the notes grid.
    QGridLayout* movement = grid;

    addAmountSection(left, body);

    QGridLayout* payer = addPayerSection(right, body);
    QGridLayout* payment = addPaymentSection(right, body, row);
    txtRicevuta = new QLineEdit;
    payment->addWidget(MakeRowCaption(QStringLiteral("CRO / Ricevuta n.")), row, 0);
    payment->addWidget(addInput(txtRicevuta, QStringLiteral("Ricevuta"), 250), row++, 1);
    // The notes go under the amount, so that the two columns are about as long.
    grid = addNotesSection(left, body);
    chkSaldato = new QCheckBox(QStringLiteral("Saldato"));
    chkSaldato->setObjectName(QStringLiteral("chkSaldato"));
    chkSaldato->setIcon(QIcon(QStringLiteral(":/icons/saldato.svg")));
    chkSaldato->setIconSize(QSize(22, 22));
    QFont bold = chkSaldato->font();
    bold.setBold(true);
    chkSaldato->setFont(bold);
    status()->addHint(chkSaldato, QStringLiteral("Spunta questa casella per indicare che il "
                                                 "pagamento è stato saldato."));
    grid->addWidget(chkSaldato, 2, 1);
    LineUpSections(left, {movement, grid});
    LineUpSections(right, {payer, payment});

    // Hidden carriers of the fields the user does not type.
    lblFile = makeHiddenLabel(QStringLiteral("lblFile"));
    // lblFile holds the archive path and lblFile01 to lblDesc03 the three attachments; none of
    // them is shown, and setDefaults and duplicateResets clear the attachment labels.
    makeAttachmentLabels(lblFile01, lblFile02, lblFile03, lblDesc01, lblDesc02, lblDesc03);
    addHiddenAmount();

    root->addWidget(status()->label());

    // A date input's keys open its picker, Enter included; its Enter target
    // is where the focus goes once a date is imported.
    SetEnterChain({txtData, txtCausale, txtPromemoria, txtDataSca, txtPreavviso});
    // txtPreavviso ends the first chain and begins the second, which ends on txtData, so Enter
    // walks the whole card and starts over: Enter in txtTariffa returns to the operation date.
    SetEnterChain({txtPreavviso, txtImporto, txtPagatore, txtRecapitoPag, txtCodFisc,
                   txtPartitaIva, txtCategoria, txtEmail, txtPagamento, txtBeneficiario,
                   txtRecapitoBen, txtRicevuta, txtNote, txtTariffa, txtData});
    // The calendar buttons are found by the object names given to makeFieldCommand above, so
    // renaming one there means renaming it here as well.
    SetDateInput(txtData, findChild<QToolButton*>(QStringLiteral("impData")));
    SetDateInput(txtDataSca, findChild<QToolButton*>(QStringLiteral("impDataSca")));
}

QString TfrmMovimenti::archivePath() const
{
    // Returned exactly as the year menu wrote it, untrimmed; the export lambda trims it itself.
    return lblFile->text();
}

void TfrmMovimenti::setDefaults()
{
    // The operation date starts as today, while the due date is cleared, so checkCard refuses the
    // card until a due date has been picked.
    txtData->setText(TodayText());
    for (QLineEdit* edit : {txtCausale, txtPromemoria, txtDataSca, txtRicevuta})
        edit->clear();
    // A notice of "0" days fills the field, so checkCard's empty test passes without anything
    // being typed.
    txtPreavviso->setText(QStringLiteral("0"));
    setPaymentDefaults();
    chkSaldato->setChecked(false);
    clearAttachmentLabels();
}

QWidget* TfrmMovimenti::firstField() const
{
    return txtCausale;
}

bool TfrmMovimenti::checkCard()
{
    // The tests run in a fixed order and the first failure returns: a card with neither causal nor
    // date is refused for the causal only, on txtCausale. The third refuseCard argument is set
    // only for dates that IsDate rejects.
    const QString causale = TrimText(txtCausale->text());
    const QString data = TrimText(txtData->text());
    const QString dataSca = TrimText(txtDataSca->text());
    if (causale.isEmpty())
        return refuseCard(txtCausale, QStringLiteral("Attenzione: per salvare la scheda è "
                                                     "necessario indicare la causale del "
                                                     "pagamento."));
    if (data.isEmpty())
        return refuseCard(txtData, QStringLiteral("Attenzione: per salvare la scheda è necessario "
                                                  "indicare la data di registrazione "
                                                  "dell'operazione."));
    if (!IsDate(data))
        return refuseCard(txtData, invalidDateMessage(data), true);
    if (dataSca.isEmpty())
        return refuseCard(txtDataSca, QStringLiteral("Attenzione: per salvare la scheda è "
                                                     "necessario indicare la data di scadenza "
                                                     "del pagamento."));
    if (!IsDate(dataSca))
        return refuseCard(txtDataSca, invalidDateMessage(dataSca), true);
    if (TrimText(txtPreavviso->text()).isEmpty())
        return refuseCard(txtPreavviso, QStringLiteral("Attenzione: per salvare la scheda è "
                                                       "necessario indicare il numero di giorni "
                                                       "di preavviso della scadenza del "
                                                       "pagamento."));
    // The shared party checks run only when every movement field has passed.
    return checkParties();
}

void TfrmMovimenti::duplicateResets()
{
    // A duplicate starts unpaid, dated today, with no due date and no attachments; unlike
    // setDefaults, it leaves the causal, memo, notice days and receipt as they are.
    chkSaldato->setChecked(false);
    txtData->setText(TodayText());
    txtDataSca->clear();
    clearAttachmentLabels();
}

void TfrmMovimenti::cmdGuidaClick()
{
    TfrmGuida::ShowTopic(this, kHelpTopic);
}

void TfrmMovimenti::cmdTrovaClick()
{
    // The search dialog is given the "movimenti" mode and deleted right after its modal run.
    auto* search = new TfrmTrovaMovimenti(this);
    search->lblMemory->setText(QStringLiteral("movimenti"));
    ExecModal(*search);
    delete search;
}

void TfrmMovimenti::cmdStampaClick()
{
    auto* print = new TfrmStampaMovimento(this);
    ExecModal(*print);
    delete print;
}

void TfrmMovimenti::cmdScadenzeClick()
{
    auto* summary = new TfrmSospesi(this);
    ExecModal(*summary);
    delete summary;
}

void TfrmMovimenti::openDatePicker(const QString& mode)
{
    // Any mode other than "movimenti_data" selects the due date; the picker's btnImportaDataClick
    // compares against the same two words to decide where to write.
    QLineEdit* input = mode == QLatin1String("movimenti_data") ? txtData : txtDataSca;
    auto* picker = new TfrmCalendario(this);
    picker->lblMemory->setText(mode);
    // The picker opens on the date already there, and the key typed into
    // the input begins the date typed in the picker, which takes the keys
    // that follow.
    picker->start(input->text(), DateInputKeys(input, picker));
    // Accepted only once the picker has written a valid date; "Annulla" or a click outside the
    // picker rejects it, and then the focus stays on the input.
    const bool imported = ExecModal(*picker) == QDialog::Accepted;
    delete picker;
    // A date input's Enter opens the picker, so the chain goes on from here.
    if (imported)
        MoveToEnterTarget(input);
}

void TfrmMovimenti::impDataClick()
{
    openDatePicker(QStringLiteral("movimenti_data"));
}

void TfrmMovimenti::impDataScaClick()
{
    openDatePicker(QStringLiteral("movimenti_scadenza"));
}

void TfrmMovimenti::chkCodFiscClick()
{
    CheckFiscalCodeField(this, txtCodFisc->text());
}

void TfrmMovimenti::chkIvaClick()
{
    TfrmPartitaIva::Check(this, TrimText(txtPartitaIva->text()));
}
