/*
 * Tests the rule that picks unpaid movements, the three summaries and the year fields that open
 * them. movement builds one record where only the direction, causale, due date and settled mark
 * vary. unpaidRule runs each TInsolutiScreen::Description filter on one such record, and summaries
 * writes a year file and drives the export screen through dialogHandlers. yearInput checks what
 * each year field accepts before its open button acts. Each test runs on its own services and a
 * freshly shown, active menu, both deleted in cleanup.
 */
#include "storage/layouts.h"
#include "scriptedservices.h"
#include "unpaid/insoluti.h"
#include "unpaid/menuinsoluti.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// Builds one record in kMovementLayout with fixed date, amount and parties. The sign of Totale
// follows entrata: "+" when it equals kFlagYes, otherwise "-".
TRecord movement(const QString& causale, const QString& entrata, const QString& uscita,
                 const QString& saldato, const QString& dataSca)
{
    TRecord r(kMovementLayout);
    r.set(QStringLiteral("Entrata"), entrata);
    r.set(QStringLiteral("Uscita"), uscita);
    r.set(QStringLiteral("Data"), QStringLiteral("01/01/2025"));
    r.set(QStringLiteral("Causale"), causale);
    r.set(QStringLiteral("DataSca"), dataSca);
    r.set(QStringLiteral("Preavviso"), QStringLiteral("0"));
    r.set(QStringLiteral("Importo"), QStringLiteral("10,00"));
    r.set(QStringLiteral("Totale"),
          (entrata == kFlagYes ? QStringLiteral("+") : QStringLiteral("-")) + QStringLiteral("10,00"));
    r.set(QStringLiteral("Pagatore"), QStringLiteral("Pagatore"));
    r.set(QStringLiteral("Beneficiario"), QStringLiteral("Beneficiario"));
    r.set(QStringLiteral("Saldato"), saldato);
    return r;
}

// Returns an empty array when the file cannot be opened, so a missing file reads as empty content.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kYes = QStringLiteral("S\u00EC");
const QString kNo = QStringLiteral("No");

} // namespace

// The unpaid rule, the three summaries and the year menu.
class TestInsoluti : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void unpaidRule_data();
    void unpaidRule();
    void summaries_data();
    void summaries();
    void yearInput_data();
    void yearInput();

private:
    TScriptedServices* m_services = nullptr;
    TfrmMenuInsoluti* m_menu = nullptr;
};

void TestInsoluti::init()
{
    m_services = new TScriptedServices;
    // Late in the day: only the date counts.
    m_services->clock = QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59));
    QCursor::setPos(QPoint(5000, 5000));
    m_menu = new TfrmMenuInsoluti;
    m_menu->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_menu));
    m_menu->activateWindow();
    // Waiting until the menu is exposed and active lets the key clicks in the tests reach its
    // widgets.
    QVERIFY(QTest::qWaitForWindowActive(m_menu));
}

void TestInsoluti::cleanup()
{
    delete m_menu;
    delete m_services;
}

void TestInsoluti::unpaidRule_data()
{
    QTest::addColumn<QString>("entrata");
    QTest::addColumn<QString>("uscita");
    QTest::addColumn<QString>("saldato");
    QTest::addColumn<QString>("dataSca");
    QTest::addColumn<QList<int>>("income_expense_both");

    // Each row lists the expected choice for the income, expense and both summaries, in that
    // order.
    const int row = int(TRowChoice::Row);
    const int skip = int(TRowChoice::Skip);
    const int bad = int(TRowChoice::Unreadable);
    // A due date equal to the clock's day counts as unpaid, even one second before midnight.
    QTest::newRow("income due today") << kYes << kNo << kNo << "14/12/2026"
                                      << QList<int>{row, skip, row};
    QTest::newRow("income due tomorrow") << kYes << kNo << kNo << "15/12/2026"
                                         << QList<int>{skip, skip, skip};
    QTest::newRow("expense overdue") << kNo << kYes << kNo << "01/01/2026"
                                     << QList<int>{skip, row, row};
    QTest::newRow("settled last month") << kYes << kNo << kYes << "14/11/2026"
                                        << QList<int>{skip, skip, skip};
    // A settled mark that is neither kYes nor kNo still leads to a skip.
    QTest::newRow("settled mark damaged") << kYes << kNo << "Xx" << "14/11/2026"
                                          << QList<int>{skip, skip, skip};
    // A movement with neither direction appears only in the summary of both.
    QTest::newRow("neither direction") << kNo << kNo << kNo << "14/11/2026"
                                       << QList<int>{skip, skip, row};
    QTest::newRow("due in an earlier year") << kYes << kNo << kNo << "31/12/2019"
                                            << QList<int>{row, skip, row};
    // A due date without a year is still read and counted.
    QTest::newRow("due date without year") << kNo << kYes << kNo << "5/3"
                                           << QList<int>{skip, row, row};
    // An impossible date is Unreadable only in summaries its direction belongs to, and the expense
    // summary skips it before reading the date.
    QTest::newRow("due date not a date") << kYes << kNo << kNo << "31/02/2026"
                                         << QList<int>{bad, skip, bad};
    // Being settled takes precedence over an unreadable date, so the record is skipped rather than
    // reported.
    QTest::newRow("settled, due date not a date") << kYes << kNo << kYes << "31/02/2026"
                                                  << QList<int>{skip, skip, skip};
    // An empty due date is unreadable wherever the expense direction is counted.
    QTest::newRow("no due date") << kNo << kYes << kNo << ""
                                 << QList<int>{skip, bad, bad};
}

void TestInsoluti::unpaidRule()
{
    QFETCH(QString, entrata);
    QFETCH(QString, uscita);
    QFETCH(QString, saldato);
    QFETCH(QString, dataSca);
    QFETCH(QList<int>, income_expense_both);
    const TRecord record =
        movement(QStringLiteral("Prova"), entrata, uscita, saldato, dataSca);
    const QList<TUnpaidKind> kinds = {TUnpaidKind::Income, TUnpaidKind::Expense, TUnpaidKind::Both};
    for (int i = 0; i < kinds.size(); ++i) {
        // The summaries take today from the seam's clock.
        const TExportDescription description = TInsolutiScreen::Description(kinds.at(i), Today());
        // The filter works on the record's raw bytes, the same bytes written to year files.
        QCOMPARE(int(description.filter(record.bytes().constData())), income_expense_both.at(i));
    }
}

void TestInsoluti::summaries_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("screenClass");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("causali");
    QTest::addColumn<int>("skipped");

    // skipped counts records set aside as unreadable. "Data rotta" is an expense, so the income
    // summary skips none and the others skip one.
    QTest::newRow("income") << "Preventivi" << "TfrmInsolutiEnt" << " Pagamenti insoluti in entrata"
                            << "Pagamenti_in_Entrata_Insoluti.xls" << "Pagamenti in entrata insoluti"
                            << QStringList{"Quota & <famiglia>", "Rimborso spese"} << 0;
    QTest::newRow("expense") << "NDC" << "TfrmInsolutiUsc" << " Pagamenti insoluti in uscita"
                             << "Pagamenti_in_Uscita_Insoluti.xls" << "Pagamenti in uscita insoluti"
                             << QStringList{"Affitto"} << 1;
    QTest::newRow("both") << "DDT" << "TfrmInsolutiAll"
                          << " Pagamenti insoluti in entrata e in uscita" << "Pagamenti_Insoluti.xls"
                          << "Pagamenti insoluti"
                          << QStringList{"Quota & <famiglia>", "Affitto", "Rimborso spese"} << 1;
}

void TestInsoluti::summaries()
{
    QFETCH(QString, section);
    QFETCH(QString, screenClass);
    QFETCH(QString, caption);
    QFETCH(QString, fileName);
    QFETCH(QString, sheet);
    QFETCH(QStringList, causali);
    QFETCH(int, skipped);
    {
        QFile file(m_services->folder + QStringLiteral("2025.eur"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file holds two income records already due, an expense due on the clock's day, a
        // future income, a settled one and an expense with a broken date. The expected causali
        // follow this file order.
        for (const TRecord& r : {
                 movement(QStringLiteral("Quota & <famiglia>"), kYes, kNo, kNo, "10/12/2026"),
                 movement(QStringLiteral("Affitto"), kNo, kYes, kNo, "14/12/2026"),
                 movement(QStringLiteral("Futuro"), kYes, kNo, kNo, "15/12/2026"),
                 movement(QStringLiteral("Saldato"), kYes, kNo, kYes, "01/12/2026"),
                 movement(QStringLiteral("Data rotta"), kNo, kYes, kNo, "99/99/2026"),
                 movement(QStringLiteral("Rimborso spese"), kYes, kNo, kNo, "01/02/2026"),
             })
            file.write(r.bytes());
    }

    // Selecting first makes the typed text replace the proposed year.
    auto* edit = m_menu->findChild<QLineEdit*>(QStringLiteral("txtAnno") + section);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("2025"));

    // What the summary showed, compared once the modal screen is gone.
    QString shownClass;
    QString shownTitle;
    QStringList shownCausali;
    QStringList shownNumbers;
    int shownSkipped = -1;
    bool said = false;
    QString helpTitle;
    // Yes answers are queued for the boxes raised during export. The last box asks whether to open
    // the file, and that yes leads to the path recorded in opened.
    m_services->boxAnswers = {true, true};
    m_services->dialogHandlers << [&](QDialog& dialog) {
        shownClass = QString::fromLatin1(dialog.metaObject()->className());
        // Only an export screen is inspected; any other dialog is rejected at once.
        auto* screen = qobject_cast<TExportScreen*>(&dialog);
        if (!screen)
            return int(QDialog::Rejected);
        // Showing the screen and processing events is needed before reading lblScarti, since
        // isVisible is false for widgets of a hidden window.
        screen->show();
        QCoreApplication::processEvents();
        shownTitle = screen->windowTitle();
        const TExportModel* model = screen->model();
        const int column = model->columnOf(QStringLiteral("colCausale"));
        for (int row = 0; row < model->rowCount(); ++row) {
            shownNumbers << model->text(row, 0);
            shownCausali << model->text(row, column);
        }
        shownSkipped = screen->skippedRecords();
        said = screen->lblScarti->isVisible();
        // A handler added from inside this one answers the help dialog that cmdGuida opens next.
        m_services->dialogHandlers << [&](QDialog& help) {
            helpTitle = help.findChild<QLabel*>(QStringLiteral("lblTitolo"))->text();
            return int(QDialog::Rejected);
        };
        screen->cmdGuida->click();
        screen->cmdEsporta->click();
        screen->cmdEsci->click();
        // The screen's own result becomes the dialog's return code.
        return screen->result();
    };
    m_menu->findChild<QPushButton*>(QStringLiteral("btnApri") + section)->click();

    QCOMPARE(shownClass, screenClass);
    QCOMPARE(m_menu->lblFile->text(), m_services->folder + QStringLiteral("2025.eur"));
    QCOMPARE(shownTitle, caption);
    QCOMPARE(shownCausali, causali);
    QCOMPARE(shownNumbers.size(), causali.size());
    // Rows are numbered from 1, so the last row's number equals the row count.
    QCOMPARE(shownNumbers.value(causali.size() - 1), QString::number(causali.size()));
    QCOMPARE(shownSkipped, skipped);
    QCOMPARE(said, skipped > 0);
    QCOMPARE(helpTitle, QStringLiteral("Riepilogo pagamenti insoluti."));

    const QString path = m_services->folder + fileName;
    QCOMPARE(m_services->opened, QStringList{path});
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("Esportazione in Excel effettuata con successo.\r\n\r\nSi vuole aprire "
                            "il file .XLS?"));
    const QByteArray text = readAll(path);
    QVERIFY(text.contains("<x:Name>" + sheet.toLatin1() + "</x:Name>"));
    // One header row plus one row for each listed causale.
    QCOMPARE(text.count("<tr>"), 1 + causali.size());
    // One amount a row, a number to the spreadsheet, and two dates, dates
    // to it; the other 17 cells are text.
    QCOMPARE(text.count("sdnum=\"1040;1040;0,00\">"), causali.size());
    QCOMPARE(text.count("sdnum=\"1040;1040;GG/MM/AAAA\">"), 2 * causali.size());
    QCOMPARE(text.count("sdnum=\"1040;0;@\">"), 17 * causali.size());
    if (causali.contains(QStringLiteral("Quota & <famiglia>")))
        QVERIFY(text.contains(">Quota &amp; &lt;famiglia&gt;</td>"));
    // Future and unreadable records never reach the file.
    QVERIFY(!text.contains("Futuro") && !text.contains("Data rotta"));
}

void TestInsoluti::yearInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("opens");

    QTest::newRow("four digits") << "2025" << "" << "2025" << true;
    // Non-digit keys are dropped, and input stops at four digits.
    QTest::newRow("other keys ignored") << "2a0/2.5" << "" << "2025" << true;
    QTest::newRow("a fifth digit does not fit") << "20245" << "" << "2024" << true;
    QTest::newRow("three digits") << "202" << "" << "202" << false;
    QTest::newRow("nothing") << "" << "" << "" << false;
    QTest::newRow("pasted digits") << "" << "2031" << "2031" << true;
    // The pasted path holds no digits, so the field stays empty.
    QTest::newRow("pasted path") << "" << "../../tmp/x" << "" << false;
    // The menu's paste is cut to four characters before the blank is trimmed.
    QTest::newRow("pasted blanks around") << "" << " 2031 " << "203" << false;
}

void TestInsoluti::yearInput()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, year);
    QFETCH(bool, opens);
    const QStringList sections = {"Preventivi", "NDC", "DDT"};
    for (int i = 0; i < sections.size(); ++i) {
        // Recorded boxes and dialogs are cleared, so each section's checks see only its own.
        m_services->clear();
        m_menu->lblFile->clear();
        auto* edit = m_menu->findChild<QLineEdit*>(QStringLiteral("txtAnno") + sections.at(i));
        auto* button = m_menu->findChild<QPushButton*>(QStringLiteral("btnApri") + sections.at(i));
        edit->setFocus();
        edit->selectAll();
        // Backspace clears the selected proposed year before typing.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
        if (!pasted.isEmpty()) {
            QApplication::clipboard()->setText(pasted);
            edit->paste();  // what the context menu does
        }
        QCOMPARE(edit->text(), year);
        // Return must move focus to the section's open button.
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(button->hasFocus());

        // Space presses the focused button.
        QTest::keyClick(button, Qt::Key_Space);
        if (!opens) {
            QCOMPARE(m_services->boxes.size(), 1);
            QCOMPARE(m_services->lastBox().kind, TBoxKind::Warning);
            QCOMPARE(m_services->lastBox().text,
                     QStringLiteral("Attenzione: indicare l'anno solare utilizzando quattro cifre."));
            // A short or empty year gives a warning, puts focus back in the field and opens
            // nothing.
            QVERIFY(edit->hasFocus());
            QVERIFY(m_services->dialogsShown.isEmpty());
            QCOMPARE(m_menu->lblFile->text(), QString());
        } else {
            QVERIFY(m_services->boxes.isEmpty());
            QCOMPARE(m_services->dialogsShown.size(), 1);
            // lblFile shows the path of the year file that was opened.
            QCOMPARE(m_menu->lblFile->text(), m_services->folder + year + QStringLiteral(".eur"));
        }
    }
}

QTEST_MAIN(TestInsoluti)
#include "test_insoluti.moc"
