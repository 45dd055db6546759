/*
 * Shows the daybook register for one request. The constructor lays out the heading, the interval
 * line and a TListPanel built from Kind(). It also puts a totals grid under the list and moves the
 * panel's unreadable-records label into that grid. load() fills the panel through a shared
 * TDaybookSelection, which counts totals and unreadable records while the archive is read. It then
 * copies those results into the labels and keeps the count and the document name. Printing reuses
 * the label texts as closing lines, so it reflects whatever the last successful load() set.
 */
#include "daybook/bilancio.h"

#include "ui/services.h"
#include "storage/textutils.h"
#include "ui/widgets.h"
#include "help/guida.h"
#include "help/helptopics.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The style sheet is set only when one is given; otherwise the label keeps what the dialog's sheet
// provides.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text,
                  const QString& style = QString())
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

} // namespace

// Describes the register's list panel; the panel is built from this in the constructor.
TListKind TfrmBilancio::Kind()
{
    TListKind kind;
    kind.name = QStringLiteral("TfrmBilancio");
    kind.forgetKeyOnShow = false;  // the key carries over from one register to the next
    kind.order = TListOrder::Key;  // by date, archive order within a day
    kind.pointSize = 12;
    kind.printText = QStringLiteral("Stampa contavia");
    kind.closeName = QStringLiteral("btnEsci");
    kind.closeText = QStringLiteral("Esci");
    return kind;
}

TfrmBilancio::TfrmBilancio(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmBilancio"));
    setWindowTitle(DaybookTitle());
    setModal(true);
    setWindowState(Qt::WindowMaximized);
    setStyleSheet(QStringLiteral("TfrmBilancio { background: #f3f6fb; }"));

    const QString header = QStringLiteral("font-size: 15pt; font-weight: bold; color: #1f3a5f;");
    lblTipologia = makeLabel(this, QStringLiteral("lblTipologia"),
                             QStringLiteral("CONTAVIA E BILANCIO - Causale :"), header);
    titTipologia = makeLabel(this, QStringLiteral("titTipologia"), QString(), header);
    // The causale caption can be selected with the mouse so it can be copied.
    titTipologia->setTextInteractionFlags(Qt::TextSelectableByMouse);
    imgGuida = MakePicture(this, QStringLiteral("imgGuida"), QStringLiteral(":/icons/guida.svg"),
                           QSize(40, 40));
    imgGuida->setToolTip(QStringLiteral("Guida"));
    infIntervallo = makeLabel(this, QStringLiteral("infIntervallo"),
                              QStringLiteral("Intervallo selezionato :"),
                              QStringLiteral("font-weight: bold;"));
    lblIntervallo = makeLabel(this, QStringLiteral("lblIntervallo"),
                              QStringLiteral("Dal gg/mm/aaaa al gg/mm/aaaa"),
                              QStringLiteral("font-weight: bold; color: #1f4e8c;"));

    panLista = new TListPanel(Kind(), this);
    // A line of the register leads nowhere: no double-click hint.
    panLista->lblRigo03->hide();

    // The totals, right-aligned under the list, with the note on unreadable
    // records under them.
    auto* totals = new QWidget(panLista);
    totals->setObjectName(QStringLiteral("panTotali"));
    auto* grid = new QGridLayout(totals);
    grid->setContentsMargins(0, 6, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    const QString title = QStringLiteral("font-weight: bold;");
    const QString value = QStringLiteral("font-weight: bold; font-family: monospace;");
    // Each style string ends in ';', so appending red to title and value gives a valid sheet and
    // shows the expense row in dark red.
    const QString red = QStringLiteral("color: #8b0000;");
    titTotEntrate = makeLabel(totals, QStringLiteral("titTotEntrate"),
                              QStringLiteral("TOTALE ENTRATE :"), title);
    lblTotEntrate = makeLabel(totals, QStringLiteral("lblTotEntrate"), QStringLiteral("0,00"), value);
    titTotUscite = makeLabel(totals, QStringLiteral("titTotUscite"),
                             QStringLiteral("TOTALE USCITE :"), title + red);
    lblTotUscite = makeLabel(totals, QStringLiteral("lblTotUscite"), QStringLiteral("0,00"),
                             value + red);
    titBilancio = makeLabel(totals, QStringLiteral("titBilancio"),
                            QStringLiteral("BILANCIO ENTRATE E USCITE :"), title);
    lblBilancio = makeLabel(totals, QStringLiteral("lblBilancio"), QStringLiteral("0,00"), value);
    const QList<QPair<QLabel*, QLabel*>> rows = {
        {titTotEntrate, lblTotEntrate}, {titTotUscite, lblTotUscite}, {titBilancio, lblBilancio}};
    // The three rows fill grid rows 0 to 2 in columns 1 and 2; the stretch on column 0 pushes them
    // to the right edge.
    for (int i = 0; i < rows.size(); ++i) {
        rows.at(i).first->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows.at(i).second->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The fixed minimum keeps the value column from resizing as the amounts change length.
        rows.at(i).second->setMinimumWidth(220);
        grid->addWidget(rows.at(i).first, i, 1);
        grid->addWidget(rows.at(i).second, i, 2);
    }
    grid->setColumnStretch(0, 1);
    // The label is taken out of the panel's layout before being added to the grid, so the panel's
    // layout no longer holds an item for it.
    panLista->layout()->removeWidget(panLista->lblIlleggibili);
    panLista->lblIlleggibili->setWordWrap(false);
    panLista->lblIlleggibili->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The unreadable note spans all three columns in the row below the last total.
    grid->addWidget(panLista->lblIlleggibili, int(rows.size()), 0, 1, 3);
    panLista->addBelowList(totals);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 14, 20, 14);
    root->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->addWidget(lblTipologia);
    top->addWidget(titTipologia, 1);
    top->addWidget(imgGuida);
    root->addLayout(top);
    auto* interval = new QHBoxLayout;
    interval->addWidget(infIntervallo);
    interval->addWidget(lblIntervallo, 1);
    root->addLayout(interval);
    root->addWidget(panLista, 1);

    connect(panLista->btnStampa, &QPushButton::clicked, this, &TfrmBilancio::btnStampaClick);
    connect(panLista->btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(TClickFilter::attach(imgGuida), &TClickFilter::clicked, this,
            &TfrmBilancio::imgGuidaClick);
}

bool TfrmBilancio::load(const TDaybookRequest& request)
{
    // The filter is built only for its caption, which is "- - -" when the typed text is blank.
    const TCausaleFilter filter(request.filter);
    titTipologia->setText(filter.caption());
    // The selection is shared with the list source's callback. Its totals and unreadable count are
    // complete only after panLista->load has read the archive, so the reads below must come after
    // that call.
    auto selection = std::make_shared<TDaybookSelection>(request.filter, request.start,
                                                         request.end, Today().year());
    // On failure nothing below runs, and the labels and the print fields keep their previous
    // values.
    if (!panLista->load(TrimText(request.archive), RegisterSource(selection)))
        return false;
    // The count is kept because btnStampaClick rebuilds the note text for the printed closing
    // lines.
    m_unreadable = selection->unreadable();
    panLista->lblIlleggibili->setText(RegisterUnreadableText(m_unreadable));
    const TDaybookTotals& totals = selection->totals();
    lblTotEntrate->setText(MoneyText(totals.income));
    lblTotUscite->setText(MoneyText(totals.expense));
    lblBilancio->setText(MoneyText(totals.balance));
    lblIntervallo->setText(IntervalText(request.startText, request.endText));
    m_document = PrintDocument(request.startText, request.endText);
    // The panel is reset after filling, then the find box gets the focus so typing searches at
    // once.
    panLista->reset();
    panLista->txtTrova->setFocus(Qt::OtherFocusReason);
    return true;
}

void TfrmBilancio::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows started by the program move the focus. Spontaneous ones come from the window
    // system, such as a restore, and keep the focus the user left.
    if (!event->spontaneous())
        panLista->txtTrova->setFocus(Qt::OtherFocusReason);
}

void TfrmBilancio::btnStampaClick()
{
    // An empty register is refused before any confirmation is asked.
    if (panLista->rowCount() == 0) {
        ShowWarning(this, kPrintEmpty);
        return;
    }
    if (!AskConfirm(this, kPrintConfirm))
        return;
    // The closing lines take the labels as currently displayed. When nothing is unreadable the
    // note is empty, and ClosingLines then leaves it out.
    panLista->print(PrintTitle(titTipologia->text()), m_document,
                    ClosingLines({lblIntervallo->text(), lblTotEntrate->text(), lblTotUscite->text(),
                                  lblBilancio->text(), RegisterUnreadableText(m_unreadable)}));
}

void TfrmBilancio::imgGuidaClick()
{
    TfrmGuida::ShowTopic(this, kTopicBilancio);
}
