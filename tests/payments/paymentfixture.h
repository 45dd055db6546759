#pragma once

// Year archives, registry cards and the register of bank files made in the
// scripted installation folder, for the payment tests.

#include "storage/layouts.h"
#include "storage/recordfile.h"
#include "ui/services.h"
#include "filebytes.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// A movement of a year archive.
struct TMovementSpec {
    int year = 2026;
    bool income = false;
    QString amount = QStringLiteral("100,00");
    QString due = QStringLiteral("15/12/2026");
    QString causale = QStringLiteral("Fattura n. 1 del 01/12/2026");
    QString counterpart = QStringLiteral("Rossi Srl");  // the beneficiary, or the payer of an income
    QString pagamento;
    QString saldato = QStringLiteral("No");
    QString codFisc;
    QString recapito;
};

inline QString ArchivePath(int year)
{
    return InstallPath(QString::number(year) + QStringLiteral(".eur"));
}

// Appends the movement to its year's archive; returns its record number.
inline int AppendMovement(const TMovementSpec& spec)
{
    TRecord record(kMovementLayout);
    record.set(QStringLiteral("Entrata"), spec.income ? kFlagYes : kFlagNo);
    record.set(QStringLiteral("Uscita"), spec.income ? kFlagNo : kFlagYes);
    record.set(QStringLiteral("Data"), QStringLiteral("01/12/%1").arg(spec.year));
    record.set(QStringLiteral("Causale"), spec.causale);
    record.set(QStringLiteral("DataSca"), spec.due);
    record.set(QStringLiteral("Preavviso"), QStringLiteral("7"));
    record.set(QStringLiteral("Importo"), spec.amount);
    record.set(QStringLiteral("Totale"), (spec.income ? "+" : "-") + spec.amount);
    record.set(QStringLiteral("Pagatore"), spec.income ? spec.counterpart : QStringLiteral("Studio Neri"));
    record.set(QStringLiteral("Beneficiario"), spec.income ? QStringLiteral("Studio Neri") : spec.counterpart);
    record.set(QStringLiteral("Pagamento"), spec.pagamento);
    record.set(QStringLiteral("Saldato"), spec.saldato);
    record.set(QStringLiteral("CodFisc"), spec.codFisc);
    record.set(QStringLiteral("RecapitoPag"), spec.recapito);
    TRecordFile file(ArchivePath(spec.year), kMovementLayout.size());
    file.open();
    const int n = file.append(record);
    file.close();
    return n;
}

// A registry card; fields holds other field names and texts.
inline void AppendCard(const QString& surname, const QString& name, const QString& iban,
                       const QList<std::pair<QString, QString>>& fields = {})
{
    TRecord record(kRegistryLayout);
    record.set(QStringLiteral("Cognome"), surname);
    record.set(QStringLiteral("Nome"), name);
    record.set(QStringLiteral("Iban"), iban);
    record.set(QStringLiteral("Decorrenza"), QStringLiteral("01/01/2026"));
    record.set(QStringLiteral("Scadenza"), QStringLiteral("01/01/2026"));
    record.set(QStringLiteral("Preavviso"), QStringLiteral("0"));
    for (const auto& [field, text] : fields)
        record.set(field, text);
    TRecordFile file(InstallPath(QStringLiteral("Anagrafica.pro")), kRegistryLayout.size());
    file.open();
    file.append(record);
    file.close();
}

inline QString RegisterPath()
{
    return InstallPath(QStringLiteral("Bonifici/Distinte.txt"));
}

// The register's lines other than its heading.
inline QStringList RegisterLines()
{
    QStringList lines;
    for (const QString& line : QString::fromUtf8(FileBytes(RegisterPath())).split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines << line;
    }
    return lines;
}

// Valid IBANs of the IBAN registry and of Italian banks' published examples.
inline const QString kIbanIt = QStringLiteral("IT60X0542811101000000123456");
inline const QString kIbanIt2 = QStringLiteral("IT36A0301503200000003517230");
inline const QString kIbanDe = QStringLiteral("DE89370400440532013000");
inline const QString kIbanEs = QStringLiteral("ES9121000418450200051332");
