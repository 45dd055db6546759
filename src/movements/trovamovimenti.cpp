#include "movements/trovamovimenti.h"

#include "core/services.h"
#include "core/textutils.h"
#include "movements/movimenti.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

const TLineLayout& MovementRow()
{
    static const TLineLayout row{
        TLinePiece::field(QStringLiteral("Causale"), 40),
        TLinePiece::literal(QStringLiteral("  Scad. ")),
        TLinePiece::field(QStringLiteral("DataSca"), 10),
        TLinePiece::literal(QStringLiteral("  Da: ")),
        TLinePiece::field(QStringLiteral("Pagatore"), 30),
        TLinePiece::literal(QStringLiteral("  A: ")),
        TLinePiece::field(QStringLiteral("Beneficiario"), 30),
        TLinePiece::literal(QStringLiteral("  Importo: ")),
        TLinePiece::field(QStringLiteral("Totale")),
    };
    return row;
}

TListKind TfrmTrovaMovimenti::Kind()
{
    TListKind kind;
    kind.name = QStringLiteral("TfrmTrovaMovimenti");
    kind.forgetKeyOnShow = true;
    kind.pointSize = 12;
    kind.rowWidth = 1400;
    kind.countLabel = true;
    return kind;
}

TfrmTrovaMovimenti::TfrmTrovaMovimenti(TfrmMovimenti* editor)
    : TListDialog(editor, QStringLiteral(" Trova movimenti in archivio")), m_editor(editor)
{
    setObjectName(QStringLiteral("TfrmTrovaMovimenti"));
    panAvvio = new TCriteriaPanel(
        {
            {QStringLiteral("txtData"), QStringLiteral("Data operazione (gg/mm/aaaa):"),
             QStringLiteral("Data")},
            {QStringLiteral("txtDataSca"), QStringLiteral("Data scadenza (gg/mm/aaaa):"),
             QStringLiteral("DataSca")},
            {QStringLiteral("txtCausale"), QStringLiteral("Causale:"), QStringLiteral("Causale")},
            {QStringLiteral("txtPromemoria"), QStringLiteral("Promemoria:"),
             QStringLiteral("Promemoria")},
            {QStringLiteral("txtPagatore"), QStringLiteral("Pagatore:"), QStringLiteral("Pagatore")},
            {QStringLiteral("txtCategoria"), QStringLiteral("Categoria:"),
             QStringLiteral("Categoria")},
            {QStringLiteral("txtBeneficiario"), QStringLiteral("Beneficiario:"),
             QStringLiteral("Beneficiario")},
            {QStringLiteral("txtRicevuta"), QStringLiteral("CRO / Ricevuta n."),
             QStringLiteral("Ricevuta")},
            {QStringLiteral("txtTariffa"), QStringLiteral("Tariffa applicata:"),
             QStringLiteral("Tariffa")},
            {QStringLiteral("txtNote"), QStringLiteral("Note:"), QStringLiteral("Note")},
        },
        1, this);
    QLineEdit** edits[] = {&txtData,     &txtDataSca,      &txtCausale,  &txtPromemoria,
                           &txtPagatore, &txtCategoria,    &txtBeneficiario, &txtRicevuta,
                           &txtTariffa,  &txtNote};
    for (int i = 0; i < 10; ++i)
        *edits[i] = panAvvio->edit(i);

    panContainer = new TListPanel(Kind(), this);
    panContainer->setObjectName(QStringLiteral("panContainer"));

    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 14);
    m_panels = new QStackedLayout;
    m_panels->addWidget(panAvvio);
    m_panels->addWidget(panContainer);
    m_panels->setCurrentWidget(panAvvio);
    outer->addLayout(m_panels);

    connect(panAvvio->btnCerca, &QPushButton::clicked, this, &TfrmTrovaMovimenti::btnCercaClick);
    connect(panAvvio->btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(panContainer->btnStampa, &QPushButton::clicked, this,
            &TfrmTrovaMovimenti::btnStampaClick);
    connect(panContainer->btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(panContainer, &TListPanel::chosen, this, &TfrmTrovaMovimenti::lstRecordsDblClick);
    setFixedSize(1000, 640);
}

void TfrmTrovaMovimenti::FormShow()
{
    panContainer->reset();
    txtData->setFocus();
}

void TfrmTrovaMovimenti::FormClose()
{
    panContainer->clear();
    panAvvio->lblAttendere->hide();
}

void TfrmTrovaMovimenti::btnCercaClick()
{
    const QString path = TrimText(m_editor->lblFile->text());
    const bool loaded = panContainer->load(
        path, CriteriaSource(kMovementLayout, panAvvio->criteria(), MovementRow()));
    panAvvio->lblAttendere->hide();
    if (!loaded) {
        ShowPlain(this, kArchiveFailure);
        return;
    }
    m_panels->setCurrentWidget(panContainer);
    panContainer->txtTrova->clear();
    panContainer->txtTrova->setFocus();
}

void TfrmTrovaMovimenti::btnStampaClick()
{
    panContainer->print(QStringLiteral("Riepilogo movimenti in archivio"));
}

void TfrmTrovaMovimenti::lstRecordsDblClick(int record)
{
    // The line keeps its record's number: that very record is loaded.
    if (record > 0 && lblMemory->text() == QLatin1String("movimenti"))
        m_editor->loadCard(record);
    accept();
}
