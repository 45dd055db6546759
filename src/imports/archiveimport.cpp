#include "imports/archiveimport.h"

#include "core/services.h"

#include <QVarLengthArray>
#include <vector>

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

void ScanRecordFields(const QString& path, const QStringList& fields,
                      const std::function<void(int n, const char* record, const QStringList& values)>& visit)
{
    std::vector<int> offsets;
    std::vector<int> widths;
    for (const QString& name : fields) {
        const int index = kMovementLayout.indexOf(name);
        Q_ASSERT(index >= 0);
        offsets.push_back(kMovementLayout.offset(index));
        widths.push_back(kMovementLayout.width(index));
    }
    TRecordFile file(path, kMovementLayout.size());
    file.open();
    QStringList values;
    values.reserve(fields.size());
    file.scan([&](int n, const char* record) {
        values.clear();
        for (size_t i = 0; i < offsets.size(); ++i)
            values.append(DecodeField(record + offsets[i], widths[i]));
        visit(n, record, values);
        return true;
    });
    file.close();
}

namespace {

// Bytes gathered before a batch is written: a write of this size takes a
// few milliseconds on a local disk and well under 0.1 s over a network.
constexpr qsizetype kBatchBytes = 1 << 20;

TRecordFile& openArchive(std::map<int, std::unique_ptr<TRecordFile>>& archives, int year)
{
    auto& archive = archives[year];
    if (!archive) {
        archive = std::make_unique<TRecordFile>(YearArchivePath(year), kMovementLayout.size());
        archive->open();
    }
    return *archive;
}

} // namespace

TYearAppender::~TYearAppender()
{
    try {
        close();
    } catch (...) {
    }
}

TRecordFile& TYearAppender::archive(int year)
{
    return openArchive(m_archives, year);
}

int TYearAppender::append(int year, const TRecord& record)
{
    // After what was gathered for the year, in the order given.
    flush(year);
    return archive(year).append(record);
}

void TYearAppender::add(int year, const TRecord& record)
{
    QByteArray& pending = m_pending[year];
    if (pending.isEmpty())
        pending.reserve(kBatchBytes + record.bytes().size());
    pending.append(record.bytes().constData(), record.bytes().size());
    if (pending.size() >= kBatchBytes)
        flush(year);
}

void TYearAppender::flush(int year)
{
    const auto it = m_pending.find(year);
    if (it == m_pending.end() || it->second.isEmpty())
        return;
    // Taken out first: a failed write is not tried again by close().
    const QByteArray bytes = std::move(it->second);
    it->second = QByteArray();
    archive(year).append(bytes.constData(), int(bytes.size() / kMovementLayout.size()));
}

void TYearAppender::flush()
{
    for (auto& [year, pending] : m_pending)
        flush(year);
}

void TYearAppender::close()
{
    try {
        flush();
    } catch (...) {
        m_pending.clear();
        m_archives.clear();
        throw;
    }
    m_pending.clear();
    for (auto& [year, archive] : m_archives)
        archive->close();
    m_archives.clear();
}

size_t RecordFingerprint(const char* record)
{
    return qHashBits(record, size_t(kMovementLayout.size()), 0);
}

TYearRewriter::~TYearRewriter()
{
    try {
        close();
    } catch (...) {
    }
}

bool TYearRewriter::rewrite(const TRecordRef& ref, const std::function<void(TRecord& record)>& change)
{
    TRecord record(kMovementLayout);
    return openArchive(m_archives, ref.year)
        .update(ref.number, record, [&](TRecord& read) {
            if (RecordFingerprint(read.bytes().constData()) != ref.fingerprint)
                return false;
            change(read);
            return true;
        });
}

void TYearRewriter::close()
{
    for (auto& [year, archive] : m_archives)
        archive->close();
    m_archives.clear();
}
