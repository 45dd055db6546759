#include "causali/causali.h"

#include "causali/expcausali.h"
#include "causali/stampacausale.h"
#include "causali/trovacausali.h"
#include "checks/fieldcheck.h"
#include "checks/partitaiva.h"
#include "core/dialogs.h"
#include "core/paymentcard.h"
#include "core/services.h"
#include "core/textutils.h"
#include "help/guida.h"
#include "help/helptopics.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

QString CausaleArchivePath()
{
    return InstallPath(QStringLiteral("Causali.pro"));
}

TfrmCausali::TfrmCausali(QWidget* parent)
    : TCardEditor(kCausaleLayout, QStringLiteral("Pronto per archiviare una nuova scheda..."),
                  parent)
{
    setObjectName(QStringLiteral("TfrmCausali"));
    setWindowTitle(kProductTitle + QStringLiteral(" - Archivio causali"));
    buildUi();
    setDefaults();
}

void TfrmCausali::buildUi()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Toolbar in five groups.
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
               [this] { cmdEsportaClick(); });
    separator();
    addCommand(bar, QStringLiteral("cmdGuida"), QStringLiteral(":/icons/guida.svg"),
               QStringLiteral("Visualizza la pagina della guida sensibile al contesto."),
               [this] { cmdGuidaClick(); });
    addCommand(bar, QStringLiteral("cmdEsci"), QStringLiteral(":/icons/esci.svg"),
               QStringLiteral("Esci da questa schermata di lavoro."), &TCardEditor::cmdEsciClick);
    bar->addStretch();
    root->addWidget(toolbar);

    // The two instruction lines.
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("panIstruzioni"));
    status()->addBackground(strip);
    auto* lines = new QVBoxLayout(strip);
    lines->setContentsMargins(14, 8, 14, 2);
    lines->setSpacing(1);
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
    titIstruzioni02 = instruction(
        QStringLiteral("titIstruzioni02"),
        QStringLiteral("dei movimenti importando i dati in fase di compilazione delle schede negli "
                       "archivi annuali."));
    root->addWidget(strip);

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

    // Movement section.
    QGridLayout* grid = nullptr;
    left->addWidget(MakeCardSection(body, QStringLiteral("shpMovimento"),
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
    grid->addWidget(MakeRowCaption(QStringLiteral("Tipo movimento:")), 0, 0);
    grid->addLayout(direction, 0, 1);
    txtCausale = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Causale:")), 1, 0);
    grid->addWidget(addInput(txtCausale, QStringLiteral("Causale"), 250), 1, 1);
    txtPromemoria = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Promemoria:")), 2, 0);
    grid->addWidget(addInput(txtPromemoria, QStringLiteral("Promemoria"), 250), 2, 1);
    grid->setColumnStretch(1, 1);

    // Amount section.
    left->addWidget(MakeCardSection(body, QStringLiteral("shpImporto"), QStringLiteral("Importo"),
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
    right->addWidget(MakeCardSection(body, QStringLiteral("shpPagatore"),
                                     QStringLiteral("Pagatore"), status(), grid));
    int row = 0;
    txtPagatore = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Pagatore:")), row, 0);
    grid->addWidget(addInput(txtPagatore, QStringLiteral("Pagatore"), 50), row, 1);
    grid->addWidget(aid(QStringLiteral("impPagatore"),
                        QStringLiteral(":/icons/importa_anagrafica.svg"), importRegistryHint,
                        [this] { impPagatoreClick(); }),
                    row++, 2);
    txtRecapitoPag = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Recapito:")), row, 0);
    grid->addWidget(addInput(txtRecapitoPag, QStringLiteral("RecapitoPag"), 50), row++, 1);
    txtCodFisc = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Codice fiscale:")), row, 0);
    grid->addWidget(addInput(txtCodFisc, QStringLiteral("CodFisc"), 16, TInputKind::FiscalCode),
                    row, 1);
    grid->addWidget(aid(QStringLiteral("chkCodFisc"), QStringLiteral(":/icons/controlla.svg"),
                        QStringLiteral("Controlla il codice fiscale."),
                        [this] { chkCodFiscClick(); }),
                    row++, 2);
    txtPartitaIva = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Partita IVA:")), row, 0);
    grid->addWidget(addInput(txtPartitaIva, QStringLiteral("PartitaIva"), 11, TInputKind::Digits),
                    row, 1);
    grid->addWidget(aid(QStringLiteral("chkIva"), QStringLiteral(":/icons/controlla.svg"),
                        QStringLiteral("Controlla il numero di partita IVA."),
                        [this] { chkIvaClick(); }),
                    row++, 2);
    txtCategoria = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Categoria:")), row, 0);
    grid->addWidget(addInput(txtCategoria, QStringLiteral("Categoria"), 50), row++, 1);
    txtEmail = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("E-mail:")), row, 0);
    grid->addWidget(addInput(txtEmail, QStringLiteral("Email"), 50, TInputKind::Email), row, 1);
    grid->addWidget(aid(QStringLiteral("sndEmail"), QStringLiteral(":/icons/email.svg"),
                        QStringLiteral("Invia una e-mail all'indirizzo indicato."),
                        [this] { sndEmailClick(); }),
                    row++, 2);
    grid->setColumnStretch(1, 1);

    // Payment section. The method of payment takes 150 typed characters,
    // although its record field holds 250, which a stored card keeps.
    right->addWidget(MakeCardSection(body, QStringLiteral("shpPagamento"),
                                     QStringLiteral("Pagamento"), status(), grid));
    row = 0;
    txtPagamento = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Modalità pagamento:")), row, 0);
    grid->addWidget(addInput(txtPagamento, QStringLiteral("Pagamento"), 250), row++, 1);
    SetTypingLimit(txtPagamento, 150);
    txtBeneficiario = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Beneficiario:")), row, 0);
    grid->addWidget(addInput(txtBeneficiario, QStringLiteral("Beneficiario"), 50), row, 1);
    grid->addWidget(aid(QStringLiteral("impBeneficiario"),
                        QStringLiteral(":/icons/importa_anagrafica.svg"), importRegistryHint,
                        [this] { impBeneficiarioClick(); }),
                    row++, 2);
    txtRecapitoBen = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Recapito:")), row, 0);
    grid->addWidget(addInput(txtRecapitoBen, QStringLiteral("RecapitoBen"), 50), row++, 1);
    grid->setColumnStretch(1, 1);

    // Notes section.
    right->addWidget(MakeCardSection(body, QStringLiteral("shpNote"), QStringLiteral("Note"),
                                     status(), grid));
    txtNote = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Note:")), 0, 0);
    grid->addWidget(addInput(txtNote, QStringLiteral("Note"), 250), 0, 1);
    txtTariffa = new QLineEdit;
    grid->addWidget(MakeRowCaption(QStringLiteral("Tariffa applicata:")), 1, 0);
    grid->addWidget(addInput(txtTariffa, QStringLiteral("Tariffa"), 250), 1, 1);
    grid->setColumnStretch(1, 1);
    right->addStretch();

    // Hidden: the signed amount, and the amount's normaliser that Save clicks.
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

    SetEnterChain({txtCausale, txtPromemoria, txtImporto, txtPagatore, txtRecapitoPag, txtCodFisc,
                   txtPartitaIva, txtCategoria, txtEmail, txtPagamento, txtBeneficiario,
                   txtRecapitoBen, txtNote, txtTariffa, txtCausale});
}

void TfrmCausali::setDirectionCaption(bool income)
{
    SetAmountCaption(lblImporto, income);
}

QString TfrmCausali::archivePath() const
{
    return CausaleArchivePath();
}

void TfrmCausali::setDefaults()
{
    for (QLineEdit* edit : {txtCausale, txtPromemoria, txtPagatore, txtRecapitoPag, txtCodFisc,
                            txtPartitaIva, txtCategoria, txtEmail, txtPagamento, txtBeneficiario,
                            txtRecapitoBen, txtNote, txtTariffa})
        edit->clear();
    txtImporto->setText(QStringLiteral("0,00"));
    txtTotale->setText(QStringLiteral("+0,00"));
    optEntrata->setChecked(true);
    setDirectionCaption(true);
}

QWidget* TfrmCausali::firstField() const
{
    return txtCausale;
}

void TfrmCausali::prepareSave()
{
    btnCents->click();
}

bool TfrmCausali::checkCard()
{
    auto refuse = [this](QLineEdit* edit, const QString& message) {
        ShowWarning(this, message);
        edit->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (TrimText(txtCausale->text()).isEmpty())
        return refuse(txtCausale, QStringLiteral("Attenzione: per salvare la scheda è necessario "
                                                 "indicare la causale del pagamento."));
    if (TrimText(txtPagatore->text()).isEmpty())
        return refuse(txtPagatore, QStringLiteral("Attenzione: per salvare la scheda è necessario "
                                                  "indicare il nome del Pagatore."));
    if (TrimText(txtBeneficiario->text()).isEmpty())
        return refuse(txtBeneficiario, QStringLiteral("Attenzione: per salvare la scheda è "
                                                      "necessario indicare il nome del "
                                                      "Beneficiario."));
    return true;
}

void TfrmCausali::cardLoaded(const TRecord& record)
{
    ApplyLoadedCaption(lblImporto, record);
}

void TfrmCausali::completeRecord(TRecord& record)
{
    // Only the record gets the new sign: txtTotale keeps what was loaded.
    record.set(QStringLiteral("Totale"),
               SignedTotal(optEntrata->isChecked(), optUscita->isChecked(), txtImporto->text()));
}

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
    auto* dialog = new TfrmStampaCausale(this);
    ExecModal(*dialog);
    delete dialog;
}

void TfrmCausali::cmdGuidaClick()
{
    TfrmGuida::ShowTopic(this, kTopicCausali);
}


void TfrmCausali::impPagatoreClick()
{
    OpenDialog(kRegistryPickerDialog, this, QStringLiteral("causali_pagatore"));
}

void TfrmCausali::impBeneficiarioClick()
{
    OpenDialog(kRegistryPickerDialog, this, QStringLiteral("causali_beneficiario"));
}

void TfrmCausali::chkCodFiscClick()
{
    CheckFiscalCodeField(this, txtCodFisc->text());
}

void TfrmCausali::chkIvaClick()
{
    TfrmPartitaIva::Check(this, TrimText(txtPartitaIva->text()));
}

void TfrmCausali::sndEmailClick()
{
    SendEmail(this, txtEmail);
}
