#include "daybook/menubilancio.h"

#include "core/inputrules.h"
#include "core/services.h"
#include "core/textutils.h"
#include "core/widgets.h"
#include "core/yearmenu.h"
#include "daybook/bilancio.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <memory>

namespace {

// The day and month drop-downs are picked from their lists: no key edits
// their text (Enter moves on, the arrows and F4 work the list, Tab leaves),
// a click on the text opens the list, and a text that is not an item is
// cleared when the focus leaves.
class TDropDownRules : public QObject {
public:
    TDropDownRules(QComboBox* box, std::function<bool(const QString&)> isItem)
        : QObject(box), m_box(box), m_isItem(std::move(isItem))
    {
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            return swallowed(static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
            if (watched == m_box->lineEdit()) {
                m_box->setFocus(Qt::MouseFocusReason);
                m_box->showPopup();
                return true;
            }
            break;
        case QEvent::FocusOut:
            if (watched == m_box && !m_isItem(m_box->currentText())) {
                m_box->setCurrentIndex(-1);
                m_box->clearEditText();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static bool swallowed(const QKeyEvent* key)
    {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:  // the Enter chain takes it
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_F4:
        case Qt::Key_Escape:
            return false;
        default:
            return true;
        }
    }

    QComboBox* m_box;
    std::function<bool(const QString&)> m_isItem;
};

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLabel* hiddenLabel(QWidget* parent, const QString& name, const QString& text = QString())
{
    QLabel* label = makeLabel(parent, name, text);
    label->hide();
    return label;
}

} // namespace

TfrmMenuBilancio::TfrmMenuBilancio(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmMenuBilancio"));
    setWindowTitle(DaybookTitle());
    setStyleSheet(QStringLiteral(
        "TfrmMenuBilancio { background: #f3f6fb; }"
        "QGroupBox { font-weight: bold; border: 1px solid #8a8a8a; border-radius: 4px;"
        " margin-top: 12px; background: white; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; }"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 16);
    root->addLayout(MakeMenuHeader(this));

    lblInfo01 = makeLabel(this, QStringLiteral("lblInfo01"),
                          QStringLiteral("Questa applicazione consente di visualizzare lo storico "
                                         "dei movimenti in entrata e in uscita con relativo "
                                         "bilancio in attivo o passivo indicando,"));
    Label1 = makeLabel(this, QStringLiteral("Label1"),
                       QStringLiteral("all'occorrenza, una causale e specificando un intervallo di "
                                      "tempo."));
    lblInfo02 = makeLabel(this, QStringLiteral("lblInfo02"),
                          QStringLiteral("Compilare i campi sottostanti e premere il pulsante "
                                         "Visualizza riepilogo."));
    root->addWidget(lblInfo01);
    root->addWidget(Label1);
    root->addSpacing(6);
    root->addWidget(lblInfo02);
    root->addSpacing(18);

    QFont bold = font();
    bold.setBold(true);

    // Year and causale.
    lblCampo01 = makeLabel(this, QStringLiteral("lblCampo01"),
                           QStringLiteral("Indicare l'anno solare di interesse e una causale."));
    lblCampo01->setFont(bold);
    root->addWidget(lblCampo01);
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    txtAnno = new QLineEdit(this);
    txtAnno->setObjectName(QStringLiteral("txtAnno"));
    txtAnno->setMaxLength(4);
    txtAnno->setFixedWidth(80);
    ApplyInputRules(txtAnno, TInputKind::Digits);
    txtTipologia = new QLineEdit(this);
    txtTipologia->setObjectName(QStringLiteral("txtTipologia"));
    txtTipologia->setMaxLength(250);
    txtTipologia->setFixedWidth(620);
    fields->addWidget(makeLabel(this, QStringLiteral("titAnno"), QStringLiteral("Anno:")), 0, 0);
    fields->addWidget(WrapHighlight(txtAnno, QStringLiteral("Anno")), 0, 1, Qt::AlignLeft);
    fields->addWidget(makeLabel(this, QStringLiteral("titTipologia"), QStringLiteral("Causale:")),
                      1, 0);
    fields->addWidget(WrapHighlight(txtTipologia, QStringLiteral("Tipologia")), 1, 1);
    fields->setColumnStretch(2, 1);
    root->addLayout(fields);
    lblCampo02 = makeLabel(this, QStringLiteral("lblCampo02"),
                           QStringLiteral("Per ottenere lo storico di tutti i movimenti in entrata "
                                          "e in uscita, non indicare nessuna causale."));
    root->addWidget(lblCampo02);
    root->addSpacing(18);

    // Interval.
    lblCampo03 = makeLabel(this, QStringLiteral("lblCampo03"),
                           QStringLiteral("Indicare l'intervallo di tempo relativo al periodo da "
                                          "riepilogare."));
    lblCampo03->setFont(bold);
    root->addWidget(lblCampo03);
    auto* interval = new QHBoxLayout;
    grpDataInizio = makeInterval(QStringLiteral("Inizio"), QStringLiteral(" Data inizio intervallo: "),
                                 txtGiornoInizio, txtMeseInizio, lblAnnoInizio, lblDataInizio);
    grpDataFine = makeInterval(QStringLiteral("Fine"), QStringLiteral(" Data fine intervallo: "),
                               txtGiornoFine, txtMeseFine, lblAnnoFine, lblDataFine);
    interval->addWidget(grpDataInizio);
    interval->addSpacing(24);
    interval->addWidget(grpDataFine);
    interval->addStretch();
    root->addLayout(interval);
    root->addSpacing(18);

    auto* command = new QHBoxLayout;
    btnVisualizza = new QPushButton(QStringLiteral("Visualizza riepilogo"), this);
    btnVisualizza->setObjectName(QStringLiteral("btnVisualizza"));
    btnVisualizza->setMinimumSize(200, 36);
    lblAttendere = makeLabel(this, QStringLiteral("lblAttendere"),
                             QStringLiteral("Caricamento riepilogo in corso. Attendere..."));
    lblAttendere->setStyleSheet(QStringLiteral("color: #8b0000; font-weight: bold;"));
    lblAttendere->hide();
    command->addWidget(btnVisualizza);
    command->addSpacing(16);
    command->addWidget(lblAttendere);
    command->addStretch();
    root->addLayout(command);
    root->addStretch();

    auto* bottom = new QHBoxLayout;
    btnEsci = new QPushButton(QStringLiteral("Esci"), this);
    btnEsci->setObjectName(QStringLiteral("btnEsci"));
    btnEsci->setMinimumSize(120, 32);
    bottom->addStretch();
    bottom->addWidget(btnEsci);
    root->addLayout(bottom);

    lblFile = hiddenLabel(this, QStringLiteral("lblFile"), QStringLiteral("FilePath"));

    SetEnterChain({txtAnno, txtTipologia, txtGiornoInizio, txtMeseInizio, txtGiornoFine,
                   txtMeseFine, btnVisualizza});
    setTabOrder(txtAnno, txtTipologia);
    setTabOrder(txtTipologia, txtGiornoInizio);
    setTabOrder(txtGiornoInizio, txtMeseInizio);
    setTabOrder(txtMeseInizio, txtGiornoFine);
    setTabOrder(txtGiornoFine, txtMeseFine);
    setTabOrder(txtMeseFine, btnVisualizza);
    setTabOrder(btnVisualizza, btnEsci);

    // The year labels of the two intervals always show the year typed.
    connect(txtAnno, &QLineEdit::textChanged, this, [this](const QString& text) {
        lblAnnoInizio->setText(TrimText(text));
        lblAnnoFine->setText(TrimText(text));
    });
    connect(btnVisualizza, &QPushButton::pressed, this, [this] {
        lblAttendere->show();
        lblAttendere->repaint();
    });
    connect(btnVisualizza, &QPushButton::clicked, this, &TfrmMenuBilancio::btnVisualizzaClick);
    connect(btnEsci, &QPushButton::clicked, this, &QWidget::close);
    NameInputsByCaptions(this);
}

QComboBox* TfrmMenuBilancio::makeDropDown(const QString& name, const QStringList& items,
                                          int maxLength)
{
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setMaxVisibleItems(12);
    box->lineEdit()->setMaxLength(maxLength);
    // Nothing but the list brings a text in, pasting included.
    box->lineEdit()->setReadOnly(true);
    box->setCompleter(nullptr);
    box->setCurrentIndex(-1);
    return box;
}

QGroupBox* TfrmMenuBilancio::makeInterval(const QString& name, const QString& caption,
                                          QComboBox*& day, QComboBox*& month, QLabel*& year,
                                          QLabel*& date)
{
    auto* group = new QGroupBox(caption, this);
    group->setObjectName(QStringLiteral("grpData") + name);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(14, 20, 14, 12);
    grid->setHorizontalSpacing(10);

    day = makeDropDown(QStringLiteral("txtGiorno") + name, DayItems(), 2);
    day->setFixedWidth(70);
    new TDropDownRules(day, [](const QString& text) { return DayItems().contains(TrimText(text)); });
    month = makeDropDown(QStringLiteral("txtMese") + name, MonthItems(), 9);
    month->setFixedWidth(140);
    new TDropDownRules(month, [](const QString& text) { return MonthNumber(text) != 0; });
    year = makeLabel(group, QStringLiteral("lblAnno") + name, QStringLiteral("ANNO"));
    QFont large = year->font();
    large.setPointSize(large.pointSize() + 10);
    large.setBold(true);
    year->setFont(large);
    date = hiddenLabel(group, QStringLiteral("lblData") + name);

    QLabel* dayCaption = makeLabel(group, QStringLiteral("titGiorno") + name, QStringLiteral("Giorno:"));
    QLabel* monthCaption = makeLabel(group, QStringLiteral("titMese") + name, QStringLiteral("Mese:"));
    // The two intervals' captions are alike: a screen reader says which.
    SetSpokenCaption(dayCaption, QStringLiteral("Giorno di ") + name.toLower());
    SetSpokenCaption(monthCaption, QStringLiteral("Mese di ") + name.toLower());
    grid->addWidget(dayCaption, 0, 0);
    grid->addWidget(monthCaption, 0, 1);
    grid->addWidget(WrapHighlight(day, QStringLiteral("Giorno") + name), 1, 0);
    grid->addWidget(WrapHighlight(month, QStringLiteral("Mese") + name), 1, 1);
    grid->addWidget(year, 1, 2, Qt::AlignVCenter);
    grid->setColumnMinimumWidth(2, 100);
    return group;
}

void TfrmMenuBilancio::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    txtTipologia->clear();
    for (QComboBox* box : {txtGiornoInizio, txtMeseInizio, txtGiornoFine, txtMeseFine}) {
        box->setCurrentIndex(-1);
        box->clearEditText();
    }
    txtAnno->setText(CurrentYearText());
    lblAnnoInizio->setText(txtAnno->text());
    lblAnnoFine->setText(txtAnno->text());
    lblDataInizio->clear();
    lblDataFine->clear();
    lblAttendere->hide();
    txtTipologia->setFocus(Qt::OtherFocusReason);
}

void TfrmMenuBilancio::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

void TfrmMenuBilancio::focusField(TRequestField field)
{
    QWidget* target = nullptr;
    switch (field) {
    case TRequestField::Stay:
        return;
    case TRequestField::Anno:
        target = txtAnno;
        break;
    case TRequestField::GiornoInizio:
        target = txtGiornoInizio;
        break;
    case TRequestField::MeseInizio:
        target = txtMeseInizio;
        break;
    case TRequestField::GiornoFine:
        target = txtGiornoFine;
        break;
    case TRequestField::MeseFine:
        target = txtMeseFine;
        break;
    }
    target->setFocus(Qt::OtherFocusReason);
}

void TfrmMenuBilancio::btnVisualizzaClick()
{
    lblDataInizio->clear();
    lblDataFine->clear();
    const TRequestCheck check =
        CheckRequest({txtAnno->text(), txtGiornoInizio->currentText(), txtMeseInizio->currentText(),
                      lblAnnoInizio->text(), txtGiornoFine->currentText(), txtMeseFine->currentText(),
                      lblAnnoFine->text()},
                     Today().year());
    lblDataInizio->setText(check.startDate);
    lblDataFine->setText(check.endDate);
    if (!check.ok) {
        lblAttendere->hide();
        TServices::instance().messageBox(this, check.box, check.message);
        focusField(check.focus);
        return;
    }
    lblFile->setText(InstallPath(YearArchiveName(txtAnno->text())));
    openRegister({lblFile->text(), txtTipologia->text(), check.startDate, check.endDate,
                  check.start, check.end});
    lblAttendere->hide();
}

void TfrmMenuBilancio::openRegister(const TDaybookRequest& request)
{
    auto screen = std::make_unique<TfrmBilancio>(this);
    bool loaded = false;
    try {
        loaded = screen->load(request);
    } catch (const std::exception&) {
        loaded = false;
    }
    if (!loaded) {
        ShowPlain(this, kArchiveNotAccessible);
        return;
    }
    ExecModal(*screen);
}
