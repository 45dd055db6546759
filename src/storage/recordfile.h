#pragma once

// A flat file of fixed-size records with no header. Record n (1-based)
// starts at byte (n - 1) * size; trailing bytes short of a whole record are
// not counted and the next append writes over them. Every failure throws
// EArchiveError, which the screens turn into the archive failure message.
//
// Two copies of the program may share the folder. Each read, and each
// block of a scan, holds a shared lock on the file while its bytes are
// read; each write and append holds an exclusive one while it writes, and an
// append counts the records under that lock, so two appends never take the
// same number. No lock outlives the call, so none is held while a scan's
// visitor runs or between user actions. A lock not had within
// TFileLock::waitLimit() is a failure, and nothing is written.

#include "storage/filelock.h"
#include "storage/layouts.h"

#include <QFile>
#include <QString>
#include <exception>
#include <functional>
#include <vector>

class EArchiveError : public std::exception {
public:
    explicit EArchiveError(QString detail) : m_detail(std::move(detail)) {}
    const char* what() const noexcept override { return "archive failure"; }
    const QString& detail() const { return m_detail; }

private:
    QString m_detail;
};

class TRecordFile {
public:
    TRecordFile(QString path, int recordSize);
    ~TRecordFile();
    TRecordFile(const TRecordFile&) = delete;
    TRecordFile& operator=(const TRecordFile&) = delete;

    // Opens for reading and writing, creating a missing file empty.
    void open();
    void close();
    bool isOpen() const { return m_file.isOpen(); }

    int count() const;
    // Record number of the last record read or written.
    int position() const { return m_position; }

    void read(int n, char* buffer);
    void read(int n, TRecord& record);
    void write(int n, const TRecord& record);
    // Writes at the end; returns the new record's number.
    int append(const TRecord& record);
    // Writes number records of bytes at the end in one write under one lock
    // (the caller keeps a batch small enough to hold it briefly); returns
    // the first new record's number.
    int append(const char* records, int number);
    // Reads each record of numbers into record and, when change accepts it
    // (it may edit it and returns true), writes it back: the whole batch
    // under one exclusive lock, so no other copy's save falls between a
    // read and its write (the caller keeps the batch small enough to hold
    // it briefly). change gets the index in numbers of each record still
    // there; one gone is passed over.
    void update(const std::vector<int>& numbers, TRecord& record,
                const std::function<bool(size_t index, TRecord& record)>& change);

    // Visits every record from the first to the last, reading in large
    // blocks. The visitor gets the record number and its bytes and returns
    // false to stop early. Records appended once the scan has begun are not
    // visited.
    void scan(const std::function<bool(int n, const char* record)>& visit);

private:
    void seekTo(int n);
    // The lock for one read or write; throws when it cannot be had.
    TFileLock lock(TLockKind kind);

    QString m_path;
    int m_recordSize;
    QFile m_file;
    int m_position = 0;
};

// Streams an archive and decodes only the named fields of each record.
// The archive is opened (created when missing) and closed around the scan.
// The visitor gets the record number and the values in the order of fields.
void ScanFields(const QString& path, const TRecordLayout& layout, const QStringList& fields,
                const std::function<bool(int n, const QStringList& values)>& visit);
// The same, with the record's bytes beside its values.
void ScanFieldsAndBytes(const QString& path, const TRecordLayout& layout, const QStringList& fields,
                        const std::function<bool(int n, const char* record, const QStringList& values)>& visit);
