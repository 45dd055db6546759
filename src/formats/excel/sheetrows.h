#pragma once

// What the spreadsheet readers share: rows built cell by cell, and the
// texts of dates.

#include "formats/excel/sheet.h"

#include <QDate>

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

// dd/mm/yyyy
QString SheetDateText(const QDate& date);
// A date as "yyyy-mm-dd", a time or zone after it ignored, as dd/mm/yyyy;
// empty when it is not one.
QString SheetIsoDateText(QStringView text);
