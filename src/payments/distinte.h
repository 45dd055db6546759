#pragma once

// The register of what went into a bank file: Bonifici/Distinte.txt in the
// installation folder, one line per payment, appended once its file was
// written whole. It keeps a payment from going into a file twice by
// mistake, and lets the statement import find the card a bank line pays by
// the EndToEndId the bank copies into its description.
//
// A line is a text of tab-separated fields, UTF-8: the kind ("BONIFICO" or
// "RIBA"), the reference (EndToEndId, or the receipt number), the
// movement's archive year and record number, the amount (1234,50), the
// execution date of a transfer or the due date of a receipt, the day the
// file was made (dd/mm/yyyy), and the file's name. Lines starting with "#"
// are headings.

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

enum class TDistintaKind { Transfer, Riba };

struct TDistintaEntry {
    TDistintaKind kind = TDistintaKind::Transfer;
    QString reference;  // EndToEndId, or the receipt number
    int year = 0;       // the movement's archive
    int record = 0;     // and its record number there
    qint64 cents = 0;
    QDate date;         // execution date of a transfer, due date of a receipt
    QDate made;         // the day the file was made
    QString fileName;   // the file's name, without its folder
};

// Bonifici/Distinte.txt in the installation folder.
QString DistintePath();

// The register's line of entry, without its end of line.
QByteArray DistintaLine(const TDistintaEntry& entry);
// An entry from a line; nothing when the line is damaged.
std::optional<TDistintaEntry> ParseDistintaLine(QByteArrayView line);

// The register read into memory, with its lookups.
class TDistinte {
public:
    // Streams the register. A missing register is empty. False when it is
    // there and cannot be read (error() says why); damaged lines are
    // skipped and counted.
    bool load(const QString& path = DistintePath());

    const std::vector<TDistintaEntry>& entries() const { return m_entries; }
    int skipped() const { return m_skipped; }
    // Lines read, damaged ones too: a counter that only grows.
    int lines() const { return m_lines; }
    const QString& error() const { return m_error; }

    // The latest entry of a transfer with that EndToEndId; null when none.
    const TDistintaEntry* findByEndToEnd(const QString& endToEndId) const;
    // The latest entry of a receipt with that number; null when none.
    const TDistintaEntry* findByReceipt(qint64 number) const;
    // The latest entry of kind for the movement at record of year's archive.
    const TDistintaEntry* findByMovement(TDistintaKind kind, int year, int record) const;
    // The highest receipt number given so far (0 when none).
    qint64 lastReceiptNumber() const { return m_lastReceipt; }

private:
    void add(TDistintaEntry entry);

    std::vector<TDistintaEntry> m_entries;
    QHash<QString, int> m_byEndToEnd;
    QHash<qint64, int> m_byReceipt;
    QHash<quint64, int> m_byMovement;
    qint64 m_lastReceipt = 0;
    int m_skipped = 0;
    int m_lines = 0;
    QString m_error;
};

// Appends the entries' lines in one write, making the folder and the file
// (with its heading) when missing. The caller holds the register's lock.
// False, with why in error, when they cannot be written.
bool AppendDistinte(const QString& path, const QList<TDistintaEntry>& entries,
                    QString* error = nullptr);

// The program's EndToEndIds a text holds ("CV-2026-000123"), upper case.
QStringList EndToEndIdsIn(const QString& text);
