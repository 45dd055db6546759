#pragma once

// What the spreadsheet readers share: rows built cell by cell, and the
// texts of dates.

#include "formats/excel/sheet.h"

#include <QDate>
#include <QHash>

class TRowBuilder {
public:
    // Rows expected, when the file says.
    void reserve(qsizetype rows);
    // The cell at column (0-based) of the row being built.
    void setCell(int column, QString text);
    // Ends the row; kept when a cell has text.
    void endRow(int line);
    // Every row as wide as the widest.
    QList<TSheetRow> takeRows();

private:
    QList<TSheetRow> m_rows;
    QStringList m_fields;
    bool m_tooWide = false;
    bool m_text = false;
    qsizetype m_width = 0;
};

// Dates as dd/mm/yyyy, one string for each day however many cells show it.
class TDateTexts {
public:
    QString text(const QDate& date);

private:
    QHash<qint64, QString> m_texts;
};

// A date written "yyyy-mm-dd", a time or zone after it ignored; invalid
// when it is not one.
QDate SheetIsoDate(QStringView text);
