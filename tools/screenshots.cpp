// Developer tool: renders the program's screens to PNG files, for looking at
// them without clicking through the program. Run it under a real display
// (for example xvfb-run) to see the fonts a user sees.
//
//   contavia_screenshots OUTPUT_FOLDER

#include "checks/carta.h"
#include "checks/codfisc.h"
#include "checks/iban.h"
#include "checks/partitaiva.h"
#include "core/services.h"
#include "movements/calendario.h"
#include "movements/menumovimenti.h"
#include "movements/movimenti.h"
#include "shell/avvio.h"
#include "shell/cambiapassword.h"
#include "help/guida.h"
#include "help/info.h"
#include "shell/password.h"
#include "help/splash.h"
#include "shell/screens.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTimer>

namespace {

QString g_out;

void save(QWidget* widget, const QString& name)
{
    widget->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    widget->grab().save(g_out + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(g_out);
    SetProcessFormats();

    TfrmPassword password;
    save(&password, QStringLiteral("password"));
    password.hide();
    TfrmCambiaPassword change;
    save(&change, QStringLiteral("cambiapassword"));
    change.hide();
    TfrmGuida help;
    help.setTopic(QStringLiteral("Uno sguardo a Contavia Entrate e Uscite."));
    save(&help, QStringLiteral("guida"));
    help.hide();

    TfrmInfo info;
    save(&info, QStringLiteral("info"));
    info.hide();
    TfrmSplash splash;
    save(&splash, QStringLiteral("splash"));
    splash.hide();

    TfrmAvvio avvio;
    avvio.resize(1366, 768);
    save(&avvio, QStringLiteral("avvio"));
    avvio.hide();

    TfrmMovimenti editor;
    TfrmMenuMovimenti menu(&editor);
    menu.resize(1366, 768);
    save(&menu, QStringLiteral("menumovimenti"));
    menu.hide();

    editor.resize(1366, 768);
    editor.lblFile->setText(QDir::tempPath() + QStringLiteral("/screenshot.eur"));
    editor.show();
    editor.txtCausale->setText(QStringLiteral("Canone di locazione - dicembre"));
    editor.txtDataSca->setText(QStringLiteral("31/12/2026"));
    editor.txtPreavviso->setText(QStringLiteral("10"));
    editor.txtImporto->setText(QStringLiteral("750,00"));
    editor.txtPagatore->setText(QStringLiteral("Società Agricola Sì"));
    editor.txtCodFisc->setText(QStringLiteral("RSSMRA80A01H501U"));
    editor.txtEmail->setText(QStringLiteral("amministrazione@esempio.it"));
    editor.txtPagamento->setText(QStringLiteral("Bonifico bancario"));
    editor.txtBeneficiario->setText(QStringLiteral("Immobiliare Città Verde"));
    editor.txtPromemoria->setFocus();
    save(&editor, QStringLiteral("movimenti"));
    editor.optUscita->click();
    save(&editor, QStringLiteral("movimenti_uscita"));

    TfrmCalendario calendar(&editor);
    save(&calendar, QStringLiteral("calendario"));
    calendar.hide();

    TfrmPartitaIva piva;
    piva.txtPartitaIva->setText(QStringLiteral("12345678903"));
    save(&piva, QStringLiteral("partitaiva"));
    TfrmCodFisc cf;
    cf.txtCodFisc->setText(QStringLiteral("RSSMRA80A01H501U"));
    save(&cf, QStringLiteral("codfisc"));
    TfrmIban iban;
    iban.txtIban->setText(QStringLiteral("IT60X0542811101000000123456"));
    save(&iban, QStringLiteral("iban"));
    TfrmCarta carta;
    carta.txtNumero->setText(QStringLiteral("4111111111111111"));
    save(&carta, QStringLiteral("carta"));
    return 0;
}
