#pragma once

// A tiny reader and editor of settings text files ("[Section]" headers and
// "Key=Value" lines). Sections and keys are matched without regard to case,
// the first occurrence wins, and lines starting with ';' or '#' are comments.
// Editing rewrites or inserts one line and keeps every other byte as it was.

#include <QByteArray>
#include <QString>

// The value of key in section, trimmed; empty when either is missing.
// found tells whether the key was there.
QString IniReadValue(const QByteArray& content, const QString& section, const QString& key,
                     bool* found = nullptr);

// content with key of section set to value. An existing key line is rewritten in
// place; a missing key is added at the end of its section; a missing section is
// appended at the end. Line breaks follow the ones already in the file.
QByteArray IniWriteValue(const QByteArray& content, const QString& section, const QString& key,
                         const QString& value);

// Replaces the file at path with content through a temporary file in the same
// folder that is renamed over it, so a failed write leaves the old file whole.
// An existing file that may not be written is left as it is (false).
bool ReplaceFileContents(const QString& path, const QByteArray& content);
