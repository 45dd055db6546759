/*
 * Checks shared by the search screens' tests: they drive TSearchDialog through its panels' buttons
 * and judge the outcome from what TScriptedServices recorded or from the printed PDF read back. A
 * QCOMPARE or QVERIFY that fails returns only from the function it is in, so each public check
 * closes the search after its checks.
 */
#include "listchecks.h"

#include "ui/listscreen.h"
#include "pdftext.h"
#include "scriptedservices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// services.boxes must be empty beforehand, since exactly one box is expected after the click.
void checkFailure(const TScriptedServices& services, TSearchDialog& search, QLineEdit* edit,
                  const QString& text)
{
    edit->setText(text);
    search.panAvvio->btnCerca->click();
    QCOMPARE(services.boxes.size(), 1);
    QCOMPARE(services.lastBox().kind, TBoxKind::Plain);
    QCOMPARE(services.lastBox().text, kArchiveFailure);
    QVERIFY(search.panAvvio->isVisible());
    QVERIFY(!search.panAvvio->lblAttendere->isVisible());
    QCOMPARE(edit->text(), text);
}

} // namespace

void CheckSearchFailure(const TScriptedServices& services, TSearchDialog& search,
                        QLineEdit* edit, const QString& text)
{
    checkFailure(services, search, edit, text);
    search.reject();
}

void PrintIntoPdf(TScriptedServices& services)
{
    services.printAnswer = true;
    // printDialog fills "%1" with the print's number, so the first print goes to lista1.pdf.
    services.printFile = services.folder + QStringLiteral("lista%1.pdf");
}

void SearchAndPrint(TSearchDialog& search)
{
    search.panAvvio->btnCerca->click();
    search.panContainer->btnStampa->click();
    // Visibility is read before reject and checked after it, so a failing check still leaves the
    // search closed.
    const bool open = search.isVisible();
    search.reject();
    QVERIFY(open);
}

void CheckPrintedList(const TScriptedServices& services, const QString& title,
                      const QStringList& inOrder)
{
    QCOMPARE(services.printedFiles.size(), 1);
    const QList<TPdfPage> pages = ReadPdf(services.printedFiles.first());
    QCOMPARE(pages.size(), 1);
    // Landscape: the page is wider than it is tall.
    QVERIFY(pages.first().size.width() > pages.first().size.height());
    const QString text = pages.first().text;
    QVERIFY(text.contains(title));
    const QString missing = MissingInOrder(text, inOrder);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}
