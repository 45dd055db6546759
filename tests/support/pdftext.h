#pragma once

// Reads a printed PDF back: each page's size in points and its text.

#include <QList>
#include <QSizeF>
#include <QString>

struct TPdfPage {
    QSizeF size;   // points; landscape when width > height
    QString text;
};

// Empty when the file cannot be read as a PDF.
QList<TPdfPage> ReadPdf(const QString& path);
