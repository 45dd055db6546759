#include "movements/calendario.h"

#include "ui/inputrules.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "movements/movimenti.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kDateChars = QStringLiteral("0123456789/");
const QString kHowTo = QStringLiteral("Scrivere la data nel formato gg/mm/aaaa oppure sceglierla "
                                      "dal calendario, e premere Invio.");

bool isDateKey(const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(),
                                          [](QChar c) { return kDateChars.contains(c); });
}

} // namespace

TfrmCalendario::TfrmCalendario(TfrmMovimenti* editor)
    // A popup: while it opens, the keys typed on the editor already reach
    // it, where a window of its own would miss them until it had the focus.
    : QDialog(editor, Qt::Popup), m_editor(editor)
{
    setObjectName(QStringLiteral("TfrmCalendario"));
    // A click outside closes it as "Annulla" does, and reaches nothing else.
    setAttribute(Qt::WA_NoMouseReplay);
    setWindowTitle(QStringLiteral(" Importazione data"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Importare una data:"), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);

    // The date typed, as the editor's own date inputs cannot be typed into.
    txtImportaData = new QLineEdit(this);
    txtImportaData->setObjectName(QStringLiteral("txtImportaData"));
    txtImportaData->setMaxLength(10);
    txtImportaData->setAlignment(Qt::AlignCenter);
    txtImportaData->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    txtImportaData->setValidator(new TCharsValidator(kDateChars, txtImportaData));
    txtImportaData->setAccessibleName(QStringLiteral("Data da importare"));
    txtImportaData->setAccessibleDescription(kHowTo);
    caption->setBuddy(txtImportaData);
    layout->addWidget(txtImportaData);

    calAppuntamenti = new QCalendarWidget(this);
    calAppuntamenti->setObjectName(QStringLiteral("calAppuntamenti"));
    calAppuntamenti->setAccessibleName(QStringLiteral("Calendario"));
    calAppuntamenti->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    calAppuntamenti->setFirstDayOfWeek(Qt::Monday);
    calAppuntamenti->setGridVisible(true);
    calAppuntamenti->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Digits typed on the calendar go to the date above it, not to a
    // little box of the calendar's own.
    calAppuntamenti->setDateEditEnabled(false);
    if (auto* days = calAppuntamenti->findChild<QTableView*>())
        days->installEventFilter(this);
    layout->addWidget(calAppuntamenti);
    // Qt's calendar leaves its picture buttons and its grid without names.
    const struct {
        const char* part;
        const char* name;
    } parts[] = {{"qt_calendar_prevmonth", "Mese precedente"},
                 {"qt_calendar_nextmonth", "Mese successivo"},
                 {"qt_calendar_calendarview", "Giorni del mese"}};
    for (const auto& part : parts) {
        if (auto* widget = calAppuntamenti->findChild<QWidget*>(QLatin1String(part.part)))
            widget->setAccessibleName(QString::fromUtf8(part.name));
    }

    auto* buttons = new QHBoxLayout;
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    btnImportaData = new QPushButton(QStringLiteral("Importa"), this);
    btnImportaData->setObjectName(QStringLiteral("btnImportaData"));
    btnImportaData->setDefault(true);
    buttons->addWidget(btnAnnulla);
    buttons->addStretch();
    buttons->addWidget(btnImportaData);
    layout->addLayout(buttons);

    // Where a date that cannot be read is refused: a box over the picker
    // would close it.
    lblAvviso = new QLabel(this);
    lblAvviso->setObjectName(QStringLiteral("lblAvviso"));
    lblAvviso->setWordWrap(true);
    lblAvviso->setStyleSheet(QStringLiteral("color: #b00020;"));
    lblAvviso->setMinimumHeight(3 * lblAvviso->fontMetrics().lineSpacing());
    lblAvviso->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(lblAvviso);

    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();

    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnImportaData, &QPushButton::clicked, this, &TfrmCalendario::btnImportaDataClick);
    connect(calAppuntamenti, &QCalendarWidget::activated, this,
            &TfrmCalendario::btnImportaDataClick);
    connect(calAppuntamenti, &QCalendarWidget::selectionChanged, this, [this] {
        if (!m_typing)
            txtImportaData->setText(DateText(calAppuntamenti->selectedDate()));
    });
    connect(txtImportaData, &QLineEdit::textEdited, this, &TfrmCalendario::followTypedDate);
    connect(txtImportaData, &QLineEdit::textChanged, this, [this] {
        lblAvviso->clear();
        txtImportaData->setAccessibleDescription(kHowTo);
    });
    start(QString(), QString());
    setFixedSize(sizeHint());
}

void TfrmCalendario::showDate(const QDate& date)
{
    calAppuntamenti->setSelectedDate(date);
    calAppuntamenti->setCurrentPage(date.year(), date.month());
}

void TfrmCalendario::followTypedDate()
{
    const QDate date = ParseDate(txtImportaData->text(), Today().year());
    if (!date.isValid())
        return;
    m_typing = true;
    showDate(date);
    m_typing = false;
}

void TfrmCalendario::typeOver(const QString& typed)
{
    txtImportaData->setFocus(Qt::OtherFocusReason);
    txtImportaData->selectAll();
    if (typed.isEmpty())
        return;
    txtImportaData->insert(typed);
    followTypedDate();
}

void TfrmCalendario::start(const QString& current, const QString& typed)
{
    const QDate date = ParseDate(current, Today().year());
    showDate(date.isValid() ? date : Today());
    txtImportaData->setText(DateText(calAppuntamenti->selectedDate()));
    typeOver(typed);
    // Keys the date input cannot hold (a letter) leave the date selected.
    m_begun = !txtImportaData->hasSelectedText();
}

void TfrmCalendario::setVisible(bool visible)
{
    // A popup takes every key and click of the program while it is open;
    // made modal as well (as running it does), it would block the card's
    // window, and Qt drops the keys the desktop still sends there until the
    // popup has the keyboard: "16/01/2026" typed quickly became 1/01/2026.
    if (visible)
        setWindowModality(Qt::NonModal);
    QDialog::setVisible(visible);
    // A dialog shown selects its focused input, as Tab would: a date begun
    // in the editor's input goes on after its first key instead.
    if (visible && m_begun) {
        txtImportaData->deselect();
        txtImportaData->end(false);
    }
}

bool TfrmCalendario::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isDateKey(static_cast<QKeyEvent*>(event))) {
        // A date typed on the calendar starts afresh in the date input.
        typeOver(static_cast<QKeyEvent*>(event)->text());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmCalendario::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // A popup has no window frame: a line marks its edge.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TfrmCalendario::btnImportaDataClick()
{
    // The typed date is what is stored; one that cannot be read is refused.
    const QString typed = TrimText(txtImportaData->text());
    const QDate date = ParseDate(typed, Today().year());
    if (!date.isValid()) {
        const QString refusal =
            typed.isEmpty() ? QStringLiteral("Attenzione: indicare una data nel formato gg/mm/aaaa.")
                            : QStringLiteral("Attenzione: la data ") + typed +
                                  QStringLiteral(" non esiste. Indicare una data valida nel "
                                                 "formato gg/mm/aaaa.");
        lblAvviso->setText(refusal);
        // Read out with the input it is about.
        txtImportaData->setAccessibleDescription(refusal);
        QApplication::beep();
        txtImportaData->setFocus(Qt::OtherFocusReason);
        txtImportaData->selectAll();
        return;
    }
    const QString text = DateText(date);
    const QString mode = lblMemory->text();
    if (mode == QLatin1String("movimenti_data"))
        m_editor->txtData->setText(text);
    else if (mode == QLatin1String("movimenti_scadenza"))
        m_editor->txtDataSca->setText(text);
    accept();
}
