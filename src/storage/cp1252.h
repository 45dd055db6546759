#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Windows-1252, the code page of every text stored in an archive.
// A character the code page cannot hold is written as "?".
QByteArray ToCp1252(const QString& text);
QString FromCp1252(const char* bytes, int length);
