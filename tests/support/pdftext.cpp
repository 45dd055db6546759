/*
 * Reads a PDF back through QtPdf as each page's size and text, and checks that pieces of text
 * appear in a given order.
 */
#include "pdftext.h"

#include <QPdfDocument>
#include <QPdfSelection>

QList<TPdfPage> ReadPdf(const QString& path)
{
    QList<TPdfPage> pages;
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return pages;
    for (int i = 0; i < document.pageCount(); ++i)
        pages.append({document.pagePointSize(i), document.getAllText(i).text()});
    return pages;
}

QString MissingInOrder(const QString& text, const QStringList& pieces)
{
    qsizetype from = 0;
    for (const QString& piece : pieces) {
        const qsizetype at = text.indexOf(piece, from);
        if (at < 0)
            return piece;
        // The next search starts one past the match's start, not its end, so pieces may overlap:
        // in "ab", "ab" and then "b" are both found.
        from = at + 1;
    }
    return QString();
}
