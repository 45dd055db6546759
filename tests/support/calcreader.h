#pragma once

// LibreOffice Calc, run headless, as the reader of export files: it opens a
// file as a double click does and gives back every cell as it shows it.

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>

struct TShownCell {
    QString text;         // as Calc shows it
    bool quoted = false;  // true for a text cell, false for a number or an empty cell
};
using TShownRow = QList<TShownCell>;

struct TCalcSheet {
    QString error;  // empty when Calc read the file
    QList<TShownRow> rows;
};

// The soffice program on the path, or empty when LibreOffice is not installed.
QString CalcProgram();
// Why a test that needs it is skipped.
inline constexpr char kCalcMissing[] =
    "LibreOffice Calc (soffice) is not installed; ./contavia.sh test installs it";

// Opens path in Calc with the import filter Calc picks itself (or the one
// named), in a fresh private profile set to the Italian locale, and saves its
// first sheet as text: cells as shown, text cells quoted. The first start of
// a profile is slow; timeoutMs bounds each run.
TCalcSheet ReadWithCalc(const QString& path, const QString& importFilter = {},
                        int timeoutMs = 120000);

// Converts path with Calc, as --convert-to target does ("xls"), into folder:
// the file written, or empty with error set.
QString ConvertWithCalc(const QString& path, const QString& target, const QString& folder,
                        QString& error, int timeoutMs = 120000);

// A Calc text export (";" between cells, "\"" around text) split into cells.
QList<TShownRow> ParseCalcText(const QString& text);

// What a cell must show: a text (quoted; an empty text is an empty cell) or a number.
TShownCell ShownText(const QString& text);
TShownCell ShownNumber(const QString& shown);
// Text cells of UTF-8 texts: a header row, say.
TShownRow ShownTexts(std::initializer_list<const char*> texts);

// Every cell of shown that differs from expected, described by its row name
// and column header; the first row of both is the header row.
QStringList ShownDifferences(const QList<TShownRow>& shown, const QList<TShownRow>& expected,
                             const QStringList& rowNames);
