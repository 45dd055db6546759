#pragma once

// Registry archives for the tests: cards from a few named fields, written
// straight into Anagrafica.pro, and a way to drive a modal screen through
// the scripted services.

#include "storage/layouts.h"
#include "scriptedservices.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFile>
#include <QMap>
#include <QtTest>

// A card with a name and the instalment fields a saved card always has,
// then the given fields on top.
inline TRecord RegistryCard(const QMap<QString, QString>& fields)
{
    TRecord r(kRegistryLayout);
    r.set(QStringLiteral("Cognome"), QStringLiteral("Rossi"));
    r.set(QStringLiteral("Nome"), QStringLiteral("Mario"));
    r.set(QStringLiteral("Decorrenza"), QStringLiteral("01/01/2024"));
    r.set(QStringLiteral("Scadenza"), QStringLiteral("01/01/2030"));
    r.set(QStringLiteral("Preavviso"), QStringLiteral("0"));
    r.set(QStringLiteral("Totale"), QStringLiteral("0,00"));
    r.set(QStringLiteral("Rata"), QStringLiteral("0,00"));
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        r.set(it.key(), it.value());
    return r;
}

// Puts bytes into a field as they are (blanks and all), length byte first.
inline void SetRawField(TRecord& record, const QString& field, const QByteArray& bytes)
{
    const int index = kRegistryLayout.indexOf(field);
    QVERIFY(index >= 0 && bytes.size() <= kRegistryLayout.width(index));
    const int offset = kRegistryLayout.offset(index);
    record.bytes()[offset] = char(bytes.size());
    record.bytes().replace(offset + 1, bytes.size(), bytes);
}

// Writes the records, then tail (a record cut short, say).
inline void WriteRegistry(const QString& path, const QList<TRecord>& records,
                          const QByteArray& tail = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const TRecord& r : records)
        file.write(r.bytes());
    file.write(tail);
}

// Answers the next modal with body run on the shown screen of type T, then
// runs trigger; checks that the screen was shown and body ran.
template <typename T>
void RunModal(TScriptedServices& services, const std::function<void()>& trigger,
              const std::function<void(T&)>& body)
{
    bool ran = false;
    services.dialogHandlers.append([&](QDialog& dialog) {
        auto* screen = dynamic_cast<T*>(&dialog);
        if (!screen)
            return int(QDialog::Rejected);
        screen->show();
        if (!QTest::qWaitForWindowExposed(screen))
            return int(QDialog::Rejected);
        QCoreApplication::processEvents();
        body(*screen);
        ran = true;
        return screen->result();
    });
    trigger();
    QVERIFY(ran);
}

template <typename T>
void RunModal(TScriptedServices& services, QAbstractButton* button,
              const std::function<void(T&)>& body)
{
    QVERIFY(button);
    RunModal<T>(services, [button] { button->click(); }, body);
}

// Selects a row with the mouse and double-clicks it.
inline void DoubleClickRow(QAbstractItemView* view, int row)
{
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}
