/*
 * Lets tests see how Calc shows a file: the file is converted headless in a throwaway profile set
 * to the Italian locale, the semicolon text export is read back, and each cell is kept with
 * whether it was quoted. ReadWithCalc and ConvertWithCalc both go through convert, which reports
 * failures through an error string rather than exceptions. ShownText, ShownNumber and ShownTexts
 * build the expected rows, and ShownDifferences turns a mismatch into readable messages naming the
 * row and column.
 */
#include "calcreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

namespace {

// Italian locale, for the interface and for reading and showing numbers.
constexpr char kItalianProfile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
    "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "<item oor:path=\"/org.openoffice.Setup/L10N\"><prop oor:name=\"ooSetupSystemLocale\" "
    "oor:op=\"fuse\"><value>it-IT</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Setup/L10N\"><prop oor:name=\"ooLocale\" "
    "oor:op=\"fuse\"><value>it-IT</value></prop></item>\n"
    "</oor:items>\n";

// The text export's options, by position: ";" between cells (59), "\"" around
// text (34), UTF-8 (76), first line 1, no column formats, Italian (1040),
// every text cell quoted, detect special numbers off (import only), cells
// saved as shown.
constexpr char kTextExport[] = "csv:Text - txt - csv (StarCalc):59,34,76,1,,1040,true,false,true";

} // namespace

// Gives an empty string when soffice is not on the search path.
QString CalcProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

namespace {

// Runs Calc's conversion of path to target into the folder out, in a fresh
// private profile set to the Italian locale. The file written, or empty
// with error set.
QString convert(const QString& path, const QString& importFilter, const QString& target,
                const QString& out, int timeoutMs, QString& error)
{
    // The profile lives in a new temporary folder, so each conversion starts from the same
    // settings and the folder goes away on return.
    QTemporaryDir work;
    if (!work.isValid()) {
        error = QStringLiteral("no temporary folder");
        return {};
    }
    const QString profile = work.filePath(QStringLiteral("profile"));
    QDir().mkpath(profile + QStringLiteral("/user"));
    QFile settings(profile + QStringLiteral("/user/registrymodifications.xcu"));
    // The locale settings must be in place before soffice starts, since it reads the profile at
    // launch.
    if (!settings.open(QIODevice::WriteOnly) || settings.write(kItalianProfile) < 0) {
        error = QStringLiteral("cannot write the profile");
        return {};
    }
    settings.close();

    // The profile is given as a file URL through -env:UserInstallation, keeping the run off the
    // user's own profile.
    QStringList arguments{
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
        QStringLiteral("--headless"), QStringLiteral("--norestore"),
        QStringLiteral("--nolockcheck")};
    if (!importFilter.isEmpty())
        arguments << QStringLiteral("--infilter=") + importFilter;
    arguments << QStringLiteral("--convert-to") << target << QStringLiteral("--outdir") << out
              << path;

    QProcess calc;
    calc.setProcessChannelMode(QProcess::MergedChannels);
    calc.start(CalcProgram(), arguments);
    // On timeout the process is killed and then waited on, so it does not outlive the call, and
    // its merged output becomes part of the error.
    if (!calc.waitForFinished(timeoutMs)) {
        calc.kill();
        calc.waitForFinished();
        error = QStringLiteral("soffice did not finish: ") + QString::fromLocal8Bit(calc.readAll());
        return {};
    }
    // The written file is expected at out/base name.format, where the format is the target up to
    // its first colon; for example report.xlsx converted with target csv:... becomes
    // out/report.csv.
    const QString written = out + QLatin1Char('/') + QFileInfo(path).completeBaseName()
                            + QLatin1Char('.') + target.section(QLatin1Char(':'), 0, 0);
    // A zero exit code alone is not enough; the expected file must also exist.
    if (calc.exitStatus() != QProcess::NormalExit || calc.exitCode() != 0
        || !QFileInfo::exists(written)) {
        error = QStringLiteral("soffice wrote nothing: ") + QString::fromLocal8Bit(calc.readAll());
        return {};
    }
    return written;
}

} // namespace

TCalcSheet ReadWithCalc(const QString& path, const QString& importFilter, int timeoutMs)
{
    TCalcSheet sheet;
    QTemporaryDir out;
    // The export goes into its own temporary folder, removed when the function returns, after the
    // text has been read.
    const QString csv = convert(path, importFilter, QString::fromLatin1(kTextExport), out.path(),
                                timeoutMs, sheet.error);
    QFile result(csv);
    // Keeps the error convert set; only a file that was written but cannot be opened gets the
    // cannot read message.
    if (csv.isEmpty() || !result.open(QIODevice::ReadOnly)) {
        if (sheet.error.isEmpty())
            sheet.error = QStringLiteral("cannot read ") + csv;
        return sheet;
    }
    sheet.rows = ParseCalcText(QString::fromUtf8(result.readAll()));
    return sheet;
}

QString ConvertWithCalc(const QString& path, const QString& target, const QString& folder,
                        QString& error, int timeoutMs)
{
    return convert(path, {}, target, folder, timeoutMs, error);
}

QList<TShownRow> ParseCalcText(const QString& text)
{
    QList<TShownRow> rows;
    TShownRow row;
    TShownCell cell;
    bool inQuotes = false;
    bool cellStarted = false;
    // Appends the cell to the row and resets it, so quoting state never carries over to the next
    // cell.
    const auto endCell = [&] {
        row << cell;
        cell = TShownCell();
        cellStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes, semicolons and newlines are part of the text; a doubled quote adds one
        // quote, and a single quote closes the quoted part.
        if (inQuotes) {
            if (c != QLatin1Char('"'))
                cell.text += c;
            else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                cell.text += text.at(++i);
            else
                inQuotes = false;
        } else if (c == QLatin1Char('"') && !cellStarted) {
            // A quote opens quoting only at the start of a cell; elsewhere it is kept as text.
            inQuotes = cell.quoted = cellStarted = true;
        } else if (c == QLatin1Char(';')) {
            endCell();
        } else if (c == QLatin1Char('\n')) {
            endCell();
            rows << row;
            row.clear();
        } else if (c != QLatin1Char('\r')) {
            cell.text += c;
            cellStarted = true;
        }
    }
    // Keeps a last row that has no closing newline; empty text gives no rows at all.
    if (cellStarted || !row.isEmpty()) {
        endCell();
        rows << row;
    }
    return rows;
}

TShownCell ShownText(const QString& text)
{
    // Non-empty text is expected quoted, empty text unquoted.
    return {text, !text.isEmpty()};
}

TShownCell ShownNumber(const QString& shown)
{
    return {shown, false};
}

TShownRow ShownTexts(std::initializer_list<const char*> texts)
{
    TShownRow row;
    for (const char* text : texts)
        row << ShownText(QString::fromUtf8(text));
    return row;
}

namespace {

QString describe(const TShownCell& cell)
{
    return (cell.quoted ? QStringLiteral("text \"%1\"") : QStringLiteral("number %1"))
        .arg(cell.text);
}

} // namespace

QStringList ShownDifferences(const QList<TShownRow>& shown, const QList<TShownRow>& expected,
                             const QStringList& rowNames)
{
    QStringList wrong;
    if (shown.size() != expected.size())
        wrong << QStringLiteral("%1 rows instead of %2").arg(shown.size()).arg(expected.size());
    // Column names come from the expected header row; a column without a header gets an empty
    // name.
    const TShownRow headers = expected.value(0);
    for (qsizetype row = 0; row < std::min(shown.size(), expected.size()); ++row) {
        // Row 0 is the header row, and data row r takes its name from rowNames at r - 1, or empty
        // if none is given.
        const QString name = row == 0 ? QStringLiteral("header row") : rowNames.value(row - 1);
        if (shown.at(row).size() != expected.at(row).size())
            wrong << QStringLiteral("%1: %2 cells instead of %3")
                         .arg(name)
                         .arg(shown.at(row).size())
                         .arg(expected.at(row).size());
        for (qsizetype column = 0; column < expected.at(row).size(); ++column) {
            // A cell missing from the shown row compares as empty and unquoted, so short rows also
            // produce per-cell messages.
            const TShownCell cell = shown.at(row).value(column);
            const TShownCell& want = expected.at(row).at(column);
            if (cell.text != want.text || cell.quoted != want.quoted)
                wrong << QStringLiteral("%1, %2: %3 instead of %4")
                             .arg(name, headers.value(column).text, describe(cell), describe(want));
        }
    }
    return wrong;
}
