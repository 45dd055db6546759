#pragma once

// Which reader a statement file needs, told by its first bytes and never by
// its name: banks name web pages .xls and zips .xml, and users rename files.

#include <QByteArray>
#include <QString>

enum class TStatementKind {
    Unknown,  // none of these: refused with kUnknownFormatText
    Csv,      // text with separators
    Ofx,      // OFX or QFX
    Camt,     // an ISO 20022 camt.053 or camt.054 document
    CamtZip,  // a zip that is no workbook: camt documents, by the camt reader
    Xlsx,     // a zip holding [Content_Types].xml and xl/workbook.xml
    Xls,      // an OLE2 compound file, as .xls files are
    Html,     // a web page, as some banks' "Esporta in Excel" gives
};

// The whole text the import shows for a file of no kind it reads.
extern const QString kUnknownFormatText;  // "Formato del file non riconosciuto"

// From the file's bytes (a zip's whole bytes, for its entries' names).
TStatementKind StatementKindOf(const QByteArray& bytes);
// From the file; Unknown when it cannot be opened.
TStatementKind StatementKindOfFile(const QString& path);
