#include "movements/movimenti.h"

#include "checks/fieldcheck.h"
#include "checks/partitaiva.h"
#include "core/dialogs.h"
#include "core/paymentcard.h"
#include "core/services.h"
#include "core/textutils.h"
#include "movements/allegacartella.h"
#include "movements/calendario.h"
#include "movements/expmovimenti.h"
#include "movements/sospesi.h"
#include "movements/stampamovimento.h"
#include "movements/trovamovimenti.h"
#include "help/guida.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

const QString kHelpTopic = QStringLiteral("Registrazione movimenti.");

QString invalidDateMessage(const QString& date)
{
    return QStringLiteral("Attenzione: la data ") + date + QStringLiteral(" non esiste.") +
           QStringLiteral("\n\r\n\r") +
           QStringLiteral("Per poter salvare la scheda è necessario indicare una data valida nel "
                          "formato gg/mm/aaaa.");
}

// The layout helpers shared with the causale card, under their local names.
auto* const makeSection = &MakeCardSection;
auto* const caption = &MakeRowCaption;

} // namespace

TfrmMovimenti::TfrmMovimenti(QWidget* parent)
    : TCardEditor(kMovementLayout, QStringLiteral("Pronto per archiviare una nuova scheda..."),
                  parent)
{
    setObjectName(QStringLiteral("TfrmMovimenti"));
    setWindowTitle(BaseTitle());
    buildUi();
    setDefaults();
}

QString TfrmMovimenti::BaseTitle()
{
    return kProductTitle + QStringLiteral(" - Registrazione movimenti");
}

void TfrmMovimenti::buildUi()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Toolbar in six groups.
    auto* toolbar = new QFrame(this);
    toolbar->setObjectName(QStringLiteral("panToolbar"));
    toolbar->setStyleSheet(
        QStringLiteral("QFrame#panToolbar { background: #e4ebf5; border-bottom: 1px solid #b8c7dd; }"));
    status()->addBackground(toolbar);
    auto* bar = new QHBoxLayout(toolbar);
    bar->setContentsMargins(8, 4, 8, 4);
    auto separator = [&] {
        auto* line = new QFrame(toolbar);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        bar->addSpacing(6);
        bar->addWidget(line);
        bar->addSpacing(6);
    };
    addCommand(bar, QStringLiteral("cmdNuovo"), QStringLiteral(":/icons/nuovo.svg"),
               QStringLiteral("Predispone la schermata per l'inserimento di una nuova scheda."),
               &TCardEditor::cmdNuovoClick);
    addCommand(bar, QStringLiteral("cmdDuplica"), QStringLiteral(":/icons/duplica.svg"),
               QStringLiteral("Prepara la schermata per la registrazione di una nuova scheda "
                              "duplicando i dati correnti."),
               &TCardEditor::cmdDuplicaClick);
    addCommand(bar, QStringLiteral("cmdSalva"), QStringLiteral(":/icons/salva.svg"),
               QStringLiteral("Salva la scheda corrente in archivio."), &TCardEditor::cmdSalvaClick);
    addCommand(bar, QStringLiteral("cmdTrova"), QStringLiteral(":/icons/trova.svg"),
               QStringLiteral("Trova una scheda in archivio."), [this] { cmdTrovaClick(); });
    separator();
    addCommand(bar, QStringLiteral("cmdFile"), QStringLiteral(":/icons/allega.svg"),
               QStringLiteral("Allega file alla scheda corrente."),
               [this] { TfrmAllegaCartella::Open(this, QStringLiteral("movimenti")); });
    separator();
    addCommand(bar, QStringLiteral("cmdStampa"), QStringLiteral(":/icons/stampa.svg"),
               QStringLiteral("Stampa la scheda corrente."), [this] { cmdStampaClick(); });
    separator();
    addCommand(bar, QStringLiteral("cmdPrimo"), QStringLiteral(":/icons/primo.svg"),
               QStringLiteral("Visualizza la prima scheda in archivio."),
               &TCardEditor::cmdPrimoClick);
    addCommand(bar, QStringLiteral("cmdIndietro"), QStringLiteral(":/icons/indietro.svg"),
               QStringLiteral("Visualizza la scheda precedente in archivio."),
               &TCardEditor::cmdIndietroClick);
    bar->addWidget(makePositionLabel());
    addCommand(bar, QStringLiteral("cmdAvanti"), QStringLiteral(":/icons/avanti.svg"),
               QStringLiteral("Visualizza la scheda successiva in archivio."),
               &TCardEditor::cmdAvantiClick);
    addCommand(bar, QStringLiteral("cmdUltimo"), QStringLiteral(":/icons/ultimo.svg"),
               QStringLiteral("Visualizza l'ultima scheda in archivio."),
               &TCardEditor::cmdUltimoClick);
    separator();
    addCommand(bar, QStringLiteral("cmdEsporta"), QStringLiteral(":/icons/esporta.svg"),
               QStringLiteral("Esporta le schede in archivio in un file di Microsoft Excel."),
               [this] { TfrmExpMovimenti::Open(this); });
    addCommand(bar, QStringLiteral("cmdScadenze"), QStringLiteral(":/icons/scadenze.svg"),
               QStringLiteral("Visualizza il riepilogo dei pagamenti in scadenza o scaduti e non "
                              "saldati."),
               [this] { cmdScadenzeClick(); });
    separator();
    addCommand(bar, QStringLiteral("cmdGuida"), QStringLiteral(":/icons/guida.svg"),
               QStringLiteral("Visualizza la pagina della guida sensibile al contesto."),
               [this] { cmdGuidaClick(); });
    addCommand(bar, QStringLiteral("cmdEsci"), QStringLiteral(":/icons/esci.svg"),
               QStringLiteral("Esci da questa schermata di lavoro."), &TCardEditor::cmdEsciClick);
    bar->addStretch();
    root->addWidget(toolbar);

    // The card.
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("panCard"));
    status()->addBackground(body);
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(12, 10, 12, 10);
    columns->setSpacing(12);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    root->addWidget(body, 1);

    auto aid = [&](const QString& name, const QString& icon, const QString& hint,
                   const std::function<void()>& action) {
        QToolButton* button = MakePictureCommand(this, name, icon, 22);
        status()->addHint(button, hint);
        connect(button, &QToolButton::clicked, this, action);
        return button;
    };
    const QString importRegistryHint =
        QStringLiteral("Importa i dati dall'archivio anagrafico dei Pagatori e Beneficiari.");
    const QString calendarHint = QStringLiteral("Importa una data dal calendario.");

    // Movement section.
    QGridLayout* grid = nullptr;
    left->addWidget(makeSection(body, QStringLiteral("shpMovimento"),
                                QStringLiteral("Movimento"), status(), grid));
    optEntrata = new QRadioButton(QStringLiteral("Entrata"));
    optEntrata->setObjectName(QStringLiteral("optEntrata"));
    optUscita = new QRadioButton(QStringLiteral("Uscita"));
    optUscita->setObjectName(QStringLiteral("optUscita"));
    status()->addHint(optEntrata,
                      QStringLiteral("Spunta questa casella per registrare un importo in entrata."));
    status()->addHint(optUscita,
                      QStringLiteral("Spunta questa casella per registrare un importo in uscita."));
    connect(optEntrata, &QRadioButton::clicked, this, [this] { setDirectionCaption(true); });
    connect(optUscita, &QRadioButton::clicked, this, [this] { setDirectionCaption(false); });
    auto* direction = new QHBoxLayout;
    direction->addWidget(optEntrata);
    direction->addWidget(optUscita);
    direction->addStretch();
    int row = 0;
    grid->addWidget(caption(QStringLiteral("Tipo movimento:")), row, 0);
    grid->addLayout(direction, row++, 1, 1, 2);

    txtData = new QLineEdit;
    txtData->setAlignment(Qt::AlignCenter);
    txtData->setReadOnly(true);
    txtData->setMaximumWidth(130);
    auto dateRow = [&](QWidget* input, QWidget* button) {
        auto* line = new QHBoxLayout;
        line->addWidget(input);
        line->addWidget(button);
        line->addStretch();
        return line;
    };
    grid->addWidget(caption(QStringLiteral("Data operazione:")), row, 0);
    grid->addLayout(dateRow(addInput(txtData, QStringLiteral("Data"), 10),
                            aid(QStringLiteral("impData"), QStringLiteral(":/icons/calendario.svg"),
                                calendarHint, [this] { impDataClick(); })),
                    row++, 1);

    txtCausale = new QLineEdit;
    grid->addWidget(caption(QStringLiteral("Causale:")), row, 0);
    grid->addWidget(addInput(txtCausale, QStringLiteral("Causale"), 250), row, 1);
    grid->addWidget(aid(QStringLiteral("impCausale"), QStringLiteral(":/icons/importa_causale.svg"),
                        QStringLiteral("Importa i dati dall'archivio delle causali."),
                        [this] { OpenDialog(kCausalePickerDialog, this, QStringLiteral("movimenti")); }),
                    row++, 2);

    txtPromemoria = new QLineEdit;
    grid->addWidget(caption(QStringLiteral("Promemoria:")), row, 0);
    grid->addWidget(addInput(txtPromemoria, QStringLiteral("Promemoria"), 250), row++, 1);

    txtDataSca = new QLineEdit;
    txtDataSca->setAlignment(Qt::AlignCenter);
    txtDataSca->setReadOnly(true);
    txtDataSca->setMaximumWidth(130);
    grid->addWidget(caption(QStringLiteral("Data scadenza:")), row, 0);
    grid->addLayout(dateRow(addInput(txtDataSca, QStringLiteral("DataSca"), 10),
                            aid(QStringLiteral("impDataSca"),
                                QStringLiteral(":/icons/calendario.svg"), calendarHint,
                                [this] { impDataScaClick(); })),
                    row++, 1);

    txtPreavviso = new QLineEdit;
    txtPreavviso->setAlignment(Qt::AlignCenter);
    txtPreavviso->setMaximumWidth(60);
    auto* notice = new QHBoxLayout;
    notice->addWidget(addInput(txtPreavviso, QStringLiteral("Preavviso"), 3, TInputKind::Digits));
    notice->addWidget(new QLabel(QStringLiteral("giorni prima della scadenza.")));
    notice->addStretch();
    grid->addWidget(caption(QStringLiteral("Avvisa n.")), row, 0);
    grid->addLayout(notice, row++, 1);
    grid->setColumnStretch(1, 1);

    // Amount section.
    left->addWidget(makeSection(body, QStringLiteral("shpImporto"), QStringLiteral("Importo"),
                                status(), grid));
    lblImporto = new QLabel;
    lblImporto->setObjectName(QStringLiteral("lblImporto"));
    QFont big = lblImporto->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblImporto->setFont(big);
    txtImporto = new QLineEdit;
    txtImporto->setFont(big);
    txtImporto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtImporto->setMaximumWidth(260);
    grid->addWidget(lblImporto, 0, 0);
    grid->addWidget(addInput(txtImporto, QStringLiteral("Importo"), 15, TInputKind::Amount, 2), 0,
                    1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    left->addStretch();

    // Payer section.
    right->addWidget(makeSection(body, QStringLiteral("shpPagatore"), QStringLiteral("Pagatore"),
                                 status(), grid));
    row = 0;
    txtPagatore = new QLineEdit;
    grid->addWidget(caption(QStringLiteral("Pagatore:")), row, 0);
    grid->addWidget(addInput(txtPagatore, QStringLiteral("Pagatore"), 50), row, 1);
    grid->addWidget(aid(QStringLiteral("impPagatore"),
                        QStringLiteral(":/icons/importa_anagrafica.svg"), importRegistryHint,
                        [this] {
                            OpenDialog(kRegistryPickerDialog, this,
                                       QStringLiteral("movimenti_pagatore"));
                        }),
                    row++, 2);
    txtRecapitoPag = new QLineEdit;
    grid->addWidget(caption(QStringLiteral("Recapito:")), row, 0);
    grid->addWidget(addInput(txtRecapitoPag, QStringLiteral("RecapitoPag"), 50), row++, 1);
    txtCodFisc = new QLineEdit;
    grid->addWidget(caption(QStringLiteral("Codice fiscale:")), row, 0);
    grid->addWidget(addInput(txtCodFisc, QStringLiteral("CodFisc"), 16, TInputKind::FiscalCode),
                    row, 1);
    grid->addWidget(aid(QStringLiteral("chkCodFisc"), QStringLiteral(":/icons/controlla.svg"),
                        QStringLiteral("Controlla il codice fiscale."),
                        [this] { chkCodFiscClick(); }),
                    row++, 2);
    txtPartitaIva = new QLineEdit;
    grid->addWidget(caption(QStringLiteral("Partita IVA:")), row, 0);
    grid->addWidget(addInput(txtPartitaIva, QStringLiteral("PartitaIva"), 11, TInputKind::Digits),
                    row, 1);
    grid->addWidget(aid(QStringLiteral("chkIva"), QStringLiteral(":/icons/controlla.svg"),
                        QStringLiteral("Controlla il numero di partita IVA."),
                        [this] { chkIvaClick(); }),
                    row++, 2);
    txtCategoria = new QLineEdit;
    grid->addWidget(caption(QStringLiteral("Categoria:")), row, 0);
    grid->addWidget(addInput(txtCategoria, QStringLiteral("Categoria"), 50), row++, 1);
    txtEmail = new QLineEdit;
    grid->addWidget(caption(QStringLiteral("E-mail:")), row, 0);
    grid->addWidget(addInput(txtEmail, QStringLiteral("Email"), 50, TInputKind::Email), row, 1);
    grid->addWidget(aid(QStringLiteral("sndEmail"), QStringLiteral(":/icons/email.svg"),
                        QStringLiteral("Invia una e-mail all'indirizzo indicato."),
                        [this] { sndEmailClick(); }),
                    row++, 2);
    grid->setColumnStretch(1, 1);

    // Payment section.
    right->addWidget(makeSection(body, QStringLiteral("shpPagamento"),
                                 QStringLiteral("Pagamento"), status(), grid));
    row = 0;
    txtPagamento = new QLineEdit;
    grid->addWidget(caption(QStringLiteral("Modalità pagamento:")), row, 0);
    // 150 typed characters; a causale may bring the field's whole 250.
    grid->addWidget(addInput(txtPagamento, QStringLiteral("Pagamento"), 250), row++, 1);
    SetTypingLimit(txtPagamento, 150);
    txtBeneficiario = new QLineEdit;
    grid->addWidget(caption(QStringLiteral("Beneficiario:")), row, 0);
    grid->addWidget(addInput(txtBeneficiario, QStringLiteral("Beneficiario"), 50), row, 1);
    grid->addWidget(aid(QStringLiteral("impBeneficiario"),
                        QStringLiteral(":/icons/importa_anagrafica.svg"), importRegistryHint,
                        [this] {
                            OpenDialog(kRegistryPickerDialog, this,
                                       QStringLiteral("movimenti_beneficiario"));
                        }),
                    row++, 2);
    txtRecapitoBen = new QLineEdit;
    grid->addWidget(caption(QStringLiteral("Recapito:")), row, 0);
    grid->addWidget(addInput(txtRecapitoBen, QStringLiteral("RecapitoBen"), 50), row++, 1);
    txtRicevuta = new QLineEdit;
    grid->addWidget(caption(QStringLiteral("CRO / Ricevuta n.")), row, 0);
    grid->addWidget(addInput(txtRicevuta, QStringLiteral("Ricevuta"), 250), row++, 1);
    grid->setColumnStretch(1, 1);
    // Notes section.
    right->addWidget(makeSection(body, QStringLiteral("shpNote"), QStringLiteral("Note"), status(),
                                grid));
    txtNote = new QLineEdit;
    grid->addWidget(caption(QStringLiteral("Note:")), 0, 0);
    grid->addWidget(addInput(txtNote, QStringLiteral("Note"), 250), 0, 1);
    txtTariffa = new QLineEdit;
    grid->addWidget(caption(QStringLiteral("Tariffa applicata:")), 1, 0);
    grid->addWidget(addInput(txtTariffa, QStringLiteral("Tariffa"), 250), 1, 1);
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
    grid->setColumnStretch(1, 1);
    right->addStretch();

    // Hidden carriers of the fields the user does not type.
    auto hiddenLabel = [this](const QString& name) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->hide();
        return label;
    };
    lblFile = hiddenLabel(QStringLiteral("lblFile"));
    lblFile01 = hiddenLabel(QStringLiteral("lblFile01"));
    lblFile02 = hiddenLabel(QStringLiteral("lblFile02"));
    lblFile03 = hiddenLabel(QStringLiteral("lblFile03"));
    lblDesc01 = hiddenLabel(QStringLiteral("lblDesc01"));
    lblDesc02 = hiddenLabel(QStringLiteral("lblDesc02"));
    lblDesc03 = hiddenLabel(QStringLiteral("lblDesc03"));
    txtTotale = new QLineEdit(this);
    txtTotale->setObjectName(QStringLiteral("txtTotale"));
    txtTotale->setMaxLength(15);
    txtTotale->hide();
    btnCents = new QPushButton(this);
    btnCents->setObjectName(QStringLiteral("btnCents"));
    btnCents->hide();
    connect(btnCents, &QPushButton::clicked, this,
            [this] { txtImporto->setText(NormalizeAmount(txtImporto->text(), 2)); });

    root->addWidget(status()->label());

    // The date inputs' own filter, installed below and so asked first, turns
    // their Enter into the date picker; their Enter target is where the focus
    // goes once a date is imported.
    SetEnterChain({txtData, txtCausale, txtPromemoria, txtDataSca, txtPreavviso});
    SetEnterChain({txtPreavviso, txtImporto, txtPagatore, txtRecapitoPag, txtCodFisc,
                   txtPartitaIva, txtCategoria, txtEmail, txtPagamento, txtBeneficiario,
                   txtRecapitoBen, txtRicevuta, txtNote, txtTariffa, txtData});
    txtData->installEventFilter(this);
    txtDataSca->installEventFilter(this);
}

void TfrmMovimenti::setDirectionCaption(bool income)
{
    SetAmountCaption(lblImporto, income);
}

QString TfrmMovimenti::archivePath() const
{
    return lblFile->text();
}

void TfrmMovimenti::setDefaults()
{
    txtData->setText(TodayText());
    for (QLineEdit* edit : {txtCausale, txtPromemoria, txtDataSca, txtPagatore, txtRecapitoPag,
                            txtCodFisc, txtPartitaIva, txtCategoria, txtEmail, txtPagamento,
                            txtBeneficiario, txtRecapitoBen, txtRicevuta, txtNote, txtTariffa})
        edit->clear();
    txtPreavviso->setText(QStringLiteral("0"));
    txtImporto->setText(QStringLiteral("0,00"));
    txtTotale->setText(QStringLiteral("+0,00"));
    optEntrata->setChecked(true);
    chkSaldato->setChecked(false);
    setDirectionCaption(true);
    for (QLabel* label : {lblFile01, lblFile02, lblFile03, lblDesc01, lblDesc02, lblDesc03})
        label->clear();
}

QWidget* TfrmMovimenti::firstField() const
{
    return txtCausale;
}

void TfrmMovimenti::prepareSave()
{
    btnCents->click();
}

bool TfrmMovimenti::checkCard()
{
    auto refuse = [this](QLineEdit* edit, const QString& message, bool plain = false) {
        plain ? ShowPlain(this, message) : ShowWarning(this, message);
        edit->setFocus(Qt::OtherFocusReason);
        return false;
    };
    const QString causale = TrimText(txtCausale->text());
    const QString data = TrimText(txtData->text());
    const QString dataSca = TrimText(txtDataSca->text());
    if (causale.isEmpty())
        return refuse(txtCausale, QStringLiteral("Attenzione: per salvare la scheda è necessario "
                                                 "indicare la causale del pagamento."));
    if (data.isEmpty())
        return refuse(txtData, QStringLiteral("Attenzione: per salvare la scheda è necessario "
                                              "indicare la data di registrazione "
                                              "dell'operazione."));
    if (!IsDate(data))
        return refuse(txtData, invalidDateMessage(data), true);
    if (dataSca.isEmpty())
        return refuse(txtDataSca, QStringLiteral("Attenzione: per salvare la scheda è necessario "
                                                 "indicare la data di scadenza del pagamento."));
    if (!IsDate(dataSca))
        return refuse(txtDataSca, invalidDateMessage(dataSca), true);
    if (TrimText(txtPreavviso->text()).isEmpty())
        return refuse(txtPreavviso, QStringLiteral("Attenzione: per salvare la scheda è necessario "
                                                   "indicare il numero di giorni di preavviso "
                                                   "della scadenza del pagamento."));
    if (TrimText(txtPagatore->text()).isEmpty())
        return refuse(txtPagatore, QStringLiteral("Attenzione: per salvare la scheda è necessario "
                                                  "indicare il nome del Pagatore."));
    if (TrimText(txtBeneficiario->text()).isEmpty())
        return refuse(txtBeneficiario, QStringLiteral("Attenzione: per salvare la scheda è "
                                                      "necessario indicare il nome del "
                                                      "Beneficiario."));
    return true;
}

void TfrmMovimenti::duplicateResets()
{
    chkSaldato->setChecked(false);
    txtData->setText(TodayText());
    txtDataSca->clear();
    for (QLabel* label : {lblFile01, lblFile02, lblFile03, lblDesc01, lblDesc02, lblDesc03})
        label->clear();
}

void TfrmMovimenti::cardLoaded(const TRecord& record)
{
    ApplyLoadedCaption(lblImporto, record);
}

void TfrmMovimenti::completeRecord(TRecord& record)
{
    record.set(QStringLiteral("Totale"),
               SignedTotal(optEntrata->isChecked(), optUscita->isChecked(), txtImporto->text()));
}

void TfrmMovimenti::cmdGuidaClick()
{
    TfrmGuida::ShowTopic(this, kHelpTopic);
}


void TfrmMovimenti::cmdTrovaClick()
{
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
    auto* picker = new TfrmCalendario(this);
    picker->lblMemory->setText(mode);
    const bool imported = ExecModal(*picker) == QDialog::Accepted;
    delete picker;
    // A date input's Enter opens the picker, so the chain goes on from here.
    if (imported)
        MoveToEnterTarget(mode == QLatin1String("movimenti_data") ? txtData : txtDataSca);
}

void TfrmMovimenti::impDataClick()
{
    openDatePicker(QStringLiteral("movimenti_data"));
}

void TfrmMovimenti::impDataScaClick()
{
    openDatePicker(QStringLiteral("movimenti_scadenza"));
}

bool TfrmMovimenti::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == txtData || watched == txtDataSca) && event->type() == QEvent::KeyPress) {
        auto* edit = static_cast<QLineEdit*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            edit->clear();
            return true;
        }
        // A modifier pressed alone is part of a later key, not a key of its own.
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
            key == Qt::Key_Meta || key == Qt::Key_AltGr)
            return true;
        openDatePicker(edit == txtData ? QStringLiteral("movimenti_data")
                                       : QStringLiteral("movimenti_scadenza"));
        return true;
    }
    return TCardEditor::eventFilter(watched, event);
}

void TfrmMovimenti::chkCodFiscClick()
{
    CheckFiscalCodeField(this, txtCodFisc->text());
}

void TfrmMovimenti::chkIvaClick()
{
    TfrmPartitaIva::Check(this, TrimText(txtPartitaIva->text()));
}

void TfrmMovimenti::sndEmailClick()
{
    SendEmail(this, txtEmail);
}
