/*
 * Builds the selection screen of the daybook register and hands a request that passes its checks
 * to the register screen. TDropDownTyping sits on each day and month drop-down and turns typed
 * letters and digits into selections through TItemTyping. showEvent resets the screen to the whole
 * current year. A click on "Visualizza riepilogo" runs CheckRequest on the fields and puts the
 * composed dates into the hidden date labels. A refused request shows its message and moves the
 * focus; an accepted one stores the archive path in lblFile and opens a TfrmBilancio over it
 * modally. The two year labels follow txtAnno through its textChanged signal, and lblAttendere is
 * shown from the button's press until the request is done.
 */
#include "daybook/menubilancio.h"

#include "ui/inputrules.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "ui/widgets.h"
#include "ui/yearmenu.h"
#include "daybook/bilancio.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <memory>

namespace {

// The day and month drop-downs take what is typed on them, as TItemTyping
// says. The arrows, Home, End, Page Up and Down walk the list; Space, F4 and
// Alt+Down open it, and so does a click anywhere on the drop-down.
class TDropDownTyping : public QObject {
public:
    // The filter is a child of the box, so it is deleted with it. The item texts are copied once
    // here, so items added to the box afterwards are never reached by typing; makeDropDown adds
    // its items first for that reason.
    explicit TDropDownTyping(QComboBox* box) : QObject(box), m_box(box), m_typing(itemsOf(box))
    {
        box->installEventFilter(this);
    }

    // Letter and digit keys are consumed (true) so the box's own keyboard search never runs on
    // them. Every other event goes on to the box, so arrows, Page Up and Down, F4 and clicks keep
    // their usual behaviour.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The pending name ends here, and the event still goes on to the box.
        if (event->type() == QEvent::FocusOut)
            m_typing.reset();
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // A key with Ctrl, Alt or Meta, or one that is not a single letter or digit, ends the name
        // typed and is left to the box.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) ||
            text.size() != 1 || !text.at(0).isLetterOrNumber()) {
            // Shift alone is part of the next letter, not another key.
            if (key->key() != Qt::Key_Shift)
                m_typing.reset();
            return false;
        }
        // An item chosen otherwise since (a click in the list) ends the name typed.
        if (m_box->currentIndex() != m_chosen)
            m_typing.reset();
        // Milliseconds since the previous typed key, or -1 before the first one. The clock
        // restarts on every typed key, so the gap is always measured from the last letter or
        // digit.
        const qint64 since = m_clock.isValid() ? m_clock.elapsed() : -1;
        m_clock.start();
        const int item = m_typing.type(text.at(0), since, QApplication::keyboardInputInterval());
        // With -1 the box keeps its current item, for example while the first of two day digits
        // waits for the second.
        if (item >= 0)
            m_box->setCurrentIndex(item);
        // Stored even when nothing changed, so the next key can tell whether a click chose another
        // item in the meantime.
        m_chosen = m_box->currentIndex();
        return true;
    }

private:
    static QStringList itemsOf(const QComboBox* box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }

    QComboBox* m_box;
    TItemTyping m_typing;
    int m_chosen = -1;  // the item the last typed key left selected
    QElapsedTimer m_clock;
};

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// The hidden labels hold values passed between steps (the archive path and the composed dates)
// rather than showing anything.
QLabel* hiddenLabel(QWidget* parent, const QString& name, const QString& text = QString())
{
    QLabel* label = makeLabel(parent, name, text);
    label->hide();
    return label;
}

} // namespace

// Lays out the widgets, sets the Enter and Tab order, and connects the year, button and exit
// signals.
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

    // lblInfo01 and Label1 carry one sentence split over two lines.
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
    // At most four characters, digits only, so the year becomes the four-digit part of the archive
    // name.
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
    // makeInterval assigns the day, month, year and date pointer members through its reference
    // parameters. It must run before SetEnterChain and setTabOrder below read those pointers.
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

    // Filled with the archive path by btnVisualizzaClick before the register is opened.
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
    // pressed comes before clicked. repaint paints the wait text at once, so it is visible while
    // the clicked handler blocks during the load.
    connect(btnVisualizza, &QPushButton::pressed, this, [this] {
        lblAttendere->show();
        lblAttendere->repaint();
    });
    connect(btnVisualizza, &QPushButton::clicked, this, &TfrmMenuBilancio::btnVisualizzaClick);
    connect(btnEsci, &QPushButton::clicked, this, &QWidget::close);
    NameInputsByCaptions(this);
}

// The box starts with no item selected (-1) until showEvent chooses one. The typing filter is
// created after addItems because it copies the items when it is built.
QComboBox* TfrmMenuBilancio::makeDropDown(const QString& name, const QStringList& items)
{
    // Not an editable box: it holds one of its items and nothing else.
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    box->addItems(items);
    box->setMaxVisibleItems(12);
    box->setCurrentIndex(-1);
    new TDropDownTyping(box);
    return box;
}

// name ("Inizio" or "Fine") is appended to every object name, so "Inizio" yields txtGiornoInizio
// and lblDataInizio.
QGroupBox* TfrmMenuBilancio::makeInterval(const QString& name, const QString& caption,
                                          QComboBox*& day, QComboBox*& month, QLabel*& year,
                                          QLabel*& date)
{
    auto* group = new QGroupBox(caption, this);
    group->setObjectName(QStringLiteral("grpData") + name);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(14, 20, 14, 12);
    grid->setHorizontalSpacing(10);

    day = makeDropDown(QStringLiteral("txtGiorno") + name, DayItems());
    day->setFixedWidth(70);
    month = makeDropDown(QStringLiteral("txtMese") + name, MonthItems());
    month->setFixedWidth(140);
    // The text "ANNO" is replaced with the year as soon as txtAnno changes or the screen is shown.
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

// Only a show the program asks for resets the fields. A spontaneous one, such as the window coming
// back from being minimized, keeps what the user entered.
void TfrmMenuBilancio::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    txtTipologia->clear();
    // The whole year, unless the user says otherwise.
    txtGiornoInizio->setCurrentIndex(0);
    txtMeseInizio->setCurrentIndex(0);
    txtGiornoFine->setCurrentIndex(txtGiornoFine->count() - 1);
    txtMeseFine->setCurrentIndex(txtMeseFine->count() - 1);
    txtAnno->setText(CurrentYearText());
    lblAnnoInizio->setText(txtAnno->text());
    lblAnnoFine->setText(txtAnno->text());
    lblDataInizio->clear();
    lblDataFine->clear();
    lblAttendere->hide();
    // The year is already filled in, so the causale is the first field to type.
    txtTipologia->setFocus(Qt::OtherFocusReason);
}

// Emitted after the base handling on every path: Esci, the window's close button or any other
// close.
void TfrmMenuBilancio::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

// Stay keeps the focus where it is; every other value names exactly one field.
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

// The date labels are cleared first. CheckRequest fills startDate and endDate only as far as its
// checks got, so a request refused early leaves them empty.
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
        // The box kind and the text come from the check that failed.
        TServices::instance().messageBox(this, check.box, check.message);
        focusField(check.focus);
        return;
    }
    // The archive name is built from the year as typed in txtAnno and resolved inside the
    // installation folder.
    lblFile->setText(InstallPath(YearArchiveName(txtAnno->text())));
    // The causale goes through untrimmed, because the filter matches it with its blanks kept.
    openRegister({lblFile->text(), txtTipologia->text(), check.startDate, check.endDate,
                  check.start, check.end});
    // Reached once openRegister has returned, whether the register was shown or the failure
    // message was.
    lblAttendere->hide();
}

// The register screen is created for this request and destroyed when this method returns. A false
// result from load and any exception derived from std::exception both end in the same
// kArchiveNotAccessible message, and the screen is then never shown.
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
