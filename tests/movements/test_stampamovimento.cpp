/*
 * Qt Test suite for printing the movement card currently in the editor. cardRowsFromTheInputs
 * builds the report with MovementCard from a map of edit names to texts and checks its rows and
 * footer. The other two tests click the editor's cmdStampa button and answer the
 * TfrmStampaMovimento confirmation through a scripted handler. They then check what the scripted
 * services recorded and, when printed, the PDF text.
 */
#include "movements/movimenti.h"
#include "movements/stampamovimento.h"
#include "pdftext.h"
#include "scriptedservices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestStampaMovimento : public QObject {
    Q_OBJECT
private slots:
    void cardRowsFromTheInputs();
    void printsTheCardAsItStandsOnScreen();
    void cancelPrintsNothing();
};

void TestStampaMovimento::cardRowsFromTheInputs()
{
    const QMap<QString, QString> inputs{
        {"txtData", "14/12/2026"},      {"txtCausale", "  Affitto ufficio  "},
        {"txtImporto", "15,00"},        {"txtPagamento", "Bonifico"},
        {"txtRecapitoPag", "Via Roma"}, {"txtRecapitoBen", "Via Milano"},
    };
    // Lookup that MovementCard calls by edit name; names missing from the map give an empty
    // QString through QMap::value.
    auto textOf = [&](const QString& name) { return inputs.value(name); };
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 5, 7));

    // With both flags false the card is an expense and not settled; with both true, further down,
    // it is an income and settled.
    const TCardReport expense = MovementCard(textOf, false, false, when);
    QCOMPARE(expense.title, QStringLiteral("SCHEDA INFORMATIVA MOVIMENTO"));
    QStringList labels;
    for (const TCardRow& row : expense.rows)
        labels << row.label;
    // Twenty labels in print order; "Recapito:" appears twice, at row 8 for the payer from
    // txtRecapitoPag and at row 15 for the beneficiary from txtRecapitoBen.
    QCOMPARE(labels, (QStringList{"Tipo movimento:", "Data operazione:", "Causale:", "Promemoria:",
                                  "Data scadenza:", "Giorni preavviso:", "Importo in euro:",
                                  "Pagatore:", "Recapito:", "Codice fiscale:", "Partita IVA:",
                                  "Categoria:", "E-mail:", "Modalità pagamento:", "Beneficiario:",
                                  "Recapito:", "CRO / Ricevuta n.", "Tariffa applicata:", "Note:",
                                  "Saldato:"}));
    QCOMPARE(expense.rows.at(0).value, QStringLiteral("Uscita"));
    // The blanks around the causale are trimmed.
    QCOMPARE(expense.rows.at(2).value, QStringLiteral("Affitto ufficio"));
    QCOMPARE(expense.rows.at(6).value, QStringLiteral("15,00"));
    QCOMPARE(expense.rows.at(8).value, QStringLiteral("Via Roma"));
    QCOMPARE(expense.rows.at(15).value, QStringLiteral("Via Milano"));
    QCOMPARE(expense.rows.at(19).value, QStringLiteral("No"));
    // Date as dd/MM/yyyy and time as hh:mm:ss, so 9:05:07 prints as 09:05:07.
    QCOMPARE(expense.footer, QStringLiteral("Stampa eseguita in data 14/12/2026 alle ore 09:05:07"));

    const TCardReport income = MovementCard(textOf, true, true, when);
    QCOMPARE(income.rows.at(0).value, QStringLiteral("Entrata"));
    QCOMPARE(income.rows.at(19).value, QStringLiteral("Sì"));
}

// The card on screen is printed as it stands, though it was never saved.
void TestStampaMovimento::printsTheCardAsItStandsOnScreen()
{
    TScriptedServices services;
    services.printAnswer = true;
    services.printFile = services.folder + QStringLiteral("scheda%1.pdf");
    // Editor and services live on the stack and are destroyed in reverse order when the test
    // returns.
    TfrmMovimenti editor;
    editor.lblFile->setText(services.folder + QStringLiteral("2024.eur"));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.optUscita->click();
    editor.txtCausale->setText(QStringLiteral("Affitto ufficio"));
    // The en dash, accented letter and euro sign check that such characters reach the PDF
    // unchanged.
    editor.txtPagamento->setText(QStringLiteral("Bonifico – più € 5"));

    // The amount is still being typed when the card goes to print.
    editor.txtImporto->setFocus();
    // Only "15" is typed; the card prints it as 15,00 and, for an expense, without a minus sign.
    QTest::keyClicks(editor.txtImporto, QStringLiteral("15"));

    services.dialogHandlers.append([&](QDialog& dialog) {
        auto& print = dynamic_cast<TfrmStampaMovimento&>(dialog);
        // Any mismatch in the dialog's texts rejects it, so nothing prints and the printedFiles
        // check fails.
        if (print.windowTitle() != QStringLiteral(" Stampa scheda corrente") ||
            print.lblTitolo->text() != QStringLiteral("Stampa scheda corrente") ||
            print.lblInfo01->text() != QStringLiteral("Questa operazione provvederà a") ||
            print.lblInfo07->text() != QStringLiteral("l'operazione.") ||
            print.btnAnnulla->text() != QStringLiteral("Annulla"))
            return int(QDialog::Rejected);
        print.btnStampa->click();
        return print.result();
    });
    editor.findChild<QToolButton*>(QStringLiteral("cmdStampa"))->click();
    // Exactly one dialog was shown: the card print confirmation.
    QCOMPARE(services.dialogsShown, QStringList{QStringLiteral("TfrmStampaMovimento")});
    QCOMPARE(services.printedFiles.size(), 1);
    // A card never saved has no number yet.
    QCOMPARE(services.proposedFiles,
             QStringList{services.documents + QStringLiteral("/Scheda movimento nuova.pdf")});

    const QList<TPdfPage> pages = ReadPdf(services.printedFiles.first());
    QCOMPARE(pages.size(), 1);
    // Taller than wide: the page is portrait.
    QVERIFY(pages.first().size.height() > pages.first().size.width());
    const QString text = pages.first().text;
    for (const QString& piece : {QStringLiteral("SCHEDA INFORMATIVA MOVIMENTO"),
                                 QStringLiteral("Uscita"), QStringLiteral("15,00"),
                                 QStringLiteral("Affitto ufficio"),
                                 QStringLiteral("Bonifico – più € 5"),
                                 QStringLiteral("Stampa eseguita in data 14/12/2026 alle ore 10:30:00")})
        QVERIFY2(text.contains(piece), qPrintable(piece));
    QVERIFY(!text.contains(QStringLiteral("-15,00")));
    QVERIFY(!text.contains(QStringLiteral("Entrata")));
    // The archive is still not on disk: printing did not save the card.
    QVERIFY(!QFile::exists(editor.lblFile->text()));
}

void TestStampaMovimento::cancelPrintsNothing()
{
    TScriptedServices services;
    services.printAnswer = true;
    // The editor is neither shown nor pointed at an archive here.
    TfrmMovimenti editor;
    services.dialogHandlers.append([&](QDialog& dialog) {
        dynamic_cast<TfrmStampaMovimento&>(dialog).btnAnnulla->click();
        return dialog.result();
    });
    editor.findChild<QToolButton*>(QStringLiteral("cmdStampa"))->click();
    QCOMPARE(services.dialogsShown.size(), 1);
    // Annulla closes the confirmation without any print dialog being requested.
    QCOMPARE(services.printDialogs, 0);
}

QTEST_MAIN(TestStampaMovimento)
#include "test_stampamovimento.moc"
