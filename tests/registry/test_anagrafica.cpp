/*
 * Drives the registry card editor TfrmAnagrafica through its buttons and inputs, and checks what
 * lands in Anagrafica.pro, the boxes and dialogs it raises and what it prints. For each test, init
 * builds a fresh TScriptedServices and a shown editor, and cleanup deletes both, so the boxes,
 * dialogs and opened paths that the services record start empty every time. Saved bytes are
 * compared with kPublished, a field table written here apart from kRegistryLayout, while card()
 * and WriteRegistry fill archives for the browsing tests. Modal screens are answered through the
 * services' dialogHandlers.
 */
#include "filebytes.h"
#include "storage/layouts.h"
#include "storage/listlines.h"
#include "storage/recordfile.h"
#include "ui/report.h"
#include "pdftext.h"
#include "registry/anagrafica.h"
#include "registry/registrycard.h"
#include "registryfixture.h"
#include "scriptedservices.h"
#include "app/screens.h"

#include <QClipboard>
#include <QPushButton>
#include <QtTest>

namespace {

// The registry record as published: field, offset and width, written here
// independently of the program's layout declarations.
struct TPublishedField {
    // Offset of the field's length byte; the text follows it.
    const char* name;
    int offset;
    // Most bytes of text the field holds; with the length byte, the slot takes width + 1 bytes.
    int width;
};

// Each slot starts right after the previous one: Cognome gives 0 + 50 + 1 = 51 for Nome, and
// Desc03 ends at 3792 + 250 + 1 = 4043, the record size.
const TPublishedField kPublished[] = {
    {"Cognome", 0, 50},        {"Nome", 51, 50},          {"CodFisc", 102, 16},
    {"Sesso", 119, 1},         {"DataNasc", 121, 10},     {"ComuneNasc", 132, 50},
    {"ProvNasc", 183, 2},      {"Iva", 186, 11},          {"Indirizzo", 198, 50},
    {"Cap", 249, 5},           {"ComuneRes", 255, 50},    {"ProvRes", 306, 2},
    {"Stato", 309, 50},        {"Familiari", 360, 250},   {"Recapito", 611, 50},
    {"TelCasa", 662, 50},      {"TelCel", 713, 50},       {"TelUff", 764, 50},
    {"Fax", 815, 50},          {"Email", 866, 50},        {"Qualifiche", 917, 250},
    {"Professione", 1168, 50}, {"Iban", 1219, 27},        {"Intestatario", 1247, 50},
    {"Banca", 1298, 50},       {"Carta", 1349, 50},       {"ScadeCarta", 1400, 10},
    {"Prodotti", 1411, 250},   {"Pagamento", 1662, 120},  {"Note", 1783, 250},
    {"TipoDoc", 2034, 50},     {"NumDoc", 2085, 50},      {"EnteRil", 2136, 50},
    {"DataRil", 2187, 10},     {"DataSca", 2198, 10},     {"Codice", 2209, 30},
    {"Categoria", 2240, 50},   {"Zona", 2291, 50},        {"Acquisto", 2342, 50},
    {"Decorrenza", 2393, 10},  {"Scadenza", 2404, 10},    {"Preavviso", 2415, 3},
    {"Totale", 2419, 15},      {"Frazionamento", 2435, 50}, {"Rata", 2486, 50},
    {"File01", 2537, 250},     {"File02", 2788, 250},     {"File03", 3039, 250},
    {"Desc01", 3290, 250},     {"Desc02", 3541, 250},     {"Desc03", 3792, 250},
};
// Records lie end to end in the archive, so n whole cards make a file of n * 4043 bytes.
constexpr int kRecordSize = 4043;

// Writes one field as the editor should: the text clipped to the width, the whole slot zeroed so a
// short text leaves zero padding, then the length byte and the bytes. A name missing from the
// table fails the running test.
void putField(QByteArray& record, const char* name, const QByteArray& cp1252)
{
    for (const TPublishedField& f : kPublished) {
        if (qstrcmp(f.name, name) == 0) {
            const QByteArray text = cp1252.left(f.width);
            // Zeroing the full slot, length byte included, matters when a field is written twice,
            // as the overrides in savedRecordMatchesTheByteTable do.
            record.replace(f.offset, f.width + 1, QByteArray(f.width + 1, '\0'));
            record[f.offset] = char(text.size());
            for (int i = 0; i < text.size(); ++i)
                record[f.offset + 1 + i] = text.at(i);
            return;
        }
    }
    QFAIL(name);
}

// A card the browsing tests can recognise: the surname, the name and the File02 path all come from
// the surname. ProvNasc, the dates, the notice and the instalment are fixed, so a loaded card
// shows MI, 01/01/2024 and 100,00.
TRecord card(const QString& surname, const QString& extra = QString())
{
    TRecord r(kRegistryLayout);
    r.set(QStringLiteral("Cognome"), surname);
    r.set(QStringLiteral("Nome"), QStringLiteral("Nome ") + surname);
    r.set(QStringLiteral("ProvNasc"), QStringLiteral("MI"));
    r.set(QStringLiteral("Decorrenza"), QStringLiteral("01/01/2024"));
    r.set(QStringLiteral("Scadenza"), QStringLiteral("01/02/2024"));
    r.set(QStringLiteral("Preavviso"), QStringLiteral("5"));
    r.set(QStringLiteral("Rata"), QStringLiteral("100,00"));
    r.set(QStringLiteral("File02"), QStringLiteral("/doc/") + surname + QStringLiteral(".pdf"));
    if (!extra.isEmpty())
        r.set(QStringLiteral("Note"), extra);
    return r;
}

// The order in which Enter moves through the editor's inputs, checked by keyboardAndPaste; Enter
// on the last one, txtRata, returns to txtCognome.
const QStringList kChain = {
    "txtCognome",    "txtNome",        "txtCodFisc",      "txtSesso",      "txtDataNasc",
    "txtComuneNasc", "txtProvNasc",    "txtIva",          "txtIndirizzo",  "txtCap",
    "txtComuneRes",  "txtProvRes",     "txtStato",        "txtFamiliari",  "txtRecapito",
    "txtTelCasa",    "txtTelCel",      "txtTelUff",       "txtFax",        "txtEmail",
    "txtQualifiche", "txtProfessione", "txtIban",         "txtIntestatario", "txtBanca",
    "txtCarta",      "txtScadeCarta",  "txtProdotti",     "txtPagamento",  "txtNote",
    "txtTipoDoc",    "txtNumDoc",      "txtEnteRil",      "txtDataRil",    "txtDataSca",
    "txtCodice",     "txtCategoria",   "txtZona",         "txtAcquisto",   "txtDecorrenza",
    "txtScadenza",   "txtPreavviso",   "txtTotale",       "txtFrazionamento", "txtRata",
};

// The printed labels in the order the card report gives them; printedCard also looks for each one
// in the PDF text.
const QStringList kPrintedLabels = {
    "Cognome e nome:",  "Data di nascita:", "Comune di nascita:", "Sesso:",
    "Recapito preferenziale:", "Indirizzo di residenza:", "Comune di residenza:",
    "Professione:",     "Tel. casa:",       "Tel. ufficio:",      "Tel. cellulare:",
    "Fax:",             "E-mail:",          "Codice fiscale:",    "Partita IVA:",
    "Carta di credito:", "IBAN:",           "Estremi documento:", "Codice Cliente:",
    "Categoria:",       "Prodotti e servizi di interesse:", "Acquisto rateale", "Totale:",
    "Note:",
};

} // namespace

class TestAnagrafica : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newCardDefaults();
    void savedRecordMatchesTheByteTable();
    void saveAppendsThenRewrites();
    void checksInOrder_data();
    void checksInOrder();
    void amountRule_data();
    void amountRule();
    void navigation_data();
    void navigation();
    void damagedArchiveStillBrowses();
    void archiveFailures_data();
    void archiveFailures();
    void keyboardAndPaste();
    void checkerDispatch_data();
    void checkerDispatch();
    void email();
    void cardFolder();
    void attachments();
    void cardReportRows();
    void printedCard();
    void helpHintsAndDialogs();

private:
    QString archive() const { return m_services->folder + QStringLiteral("Anagrafica.pro"); }
    // Finds a toolbar command by object name and returns nullptr when there is none, which
    // newCardDefaults relies on for cmdDuplica.
    QToolButton* command(const QString& name) const
    {
        return m_editor->findChild<QToolButton*>(name);
    }
    // Surname and name only: together with a new card's defaults, this is enough for a save to go
    // through.
    void fillNames()
    {
        m_editor->txtCognome->setText(QStringLiteral("Rossi"));
        m_editor->txtNome->setText(QStringLiteral("Mario"));
    }

    // Both are created in init and deleted in cleanup, one pair per test.
    TScriptedServices* m_services = nullptr;
    TfrmAnagrafica* m_editor = nullptr;
};

void TestAnagrafica::init()
{
    // New services per test, so the recorded boxes, dialogs and opened paths hold only what this
    // test caused.
    m_services = new TScriptedServices;
    RegisterSharedDialogs();
    QCursor::setPos(QPoint(5000, 5000));  // keep the pointer off the toolbar
    m_editor = new TfrmAnagrafica;
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    // The focus checks need the editor to be the active window: hasFocus and
    // QApplication::focusWidget report focus only inside it.
    m_editor->activateWindow();
}

void TestAnagrafica::cleanup()
{
    // Deleted in the reverse order of creation, so the editor goes before the services it was
    // built with.
    delete m_editor;
    delete m_services;
}

void TestAnagrafica::newCardDefaults()
{
    fillNames();
    // Fills values that cmdNuovo must reset: an amount, a province choice, an attachment and the
    // position label.
    m_editor->txtTotale->setText(QStringLiteral("9"));
    m_editor->txtProvRes->setCurrentIndex(3);
    m_editor->lblFile03->setText(QStringLiteral("/a"));
    m_editor->lblPosizione->setText(QStringLiteral("4"));
    command(QStringLiteral("cmdNuovo"))->click();

    QCOMPARE(m_editor->txtCognome->text(), QString());
    // Both dates default to today, which the scripted services fix at 14/12/2026.
    QCOMPARE(m_editor->txtDecorrenza->text(), QStringLiteral("14/12/2026"));
    QCOMPARE(m_editor->txtScadenza->text(), QStringLiteral("14/12/2026"));
    QCOMPARE(m_editor->txtPreavviso->text(), QStringLiteral("0"));
    QCOMPARE(m_editor->txtTotale->text(), QStringLiteral("0,00"));
    QCOMPARE(m_editor->txtRata->text(), QStringLiteral("0,00"));
    // The province combo is reset to no selection, not to its first item.
    QCOMPARE(m_editor->txtProvRes->currentIndex(), -1);
    QCOMPARE(m_editor->txtProvRes->currentText(), QString());
    QCOMPARE(m_editor->lblFile03->text(), QString());
    QCOMPARE(m_editor->lblPosizione->text(), QString());
    // After a new card, the focus goes to the surname.
    QVERIFY(m_editor->txtCognome->hasFocus());
    QVERIFY(m_editor->findChild<QWidget*>(QStringLiteral("effCognome"))->isVisible());

    QCOMPARE(m_editor->windowTitle(),
             QStringLiteral(" Contavia Entrate e Uscite - Anagrafica Pagatori e Beneficiari"));
    QCOMPARE(m_editor->findChild<QLabel*>(QStringLiteral("panInfo"))->text(),
             QStringLiteral("Pronto per salvare una nuova scheda..."));
    QVERIFY(!command(QStringLiteral("cmdDuplica")));
    // Both province lists are filled when the editor is built: 112 codes from AG to VV.
    QCOMPARE(m_editor->txtProvNasc->count(), 112);
    QCOMPARE(m_editor->txtProvNasc->itemText(0), QStringLiteral("AG"));
    QCOMPARE(m_editor->txtProvNasc->itemText(111), QStringLiteral("VV"));
    QCOMPARE(m_editor->txtProvRes->itemText(31), QStringLiteral("EE"));
    // Neither showing the editor nor starting a new card creates the archive.
    QVERIFY(!QFile::exists(archive()));  // showing the editor opens nothing
}

void TestAnagrafica::savedRecordMatchesTheByteTable()
{
    // Every text field gets its own name, clipped to its width; the File and Desc slots are labels
    // and are set separately below.
    QHash<QString, QString> typed;
    for (const TPublishedField& f : kPublished) {
        const QString name = QString::fromLatin1(f.name);
        if (name.startsWith(QLatin1String("File")) || name.startsWith(QLatin1String("Desc")))
            continue;
        typed.insert(name, name.left(f.width));
    }
    // The overrides test trimming, conversion and clipping: a surname with blanks and an accented
    // letter, a note with a character the single-byte encoding lacks, and a Familiari 10
    // characters longer than its 250.
    typed[QStringLiteral("Cognome")] = QStringLiteral("  De Rossì  ");
    typed[QStringLiteral("Nome")] = QStringLiteral("Mario");
    typed[QStringLiteral("CodFisc")] = QStringLiteral("RSSMRA80A01H501U");
    typed[QStringLiteral("Sesso")] = QStringLiteral("M");
    typed[QStringLiteral("Iban")] = QStringLiteral("IT60X0542811101000000123456");
    typed[QStringLiteral("Iva")] = QStringLiteral("01234567890");
    typed[QStringLiteral("Carta")] = QStringLiteral("4111111111111111");
    typed[QStringLiteral("ProvNasc")] = QStringLiteral("MI");
    typed[QStringLiteral("ProvRes")] = QStringLiteral("ZZ");  // not in the list: kept as typed
    typed[QStringLiteral("Decorrenza")] = QStringLiteral("01/03/2024");
    typed[QStringLiteral("Scadenza")] = QStringLiteral("01/04/2024");
    typed[QStringLiteral("Preavviso")] = QStringLiteral("15");
    typed[QStringLiteral("Totale")] = QStringLiteral("1234,5");    // saved without leaving
    typed[QStringLiteral("Rata")] = QStringLiteral("12,34567");
    typed[QStringLiteral("Note")] = QString::fromUtf8("Nota ☃ €");
    typed[QStringLiteral("Familiari")] = QString(260, QLatin1Char('f'));
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        // Province fields are combos, so when there is no QLineEdit of that name the text goes
        // into the combo's edit text.
        if (auto* edit = m_editor->findChild<QLineEdit*>(QStringLiteral("txt") + it.key()))
            edit->setText(it.value());
        else
            m_editor->findChild<QComboBox*>(QStringLiteral("txt") + it.key())->setEditText(it.value());
    }
    m_editor->lblFile01->setText(QStringLiteral("/home/u/contratto firmato.pdf"));
    m_editor->lblDesc01->setText(QStringLiteral("contratto"));
    m_editor->lblDesc03->setText(QStringLiteral("terzo"));
    // The focus stays on the note, so neither amount input is left before the save; the save
    // itself must format them.
    m_editor->txtNote->setFocus();
    command(QStringLiteral("cmdSalva"))->click();

    // Unset slots stay all zero, so wherever nothing was typed the editor must write zero padding,
    // not blanks.
    QByteArray expected(kRecordSize, '\0');
    // Starts from what was typed; the lines below then replace the fields the editor changes when
    // it saves.
    for (const TPublishedField& f : kPublished) {
        const QString name = QString::fromLatin1(f.name);
        if (typed.contains(name))
            putField(expected, f.name, typed.value(name).toLatin1());
    }
    // Stored trimmed, in the single-byte encoding putField takes.
    putField(expected, "Cognome", QByteArray("De Ross\xEC"));
    putField(expected, "Familiari", QByteArray(250, 'f'));
    // Amounts are stored with at least two decimals and rounded to four: 1234,5 becomes 1234,50
    // and 12,34567 becomes 12,3457.
    putField(expected, "Totale", "1234,50");
    putField(expected, "Rata", "12,3457");
    // The character with no single-byte form is stored as '?'.
    putField(expected, "Note", QByteArray("Nota ? \x80"));
    putField(expected, "File01", "/home/u/contratto firmato.pdf");
    putField(expected, "Desc01", "contratto");
    putField(expected, "Desc03", "terzo");
    const QByteArray stored = FileBytes(archive());
    QCOMPARE(stored.size(), kRecordSize);
    // Compared slot by slot, with the field name as the message, so a failure names the field; the
    // slots cover the record end to end.
    for (const TPublishedField& f : kPublished)
        QVERIFY2(stored.mid(f.offset, f.width + 1) == expected.mid(f.offset, f.width + 1), f.name);
    // The first card of an empty archive is record 1.
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("1"));
    QCOMPARE(m_services->lastBox().text, kSaveAppended);
    // The amounts on screen read as stored.
    QCOMPARE(m_editor->txtTotale->text(), QStringLiteral("1234,50"));
    QCOMPARE(m_editor->txtRata->text(), QStringLiteral("12,3457"));
}

void TestAnagrafica::saveAppendsThenRewrites()
{
    // Two cards already exist, so the new one is appended as record 3.
    WriteRegistry(archive(), {card(QStringLiteral("Uno")), card(QStringLiteral("Due"))});
    fillNames();  // nothing else: both dates today, notice 0, amounts 0,00
    auto* save = command(QStringLiteral("cmdSalva"));
    save->click();
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Information);
    QCOMPARE(m_services->lastBox().text, QStringLiteral("La scheda corrente è stata inserita in archivio."));
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("3"));

    // Saving again with a position set rewrites that record in place: the count stays 3, and the
    // message changes.
    m_editor->txtNome->setText(QStringLiteral("Maria"));
    save->click();
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("3"));
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
    TRecordFile file(archive(), kRecordSize);
    file.open();
    QCOMPARE(file.count(), 3);
    TRecord r(kRegistryLayout);
    // TRecordFile counts from 1, so read(3) is the card saved above.
    file.read(3, r);
    QCOMPARE(r.get(QStringLiteral("Nome")), QStringLiteral("Maria"));
    QCOMPARE(r.get(QStringLiteral("Decorrenza")), QStringLiteral("14/12/2026"));
    QCOMPARE(r.get(QStringLiteral("Preavviso")), QStringLiteral("0"));
    QCOMPARE(r.get(QStringLiteral("Totale")), QStringLiteral("0,00"));
    // The card before it is left alone by the rewrite.
    file.read(2, r);
    QCOMPARE(r.get(QStringLiteral("Cognome")), QStringLiteral("Due"));
}

void TestAnagrafica::checksInOrder_data()
{
    // set: "txtField=value;..." applied to a card that would otherwise save.
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("focus");  // "-" when the focus stays on txtNote
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    // Each row leaves one or two inputs wrong, and the message shows which check runs first. The
    // order seen is: surname; both dates empty (start, then due); each date existing; start not
    // after due; then the notice. A missing name stops nothing.
    const QString need = QStringLiteral("Attenzione: per salvare la scheda è necessario indicare ");
    const QString validDate = QStringLiteral(
        "\n\r\n\rPer poter salvare la scheda è necessario indicare una data valida nel formato gg/mm/aaaa.");
    const int warning = int(TBoxKind::Warning);
    const int plain = int(TBoxKind::Plain);
    // A surname made only of a blank counts as missing.
    QTest::newRow("surname first") << "txtCognome= ;txtNome=;txtDecorrenza=" << "txtCognome" << warning
                                   << need + "il cognome del Pagatore o Beneficiario.";
    // A company has no first name: the checks go on to the due date.
    QTest::newRow("no first name") << "txtNome=;txtScadenza=" << "txtScadenza" << warning
                                   << need + "la data di scadenza della prossima rata.";
    QTest::newRow("start date before due date") << "txtDecorrenza=;txtScadenza=" << "txtDecorrenza"
        << warning << need + "la data di decorrenza dell'acquisto rateale effettuato.";
    QTest::newRow("due date before the date rules") << "txtScadenza=  ;txtDecorrenza=31/02/2024"
        << "txtScadenza" << warning << need + "la data di scadenza della prossima rata.";
    QTest::newRow("start date that does not exist, before the due date")
        << "txtDecorrenza=31/02/2024;txtScadenza=xx" << "txtDecorrenza" << plain
        << "Attenzione: la data di decorrenza 31/02/2024 non esiste." + validDate;
    // Two-digit years are accepted; 29/02/23 is refused because that February has 28 days, and the
    // blanks around the input are dropped from the message.
    QTest::newRow("due date that does not exist") << "txtScadenza= 29/02/23 " << "txtScadenza" << plain
        << "Attenzione: la data di scadenza 29/02/23 non esiste." + validDate;
    // The interval check leaves the focus on txtNote, where it was when the save was clicked.
    QTest::newRow("start one day after due") << "txtDecorrenza=02/03/2024;txtScadenza=01/03/2024"
        << "-" << plain
        << "Attenzione: la data di scadenza della prossima rata (01/03/2024) non può essere anteriore "
           "a quella di decorrenza (02/03/2024).\n\r\n\rPer poter salvare la scheda è necessario "
           "indicare un intervallo di tempo valido.";
    QTest::newRow("interval before the notice")
        << "txtDecorrenza=02/03/2024;txtScadenza=01/03/2024;txtPreavviso=" << "-" << plain
        << "Attenzione: la data di scadenza della prossima rata (01/03/2024) non può essere anteriore "
           "a quella di decorrenza (02/03/2024).\n\r\n\rPer poter salvare la scheda è necessario "
           "indicare un intervallo di tempo valido.";
    // 5/1 passes both date checks, so the empty notice is the first fault found.
    QTest::newRow("empty notice after the dates") << "txtPreavviso=;txtDecorrenza=5/1" << "txtPreavviso"
        << warning << need + "i giorni di preavviso.";
    // Equal dates are allowed, and the short 1/3/24 counts as the same day as 01/03/2024.
    QTest::newRow("start equal to due is saved") << "txtDecorrenza=01/03/2024;txtScadenza=1/3/24" << "-"
        << int(TBoxKind::Information) << kSaveAppended;
    // Birth, card-expiry and document dates accept any text.
    QTest::newRow("free dates are not checked")
        << "txtDataNasc=31/02/1990;txtScadeCarta=13/13;txtDataRil=ieri;txtDataSca=?" << "-"
        << int(TBoxKind::Information) << kSaveAppended;
}

void TestAnagrafica::checksInOrder()
{
    QFETCH(QString, set);
    QFETCH(QString, focus);
    QFETCH(int, kind);
    QFETCH(QString, message);
    // A card that saves as it stands: names, a start date before the due date and an instalment of
    // 7.
    fillNames();
    m_editor->txtDecorrenza->setText(QStringLiteral("01/01/2026"));
    m_editor->txtScadenza->setText(QStringLiteral("01/02/2026"));
    m_editor->txtRata->setText(QStringLiteral("7"));
    // Each item is input=value, and every name in the data is a QLineEdit.
    for (const QString& item : set.split(QLatin1Char(';'))) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        m_editor->findChild<QLineEdit*>(item.left(eq))->setText(item.mid(eq + 1));
    }
    m_editor->txtNote->setFocus();
    command(QStringLiteral("cmdSalva"))->click();

    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(int(m_services->lastBox().kind), kind);
    QCOMPARE(m_services->lastBox().text, message);
    QCOMPARE(QApplication::focusWidget()->objectName(),
             focus == QLatin1String("-") ? QStringLiteral("txtNote") : focus);
    // Only an Information box means the card was saved, and only then does the archive exist, with
    // the card as record 1.
    const bool saved = kind == int(TBoxKind::Information);
    QCOMPARE(QFile::exists(archive()), saved);
    QCOMPARE(m_editor->lblPosizione->text(), saved ? QStringLiteral("1") : QString());
    QCOMPARE(m_editor->txtRata->text(), QStringLiteral("7,00"));  // normalised either way
}

void TestAnagrafica::amountRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");  // what the input takes of it
    QTest::addColumn<QString>("result");
    // The input accepts digits and one comma with up to four decimals; leaving it pads to two
    // decimals, and empty becomes 0,00.
    QTest::newRow("whole") << "12" << "12" << "12,00";
    QTest::newRow("one decimal") << "12,5" << "12,5" << "12,50";
    QTest::newRow("four decimals") << "12,3456" << "12,3456" << "12,3456";
    QTest::newRow("a fifth decimal is refused") << "12,34567" << "12,3456" << "12,3456";
    QTest::newRow("three decimals") << "0,125" << "0,125" << "0,125";
    // The second comma is dropped as it is typed, so the 3 joins the decimals: 1,23.
    QTest::newRow("a second comma is refused") << "1,2,3" << "1,23" << "1,23";
    QTest::newRow("empty") << "" << "" << "0,00";
}

void TestAnagrafica::amountRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, result);
    // Typed and left: the input rewrites itself.
    for (QLineEdit* amount : {m_editor->txtTotale, m_editor->txtRata}) {
        amount->setFocus();
        amount->selectAll();
        QTest::keyClick(amount, Qt::Key_Backspace);
        QTest::keyClicks(amount, typed);
        QCOMPARE(amount->text(), shown);
        // Return moves the focus on, and leaving the input makes it rewrite its text.
        QTest::keyClick(amount, Qt::Key_Return);
        QVERIFY(!amount->hasFocus());
        QCOMPARE(amount->text(), result);
    }

    // Saved without leaving the input: stored by the same rule.
    fillNames();
    // setText puts the shown text in without the rewrite, so the save must apply the rule itself,
    // to Totale unfocused and to Rata still focused.
    m_editor->txtTotale->setText(shown);
    m_editor->txtRata->setFocus();
    m_editor->txtRata->setText(shown);
    command(QStringLiteral("cmdSalva"))->click();
    const TRecord r = ReadOneRecord(archive(), kRegistryLayout, 1);
    QCOMPARE(r.get(QStringLiteral("Totale")), result);
    QCOMPARE(r.get(QStringLiteral("Rata")), result);
}

void TestAnagrafica::navigation_data()
{
    // position is what lblPosizione holds before the click; empty stands for a new, unsaved card.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");  // lblPosizione afterwards
    QTest::addColumn<bool>("emptyMessage");
    // On an empty archive, every command shows the same box and clears the position, even a stale
    // 2.
    QTest::newRow("first, empty") << 0 << "" << "cmdPrimo" << "" << true;
    QTest::newRow("last, empty") << 0 << "" << "cmdUltimo" << "" << true;
    QTest::newRow("previous, empty") << 0 << "" << "cmdIndietro" << "" << true;
    QTest::newRow("next, empty, stale number") << 0 << "2" << "cmdAvanti" << "" << true;
    QTest::newRow("first") << 3 << "3" << "cmdPrimo" << "1" << false;
    QTest::newRow("last") << 3 << "" << "cmdUltimo" << "3" << false;
    // From a new card, both Next and Previous go to record 1.
    QTest::newRow("next on new card") << 3 << "" << "cmdAvanti" << "1" << false;
    // At either end, the position stays where it is and no box appears.
    QTest::newRow("next on last") << 3 << "3" << "cmdAvanti" << "3" << false;
    QTest::newRow("previous on new card") << 3 << "" << "cmdIndietro" << "1" << false;
    QTest::newRow("previous on first") << 3 << "1" << "cmdIndietro" << "1" << false;
    QTest::newRow("previous from 3") << 3 << "3" << "cmdIndietro" << "2" << false;
}

void TestAnagrafica::navigation()
{
    QFETCH(int, count);
    QFETCH(QString, position);
    QFETCH(QString, command);
    QFETCH(QString, expected);
    QFETCH(bool, emptyMessage);
    QList<TRecord> records;
    for (int i = 1; i <= count; ++i)
        records << card(QStringLiteral("Scheda%1").arg(i));
    // The empty case has no file at all, so the navigation itself must create the archive, as
    // checked below.
    if (count > 0)
        WriteRegistry(archive(), records);
    // Values on screen that only a load would replace.
    m_editor->txtCognome->setText(QStringLiteral("sullo schermo"));
    m_editor->txtProvNasc->setEditText(QStringLiteral("RM"));
    m_editor->lblPosizione->setText(position);
    this->command(command)->click();

    QCOMPARE(m_editor->lblPosizione->text(), expected);
    if (emptyMessage) {
        QCOMPARE(m_services->boxes.size(), 1);
        QCOMPARE(m_services->lastBox().kind, TBoxKind::Information);
        QCOMPARE(m_services->lastBox().text, QStringLiteral("L'archivio non contiene nessuna scheda."));
        QVERIFY(QFile::exists(archive()));  // the navigation created the archive
    } else {
        QVERIFY(m_services->boxes.isEmpty());
    }
    // The screen is reloaded only when the position moves to a card. For next on last, the
    // position goes from 3 to 3, and the typed surname stays.
    const bool loaded = expected != position && !expected.isEmpty();
    QCOMPARE(m_editor->txtCognome->text(),
             loaded ? QStringLiteral("Scheda") + expected : QStringLiteral("sullo schermo"));
    // card() sets ProvNasc to MI, so a load replaces the RM typed into the combo.
    QCOMPARE(m_editor->txtProvNasc->currentText(), loaded ? QStringLiteral("MI") : QStringLiteral("RM"));
    if (loaded) {
        QCOMPARE(m_editor->lblFile02->text(), QStringLiteral("/doc/Scheda%1.pdf").arg(expected));
        QCOMPARE(m_editor->txtRata->text(), QStringLiteral("100,00"));
        QCOMPARE(m_editor->txtDecorrenza->text(), QStringLiteral("01/01/2024"));
    }
}

void TestAnagrafica::damagedArchiveStillBrowses()
{
    // Record 2 holds length bytes larger than their fields; the file ends
    // with a record cut short.
    TRecord damaged = card(QStringLiteral("Guasta"));
    damaged.bytes()[0] = char(0xFF);        // Cognome, width 50
    // Bytes 7 to 50 follow the six letters of Guasta, so the 0xFF length, clipped to the width,
    // reads 50 characters of text.
    for (int i = 7; i <= 50; ++i)
        damaged.bytes()[i] = 'x';
    damaged.bytes()[119] = char(0xC8);      // Sesso, width 1
    damaged.bytes()[120] = 'F';
    damaged.bytes()[183] = char(0x03);      // ProvNasc, width 2
    // The tail is the first 1000 bytes of one more card, less than a record, so it does not count
    // as one.
    WriteRegistry(archive(), {card(QStringLiteral("Intatta")), damaged},
                 card(QStringLiteral("Tronca")).bytes().left(1000));

    // Last goes to record 2: the cut record is not counted, and no box reports the damage.
    command(QStringLiteral("cmdUltimo"))->click();
    QVERIFY(m_services->boxes.isEmpty());
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("2"));
    QCOMPARE(m_editor->txtCognome->text().size(), 50);  // the text part, nothing beyond
    QVERIFY(m_editor->txtCognome->text().startsWith(QLatin1String("Guasta")));
    // Lengths longer than the field are clipped to its width: 0xC8 on Sesso reads one character,
    // and 3 on ProvNasc reads MI.
    QCOMPARE(m_editor->txtSesso->text(), QStringLiteral("F"));
    QCOMPARE(m_editor->txtProvNasc->currentText(), QStringLiteral("MI"));
    // Next on the last whole record stays there.
    command(QStringLiteral("cmdAvanti"))->click();
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("2"));
    command(QStringLiteral("cmdIndietro"))->click();
    QCOMPARE(m_editor->txtCognome->text(), QStringLiteral("Intatta"));

    // A new card is appended over the cut bytes.
    command(QStringLiteral("cmdNuovo"))->click();
    fillNames();
    command(QStringLiteral("cmdSalva"))->click();
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("3"));
    // The new card starts at 2 * 4043, over the cut bytes, so the file is exactly three records.
    QCOMPARE(QFileInfo(archive()).size(), 3 * kRecordSize);
}

void TestAnagrafica::archiveFailures_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("save") << "cmdSalva";
    QTest::newRow("next") << "cmdAvanti";
    QTest::newRow("last") << "cmdUltimo";
}

void TestAnagrafica::archiveFailures()
{
    QFETCH(QString, command);
    QVERIFY(QDir().mkpath(archive()));  // a folder stands where the archive should be
    fillNames();
    // Saving and browsing both fail on the folder: one Error box each, the screen left as it was
    // and no position set.
    this->command(command)->click();
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Error);
    QCOMPARE(m_services->lastBox().text, kArchiveFailure);
    QCOMPARE(m_editor->txtCognome->text(), QStringLiteral("Rossi"));
    QCOMPARE(m_editor->lblPosizione->text(), QString());
}

void TestAnagrafica::keyboardAndPaste()
{
    // Enter walks the whole chain and comes back to the surname.
    m_editor->txtCognome->setFocus();
    QStringList walked;
    // Records the focused input before each Enter, one step per input in kChain.
    for (int i = 0; i < kChain.size(); ++i) {
        walked << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(walked, kChain);
    QVERIFY(m_editor->txtCognome->hasFocus());
    QVERIFY(m_services->boxes.isEmpty());  // Enter never saves

    auto typeInto = [](QWidget* input, const QString& keys) {
        input->setFocus();
        QTest::keyClicks(input, keys);
    };
    // The VAT input keeps digits only; letters, blanks and dashes are dropped.
    typeInto(m_editor->txtIva, QStringLiteral("12a3 4-5"));
    QCOMPARE(m_editor->txtIva->text(), QStringLiteral("12345"));
    QTest::keyClick(m_editor->txtIva, Qt::Key_Tab);
    QVERIFY(!m_editor->txtIva->hasFocus());  // Tab moves on from a digits-only input too
    QCOMPARE(m_editor->txtIva->text(), QStringLiteral("12345"));
    typeInto(m_editor->txtRata, QStringLiteral("x,5"));
    QCOMPARE(m_editor->txtRata->text(), QStringLiteral(",5"));  // the letter is swallowed, the zero gives way
    // Upper-cased and cut at 16 characters, the fiscal code width.
    typeInto(m_editor->txtCodFisc, QStringLiteral("rssmra80a01h501uXYZ"));
    QCOMPARE(m_editor->txtCodFisc->text(), QStringLiteral("RSSMRA80A01H501U"));
    // The province combo does not complete M to a code and does not take a third character, so
    // typing ix adds only the I.
    typeInto(m_editor->txtProvNasc, QStringLiteral("m"));
    QCOMPARE(m_editor->txtProvNasc->currentText(), QStringLiteral("M"));  // no completion
    QTest::keyClicks(m_editor->txtProvNasc, QStringLiteral("ix"));
    QCOMPARE(m_editor->txtProvNasc->currentText(), QStringLiteral("MI"));
    QVERIFY(m_editor->findChild<QWidget*>(QStringLiteral("effProvNasc"))->isVisible());
    // Blanks are dropped anywhere in an e-mail address.
    typeInto(m_editor->txtEmail, QStringLiteral("a b@c.it "));
    QCOMPARE(m_editor->txtEmail->text(), QStringLiteral("ab@c.it"));
    // Dates are plain text inputs: typed as they come, no picker.
    m_editor->txtDecorrenza->clear();
    // The eleventh character is refused; the date itself is not checked while typing.
    typeInto(m_editor->txtDecorrenza, QStringLiteral("31/02/2024x"));
    QCOMPARE(m_editor->txtDecorrenza->text(), QStringLiteral("31/02/2024"));
    QVERIFY(m_services->dialogsShown.isEmpty());

    // Pasting obeys the same filters and limits.
    auto paste = [](QLineEdit* edit, const QString& text) {
        edit->clear();
        QGuiApplication::clipboard()->setText(text);
        edit->paste();
        return edit->text();
    };
    // A paste with a refused character is dropped whole, while one that is only too long is
    // clipped: 1234 becomes 123 in the three-character notice.
    QCOMPARE(paste(m_editor->txtPreavviso, QStringLiteral("12a")), QString());
    QCOMPARE(paste(m_editor->txtPreavviso, QStringLiteral("1234")), QStringLiteral("123"));
    // A dot is not a decimal separator, so 12.5 is refused.
    QCOMPARE(paste(m_editor->txtTotale, QStringLiteral("12.5")), QString());
    QCOMPARE(paste(m_editor->txtTotale, QStringLiteral("12,5")), QStringLiteral("12,5"));
    QCOMPARE(paste(m_editor->txtIban, QStringLiteral("it60x0542811101000000123456")),
             QStringLiteral("IT60X0542811101000000123456"));
    QCOMPARE(paste(m_editor->txtProvRes->lineEdit(), QStringLiteral("rm")), QStringLiteral("RM"));
    // Sesso keeps one character, upper-cased.
    QCOMPARE(paste(m_editor->txtSesso, QStringLiteral("femmina")), QStringLiteral("F"));
    // Ctrl+V into a province trims before the two-character limit.
    m_editor->txtProvRes->setFocus();
    m_editor->txtProvRes->clearEditText();
    // The clipboard text has a leading blank and a trailing newline; once trimmed, it fits the two
    // characters.
    QGuiApplication::clipboard()->setText(QStringLiteral(" mi\n"));
    QTest::keyClick(m_editor->txtProvRes, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_editor->txtProvRes->currentText(), QStringLiteral("MI"));
}

void TestAnagrafica::checkerDispatch_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("input");     // editor input
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("dialogInput");
    // The fiscal-code button sends 11 digits to the VAT checker instead, while an empty code still
    // goes to the fiscal-code checker.
    QTest::newRow("fiscal code") << "btnCodFisc" << "txtCodFisc" << "RSSMRA80A01H501U"
                                 << "TfrmCodFisc" << "txtCodFisc";
    QTest::newRow("eleven digits as fiscal code") << "btnCodFisc" << "txtCodFisc" << "01654010345"
                                                  << "TfrmPartitaIva" << "txtPartitaIva";
    QTest::newRow("empty fiscal code") << "btnCodFisc" << "txtCodFisc" << "" << "TfrmCodFisc"
                                       << "txtCodFisc";
    QTest::newRow("VAT number") << "btnIva" << "txtIva" << "01654010345" << "TfrmPartitaIva"
                                << "txtPartitaIva";
    QTest::newRow("IBAN") << "btnIban" << "txtIban" << "IT73X0542811101IBAN00123456" << "TfrmIban"
                          << "txtIban";
    // The card checker's input is txtNumero, not the editor's field name.
    QTest::newRow("card") << "btnCarta" << "txtCarta" << "2221000000000009" << "TfrmCarta"
                          << "txtNumero";
}

void TestAnagrafica::checkerDispatch()
{
    QFETCH(QString, button);
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(QString, dialog);
    QFETCH(QString, dialogInput);
    m_editor->findChild<QLineEdit*>(input)->setText(text);
    QString seen;
    // The handler reads the checker's prefilled input, presses its check button and returns the
    // dialog's result.
    m_services->dialogHandlers << [&](QDialog& d) {
        seen = d.findChild<QLineEdit*>(dialogInput)->text();
        d.findChild<QPushButton*>(QStringLiteral("btnControlla"))->click();
        return d.result();
    };
    command(button)->click();
    QCOMPARE(m_services->dialogsShown, QStringList{dialog});
    QCOMPARE(seen, text);
    QCOMPARE(m_editor->findChild<QLineEdit*>(input)->text(), text);  // nothing written back
    // The checker dialog no longer appears among the editor's children once it closes.
    QVERIFY(m_editor->findChildren<QDialog*>().isEmpty());
    // A well-formed identifier gets the good verdict (the IBAN and the
    // 2-series MasterCard included).
    if (!text.isEmpty())
        QCOMPARE(m_services->lastBox().kind, TBoxKind::Information);
}

void TestAnagrafica::email()
{
    auto* send = command(QStringLiteral("btnEmail"));
    send->click();
    m_editor->txtEmail->setText(QStringLiteral("mario.rossi@posta.it"));
    // With an empty address, the link is a bare mailto:, opened without a warning.
    send->click();
    QCOMPARE(m_services->opened, QStringList({"mailto:", "mailto:mario.rossi@posta.it"}));
    QVERIFY(m_services->boxes.isEmpty());
}

void TestAnagrafica::cardFolder()
{
    auto* cartella = command(QStringLiteral("cmdCartella"));
    // An unsaved card has no record number to name a folder after, so a warning is shown in place
    // of the dialog.
    cartella->click();
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Warning);
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("Attenzione: l'abbinamento di una cartella ad un Pagatore o Beneficiario "
                            "può avvenire soltanto dopo che la scheda è stata inserita in archivio."));
    QVERIFY(m_services->dialogsShown.isEmpty());

    QList<TRecord> records;
    for (int i = 1; i <= 7; ++i)
        records << card(QStringLiteral("Scheda%1").arg(i));
    WriteRegistry(archive(), records);
    // Loads record 7 so the folder takes its number.
    command(QStringLiteral("cmdUltimo"))->click();
    // Drops what the navigation recorded, so the checks below see only the folder command.
    m_services->clear();
    QString mode;
    m_services->dialogHandlers << [&](QDialog& d) {
        mode = d.findChild<QLabel*>(QStringLiteral("lblMemory"))->text();
        d.findChild<QPushButton*>(QStringLiteral("btnApriCartella"))->click();
        return d.result();
    };
    cartella->click();
    // The folder is the archive's name plus the record number, Anagrafica_7 here; the dialog's
    // open button creates it and then opens it.
    const QString folder = m_services->folder + QStringLiteral("Anagrafica_7");
    QCOMPARE(m_services->dialogsShown, QStringList{"TfrmCartella"});
    QCOMPARE(mode, QStringLiteral("7"));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(m_services->opened, QStringList{folder});
    QVERIFY(m_services->boxes.isEmpty());
    QVERIFY(m_editor->findChildren<QDialog*>().isEmpty());
}

void TestAnagrafica::attachments()
{
    // The path has blanks around it; the dialog receives it trimmed, and so does the editor after
    // Apply.
    m_editor->lblFile01->setText(QStringLiteral(" /doc/primo.pdf "));
    m_editor->lblDesc01->setText(QStringLiteral("primo"));
    m_editor->lblDesc02->setText(QStringLiteral("secondo senza file"));
    QStringList seen;
    // The next file chooser answers with this path, which btnSfoglia03 takes.
    m_services->fileAnswers << QStringLiteral("/doc/terzo file.odt");
    m_services->dialogHandlers << [&](QDialog& d) {
        auto find = [&](const char* name) { return d.findChild<QWidget*>(QLatin1String(name)); };
        // Collects the mode label, the first path and whether each open button is enabled: only a
        // slot with a file can be opened, and a description alone is not enough.
        seen << d.findChild<QLabel*>(QStringLiteral("lblMemory"))->text()
             << static_cast<QLineEdit*>(find("txtFile01"))->text()
             << QString::number(find("btnApri01")->isEnabled())
             << QString::number(find("btnApri02")->isEnabled());
        static_cast<QPushButton*>(find("btnSfoglia03"))->click();
        static_cast<QLineEdit*>(find("txtDesc03"))->setText(QStringLiteral("terzo"));
        static_cast<QPushButton*>(find("btnApplica"))->click();
        return d.result();
    };
    command(QStringLiteral("cmdFile"))->click();
    QCOMPARE(m_services->dialogsShown, QStringList{"TfrmAllegaCartella"});
    QCOMPARE(seen, QStringList({"anagrafica", "/doc/primo.pdf", "1", "0"}));
    QCOMPARE(m_editor->lblFile01->text(), QStringLiteral("/doc/primo.pdf"));
    QCOMPARE(m_editor->lblDesc02->text(), QStringLiteral("secondo senza file"));
    QCOMPARE(m_editor->lblFile03->text(), QStringLiteral("/doc/terzo file.odt"));
    QCOMPARE(m_editor->lblDesc03->text(), QStringLiteral("terzo"));
    QVERIFY(!QFile::exists(archive()));  // nothing stored until the card is saved

    fillNames();
    // The attachment reaches the archive only with the card's save.
    command(QStringLiteral("cmdSalva"))->click();
    const TRecord r = ReadOneRecord(archive(), kRegistryLayout, 1);
    QCOMPARE(r.get(QStringLiteral("File03")), QStringLiteral("/doc/terzo file.odt"));
    QCOMPARE(r.get(QStringLiteral("Desc03")), QStringLiteral("terzo"));
    QVERIFY(m_editor->findChildren<QDialog*>().isEmpty());
}

void TestAnagrafica::cardReportRows()
{
    // Each field's text is its own name with a blank on each side, so the values show both the
    // trimming and which fields each row joins.
    TRegistryTexts texts;
    const QStringList names = kRegistryLayout.names();
    for (const QString& name : names)
        texts.insert(name, QStringLiteral(" ") + name + QStringLiteral(" "));
    const TCardReport report =
        RegistryCardReport(texts, QDateTime(QDate(2026, 3, 5), QTime(8, 7, 6)));
    QCOMPARE(report.title, QStringLiteral("SCHEDA ANAGRAFICA"));
    // The footer formats the time passed in, not the scripted clock.
    QCOMPARE(report.footer, QStringLiteral("Stampa eseguita in data 05/03/2026 alle ore 08:07:06"));
    QCOMPARE(report.style.titleBack, OrangeTealCardStyle().titleBack);
    QCOMPARE(report.style.rows, TCardRowStyle::Titled);
    QStringList labels;
    QStringList values;
    for (const TCardRow& row : report.rows) {
        labels << row.label;
        values << row.value;
    }
    QCOMPARE(labels, kPrintedLabels);
    // Fields are joined with two blanks and short captions, such as the card number after N. with
    // its expiry, or the amounts after a euro sign.
    QCOMPARE(values, QStringList({
        "Cognome Nome", "DataNasc", "ComuneNasc ProvNasc", "Sesso  Stato civile: Stato",
        "Recapito", "Indirizzo", "ComuneRes ProvRes", "Professione", "TelCasa", "TelUff",
        "TelCel", "Fax", "Email", "CodFisc", "Iva", "N. Carta  Scadenza: ScadeCarta",
        "Iban  -  Intestatario C/C: Intestatario", "Tipo: TipoDoc  N. NumDoc  Scadenza: DataSca",
        "Codice", "Categoria  Zona: Zona", "Prodotti", "Acquisto  Importo rata: € Rata",
        "Importo: € Totale  Decorrenza: Decorrenza  Scadenza: Scadenza", "Note"}));
    // The fields the card leaves out.
    for (const QString& field : {"Familiari", "Qualifiche", "Banca", "Pagamento", "EnteRil",
                                 "DataRil", "Preavviso", "Frazionamento", "File01", "Desc01"})
        QVERIFY2(!values.join(QLatin1Char('|')).contains(field), qPrintable(field));
}

void TestAnagrafica::printedCard()
{
    // The scripted services answer yes to the print prompt and write the PDF to a temporary path.
    m_services->printAnswer = true;
    m_services->printFile = QDir::tempPath() + QStringLiteral("/contavia_scheda_%1.pdf");
    fillNames();
    m_editor->txtCarta->setText(QStringLiteral("4111111111111111"));
    m_editor->txtRata->setText(QStringLiteral("150,25"));
    m_editor->txtNote->setText(QString::fromUtf8("Cliente dal 2019, àèìòù"));
    command(QStringLiteral("cmdStampa"))->click();

    QCOMPARE(m_services->printedFiles.size(), 1);
    // An unsaved card is offered as the nuova file in the documents folder.
    QCOMPARE(m_services->proposedFiles,
             QStringList{m_services->documents + QStringLiteral("/Scheda anagrafica nuova.pdf")});
    QVERIFY(m_services->boxes.isEmpty());
    // ReadPdf gives each page's size and text, so the orientation and the content are checked on
    // the printed file itself.
    const QList<TPdfPage> pages = ReadPdf(m_services->printedFiles.first());
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().size.height() > pages.first().size.width());  // portrait
    const QString text = pages.first().text;
    QVERIFY(text.contains(QStringLiteral("SCHEDA ANAGRAFICA")));
    for (const QString& label : kPrintedLabels)
        QVERIFY2(text.contains(label), qPrintable(label));
    QVERIFY(text.contains(QStringLiteral("Rossi Mario")));
    QVERIFY(text.contains(QStringLiteral("N. 4111111111111111")));
    QVERIFY(text.contains(QStringLiteral("Importo rata: € 150,25")));
    QVERIFY(text.contains(QString::fromUtf8("Cliente dal 2019, àèìòù")));
    // The print time comes from the scripted clock.
    QVERIFY(text.contains(QStringLiteral("Stampa eseguita in data 14/12/2026 alle ore 10:30:00")));
    QVERIFY(!QFile::exists(archive()));  // what is on screen, saved or not
    // Removes the printed file from the temporary folder.
    QFile::remove(m_services->printedFiles.first());
}

void TestAnagrafica::helpHintsAndDialogs()
{
    QString title;
    // Reads the guide's title, then closes the guide with Rejected.
    m_services->dialogHandlers << [&](QDialog& d) {
        title = d.findChild<QLabel*>(QStringLiteral("lblTitolo"))->text();
        return int(QDialog::Rejected);
    };
    command(QStringLiteral("cmdGuida"))->click();
    QCOMPARE(m_services->dialogsShown, QStringList{"TfrmGuida"});
    QCOMPARE(title, QStringLiteral("Anagrafica Pagatori e Beneficiari."));

    auto* panInfo = m_editor->findChild<QLabel*>(QStringLiteral("panInfo"));
    // An enter event on a command puts its hint in panInfo, and a mouse move over a section frame
    // empties it.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(command(QStringLiteral("cmdCartella")), &enter);
    QCOMPARE(panInfo->text(), QStringLiteral("Gestisci la cartella abbinata alla scheda corrente."));
    QCoreApplication::sendEvent(command(QStringLiteral("btnCarta")), &enter);
    QCOMPARE(panInfo->text(), QStringLiteral("Controlla il numero di carta di credito."));
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(m_editor->findChild<QWidget*>(QStringLiteral("shpSezione02")), &move);
    QCOMPARE(panInfo->text(), QString());

    // The search, the export and the instalments each open their screen;
    // closed at once, they leave the card as it was.
    fillNames();
    // Each of these commands opens a single screen and shows no box.
    const QList<std::pair<QString, QString>> screens{{"cmdTrova", "TfrmTrovaClienti"},
                                                     {"cmdEsporta", "TfrmExpClienti"},
                                                     {"cmdScaduti", "TfrmDaRinnovare"}};
    for (const auto& [name, screen] : screens) {
        // Clears what the previous command recorded.
        m_services->clear();
        command(name)->click();
        QCOMPARE(m_services->dialogsShown, QStringList{screen});
        QVERIFY(m_services->boxes.isEmpty());
    }
    // The card on screen is unchanged after the three screens.
    QCOMPARE(m_editor->txtCognome->text(), QStringLiteral("Rossi"));
    QCOMPARE(m_editor->lblPosizione->text(), QString());
}

QTEST_MAIN(TestAnagrafica)
#include "test_anagrafica.moc"
