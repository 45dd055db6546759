/*
 * Builds, as bytes, the exact HTML text an export screen is expected to write, piece by piece: the
 * head up to the opening table tag, a bold header row, and data rows of text, amount and date
 * cells. A test joins ExpectedExportHead, ExpectedHeaderRow, one ExpectedRow per data row and
 * kExpectedExportEnd, then compares that with the file's bytes. Amount and date cells carry their
 * value twice, as x:num and as sdval with sdnum.
 */
#include "exportfixture.h"

QByteArray ExpectedExportHead(const QByteArray& sheetName)
{
    // Only sheetName varies; the text stops right after the opening table tag, so the header row
    // follows it directly.
    return "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
           "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
           "xmlns=\"http://www.w3.org/TR/REC-html40\"><head>"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
           "<!--[if gte mso 9]><xml><x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet>"
           "<x:Name>" +
           sheetName +
           "</x:Name><x:WorksheetOptions><x:Selected/><x:Panes><x:Pane>"
           "<x:Number>1</x:Number><x:ActiveRow>3</x:ActiveRow></x:Pane></x:Panes>"
           "<x:ProtectContents>False</x:ProtectContents><x:ProtectObjects>False</x:ProtectObjects>"
           "<x:ProtectScenarios>False</x:ProtectScenarios></x:WorksheetOptions></x:ExcelWorksheet>"
           "</x:ExcelWorksheets></x:ExcelWorkbook></xml><![endif]--></head><body><table x:str>";
}

QByteArray ExpectedHeaderRow(const QList<QPair<QByteArray, int>>& headers)
{
    QByteArray text = "<tr>";
    // Each pair is a header text and its width, in column order; an empty list gives just
    // "<tr></tr>".
    for (const auto& [header, width] : headers)
        text += "<td style=\"text-align: left; font-weight: bold;\" width=" +
                QByteArray::number(width) + ">" + header + "</td>";
    return text + "</tr>";
}

// A text cell with the "@" format; ExpectedAmount and ExpectedDate start from it and then replace
// written as a whole.
TExpectedCell::TExpectedCell(const QByteArray& text)
    : written("<td style=\"text-align: left; mso-number-format:'\\@';\" sdnum=\"1040;0;@\">" +
              text + "</td>")
{
}

TExpectedCell ExpectedAmount(const QByteArray& text, const QByteArray& value)
{
    TExpectedCell cell(text);
    // The copy is needed because replace works in place and value is const. For value "-12.5" this
    // writes x:num="-12.5" and sdval="-12,5", while text is what the cell shows.
    cell.written = "<td style=\"text-align: left; mso-number-format:'0\\.00';\" x:num=\"" + value +
                   "\" sdval=\"" + QByteArray(value).replace('.', ',') +
                   "\" sdnum=\"1040;1040;0,00\">" + text + "</td>";
    return cell;
}

TExpectedCell ExpectedDate(const QByteArray& text, int day)
{
    TExpectedCell cell(text);
    // A whole day number has no separator, so the same digits go into both x:num and sdval.
    const QByteArray number = QByteArray::number(day);
    cell.written = "<td style=\"text-align: left; mso-number-format:'dd\\/mm\\/yyyy';\" x:num=\"" +
                   number + "\" sdval=\"" + number + "\" sdnum=\"1040;1040;GG/MM/AAAA\">" + text +
                   "</td>";
    return cell;
}

// Cells are joined in list order; since TExpectedCell converts from const char*, a brace list can
// mix plain strings with ExpectedAmount and ExpectedDate results.
QByteArray ExpectedRow(const QList<TExpectedCell>& cells)
{
    QByteArray text = "<tr>";
    for (const TExpectedCell& cell : cells)
        text += cell.written;
    return text + "</tr>";
}
