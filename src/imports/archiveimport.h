#pragma once

// What every import shares with the year archives: where they are, the form
// a text takes once stored, which movements are there already, and the
// append of new ones, each to the archive of its own year.

#include "core/layouts.h"
#include "core/recordfile.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// Path of the year archive of year in the installation folder.
QString YearArchivePath(int year);

// Text as a field of that width keeps it: trimmed, Windows-1252, cut.
QString StoredText(const QString& text, int width);
// The width of a field of the movement record.
int MovementFieldWidth(const char* name);

// The movements of the year archives as keys, read once per year, together
// with the keys of the rows of the same import met so far: a row is new
// once, present after. Reads the archives that exist and creates none.
template <typename Key>
class TArchiveKeys {
public:
    // The key of a record from the values of fields; none when the record
    // cannot be read (it is skipped and counted).
    using TKeyOf = std::function<std::optional<Key>(int year, const QStringList& values)>;

    TArchiveKeys(QStringList fields, TKeyOf keyOf)
        : m_fields(std::move(fields)), m_keyOf(std::move(keyOf)) {}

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
            ScanFields(path, kMovementLayout, m_fields, [&](int, const QStringList& values) {
                if (const std::optional<Key> key = m_keyOf(year, values))
                    keys.insert(*key);
                else
                    ++m_skipped;
                return true;
            });
        }
        return *it;
    }

    QStringList m_fields;
    TKeyOf m_keyOf;
    QHash<int, QSet<Key>> m_known;
    int m_skipped = 0;
};

// Appends movements, each to the archive of its year (created when
// missing), each append under the archive's lock. Throws EArchiveError;
// what was appended before stays.
class TYearAppender {
public:
    TYearAppender() = default;
    ~TYearAppender();
    TYearAppender(const TYearAppender&) = delete;
    TYearAppender& operator=(const TYearAppender&) = delete;

    // Returns the new record's number.
    int append(int year, const TRecord& record);
    void close();

private:
    std::map<int, std::unique_ptr<TRecordFile>> m_archives;
};
