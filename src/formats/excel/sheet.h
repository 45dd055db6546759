#pragma once

// Statements saved from home banking as spreadsheets, read into rows of
// cell texts shaped as a CSV file's rows, so that every column rule of the
// CSV statements applies to them unchanged:
//
// - .xlsx, a zip read with libarchive, its XML parts with Qt's stream
//   reader: the first sheet, shared strings (rich text too), inline
//   strings, numbers, dates by their cell's format;
// - a real .xls (BIFF), read with libfreexl;
// - a web page named .xls, which some banks give for "Esporta in Excel":
//   the first table with the most rows.
//
// A date cell is written dd/mm/yyyy, a number as plain decimal text with a
// point ("1234.5", never "1.2345E3"), taken from the digits the file
// stores and never printed from a binary double. Every row is as wide as
// the widest, empty rows are left out, texts are cut to kMaxFormatText.
// Files are hostile: bounded in size, no DTD, no entity, nothing fetched.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TSheetRow {
    int line = 0;  // 1-based row of the sheet or table
    QStringList fields;
    bool tooWide = false;  // text in a cell past the first kMaxSheetFields
};
// Moved in memory as bytes when the list of rows grows.
Q_DECLARE_TYPEINFO(TSheetRow, Q_RELOCATABLE_TYPE);

// Cells kept of a row, as many as the CSV reader keeps of a line.
constexpr int kMaxSheetFields = 256;

enum class TSheetStatus {
    Ok,
    Unreadable,  // damaged, cut short, protected by a password, not of its kind
    Refused,     // a DTD, too many attributes, elements nested too deep
    TooLarge,    // past 128 MB, or a zip entry past its bounds
    NoTable,     // a web page with no table
};

// What the preview says of a file that is not Ok.
QString SheetStatusText(TSheetStatus status);

struct TSheet {
    TSheetStatus status = TSheetStatus::Unreadable;
    QString detail;  // where it broke, when there is more to say
    QList<TSheetRow> rows;
};

TSheet ReadXlsx(const QByteArray& bytes);
TSheet ReadXlsxFile(const QString& path);

TSheet ReadXls(const QByteArray& bytes);
TSheet ReadXlsFile(const QString& path);

TSheet ReadHtmlTable(const QByteArray& bytes);
TSheet ReadHtmlTableFile(const QString& path);
