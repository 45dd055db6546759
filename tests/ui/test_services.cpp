/*
 * Checks that OpenTargetUrl turns paths into file URLs and passes other targets through, and that
 * TMisc::Open, InstallPath and Today answer from the TScriptedServices built in the test: the
 * target is recorded, paths build on its folder and the date is fixed.
 */
#include "ui/services.h"
#include "scriptedservices.h"

#include <QtTest>

class TestServices : public QObject {
    Q_OBJECT
private slots:
    void openTargets_data();
    void openTargets();
    void openGoesThroughTheSeam();
};

void TestServices::openTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("localFile");
    QTest::newRow("path with blanks") << "/home/utente/Documenti/fattura marzo 2024.pdf" << "file"
                                      << "/home/utente/Documenti/fattura marzo 2024.pdf";
    // Paths starting with dashes or holding shell characters must map back to the same local path,
    // unchanged.
    QTest::newRow("path that looks like an option") << "/tmp/--help" << "file" << "/tmp/--help";
    QTest::newRow("path with shell characters") << "/tmp/a;b&c$(d).txt" << "file" << "/tmp/a;b&c$(d).txt";
    QTest::newRow("folder") << "/opt/Contavia/Anagrafica_3" << "file" << "/opt/Contavia/Anagrafica_3";
    // A target with a scheme keeps it, and toString must return the text unchanged.
    QTest::newRow("web") << "https://www.contavia.it" << "https" << "";
    QTest::newRow("mail") << "mailto:mario.rossi@posta.it" << "mailto" << "";
}

void TestServices::openTargets()
{
    QFETCH(QString, target);
    QFETCH(QString, scheme);
    QFETCH(QString, localFile);
    const QUrl url = OpenTargetUrl(target);
    QCOMPARE(url.scheme(), scheme);
    QCOMPARE(url.toLocalFile(), localFile);
    if (localFile.isEmpty())
        QCOMPARE(url.toString(), target);
}

void TestServices::openGoesThroughTheSeam()
{
    TScriptedServices services;
    TMisc::Open(QStringLiteral("/tmp/un file.pdf"));
    QCOMPARE(services.opened, QStringList{QStringLiteral("/tmp/un file.pdf")});
    QCOMPARE(InstallPath(QStringLiteral("2024.eur")), services.folder + QStringLiteral("2024.eur"));
    // Today takes its date from the services, so it is a fixed day, not the system date.
    QCOMPARE(Today(), QDate(2026, 12, 14));
}

QTEST_GUILESS_MAIN(TestServices)
#include "test_services.moc"
