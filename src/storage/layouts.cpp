/*
 * Describes the three archive records as tables of field names and widths, and derives each
 * field's offset and the record's size from them at compile time. The static_asserts pin those
 * numbers, so a changed width stops the build instead of shifting fields on disk. TRecordLayout is
 * the run-time view of one table. DecodeField and EncodeField turn one length-prefixed
 * Windows-1252 field into a QString and back. TRecord keeps one record's bytes and reads or writes
 * its fields through its layout, by index or by name.
 */
#include "storage/layouts.h"

#include "storage/cp1252.h"
#include "storage/environment.h"
#include "storage/textutils.h"

#include <cstring>

namespace {

// Each field takes its width plus one length byte. For example, Importo sits at 534: Entrata 3 +
// Uscita 3 + Data 11 + Causale 251 + Promemoria 251 + DataSca 11 + Preavviso 4.
constexpr TLayoutTable kMovement(std::array<TFieldDef, 28>{{
    {"Entrata", 2},      {"Uscita", 2},       {"Data", 10},         {"Causale", 250},
    {"Promemoria", 250}, {"DataSca", 10},     {"Preavviso", 3},     {"Importo", 15},
    {"Totale", 15},      {"Pagatore", 50},    {"RecapitoPag", 50},  {"CodFisc", 16},
    {"PartitaIva", 11},  {"Categoria", 50},   {"Email", 50},        {"Pagamento", 250},
    {"Beneficiario", 50}, {"RecapitoBen", 50}, {"Ricevuta", 250},   {"Note", 250},
    {"Tariffa", 250},    {"Saldato", 2},      {"File01", 250},      {"File02", 250},
    {"File03", 250},     {"Desc01", 250},     {"Desc02", 250},      {"Desc03", 250},
}});
// The record size is the stride between records in a year archive, so every other record's place
// depends on it.
static_assert(kMovement.size == 3414);
static_assert(kMovement.offsetOf("Importo") == 534 && kMovement.offsetOf("Beneficiario") == 1050);
static_assert(kMovement.offsetOf("Saldato") == 1905 && kMovement.offsetOf("Desc03") == 3163);

constexpr TLayoutTable kRegistry(std::array<TFieldDef, 51>{{
    {"Cognome", 50},     {"Nome", 50},          {"CodFisc", 16},      {"Sesso", 1},
    {"DataNasc", 10},    {"ComuneNasc", 50},    {"ProvNasc", 2},      {"Iva", 11},
    {"Indirizzo", 50},   {"Cap", 5},            {"ComuneRes", 50},    {"ProvRes", 2},
    {"Stato", 50},       {"Familiari", 250},    {"Recapito", 50},     {"TelCasa", 50},
    {"TelCel", 50},      {"TelUff", 50},        {"Fax", 50},          {"Email", 50},
    {"Qualifiche", 250}, {"Professione", 50},   {"Iban", 27},         {"Intestatario", 50},
    {"Banca", 50},       {"Carta", 50},         {"ScadeCarta", 10},   {"Prodotti", 250},
    {"Pagamento", 120},  {"Note", 250},         {"TipoDoc", 50},      {"NumDoc", 50},
    {"EnteRil", 50},     {"DataRil", 10},       {"DataSca", 10},      {"Codice", 30},
    {"Categoria", 50},   {"Zona", 50},          {"Acquisto", 50},     {"Decorrenza", 10},
    {"Scadenza", 10},    {"Preavviso", 3},      {"Totale", 15},       {"Frazionamento", 50},
    {"Rata", 50},        {"File01", 250},       {"File02", 250},      {"File03", 250},
    {"Desc01", 250},     {"Desc02", 250},       {"Desc03", 250},
}});
static_assert(kRegistry.size == 4043);
static_assert(kRegistry.offsetOf("Iban") == 1219 && kRegistry.offsetOf("Decorrenza") == 2393);
static_assert(kRegistry.offsetOf("Rata") == 2486 && kRegistry.offsetOf("Desc03") == 3792);

constexpr TLayoutTable kCausale(std::array<TFieldDef, 17>{{
    {"Entrata", 2},       {"Uscita", 2},         {"Causale", 250},    {"Promemoria", 250},
    {"Importo", 15},      {"Totale", 15},        {"Pagatore", 50},    {"RecapitoPag", 50},
    {"CodFisc", 16},      {"PartitaIva", 11},    {"Categoria", 50},   {"Email", 50},
    {"Pagamento", 250},   {"Beneficiario", 50},  {"RecapitoBen", 50}, {"Note", 250},
    {"Tariffa", 250},
}});
static_assert(kCausale.size == 1628);
static_assert(kCausale.offsetOf("Pagatore") == 540 && kCausale.offsetOf("Tariffa") == 1377);

} // namespace

// Each view keeps pointers into a table above, which lives for the whole program.
const TRecordLayout kMovementLayout(kMovement);
const TRecordLayout kRegistryLayout(kRegistry);
const TRecordLayout kCausaleLayout(kCausale);

const QString kFlagYes = QStringLiteral("S\u00EC");
const QString kFlagNo = QStringLiteral("No");

QString TRecordLayout::name(int i) const
{
    // The name is a string_view, not null-terminated, so its size is passed. The names are ASCII,
    // so Latin-1 gives them unchanged.
    return QString::fromLatin1(m_fields[i].name.data(), qsizetype(m_fields[i].name.size()));
}

int TRecordLayout::indexOf(const QString& name) const
{
    // A linear scan in declaration order: the first field with that name wins, and an unknown name
    // gives -1.
    for (int i = 0; i < m_count; ++i) {
        if (name == QLatin1String(m_fields[i].name.data(), qsizetype(m_fields[i].name.size())))
            return i;
    }
    return -1;
}

QStringList TRecordLayout::names() const
{
    QStringList list;
    for (int i = 0; i < m_count; ++i)
        list << name(i);
    return list;
}

QString DecodeField(const char* field, int width)
{
    // The length byte is read unsigned (0 to 255). It is clamped so that a bad byte never reads
    // into the next field: width 2 and byte 200 read 2 bytes.
    int length = static_cast<unsigned char>(field[0]);
    if (length > width)
        length = width;
    return TrimText(FromCp1252(field + 1, length));
}

void EncodeField(char* field, int width, const QString& text)
{
    QString trimmed = TrimText(text);
    // The first 255 characters, a surrogate pair counting as one. Cut in
    // place: rebuilding the text from UCS-4 would drop a leading U+FEFF as a
    // byte-order mark and bring what follows it to the front.
    qsizetype end = 0;
    // Counts characters, not UTF-16 units, so a surrogate pair at the limit is never split in
    // half.
    for (int count = 0; end < trimmed.size() && count < 255; ++count) {
        const bool pair = trimmed.at(end).isHighSurrogate() && end + 1 < trimmed.size() &&
                          trimmed.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    trimmed.truncate(end);
    QByteArray bytes = ToCp1252(trimmed);
    // The cut is in bytes, after conversion: "Ma" into Sesso (width 1) is stored as "M".
    if (bytes.size() > width)
        bytes.truncate(width);
    // Zeroes the length byte and all width bytes, so nothing of a longer earlier value stays
    // behind the new text.
    std::memset(field, 0, size_t(width) + 1);
    field[0] = char(bytes.size());
    std::memcpy(field + 1, bytes.constData(), size_t(bytes.size()));
}

// All bytes start at zero, so every length byte is 0 and every field reads as empty.
TRecord::TRecord(const TRecordLayout& layout)
    : m_layout(&layout), m_bytes(layout.size(), '\0')
{
}

QString TRecord::get(int index) const
{
    return DecodeField(m_bytes.constData() + m_layout->offset(index), m_layout->width(index));
}

QString TRecord::get(const QString& name) const
{
    const int index = m_layout->indexOf(name);
    // An unknown name stops a debug build here. Without asserts it reads as an empty string.
    Q_ASSERT(index >= 0);
    return index < 0 ? QString() : get(index);
}

void TRecord::set(int index, const QString& text)
{
    EncodeField(m_bytes.data() + m_layout->offset(index), m_layout->width(index), text);
}

void TRecord::set(const QString& name, const QString& text)
{
    const int index = m_layout->indexOf(name);
    // Without asserts, a write to an unknown name is dropped.
    Q_ASSERT(index >= 0);
    if (index >= 0)
        set(index, text);
}

bool AmountFitsTotale(qint64 cents)
{
    // Looked up once, on the first call. The test compares the length of SignedCentsText's text
    // with that width.
    static const int width = MovementFieldWidth("Totale");
    return SignedCentsText(cents).size() <= width;
}

int MovementFieldWidth(const char* name)
{
    // name must be a field of the movement layout, because the index goes to width() unchecked.
    return kMovementLayout.width(kMovementLayout.indexOf(QLatin1String(name)));
}

QString YearArchivePath(int year)
{
    // The year is padded to four digits: 987 gives "0987.eur".
    return InstallPath(QStringLiteral("%1.eur").arg(year, 4, 10, QLatin1Char('0')));
}
