#pragma once

// Zips written by the tests with libarchive (link it): the files they read
// come from here, never from elsewhere.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <utility>

#include <archive.h>
#include <archive_entry.h>

// A zip of the given entries (name inside the zip, bytes); false when the
// file cannot be opened for writing.
inline bool WriteZip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries)
{
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    if (archive_write_open_filename(a, QFile::encodeName(path).constData()) != ARCHIVE_OK) {
        archive_write_free(a);
        return false;
    }
    for (const auto& [name, bytes] : entries) {
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.toUtf8().constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, bytes.size());
        archive_write_header(a, entry);
        archive_write_data(a, bytes.constData(), size_t(bytes.size()));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    return true;
}
