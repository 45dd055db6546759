#pragma once

// What the tests of the export screens share: opening a screen through the
// command of its editor, and the file text written out piece by piece.

#include "filebytes.h"
#include "scriptedservices.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QPair>
#include <QToolButton>
#include <QtTest>
#include <functional>

// Clicks trigger, which must run the export screen TScreen modally; check
// runs on the shown screen, which then closes with its exit command.
template <typename TScreen>
void RunExportScreen(TScriptedServices& services, QAbstractButton* trigger,
                     const std::function<void(TScreen&)>& check)
{
    QVERIFY(trigger);
    bool ran = false;
    services.dialogHandlers << [&](QDialog& dialog) {
        auto& screen = dynamic_cast<TScreen&>(dialog);
        screen.show();
        QCoreApplication::processEvents();
        check(screen);
        ran = true;
        screen.cmdEsci->click();
        return screen.result();
    };
    trigger->click();
    QCOMPARE(services.dialogsShown.value(0),
             QString::fromLatin1(TScreen::staticMetaObject.className()));
    QVERIFY(ran);
}

// The file text up to the header row, for a worksheet of that name.
QByteArray ExpectedExportHead(const QByteArray& sheetName);
// The header row: each column's Windows-1252 text and width.
QByteArray ExpectedHeaderRow(const QList<QPair<QByteArray, int>>& headers);
// A data cell as written: a text cell unless made by ExpectedAmount.
struct TExpectedCell {
    TExpectedCell(const char* text) : TExpectedCell(QByteArray(text)) {}
    TExpectedCell(const QByteArray& text);
    QByteArray written;
};
// An amount cell: its Windows-1252 text and its value with a point ("-12.5").
TExpectedCell ExpectedAmount(const QByteArray& text, const QByteArray& value);
// A date cell: its Windows-1252 text and the day's number (days since 30/12/1899).
TExpectedCell ExpectedDate(const QByteArray& text, int day);
// A row of cells as written.
QByteArray ExpectedRow(const QList<TExpectedCell>& cells);
// What closes the file text.
inline constexpr char kExpectedExportEnd[] = "</table></body></html>";
