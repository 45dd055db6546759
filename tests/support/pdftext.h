#pragma once

// Reads a printed PDF back: each page's size in points and its text.

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

struct TPdfPage {
    QSizeF size;   // points; landscape when width > height
    QString text;
};

// Empty when the file cannot be read as a PDF.
QList<TPdfPage> ReadPdf(const QString& path);

// The first of pieces that text does not hold after the one before it;
// empty when text holds them all in that order.
QString MissingInOrder(const QString& text, const QStringList& pieces);
