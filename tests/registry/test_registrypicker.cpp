/*
 * Opens the registry picker, TfrmTrovaClienti, from the movement and causale editors that TScreens
 * builds, either through their import buttons or by asking for the shared picker dialog with a
 * mode name. It then checks which inputs a picked card overwrites. Every input first holds a
 * sentinel, so a field written outside the mode's set shows as changed. The card's position, the
 * optUscita choice and the files on disk must all come through untouched.
 */
#include "causali/causali.h"
#include "ui/dialogs.h"
#include "movements/movimenti.h"
#include "registry/trovaclienti.h"
#include "registryfixture.h"
#include "scriptedservices.h"
#include "app/screens.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using TFieldTexts = QMap<QString, QString>;

// The registry picker as the movement and causale editors reach it: through
// their import buttons and the dialogs the shell registers at start-up.
class TestRegistryPicker : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void copiesExactlyItsFields_data();
    void copiesExactlyItsFields();

private:
    QString archive() const { return m_services->folder + QStringLiteral("Anagrafica.pro"); }

    TScriptedServices* m_services = nullptr;
    TScreens* m_screens = nullptr;
};

namespace {

// Every text input of the editor's own window, by name, with its text.
TFieldTexts editorTexts(QWidget* editor)
{
    TFieldTexts texts;
    for (QLineEdit* edit : editor->findChildren<QLineEdit*>()) {
        // Edits inside other top-level windows and unnamed edits are left out, so the keys are the
        // editor's own named inputs.
        if (edit->window() == editor->window() && !edit->objectName().isEmpty())
            texts.insert(edit->objectName(), edit->text());
    }
    return texts;
}

} // namespace

void TestRegistryPicker::init()
{
    m_services = new TScriptedServices;
    QCursor::setPos(QPoint(5000, 5000));
    m_screens = new TScreens;  // registers the shared dialogs, as at start-up
    // Names a movement file in the folder; the test ends by checking that it was never created.
    m_screens->movimenti->lblFile->setText(m_services->folder + QStringLiteral("2024.eur"));
}

void TestRegistryPicker::cleanup()
{
    delete m_screens;
    delete m_services;
}

void TestRegistryPicker::copiesExactlyItsFields_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("button");  // empty: the mode is asked for by name
    QTest::addColumn<QString>("mode");
    QTest::addColumn<TFieldTexts>("copied");
    const TFieldTexts payer{{"txtPagatore", "Rossi Mario"},
                            {"txtRecapitoPag", "333 1234567"},
                            {"txtCodFisc", "RSSMRA80A01H501U"},
                            {"txtPartitaIva", "01234567890"},
                            {"txtCategoria", "Fornitori"},
                            {"txtEmail", "mario@rossi.it"}};
    const TFieldTexts beneficiary{{"txtBeneficiario", "Rossi Mario"},
                                  {"txtRecapitoBen", "333 1234567"}};
    // Payer modes copy six fields, with surname and name joined into the payer; beneficiary modes
    // copy only the name and the contact.
    QTest::newRow("movement payer") << "movimenti" << "impPagatore" << "movimenti_pagatore" << payer;
    QTest::newRow("movement beneficiary")
        << "movimenti" << "impBeneficiario" << "movimenti_beneficiario" << beneficiary;
    QTest::newRow("causale payer") << "causali" << "impPagatore" << "causali_pagatore" << payer;
    QTest::newRow("causale beneficiary")
        << "causali" << "impBeneficiario" << "causali_beneficiario" << beneficiary;
    // A mode no button sends, and the registry's own mode on a movement card, both copy nothing.
    QTest::newRow("unknown mode") << "movimenti" << "" << "altro" << TFieldTexts{};
    QTest::newRow("registry mode over a movement card")
        << "movimenti" << "" << "clienti" << TFieldTexts{};
}

void TestRegistryPicker::copiesExactlyItsFields()
{
    QFETCH(QString, editor);
    QFETCH(QString, button);
    QFETCH(QString, mode);
    QFETCH(TFieldTexts, copied);
    // Card 2 also holds fields whose names the target cards share
    // (notes, payment), which no mode copies.
    WriteRegistry(archive(),
                  {RegistryCard({{"Cognome", "Verdi"}, {"Nome", "Anna"}}),
                   RegistryCard({{"Cognome", "Rossi"}, {"Nome", "Mario"},
                                 {"Recapito", "333 1234567"}, {"CodFisc", "RSSMRA80A01H501U"},
                                 {"Iva", "01234567890"}, {"Categoria", "Fornitori"},
                                 {"Email", "mario@rossi.it"}, {"Note", "nota anagrafica"},
                                 {"Pagamento", "Contanti"}, {"TelCasa", "011 555"},
                                 {"Codice", "C-7"}})});
    // The data row chooses the editor that receives the pick.
    TCardEditor* target = editor == QLatin1String("movimenti")
                              ? static_cast<TCardEditor*>(m_screens->movimenti)
                              : static_cast<TCardEditor*>(m_screens->causali);
    target->show();
    QVERIFY(QTest::qWaitForWindowExposed(target));

    // Every input holds a sentinel; the card is stored as number 7.
    for (QLineEdit* edit : target->findChildren<QLineEdit*>()) {
        if (edit->window() == target->window())
            edit->setText(QStringLiteral("prima ") + edit->objectName());
    }
    // Position 7 and optUscita are set here so they can be checked unchanged after the pick.
    target->lblPosizione->setText(QStringLiteral("7"));
    auto* uscita = target->findChild<QAbstractButton*>(QStringLiteral("optUscita"));
    uscita->setChecked(true);
    // The before map keeps the sentinels, which expected then overlays with the copied texts.
    const TFieldTexts before = editorTexts(target);

    // With no button, the registered dialog is asked for by name and given the mode.
    auto trigger = [&] {
        if (button.isEmpty())
            QVERIFY(OpenDialog(kRegistryPickerDialog, target, mode));
        else
            target->findChild<QToolButton*>(button)->click();
    };
    RunModal<TfrmTrovaClienti>(*m_services, trigger, [&](TfrmTrovaClienti& s) {
        // The picker shows its mode and is parented to the editor that opened it; ross matches
        // Rossi alone.
        QCOMPARE(s.lblMemory->text(), mode);
        QCOMPARE(s.parentWidget(), target);
        s.txtCognome->setText(QStringLiteral("ross"));
        s.panAvvio->btnCerca->click();
        QCOMPARE(s.panContainer->rowCount(), 1);
        DoubleClickRow(s.panContainer->lstRecords, 0);
        QVERIFY(!s.isVisible());
    });
    // No dialog other than the picker was shown.
    QCOMPARE(m_services->dialogsShown, QStringList{"TfrmTrovaClienti"});

    TFieldTexts expected = before;
    for (auto it = copied.cbegin(); it != copied.cend(); ++it) {
        // A copied key missing from the editor's inputs fails, with its name in the message.
        QVERIFY2(expected.contains(it.key()), qPrintable(it.key()));
        expected.insert(it.key(), it.value());
    }
    const TFieldTexts after = editorTexts(target);
    // Every input is compared, so notes or payment overwritten from card 2 would show up here.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    QCOMPARE(target->lblPosizione->text(), QStringLiteral("7"));
    QVERIFY(uscita->isChecked());
    QVERIFY(m_services->boxes.isEmpty());
    // Picking saves neither the movement file nor the causale archive.
    QVERIFY(!QFile::exists(m_services->folder + QStringLiteral("2024.eur")));
    QVERIFY(!QFile::exists(m_services->folder + QStringLiteral("Causali.pro")));
}

QTEST_MAIN(TestRegistryPicker)
#include "test_registrypicker.moc"
