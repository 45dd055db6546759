/*
 * Drives the movements, registry and causali card editors over an archive file holding one stored
 * record, written by open together with the editor's layout and field names. Each test types into
 * the first field, fills the required fields or leaves the last one out, scripts one answer and
 * then presses a toolbar command or loads a card. It then checks the question asked, what the
 * typed field shows, how many records the archive holds by its byte size, and whether the editor
 * is still visible. Further cases check that rewriting an amount into its full form is no change,
 * and that an unreadable amount blocks the save with a warning.
 */
#include "causali/causali.h"
#include "ui/cardeditor.h"
#include "storage/layouts.h"
#include "storage/listlines.h"
#include "movements/movimenti.h"
#include "registry/anagrafica.h"
#include "scriptedservices.h"

#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>

// The three card editors never drop a changed card without asking, and
// never store a damaged amount as 0,00.
class TestUnsavedCards : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void changedCardAsks_data();
    void changedCardAsks();
    void normalisedAmountIsNoChange_data();
    void normalisedAmountIsNoChange();
    void damagedAmountStopsTheSave_data();
    void damagedAmountStopsTheSave();

private:
    // Shows the named editor over an archive holding one stored card, whose
    // amount field holds amount.
    void open(const QString& editor, const QString& amount = QStringLiteral("10,00"));
    // Inputs are found by object name, "txt" followed by the field name; findChild gives null if
    // none matches.
    QLineEdit* input(const QString& field) const
    {
        return m_editor->findChild<QLineEdit*>(QStringLiteral("txt") + field);
    }
    void click(const QString& command)
    {
        // command must be the objectName of one of the editor's QToolButton children.
        m_editor->findChild<QToolButton*>(command)->click();
    }
    QByteArray archiveBytes() const;

    TScriptedServices* m_services = nullptr;
    // Owns the editor under test; cleanup resets it before deleting the scripted services.
    std::unique_ptr<TCardEditor> m_editor;
    // Of the editor open.
    const TRecordLayout* m_layout = nullptr;
    QString m_archive;
    QString m_typedField;      // the first field, which the tests type into
    QString m_amountField;
    // A check that must fail leaves the last of these empty.
    QStringList m_required;    // the other fields a save needs, the last one checked last
};

namespace {

const QString kTyped = QStringLiteral("Scheda nuova");
const QString kStored = QStringLiteral("Scheda in archivio");

} // namespace

void TestUnsavedCards::init()
{
    m_services = new TScriptedServices;
    // Parks the mouse pointer at a far point before each test, away from where the editors appear.
    QCursor::setPos(QPoint(5000, 5000));
}

void TestUnsavedCards::cleanup()
{
    m_editor.reset();
    delete m_services;
}

void TestUnsavedCards::open(const QString& editor, const QString& amount)
{
    // Only the movements editor is given its archive, through lblFile; the registry and causali
    // editors get no path here, so their archives are written into the scripted folder under these
    // names.
    if (editor == QLatin1String("movimenti")) {
        auto* movimenti = new TfrmMovimenti;
        m_archive = m_services->folder + QStringLiteral("2024.eur");
        movimenti->lblFile->setText(m_archive);
        m_editor.reset(movimenti);
        m_layout = &kMovementLayout;
        m_typedField = QStringLiteral("Causale");
        m_amountField = QStringLiteral("Importo");
        m_required = {QStringLiteral("DataSca"), QStringLiteral("Pagatore"),
                      QStringLiteral("Beneficiario")};
    } else if (editor == QLatin1String("anagrafica")) {
        m_editor = std::make_unique<TfrmAnagrafica>();
        m_archive = m_services->folder + QStringLiteral("Anagrafica.pro");
        m_layout = &kRegistryLayout;
        // A company's card may have no first name: the surname is the one required.
        m_typedField = QStringLiteral("Nome");
        m_amountField = QStringLiteral("Rata");
        m_required = {QStringLiteral("Cognome")};
    } else {
        m_editor = std::make_unique<TfrmCausali>();
        m_archive = m_services->folder + QStringLiteral("Causali.pro");
        m_layout = &kCausaleLayout;
        m_typedField = QStringLiteral("Causale");
        m_amountField = QStringLiteral("Importo");
        m_required = {QStringLiteral("Pagatore"), QStringLiteral("Beneficiario")};
    }
    // One record: the typed field holds kStored, the amount field holds amount, and each required
    // field a date, so the archive starts exactly one layout size long.
    TRecord stored(*m_layout);
    stored.set(m_typedField, kStored);
    stored.set(m_amountField, amount);
    for (const QString& field : m_required)
        stored.set(field, QStringLiteral("01/01/2024"));
    QFile file(m_archive);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(stored.bytes());
    file.close();

    // Waiting for exposure and activating the window lets setFocus deliver focus events, which the
    // amount normalisation depends on.
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    m_editor->activateWindow();
}

QByteArray TestUnsavedCards::archiveBytes() const
{
    QFile file(m_archive);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestUnsavedCards::changedCardAsks_data()
{
    // A card typed into (and filled for a save to pass, or not) meets a
    // command that would replace it; the scripted answer says what to do.
    QTest::addColumn<QString>("editor");
    // "load" calls loadCard(1), the path a search or picker takes; records is the archive's record
    // count afterwards and open whether the editor is still visible.
    QTest::addColumn<QString>("action");  // a command, or "load" as a search or picker loads
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("answer");  // TAnswer
    QTest::addColumn<QString>("after");   // the typed field afterwards: typed, new or stored
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("open");
    const int yes = int(TAnswer::Yes);
    const int no = int(TAnswer::No);
    const int cancel = int(TAnswer::Cancel);
    for (const char* editor : {"movimenti", "anagrafica", "causali"}) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", editor, name) << QString::fromLatin1(editor);
        };
        // An unchanged card asks no question, whatever the scripted answer.
        row("Nuovo, unchanged") << "cmdNuovo" << false << false << no << "new" << 1 << true;
        row("Nuovo, Annulla") << "cmdNuovo" << true << true << cancel << "typed" << 1 << true;
        row("Nuovo, No") << "cmdNuovo" << true << true << no << "new" << 1 << true;
        row("Nuovo, Sì") << "cmdNuovo" << true << true << yes << "new" << 2 << true;
        // The last required field stays empty, so Sì runs a check that fails and the typed card
        // stays, unsaved.
        row("Nuovo, Sì, check fails") << "cmdNuovo" << true << false << yes << "typed" << 1 << true;
        row("Avanti, unchanged") << "cmdAvanti" << false << false << no << "stored" << 1 << true;
        row("Avanti, No") << "cmdAvanti" << true << true << no << "stored" << 1 << true;
        row("Ultimo, Annulla") << "cmdUltimo" << true << true << cancel << "typed" << 1 << true;
        // Saved as card 2, the last: there is no next card to move to.
        row("Avanti, Sì") << "cmdAvanti" << true << true << yes << "typed" << 2 << true;
        row("load, Annulla") << "load" << true << true << cancel << "typed" << 1 << true;
        // The typed card is saved as card 2, then card 1 is loaded, so the stored text shows.
        row("load, Sì") << "load" << true << true << yes << "stored" << 2 << true;
        row("Esci, unchanged") << "cmdEsci" << false << false << no << "new" << 1 << false;
        row("Esci, Annulla") << "cmdEsci" << true << true << cancel << "typed" << 1 << true;
        // No closes the editor without saving and leaves the typed text in place.
        row("Esci, No") << "cmdEsci" << true << true << no << "typed" << 1 << false;
        row("Esci, Sì, check fails") << "cmdEsci" << true << false << yes << "typed" << 1 << true;
    }
}

void TestUnsavedCards::changedCardAsks()
{
    QFETCH(QString, editor);
    QFETCH(QString, action);
    QFETCH(bool, typed);
    QFETCH(bool, complete);
    QFETCH(int, answer);
    QFETCH(QString, after);
    QFETCH(int, records);
    QFETCH(bool, open);
    this->open(editor);
    if (typed)
        QTest::keyClicks(input(m_typedField), kTyped);
    if (complete) {
        for (const QString& field : m_required)
            input(field)->setText(QStringLiteral("20/12/2026"));
    } else if (typed) {
        // With the last field left out, movements fills DataSca and Pagatore only, and the
        // registry, whose list has one entry, fills none.
        for (const QString& field : m_required.first(m_required.size() - 1))
            input(field)->setText(QStringLiteral("20/12/2026"));
    }
    QCOMPARE(m_editor->isCardChanged(), typed);
    // The single scripted answer is taken by the one question a changed card raises.
    m_services->questionAnswers = {TAnswer(answer)};

    if (action == QLatin1String("load"))
        m_editor->loadCard(1);
    else
        click(action);

    // The question is asked exactly once when the card was typed into, and never otherwise.
    QCOMPARE(m_services->questions,
             typed ? QStringList{QStringLiteral("La scheda è stata modificata. Salvare le modifiche?")}
                   : QStringList());
    const QString expected = after == QLatin1String("typed")    ? kTyped
                             : after == QLatin1String("stored") ? kStored
                                                                : QString();
    QCOMPARE(input(m_typedField)->text(), expected);
    // For example, after a save the archive holds two records, twice the layout size.
    QCOMPARE(archiveBytes().size(), records * m_layout->size());
    QCOMPARE(m_editor->isVisible(), open);
    if (typed && TAnswer(answer) == TAnswer::Yes && !complete) {
        // The failed check said why, and the card is still the changed one.
        QCOMPARE(m_services->lastBox().kind, TBoxKind::Warning);
        QVERIFY(m_editor->isCardChanged());
    }
    if (typed && TAnswer(answer) == TAnswer::Yes && complete) {
        // Card 2 is the one just saved, and saving clears the changed state.
        const TRecord saved = ReadOneRecord(m_archive, *m_layout, 2);
        QCOMPARE(saved.get(m_typedField), kTyped);
        QVERIFY(!m_editor->isCardChanged());
    }
}

void TestUnsavedCards::normalisedAmountIsNoChange_data()
{
    QTest::addColumn<QString>("editor");
    for (const char* editor : {"movimenti", "anagrafica", "causali"})
        QTest::newRow(editor) << QString::fromLatin1(editor);
}

void TestUnsavedCards::normalisedAmountIsNoChange()
{
    // A stored amount in a short form is rewritten when its input is left:
    // the card is still the one loaded.
    QFETCH(QString, editor);
    // "12,5" is shown as stored; moving focus into the amount and out again rewrites it as "12,50"
    // without marking the card changed, so Nuovo asks nothing and shows an empty card.
    open(editor, QStringLiteral("12,5"));
    click(QStringLiteral("cmdPrimo"));
    QLineEdit* amount = input(m_amountField);
    QCOMPARE(amount->text(), QStringLiteral("12,5"));
    amount->setFocus();
    input(m_typedField)->setFocus();
    QCOMPARE(amount->text(), QStringLiteral("12,50"));
    QVERIFY(!m_editor->isCardChanged());
    click(QStringLiteral("cmdNuovo"));
    QVERIFY(m_services->questions.isEmpty());
    QCOMPARE(input(m_typedField)->text(), QString());
}

void TestUnsavedCards::damagedAmountStopsTheSave_data()
{
    QTest::addColumn<QString>("editor");
    // The caption is the amount field's name inside the warning, which differs for the registry.
    QTest::addColumn<QString>("caption");
    QTest::newRow("movimenti") << "movimenti" << "Importo";
    QTest::newRow("anagrafica") << "anagrafica" << "Importo rata";
    QTest::newRow("causali") << "causali" << "Importo";
}

void TestUnsavedCards::damagedAmountStopsTheSave()
{
    QFETCH(QString, editor);
    QFETCH(QString, caption);
    // With two commas, "12,3,4" is no amount; Salva shows one warning naming the caption and the
    // raw text, puts focus on the amount, keeps its text and leaves the archive unchanged.
    open(editor, QStringLiteral("12,3,4"));
    const QByteArray before = archiveBytes();
    click(QStringLiteral("cmdPrimo"));
    QLineEdit* amount = input(m_amountField);
    QCOMPARE(amount->text(), QStringLiteral("12,3,4"));
    click(QStringLiteral("cmdSalva"));
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Warning);
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("Attenzione: il campo ") + caption +
                 QStringLiteral(" contiene un importo non valido (12,3,4).\n\r\n\rPer poter salvare la "
                                "scheda è necessario indicare un importo valido, ad esempio 1234,50."));
    QVERIFY(amount->hasFocus());
    QCOMPARE(amount->text(), QStringLiteral("12,3,4"));
    QCOMPARE(archiveBytes(), before);
}

// Builds the application and runs every private slot; the moc include serves the Q_OBJECT class
// declared in this file.
QTEST_MAIN(TestUnsavedCards)
#include "test_unsavedcards.moc"
