#include "movements/calendario.h"

#include "core/services.h"
#include "core/textutils.h"
#include "movements/movimenti.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmCalendario::TfrmCalendario(TfrmMovimenti* editor)
    : QDialog(editor, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_editor(editor)
{
    setObjectName(QStringLiteral("TfrmCalendario"));
    setWindowTitle(QStringLiteral(" Importazione data"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Importare una data:"), this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);

    calAppuntamenti = new QCalendarWidget(this);
    calAppuntamenti->setObjectName(QStringLiteral("calAppuntamenti"));
    calAppuntamenti->setAccessibleName(QStringLiteral("Calendario"));
    calAppuntamenti->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    calAppuntamenti->setFirstDayOfWeek(Qt::Monday);
    calAppuntamenti->setGridVisible(true);
    calAppuntamenti->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const QDate today = Today();
    calAppuntamenti->setSelectedDate(today);
    calAppuntamenti->setCurrentPage(today.year(), today.month());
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

    lblMemory = new QLabel(this);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();

    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnImportaData, &QPushButton::clicked, this, &TfrmCalendario::btnImportaDataClick);
    connect(calAppuntamenti, &QCalendarWidget::activated, this,
            &TfrmCalendario::btnImportaDataClick);
    setFixedSize(sizeHint());
}

void TfrmCalendario::btnImportaDataClick()
{
    const QString text = DateText(calAppuntamenti->selectedDate());
    const QString mode = lblMemory->text();
    if (mode == QLatin1String("movimenti_data"))
        m_editor->txtData->setText(text);
    else if (mode == QLatin1String("movimenti_scadenza"))
        m_editor->txtDataSca->setText(text);
    accept();
}
