/*
 * Tests the movement editor TfrmMovimenti against TScriptedServices, which record the message
 * boxes, dialogs and opened paths and answer the dialogs through queued handlers. Every test run
 * gets a new editor, shown and active, whose archive path points into the services' folder;
 * cleanup deletes it together with the services. The tests fill the card by setting texts or
 * typing keys, click the toolbar commands by object name, and check the card's fields, the focus,
 * the boxes shown and the archive's contents, read back as records or compared byte for byte.
 * Dates the editor fills in itself are the same current date that typedDates_data calls today.
 * typeDate drives the date picker as keys reach it at different speeds and through different
 * windows.
 */
#include "filebytes.h"
#include "movementfixture.h"
#include "ui/dialogs.h"
#include "storage/layouts.h"
#include "storage/listlines.h"
#include "storage/recordfile.h"
#include "movements/calendario.h"
#include "movements/movimenti.h"
#include "scriptedservices.h"

#include <QScopeGuard>
#include <QtTest>

namespace {

// One field written from the published byte table, independently of the
// program's layout declarations.
const QByteArray kNo("No");

// The causale names the payer, the beneficiary and the attachment too, so a loaded card shows
// which record it came from; day sets the day of Data, so records built in a loop differ there as
// well.
TRecord movementRecord(const QString& causale, bool income = true, int day = 1)
{
    TRecord r(kMovementLayout);
    r.set(QStringLiteral("Entrata"), income ? kFlagYes : kFlagNo);
    r.set(QStringLiteral("Uscita"), income ? kFlagNo : kFlagYes);
    // The day is padded to two digits, e.g. day 3 gives "03/01/2024".
    r.set(QStringLiteral("Data"), QStringLiteral("%1/01/2024").arg(day, 2, 10, QLatin1Char('0')));
    r.set(QStringLiteral("Causale"), causale);
    r.set(QStringLiteral("DataSca"), QStringLiteral("31/01/2024"));
    r.set(QStringLiteral("Preavviso"), QStringLiteral("5"));
    r.set(QStringLiteral("Importo"), QStringLiteral("10,00"));
    r.set(QStringLiteral("Totale"), income ? QStringLiteral("+10,00") : QStringLiteral("-10,00"));
    r.set(QStringLiteral("Pagatore"), QStringLiteral("Pagatore ") + causale);
    r.set(QStringLiteral("Beneficiario"), QStringLiteral("Beneficiario ") + causale);
    // Saldato is set to yes for every record built here, income or expense.
    r.set(QStringLiteral("Saldato"), kFlagYes);
    r.set(QStringLiteral("File01"), QStringLiteral("/tmp/") + causale + QStringLiteral(".pdf"));
    return r;
}

} // namespace

class TestMovimenti : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newCardDefaults();
    void savedRecordMatchesTheByteTable();
    void saveAppendsThenRewrites();
    void expenseIsStoredWithMinusSign();
    void unreadableAmountStopsTheSave();
    void checksInOrder_data();
    void checksInOrder();
    void navigation_data();
    void navigation();
    void loadSetsFlagsAndCaption();
    void damagedFlagLeavesControlAsItWas();
    void duplicate();
    void archiveFailures_data();
    void archiveFailures();
    void enterChainAndDigitsOnly();
    void datePicker();
    void dateInputKeys();
    void typedDates_data();
    void typedDates();
    void typingSpeeds_data();
    void typingSpeeds();
    void checkerDispatch_data();
    void checkerDispatch();
    void email();
    void attachments();
    void helpAndHints();
    void importButtonsOpenThePickersByName();
    void unwritableFolder();

private:
    struct TTypedDate {
        QDate shown;      // the date the picker opened on
        QString warning;  // what the picker said last
    };
    // Types keys into the date input edit: the first key opens the picker,
    // the rest and Enter arrive by route while it runs (see typingSpeeds_data).
    TTypedDate typeDate(QLineEdit* edit, const QString& keys, const QString& route, int pause);
    // Sets the fields a save needs on top of the new-card defaults: causale, due date, payer and
    // beneficiary; the other checks then pass, which checksInOrder relies on.
    void fillValidCard();
    QString archive() const { return m_services->folder + QStringLiteral("2024.eur"); }

    TScriptedServices* m_services = nullptr;
    TfrmMovimenti* m_editor = nullptr;
};

void TestMovimenti::init()
{
    m_services = new TScriptedServices;
    QCursor::setPos(QPoint(5000, 5000));  // keep the pointer off the toolbar
    m_editor = new TfrmMovimenti;
    m_editor->lblFile->setText(archive());
    m_editor->show();
    // The window must be exposed before it is activated, or the focus checks could run against a
    // window that has no focus yet.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    m_editor->activateWindow();
}

void TestMovimenti::cleanup()
{
    delete m_editor;
    delete m_services;
}

void TestMovimenti::fillValidCard()
{
    m_editor->txtCausale->setText(QStringLiteral("Affitto"));
    m_editor->txtDataSca->setText(QStringLiteral("20/12/2026"));
    m_editor->txtPagatore->setText(QStringLiteral("Mario Rossi"));
    m_editor->txtBeneficiario->setText(QStringLiteral("Immobiliare Sì"));
}

void TestMovimenti::newCardDefaults()
{
    // Each field changed here must be reset by cmdNuovo.
    m_editor->txtCausale->setText(QStringLiteral("x"));
    m_editor->optUscita->click();
    m_editor->chkSaldato->setChecked(true);
    m_editor->lblFile02->setText(QStringLiteral("/a"));
    m_editor->lblPosizione->setText(QStringLiteral("4"));
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdNuovo"))->click();

    // A new card takes the current date.
    QCOMPARE(m_editor->txtData->text(), QStringLiteral("14/12/2026"));
    QCOMPARE(m_editor->txtCausale->text(), QString());
    QCOMPARE(m_editor->txtPreavviso->text(), QStringLiteral("0"));
    QCOMPARE(m_editor->txtImporto->text(), QStringLiteral("0,00"));
    QCOMPARE(m_editor->txtTotale->text(), QStringLiteral("+0,00"));
    QVERIFY(m_editor->optEntrata->isChecked());
    QVERIFY(!m_editor->chkSaldato->isChecked());
    QCOMPARE(m_editor->lblImporto->text(), QStringLiteral("Importo in entrata: €"));
    QCOMPARE(m_editor->lblFile02->text(), QString());
    QCOMPARE(m_editor->lblPosizione->text(), QString());
    QVERIFY(m_editor->txtCausale->hasFocus());
    QCOMPARE(m_editor->windowTitle(), QStringLiteral(" Contavia Entrate e Uscite - Registrazione movimenti"));
    QCOMPARE(m_editor->findChild<QLabel*>(QStringLiteral("panInfo"))->text(),
             QStringLiteral("Pronto per archiviare una nuova scheda..."));
    QVERIFY(!QFile::exists(archive()));  // showing the editor opens nothing
}

void TestMovimenti::savedRecordMatchesTheByteTable()
{
    fillValidCard();
    m_editor->optUscita->click();
    m_editor->txtData->setText(QStringLiteral("05/03/2024"));
    // The blanks around the text are trimmed by the save, so the record holds "ricordare".
    m_editor->txtPromemoria->setText(QStringLiteral("  ricordare  "));
    m_editor->txtPreavviso->setText(QStringLiteral("15"));
    // Stored as "1234,50", and as "-1234,50" in Totale because this is an expense.
    m_editor->txtImporto->setText(QStringLiteral("1234,5"));
    m_editor->txtRecapitoPag->setText(QStringLiteral("Via Roma 1"));
    m_editor->txtCodFisc->setText(QStringLiteral("RSSMRA80A01H501U"));
    m_editor->txtPartitaIva->setText(QStringLiteral("12345678901"));
    m_editor->txtCategoria->setText(QStringLiteral("Clienti"));
    m_editor->txtEmail->setText(QStringLiteral("mario@posta.it"));
    m_editor->txtPagamento->setText(QStringLiteral("Bonifico"));
    m_editor->txtRecapitoBen->setText(QStringLiteral("Corso Italia 2"));
    m_editor->txtRicevuta->setText(QStringLiteral("CRO 99"));
    m_editor->txtNote->setText(QString::fromUtf8("Nota ☃ €"));
    m_editor->txtTariffa->setText(QStringLiteral("Base"));
    m_editor->chkSaldato->setChecked(true);
    m_editor->lblFile01->setText(QStringLiteral("/home/u/fattura 1.pdf"));
    m_editor->lblDesc03->setText(QStringLiteral("terza"));
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdSalva"))->click();

    // A 3414-byte record filled with zeros; each field takes one byte more than its width, so the
    // offsets run 0 + 2 + 1 = 3, 3 + 2 + 1 = 6, 6 + 10 + 1 = 17, and the last field, at 3163 with
    // width 250, ends at 3414.
    QByteArray expected(3414, '\0');
    PutField(expected, 0, 2, kNo);
    PutField(expected, 3, 2, kSi);
    PutField(expected, 6, 10, "05/03/2024");
    PutField(expected, 17, 250, "Affitto");
    PutField(expected, 268, 250, "ricordare");
    PutField(expected, 519, 10, "20/12/2026");
    PutField(expected, 530, 3, "15");
    PutField(expected, 534, 15, "1234,50");
    PutField(expected, 550, 15, "-1234,50");
    PutField(expected, 566, 50, "Mario Rossi");
    PutField(expected, 617, 50, "Via Roma 1");
    PutField(expected, 668, 16, "RSSMRA80A01H501U");
    PutField(expected, 685, 11, "12345678901");
    PutField(expected, 697, 50, "Clienti");
    PutField(expected, 748, 50, "mario@posta.it");
    PutField(expected, 799, 250, "Bonifico");
    // The accented letter of the beneficiary's name is stored as a single byte.
    PutField(expected, 1050, 50, QByteArray("Immobiliare S\xEC"));
    PutField(expected, 1101, 50, "Corso Italia 2");
    PutField(expected, 1152, 250, "CRO 99");
    // The snowman has no byte in the archive's single-byte text, so it becomes '?', and the euro
    // sign becomes \x80.
    PutField(expected, 1403, 250, QByteArray("Nota ? \x80"));
    PutField(expected, 1654, 250, "Base");
    PutField(expected, 1905, 2, kSi);
    PutField(expected, 1908, 250, "/home/u/fattura 1.pdf");
    // The attachment slots between the first path and the third description were left empty and
    // are stored empty.
    PutField(expected, 2159, 250, "");
    PutField(expected, 2410, 250, "");
    PutField(expected, 2661, 250, "");
    PutField(expected, 2912, 250, "");
    PutField(expected, 3163, 250, "terza");
    QCOMPARE(FileBytes(archive()), expected);
    // The first card saved into the archive becomes card 1.
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("1"));
}

void TestMovimenti::saveAppendsThenRewrites()
{
    // Two records already in the archive, so the first save appends a third.
    WriteMovements(archive(), {movementRecord(QStringLiteral("uno")), movementRecord(QStringLiteral("due"))});
    fillValidCard();
    auto* save = m_editor->findChild<QToolButton*>(QStringLiteral("cmdSalva"));
    save->click();
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("3"));
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Information);
    QCOMPARE(m_services->lastBox().text, QStringLiteral("La scheda corrente è stata inserita in archivio."));

    // With a card number shown, saving again rewrites that card in place: the archive still counts
    // 3 records.
    m_editor->txtCausale->setText(QStringLiteral("Affitto di marzo"));
    save->click();
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("3"));
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
    // Opened with the record size; read takes 1-based card numbers, so 3 is the last one.
    TRecordFile file(archive(), 3414);
    file.open();
    QCOMPARE(file.count(), 3);
    TRecord r(kMovementLayout);
    file.read(3, r);
    QCOMPARE(r.get(QStringLiteral("Causale")), QStringLiteral("Affitto di marzo"));
    // The earlier card is untouched by the rewrite.
    file.read(2, r);
    QCOMPARE(r.get(QStringLiteral("Causale")), QStringLiteral("due"));
}

void TestMovimenti::expenseIsStoredWithMinusSign()
{
    fillValidCard();
    m_editor->optUscita->click();
    QCOMPARE(m_editor->lblImporto->text(), QStringLiteral("Importo in uscita: €"));
    // An expense shows its amount label in red.
    QVERIFY(m_editor->lblImporto->styleSheet().contains(QStringLiteral("red")));
    m_editor->txtImporto->setText(QStringLiteral("15"));
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdSalva"))->click();
    // Reads card 1 from the archive with the movement layout.
    const TRecord r = ReadOneRecord(archive(), kMovementLayout, 1);
    QCOMPARE(r.get(QStringLiteral("Importo")), QStringLiteral("15,00"));
    QCOMPARE(r.get(QStringLiteral("Totale")), QStringLiteral("-15,00"));
    QCOMPARE(r.get(QStringLiteral("Entrata")), kFlagNo);
    QCOMPARE(r.get(QStringLiteral("Uscita")), kFlagYes);
    // Saldato was never checked, so it is stored as no.
    QCOMPARE(r.get(QStringLiteral("Saldato")), kFlagNo);
}

void TestMovimenti::unreadableAmountStopsTheSave()
{
    // What no one can type (a damaged card) is refused, not stored as 0,00.
    fillValidCard();
    m_editor->txtImporto->setText(QStringLiteral("12,3,4"));
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdSalva"))->click();
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Warning);
    QVERIFY(m_services->lastBox().text.startsWith(
        QStringLiteral("Attenzione: il campo Importo contiene un importo non valido (12,3,4).")));
    // The refused amount stays as typed, gets the focus, and nothing is written: the archive is
    // not even created.
    QCOMPARE(m_editor->txtImporto->text(), QStringLiteral("12,3,4"));
    QVERIFY(m_editor->txtImporto->hasFocus());
    QVERIFY(!QFile::exists(archive()));
    TRecord r(kMovementLayout);

    // A 15-character amount makes a Totale of the sign and its first 14 characters.
    m_editor->txtImporto->setText(QStringLiteral("123456789012,34"));
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdSalva"))->click();
    r = ReadOneRecord(archive(), kMovementLayout, 1);
    QCOMPARE(r.get(QStringLiteral("Importo")), QStringLiteral("123456789012,34"));
    // Totale is 15 wide, so the sign leaves 14 characters: "+" with "123456789012,3".
    QCOMPARE(r.get(QStringLiteral("Totale")), QStringLiteral("+123456789012,3"));
}

void TestMovimenti::checksInOrder_data()
{
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    // Each row empties the inputs listed, or sets them to the value after '=', and names the input
    // that must get the focus, the box kind and its text. Listing more than one input checks the
    // order of the checks: in the "causale" row three inputs are empty, yet only the causale is
    // reported, so it is checked first.
    const QString prefix = QStringLiteral("Attenzione: per salvare la scheda è necessario indicare ");
    QTest::newRow("causale") << "txtCausale,txtData,txtDataSca" << "txtCausale" << int(TBoxKind::Warning)
                             << prefix + "la causale del pagamento.";
    QTest::newRow("date before due date") << "txtData,txtDataSca" << "txtData" << int(TBoxKind::Warning)
                                          << prefix + "la data di registrazione dell'operazione.";
    // An impossible date gives a plain box, not a warning, with its parts separated by "\n\r\n\r".
    QTest::newRow("invalid date") << "txtData=31/04/2013" << "txtData" << int(TBoxKind::Plain)
                                  << QString::fromUtf8("Attenzione: la data 31/04/2013 non esiste.\n\r\n\rPer poter salvare la scheda è necessario indicare una data valida nel formato gg/mm/aaaa.");
    QTest::newRow("due date") << "txtDataSca" << "txtDataSca" << int(TBoxKind::Warning)
                              << prefix + "la data di scadenza del pagamento.";
    // 2013 is not a leap year, so 29/02/2013 does not exist.
    QTest::newRow("invalid due date") << "txtDataSca=29/02/2013" << "txtDataSca" << int(TBoxKind::Plain)
                                      << QString::fromUtf8("Attenzione: la data 29/02/2013 non esiste.\n\r\n\rPer poter salvare la scheda è necessario indicare una data valida nel formato gg/mm/aaaa.");
    QTest::newRow("notice") << "txtPreavviso,txtPagatore" << "txtPreavviso" << int(TBoxKind::Warning)
                            << prefix + "il numero di giorni di preavviso della scadenza del pagamento.";
    QTest::newRow("payer") << "txtPagatore,txtBeneficiario" << "txtPagatore" << int(TBoxKind::Warning)
                           << prefix + "il nome del Pagatore.";
    QTest::newRow("beneficiary") << "txtBeneficiario" << "txtBeneficiario" << int(TBoxKind::Warning)
                                 << prefix + "il nome del Beneficiario.";
}

void TestMovimenti::checksInOrder()
{
    QFETCH(QString, emptied);
    QFETCH(QString, focus);
    QFETCH(int, kind);
    QFETCH(QString, message);
    fillValidCard();
    m_editor->txtImporto->setText(QStringLiteral("7"));
    for (const QString& item : emptied.split(QLatin1Char(','))) {
        const QStringList parts = item.split(QLatin1Char('='));
        // An item without '=' gets three blanks, so a blank-only input counts as empty.
        m_editor->findChild<QLineEdit*>(parts.at(0))->setText(parts.value(1, QStringLiteral("   ")));
    }
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdSalva"))->click();
    // Exactly one box: the first check that fails stops the save.
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(int(m_services->lastBox().kind), kind);
    QCOMPARE(m_services->lastBox().text, message);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(!QFile::exists(archive()));
    // "7" was set as text and became "7,00", so the save attempt normalises the amount even when a
    // check then refuses it.
    QCOMPARE(m_editor->txtImporto->text(), QStringLiteral("7,00"));  // only the amount changed
    QCOMPARE(m_editor->lblPosizione->text(), QString());
}

void TestMovimenti::navigation_data()
{
    // count records in the archive, position the card number shown before the click, expected the
    // number shown after, and emptyMessage whether the empty-archive box appears.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");  // lblPosizione afterwards
    QTest::addColumn<bool>("emptyMessage");
    QTest::newRow("first, empty") << 0 << "" << "cmdPrimo" << "" << true;
    QTest::newRow("first") << 3 << "2" << "cmdPrimo" << "1" << false;
    QTest::newRow("last, empty") << 0 << "" << "cmdUltimo" << "" << true;
    QTest::newRow("last") << 3 << "" << "cmdUltimo" << "3" << false;
    QTest::newRow("next, empty archive") << 0 << "" << "cmdAvanti" << "" << true;
    // A card number left over from before does not count when the archive is empty.
    QTest::newRow("next, empty archive, stale number") << 0 << "2" << "cmdAvanti" << "" << true;
    // With no card number shown, both next and previous go to card 1.
    QTest::newRow("next on new card") << 3 << "" << "cmdAvanti" << "1" << false;
    QTest::newRow("next") << 3 << "1" << "cmdAvanti" << "2" << false;
    QTest::newRow("next on last") << 3 << "3" << "cmdAvanti" << "3" << false;
    QTest::newRow("previous on first") << 3 << "1" << "cmdIndietro" << "1" << false;
    // Previous from card 1 does nothing at all, not even on an empty archive: no box and the
    // number stays "1".
    QTest::newRow("previous on first, empty") << 0 << "1" << "cmdIndietro" << "1" << false;
    QTest::newRow("previous, empty") << 0 << "" << "cmdIndietro" << "" << true;
    QTest::newRow("previous on new card") << 3 << "" << "cmdIndietro" << "1" << false;
    QTest::newRow("previous from 2") << 3 << "2" << "cmdIndietro" << "1" << false;
    QTest::newRow("previous from 3") << 3 << "3" << "cmdIndietro" << "2" << false;
}

void TestMovimenti::navigation()
{
    QFETCH(int, count);
    QFETCH(QString, position);
    QFETCH(QString, command);
    QFETCH(QString, expected);
    QFETCH(bool, emptyMessage);
    QList<TRecord> records;
    // Record i has causale "voce<i>", so the loaded card shows which number was read.
    for (int i = 1; i <= count; ++i)
        records << movementRecord(QStringLiteral("voce%1").arg(i), true, i);
    // The empty rows write no file, so the navigation starts without an archive.
    if (count > 0)
        WriteMovements(archive(), records);
    // Marks the card on screen so the test can tell whether a record was loaded.
    m_editor->txtCausale->setText(QStringLiteral("sullo schermo"));
    m_editor->lblPosizione->setText(position);
    m_editor->findChild<QToolButton*>(command)->click();

    QCOMPARE(m_editor->lblPosizione->text(), expected);
    if (emptyMessage) {
        QCOMPARE(m_services->boxes.size(), 1);
        QCOMPARE(m_services->lastBox().kind, TBoxKind::Information);
        QCOMPARE(m_services->lastBox().text, QStringLiteral("L'archivio non contiene nessuna scheda."));
        QVERIFY(QFile::exists(archive()));  // the navigation created the archive
    } else {
        QVERIFY(m_services->boxes.isEmpty());
    }
    // A card is loaded only when the number changed to a non-empty one: "next" from 1 to 2 shows
    // "voce2", while "next on last" stays at 3 and keeps the text on screen.
    const bool loaded = expected != position && !expected.isEmpty();
    QCOMPARE(m_editor->txtCausale->text(),
             loaded ? QStringLiteral("voce") + expected : QStringLiteral("sullo schermo"));
}

void TestMovimenti::loadSetsFlagsAndCaption()
{
    // The expense is the second record, so cmdUltimo loads it and cmdPrimo the income.
    TRecord expense = movementRecord(QStringLiteral("spesa"), false);
    expense.set(QStringLiteral("Desc02"), QStringLiteral("ricevuta"));
    WriteMovements(archive(), {movementRecord(QStringLiteral("incasso")), expense});
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdUltimo"))->click();
    QVERIFY(m_editor->optUscita->isChecked());
    QVERIFY(!m_editor->optEntrata->isChecked());
    // movementRecord stores Saldato as yes, and the loaded card checks it.
    QVERIFY(m_editor->chkSaldato->isChecked());
    QCOMPARE(m_editor->lblImporto->text(), QStringLiteral("Importo in uscita: €"));
    QCOMPARE(m_editor->txtTotale->text(), QStringLiteral("-10,00"));
    QCOMPARE(m_editor->lblFile01->text(), QStringLiteral("/tmp/spesa.pdf"));
    QCOMPARE(m_editor->lblDesc02->text(), QStringLiteral("ricevuta"));
    QCOMPARE(m_editor->txtPagatore->text(), QStringLiteral("Pagatore spesa"));

    m_editor->findChild<QToolButton*>(QStringLiteral("cmdPrimo"))->click();
    QVERIFY(m_editor->optEntrata->isChecked());
    QVERIFY(!m_editor->optUscita->isChecked());
    QCOMPARE(m_editor->lblImporto->text(), QStringLiteral("Importo in entrata: €"));
}

void TestMovimenti::damagedFlagLeavesControlAsItWas()
{
    TRecord damaged = movementRecord(QStringLiteral("guasto"), false);
    // Writes the Uscita field's bytes at offsets 3 to 5 directly, as set() is not used for them
    // here.
    damaged.bytes()[3] = 2;  // Uscita holds "S\xed" rather than "S\xec"
    damaged.bytes()[4] = 'S';
    damaged.bytes()[5] = char(0xED);
    // set() takes any text, so a value that is not one of the flags can be stored.
    damaged.set(QStringLiteral("Saldato"), QStringLiteral("si"));
    WriteMovements(archive(), {damaged});
    // Unchecked first, so the test sees whether loading the card changed it.
    m_editor->chkSaldato->setChecked(false);
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdPrimo"))->click();
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("1"));
    QVERIFY(!m_editor->chkSaldato->isChecked());  // "si" is not a flag
    QVERIFY(!m_editor->optEntrata->isChecked());  // Entrata "No" still applies
    QVERIFY(!m_editor->optUscita->isChecked());   // the damaged Uscita left it unchecked
    QCOMPARE(m_editor->lblImporto->text(), QStringLiteral("Importo in uscita: €"));
}

void TestMovimenti::duplicate()
{
    auto* duplica = m_editor->findChild<QToolButton*>(QStringLiteral("cmdDuplica"));
    // No card has been loaded or saved yet, so there is no number and duplicating is refused.
    duplica->click();
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Warning);
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che questa è stata inserita in archivio."));

    WriteMovements(archive(), {movementRecord(QStringLiteral("originale"), false)});
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdPrimo"))->click();
    // Clears the recorded boxes so the last box below is the one from the duplication.
    m_services->clear();
    duplica->click();
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Information);
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\rAl termine premere Salva per inserire la scheda in archivio."));
    // The copy is a new card: no number, the current date, no due date, not settled and no
    // attachments, while the causale, the amount and the expense direction are kept.
    QCOMPARE(m_editor->lblPosizione->text(), QString());
    QCOMPARE(m_editor->txtData->text(), QStringLiteral("14/12/2026"));
    QCOMPARE(m_editor->txtDataSca->text(), QString());
    QVERIFY(!m_editor->chkSaldato->isChecked());
    QCOMPARE(m_editor->lblFile01->text(), QString());
    QCOMPARE(m_editor->txtCausale->text(), QStringLiteral("originale"));
    QCOMPARE(m_editor->txtImporto->text(), QStringLiteral("10,00"));
    QVERIFY(m_editor->optUscita->isChecked());
    QVERIFY(m_editor->txtCausale->hasFocus());

    // Save is refused until a due date is given, then appends.
    auto* save = m_editor->findChild<QToolButton*>(QStringLiteral("cmdSalva"));
    // The due date was emptied, so this save is refused.
    save->click();
    QVERIFY(m_services->lastBox().text.contains(QStringLiteral("data di scadenza")));
    m_editor->txtDataSca->setText(QStringLiteral("01/02/2027"));
    save->click();
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("2"));
    // The copy was appended as card 2, so the archive holds two records of 3414 bytes.
    QCOMPARE(QFileInfo(archive()).size(), 2 * 3414);
}

void TestMovimenti::archiveFailures_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("kind");
    // Save, next and first report the archive failure as an error, duplicate as a warning, all
    // with the same text.
    QTest::newRow("save") << "cmdSalva" << int(TBoxKind::Error);
    QTest::newRow("next") << "cmdAvanti" << int(TBoxKind::Error);
    QTest::newRow("first") << "cmdPrimo" << int(TBoxKind::Error);
    QTest::newRow("duplicate") << "cmdDuplica" << int(TBoxKind::Warning);
}

void TestMovimenti::archiveFailures()
{
    QFETCH(QString, command);
    QFETCH(int, kind);
    // A folder stands where the archive should be.
    QVERIFY(QDir().mkpath(archive()));
    fillValidCard();
    // Card number 1 is shown, so every command in the data needs the archive: save would rewrite
    // card 1.
    m_editor->lblPosizione->setText(QStringLiteral("1"));
    m_editor->findChild<QToolButton*>(command)->click();
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(int(m_services->lastBox().kind), kind);
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\rAccertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma."));
    QVERIFY(QFileInfo(archive()).isDir());
    // The failure leaves the card on screen as it was.
    QCOMPARE(m_editor->txtCausale->text(), QStringLiteral("Affitto"));

    // A damaged archive whose card number lies beyond its end: nothing written is changed.
    QDir(archive()).removeRecursively();
    WriteMovements(archive(), {movementRecord(QStringLiteral("intatto"))});
    fillValidCard();
    const QByteArray before = FileBytes(archive());
    m_services->clear();
    // The archive holds one record, yet card 5 is shown: the save is refused with an error, and
    // the file's bytes stay the same, with nothing appended or padded.
    m_editor->lblPosizione->setText(QStringLiteral("5"));
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdSalva"))->click();
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Error);
    QCOMPARE(FileBytes(archive()), before);
}

void TestMovimenti::enterChainAndDigitsOnly()
{
    m_editor->txtCausale->setFocus();
    // Return on an input moves the focus to the next one in the editor's Enter chain.
    QTest::keyClick(m_editor->txtCausale, Qt::Key_Return);
    QVERIFY(m_editor->txtPromemoria->hasFocus());
    m_editor->txtPreavviso->setFocus();
    m_editor->txtPreavviso->clear();
    // Only digits are kept and at most three of them: "1x2-34" becomes "123".
    QTest::keyClicks(m_editor->txtPreavviso, QStringLiteral("1x2-34"));
    QCOMPARE(m_editor->txtPreavviso->text(), QStringLiteral("123"));  // at most 3 digits
    QTest::keyClick(m_editor->txtPreavviso, Qt::Key_Tab);
    QVERIFY(!m_editor->txtPreavviso->hasFocus());  // Tab moves on, as from any input
    QCOMPARE(m_editor->txtPreavviso->text(), QStringLiteral("123"));
    m_editor->txtPreavviso->setFocus();
    // The keypad Enter works like Return.
    QTest::keyClick(m_editor->txtPreavviso, Qt::Key_Enter);
    QVERIFY(m_editor->txtImporto->hasFocus());
    // The minus does not survive: "-12,5" ends up as "12,50".
    QTest::keyClicks(m_editor->txtImporto, QStringLiteral("-12,5"));
    QTest::keyClick(m_editor->txtImporto, Qt::Key_Return);
    QVERIFY(m_editor->txtPagatore->hasFocus());
    // Reached by Enter, the default amount was selected and replaced; leaving normalises.
    QCOMPARE(m_editor->txtImporto->text(), QStringLiteral("12,50"));
    // The effPagatore widget is visible once Pagatore has the focus, and effImporto is hidden once
    // Importo has lost it.
    QVERIFY(m_editor->findChild<QWidget*>(QStringLiteral("effPagatore"))->isVisible());
    QVERIFY(!m_editor->findChild<QWidget*>(QStringLiteral("effImporto"))->isVisible());
    m_editor->txtTariffa->setFocus();
    QTest::keyClick(m_editor->txtTariffa, Qt::Key_Return);
    QVERIFY(m_editor->txtData->hasFocus());
    // Fiscal code upper-cased, e-mail trimmed as typed.
    m_editor->txtCodFisc->setFocus();
    // Typed in lower case with a trailing blank, the fiscal code reads "RSS".
    QTest::keyClicks(m_editor->txtCodFisc, QStringLiteral("rss "));
    QCOMPARE(m_editor->txtCodFisc->text(), QStringLiteral("RSS"));
}

void TestMovimenti::datePicker()
{
    QString mode;
    // The picker must open on the current date, since the due date is empty; otherwise the handler
    // rejects and the check of the imported date below fails.
    m_services->dialogHandlers << [&](QDialog& dialog) {
        auto& picker = static_cast<TfrmCalendario&>(dialog);
        mode = picker.lblMemory->text();
        if (picker.calAppuntamenti->selectedDate() != QDate(2026, 12, 14))
            return int(QDialog::Rejected);
        picker.calAppuntamenti->setSelectedDate(QDate(2027, 1, 9));
        picker.btnImportaData->click();
        return picker.result();
    };
    m_editor->txtCausale->setFocus();
    // Nothing has changed on a fresh card yet.
    QVERIFY(!m_editor->isCardChanged());
    m_editor->findChild<QToolButton*>(QStringLiteral("impDataSca"))->click();
    QCOMPARE(mode, QStringLiteral("movimenti_scadenza"));
    QCOMPARE(m_editor->txtDataSca->text(), QStringLiteral("09/01/2027"));
    QVERIFY(m_editor->isCardChanged());  // a closing question will ask about it
    // An imported date hands on to the next input of the Enter chain.
    QVERIFY(m_editor->txtPreavviso->hasFocus());
    // Preavviso's "0" is selected, so typing replaces it.
    QCOMPARE(m_editor->txtPreavviso->selectedText(), QStringLiteral("0"));

    m_editor->txtData->setText(QStringLiteral("01/01/2020"));
    m_services->dialogHandlers << [&](QDialog& dialog) {
        auto& picker = static_cast<TfrmCalendario&>(dialog);
        mode = picker.lblMemory->text();
        picker.calAppuntamenti->setSelectedDate(QDate(2027, 1, 9));
        // Annulla closes the picker with no date, so the operation date keeps its text.
        picker.btnAnnulla->click();
        return picker.result();
    };
    m_editor->findChild<QToolButton*>(QStringLiteral("impData"))->click();
    QCOMPARE(mode, QStringLiteral("movimenti_data"));
    QCOMPARE(m_editor->txtData->text(), QStringLiteral("01/01/2020"));
    QVERIFY(m_editor->txtPreavviso->hasFocus());  // nothing imported, the focus stays
    QCOMPARE(m_services->dialogsShown, QStringList({"TfrmCalendario", "TfrmCalendario"}));
}

void TestMovimenti::dateInputKeys()
{
    m_editor->txtData->setFocus();
    // Backspace clears the whole date and opens no picker.
    QTest::keyClick(m_editor->txtData, Qt::Key_Backspace);
    QCOMPARE(m_editor->txtData->text(), QString());
    QVERIFY(m_services->dialogsShown.isEmpty());
    m_editor->txtData->setText(QStringLiteral("01/01/2020"));
    QTest::keyClick(m_editor->txtData, Qt::Key_Delete);
    QCOMPARE(m_editor->txtData->text(), QString());

    // Reaching a date input and leaving it by Tab or Shift+Tab opens nothing.
    QWidget* before = m_editor->txtData->previousInFocusChain();
    // Walks back along the focus chain to the nearest visible widget that takes Tab focus, so one
    // Tab from it lands on the operation date.
    while (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible())
        before = before->previousInFocusChain();
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(m_editor->txtData->hasFocus());
    QTest::keyClick(m_editor->txtData, Qt::Key_Tab);
    QVERIFY(!m_editor->txtData->hasFocus());
    m_editor->txtDataSca->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_editor->txtDataSca, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(!m_editor->txtDataSca->hasFocus());
    QVERIFY(m_services->dialogsShown.isEmpty());

    QStringList modes;
    // One handler for each of the five pickers opened below; each imports the date its picker
    // opened on.
    for (int i = 0; i < 5; ++i) {
        m_services->dialogHandlers << [&](QDialog& dialog) {
            auto& picker = static_cast<TfrmCalendario&>(dialog);
            modes << picker.lblMemory->text();
            picker.btnImportaData->click();
            return picker.result();
        };
    }
    m_editor->txtData->setFocus();
    QTest::keyClick(m_editor->txtData, Qt::Key_Down);  // a key that types nothing
    // The operation date had been cleared, so the picker opened on the current date, and importing
    // it moved the focus to the causale.
    QCOMPARE(m_editor->txtData->text(), QStringLiteral("14/12/2026"));
    QVERIFY(m_editor->txtCausale->hasFocus());
    // Alt+Down, F4 and Return open the operation date picker too, giving the second, third and
    // fourth entries of modes.
    QTest::keyClick(m_editor->txtData, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(m_editor->txtData, Qt::Key_F4);
    QTest::keyClick(m_editor->txtData, Qt::Key_Return);
    // A keyboard user goes on past the due date to the days of notice.
    m_editor->txtPromemoria->setFocus();
    QTest::keyClick(m_editor->txtPromemoria, Qt::Key_Return);
    QVERIFY(m_editor->txtDataSca->hasFocus());
    // Return opens the due date picker, the last entry of modes.
    QTest::keyClick(m_editor->txtDataSca, Qt::Key_Return);
    QCOMPARE(modes, QStringList({"movimenti_data", "movimenti_data", "movimenti_data",
                                 "movimenti_data", "movimenti_scadenza"}));
    QCOMPARE(m_editor->txtDataSca->text(), QStringLiteral("14/12/2026"));
    QVERIFY(m_editor->txtPreavviso->hasFocus());
    QTest::keyClicks(m_editor->txtPreavviso, QStringLiteral("15"));
    // Preavviso's "0" was selected on arrival, so typing "15" gives "15" and not "015".
    QCOMPARE(m_editor->txtPreavviso->text(), QStringLiteral("15"));
}

TestMovimenti::TTypedDate TestMovimenti::typeDate(QLineEdit* edit, const QString& keys,
                                                  const QString& route, int pause)
{
    TTypedDate typed;
    // E.g. keys "16/01/2026" give "6/01/2026\r": the first key opens the picker, the rest follow
    // it.
    const QString later = keys.mid(1) + QLatin1Char('\r');  // the keys after the first, then Enter
    // Captures locals by reference; this is safe only because the handler runs inside the keyClick
    // at the end of this function, before it returns.
    m_services->dialogHandlers << [&](QDialog& dialog) {
        auto& picker = static_cast<TfrmCalendario&>(dialog);
        // Taken before any later key reaches the picker, so it is the date the picker opened on.
        typed.shown = picker.calAppuntamenti->selectedDate();
        // Typed before the picker is up: waiting for the screen they were typed on.
        if (route == QLatin1String("typed ahead")) {
            for (const QChar c : later) {
                // For digits and '/', the key code is the character itself; '\r' becomes Return.
                const int key = c == QLatin1Char('\r') ? int(Qt::Key_Return) : c.toUpper().unicode();
                QCoreApplication::postEvent(
                    edit, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
            }
        }
        // The rest arrive once the picker runs, as it runs in the program.
        QTimer::singleShot(0, &picker, [&] {
            for (const QChar c : later) {
                // Stops once the picker has closed, e.g. after Enter accepted the date; the
                // typed-ahead keys were already posted.
                if (route == QLatin1String("typed ahead") || !picker.isVisible())
                    break;
                if (pause == 0)
                    QCoreApplication::processEvents();
                const char key = c.toLatin1();
                if (route == QLatin1String("card window")) {
                    QTest::keyClick(m_editor->windowHandle(), key, Qt::NoModifier, pause);
                } else if (route == QLatin1String("picker window")) {
                    QTest::keyClick(picker.windowHandle(), key, Qt::NoModifier, pause);
                } else {
                    QVERIFY(route == QLatin1String("date input"));
                    QTest::keyClick(edit, key, Qt::NoModifier, pause);
                }
            }
            // Closes the picker when the keys left it open, e.g. after a refused date, so exec
            // returns.
            if (picker.isVisible())
                picker.reject();
        });
        // The handler runs the picker itself and returns its real result; the warning is read
        // after the picker closes.
        const int result = picker.exec();
        typed.warning = picker.lblAvviso->text();
        return result;
    };
    edit->setFocus();
    // The first key goes where the desktop sends it: the card's window.
    QTest::keyClick(m_editor->windowHandle(), keys.isEmpty() ? '\r' : keys.at(0).toLatin1());
    return typed;
}

void TestMovimenti::typedDates_data()
{
    // keys go to the date input: the first one opens the picker, the rest
    // are typed on, then Enter. The calendar opens on opensOn; the input
    // then holds stored, and a refused date leaves a warning in the picker.
    QTest::addColumn<QString>("input");
    // start is the text in the input before the keys.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("opensOn");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("refusal");
    const QDate today(2026, 12, 14);
    QTest::newRow("a due date typed whole") << "txtDataSca" << "" << "18/01/2027" << today << "18/01/2027" << "";
    // Without a year the date takes the current year.
    QTest::newRow("day and month: this year") << "txtDataSca" << "" << "5/3" << today << "05/03/2026" << "";
    QTest::newRow("two-digit year") << "txtDataSca" << "" << "18/1/27" << today << "18/01/2027" << "";
    QTest::newRow("a day alone is refused") << "txtDataSca" << "" << "18" << today << ""
                                            << "Attenzione: la data 18 non esiste. Indicare una data valida nel formato gg/mm/aaaa.";
    // A refused date leaves the text that was there, and the picker opened on that date.
    QTest::newRow("31 February is refused") << "txtDataSca" << "20/03/2025" << "31/02/2027" << QDate(2025, 3, 20) << "20/03/2025"
                                            << "Attenzione: la data 31/02/2027 non esiste. Indicare una data valida nel formato gg/mm/aaaa.";
    QTest::newRow("Enter alone keeps the date there") << "txtDataSca" << "20/03/2025" << "" << QDate(2025, 3, 20) << "20/03/2025" << "";
    // The x only opens the picker and types nothing, so "1/4/2025" is read as "01/04/2025".
    QTest::newRow("a letter types nothing") << "txtDataSca" << "20/03/2025" << "x1/4/2025" << QDate(2025, 3, 20) << "01/04/2025" << "";
    QTest::newRow("operation date") << "txtData" << "14/12/2026" << "01/12/2026" << today << "01/12/2026" << "";
}

// What is typed into a movement date is what is stored, or nothing.
void TestMovimenti::typedDates()
{
    QFETCH(QString, input);
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QDate, opensOn);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    auto* edit = m_editor->findChild<QLineEdit*>(input);
    edit->setText(start);
    // Keys go through the card's window, with no events handled between them.
    const TTypedDate typed = typeDate(edit, keys, QStringLiteral("card window"), -1);
    QCOMPARE(m_services->dialogsShown, QStringList{"TfrmCalendario"});
    QCOMPARE(typed.shown, opensOn);
    QCOMPARE(edit->text(), stored);
    QCOMPARE(typed.warning, refusal);
}

void TestMovimenti::typingSpeeds_data()
{
    // Where the keys after the first arrive while the picker opens: the
    // card's window (the desktop has not yet handed the keyboard to the
    // picker), the picker's window, the date input itself, or typed so
    // quickly that they wait before the picker is up. pause: ms before
    // each key with events handled meanwhile; 0 handles the events between
    // keys without waiting, -1 handles nothing between them.
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("pause");
    QTest::newRow("card window, no pause") << "card window" << -1;
    QTest::newRow("card window, events between") << "card window" << 0;
    QTest::newRow("card window, 40 ms a key") << "card window" << 40;
    QTest::newRow("card window, 100 ms a key") << "card window" << 100;
    QTest::newRow("picker window, no pause") << "picker window" << -1;
    QTest::newRow("picker window, 70 ms a key") << "picker window" << 70;
    QTest::newRow("date input, no pause") << "date input" << -1;
    QTest::newRow("typed ahead") << "typed ahead" << -1;
}

// Every key typed while the picker opens reaches it, in order, at any speed.
void TestMovimenti::typingSpeeds()
{
    QFETCH(QString, route);
    QFETCH(int, pause);
    m_editor->txtData->setText(QStringLiteral("01/01/2026"));
    // The operation date starts from another date, so the stored text proves the typed keys
    // arrived, in order.
    const TTypedDate typed = typeDate(m_editor->txtData, QStringLiteral("16/01/2026"), route, pause);
    QCOMPARE(m_services->dialogsShown, QStringList{"TfrmCalendario"});
    QCOMPARE(typed.warning, QString());
    QCOMPARE(m_editor->txtData->text(), QStringLiteral("16/01/2026"));
    // Nothing went astray into the card.
    QCOMPARE(m_editor->txtCausale->text(), QString());
    // After the import the focus went on to the causale.
    QCOMPARE(m_editor->focusWidget(), m_editor->txtCausale);
}

void TestMovimenti::checkerDispatch_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("codFisc");
    QTest::addColumn<QString>("partitaIva");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("handedOver");
    // A value of digits alone in the fiscal code input is handed to the VAT checker through
    // txtPartitaIva.
    QTest::newRow("digits open the VAT checker") << "chkCodFisc" << "01234567890" << ""
                                                 << "TfrmPartitaIva" << "txtPartitaIva" << "01234567890";
    QTest::newRow("a code opens the fiscal code checker") << "chkCodFisc" << "RSSMRA80A01H501U" << ""
                                                          << "TfrmCodFisc" << "txtCodFisc" << "RSSMRA80A01H501U";
    QTest::newRow("empty opens the fiscal code checker") << "chkCodFisc" << "" << "" << "TfrmCodFisc"
                                                         << "txtCodFisc" << "";
    // The VAT button ignores the fiscal code and hands over the VAT number.
    QTest::newRow("VAT button") << "chkIva" << "RSSMRA80A01H501U" << "12345678903" << "TfrmPartitaIva"
                                << "txtPartitaIva" << "12345678903";
}

void TestMovimenti::checkerDispatch()
{
    QFETCH(QString, command);
    QFETCH(QString, codFisc);
    QFETCH(QString, partitaIva);
    QFETCH(QString, dialog);
    QFETCH(QString, input);
    QFETCH(QString, handedOver);
    m_editor->txtCodFisc->setText(codFisc);
    m_editor->txtPartitaIva->setText(partitaIva);
    QString seen;
    // Reads the value handed over from the row's input in the checker, then closes it with
    // Rejected.
    m_services->dialogHandlers << [&](QDialog& d) {
        seen = d.findChild<QLineEdit*>(input)->text();
        return int(QDialog::Rejected);
    };
    m_editor->findChild<QToolButton*>(command)->click();
    QCOMPARE(m_services->dialogsShown, QStringList{dialog});
    QCOMPARE(seen, handedOver);
    QCOMPARE(m_editor->txtCodFisc->text(), codFisc);  // checkers never change the card
}

void TestMovimenti::email()
{
    auto* send = m_editor->findChild<QToolButton*>(QStringLiteral("sndEmail"));
    // With no address the mail is refused with a warning and the focus goes to the e-mail input.
    send->click();
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Warning);
    QCOMPARE(m_services->lastBox().text, QStringLiteral("Attenzione: indicare l'indirizzo e-mail del tesserato."));
    QVERIFY(m_editor->txtEmail->hasFocus());
    QVERIFY(m_services->opened.isEmpty());
    m_editor->txtEmail->setText(QStringLiteral("mario.rossi@posta.it"));
    send->click();
    // The address is opened with a mailto: prefix.
    QCOMPARE(m_services->opened, QStringList{QStringLiteral("mailto:mario.rossi@posta.it")});
}

void TestMovimenti::attachments()
{
    // The blanks around the path are trimmed before the dialog sees it.
    m_editor->lblFile02->setText(QStringLiteral(" /doc/fattura.pdf "));
    m_editor->lblDesc02->setText(QStringLiteral("fattura"));
    QStringList seen;
    m_services->fileAnswers << QStringLiteral("/doc/ricevuta 1.pdf");
    m_services->dialogHandlers << [&](QDialog& d) {
        seen << d.findChild<QLabel*>(QStringLiteral("lblMemory"))->text()
             << d.findChild<QLineEdit*>(QStringLiteral("txtFile02"))->text()
             << d.findChild<QLineEdit*>(QStringLiteral("txtDesc02"))->text();
        // Browse fills the first slot with the queued path, and Apply writes both slots back to
        // the card.
        d.findChild<QPushButton*>(QStringLiteral("btnSfoglia01"))->click();
        d.findChild<QPushButton*>(QStringLiteral("btnApplica"))->click();
        return d.result();
    };
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdFile"))->click();
    QCOMPARE(m_services->dialogsShown, QStringList{"TfrmAllegaCartella"});
    QCOMPARE(seen, QStringList({"movimenti", "/doc/fattura.pdf", "fattura"}));
    QCOMPARE(m_editor->lblFile01->text(), QStringLiteral("/doc/ricevuta 1.pdf"));
    QCOMPARE(m_editor->lblFile02->text(), QStringLiteral("/doc/fattura.pdf"));
    QVERIFY(!QFile::exists(archive()));  // stored only with the card

    fillValidCard();
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdSalva"))->click();
    const TRecord r = ReadOneRecord(archive(), kMovementLayout, 1);
    QCOMPARE(r.get(QStringLiteral("File01")), QStringLiteral("/doc/ricevuta 1.pdf"));
    QCOMPARE(r.get(QStringLiteral("Desc02")), QStringLiteral("fattura"));
    // No dialog is left under the editor after all this.
    QVERIFY(m_editor->findChildren<QDialog*>().isEmpty());
}

void TestMovimenti::helpAndHints()
{
    QString title;
    m_services->dialogHandlers << [&](QDialog& d) {
        title = d.findChild<QLabel*>(QStringLiteral("lblTitolo"))->text();
        return int(QDialog::Rejected);
    };
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdGuida"))->click();
    QCOMPARE(m_services->dialogsShown, QStringList{QStringLiteral("TfrmGuida")});
    QCOMPARE(title, QStringLiteral("Registrazione movimenti."));

    auto* panInfo = m_editor->findChild<QLabel*>(QStringLiteral("panInfo"));
    auto* salva = m_editor->findChild<QToolButton*>(QStringLiteral("cmdSalva"));
    // The save button shows a pointing-hand cursor.
    QCOMPARE(salva->cursor().shape(), Qt::PointingHandCursor);
    // The enter event is sent directly, since the pointer is parked off the screen; entering a
    // widget shows its hint in panInfo.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(salva, &enter);
    QCOMPARE(panInfo->text(), QStringLiteral("Salva la scheda corrente in archivio."));
    QCoreApplication::sendEvent(m_editor->optUscita, &enter);
    QCOMPARE(panInfo->text(), QStringLiteral("Spunta questa casella per registrare un importo in uscita."));
    auto* background = m_editor->findChild<QWidget*>(QStringLiteral("panCard"));
    // Moving over the card's background clears the hint.
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(background, &move);
    QCOMPARE(panInfo->text(), QString());
}

void TestMovimenti::importButtonsOpenThePickersByName()
{
    // The pickers belong to other areas: the editor asks for them by name.
    QStringList calls;
    auto record = [&calls](const QString& name) {
        return [&calls, name](QWidget*, const QString& mode) { calls << name + QLatin1Char(' ') + mode; };
    };
    RegisterDialog(kRegistryPickerDialog, record(QStringLiteral("registry")));
    RegisterDialog(kCausalePickerDialog, record(QStringLiteral("causali")));
    const auto unregister = qScopeGuard([] {
        RegisterDialog(kRegistryPickerDialog, {});
        RegisterDialog(kCausalePickerDialog, {});
    });
    fillValidCard();
    for (const char* name : {"impPagatore", "impBeneficiario", "impCausale"})
        m_editor->findChild<QToolButton*>(QString::fromLatin1(name))->click();
    QCOMPARE(calls, QStringList({QStringLiteral("registry movimenti_pagatore"),
                                 QStringLiteral("registry movimenti_beneficiario"),
                                 QStringLiteral("causali movimenti")}));
    QVERIFY(m_services->boxes.isEmpty());
    // The pickers were only asked for: the card is unchanged, no box appeared, and no archive was
    // created.
    QCOMPARE(m_editor->txtCausale->text(), QStringLiteral("Affitto"));
    QVERIFY(!QFile::exists(archive()));
}

void TestMovimenti::unwritableFolder()
{
    // A folder where no file can be created (as root, permissions would not stop a write).
    m_editor->lblFile->setText(QStringLiteral("/proc/contavia/2024.eur"));
    fillValidCard();
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdSalva"))->click();
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Error);
    QCOMPARE(m_services->lastBox().text, kArchiveFailure);
    // A failed first save gives no card number.
    QCOMPARE(m_editor->lblPosizione->text(), QString());
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdUltimo"))->click();
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Error);
    // Two boxes: one error from the save and one from cmdUltimo.
    QCOMPARE(m_services->boxes.size(), 2);
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this file.
QTEST_MAIN(TestMovimenti)
#include "test_movimenti.moc"
