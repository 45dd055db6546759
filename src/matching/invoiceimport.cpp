/*
 * Turns electronic invoice files into movements, each instalment checked against the year archives
 * by due date, signed amount, causale, payer and beneficiary. PreviewInvoices only builds display
 * rows marked new or present. ImportInvoices repeats the check and adds an unknown counterparty to
 * the registry. It then stores the invoice file and its first readable attachment in the year's
 * Fatture folder, and queues each new instalment through a TYearAppender that writes on close.
 * Both walk the files in the same order, so a row's source number ties the preview to the import,
 * which marks imported rows present.
 */
#include "matching/invoiceimport.h"

#include "storage/recordfile.h"
#include "storage/environment.h"
#include "storage/textutils.h"
#include "matching/archiveimport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <memory>

namespace {

const QString kNew = QStringLiteral("Nuovo");
const QString kPresent = QStringLiteral("Già presente");
const QString kSigned = QStringLiteral("Firmata");
const QString kInvoiceDescription = QStringLiteral("Fattura elettronica");
const QString kNotStored = QStringLiteral("Non è stato possibile salvarla nella cartella Fatture");

// A movement as the comparison sees it: due date, signed amount, causale,
// payer and beneficiary, in their stored form.
struct TInvoiceKey {
    // The due date as a Julian day number and the amount as signed cents, so two keys compare as
    // plain integers whatever the text form of the archive field.
    qint64 day = 0;
    qint64 cents = 0;
    QString causale;
    QString pagatore;
    QString beneficiario;
    // The defaulted equality compares all five fields, and the qHash below combines the same five
    // with the seed, so equal keys always hash alike inside a QSet.
    bool operator==(const TInvoiceKey&) const = default;
};

size_t qHash(const TInvoiceKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.day, key.cents, key.causale, key.pagatore, key.beneficiario);
}

TArchiveKeys<TInvoiceKey> archiveKeys()
{
    // The field list fixes the positions read below: 0 is DataSca, 1 Totale, 2 Causale, 3
    // Pagatore, 4 Beneficiario.
    return TArchiveKeys<TInvoiceKey>(
        {QStringLiteral("DataSca"), QStringLiteral("Totale"), QStringLiteral("Causale"),
         QStringLiteral("Pagatore"), QStringLiteral("Beneficiario")},
        [](int year, const QStringList& v) -> std::optional<TInvoiceKey> {
            const QDate due = ParseDate(v.at(0), year);
            const std::optional<qint64> cents = AmountCents(v.at(1));
            // A record whose due date or amount cannot be parsed gives no key; TArchiveKeys counts
            // it in skipped() and it matches nothing.
            if (!due.isValid() || !cents)
                return std::nullopt;
            return TInvoiceKey{due.toJulianDay(), *cents, v.at(2), v.at(3), v.at(4)};
        });
}

// The reader's movement is already in its stored form.
TInvoiceKey keyOf(const TInvoiceInstalment& it)
{
    // Causale, payer and beneficiary come from the movement record itself, so they carry the same
    // stored form as the values read back from the archive.
    const TImportFields& f = ImportFields();
    return {it.dueDate.toJulianDay(), it.signedCents(), it.movement.get(f.causale),
            it.movement.get(f.pagatore), it.movement.get(f.beneficiario)};
}

TInvoiceRow rowOf(int source, const TInvoiceSource& file, const TInvoiceInstalment* it)
{
    TInvoiceRow row;
    row.source = source;
    row.file = file.displayName;
    row.isSigned = file.isSigned;
    row.status = file.status;
    // With no instalment the row carries only the file's name, signature flag and status.
    if (!it)
        return row;
    row.kind = it->kind;
    row.numero = it->numero;
    row.documentDate = it->documentDate;
    row.counterparty = it->counterparty;
    row.index = it->index;
    row.count = it->count;
    row.dueDate = it->dueDate;
    row.signedCents = it->signedCents();
    // The instalment's own status replaces the file's, so one instalment can fail while its
    // siblings stay Ok.
    row.status = it->status;
    row.toVerify = it->toVerify;
    return row;
}

// The rows of one source: its instalments, or the file alone.
QList<TInvoiceRow> sourceRows(int source, const TInvoiceSource& file,
                              const QList<TInvoiceInstalment>& instalments)
{
    QList<TInvoiceRow> rows;
    // A file that could not be read gives exactly one row, with the file's status.
    if (file.status != TInvoiceStatus::Ok) {
        rows.append(rowOf(source, file, nullptr));
        return rows;
    }
    for (const TInvoiceInstalment& it : instalments)
        rows.append(rowOf(source, file, &it));
    if (rows.isEmpty()) {
        // An invoice element with no document inside.
        rows.append(rowOf(source, file, nullptr));
        rows.last().status = TInvoiceStatus::NotInvoice;
    }
    return rows;
}

// The ids of the registry cards (VAT numbers and fiscal codes alike, as a
// company's fiscal code field often holds its VAT number), read once and kept
// up to date with the cards the import adds. A card holding either id of a
// key is what RegistryCardMatches accepts.
class TRegistryIndex {
public:
    // Loads the ids on first use; each id of the key is normalized before lookup, and an empty id
    // is never looked up.
    bool has(const TRegistryKey& key)
    {
        load();
        for (const QString& id : {key.vat, key.fiscalCode}) {
            if (!id.isEmpty() && m_ids.contains(NormalizedId(id)))
                return true;
        }
        return false;
    }

    void append(const TRecord& card)
    {
        // Loaded before the file is opened, so the ids already on disk are in the set before the
        // new card's ids join them.
        load();
        if (!m_file) {
            m_file = std::make_unique<TRecordFile>(path(), kRegistryLayout.size());
            m_file->open();
        }
        m_file->append(card);
        // The new card's ids join the set, so a later invoice of the same party in this import
        // finds it and adds no second card.
        add(card.get(QStringLiteral("Iva")), card.get(QStringLiteral("CodFisc")));
    }

    void close()
    {
        if (m_file)
            m_file->close();
    }

private:
    static QString path() { return InstallPath(QStringLiteral("Anagrafica.pro")); }

    void load()
    {
        if (m_loaded)
            return;
        // Set before the scan, so the file is read at most once even when it is missing.
        m_loaded = true;
        if (!QFile::exists(path()))
            return;
        ScanFields(path(), kRegistryLayout, {QStringLiteral("Iva"), QStringLiteral("CodFisc")},
                   [this](int, const QStringList& v) {
                       add(v.at(0), v.at(1));
                       return true;
                   });
    }

    void add(const QString& iva, const QString& codFisc)
    {
        for (const QString& id : {iva, codFisc}) {
            const QString normal = NormalizedId(id);
            if (!normal.isEmpty())
                m_ids.insert(normal);
        }
    }

    bool m_loaded = false;
    QSet<QString> m_ids;
    std::unique_ptr<TRecordFile> m_file;
};

// The name of a copy beside another: "name (2).xml.p7m".
QString numberedName(const QString& name, int n)
{
    if (n == 1)
        return name;
    qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (name.endsWith(QLatin1String(".p7m"), Qt::CaseInsensitive)) {
        // For "fattura.xml.p7m" the last dot is at 11 and the inner one at 7, giving "fattura
        // (2).xml.p7m"; for "x.p7m" there is no inner dot and the result is "x (2).p7m".
        const qsizetype inner = name.lastIndexOf(QLatin1Char('.'), dot - 1);
        if (inner > 0)
            dot = inner;
    }
    // With no dot, or a name that starts with its only dot, the number goes at the end: ".p7m"
    // becomes ".p7m (2)".
    if (dot <= 0)
        return name + QStringLiteral(" (%1)").arg(n);
    return name.left(dot) + QStringLiteral(" (%1)").arg(n) + name.mid(dot);
}

bool sameBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The sizes are compared before any read; a file that cannot be opened counts as different.
    if (file.size() != bytes.size() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.readAll() == bytes;
}

// The first attachment of the document that could be decoded.
const TInvoiceAttachment* firstAttachment(const TInvoiceDocument& document)
{
    for (const TInvoiceBody& body : document.bodies) {
        // Only the first body holding attachments is looked at: when its first attachment is
        // unreadable or empty, later bodies are not tried.
        if (!body.attachments.isEmpty()) {
            const TInvoiceAttachment& first = body.attachments.first();
            return first.readable && !first.data.isEmpty() ? &first : nullptr;
        }
    }
    return nullptr;
}

} // namespace

QString InvoiceRowStatusText(const TInvoiceRow& row)
{
    // A failed status wins over new or present; the suffixes then follow, for example "Già
    // presente - Firmata".
    QString text = row.status != TInvoiceStatus::Ok ? InvoiceStatusText(row.status)
                   : row.present                    ? kPresent
                                                    : kNew;
    if (row.isSigned)
        text += QStringLiteral(" - ") + kSigned;
    if (row.toVerify)
        text += QStringLiteral(" - ") + kToVerifyText;
    return text;
}

QString InvoiceRowInstalmentText(const TInvoiceRow& row)
{
    // Index 2 of 3 gives "2 di 3"; rows with count 0, such as a file alone, show nothing.
    return row.count > 0 ? QStringLiteral("%1 di %2").arg(row.index).arg(row.count) : QString();
}

int TInvoicePreview::fresh() const
{
    // Rows with a failed status are counted neither here nor by present().
    return int(std::count_if(rows.begin(), rows.end(), [](const TInvoiceRow& row) {
        return row.status == TInvoiceStatus::Ok && !row.present;
    }));
}

int TInvoicePreview::present() const
{
    return int(std::count_if(rows.begin(), rows.end(), [](const TInvoiceRow& row) {
        return row.status == TInvoiceStatus::Ok && row.present;
    }));
}

TInvoicePreview PreviewInvoices(const QStringList& paths, const TInstalmentOptions& options)
{
    TInvoicePreview preview;
    TArchiveKeys<TInvoiceKey> known = archiveKeys();
    int source = 0;
    TInvoiceReadOptions reading;
    // The preview stores nothing, so the attachments' contents are not decoded.
    reading.attachmentData = false;
    const TInvoiceScan scan = ScanInvoiceFiles(paths, reading, [&](TInvoiceSource& file) {
        const QList<TInvoiceInstalment> instalments =
            file.status == TInvoiceStatus::Ok ? InvoiceInstalments(file.document, options)
                                              : QList<TInvoiceInstalment>();
        QList<TInvoiceRow> rows = sourceRows(source, file, instalments);
        // Row i is instalment i, since sourceRows appends the instalments in order whenever the
        // file is Ok. presentOrMeet also marks a second identical instalment in the same batch as
        // present.
        for (qsizetype i = 0; i < instalments.size(); ++i) {
            const TInvoiceInstalment& it = instalments.at(i);
            if (it.status == TInvoiceStatus::Ok)
                rows[i].present = known.presentOrMeet(it.dueDate.year(), keyOf(it));
        }
        preview.rows.append(std::move(rows));
        // Counted for every file the scan reports, as ImportInvoices does from -1, so the source
        // numbers agree between preview and import.
        ++source;
        return true;
    });
    preview.skippedEntries = scan.skippedEntries;
    preview.archiveSkipped = known.skipped();
    return preview;
}

TInvoiceImportResult ImportInvoices(const QStringList& paths, const TInstalmentOptions& options,
                                    QList<TInvoiceRow>* rows,
                                    const std::function<bool(int done)>& step)
{
    TInvoiceImportResult result;
    TArchiveKeys<TInvoiceKey> known = archiveKeys();
    TYearAppender archives;
    TRegistryIndex registry;

    // Where the preview's rows of each source begin.
    QHash<int, qsizetype> firstRow;
    if (rows) {
        // Walked backwards so that each source's last insert is its lowest index, the first of its
        // rows.
        for (qsizetype i = rows->size() - 1; i >= 0; --i)
            firstRow.insert(rows->at(i).source, i);
    }
    auto previewRow = [&](int source, qsizetype k) -> TInvoiceRow* {
        const auto it = firstRow.constFind(source);
        // The offset may run past the list or into another source's rows, as when the files
        // changed since the preview; then no row is touched.
        if (it == firstRow.constEnd() || *it + k >= rows->size())
            return nullptr;
        TInvoiceRow& row = (*rows)[*it + k];
        return row.source == source ? &row : nullptr;
    };

    QSet<QString> reasons;
    // The same name and reason are reported once: a file whose three instalments fail alike gives
    // one line.
    auto skip = [&](const QString& name, const QString& reason) {
        const QString text = name + QStringLiteral(": ") + reason;
        if (!reasons.contains(text)) {
            reasons.insert(text);
            result.skipped.append(text);
        }
    };

    int source = -1;
    const TInvoiceScan scan = ScanInvoiceFiles(paths, {}, [&](TInvoiceSource& file) {
        ++source;
        if (file.status != TInvoiceStatus::Ok) {
            skip(file.displayName, InvoiceStatusText(file.status));
            return true;
        }
        QList<TInvoiceInstalment> instalments = InvoiceInstalments(file.document, options);
        // fresh stays empty and importable false, so such a file adds no card and returns below.
        if (instalments.isEmpty())
            skip(file.displayName, InvoiceStatusText(TInvoiceStatus::NotInvoice));
        QList<qsizetype> fresh;
        bool importable = false;
        for (qsizetype i = 0; i < instalments.size(); ++i) {
            const TInvoiceInstalment& it = instalments.at(i);
            if (it.status != TInvoiceStatus::Ok) {
                skip(file.displayName, InvoiceStatusText(it.status));
                continue;
            }
            importable = true;
            // Another copy of the program may have added it since the preview.
            if (known.presentOrMeet(it.dueDate.year(), keyOf(it))) {
                ++result.present;
                if (TInvoiceRow* row = previewRow(source, i))
                    row->present = true;
            } else {
                fresh.append(i);
            }
        }

        bool isSeller = false;
        // A card is added as soon as one instalment is valid, even when all are present already;
        // the first payment goes on it only when the counterparty is the seller.
        if (importable) {
            if (const auto party = Counterparty(file.document, options.holder, &isSeller)) {
                if (!registry.has(RegistryKeyOf(*party))) {
                    registry.append(InvoiceRegistryCard(*party, isSeller,
                                                        isSeller ? FirstPayment(file.document)
                                                                 : nullptr));
                    ++result.cardsAdded;
                }
            }
        }
        // Nothing new: no document is stored for this file.
        if (fresh.isEmpty())
            return true;

        // The documents first, so that no record points at a missing file.
        const QDate documentDate = InvoiceDate(file.document.bodies.first().data);
        // The folder follows the document date's year, falling back to the due year of the first
        // new instalment when that date is invalid.
        const QString folder = InvoiceFolder(documentDate.isValid()
                                                 ? documentDate.year()
                                                 : instalments.at(fresh.first()).dueDate.year());
        const QString stored = StoreInvoiceFile(folder, file.fileName, file.received);
        // When the document cannot be stored none of its instalments is written.
        if (stored.isEmpty()) {
            skip(file.displayName, kNotStored);
            return true;
        }
        QString attachmentPath;
        QString attachmentDescription;
        if (const TInvoiceAttachment* attachment = firstAttachment(file.document)) {
            const QString name = SafeAttachmentName(*attachment);
            attachmentPath = StoreInvoiceFile(folder, name, attachment->data);
            attachmentDescription = attachment->description.simplified();
            // An attachment with a blank description is described by its file name.
            if (attachmentDescription.isEmpty())
                attachmentDescription = name;
        }

        for (const qsizetype i : fresh) {
            // step learns how many movements were added so far; false ends the whole scan, and the
            // documents and movements added before stay.
            if (step && !step(result.added)) {
                result.stopped = true;
                return false;
            }
            TInvoiceInstalment& it = instalments[i];
            it.movement.set(QStringLiteral("File01"), QDir::toNativeSeparators(stored));
            it.movement.set(QStringLiteral("Desc01"), kInvoiceDescription);
            // File02 and Desc02 are filled only when the attachment was stored; File01 always
            // holds the invoice.
            if (!attachmentPath.isEmpty()) {
                it.movement.set(QStringLiteral("File02"), QDir::toNativeSeparators(attachmentPath));
                it.movement.set(QStringLiteral("Desc02"), attachmentDescription);
            }
            // Only gathered here; the bytes reach the archive in batches and at the latest in
            // archives.close().
            archives.add(it.dueDate.year(), it.movement);
            ++result.added;
            if (TInvoiceRow* row = previewRow(source, i))
                row->present = true;
        }
        return true;
    });
    archives.close();
    registry.close();
    result.skippedEntries = scan.skippedEntries;
    result.archiveSkipped = known.skipped();
    return result;
}

QString InvoiceFolder(int year)
{
    // The year is padded to four digits: 987 gives "Fatture/0987".
    return InstallPath(QStringLiteral("Fatture/%1").arg(year, 4, 10, QLatin1Char('0')));
}

QString StoreInvoiceFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    if (!QDir().mkpath(folder))
        return {};
    const QDir dir(folder);
    for (int n = 1; n < 1000; ++n) {
        const QString path = dir.absoluteFilePath(numberedName(name, n));
        if (QFileInfo::exists(path)) {
            // The same file imported twice reuses the copy already there; a different file of the
            // same name moves on to the next number, up to 999.
            if (sameBytes(path, bytes))
                return path;
            continue;
        }
        // Under a temporary name, renamed once whole. Not forced to the disk
        // file by file (as a QSaveFile would): a zip brings thousands, and the
        // user still has each of them.
        const QString partial = path + QStringLiteral(".part");
        QFile file(partial);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size()) {
            // A failed open or short write leaves no partial file behind and reports failure as an
            // empty path.
            file.remove();
            return {};
        }
        file.close();
        // QFile::rename does not replace an existing file, so one that appeared under the name
        // meanwhile is kept and the partial is removed.
        if (!QFile::rename(partial, path)) {
            QFile::remove(partial);
            return {};
        }
        return path;
    }
    return {};
}

