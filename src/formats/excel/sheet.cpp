/*
 * Helpers shared by the spreadsheet readers: Italian status texts for the preview, a row builder
 * fed one cell at a time, a cache of dd/MM/yyyy date texts, and an ISO date parser. A reader calls
 * setCell for each cell and endRow after each row. It then calls takeRows once, which pads every
 * kept row to the widest.
 */
#include "formats/excel/sheetrows.h"

#include "formats/common/formatlimits.h"

QString SheetStatusText(TSheetStatus status)
{
    switch (status) {
    case TSheetStatus::Ok:
        return {};
    case TSheetStatus::Unreadable:
        return QStringLiteral("Illeggibile");
    case TSheetStatus::Refused:
        return QStringLiteral("DTD o struttura non ammessa");
    case TSheetStatus::TooLarge:
        return QStringLiteral("Troppo grande");
    case TSheetStatus::NoTable:
        return QStringLiteral("Nessuna tabella nella pagina");
    }
    return {};
}

void TRowBuilder::reserve(qsizetype rows)
{
    // Capped at 1 << 20 (1048576) rows, so a row count claimed by the file cannot force a huge
    // allocation before any row is read.
    m_rows.reserve(std::min<qsizetype>(rows, 1 << 20));
}

void TRowBuilder::setCell(int column, QString text)
{
    // Empty texts never widen a row, so a row of empty cells sets no text and endRow drops it.
    if (column < 0 || text.isEmpty())
        return;
    if (column >= kMaxSheetFields) {
        m_tooWide = true;
        return;
    }
    if (text.size() > kMaxFormatText)
        text.truncate(kMaxFormatText);
    if (m_fields.size() <= column) {
        m_fields.reserve(std::max<qsizetype>(m_width, column + 1));
        m_fields.resize(column + 1);
    }
    m_fields[column] = std::move(text);
    m_text = true;
}

void TRowBuilder::endRow(int line)
{
    // A row whose only content is a too-wide cell is still kept, so that its flag reaches the
    // caller.
    if (m_text || m_tooWide) {
        TSheetRow row;
        row.line = line;
        row.fields = std::move(m_fields);
        row.tooWide = m_tooWide;
        m_width = std::max(m_width, row.fields.size());
        m_rows.append(std::move(row));
    }
    m_fields = QStringList();
    m_tooWide = false;
    m_text = false;
}

QList<TSheetRow> TRowBuilder::takeRows()
{
    // Rows of 3 and 5 fields both leave with 5; the width then resets for another read.
    for (TSheetRow& row : m_rows) {
        if (row.fields.size() < m_width)
            row.fields.resize(m_width);
    }
    m_width = 0;
    return std::exchange(m_rows, {});
}

QString TDateTexts::text(const QDate& date)
{
    // Days enough for decades of statements; past them a text each.
    constexpr qsizetype kMaxDays = 100000;
    const auto it = m_texts.constFind(date.toJulianDay());
    if (it != m_texts.constEnd())
        return *it;
    QString text = date.toString(u"dd/MM/yyyy");
    if (m_texts.size() < kMaxDays)
        m_texts.insert(date.toJulianDay(), text);
    return text;
}

QDate SheetIsoDate(QStringView text)
{
    // Only the two dashes are checked, so "yyyy-mm-dd hh:mm:ss" passes with its time ignored,
    // while a non-numeric part clears its ok and makes the result invalid.
    if (text.size() < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return {};
    bool ok[3] = {false, false, false};
    const QDate date(text.mid(0, 4).toInt(&ok[0]), text.mid(5, 2).toInt(&ok[1]),
                     text.mid(8, 2).toInt(&ok[2]));
    return ok[0] && ok[1] && ok[2] ? date : QDate();
}
