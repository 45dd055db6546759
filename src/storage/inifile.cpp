/*
 * Splits settings text into lines, each keeping its own line break, and classifies every line as a
 * section header, a key or something else. locate() finds the first matching section and the first
 * matching key inside it. Reading returns that key's value. Writing changes or inserts only the
 * lines it must and joins the rest back byte for byte. ReplaceFileContents stores the result
 * through a sibling ".tmp" file that is renamed over the target.
 */
#include "storage/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// Every byte up to 0x20 counts as blank, control characters included; UTF-8 bytes above 0x7F never
// do.
bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

QByteArray trimmed(const QByteArray& s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && isBlank(s.at(from)))
        ++from;
    while (to > from && isBlank(s.at(to - 1)))
        --to;
    return s.mid(from, to - from);
}

// One line of the file, with its line break (if any) kept apart.
struct TLine {
    QByteArray text;
    QByteArray eol;
};

// "a=1\r\nb" gives {"a=1", "\r\n"} and {"b", ""}. A trailing '\n' produces no empty last line,
// empty content gives no lines, and a '\r' not followed by '\n' stays part of the text.
QList<TLine> splitLines(const QByteArray& content)
{
    QList<TLine> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype nl = content.indexOf('\n', start);
        if (nl < 0) {
            lines.append({content.mid(start), QByteArray()});
            break;
        }
        qsizetype end = nl;
        if (end > start && content.at(end - 1) == '\r')
            --end;
        lines.append({content.mid(start, end - start), content.mid(end, nl + 1 - end)});
        start = nl + 1;
    }
    return lines;
}

enum class TKind { Other, Section, Key };

struct TParsed {
    TKind kind = TKind::Other;
    QString name;          // section name or key
    QString value;         // key value
    qsizetype keyEnd = 0;  // bytes of the line up to (not including) the '='
};

// keyEnd is measured on the line without its byte-order mark and then has the mark's length added
// back, so it indexes the stored line. Example "  Name = x": '=' is at 7, the blank before it
// moves keyEnd to 6, the name is "Name" and the value is "x". A '[' line with no ']' counts as
// Other.
TParsed parseLine(QByteArray text, bool first)
{
    TParsed parsed;
    qsizetype offset = 0;  // bytes of a leading byte-order mark
    if (first && text.startsWith(kBom)) {
        offset = kBom.size();
        text = text.mid(offset);
    }
    const QByteArray t = trimmed(text);
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#'))
        return parsed;
    if (t.startsWith('[')) {
        const qsizetype close = t.indexOf(']');
        if (close > 0) {
            parsed.kind = TKind::Section;
            parsed.name = QString::fromUtf8(trimmed(t.mid(1, close - 1)));
        }
        return parsed;
    }
    const qsizetype eq = text.indexOf('=');
    if (eq < 0)
        return parsed;
    parsed.kind = TKind::Key;
    parsed.name = QString::fromUtf8(trimmed(text.left(eq)));
    parsed.value = QString::fromUtf8(trimmed(text.mid(eq + 1)));
    qsizetype keyEnd = eq;
    while (keyEnd > 0 && isBlank(text.at(keyEnd - 1)))
        --keyEnd;
    parsed.keyEnd = offset + keyEnd;
    return parsed;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where section and key stand in lines: the index of the section header, of
// the key line and of the section's last non-blank line (-1 when missing).
struct TLocation {
    qsizetype section = -1;
    qsizetype key = -1;
    qsizetype lastInSection = -1;
    TParsed keyLine;
};

// Sections before the target are skipped, and the first section header after it ends the scan.
TLocation locate(const QList<TLine>& lines, const QString& section, const QString& key)
{
    TLocation where;
    bool inTarget = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const TParsed parsed = parseLine(lines.at(i).text, i == 0);
        if (parsed.kind == TKind::Section) {
            if (where.section >= 0)
                break;  // only the first section of that name counts
            inTarget = sameName(parsed.name, section);
            if (inTarget) {
                where.section = i;
                where.lastInSection = i;
            }
            continue;
        }
        if (!inTarget)
            continue;
        // Blank lines do not move lastInSection, so a new key goes in before the blank lines that
        // separate sections, while comment lines do count.
        if (!trimmed(lines.at(i).text).isEmpty())
            where.lastInSection = i;
        if (parsed.kind == TKind::Key && where.key < 0 && sameName(parsed.name, key)) {
            where.key = i;
            where.keyLine = parsed;
        }
    }
    return where;
}

QByteArray join(const QList<TLine>& lines)
{
    QByteArray out;
    for (const TLine& line : lines) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

} // namespace

QString IniReadValue(const QByteArray& content, const QString& section, const QString& key,
                     bool* found)
{
    const TLocation where = locate(splitLines(content), section, key);
    if (found)
        *found = where.key >= 0;
    return where.key >= 0 ? where.keyLine.value : QString();
}

QByteArray IniWriteValue(const QByteArray& content, const QString& section, const QString& key,
                         const QString& value)
{
    QList<TLine> lines = splitLines(content);
    // The break of the first line that has one is used for new lines; text without any break gets
    // "\n".
    QByteArray eol("\n");
    for (const TLine& line : lines) {
        if (!line.eol.isEmpty()) {
            eol = line.eol;
            break;
        }
    }
    const TLocation where = locate(lines, section, key);
    const QByteArray valueBytes = value.toUtf8();

    if (where.key >= 0) {
        // Keep the key as written (and its indentation); only the value changes.
        TLine& line = lines[where.key];
        // Continuing the example, "  Name = x" set to "y" becomes "  Name=y": blanks after the key
        // and around the value are dropped, and the line's break is kept.
        line.text = line.text.left(where.keyLine.keyEnd) + '=' + valueBytes;
        return join(lines);
    }

    const QByteArray keyLine = key.toUtf8() + '=' + valueBytes;
    if (where.section >= 0) {
        TLine& last = lines[where.lastInSection];
        // When the section ends on the file's last line without a break, it is given one so that
        // the new key does not run onto it.
        if (last.eol.isEmpty())
            last.eol = eol;
        lines.insert(where.lastInSection + 1, {keyLine, eol});
        return join(lines);
    }

    // With no such section, the section and key are appended after a break if one is needed: empty
    // content becomes "[S]\nK=V\n".
    QByteArray out = content;
    if (!out.isEmpty() && !out.endsWith('\n'))
        out += eol;
    out += '[' + section.toUtf8() + ']' + eol + keyLine + eol;
    return out;
}

bool ReplaceFileContents(const QString& path, const QByteArray& content)
{
    // Renaming would get round a file's own write protection: honour it.
    const QFileInfo target(path);
    if (target.exists() && !target.isWritable())
        return false;
    // A fixed name beside the target: a leftover from an interrupted write is
    // simply overwritten next time.
    const QString tempPath = path + QStringLiteral(".tmp");
    QFile temp(tempPath);
    if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    bool ok = temp.write(content) == content.size() && temp.flush();
#ifdef Q_OS_UNIX
    // The data reaches the disk before the rename makes it visible under the target name.
    ok = ok && ::fsync(temp.handle()) == 0;
#endif
    temp.close();
    ok = ok && temp.error() == QFileDevice::NoError;
    // The replacement takes the old file's permissions, which it would otherwise lose with the
    // rename.
    if (ok && QFile::exists(path))
        QFile::setPermissions(tempPath, QFile::permissions(path));
    if (ok) {
        std::error_code error;
        // std::filesystem::rename replaces an existing target file, so no moment passes with no
        // file at path.
        std::filesystem::rename(std::filesystem::path(tempPath.toStdU16String()),
                                std::filesystem::path(path.toStdU16String()), error);
        ok = !error;
    }
    // On any failure the temporary file is removed, and the target is left untouched.
    if (!ok)
        QFile::remove(tempPath);
    return ok;
}
