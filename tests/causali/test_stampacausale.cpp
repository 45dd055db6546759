/*
 * Tests the printed card of one causale. CausaleCardReport turns a TCausaleCardTexts and a time
 * into a title, fifteen label and value rows, a footer and colours. From the editor, cmdStampa
 * opens a TfrmStampaCausale dialog whose Stampa button prints the card on screen to a PDF through
 * the services. Each print is read back with ReadPdf to check the page, the label order and the
 * values.
 */
#include "causali/causali.h"
#include "causali/stampacausale.h"
#include "pdftext.h"
#include "scriptedservices.h"

#include <QtTest>

namespace {

// The fifteen labels in printed order; "Recapito:" appears twice, so searches for it must start
// past the first match.
const QStringList kLabels = {"Tipo movimento:", "Causale:", "Promemoria:", "Importo in euro:",
                             "Pagatore:", "Recapito:", "Codice fiscale:", "Partita IVA:",
                             "Categoria:", "E-mail:", "Modalità pagamento:", "Beneficiario:",
                             "Recapito:", "Tariffa applicata:", "Note:"};

// An expense card whose description has blanks around it and whose note ends in a tab, so the
// printout shows whether values are trimmed.
TCausaleCardTexts sampleTexts()
{
    TCausaleCardTexts t;
    t.entrata = false;
    t.causale = QStringLiteral("  Canone mensile ");
    t.promemoria = QStringLiteral("entro il 5");
    t.importo = QStringLiteral("80,00");
    t.pagatore = QStringLiteral("Mario Rossi");
    t.recapitoPag = QStringLiteral("Via Roma 1");
    t.codFisc = QStringLiteral("RSSMRA80A01H501U");
    t.partitaIva = QStringLiteral("12345678903");
    t.categoria = QStringLiteral("Clienti");
    t.email = QStringLiteral("mario@posta.it");
    t.pagamento = QStringLiteral("Bonifico bancario");
    t.beneficiario = QStringLiteral("Immobiliare Sì");
    t.recapitoBen = QStringLiteral("Corso Italia 2");
    t.note = QStringLiteral("Nota finale\t");
    t.tariffa = QStringLiteral("Tariffa B");
    return t;
}

} // namespace

class TestStampaCausale : public QObject {
    Q_OBJECT
private slots:
    void cardContent();
    void incomeCardAndEmptyCard();
    void printsTheCardOnScreenToOnePage();
    void cancelPrintsNothing();
};

void TestStampaCausale::cardContent()
{
    // A fixed time makes the footer predictable; single-digit hours, minutes and seconds are
    // printed with two digits, 9:05:07 as 09:05:07.
    const TCardReport card =
        CausaleCardReport(sampleTexts(), QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
    QCOMPARE(card.title, QStringLiteral("SCHEDA INFORMATIVA CAUSALE MOVIMENTO"));
    QStringList labels, values;
    for (const TCardRow& row : card.rows) {
        labels << row.label;
        values << row.value;
    }
    QCOMPARE(labels, kLabels);  // the tariff above the notes, unlike the editor
    // Values come out trimmed ("  Canone mensile " becomes "Canone mensile", the tab after the
    // note is gone), entrata false prints as "Uscita", and the amount stays unsigned as typed.
    QCOMPARE(values, QStringList({"Uscita", "Canone mensile", "entro il 5", "80,00", "Mario Rossi",
                                  "Via Roma 1", "RSSMRA80A01H501U", "12345678903", "Clienti",
                                  "mario@posta.it", "Bonifico bancario", "Immobiliare Sì",
                                  "Corso Italia 2", "Tariffa B", "Nota finale"}));
    QCOMPARE(card.footer, QStringLiteral("Stampa eseguita in data 05/03/2024 alle ore 09:05:07"));
    // Only the title and footer backgrounds are compared with the blue and gold style.
    QCOMPARE(card.style.titleBack, BlueGoldCardStyle().titleBack);
    QCOMPARE(card.style.footerBack, BlueGoldCardStyle().footerBack);
}

void TestStampaCausale::incomeCardAndEmptyCard()
{
    // Default texts: all fifteen rows still print, the first reads "Entrata" and every other value
    // is empty.
    TCausaleCardTexts empty;
    const TCardReport card = CausaleCardReport(empty, QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
    QCOMPARE(card.rows.size(), 15);
    QCOMPARE(card.rows.first().value, QStringLiteral("Entrata"));
    for (int i = 1; i < card.rows.size(); ++i)
        QCOMPARE(card.rows.at(i).value, QString());
}

void TestStampaCausale::printsTheCardOnScreenToOnePage()
{
    TScriptedServices services;
    // The print request is answered yes and the PDF goes to a file in the services' folder.
    services.printAnswer = true;
    services.printFile = services.folder + QStringLiteral("scheda%1.pdf");
    TfrmCausali editor;
    editor.show();
    // An expense card not saved yet: what stands on the screen is printed.
    const TCausaleCardTexts t = sampleTexts();
    // The card is filled on screen only and never saved, which the archive check below confirms.
    editor.optUscita->click();
    editor.txtCausale->setText(t.causale);
    editor.txtPromemoria->setText(t.promemoria);
    editor.txtImporto->setText(t.importo);
    editor.txtPagatore->setText(t.pagatore);
    editor.txtRecapitoPag->setText(t.recapitoPag);
    editor.txtCodFisc->setText(t.codFisc);
    editor.txtPartitaIva->setText(t.partitaIva);
    editor.txtCategoria->setText(t.categoria);
    editor.txtEmail->setText(t.email);
    editor.txtPagamento->setText(t.pagamento);
    editor.txtBeneficiario->setText(t.beneficiario);
    editor.txtRecapitoBen->setText(t.recapitoBen);
    editor.txtNote->setText(t.note);
    editor.txtTariffa->setText(t.tariffa);

    QStringList texts;
    // Reads the dialog's title and its eight labels, then presses btnStampa; the dialog's own
    // result is what the modal returns.
    services.dialogHandlers << [&](QDialog& d) {
        texts << d.windowTitle();
        for (const char* name : {"lblTitolo", "lblInfo01", "lblInfo02", "lblInfo03", "lblInfo04",
                                 "lblInfo05", "lblInfo06", "lblInfo07"})
            texts << d.findChild<QLabel*>(QLatin1String(name))->text();
        d.findChild<QPushButton*>(QStringLiteral("btnStampa"))->click();
        return d.result();
    };
    editor.findChild<QToolButton*>(QStringLiteral("cmdStampa"))->click();
    // The editor opens exactly one dialog, the print confirmation.
    QCOMPARE(services.dialogsShown, QStringList{QStringLiteral("TfrmStampaCausale")});
    QCOMPARE(texts, QStringList({" Stampa scheda corrente", "Stampa scheda corrente",
                                 "Questa operazione provvederà a", "stampare la scheda corrente su carta",
                                 "con i dati immessi dall'utente.", "Premere il pulsante Stampa per",
                                 "dare avvio alla stampa oppure", "premere Annulla per annullare",
                                 "l'operazione."}));
    QVERIFY(editor.findChildren<QDialog*>().isEmpty());  // destroyed after its one use
    QVERIFY(!QFile::exists(services.folder + QStringLiteral("Causali.pro")));
    QVERIFY(services.boxes.isEmpty());

    QCOMPARE(services.printedFiles.size(), 1);
    // A card not yet saved is offered the name "Scheda causale nuova.pdf" in the documents folder.
    QCOMPARE(services.proposedFiles,
             QStringList{services.documents + QStringLiteral("/Scheda causale nuova.pdf")});
    const QList<TPdfPage> pages = ReadPdf(services.printedFiles.first());
    QCOMPARE(pages.size(), 1);
    // Portrait means the page is taller than wide.
    QVERIFY(pages.first().size.height() > pages.first().size.width());  // portrait
    const QString text = pages.first().text;
    int from = text.indexOf(QStringLiteral("SCHEDA INFORMATIVA CAUSALE MOVIMENTO"));
    QVERIFY(from >= 0);
    const QStringList values = {"Uscita", "Canone mensile", "entro il 5", "80,00", "Mario Rossi",
                                "Via Roma 1", "RSSMRA80A01H501U", "12345678903", "Clienti",
                                "mario@posta.it", "Bonifico bancario", "Immobiliare Sì",
                                "Corso Italia 2", "Tariffa B", "Nota finale"};
    // Each label must come after the previous one and its value after the label; from moves past
    // the label just found, so the second "Recapito:" matches the beneficiary's address rather
    // than the payer's.
    for (int i = 0; i < kLabels.size(); ++i) {
        const int label = text.indexOf(kLabels.at(i), from);
        QVERIFY2(label > from, qPrintable(kLabels.at(i)));
        const int value = text.indexOf(values.at(i), label);
        QVERIFY2(value > label, qPrintable(values.at(i)));
        from = label + kLabels.at(i).size();
    }
    QVERIFY(!text.contains(QStringLiteral("-80,00")));  // the amount without sign
    // The print footer must come after the last label.
    QVERIFY(text.indexOf(QStringLiteral("Stampa eseguita in data 14/12/2026 alle ore 10:30:00")) > from);
}

// The editor is never shown here; the cancel path only needs its print button.
void TestStampaCausale::cancelPrintsNothing()
{
    TScriptedServices services;
    services.printAnswer = true;
    services.printFile = services.folder + QStringLiteral("mai%1.pdf");
    TfrmCausali editor;
    services.dialogHandlers << [&](QDialog& d) {
        // Pressing btnAnnulla closes the dialog, so no print dialog is opened and no file is
        // written.
        d.findChild<QPushButton*>(QStringLiteral("btnAnnulla"))->click();
        return d.result();
    };
    editor.findChild<QToolButton*>(QStringLiteral("cmdStampa"))->click();
    QCOMPARE(services.dialogsShown, QStringList{QStringLiteral("TfrmStampaCausale")});
    QCOMPARE(services.printDialogs, 0);
    QVERIFY(services.printedFiles.isEmpty());
}

QTEST_MAIN(TestStampaCausale)
#include "test_stampacausale.moc"
