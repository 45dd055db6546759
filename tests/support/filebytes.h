#pragma once

// Archives and exported files as bytes, built and read independently of the
// program's own record code.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A QVERIFY inside: call it from the test function itself.
inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// One field of a record: a length byte, then the Windows-1252 text.
inline void PutField(QByteArray& record, int offset, int width, const QByteArray& cp1252)
{
    const QByteArray text = cp1252.left(width);
    record[offset] = char(text.size());
    for (int i = 0; i < text.size(); ++i)
        record[offset + 1 + i] = text.at(i);
}

// "Sì" in Windows-1252.
inline const QByteArray kSi("\x53\xEC", 2);
