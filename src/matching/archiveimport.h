#pragma once

// What every import shares with the year archives: where they are, the form
// a text takes once stored, which movements are there already, and the
// append of new ones, each to the archive of its own year.

#include "storage/layouts.h"
#include "storage/recordfile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// Text as a field of that width keeps it: trimmed, Windows-1252, cut.
QString StoredText(const QString& text, int width);

// The movement fields the imports fill and read, looked up once: an import
// handles many thousand records.
struct TImportFields {
    int entrata, uscita, data, causale, promemoria, dataSca, preavviso, importo, totale, pagatore,
        recapitoPag, codFisc, partitaIva, email, pagamento, beneficiario, recapitoBen, ricevuta,
        saldato;
};
const TImportFields& ImportFields();

// The movements of the year archives as keys, read once per year, together
// with the keys of the rows of the same import met so far: a row is new
// once, present after. Reads the archives that exist and creates none.
template <typename Key>
class TArchiveKeys {
public:
    // The key of a record from the values of fields; none when the record
    // cannot be read (it is skipped and counted).
    using TKeyOf = std::function<std::optional<Key>(int year, const QStringList& values)>;
    // The keys a record stands for (it may stand for a few), seeing every
    // record as it is read: its number, its bytes and the values of fields.
    // False when it cannot be read.
    using TKeysOf = std::function<bool(int year, int n, const char* record,
                                       const QStringList& values, QList<Key>& keys)>;

    TArchiveKeys(QStringList fields, TKeyOf keyOf)
        : m_fields(std::move(fields)),
          m_keysOf([keyOf = std::move(keyOf)](int year, int, const char*, const QStringList& values,
                                              QList<Key>& keys) {
              const std::optional<Key> key = keyOf(year, values);
              if (key)
                  keys.append(*key);
              return key.has_value();
          })
    {
    }
    TArchiveKeys(QStringList fields, TKeysOf keysOf)
        : m_fields(std::move(fields)), m_keysOf(std::move(keysOf))
    {
    }

    // True when key stands in year's archive or was met before; otherwise
    // it is met now. Throws EArchiveError.
    bool presentOrMeet(int year, const Key& key)
    {
        QSet<Key>& keys = yearKeys(year);
        if (keys.contains(key))
            return true;
        keys.insert(key);
        return false;
    }
    // True when key stands in year's archive or was met before.
    bool contains(int year, const Key& key) { return yearKeys(year).contains(key); }
    // Reads year's archive now, when it has not been read.
    void load(int year) { yearKeys(year); }
    // Records of the archives read so far that could not be read.
    int skipped() const { return m_skipped; }

private:
    QSet<Key>& yearKeys(int year)
    {
        auto it = m_known.find(year);
        if (it != m_known.end())
            return *it;
        it = m_known.insert(year, {});
        const QString path = YearArchivePath(year);
        if (QFile::exists(path)) {
            QSet<Key>& keys = *it;
            QList<Key> found;
            ScanFieldsAndBytes(path, kMovementLayout, m_fields,
                               [&](int n, const char* record, const QStringList& values) {
                found.clear();
                if (m_keysOf(year, n, record, values, found)) {
                    for (const Key& key : found)
                        keys.insert(key);
                } else {
                    ++m_skipped;
                }
                return true;
            });
        }
        return *it;
    }

    QStringList m_fields;
    TKeysOf m_keysOf;
    QHash<int, QSet<Key>> m_known;
    int m_skipped = 0;
};

// Appends movements, each to the archive of its year (created when
// missing), a batch at a time: each batch in one write under one lock held
// for a moment, so that another copy's save never waits long.
// Throws EArchiveError; what was appended before stays.
class TYearAppender {
public:
    TYearAppender() = default;
    ~TYearAppender();
    TYearAppender(const TYearAppender&) = delete;
    TYearAppender& operator=(const TYearAppender&) = delete;

    // Written by close() at the latest.
    void add(int year, const TRecord& record);
    // Writes what add() gathered and closes the archives.
    void close();

private:
    void flush();
    void flush(int year);

    std::map<int, std::unique_ptr<TRecordFile>> m_archives;
    std::map<int, QByteArray> m_pending;
};

// Where a movement stands and what it held when read.
struct TRecordRef {
    int year = 0;
    int number = 0;
    size_t fingerprint = 0;
};

// A fingerprint of a movement record's bytes: any change shows in it.
size_t RecordFingerprint(const char* record);

// Rewrites movements in place, each in the archive it was read from, in
// batches: a batch is written under one hold of the archive's lock.
class TYearRewriter {
public:
    // change edits the record; done learns whether it was written.
    using TChange = std::function<void(TRecord& record)>;
    using TDone = std::function<void(bool written)>;

    TYearRewriter() = default;
    ~TYearRewriter();
    TYearRewriter(const TYearRewriter&) = delete;
    TYearRewriter& operator=(const TYearRewriter&) = delete;

    // Queues a rewrite; when its batch is written, under the archive's lock,
    // change edits the record if it still holds what it held when read, and
    // done(true) follows the write. done(false), nothing written, when it
    // changed meanwhile or is gone.
    void add(const TRecordRef& ref, TChange change, TDone done);
    // Writes what is queued and closes the archives. Throws EArchiveError;
    // what was written stays.
    void close();

private:
    void flush();
    struct TPending {
        TRecordRef ref;
        TChange change;
        TDone done;
    };
    void flush(int year);

    std::map<int, std::unique_ptr<TRecordFile>> m_archives;
    std::map<int, std::vector<TPending>> m_pending;
};
