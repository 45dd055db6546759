/*
 * Drives the export screen through TTestExport, a subclass that reads a given archive file and
 * records help topics, against small archives of movement records written into the scripted
 * services' folder. init creates a fresh TScriptedServices for every test and cleanup deletes it,
 * so recorded boxes, queued answers and opened files never carry over between tests; the mouse
 * pointer is also parked far away so that only the events the tests send change the hint line. The
 * tests cover the preview model and hints, the export questions and answers, a write-protected
 * folder, an unreadable archive, records the filter skips, keys and accessible names, and an
 * amount column's width.
 */
#include "ui/exportscreen.h"
#include "storage/layouts.h"
#include "exportfixture.h"
#include "filebytes.h"
#include "scriptedservices.h"

#include <QDir>
#include <QScopeGuard>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QAccessible>
#include <QFontMetrics>
#include <QtTest>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Root writes into read-only folders; lowering the capabilities that allow
// it lets a read-only folder be read-only for this test too.
bool allowWritesEverywhere(bool allow)
{
    // Version 3 capabilities span two 32-bit words; both bits used here are below 32, so only
    // data[0] is changed. pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    // CAP_DAC_OVERRIDE lets a process write past folder permissions and CAP_DAC_READ_SEARCH lets
    // it read past them; both are dropped so a 0555 folder holds even for root.
    const quint32 bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    // Raising only restores bits that the permitted set still holds; lowering clears them from the
    // effective set alone, which is why they can be raised again afterwards.
    if (allow)
        data[0].effective |= bits & data[0].permitted;
    else
        data[0].effective &= ~bits;
    // false when capget or capset fails; for a process without these bits, clearing them changes
    // nothing and still succeeds.
    return syscall(SYS_capset, &header, data) == 0;
}

TRecord movement(const QString& causale)
{
    // One movement: Entrata set, Uscita not set, the given causale and a total of +1,00, so the
    // direction column reads "Entrata" for every such record.
    TRecord r(kMovementLayout);
    r.set(QStringLiteral("Entrata"), kFlagYes);
    r.set(QStringLiteral("Uscita"), kFlagNo);
    r.set(QStringLiteral("Causale"), causale);
    r.set(QStringLiteral("Totale"), QStringLiteral("+1,00"));
    return r;
}

// A small export on the frame: the causale and the direction.
TExportDescription smallDescription(TExportWording wording)
{
    TExportDescription description;
    description.fileName = QStringLiteral("Prova.xls");
    description.sheetName = QStringLiteral("Prova");
    description.wording = wording;
    // The screen adds its own numbering column "N." in front of these two, so the preview has
    // three columns; the first shows "Descrizione" as its preview header.
    description.columns.append({QStringLiteral("colCausale"), QStringLiteral("Causale"), 300,
                                QStringLiteral("Descrizione"),
                                FieldCell(kMovementLayout, QStringLiteral("Causale"))});
    description.columns.append({QStringLiteral("colTipo"), QStringLiteral("Tipo movimento"), 150,
                                {}, DirectionCell(kMovementLayout)});
    // The description keeps only a pointer, so the layout must outlive it; kMovementLayout is a
    // global.
    description.layout = &kMovementLayout;
    return description;
}

// Replaces the archive location with the one given and records help requests instead of showing
// help, so tests can set the first and check the second.
class TTestExport : public TExportScreen {
public:
    // The title keeps its leading space as given; keysAndNames shows that the grid's accessible
    // name drops it.
    TTestExport(TExportDescription description, QString archive)
        : TExportScreen(std::move(description), QStringLiteral(" Esporta prova"),
                        QStringLiteral("Argomento di prova."), nullptr),
          m_archive(std::move(archive))
    {
    }
    QStringList helpShown;

protected:
    QString archivePath() const override { return m_archive; }
    void showHelp(const QString& topic) override { helpShown << topic; }

private:
    QString m_archive;
};

} // namespace

// The export screen frame through its widgets: preview, questions, failures.
class TestExportScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void previewAndStatusLine();
    void questionsAndAnswers_data();
    void questionsAndAnswers();
    void readOnlyFolderKeepsTheOldFile();
    void unreachableArchiveExportsNothing();
    void skippedRecordsAreSaid();
    void keysAndNames();
    void amountColumnTakesItsWidestValue();

private:
    void writeArchive(const QList<TRecord>& records);
    // Shows the screen as its caller would and lets it load.
    void showScreen(TTestExport& screen);
    // Each test's archive sits in that test's scripted folder, so it goes away with the services
    // object.
    QString archive() const { return m_services->folder + QStringLiteral("2024.eur"); }

    TScriptedServices* m_services = nullptr;
};

void TestExportScreen::init()
{
    m_services = new TScriptedServices;
    // Parks the real pointer away from every widget, so it cannot change panInfo while a test
    // checks the hints.
    QCursor::setPos(QPoint(5000, 5000));
}

void TestExportScreen::cleanup()
{
    delete m_services;
}

void TestExportScreen::writeArchive(const QList<TRecord>& records)
{
    // An archive file is just the records' bytes back to back, with nothing before, between or
    // after them.
    QByteArray bytes;
    for (const TRecord& r : records)
        bytes += r.bytes();
    WriteBytes(archive(), bytes);
}

void TestExportScreen::showScreen(TTestExport& screen)
{
    screen.show();
    // The model is filled when the screen is shown; processing events lets that load finish before
    // the test reads the model.
    QCoreApplication::processEvents();
}

void TestExportScreen::previewAndStatusLine()
{
    writeArchive({movement(QStringLiteral("Primo")), movement(QStringLiteral("Secondo"))});
    TTestExport screen(smallDescription(TExportWording::Summary), archive());
    QCOMPARE(screen.windowTitle(), QStringLiteral(" Esporta prova"));
    QCOMPARE(screen.panInfo->text(), QStringLiteral("Esportazione archivio in Microsoft Excel."));
    // Before show the model has no rows, proving the load happens on show and not in the
    // constructor.
    QCOMPARE(screen.model()->rowCount(), 0);  // loaded when shown
    showScreen(screen);

    auto* grid = screen.findChild<QTableView*>(QStringLiteral("grdRecords"));
    QVERIFY(grid);
    QAbstractItemModel* model = grid->model();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->columnCount(), 3);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("N."));
    // ColumnNameRole gives the column's object name, "colNum" for the added numbering column,
    // alongside the visible header.
    QCOMPARE(model->headerData(0, Qt::Horizontal, TExportModel::ColumnNameRole).toString(),
             QStringLiteral("colNum"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrizione"));
    // Numbering starts at 1, so the second row shows "2".
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("2"));
    QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Secondo"));
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Entrata"));
    QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(screen.lblScarti->isHidden());

    // Sends a synthetic mouse move, which is what the hint line reacts to; the grid's viewport
    // counts as background and so clears the hint.
    auto hover = [](QWidget* widget) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    };
    hover(screen.cmdEsporta);
    QCOMPARE(screen.panInfo->text(), QStringLiteral("Esporta i dati in formato Microsoft Excel."));
    hover(grid->viewport());
    QCOMPARE(screen.panInfo->text(), QString());
    hover(screen.cmdGuida);
    QCOMPARE(screen.panInfo->text(),
             QStringLiteral("Visualizza la pagina della guida sensibile al contesto."));
    hover(screen.cmdEsci);
    QCOMPARE(screen.panInfo->text(), QStringLiteral("Esci da questo ambiente di lavoro."));

    // This screen is never shown: the wording alone changes the export button's hint, and hovering
    // works without a load.
    TTestExport archiveScreen(smallDescription(TExportWording::Archive), archive());
    hover(archiveScreen.cmdEsporta);
    QCOMPARE(archiveScreen.panInfo->text(),
             QStringLiteral("Esporta l'archivio in formato Microsoft Excel."));

    screen.cmdGuida->click();
    QCOMPARE(screen.helpShown, QStringList{"Argomento di prova."});
    screen.cmdEsci->click();
    QVERIFY(!screen.isVisible());
    QVERIFY(m_services->boxes.isEmpty());
}

void TestExportScreen::questionsAndAnswers_data()
{
    QTest::addColumn<int>("wording");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("opened");

    // Each answer goes to one question in turn; a no to the first question ends the export, so
    // nothing is written and only one box appears.
    QTest::newRow("no ends") << int(TExportWording::Archive) << QList<bool>{false} << false
                             << false;
    QTest::newRow("yes, then no") << int(TExportWording::Archive) << QList<bool>{true, false}
                                  << true << false;
    QTest::newRow("yes, then yes") << int(TExportWording::Archive) << QList<bool>{true, true}
                                   << true << true;
    QTest::newRow("summary, yes, then yes") << int(TExportWording::Summary)
                                            << QList<bool>{true, true} << true << true;
}

void TestExportScreen::questionsAndAnswers()
{
    QFETCH(int, wording);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, written);
    QFETCH(bool, opened);
    writeArchive({movement(QStringLiteral("Unico"))});
    TTestExport screen(smallDescription(TExportWording(wording)), archive());
    showScreen(screen);
    m_services->boxAnswers = answers;
    screen.cmdEsporta->click();

    const QString path = m_services->folder + QStringLiteral("Prova.xls");
    QCOMPARE(screen.exportPath(), path);
    // One question per answer given: one box for a refusal, two when the export is confirmed.
    QCOMPARE(m_services->boxes.size(), answers.size());
    QCOMPARE(m_services->boxes.at(0).kind, TBoxKind::Confirmation);
    QCOMPARE(m_services->boxes.at(0).text,
             QStringLiteral("L'esportazione dei dati in Excel può richiedere diversi minuti a "
                            "seconda del numero di schede presenti in archivio.\r\n\r\nSi vuole "
                            "esportare i dati adesso?"));
    if (answers.size() > 1) {
        QCOMPARE(m_services->boxes.at(1).kind, TBoxKind::Confirmation);
        // The success question's wording depends on the description's wording, Archive or Summary.
        QCOMPARE(m_services->boxes.at(1).text,
                 wording == int(TExportWording::Archive)
                     ? QStringLiteral("Le schede in archivio sono state esportate con "
                                      "successo.\r\n\r\nSi vuole aprire il file di Excel?")
                     : QStringLiteral("Esportazione in Excel effettuata con successo.\r\n\r\nSi "
                                      "vuole aprire il file .XLS?"));
    }
    QCOMPARE(QFile::exists(path), written);
    if (written)
        QVERIFY(FileBytes(path).contains(TExpectedCell("Unico").written));
    // The file is opened only after a yes to the second question.
    QCOMPARE(m_services->opened, opened ? QStringList{path} : QStringList{});
    QVERIFY(screen.isVisible());  // the screen stays for another export
}

void TestExportScreen::readOnlyFolderKeepsTheOldFile()
{
    writeArchive({movement(QStringLiteral("Nuovo"))});
    const QString path = m_services->folder + QStringLiteral("Prova.xls");
    WriteBytes(path, "esportazione precedente");
    TTestExport screen(smallDescription(TExportWording::Archive), archive());
    showScreen(screen);
    QCOMPARE(screen.model()->rowCount(), 1);

    // Hidden files are listed too, so a temporary file left in the folder by a failed export would
    // make the comparison below fail.
    const QStringList before = QDir(m_services->folder).entryList(QDir::Files | QDir::Hidden);
    {
        const QByteArray folder = QFile::encodeName(m_services->folder);
        // 0555 leaves the folder readable and searchable but not writable, so the export cannot
        // create or replace a file in it.
        QCOMPARE(::chmod(folder.constData(), 0555), 0);
        // Writable again however the test ends, so the folder can be removed.
        const auto restore = qScopeGuard([&] {
            allowWritesEverywhere(true);
            ::chmod(folder.constData(), 0700);
        });
        QVERIFY(allowWritesEverywhere(false));
        screen.cmdEsporta->click();
    }

    // The confirmation and then the failure message; after a failure the success question never
    // comes.
    QCOMPARE(m_services->boxes.size(), 2);  // no success question after the failure
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Plain);
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\r"
                            "Accertarsi che il file di Excel non sia già aperto."));
    // The earlier export survives byte for byte.
    QCOMPARE(FileBytes(path), QByteArray("esportazione precedente"));
    QCOMPARE(QDir(m_services->folder).entryList(QDir::Files | QDir::Hidden), before);
    QVERIFY(m_services->opened.isEmpty());
}

void TestExportScreen::unreachableArchiveExportsNothing()
{
    // A path under /proc that cannot hold such a file, so loading the archive fails.
    TTestExport screen(smallDescription(TExportWording::Archive),
                       QStringLiteral("/proc/contavia/2024.eur"));
    showScreen(screen);
    // The failed load alone shows one Error box, before any click.
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Error);
    QCOMPARE(m_services->lastBox().text, kArchiveFailure);
    QCOMPARE(screen.model()->rowCount(), 0);
    // With nothing loaded the export button is disabled, so the click below does nothing: no
    // second box and no file.
    QVERIFY(!screen.cmdEsporta->isEnabled());
    screen.cmdEsporta->click();
    QCOMPARE(m_services->boxes.size(), 1);
    QVERIFY(!QFile::exists(screen.exportPath()));
}

void TestExportScreen::skippedRecordsAreSaid()
{
    writeArchive({movement(QStringLiteral("Uno")), movement(QStringLiteral("rotto")),
                  movement(QStringLiteral("Due")), movement(QStringLiteral("rotto")),
                  movement(QStringLiteral("Tre"))});
    TExportDescription description = smallDescription(TExportWording::Archive);
    const int causale = kMovementLayout.indexOf(QStringLiteral("Causale"));
    // Marks every record whose causale is "rotto" as unreadable; all other records become rows.
    description.filter = [causale](const char* record) {
        return FieldBytes(record, kMovementLayout, causale) == QByteArrayView("rotto")
                   ? TRowChoice::Unreadable
                   : TRowChoice::Row;
    };
    TTestExport screen(std::move(description), archive());
    showScreen(screen);

    // Two of the five records are skipped and counted.
    QCOMPARE(screen.skippedRecords(), 2);
    QVERIFY(screen.lblScarti->isVisible());
    QCOMPARE(screen.lblScarti->text(),
             QStringLiteral("Attenzione: 2 schede dell'archivio non sono leggibili e non "
                            "compaiono nell'elenco."));
    QCOMPARE(screen.model()->rowCount(), 3);
    // Numbering counts shown rows, not archive positions: "Tre" is the fifth record but the third
    // row, so it reads "3".
    QCOMPARE(screen.model()->text(2, 0), QStringLiteral("3"));
    QCOMPARE(screen.model()->text(2, 1), QStringLiteral("Tre"));
    QVERIFY(m_services->boxes.isEmpty());
    // With one skipped record the text switches to the singular form.
    QCOMPARE(SkippedRecordsText(1),
             QStringLiteral("Attenzione: 1 scheda dell'archivio non è leggibile e non compare "
                            "nell'elenco."));

    // What could be read is exported.
    screen.cmdEsporta->click();
    const QByteArray text = FileBytes(screen.exportPath());
    // Four rows for three readable records; the two skipped records produce none and their causale
    // never appears.
    QCOMPARE(text.count("<tr>"), 4);
    QVERIFY(!text.contains("rotto"));
}

// An amount is never clipped in the preview, however narrow its column's
// width in the file.
void TestExportScreen::amountColumnTakesItsWidestValue()
{
    TRecord wide = movement(QStringLiteral("Grande"));
    wide.set(QStringLiteral("Totale"), QStringLiteral("-123456789012,34"));
    writeArchive({movement(QStringLiteral("Piccolo")), wide});
    TExportDescription description = smallDescription(TExportWording::Archive);
    // The column is only 20 wide in the file and is given as an amount.
    description.columns.append({QStringLiteral("colTotale"), QStringLiteral("Importo"), 20, {},
                                FieldCell(kMovementLayout, QStringLiteral("Totale")),
                                TCellKind::Amount});
    TTestExport screen(description, archive());
    showScreen(screen);
    // Waits until both records are loaded rather than relying on the single event pass in
    // showScreen.
    QTRY_COMPARE(screen.model()->rowCount(), 2);
    const QFontMetrics metrics(screen.grdRecords->font());
    // Column 3 is the amount column, after the numbering, causale and direction columns; it must
    // be wider than its widest value in the grid's font.
    QVERIFY(screen.grdRecords->columnWidth(3) >
            metrics.horizontalAdvance(QStringLiteral("-123456789012,34")));
    screen.cmdEsci->click();
}

void TestExportScreen::keysAndNames()
{
    writeArchive({movement(QStringLiteral("Primo"))});
    TTestExport screen(smallDescription(TExportWording::Summary), archive());
    showScreen(screen);
    // The key clicks below need the window active and the grid focused to reach the screen's
    // shortcuts.
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    auto* grid = screen.findChild<QTableView*>(QStringLiteral("grdRecords"));
    grid->setFocus();
    // The grid's accessible name is the window title without its leading space.
    QCOMPARE(QAccessible::queryAccessibleInterface(grid)->text(QAccessible::Name),
             QStringLiteral("Esporta prova"));
    QCOMPARE(screen.cmdGuida->toolTip(), QStringLiteral("Guida (F1)"));
    QCOMPARE(screen.cmdEsci->toolTip(), QStringLiteral("Esci (Esc)"));
    // F1 reaches the help from the grid, with the same topic as the help button.
    QTest::keyClick(grid, Qt::Key_F1);
    QCOMPARE(screen.helpShown, QStringList{"Argomento di prova."});
    // Escape closes the screen as a rejected dialog and shows no box.
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.result(), int(QDialog::Rejected));
    QVERIFY(m_services->boxes.isEmpty());
}

QTEST_MAIN(TestExportScreen)
#include "test_exportscreen.moc"
