/*
 * Drives the causale editor TfrmCausali through its toolbar commands, fields and keys under
 * QtTest, and checks four things: the fixed-width archive it writes, the message boxes, dialogs
 * and links it reports through the scripted services, its focus and its labels. init builds a
 * fresh TScriptedServices and a shown editor before each case, and cleanup deletes both after it.
 * Expected records are built byte by byte with PutField and compared with FileBytes, or read back
 * by field name with ReadOneRecord and kCausaleLayout. causaleBytes and writeArchive seed an
 * archive before the command under test reads it.
 */
#include "filebytes.h"
#include "causali/causali.h"
#include "ui/dialogs.h"
#include "storage/layouts.h"
#include "storage/listlines.h"
#include "scriptedservices.h"

#include <QClipboard>
#include <QtTest>

namespace {

// One field written from the published byte table, independently of the
// program's layout declarations.
const QByteArray kNo("No");

QByteArray causaleBytes(const QByteArray& causale, bool income, const QByteArray& importo)
{
    // Zero-filled 1628-byte record, so every field not written here reads back empty. Each field
    // is followed by one separating byte: the first flag spans 0..1 and the second starts at 3.
    QByteArray r(1628, '\0');
    // The two flags are always opposite: income puts kSi first and kNo second, and an expense does
    // the reverse.
    PutField(r, 0, 2, income ? kSi : kNo);
    PutField(r, 3, 2, income ? kNo : kSi);
    PutField(r, 6, 250, causale);
    PutField(r, 508, 15, importo);
    // Totale is the amount with its sign in front, so causaleBytes("due", false, "2,00") stores
    // "-2,00", which navigation later expects in txtTotale.
    PutField(r, 524, 15, (income ? "+" : "-") + importo);
    // Payer and beneficiary are derived from the causale, so a loaded card can be recognised by
    // more than one field, e.g. "Pagatore due".
    PutField(r, 540, 50, "Pagatore " + causale);
    PutField(r, 1024, 50, "Beneficiario " + causale);
    return r;
}

// Truncate leaves exactly the given records laid end to end with no header or separator, so record
// n starts at byte (n-1)*1628.
void writeArchive(const QString& path, const QList<QByteArray>& records)
{
    QFile file(path);
    // On failure QVERIFY returns from this helper only, and the calling test goes on with its own
    // checks.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QByteArray& r : records)
        file.write(r);
}

} // namespace

// Each private slot is one QtTest case, and each _data slot supplies rows for the slot of the same
// name, which reads them with QFETCH.
class TestCausali : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newCardDefaults();
    void savedRecordMatchesTheByteTable_data();
    void savedRecordMatchesTheByteTable();
    void checksInOrder_data();
    void checksInOrder();
    void saveAppendsThenRewrites();
    void duplicateThenSaveAppends();
    void hiddenTotaleChangesOnlyOnLoadOrNewCard();
    void navigationOverTheCausaleArchive();
    void limitsHoldForTypedAndPastedText_data();
    void limitsHoldForTypedAndPastedText();
    void enterChain();
    void checkerDispatch_data();
    void checkerDispatch();
    void email();
    void importButtonsOpenTheRegistryPicker();
    void helpAndHints();
    void archiveFailures();

private:
    void fillValidCard();
    // Finds a toolbar command by object name. findChild gives null when no button has that name,
    // so a renamed command fails at the click.
    QToolButton* command(const QString& name) const
    {
        return m_editor->findChild<QToolButton*>(name);
    }
    QString archive() const { return m_services->folder + QStringLiteral("Causali.pro"); }

    TScriptedServices* m_services = nullptr;
    TfrmCausali* m_editor = nullptr;
};

void TestCausali::init()
{
    // The scripted services are created before the editor and deleted after it in cleanup, so they
    // outlive every editor action in a case.
    m_services = new TScriptedServices;
    QCursor::setPos(QPoint(5000, 5000));  // keep the pointer off the toolbar
    m_editor = new TfrmCausali;
    m_editor->show();
    // Waiting for exposure and then activating the window lets the hasFocus, focusWidget and
    // isVisible checks see real focus and visibility.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    m_editor->activateWindow();
}

void TestCausali::cleanup()
{
    delete m_editor;
    delete m_services;
}

// Fills exactly the three fields a save requires, as checksInOrder shows: causale, payer and
// beneficiary.
void TestCausali::fillValidCard()
{
    m_editor->txtCausale->setText(QStringLiteral("Affitto"));
    m_editor->txtPagatore->setText(QStringLiteral("Mario Rossi"));
    m_editor->txtBeneficiario->setText(QStringLiteral("Immobiliare Sì"));
}

void TestCausali::newCardDefaults()
{
    fillValidCard();
    // Dirties each kind of state a new card must reset: a text field, both amounts, the expense
    // option and the position label.
    m_editor->txtTariffa->setText(QStringLiteral("x"));
    m_editor->txtImporto->setText(QStringLiteral("5,00"));
    m_editor->txtTotale->setText(QStringLiteral("-5,00"));
    m_editor->optUscita->click();
    m_editor->lblPosizione->setText(QStringLiteral("4"));
    command(QStringLiteral("cmdNuovo"))->click();

    // Every line edit except the two amounts must be cleared, and the failure message names the
    // edit that was not.
    for (QLineEdit* edit : m_editor->findChildren<QLineEdit*>()) {
        if (edit != m_editor->txtImporto && edit != m_editor->txtTotale)
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    }
    QCOMPARE(m_editor->txtImporto->text(), QStringLiteral("0,00"));
    // On a new card the hidden totale carries the income sign even for zero, unlike a saved zero,
    // which is stored unsigned.
    QCOMPARE(m_editor->txtTotale->text(), QStringLiteral("+0,00"));
    QVERIFY(!m_editor->txtTotale->isVisible());
    QVERIFY(m_editor->optEntrata->isChecked());
    QVERIFY(!m_editor->optUscita->isChecked());
    QCOMPARE(m_editor->lblImporto->text(), QStringLiteral("Importo in entrata: €"));
    // Income labels the amount in black, while expense turns it red, as
    // hiddenTotaleChangesOnlyOnLoadOrNewCard shows.
    QVERIFY(m_editor->lblImporto->styleSheet().contains(QStringLiteral("black")));
    QCOMPARE(m_editor->lblPosizione->text(), QString());
    QVERIFY(m_editor->txtCausale->hasFocus());
    QVERIFY(m_services->boxes.isEmpty());
    QVERIFY(!QFile::exists(archive()));  // a new card opens no archive

    QCOMPARE(m_editor->windowTitle(), QStringLiteral(" Contavia Entrate e Uscite - Archivio causali"));
    QCOMPARE(m_editor->findChild<QLabel*>(QStringLiteral("panInfo"))->text(),
             QStringLiteral("Pronto per archiviare una nuova scheda..."));
    QCOMPARE(m_editor->titIstruzioni01->text(),
             QStringLiteral("In questo ambiente è possibile archiviare le causali dei pagamenti in entrata e in uscita più ricorrenti allo scopo di velocizzare la registrazione"));
    QCOMPARE(m_editor->titIstruzioni02->text(),
             QStringLiteral("dei movimenti importando i dati in fase di compilazione delle schede negli archivi annuali."));
    QCOMPARE(m_editor->titIstruzioni01->palette().color(QPalette::WindowText), QColor("crimson"));
}

void TestCausali::savedRecordMatchesTheByteTable_data()
{
    QTest::addColumn<bool>("income");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("importo");
    QTest::addColumn<QByteArray>("totale");
    // Typing 12 gives 12,00 with two decimals, and the totale puts + in front for income and - for
    // expense.
    QTest::newRow("income of 12") << true << "12" << QByteArray("12,00") << QByteArray("+12,00");
    QTest::newRow("expense of 12") << false << "12" << QByteArray("12,00") << QByteArray("-12,00");
    QTest::newRow("expense, one decimal") << false << "1234,5" << QByteArray("1234,50")
                                          << QByteArray("-1234,50");
    // A causale is a template: its zero is neither income nor expense.
    QTest::newRow("expense of zero") << false << "0" << QByteArray("0,00") << QByteArray("0,00");
    QTest::newRow("income of zero") << true << "0,00" << QByteArray("0,00") << QByteArray("0,00");
    // A 15-character amount leaves room for only its first 14 after the sign.
    QTest::newRow("full-width amount") << true << "123456789012,34" << QByteArray("123456789012,34")
                                       << QByteArray("+123456789012,3");
}

// Fills every field and saves into a missing archive, expecting one 1628-byte record, so the save
// creates the file and appends at position 1.
void TestCausali::savedRecordMatchesTheByteTable()
{
    QFETCH(bool, income);
    QFETCH(QString, typed);
    QFETCH(QByteArray, importo);
    QFETCH(QByteArray, totale);
    (income ? m_editor->optEntrata : m_editor->optUscita)->click();
    // Leading and trailing blanks are dropped before storing: the record holds "Affitto ufficio".
    m_editor->txtCausale->setText(QStringLiteral("  Affitto ufficio  "));
    m_editor->txtPromemoria->setText(QStringLiteral("entro il 5"));
    m_editor->txtImporto->setText(typed);
    m_editor->txtPagatore->setText(QStringLiteral("Mario Rossi"));
    m_editor->txtRecapitoPag->setText(QStringLiteral("Via Roma 1"));
    m_editor->txtCodFisc->setText(QStringLiteral("RSSMRA80A01H501U"));
    m_editor->txtPartitaIva->setText(QStringLiteral("12345678901"));
    m_editor->txtCategoria->setText(QStringLiteral("Clienti"));
    m_editor->txtEmail->setText(QStringLiteral("mario@posta.it"));
    m_editor->txtPagamento->setText(QStringLiteral("Bonifico"));
    m_editor->txtBeneficiario->setText(QStringLiteral("Immobiliare Sì"));
    m_editor->txtRecapitoBen->setText(QStringLiteral("Corso Italia 2"));
    // The snowman has no single byte in the archive's encoding and is expected as '?' in the
    // record.
    m_editor->txtNote->setText(QString::fromUtf8("Nota ☃ €"));
    m_editor->txtTariffa->setText(QStringLiteral("Base"));
    command(QStringLiteral("cmdSalva"))->click();

    // Expected record rebuilt from the byte table, including the fields causaleBytes leaves zero,
    // such as 257, 591 and 1377.
    QByteArray expected(1628, '\0');
    PutField(expected, 0, 2, income ? kSi : kNo);
    PutField(expected, 3, 2, income ? kNo : kSi);
    PutField(expected, 6, 250, "Affitto ufficio");
    PutField(expected, 257, 250, "entro il 5");
    PutField(expected, 508, 15, importo);
    PutField(expected, 524, 15, totale);
    PutField(expected, 540, 50, "Mario Rossi");
    PutField(expected, 591, 50, "Via Roma 1");
    PutField(expected, 642, 16, "RSSMRA80A01H501U");
    PutField(expected, 659, 11, "12345678901");
    PutField(expected, 671, 50, "Clienti");
    PutField(expected, 722, 50, "mario@posta.it");
    PutField(expected, 773, 250, "Bonifico");
    PutField(expected, 1024, 50, QByteArray("Immobiliare S\xEC"));
    PutField(expected, 1075, 50, "Corso Italia 2");
    PutField(expected, 1126, 250, QByteArray("Nota ? \x80"));
    PutField(expected, 1377, 250, "Base");
    QCOMPARE(FileBytes(archive()), expected);
    // The amount field keeps the normalised text it was saved with, e.g. "1234,5" becomes
    // "1234,50".
    QCOMPARE(m_editor->txtImporto->text(), QString::fromLatin1(importo));
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("1"));
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Information);
    QCOMPARE(m_services->lastBox().text, QStringLiteral("La scheda corrente è stata inserita in archivio."));
    // The stored card is no longer one ready to be stored; a new one is.
    auto* status = m_editor->findChild<QLabel*>(QStringLiteral("panInfo"));
    QCOMPARE(status->text(), QStringLiteral("Scheda n. 1 in archivio."));
    // The status follows whether the card on screen is stored: a new card is ready to store, and
    // going back to the last card shows its number again.
    command(QStringLiteral("cmdNuovo"))->click();
    QCOMPARE(status->text(), QStringLiteral("Pronto per archiviare una nuova scheda..."));
    command(QStringLiteral("cmdUltimo"))->click();
    QCOMPARE(status->text(), QStringLiteral("Scheda n. 1 in archivio."));
}

void TestCausali::checksInOrder_data()
{
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Attenzione: per salvare la scheda è necessario indicare ");
    // Each row blanks a set of required fields, and only the first in check order is reported, so
    // blanking all three still names the causale.
    QTest::newRow("causale before payer") << "txtCausale,txtPagatore,txtBeneficiario" << "txtCausale"
                                          << prefix + "la causale del pagamento.";
    QTest::newRow("payer before beneficiary") << "txtPagatore,txtBeneficiario" << "txtPagatore"
                                              << prefix + "il nome del Pagatore.";
    QTest::newRow("beneficiary") << "txtBeneficiario" << "txtBeneficiario"
                                 << prefix + "il nome del Beneficiario.";
}

void TestCausali::checksInOrder()
{
    QFETCH(QString, emptied);
    QFETCH(QString, focus);
    QFETCH(QString, message);
    fillValidCard();
    m_editor->txtImporto->setText(QStringLiteral("7"));
    // Two spaces count as empty, so each check trims before testing.
    for (const QString& name : emptied.split(QLatin1Char(',')))
        m_editor->findChild<QLineEdit*>(name)->setText(QStringLiteral("  "));  // blanks are empty
    command(QStringLiteral("cmdSalva"))->click();
    // Exactly one warning: the save stops at the first failing check and never creates the
    // archive.
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Warning);
    QCOMPARE(m_services->lastBox().text, message);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(!QFile::exists(archive()));
    QCOMPARE(m_editor->txtImporto->text(), QStringLiteral("7,00"));  // normalised before the checks
    QCOMPARE(m_editor->lblPosizione->text(), QString());
}

void TestCausali::saveAppendsThenRewrites()
{
    // Two records are seeded, so saving a new card appends it as record 3.
    writeArchive(archive(), {causaleBytes("uno", true, "1,00"), causaleBytes("due", false, "2,00")});
    fillValidCard();
    auto* save = command(QStringLiteral("cmdSalva"));
    save->click();
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("3"));
    m_editor->txtCausale->setText(QStringLiteral("Affitto di marzo"));
    // With a position now shown, the second save rewrites record 3 in place instead of appending,
    // so the position stays 3.
    save->click();
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("3"));
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Information);
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
    // A size of 3 * 1628 = 4884 bytes proves the second save appended nothing.
    QCOMPARE(QFileInfo(archive()).size(), 3 * 1628);
    QCOMPARE(ReadOneRecord(archive(), kCausaleLayout, 3).get(QStringLiteral("Causale")), QStringLiteral("Affitto di marzo"));
    // Record 2, bytes 1628..3255, still equals what was seeded, so the rewrite touched record 3
    // only.
    QCOMPARE(FileBytes(archive()).mid(1628, 1628), causaleBytes("due", false, "2,00"));
}

void TestCausali::duplicateThenSaveAppends()
{
    auto* duplica = command(QStringLiteral("cmdDuplica"));
    fillValidCard();
    // With no position shown the card is not stored, so duplication is refused with a warning and
    // no archive is opened.
    duplica->click();
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Warning);
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che questa è stata inserita in archivio."));
    QVERIFY(!QFile::exists(archive()));

    QByteArray second = causaleBytes("Canone", false, "80,00");
    // A tariff goes into the second record to show that duplication keeps even fields that
    // causaleBytes leaves empty.
    PutField(second, 1377, 250, "Tariffa B");
    writeArchive(archive(), {causaleBytes("Primo", true, "1,00"), second});
    command(QStringLiteral("cmdUltimo"))->click();
    // Focus is moved away first, so the check below proves that duplication moves it back to the
    // causale.
    m_editor->txtPromemoria->setFocus();
    m_services->clear();
    duplica->click();
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Information);
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\rAl termine premere Salva per inserire la scheda in archivio."));
    // Clearing the position turns the loaded card into an unsaved copy, which is why the next save
    // appends.
    QCOMPARE(m_editor->lblPosizione->text(), QString());
    QVERIFY(m_editor->txtCausale->hasFocus());
    // Every field stays.
    QCOMPARE(m_editor->txtCausale->text(), QStringLiteral("Canone"));
    QCOMPARE(m_editor->txtTariffa->text(), QStringLiteral("Tariffa B"));
    QCOMPARE(m_editor->txtImporto->text(), QStringLiteral("80,00"));
    QCOMPARE(m_editor->txtTotale->text(), QStringLiteral("-80,00"));
    QVERIFY(m_editor->optUscita->isChecked());
    QCOMPARE(m_editor->lblImporto->text(), QStringLiteral("Importo in uscita: €"));

    // Saving the copy appends record 3 with bytes equal to the duplicated record, so every field
    // survives load, duplicate and save unchanged.
    command(QStringLiteral("cmdSalva"))->click();
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("3"));
    QCOMPARE(m_services->lastBox().text, QStringLiteral("La scheda corrente è stata inserita in archivio."));
    const QByteArray bytes = FileBytes(archive());
    QCOMPARE(bytes.size(), 3 * 1628);
    QCOMPARE(bytes.mid(2 * 1628), second);
}

// txtTotale is hidden, and this case follows it through an option change, a save, a reload and a
// new card.
void TestCausali::hiddenTotaleChangesOnlyOnLoadOrNewCard()
{
    writeArchive(archive(), {causaleBytes("Incasso", true, "10,00")});
    command(QStringLiteral("cmdPrimo"))->click();
    QVERIFY(m_editor->optEntrata->isChecked());
    QCOMPARE(m_editor->txtTotale->text(), QStringLiteral("+10,00"));
    QCOMPARE(m_editor->lblImporto->text(), QStringLiteral("Importo in entrata: €"));

    // Switching to expense relabels the amount in red at once, before any save.
    m_editor->optUscita->click();
    QCOMPARE(m_editor->lblImporto->text(), QStringLiteral("Importo in uscita: €"));
    QVERIFY(m_editor->lblImporto->styleSheet().contains(QStringLiteral("red")));
    m_editor->txtImporto->setText(QStringLiteral("12"));
    command(QStringLiteral("cmdSalva"))->click();
    // The saved flags and signed totale come from the current option and amount, here 12 as an
    // expense giving "-12,00", while the hidden field still shows the +10,00 loaded earlier.
    const TRecord saved = ReadOneRecord(archive(), kCausaleLayout, 1);
    QCOMPARE(saved.get(QStringLiteral("Entrata")), kFlagNo);
    QCOMPARE(saved.get(QStringLiteral("Uscita")), kFlagYes);
    QCOMPARE(saved.get(QStringLiteral("Totale")), QStringLiteral("-12,00"));
    QCOMPARE(m_editor->txtTotale->text(), QStringLiteral("+10,00"));  // a save leaves it

    m_editor->optEntrata->click();
    QCOMPARE(m_editor->lblImporto->text(), QStringLiteral("Importo in entrata: €"));
    // Reloading record 1 replaces the unsaved income choice made just above with the stored
    // expense flags and totale.
    command(QStringLiteral("cmdPrimo"))->click();  // loading the saved card again
    QCOMPARE(m_editor->txtTotale->text(), QStringLiteral("-12,00"));
    QVERIFY(m_editor->optUscita->isChecked());
    QVERIFY(!m_editor->optEntrata->isChecked());
    QCOMPARE(m_editor->lblImporto->text(), QStringLiteral("Importo in uscita: €"));
    command(QStringLiteral("cmdNuovo"))->click();
    // A new card resets the hidden totale to the income zero.
    QCOMPARE(m_editor->txtTotale->text(), QStringLiteral("+0,00"));
}

void TestCausali::navigationOverTheCausaleArchive()
{
    // The archive is Causali.pro in the installation folder, created by the first look.
    m_editor->txtCausale->setText(QStringLiteral("sullo schermo"));
    // With no archive file, moving forward creates the file, reports that it holds no card and
    // leaves the text on screen untouched.
    command(QStringLiteral("cmdAvanti"))->click();
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Information);
    QCOMPARE(m_services->lastBox().text, QStringLiteral("L'archivio non contiene nessuna scheda."));
    QVERIFY(QFile::exists(archive()));
    QCOMPARE(m_editor->txtCausale->text(), QStringLiteral("sullo schermo"));

    writeArchive(archive(), {causaleBytes("uno", true, "1,00"), causaleBytes("due", false, "2,00"),
                             causaleBytes("tre", true, "3,00")});
    // Clearing the boxes here lets the final isEmpty check cover the navigation alone.
    m_services->clear();
    command(QStringLiteral("cmdUltimo"))->click();
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("3"));
    command(QStringLiteral("cmdIndietro"))->click();
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("2"));
    QCOMPARE(m_editor->txtCausale->text(), QStringLiteral("due"));
    QCOMPARE(m_editor->txtPagatore->text(), QStringLiteral("Pagatore due"));
    QCOMPARE(m_editor->txtTotale->text(), QStringLiteral("-2,00"));
    QVERIFY(m_editor->optUscita->isChecked());
    command(QStringLiteral("cmdAvanti"))->click();
    // Pressing Avanti again on the last card neither moves nor reports anything, which the empty
    // box list confirms.
    command(QStringLiteral("cmdAvanti"))->click();  // on the last card: nothing happens
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("3"));
    QCOMPARE(m_editor->txtCausale->text(), QStringLiteral("tre"));
    QVERIFY(m_services->boxes.isEmpty());
}

void TestCausali::limitsHoldForTypedAndPastedText_data()
{
    // The limit per field equals its width in the byte table, except the payment method, whose
    // input allows 150 of its 250 bytes.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QChar>("character");
    QTest::addColumn<int>("limit");
    QTest::newRow("causale") << "txtCausale" << QChar('c') << 250;
    QTest::newRow("promemoria") << "txtPromemoria" << QChar('p') << 250;
    QTest::newRow("amount") << "txtImporto" << QChar('1') << 15;
    QTest::newRow("payer") << "txtPagatore" << QChar('a') << 50;
    QTest::newRow("payer's address") << "txtRecapitoPag" << QChar('r') << 50;
    QTest::newRow("fiscal code") << "txtCodFisc" << QChar('X') << 16;
    QTest::newRow("VAT number") << "txtPartitaIva" << QChar('9') << 11;
    QTest::newRow("category") << "txtCategoria" << QChar('k') << 50;
    QTest::newRow("e-mail") << "txtEmail" << QChar('m') << 50;
    QTest::newRow("payment method, narrower than its field") << "txtPagamento" << QChar('b') << 150;
    QTest::newRow("beneficiary") << "txtBeneficiario" << QChar('e') << 50;
    QTest::newRow("beneficiary's address") << "txtRecapitoBen" << QChar('s') << 50;
    QTest::newRow("notes") << "txtNote" << QChar('n') << 250;
    QTest::newRow("tariff") << "txtTariffa" << QChar('t') << 250;
}

void TestCausali::limitsHoldForTypedAndPastedText()
{
    QFETCH(QString, field);
    QFETCH(QChar, character);
    QFETCH(int, limit);
    auto* edit = m_editor->findChild<QLineEdit*>(field);
    edit->setFocus();
    edit->clear();
    // Typing ten characters past the limit leaves exactly limit characters.
    QTest::keyClicks(edit, QString(limit + 10, character));
    QCOMPARE(edit->text().size(), limit);

    edit->clear();
    // The 300-character clipboard is longer than every limit, so the paste must be truncated to
    // it.
    QGuiApplication::clipboard()->setText(QString(300, character));
    edit->paste();  // as from the context menu: digits-only inputs ignore Ctrl+V
    QCOMPARE(edit->text(), QString(limit, character));
}

void TestCausali::enterChain()
{
    // Fields in Enter order, ending on txtCausale to show that the last field wraps round to the
    // first.
    const QStringList chain = {"txtCausale", "txtPromemoria", "txtImporto", "txtPagatore",
                               "txtRecapitoPag", "txtCodFisc", "txtPartitaIva", "txtCategoria",
                               "txtEmail", "txtPagamento", "txtBeneficiario", "txtRecapitoBen",
                               "txtNote", "txtTariffa", "txtCausale"};
    m_editor->txtCausale->setFocus();
    for (int i = 1; i < chain.size(); ++i) {
        // Odd steps press Return and even ones Enter, so both keys are shown to move on. The 14
        // presses cover the whole chain.
        QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Return : Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget()->objectName(), chain.at(i));
        // Each field has a companion named eff plus its name without the txt prefix, e.g.
        // txtCausale gives effCausale, which must be visible once that field has focus.
        QVERIFY(m_editor->findChild<QWidget*>(QStringLiteral("eff") + chain.at(i).mid(3))->isVisible());
    }
    QVERIFY(m_services->boxes.isEmpty());  // Enter never saves
    QVERIFY(!QFile::exists(archive()));

    // The amount takes digits and a comma only and is normalised when left.
    m_editor->txtImporto->setFocus();
    m_editor->txtImporto->clear();
    // The minus sign and the letter are refused as they are typed, leaving 12,5, which Return
    // normalises to 12,50.
    QTest::keyClicks(m_editor->txtImporto, QStringLiteral("-1a2,5"));
    QTest::keyClick(m_editor->txtImporto, Qt::Key_Return);
    QCOMPARE(m_editor->txtImporto->text(), QStringLiteral("12,50"));
    // Tab moves on from the VAT number; the fiscal code is upper-cased, the e-mail trimmed.
    m_editor->txtPartitaIva->setFocus();
    QTest::keyClick(m_editor->txtPartitaIva, Qt::Key_Tab);
    QVERIFY(!m_editor->txtPartitaIva->hasFocus());
    m_editor->txtCodFisc->setFocus();
    // The space is refused and the letters are upper-cased as they are typed.
    QTest::keyClicks(m_editor->txtCodFisc, QStringLiteral("rss "));
    QCOMPARE(m_editor->txtCodFisc->text(), QStringLiteral("RSS"));
    m_editor->txtEmail->setFocus();
    QTest::keyClicks(m_editor->txtEmail, QStringLiteral(" a@b.it "));
    QCOMPARE(m_editor->txtEmail->text(), QStringLiteral("a@b.it"));
}

void TestCausali::checkerDispatch_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("codFisc");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("handedOver");
    // chkCodFisc picks its checker by content: eleven digits open the VAT number dialog, and
    // anything else, empty text included, opens the fiscal code dialog.
    QTest::newRow("eleven digits: a company") << "chkCodFisc" << "01234567890" << "TfrmPartitaIva"
                                              << "txtPartitaIva" << "01234567890";
    QTest::newRow("a letter: a person") << "chkCodFisc" << "0123456789X" << "TfrmCodFisc"
                                        << "txtCodFisc" << "0123456789X";
    QTest::newRow("empty") << "chkCodFisc" << "" << "TfrmCodFisc" << "txtCodFisc" << "";
    // chkIva always hands over txtPartitaIva, whatever the fiscal code holds.
    QTest::newRow("VAT number button") << "chkIva" << "RSSMRA80A01H501U" << "TfrmPartitaIva"
                                       << "txtPartitaIva" << "12345678903";
}

void TestCausali::checkerDispatch()
{
    QFETCH(QString, command);
    QFETCH(QString, codFisc);
    QFETCH(QString, dialog);
    QFETCH(QString, input);
    QFETCH(QString, handedOver);
    m_editor->txtCodFisc->setText(codFisc);
    m_editor->txtPartitaIva->setText(QStringLiteral("12345678903"));
    QString seen;
    // The handler records what the dialog received, overwrites it and rejects, so the editor must
    // read nothing back from the dialog.
    m_services->dialogHandlers << [&](QDialog& d) {
        seen = d.findChild<QLineEdit*>(input)->text();
        d.findChild<QLineEdit*>(input)->setText(QStringLiteral("cambiato"));
        return int(QDialog::Rejected);
    };
    this->command(command)->click();
    QCOMPARE(m_services->dialogsShown, QStringList{dialog});
    QCOMPARE(seen, handedOver);
    // The checkers only report.
    QCOMPARE(m_editor->txtCodFisc->text(), codFisc);
    QCOMPARE(m_editor->txtPartitaIva->text(), QStringLiteral("12345678903"));
}

void TestCausali::email()
{
    auto* send = command(QStringLiteral("sndEmail"));
    m_editor->txtEmail->setText(QStringLiteral("   "));
    // A blank address gets a warning, puts the focus in the field and opens nothing.
    send->click();
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Warning);
    QCOMPARE(m_services->lastBox().text, QStringLiteral("Attenzione: indicare l'indirizzo e-mail del tesserato."));
    QVERIFY(m_editor->txtEmail->hasFocus());
    QVERIFY(m_services->opened.isEmpty());
    m_editor->txtEmail->setText(QStringLiteral("mario.rossi@posta.it"));
    send->click();
    QCOMPARE(m_services->opened, QStringList{QStringLiteral("mailto:mario.rossi@posta.it")});
    // Still one box after the second click, so a valid address opens the mailto link without any
    // further message.
    QCOMPARE(m_services->boxes.size(), 1);
}

void TestCausali::importButtonsOpenTheRegistryPicker()
{
    fillValidCard();
    // The picker opens over the editor in the causale modes and writes into
    // the card's controls by name.
    QStringList modes;
    // RegisterDialog replaces the registry picker with this lambda, which records the mode and
    // fills the payer or beneficiary in the owner by object name.
    RegisterDialog(kRegistryPickerDialog, [&](QWidget* owner, const QString& mode) {
        modes << mode;
        QVERIFY(owner == m_editor);
        const QString target = mode == QLatin1String("causali_pagatore") ? QStringLiteral("txtPagatore")
                                                                          : QStringLiteral("txtBeneficiario");
        owner->findChild<QLineEdit*>(target)->setText(QStringLiteral("Dall'anagrafica"));
    });
    m_services->clear();
    command(QStringLiteral("impPagatore"))->click();
    command(QStringLiteral("impBeneficiario"))->click();
    // Unregistering right after the clicks stops the lambda, which captures this test's locals,
    // from running in a later test.
    RegisterDialog(kRegistryPickerDialog, nullptr);
    QCOMPARE(modes, QStringList({"causali_pagatore", "causali_beneficiario"}));
    QVERIFY(m_services->boxes.isEmpty());
    QCOMPARE(m_editor->txtPagatore->text(), QStringLiteral("Dall'anagrafica"));
    QCOMPARE(m_editor->txtBeneficiario->text(), QStringLiteral("Dall'anagrafica"));
    QCOMPARE(m_editor->txtCausale->text(), QStringLiteral("Affitto"));
    QVERIFY(!QFile::exists(archive()));  // nothing is saved by a picker
}

void TestCausali::helpAndHints()
{
    QString title;
    m_services->dialogHandlers << [&](QDialog& d) {
        title = d.findChild<QLabel*>(QStringLiteral("lblTitolo"))->text();
        return int(QDialog::Rejected);
    };
    command(QStringLiteral("cmdGuida"))->click();
    QCOMPARE(m_services->dialogsShown, QStringList{QStringLiteral("TfrmGuida")});
    QCOMPARE(title, QStringLiteral("Archivio causali."));

    auto* panInfo = m_editor->findChild<QLabel*>(QStringLiteral("panInfo"));
    // One enter event at a fixed point is reused for each hovered widget; only the target changes.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    const QList<QPair<QString, QString>> hints = {
        {"cmdStampa", "Stampa la scheda corrente."},
        {"cmdEsporta", "Esporta le schede in archivio in un file di Microsoft Excel."},
        {"impBeneficiario", "Importa i dati dall'archivio anagrafico dei Pagatori e Beneficiari."},
        {"optEntrata", "Spunta questa casella per registrare un importo in entrata."},
    };
    for (const auto& [name, hint] : hints) {
        QCoreApplication::sendEvent(m_editor->findChild<QWidget*>(name), &enter);
        QCOMPARE(panInfo->text(), hint);
    }
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // A mouse move over the instructions panel clears the hint line.
    QCoreApplication::sendEvent(m_editor->findChild<QWidget*>(QStringLiteral("panIstruzioni")), &move);
    QCOMPARE(panInfo->text(), QString());
}

void TestCausali::archiveFailures()
{
    // A folder stands where the archive should be.
    QVERIFY(QDir().mkpath(archive()));
    fillValidCard();
    command(QStringLiteral("cmdSalva"))->click();
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Error);
    QCOMPARE(m_services->lastBox().text, kArchiveFailure);
    QCOMPARE(m_editor->lblPosizione->text(), QString());
    // A position is forced so that duplication gets past its not-stored check and reaches the
    // archive, which then fails.
    m_editor->lblPosizione->setText(QStringLiteral("1"));
    command(QStringLiteral("cmdDuplica"))->click();
    // The same failure text comes as an error box from a save and as a warning from duplication.
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Warning);
    QCOMPARE(m_services->lastBox().text, kArchiveFailure);
    QCOMPARE(m_services->boxes.size(), 2);
    // The card on screen survives both failures unchanged.
    QCOMPARE(m_editor->txtCausale->text(), QStringLiteral("Affitto"));
}

QTEST_MAIN(TestCausali)
#include "test_causali.moc"
