#include "matching/archiveimport.h"

#include "storage/environment.h"
#include "storage/textutils.h"

#include <QVarLengthArray>
#include <algorithm>
#include <vector>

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

const TImportFields& ImportFields()
{
    static const TImportFields fields = [] {
        const auto f = [](const char* name) { return kMovementLayout.indexOf(QLatin1String(name)); };
        return TImportFields{f("Entrata"),     f("Uscita"),     f("Data"),         f("Causale"),
                               f("Promemoria"),  f("DataSca"),    f("Preavviso"),    f("Importo"),
                               f("Totale"),      f("Pagatore"),   f("RecapitoPag"),  f("CodFisc"),
                               f("PartitaIva"),  f("Email"),      f("Pagamento"),    f("Beneficiario"),
                               f("RecapitoBen"), f("Ricevuta"),   f("Saldato")};
    }();
    return fields;
}

namespace {

// Bytes gathered before a batch is written: a write of this size takes a
// few milliseconds on a local disk and well under 0.1 s over a network.
constexpr qsizetype kBatchBytes = 1 << 20;
// Records rewritten under one hold of the lock: each costs a read and a
// write, which over a network share may take a millisecond or two.
constexpr size_t kRewriteBatch = 64;

TRecordFile& openArchive(std::map<int, std::unique_ptr<TRecordFile>>& archives, int year)
{
    auto& archive = archives[year];
    if (!archive) {
        archive = std::make_unique<TRecordFile>(YearArchivePath(year), kMovementLayout.size());
        archive->open();
    }
    return *archive;
}

// Writes what is pending, then closes the archives. A failed write drops
// the rest, so that a second close does not try it again.
template <typename Pending>
void closeAll(const std::function<void()>& flush, Pending& pending,
              std::map<int, std::unique_ptr<TRecordFile>>& archives)
{
    try {
        flush();
    } catch (...) {
        pending.clear();
        archives.clear();
        throw;
    }
    pending.clear();
    for (auto& [year, archive] : archives)
        archive->close();
    archives.clear();
}

} // namespace

TYearAppender::~TYearAppender()
{
    try {
        close();
    } catch (...) {
    }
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
    openArchive(m_archives, year).append(bytes.constData(), int(bytes.size() / kMovementLayout.size()));
}

void TYearAppender::flush()
{
    for (auto& [year, pending] : m_pending)
        flush(year);
}

void TYearAppender::close()
{
    closeAll([this] { flush(); }, m_pending, m_archives);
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

void TYearRewriter::add(const TRecordRef& ref, TChange change, TDone done)
{
    std::vector<TPending>& pending = m_pending[ref.year];
    pending.push_back({ref, std::move(change), std::move(done)});
    if (pending.size() >= kRewriteBatch)
        flush(ref.year);
}

void TYearRewriter::flush(int year)
{
    const auto it = m_pending.find(year);
    if (it == m_pending.end() || it->second.empty())
        return;
    // Taken out first: a failed batch is not tried again by close().
    std::vector<TPending> batch = std::move(it->second);
    it->second.clear();
    // In file order, so the disk moves one way.
    std::sort(batch.begin(), batch.end(),
              [](const TPending& a, const TPending& b) { return a.ref.number < b.ref.number; });
    std::vector<int> numbers;
    numbers.reserve(batch.size());
    for (const TPending& item : batch)
        numbers.push_back(item.ref.number);
    std::vector<char> written(batch.size(), 0);
    TRecord record(kMovementLayout);
    openArchive(m_archives, year).update(numbers, record, [&](size_t i, TRecord& read) {
        if (RecordFingerprint(read.bytes().constData()) != batch[i].ref.fingerprint)
            return false;
        batch[i].change(read);
        written[i] = 1;
        return true;
    });
    for (size_t i = 0; i < batch.size(); ++i)
        batch[i].done(written[i] != 0);
}

void TYearRewriter::flush()
{
    for (auto& [year, pending] : m_pending)
        flush(year);
}

void TYearRewriter::close()
{
    closeAll([this] { flush(); }, m_pending, m_archives);
}
