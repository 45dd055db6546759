/*
 * Writes year archives of movement records for the statistics tests: one record per TMovementRow,
 * in the order given, with every field of kMovementLayout filled from the row's direction, date,
 * amount and settled flag.
 */
#pragma once

// Year archives written for the statistics tests.

#include "storage/layouts.h"
#include "storage/recordfile.h"

#include <QString>
#include <initializer_list>

struct TMovementRow {
    bool income;
    QString data;
    QString importo;
    bool saldato = false;
};

inline void WriteMovements(const QString& path, std::initializer_list<TMovementRow> rows)
{
    TRecordFile file(path, kMovementLayout.size());
    file.open();
    for (const TMovementRow& row : rows) {
        TRecord record(kMovementLayout);
        record.set(QStringLiteral("Entrata"), row.income ? kFlagYes : kFlagNo);
        record.set(QStringLiteral("Uscita"), row.income ? kFlagNo : kFlagYes);
        record.set(QStringLiteral("Data"), row.data);
        record.set(QStringLiteral("Causale"), QStringLiteral("Prova"));
        record.set(QStringLiteral("Importo"), row.importo);
        // Totale holds the amount signed by direction, so an income of 10,40 is stored as +10,40
        // and an expense of 15,00 as -15,00.
        record.set(QStringLiteral("Totale"),
                   (row.income ? QStringLiteral("+") : QStringLiteral("-")) + row.importo);
        record.set(QStringLiteral("Saldato"), row.saldato ? kFlagYes : kFlagNo);
        file.append(record);
    }
    file.close();
}
