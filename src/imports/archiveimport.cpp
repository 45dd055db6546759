#include "imports/archiveimport.h"

#include "core/services.h"

#include <QVarLengthArray>

QString YearArchivePath(int year)
{
    return InstallPath(QStringLiteral("%1.eur").arg(year, 4, 10, QLatin1Char('0')));
}

QString StoredText(const QString& text, int width)
{
    // Most texts are stored as they are: trimmed, short, and in the
    // characters Windows-1252 shares with Latin-1.
    bool same = text.size() <= width && !text.isEmpty() && text.front().unicode() > 0x20
                && text.back().unicode() > 0x20;
    for (qsizetype i = 0; same && i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        same = (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
    }
    if (same)
        return text;
    // The others through the field's own encoding, so that the cut falls
    // where the archive's does (a character beyond 16 bits is one "?" there).
    QVarLengthArray<char, 256> field(width + 1);
    EncodeField(field.data(), width, text);
    return DecodeField(field.data(), width);
}

int MovementFieldWidth(const char* name)
{
    return kMovementLayout.width(kMovementLayout.indexOf(QLatin1String(name)));
}

TYearAppender::~TYearAppender()
{
    try {
        close();
    } catch (...) {
    }
}

int TYearAppender::append(int year, const TRecord& record)
{
    auto& archive = m_archives[year];
    if (!archive) {
        archive = std::make_unique<TRecordFile>(YearArchivePath(year), kMovementLayout.size());
        archive->open();
    }
    return archive->append(record);
}

void TYearAppender::close()
{
    for (auto& [year, archive] : m_archives)
        archive->close();
    m_archives.clear();
}
