#include "movements/stampamovimento.h"

#include "core/services.h"
#include "core/textutils.h"
#include "core/widgets.h"
#include "movements/movimenti.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

struct TCardField {
    const char* label;
    const char* input;
};

// The rows between the kind of movement and the settled flag.
constexpr TCardField kCardFields[] = {
    {"Data operazione:", "txtData"},
    {"Causale:", "txtCausale"},
    {"Promemoria:", "txtPromemoria"},
    {"Data scadenza:", "txtDataSca"},
    {"Giorni preavviso:", "txtPreavviso"},
    {"Importo in euro:", "txtImporto"},
    {"Pagatore:", "txtPagatore"},
    {"Recapito:", "txtRecapitoPag"},
    {"Codice fiscale:", "txtCodFisc"},
    {"Partita IVA:", "txtPartitaIva"},
    {"Categoria:", "txtCategoria"},
    {"E-mail:", "txtEmail"},
    {"Modalità pagamento:", "txtPagamento"},
    {"Beneficiario:", "txtBeneficiario"},
    {"Recapito:", "txtRecapitoBen"},
    {"CRO / Ricevuta n.", "txtRicevuta"},
    {"Tariffa applicata:", "txtTariffa"},
    {"Note:", "txtNote"},
};

} // namespace

TCardReport MovementCard(const std::function<QString(const QString& input)>& textOf, bool income,
                         bool settled, const QDateTime& when)
{
    TCardReport card;
    card.title = QStringLiteral("SCHEDA INFORMATIVA MOVIMENTO");
    card.style = BlueGoldCardStyle();
    card.rows.append({QStringLiteral("Tipo movimento:"),
                      income ? QStringLiteral("Entrata") : QStringLiteral("Uscita")});
    for (const TCardField& field : kCardFields)
        card.rows.append({QString::fromUtf8(field.label),
                          TrimText(textOf(QString::fromLatin1(field.input)))});
    card.rows.append({QStringLiteral("Saldato:"), settled ? kFlagYes : kFlagNo});
    card.footer = CardPrintLine(when);
    return card;
}

TfrmStampaMovimento::TfrmStampaMovimento(TfrmMovimenti* editor)
    : QDialog(editor, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_editor(editor)
{
    setObjectName(QStringLiteral("TfrmStampaMovimento"));
    setWindowTitle(QStringLiteral(" Stampa scheda corrente"));

    lblTitolo = new QLabel(QStringLiteral("Stampa scheda corrente"), this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    QFont bold = lblTitolo->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 3);
    lblTitolo->setFont(bold);
    lblTitolo->setStyleSheet(QStringLiteral("color: #a52a2a;"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(0);
    layout->addWidget(lblTitolo);
    layout->addSpacing(12);
    auto info = [&](QLabel*& label, const char* name, const QString& text) {
        label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        layout->addWidget(label);
    };
    info(lblInfo01, "lblInfo01", QStringLiteral("Questa operazione provvederà a"));
    info(lblInfo02, "lblInfo02", QStringLiteral("stampare la scheda corrente su carta"));
    info(lblInfo03, "lblInfo03", QStringLiteral("con i dati immessi dall'utente."));
    layout->addSpacing(10);
    info(lblInfo04, "lblInfo04", QStringLiteral("Premere il pulsante Stampa per"));
    info(lblInfo05, "lblInfo05", QStringLiteral("dare avvio alla stampa oppure"));
    info(lblInfo06, "lblInfo06", QStringLiteral("premere Annulla per annullare"));
    info(lblInfo07, "lblInfo07", QStringLiteral("l'operazione."));
    layout->addSpacing(16);

    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    btnStampa = new QPushButton(QStringLiteral("Stampa"), this);
    btnStampa->setObjectName(QStringLiteral("btnStampa"));
    btnStampa->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAnnulla);
    buttons->addWidget(btnStampa);
    layout->addLayout(buttons);

    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmStampaMovimento::btnStampaClick);
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void TfrmStampaMovimento::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        CenterWindow(this, parentWidget());
}

void TfrmStampaMovimento::btnStampaClick()
{
    auto textOf = [this](const QString& input) {
        const auto* edit = m_editor->findChild<QLineEdit*>(input);
        Q_ASSERT_X(edit, "TfrmStampaMovimento", qPrintable(input));
        return edit ? edit->text() : QString();
    };
    PrintCardReport(this, MovementCard(textOf, m_editor->optEntrata->isChecked(),
                                       m_editor->chkSaldato->isChecked(),
                                       TServices::instance().now()));
    accept();
}
