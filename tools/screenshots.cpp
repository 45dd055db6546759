// Developer tool: renders the program's screens to PNG files, for looking at
// them without clicking through the program. Run it under a real display
// (for example xvfb-run) to see the fonts a user sees.
//
//   contavia_screenshots OUTPUT_FOLDER

#include "checks/carta.h"
#include "checks/codfisc.h"
#include "checks/iban.h"
#include "checks/partitaiva.h"
#include "areashots.h"
#include "ui/interface.h"
#include "ui/services.h"
#include "movements/calendario.h"
#include "banking/fattura.h"
#include "banking/importafatture.h"
#include "matching/archiveimport.h"
#include "banking/importamovimenti.h"
#include "movements/menumovimenti.h"
#include "movements/movimenti.h"
#include "app/avvio.h"
#include "app/cambiapassword.h"
#include "help/guida.h"
#include "help/info.h"
#include "app/password.h"
#include "help/splash.h"
#include "app/screens.h"
#include "storage/recordfile.h"
#include "stats/menustats.h"
#include "stats/statswindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QTimer>
#include <tuple>

namespace {

// Output folder, set once in main before the first picture is saved.
QString g_out;

// Shows the widget, processes events five times so it has laid out and painted, then saves its own
// rendering as g_out/name.png.
void save(QWidget* widget, const QString& name)
{
    widget->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    widget->grab().save(g_out + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

// Builds the program's screens one by one, fills some of them with sample values and saves a
// picture of each. It writes temporary files for the statement import and the charts and removes
// them afterwards, then ends with AreaShots for the areas' screens and dialogs.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    PrepareInterface();
    // The folder comes from the first argument, or is the current directory if none is given;
    // mkpath makes sure it exists before anything is saved there.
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
    // The movements menu is given the editor, so the editor must be built first.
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
    // Switches the editor to expense, and a second picture shows the same fields that way.
    editor.optUscita->click();
    save(&editor, QStringLiteral("movimenti_uscita"));

    TfrmCalendario calendar(&editor);
    save(&calendar, QStringLiteral("calendario"));
    calendar.hide();

    {
        // Four statement lines, separated by semicolons, with a dot before the thousands and a
        // comma before the cents: an income, a payment with no counterpart, an expense, and a line
        // with no amount. The file is written only if it can be opened.
        const QString statement = QDir::tempPath() + QStringLiteral("/screenshot_estratto.csv");
        QFile file(statement);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write("Data operazione;Data valuta;Descrizione;Controparte;Importo\n"
                       "02/01/2026;03/01/2026;BONIFICO DA CLIENTE FATTURA 12;Rossi Mario;1.234,50\n"
                       "05/01/2026;05/01/2026;PAGAMENTO POS SUPERMERCATO;;-45,20\n"
                       "10/01/2026;11/01/2026;ADDEBITO SDD ENERGIA;Energia S.p.A.;-1.020,00\n"
                       "12/01/2026;12/01/2026;RIGA SENZA IMPORTO;;\n");
            file.close();
        }
        // Two due payments for the statement's lines to settle, in an
        // archive of the year made for the picture (none is ever overwritten).
        const QString archive = YearArchivePath(2026);
        // Remembers whether the archive was created here, so that the cleanup below removes only a
        // file this run made.
        const bool madeArchive = !QFile::exists(archive);
        if (madeArchive) {
            TRecordFile file(archive, kMovementLayout.size());
            file.open();
            // Each tuple is one unsettled due movement. Income names its party as Pagatore and
            // expense as Beneficiario.
            for (const auto& [income, amount, due, causale, party] :
                 {std::tuple{true, "1234,50", "31/12/2025", "Fattura n. 12", "Rossi Mario"},
                  std::tuple{false, "1020,00", "15/01/2026", "Fornitura energia", "Luce e Gas Srl"}}) {
                TRecord record(kMovementLayout);
                record.set(QStringLiteral("Entrata"), income ? kFlagYes : kFlagNo);
                record.set(QStringLiteral("Uscita"), income ? kFlagNo : kFlagYes);
                record.set(QStringLiteral("Data"), QStringLiteral("01/01/2026"));
                record.set(QStringLiteral("DataSca"), QLatin1String(due));
                record.set(QStringLiteral("Causale"), QLatin1String(causale));
                record.set(QStringLiteral("Importo"), QLatin1String(amount));
                record.set(QStringLiteral("Totale"), QLatin1String(income ? "+" : "-") + QLatin1String(amount));
                record.set(QLatin1String(income ? "Pagatore" : "Beneficiario"), QLatin1String(party));
                record.set(QStringLiteral("Saldato"), kFlagNo);
                file.append(record);
            }
            file.close();
        }
        TfrmImportaMovimenti import;
        import.loadFile(statement);
        save(&import, QStringLiteral("importamovimenti"));
        import.hide();
        // The statement is removed once its picture exists.
        QFile::remove(statement);
        if (madeArchive)
            QFile::remove(archive);
    }

    {
        // INVOICE_SAMPLES must expand to a string literal, which is joined with "/" by literal
        // concatenation.
        const QString samples = QStringLiteral(INVOICE_SAMPLES "/");
        TfrmImportaFatture invoices;
        invoices.txtPartitaIva->setText(QStringLiteral("IT09876543217"));
        invoices.loadFiles({samples + QStringLiteral("ordinaria_rate.xml"),
                            samples + QStringLiteral("lotto.xml"),
                            samples + QStringLiteral("nota_credito.xml"),
                            samples + QStringLiteral("troncata.xml")});
        save(&invoices, QStringLiteral("importafatture"));
        invoices.hide();
        // Reads the first sample again on its own for the single-invoice viewer; if nothing is
        // read, the viewer picture is skipped.
        const TInvoiceReadResult read = ReadInvoiceFiles({samples + QStringLiteral("ordinaria_rate.xml")});
        if (!read.sources.isEmpty()) {
            TfrmFattura viewer(read.sources.first().document, QStringLiteral("IT09876543217"));
            save(&viewer, QStringLiteral("fattura"));
            viewer.hide();
        }
    }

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

    TfrmMenuStats stats;
    stats.resize(1366, 768);
    save(&stats, QStringLiteral("menustats"));
    stats.hide();
    // A year with income and expense in most months, for the charts.
    const QString year = QDir::tempPath() + QStringLiteral("/screenshot_stats.eur");
    // Any file left by an earlier run is removed first, so the year holds only the records written
    // below.
    QFile::remove(year);
    {
        TRecordFile file(year, kMovementLayout.size());
        file.open();
        // One income and one expense per month. A zero amount writes nothing, so April has income
        // only.
        const int income[12] = {1840, 2210, 960, 3150, 45, 2780, 1990, 320, 2460, 3010, 1275, 4120};
        const int expense[12] = {1320, 980, 1540, 0, 2100, 760, 1880, 2400, 5, 1130, 990, 3050};
        for (int m = 0; m < 12; ++m) {
            for (int direction = 0; direction < 2; ++direction) {
                const int amount = direction ? expense[m] : income[m];
                if (amount == 0)
                    continue;
                TRecord record(kMovementLayout);
                record.set(QStringLiteral("Entrata"), direction ? kFlagNo : kFlagYes);
                record.set(QStringLiteral("Uscita"), direction ? kFlagYes : kFlagNo);
                // The month is zero-padded, so m = 0 gives month 01. Amounts get ",40" appended,
                // so 45 is written as "45,40".
                record.set(QStringLiteral("Data"), QStringLiteral("15/%1/2026").arg(m + 1, 2, 10, QLatin1Char('0')));
                record.set(QStringLiteral("Importo"), QStringLiteral("%1,40").arg(amount));
                file.append(record);
            }
        }
        file.close();
    }
    // For one stats window, points it at the year file, then saves the bar picture, switches to
    // pie and saves again. It then prints both chart kinds to PDF files named after the window.
    auto chartShots = [&](TStatsWindow& window, const QString& name, const QString& title) {
        window.resize(1366, 768);
        window.lblFile->setText(year);
        window.setYear(QStringLiteral("2026"));
        window.lblTitolo->setText(title);
        save(&window, name + QStringLiteral("_barre"));
        window.btnTorta->click();
        save(&window, name + QStringLiteral("_torta"));
        window.hide();
        // The printed page of either kind, as btnStampa prints it.
        for (const TChartKind kind : {TChartKind::Bars, TChartKind::Pie}) {
            // The chart is copied by value, so changing its kind and subtitle leaves the window's
            // own chart alone.
            TChart chart = window.ChartStats->chart();
            chart.series.kind = kind;
            chart.subtitle = title;
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setPageOrientation(QPageLayout::Landscape);
            printer.setOutputFileName(g_out + QLatin1Char('/') + name +
                                      (kind == TChartKind::Bars ? QStringLiteral("_barre.pdf")
                                                                : QStringLiteral("_torta.pdf")));
            PrintChart(printer, chart, 1);
        }
    };
    TfrmStatsEntrate entrate;
    chartShots(entrate, QStringLiteral("statsentrate"),
               QStringLiteral("Rappresentazione grafica delle entrate mensili dell'anno 2026."));
    TfrmStatsUscite uscite;
    chartShots(uscite, QStringLiteral("statsuscite"),
               QStringLiteral("Rappresentazione grafica delle uscite mensili dell'anno 2026."));
    TfrmStatsBilancio bilancio;
    chartShots(bilancio, QStringLiteral("statsbilancio"),
               QStringLiteral("Rappresentazione grafica del bilancio entrate e uscite dell'anno 2026."));
    // Removed only after all three windows have drawn and printed from it.
    QFile::remove(year);

    // AreaShots comes last; it installs its own services and puts the previous ones back before
    // returning.
    AreaShots(g_out);
    return 0;
}
