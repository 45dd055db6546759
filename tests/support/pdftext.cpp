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
