// Screenshots of the areas' screens and of every dialog their commands open,
// on a small demonstration folder. Each dialog a command runs modally is
// shown, photographed under its class name and closed, so that clicking a
// command is enough to picture what it opens.

#include "areashots.h"

#include "causali/causali.h"
#include "storage/layouts.h"
#include "storage/recordfile.h"
#include "ui/services.h"
#include "daybook/menubilancio.h"
#include "movements/movimenti.h"
#include "registry/anagrafica.h"
#include "app/screens.h"
#include "unpaid/menuinsoluti.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

namespace {

// Runs five rounds of event processing, so that layout, paint and other events posted by the
// handlers of earlier rounds also reach the widget before it is grabbed or the next command is
// clicked.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Shows the widget, lets events settle, then renders the widget alone into folder/name.png, so the
// picture holds its own pixels rather than the screen around it.
void shoot(QWidget* widget, const QString& folder, const QString& name)
{
    widget->show();
    settle();
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Takes the program's place as the installed services while pictures are taken. Every question a
// screen asks gets a fixed refusal or an empty answer, and every modal dialog goes through
// execDialog, which photographs it instead of waiting for a person.
class TShootingServices : public TQtServices {
public:
    // Folder the PNG files are written into; AreaShots sets it before any dialog can run.
    QString out;
    // Demonstration folder ending in a separator, handed out as installDir so that screens look
    // for their files there.
    QString data;
    // Further steps for a dialog, by class name, after its first picture.
    QHash<QString, std::function<void(QDialog&)>> steps;

    // Message boxes and input boxes answer false and the file chooser answers an empty name, so no
    // command stops to wait for a person.
    bool messageBox(QWidget*, TBoxKind, const QString&) override { return false; }
    TAnswer askYesNoCancel(QWidget*, const QString&) override { return TAnswer::No; }
    bool inputBox(QWidget*, const QString&, const QString&, QString&) override { return false; }
    QString chooseFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return QString();
    }
    TPrintChoice printDialog(QWidget*, QPrinter&) override { return {}; }
    bool printServiceAnswers() override { return true; }
    // Does nothing, so no outside program is started while pictures are taken.
    void openExternal(const QString&) override {}
    // A fixed moment instead of the clock, so anything a screen computes from the current time
    // comes out the same on every run.
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 14), QTime(10, 30)); }
    QString installDir() const override { return data; }
    // Ignored, so a command that would end the program leaves the picture run going.
    void quitProgram() override {}

    // Maximized dialogs are brought back to a normal 1366x768 window so their pictures have a set
    // size. The dialog is then photographed under its class name and any steps registered for that
    // name are run. Finally it is hidden and reported as rejected, so the command that opened it
    // takes its cancel path.
    int execDialog(QDialog& dialog) override
    {
        // The file name is the class name alone, so a second dialog of the same class replaces the
        // picture of the first.
        const QString name = QString::fromLatin1(dialog.metaObject()->className());
        if (dialog.windowState() & Qt::WindowMaximized) {
            dialog.setWindowState(Qt::WindowNoState);
            dialog.resize(1366, 768);
        }
        shoot(&dialog, out, name);
        // Extra steps run only after the first picture, so they can take further pictures of the
        // same dialog in a changed state.
        if (steps.contains(name))
            steps.value(name)(dialog);
        dialog.hide();
        return QDialog::Rejected;
    }
};

// Pads to at least two digits with zeros: 7 gives "07" and 12 gives "12", while 123 stays "123"
// because the width is a minimum.
QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

void writeDemoData(const QString& folder)
{
    // Both lists feed all three files, so movements, cards and templates name the same reasons and
    // people.
    const QStringList causali = {QStringLiteral("Canone di locazione ufficio"),
                                 QStringLiteral("Fornitura energia elettrica"),
                                 QStringLiteral("Consulenza fiscale & tributaria"),
                                 QStringLiteral("Quota associativa annuale"),
                                 QStringLiteral("Manutenzione caldaia"),
                                 QStringLiteral("Vendita prodotti – negozio")};
    const QStringList persone = {QStringLiteral("Società Agricola Sì"), QStringLiteral("Rossi Mario"),
                                 QStringLiteral("Bianchi Lucia"), QStringLiteral("Città Verde Srl")};
    TRecordFile year(folder + QStringLiteral("2026.eur"), kMovementLayout.size());
    year.open();
    for (int n = 0; n < 36; ++n) {
        TRecord r(kMovementLayout);
        // Two movements in three are income: n = 0 and n = 2 are income, n = 1 is expense.
        const bool income = n % 3 != 1;
        r.set(QStringLiteral("Entrata"), income ? kFlagYes : kFlagNo);
        r.set(QStringLiteral("Uscita"), income ? kFlagNo : kFlagYes);
        // The day is n % 27 + 1, which stays between 1 and 27 and so is valid in every month. For
        // n = 30 this gives day 04 and month 07.
        r.set(QStringLiteral("Data"), two(n % 27 + 1) + QLatin1Char('/') + two(n % 12 + 1) +
                                          QStringLiteral("/2026"));
        r.set(QStringLiteral("Causale"), causali.at(n % causali.size()));
        // The due date keeps the same day but comes three months later, wrapping around the year:
        // n = 10 gives month 2.
        r.set(QStringLiteral("DataSca"), two(n % 27 + 1) + QLatin1Char('/') + two((n + 3) % 12 + 1) +
                                             QStringLiteral("/2026"));
        r.set(QStringLiteral("Preavviso"), QString::number(n % 15));
        // Amounts use a comma before the cents. For n = 5 this gives 40 + 185 = 225, with cents
        // from 65 % 100, so the amount is "225,65".
        const QString amount = QStringLiteral("%1,%2").arg(40 + n * 37).arg(two(n * 13 % 100));
        r.set(QStringLiteral("Importo"), amount);
        // Totale repeats the amount with a sign: + for income, - for expense.
        r.set(QStringLiteral("Totale"), (income ? QStringLiteral("+") : QStringLiteral("-")) + amount);
        // With four people, the payer is person n % 4 and the beneficiary is the next one, so the
        // two differ.
        r.set(QStringLiteral("Pagatore"), persone.at(n % persone.size()));
        r.set(QStringLiteral("Beneficiario"), persone.at((n + 1) % persone.size()));
        r.set(QStringLiteral("Pagamento"), QStringLiteral("Bonifico bancario"));
        // Every fourth movement (n = 0, 4, 8, …) is marked as settled.
        r.set(QStringLiteral("Saldato"), n % 4 == 0 ? kFlagYes : kFlagNo);
        year.append(r);
    }
    year.close();

    TRecordFile registry(folder + QStringLiteral("Anagrafica.pro"), kRegistryLayout.size());
    registry.open();
    for (int n = 0; n < persone.size(); ++n) {
        TRecord r(kRegistryLayout);
        // Cognome takes the text before the first space and Nome takes all the rest, so a
        // three-word name puts its last two words in Nome.
        r.set(QStringLiteral("Cognome"), persone.at(n).section(QLatin1Char(' '), 0, 0));
        r.set(QStringLiteral("Nome"), persone.at(n).section(QLatin1Char(' '), 1));
        r.set(QStringLiteral("ComuneRes"), QStringLiteral("Forlì"));
        r.set(QStringLiteral("ProvRes"), QStringLiteral("FC"));
        r.set(QStringLiteral("Email"), QStringLiteral("contatto%1@esempio.it").arg(n));
        r.set(QStringLiteral("Acquisto"), QStringLiteral("Arredamento ufficio"));
        r.set(QStringLiteral("Decorrenza"), QStringLiteral("01/01/2026"));
        // The cards fall due on days 10 to 13, one per person.
        r.set(QStringLiteral("Scadenza"), two(10 + n) + QStringLiteral("/12/2026"));
        r.set(QStringLiteral("Preavviso"), QStringLiteral("5"));
        r.set(QStringLiteral("Totale"), QStringLiteral("1200,00"));
        r.set(QStringLiteral("Rata"), QStringLiteral("100,00"));
        registry.append(r);
    }
    registry.close();

    TRecordFile templates(folder + QStringLiteral("Causali.pro"), kCausaleLayout.size());
    templates.open();
    for (int n = 0; n < causali.size(); ++n) {
        TRecord r(kCausaleLayout);
        // Templates alternate between income and expense, starting with income at n = 0.
        const bool income = n % 2 == 0;
        r.set(QStringLiteral("Entrata"), income ? kFlagYes : kFlagNo);
        r.set(QStringLiteral("Uscita"), income ? kFlagNo : kFlagYes);
        r.set(QStringLiteral("Causale"), causali.at(n));
        // The amount grows by 100 per template: n = 0 gives "100,00" and n = 5 gives "600,00".
        r.set(QStringLiteral("Importo"), QStringLiteral("%1,00").arg(100 * (n + 1)));
        r.set(QStringLiteral("Totale"), (income ? QStringLiteral("+") : QStringLiteral("-")) +
                                            QStringLiteral("%1,00").arg(100 * (n + 1)));
        r.set(QStringLiteral("Pagatore"), persone.at(n % persone.size()));
        // The beneficiary is two places after the payer, which in a list of four is never the
        // payer.
        r.set(QStringLiteral("Beneficiario"), persone.at((n + 2) % persone.size()));
        templates.append(r);
    }
    templates.close();
}

// Clicks every command of a screen whose name is in names.
void clickAll(QWidget* screen, const QStringList& names)
{
    // A name that matches no button is skipped. Events settle after every name, so one command's
    // follow-up work ends before the next is clicked; modal dialogs opened by a click come back
    // through execDialog and are photographed there.
    for (const QString& name : names) {
        if (auto* button = screen->findChild<QAbstractButton*>(name))
            button->click();
        settle();
    }
}

} // namespace

// Installs the shooting services, writes the demonstration files into a temporary folder, walks
// five screens clicking their commands, and finally puts back the services that were installed
// before. The temporary folder goes away when data is destroyed at the end of the call.
void AreaShots(const QString& out)
{
    QTemporaryDir data;
    TShootingServices services;
    services.out = out;
    services.data = data.path() + QLatin1Char('/');
    // install hands back the services it replaces, which are installed again at the end.
    TServices* previous = TServices::install(&services);
    // The files are written before any screen is built, so screens that read from installDir find
    // them.
    writeDemoData(services.data);
    // The pickers and the card folder are reached through the shell's registry.
    RegisterSharedDialogs();

    // For the search dialog, after the first picture the search button is pressed and a second
    // picture shows the results under its own name.
    services.steps.insert(QStringLiteral("TfrmTrovaMovimenti"), [&](QDialog& dialog) {
        if (auto* search = dialog.findChild<QPushButton*>(QStringLiteral("btnCerca")))
            search->click();
        shoot(&dialog, out, QStringLiteral("TfrmTrovaMovimenti_risultati"));
    });

    {
        TfrmMovimenti editor;
        editor.resize(1366, 768);
        // The editor is pointed at the demonstration year file through lblFile.
        editor.lblFile->setText(services.data + QStringLiteral("2026.eur"));
        editor.show();
        settle();
        // cmdUltimo is clicked on its own first, so the commands after it act on the state it
        // leaves.
        clickAll(&editor, {QStringLiteral("cmdUltimo")});
        clickAll(&editor, {QStringLiteral("cmdTrova"), QStringLiteral("cmdScadenze"),
                           QStringLiteral("cmdStampa"), QStringLiteral("cmdEsporta"),
                           QStringLiteral("cmdFile"), QStringLiteral("impCausale"),
                           QStringLiteral("impPagatore")});
        editor.hide();
    }
    {
        TfrmAnagrafica registry;
        registry.resize(1366, 768);
        // One picture is taken before cmdPrimo and one after it, showing the screen empty and then
        // with a card.
        shoot(&registry, out, QStringLiteral("anagrafica"));
        clickAll(&registry, {QStringLiteral("cmdPrimo")});
        shoot(&registry, out, QStringLiteral("anagrafica_scheda"));
        clickAll(&registry, {QStringLiteral("cmdTrova"), QStringLiteral("cmdScaduti"),
                             QStringLiteral("cmdEsporta"), QStringLiteral("cmdFile"),
                             QStringLiteral("cmdCartella")});
        registry.hide();
    }
    {
        TfrmCausali causali;
        causali.resize(1366, 768);
        shoot(&causali, out, QStringLiteral("causali"));
        clickAll(&causali, {QStringLiteral("cmdPrimo")});
        shoot(&causali, out, QStringLiteral("causali_scheda"));
        clickAll(&causali, {QStringLiteral("cmdTrova"), QStringLiteral("cmdStampa"),
                            QStringLiteral("cmdEsporta"), QStringLiteral("impPagatore")});
        causali.hide();
    }
    {
        TfrmMenuBilancio menu;
        menu.resize(1366, 768);
        shoot(&menu, out, QStringLiteral("menubilancio"));
        // Fills a whole-year range: indices 0 select the first day and month entries, while 30 and
        // 11 select the 31st and 12th entries. btnVisualizza then runs, and any dialog it opens is
        // photographed by execDialog.
        menu.txtAnno->setText(QStringLiteral("2026"));
        menu.txtGiornoInizio->setCurrentIndex(0);
        menu.txtMeseInizio->setCurrentIndex(0);
        menu.txtGiornoFine->setCurrentIndex(30);
        menu.txtMeseFine->setCurrentIndex(11);
        menu.btnVisualizza->click();
        settle();
        menu.hide();
    }
    {
        TfrmMenuInsoluti menu;
        menu.resize(1366, 768);
        shoot(&menu, out, QStringLiteral("menuinsoluti"));
        // Each button that opens a dialog has it photographed and rejected in turn.
        clickAll(&menu, {QStringLiteral("btnApriPreventivi"), QStringLiteral("btnApriNDC"),
                         QStringLiteral("btnApriDDT")});
        menu.hide();
    }
    // Runs before data is destroyed, so the caller gets its own services back while the folder
    // still exists.
    TServices::install(previous);
}
