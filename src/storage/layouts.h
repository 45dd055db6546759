#pragma once

// Record layouts of the three archives, declared once as field names and
// widths. Offsets and sizes are derived from the widths at compile time.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <string_view>

struct TFieldDef {
    std::string_view name;
    int width;  // text width N; the field takes N + 1 bytes
};

template <std::size_t N>
struct TLayoutTable {
    std::array<TFieldDef, N> fields;
    std::array<int, N> offsets{};
    int size = 0;

    constexpr explicit TLayoutTable(const std::array<TFieldDef, N>& defs) : fields(defs)
    {
        for (std::size_t i = 0; i < N; ++i) {
            offsets[i] = size;
            size += fields[i].width + 1;
        }
    }

    constexpr int offsetOf(std::string_view name) const
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (fields[i].name == name)
                return offsets[i];
        }
        return -1;
    }
};

// Run-time view of one layout table.
class TRecordLayout {
public:
    template <std::size_t N>
    constexpr explicit TRecordLayout(const TLayoutTable<N>& table)
        : m_fields(table.fields.data()), m_offsets(table.offsets.data()), m_count(int(N)),
          m_size(table.size)
    {
    }

    int size() const { return m_size; }
    int fieldCount() const { return m_count; }
    QString name(int i) const;
    int width(int i) const { return m_fields[i].width; }
    int offset(int i) const { return m_offsets[i]; }
    // Index of the named field, or -1.
    int indexOf(const QString& name) const;
    QStringList names() const;

private:
    const TFieldDef* m_fields;
    const int* m_offsets;
    int m_count;
    int m_size;
};

extern const TRecordLayout kMovementLayout;  // year archives <YYYY>.eur
extern const TRecordLayout kRegistryLayout;  // Anagrafica.pro
extern const TRecordLayout kCausaleLayout;   // Causali.pro

// Decodes one fixed-width text field: the length byte (a damaged one larger
// than the width reads as the width), Windows-1252, trimmed.
QString DecodeField(const char* field, int width);
// Encodes text into a field of the given width: trimmed, at most 255
// characters, Windows-1252, cut to the width; unused bytes are zeros.
void EncodeField(char* field, int width, const QString& text);

// One record's bytes with access by field.
class TRecord {
public:
    explicit TRecord(const TRecordLayout& layout);

    const TRecordLayout& layout() const { return *m_layout; }
    QByteArray& bytes() { return m_bytes; }
    const QByteArray& bytes() const { return m_bytes; }

    QString get(int index) const;
    QString get(const QString& name) const;
    void set(int index, const QString& text);
    void set(const QString& name, const QString& text);

private:
    const TRecordLayout* m_layout;
    QByteArray m_bytes;
};

// The flag texts of every archive.
extern const QString kFlagYes;  // "Sì"
extern const QString kFlagNo;   // "No"

// The width of a field of the movement record.
int MovementFieldWidth(const char* name);
// True when the signed amount fits the Totale field whole: a longer one
// would be stored cut, as another amount.
bool AmountFitsTotale(qint64 cents);

// Path of the year archive of year in the installation folder.
QString YearArchivePath(int year);
