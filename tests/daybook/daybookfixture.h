#pragma once

// A year archive of movements with a date, a causale and a signed amount;
// every movement has the same payer and beneficiary.

#include "storage/layouts.h"
#include "storage/recordfile.h"

#include <QList>
#include <QString>

struct TMove {
    QString data;
    QString causale;
    QString totale;
};

inline const QString kMovePayer = QStringLiteral("Mario Rossi");
inline const QString kMoveBeneficiary = QStringLiteral("Studio Bianchi");

inline void WriteMoves(const QString& path, const QList<TMove>& moves)
{
    TRecordFile file(path, kMovementLayout.size());
    file.open();
    for (const TMove& m : moves) {
        TRecord record(kMovementLayout);
        record.set(QStringLiteral("Data"), m.data);
        record.set(QStringLiteral("Causale"), m.causale);
        record.set(QStringLiteral("Pagatore"), kMovePayer);
        record.set(QStringLiteral("Beneficiario"), kMoveBeneficiary);
        record.set(QStringLiteral("Totale"), m.totale);
        file.append(record);
    }
    file.close();
}
