/*
 * The chart windows of the statistics menu. The constructor builds a common layout from a
 * TStatsSetup. When the program shows the window, FormShow calls the virtual loadPoints: the
 * monthly twins sum one direction per month of the year, and the balance sums both directions of
 * every record. Each rounds the totals to euros, records them in hidden labels and turns them into
 * chart points. The bar and pie buttons only switch the chart kind. Printing confirms, asks for a
 * copy count and sends the current chart, with the heading as subtitle, through the print dialog.
 */
#include "stats/statswindow.h"

#include "storage/recordfile.h"
#include "ui/report.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "ui/widgets.h"
#include "help/guida.h"
#include "help/helptopics.h"
#include "stats/statstotals.h"

#include <QHBoxLayout>
#include <QPrinter>
#include <QShowEvent>
#include <QVBoxLayout>
#include <climits>

namespace {

const QString kStampaHint = QStringLiteral("Stampa il grafico corrente.");
const QString kEsciHint = QStringLiteral("Esci da questo ambiente di lavoro.");
const QString kGuidaHint = QStringLiteral("Visualizza la pagina della guida sensibile al contesto.");
const QString kFoot = QStringLiteral("Tutti gli importi sono arrotondati all'euro");

// Singular and plural wording of the warning under the chart title; FormShow calls it only when
// skipped is above 0.
QString skippedNote(int skipped)
{
    if (skipped == 1) {
        return QStringLiteral("Attenzione: 1 movimento non è stato conteggiato perché il suo "
                              "importo non è leggibile.");
    }
    return QStringLiteral("Attenzione: %1 movimenti non sono stati conteggiati perché il loro "
                          "importo non è leggibile.")
        .arg(skipped);
}

// Hidden labels carry values between parts of the code: lblFile holds the archive path, and the
// mem labels hold the rounded totals last loaded.
QLabel* hiddenLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->hide();
    return label;
}

} // namespace

// Worked cases: "" or "2a" give 1; "0005" trims to "5" and gives 5; "000" trims to "0" and gives
// 1; "3000000000" passes the length test but is above INT_MAX, so it gives empty.
std::optional<int> CopiesFromAnswer(const QString& answer)
{
    if (answer.isEmpty() || !IsStrANumber(answer))
        return 1;
    QString digits = answer;
    // At least one digit is kept, so an answer of all zeros still leaves "0" to parse.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // Eleven or more significant digits are refused before toLongLong, so the parse can never
    // overflow qint64; ten digits at most is 9999999999.
    if (digits.size() > 10)
        return std::nullopt;
    const qint64 value = digits.toLongLong();
    if (value > INT_MAX)
        return std::nullopt;
    return value == 0 ? 1 : int(value);
}

// Built once, on the first call. Index 0 is January; TStatsMensili names its hidden labels and
// colours its points from this table in that order.
const std::array<TMonthStyle, 12>& MonthStyles()
{
    static const std::array<TMonthStyle, 12> styles = {{
        {QStringLiteral("Gennaio"), QColor(0xFF0000)},
        {QStringLiteral("Febbraio"), QColor(0x0000FF)},
        {QStringLiteral("Marzo"), QColor(0xFFE4C4)},
        {QStringLiteral("Aprile"), QColor(0xFF00FF)},
        {QStringLiteral("Maggio"), QColor(0xC0DCC0)},
        {QStringLiteral("Giugno"), QColor(0xFFFF00)},
        {QStringLiteral("Luglio"), QColor(0x00FF00)},
        {QStringLiteral("Agosto"), QColor(0xC0C0C0)},
        {QStringLiteral("Settembre"), QColor(0xF0FBFF)},
        {QStringLiteral("Ottobre"), QColor(0x87CEEB)},
        {QStringLiteral("Novembre"), QColor(0x800000)},
        {QStringLiteral("Dicembre"), QColor(0x008000)},
    }};
    return styles;
}

// The chart starts with only its title, foot and legend title; its points and note are filled in
// by FormShow.
TStatsWindow::TStatsWindow(QWidget* parent, const TStatsSetup& setup) : QDialog(parent)
{
    setObjectName(setup.className);
    m_document = setup.document;
    setWindowTitle(kProductTitle + QStringLiteral(" - ") + setup.caption);
    // The selector is the window's class name, so the background is given to the window itself and
    // not to its child widgets.
    setStyleSheet(setup.className + QStringLiteral(" { background: #f3f6fb; }"));
    setSizeGripEnabled(false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 14, 20, 10);
    body->setSpacing(6);
    root->addLayout(body, 1);

    auto* heading = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    lblTitolo = new QLabel(this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    QFont large = lblTitolo->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    lblTitolo->setFont(large);
    lblTitolo->setStyleSheet(QStringLiteral("color: #1f4e8c;"));
    lblRigo04 = new QLabel(setup.rigo04, this);
    lblRigo04->setObjectName(QStringLiteral("lblRigo04"));
    lblRigo05 = new QLabel(QStringLiteral("Servirsi dei pulsanti in calce per visualizzare il tipo "
                                          "di grafico desiderato e per mandarlo in stampa."),
                           this);
    lblRigo05->setObjectName(QStringLiteral("lblRigo05"));
    texts->addWidget(lblTitolo);
    texts->addWidget(lblRigo04);
    texts->addWidget(lblRigo05);
    heading->addLayout(texts, 1);
    cmdGuida = MakePictureCommand(this, QStringLiteral("cmdGuida"),
                                  QStringLiteral(":/icons/guida.svg"), 40);
    cmdGuida->setToolTip(QStringLiteral("Guida"));
    heading->addWidget(cmdGuida, 0, Qt::AlignTop);
    body->addLayout(heading);

    ChartStats = new TChartView(this);
    ChartStats->setObjectName(QStringLiteral("ChartStats"));
    TChart chart;
    chart.title = setup.chartTitle;
    chart.foot = kFoot;
    chart.legendTitle = setup.legendTitle;
    ChartStats->setChart(chart);
    body->addWidget(ChartStats, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    btnBarre = new QPushButton(QStringLiteral("Visualizza grafico a barre"), this);
    btnBarre->setObjectName(QStringLiteral("btnBarre"));
    btnTorta = new QPushButton(QStringLiteral("Visualizza grafico a torta"), this);
    btnTorta->setObjectName(QStringLiteral("btnTorta"));
    btnStampa = new QPushButton(QStringLiteral("Stampa grafico"), this);
    btnStampa->setObjectName(QStringLiteral("btnStampa"));
    btnEsci = new QPushButton(QStringLiteral("Esci"), this);
    btnEsci->setObjectName(QStringLiteral("btnEsci"));
    buttons->addStretch();
    for (QPushButton* button : {btnBarre, btnTorta, btnStampa, btnEsci}) {
        button->setMinimumHeight(34);
        button->setMinimumWidth(180);
        // Without this, a QDialog makes a focused push button the default one, and Enter would
        // press it, for example starting a print.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    body->addLayout(buttons);

    m_status = new TStatusLine(this, setup.idleHint);
    panInfo = m_status->label();
    root->addWidget(panInfo);
    m_status->addHint(btnBarre, setup.barreHint);
    m_status->addHint(btnTorta, setup.tortaHint);
    m_status->addHint(btnStampa, kStampaHint);
    m_status->addHint(btnEsci, kEsciHint);
    m_status->addHint(cmdGuida, kGuidaHint);
    m_status->addBackground(this);
    m_status->addBackground(ChartStats);

    lblFile = hiddenLabel(this, QStringLiteral("lblFile"));

    connect(btnBarre, &QPushButton::clicked, this, &TStatsWindow::btnBarreClick);
    connect(btnTorta, &QPushButton::clicked, this, &TStatsWindow::btnTortaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TStatsWindow::btnStampaClick);
    // Esci rejects the dialog, which ends the modal run started by the menu.
    connect(btnEsci, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdGuida, &QToolButton::clicked, this, &TStatsWindow::cmdGuidaClick);
}

// Spontaneous show events come from the window system, for example on restoring a minimised
// window; only a show the program asks for rereads the archive.
void TStatsWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Starts from the chart on screen so the title, foot, legend and chosen kind are kept, while the
// previous points and note are cleared.
void TStatsWindow::FormShow()
{
    m_status->showIdle();
    TChart chart = ChartStats->chart();
    chart.series.points.clear();
    chart.note.clear();
    QList<TChartPoint> points;
    try {
        // Points go into a local list first, so a throw partway through leaves no partial data on
        // the chart.
        const int skipped = loadPoints(points);
        chart.series.points = points;
        if (skipped > 0)
            chart.note = skippedNote(skipped);
    } catch (const EArchiveError&) {
        // On an archive failure the emptied chart is set before the error box opens, so the box
        // never sits over stale totals.
        ChartStats->setChart(chart);
        ShowError(this, kArchiveFailure);
        return;
    }
    ChartStats->setChart(chart);
}

void TStatsWindow::btnBarreClick()
{
    ChartStats->setKind(TChartKind::Bars);
}

void TStatsWindow::btnTortaClick()
{
    ChartStats->setKind(TChartKind::Pie);
}

// Order: confirm, then the copies box prefilled with "1", then parsing. Cancelling either box
// stops the print with nothing sent.
void TStatsWindow::btnStampaClick()
{
    if (!AskConfirm(this, QStringLiteral("Si vuole stampare il presente grafico statistico?")))
        return;
    QString answer = QStringLiteral("1");
    if (!TServices::instance().inputBox(this, QStringLiteral("Numero copie da stampare"),
                                        QStringLiteral("Copie:"), answer))
        return;
    const std::optional<int> copies = CopiesFromAnswer(answer);
    if (!copies) {
        ShowError(this, QStringLiteral("Attenzione: il numero di copie indicato non è valido."));
        return;
    }
    TChart chart = ChartStats->chart();
    // The heading text, trimmed, is printed as the subtitle under the chart title.
    chart.subtitle = TrimText(lblTitolo->text());
    // The document name is the setup's document, a space and the year. The callback passes the
    // count it receives to PrintChart as the number of one-page copies.
    PrintThroughDialog(this, m_document + QLatin1Char(' ') + m_year, QPageLayout::Landscape,
                       {*copies, true}, [&](QPagedPaintDevice& device, int pages) {
                           return PrintChart(device, chart, pages);
                       });
}

void TStatsWindow::cmdGuidaClick()
{
    TfrmGuida::ShowTopic(this, kTopicStatistiche);
}

// Each month gets a hidden label named "mem" plus its MonthStyles name, for example memGennaio.
TStatsMensili::TStatsMensili(QWidget* parent, const TStatsSetup& setup, bool income)
    : TStatsWindow(parent, setup), m_income(income)
{
    // Addresses of the twelve members, January first, so one loop can create all of them.
    QLabel** labels[12] = {&memGennaio, &memFebbraio, &memMarzo,     &memAprile,
                           &memMaggio,  &memGiugno,   &memLuglio,    &memAgosto,
                           &memSettembre, &memOttobre, &memNovembre, &memDicembre};
    for (int m = 0; m < 12; ++m)
        *labels[m] = hiddenLabel(this, QStringLiteral("mem") + MonthStyles()[size_t(m)].label);
}

// Same January-first order as MonthStyles, which loadPoints relies on to match labels with points.
std::array<QLabel*, 12> TStatsMensili::months() const
{
    return {memGennaio, memFebbraio, memMarzo, memAprile, memMaggio, memGiugno,
            memLuglio,  memAgosto,   memSettembre, memOttobre, memNovembre, memDicembre};
}

// The labels are reset to 0 first, so when MonthlyTotals throws they show 0 instead of the figures
// of an earlier show.
int TStatsMensili::loadPoints(QList<TChartPoint>& points)
{
    const std::array<QLabel*, 12> labels = months();
    for (QLabel* label : labels)
        label->setText(QStringLiteral("0"));
    const TMonthlyTotals totals =
        MonthlyTotals(lblFile->text(), year(), m_income ? TDirection::Income : TDirection::Expense);
    for (int m = 0; m < 12; ++m) {
        // Cents become whole euros half up: 123450 cents gives (123450 + 50) / 100 = 1235.
        const qint64 euros = RoundEuros(totals.cents[size_t(m)]);
        labels[size_t(m)]->setText(QString::number(euros));
        const TMonthStyle& style = MonthStyles()[size_t(m)];
        points.append({style.label, style.colour, euros});
    }
    return totals.skipped;
}

// The setup strings follow the field order of TStatsSetup, with document last; true selects
// income.
TfrmStatsEntrate::TfrmStatsEntrate(QWidget* parent)
    : TStatsMensili(parent,
                    {QStringLiteral("TfrmStatsEntrate"),
                     QStringLiteral("Statistiche entrate mensili"),
                     QStringLiteral("Il presente grafico statistico mostra le entrate relative a "
                                    "ciascun mese dell'anno in base ai movimenti registrati."),
                     QStringLiteral("Grafico statistico delle entrate mensili."),
                     QStringLiteral("Visualizza le statistiche delle entrate mensili sotto forma "
                                    "di grafico a barre tridimensionali."),
                     QStringLiteral("Visualizza le statistiche delle entrate mensili sotto forma "
                                    "di grafico a torta tridimensionale."),
                     QStringLiteral("Statistiche entrate mensili"),
                     QStringLiteral("Entrate mensili:"),
                     QStringLiteral("Statistiche entrate")},
                    true)
{
}

TfrmStatsUscite::TfrmStatsUscite(QWidget* parent)
    : TStatsMensili(parent,
                    {QStringLiteral("TfrmStatsUscite"),
                     QStringLiteral("Statistiche uscite mensili"),
                     QStringLiteral("Il presente grafico statistico mostra le uscite relative a "
                                    "ciascun mese dell'anno in base ai movimenti registrati."),
                     QStringLiteral("Grafico statistico delle uscite mensili."),
                     QStringLiteral("Visualizza le statistiche delle uscite mensili sotto forma "
                                    "di grafico a barre tridimensionali."),
                     QStringLiteral("Visualizza le statistiche delle uscite mensili sotto forma "
                                    "di grafico a torta tridimensionale."),
                     QStringLiteral("Statistiche uscite mensili"),
                     QStringLiteral("Uscite mensili:"),
                     QStringLiteral("Statistiche uscite")},
                    false)
{
}

// No year filter applies here: BalanceTotals counts every record of the archive, whatever its
// date.
TfrmStatsBilancio::TfrmStatsBilancio(QWidget* parent)
    : TStatsWindow(parent,
                   {QStringLiteral("TfrmStatsBilancio"),
                    QStringLiteral("Statistiche bilancio annuale"),
                    QStringLiteral("Il presente grafico statistico mostra il bilancio annuale "
                                   "delle entrate e uscite in base ai movimenti registrati."),
                    QStringLiteral("Grafico statistico del bilancio annuale."),
                    QStringLiteral("Visualizza il bilancio annuale sotto forma di grafico a barre "
                                   "tridimensionali."),
                    QStringLiteral("Visualizza il bilancio annuale sotto forma di grafico a torta "
                                   "tridimensionale."),
                    QStringLiteral("Bilancio entrate e uscite annuali"),
                    QStringLiteral("Bilancio annuale:"),
                    QStringLiteral("Statistiche bilancio")})
{
    memGuadagni = hiddenLabel(this, QStringLiteral("memGuadagni"));
    memSpese = hiddenLabel(this, QStringLiteral("memSpese"));
}

// As in the monthly charts, the labels are zeroed before reading, so a throw leaves 0 in them.
// Income is drawn in green and expense in red.
int TfrmStatsBilancio::loadPoints(QList<TChartPoint>& points)
{
    memGuadagni->setText(QStringLiteral("0"));
    memSpese->setText(QStringLiteral("0"));
    const TBalanceTotals totals = BalanceTotals(lblFile->text());
    const qint64 income = RoundEuros(totals.incomeCents);
    const qint64 expense = RoundEuros(totals.expenseCents);
    memGuadagni->setText(QString::number(income));
    memSpese->setText(QString::number(expense));
    points.append({QStringLiteral("Entrate"), QColor(0x008000), income});
    points.append({QStringLiteral("Uscite"), QColor(0xFF0000), expense});
    return totals.skipped;
}
