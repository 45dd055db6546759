#include "shell/screens.h"

#include "movements/menumovimenti.h"
#include "movements/movimenti.h"
#include "shell/avvio.h"

#include <QLocale>

void SetProcessFormats()
{
    QLocale italian(QLocale::Italian, QLocale::Italy);
    italian.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(italian);
}

void ShowScreen(QWidget* target, QWidget* source)
{
    if (target->property("contaviaMaximised").toBool())
        target->showMaximized();
    else
        target->show();
    if (source && source != target)
        source->hide();
}

namespace {

template <typename T>
T* maximised(T* screen)
{
    screen->setProperty("contaviaMaximised", true);
    return screen;
}

} // namespace

TScreens::TScreens()
{
    SetProcessFormats();
    avvio = maximised(new TfrmAvvio);
    movimenti = maximised(new TfrmMovimenti);
    menuMovimenti = maximised(new TfrmMenuMovimenti(movimenti));

    connect(avvio, &TfrmAvvio::movimentiRequested, this,
            [this] { ShowScreen(menuMovimenti, avvio); });
    connect(menuMovimenti, &TfrmMenuMovimenti::closed, this, [this] {
        if (menuMovimenti->lblMemory->text() == QLatin1String("movimenti"))
            ShowScreen(movimenti, menuMovimenti);
        else
            ShowScreen(avvio, menuMovimenti);
    });
    connect(movimenti, &TfrmMovimenti::closed, this, [this] { ShowScreen(avvio, movimenti); });
}

TScreens::~TScreens()
{
    delete menuMovimenti;
    delete movimenti;
    delete avvio;
}

QWidget* TScreens::mainWindow() const
{
    return avvio;
}

void TScreens::start()
{
    ShowScreen(mainWindow(), nullptr);
}
