/*
 * Builds movement records for the tests by laying the caller's fields over one fixed set of
 * defaults, and writes a list of them back to back into an archive file.
 */
#pragma once

// Movement records for the list screen tests: sensible defaults, with the
// fields a test cares about given by name.

#include "storage/layouts.h"

#include <QFile>
#include <QList>
#include <QMap>
#include <QtTest>

inline TRecord Movement(const QMap<QString, QString>& fields)
{
    const QMap<QString, QString> defaults{
        {"Entrata", kFlagYes},        {"Uscita", kFlagNo},         {"Data", "10/01/2024"},
        {"Causale", "Movimento"},     {"DataSca", "31/01/2024"},   {"Preavviso", "0"},
        {"Importo", "10,00"},         {"Totale", "+10,00"},        {"Pagatore", "Pagatore"},
        {"Beneficiario", "Beneficiario"}, {"Saldato", kFlagNo},
    };
    TRecord record(kMovementLayout);
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        record.set(it.key(), it.value());
    // The caller's fields are set after the defaults, so a name given in both takes the caller's
    // value; names missing from the defaults keep whatever the layout starts with.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        record.set(it.key(), it.value());
    return record;
}

inline void WriteMovements(const QString& path, const QList<TRecord>& records)
{
    QFile file(path);
    // On a failed open QVERIFY records the failure and returns from this helper, so nothing is
    // written.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The records are written one after another with nothing between them, so the file holds
    // exactly these records in list order.
    for (const TRecord& r : records)
        file.write(r.bytes());
}

