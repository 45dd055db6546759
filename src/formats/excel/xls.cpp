// .xls (BIFF in an OLE2 compound file), read with libfreexl: it gives each
// cell typed, a date cell as its day by the cell's format.

#include "formats/common/decimaltext.h"
#include "formats/common/formatlimits.h"
#include "formats/excel/sheetrows.h"

#include <QFile>
#include <QTemporaryFile>

#include <freexl.h>

#include <charconv>

namespace {

TSheet failed(TSheetStatus status, QString detail = {})
{
    TSheet sheet;
    sheet.status = status;
    sheet.detail = std::move(detail);
    return sheet;
}

// A stored double as the shortest decimal that reads back as it, then as
// a spreadsheet shows it.
QString numberText(double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return {};
    return PlainDecimalText(QString::fromLatin1(buffer, end - buffer));
}

QString cellText(const FreeXL_CellValue& cell, TDateTexts& dates)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return numberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value).left(kMaxFormatText)
                                     : QString();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
        // "yyyy-mm-dd", with " hh:mm:ss" after it for a date and time.
        const QString text = cell.value.text_value ? QString::fromLatin1(cell.value.text_value)
                                                   : QString();
        const QDate date = SheetIsoDate(text);
        return date.isValid() ? dates.text(date) : text.left(kMaxFormatText);
    }
    default:
        return {};
    }
}

struct THandle {
    const void* handle = nullptr;
    ~THandle()
    {
        // freexl_close frees what a failed open left too.
        if (handle)
            freexl_close(handle);
    }
};

} // namespace

TSheet ReadXlsFile(const QString& path)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return failed(TSheetStatus::Unreadable);
        if (file.size() > kMaxStatementFileBytes)
            return failed(TSheetStatus::TooLarge);
    }
    THandle xls;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &xls.handle);
    if (opened != FREEXL_OK)
        return failed(TSheetStatus::Unreadable);
    unsigned int info = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK
        && info == FREEXL_BIFF_OBFUSCATED)
        return failed(TSheetStatus::Unreadable, QStringLiteral("protetto da password"));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(xls.handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK)
        return failed(TSheetStatus::Unreadable);
    TRowBuilder builder;
    builder.reserve(rows);
    TDateTexts dates;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(xls.handle, r, c, &cell) != FREEXL_OK)
                return failed(TSheetStatus::Unreadable);
            builder.setCell(c, cellText(cell, dates));
        }
        builder.endRow(int(r) + 1);
    }
    TSheet sheet;
    sheet.status = TSheetStatus::Ok;
    sheet.rows = builder.takeRows();
    return sheet;
}

TSheet ReadXls(const QByteArray& bytes)
{
    if (bytes.size() > kMaxStatementFileBytes)
        return failed(TSheetStatus::TooLarge);
    // libfreexl reads files only: the bytes go to a private file of ours.
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return failed(TSheetStatus::Unreadable);
    return ReadXlsFile(file.fileName());
}
