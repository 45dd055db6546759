#include "core/listlines.h"

#include "core/recordfile.h"
#include "core/textutils.h"

#include <QHash>
#include <algorithm>
#include <vector>

const QString kCountDesignText = QStringLiteral("Il presente elenco contiene 0 schede.");
const QString kFindNotApplicable =
    QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");

TLinePiece TLinePiece::field(const QString& name, int width)
{
    return joined({name}, QString(), width);
}

TLinePiece TLinePiece::joined(const QStringList& names, const QString& separator, int width)
{
    TLinePiece piece;
    piece.kind = TKind::Field;
    piece.fields = names;
    piece.separator = separator;
    piece.width = width;
    return piece;
}

TLinePiece TLinePiece::literal(const QString& text)
{
    TLinePiece piece;
    piece.kind = TKind::Literal;
    piece.text = text;
    return piece;
}

TLineLayout::TLineLayout(std::initializer_list<TLinePiece> pieces) : m_pieces(pieces)
{
    for (const TLinePiece& piece : m_pieces) {
        QList<int> indexes;
        if (piece.kind == TLinePiece::TKind::Field) {
            for (const QString& name : piece.fields) {
                qsizetype at = m_fields.indexOf(name);
                if (at < 0) {
                    at = m_fields.size();
                    m_fields.append(name);
                }
                indexes.append(int(at));
            }
            m_fixedLength += std::max(piece.width, 0);
        } else {
            m_fixedLength += int(piece.text.size());
        }
        m_slots.append(indexes);
    }
}

QStringList TLineLayout::fieldNames() const
{
    return m_fields;
}

QString TLineLayout::build(const QStringList& values) const
{
    QString line;
    line.reserve(m_fixedLength + 16);
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        const TLinePiece& piece = m_pieces.at(i);
        if (piece.kind == TLinePiece::TKind::Literal) {
            line += piece.text;
            continue;
        }
        const QList<int>& indexes = m_slots.at(i);
        if (piece.width < 0) {
            for (qsizetype k = 0; k < indexes.size(); ++k) {
                if (k > 0)
                    line += piece.separator;
                line += TrimText(values.at(indexes.at(k)));
            }
            continue;
        }
        const qsizetype start = line.size();
        for (qsizetype k = 0; k < indexes.size(); ++k) {
            if (k > 0)
                line += piece.separator;
            line += TrimText(values.at(indexes.at(k)));
        }
        const qsizetype length = line.size() - start;
        if (length > piece.width)
            line.truncate(start + piece.width);
        else if (length < piece.width)
            line.append(QString(piece.width - length, QLatin1Char(' ')));
    }
    return line;
}

QString PadCut(const QString& text, int width)
{
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), QLatin1Char(' '));
}

int CompareLines(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = pa[i].unicode();
        char16_t cb = pb[i].unicode();
        if (ca == cb)
            continue;
        if (ca >= u'A' && ca <= u'Z')
            ca = char16_t(ca + 32);
        if (cb >= u'A' && cb <= u'Z')
            cb = char16_t(cb + 32);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

void SortLines(TListLines& lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const TListLine& x, const TListLine& y) {
        return CompareLines(x.text, y.text) < 0;
    });
}

QString& LastFindKey(const QString& screenKind)
{
    static QHash<QString, QString> keys;
    return keys[screenKind];
}

TFindOutcome FindInList(int count, const std::function<const QString&(int)>& lineAt, int selected,
                        const QString& typed, QString& lastKey)
{
    TFindOutcome outcome;
    if (count <= 0) {
        outcome.kind = TFindOutcome::TKind::EmptyList;
        outcome.selected = selected;
        return outcome;
    }
    if (selected < 0 || selected >= count)
        selected = 0;
    const QString key = typed.toLower();
    // An empty key is found nowhere.
    auto matches = [&](int i) { return !key.isEmpty() && lineAt(i).toLower().contains(key); };

    const bool fresh = key != lastKey;
    const int start = fresh ? 0 : selected;
    int found = -1;
    if (fresh && matches(start)) {
        found = start;
    } else {
        // Forward with wrap, until back at the start line, which is tested last.
        int i = start;
        do {
            i = (i + 1) % count;
            if (i == start && fresh)
                break;
            if (matches(i)) {
                found = i;
                break;
            }
        } while (i != start);
    }
    lastKey = key;
    outcome.kind = found >= 0 ? TFindOutcome::TKind::Found : TFindOutcome::TKind::NotFound;
    outcome.selected = found >= 0 ? found : selected;
    return outcome;
}

void TCriteria::add(const QString& field, const QString& typed)
{
    if (TrimText(typed).isEmpty())
        return;
    m_active.append({field, typed.toLower()});
}

QStringList TCriteria::fields() const
{
    QStringList names;
    for (const TActive& a : m_active)
        names.append(a.field);
    return names;
}

bool TCriteria::matches(const QStringList& values) const
{
    for (qsizetype i = 0; i < m_active.size(); ++i) {
        if (!values.at(i).toLower().contains(m_active.at(i).key))
            return false;
    }
    return true;
}

namespace {

struct TFieldSpot {
    int offset = 0;
    int width = 0;
    int tested = -1;  // index among the test values when already decoded there
};

std::vector<TFieldSpot> spotsOf(const TRecordLayout& layout, const QStringList& names,
                                const QStringList& testFields)
{
    std::vector<TFieldSpot> spots;
    for (const QString& name : names) {
        const int index = layout.indexOf(name);
        Q_ASSERT_X(index >= 0, "FillList", qPrintable(name));
        spots.push_back({layout.offset(index), layout.width(index), int(testFields.indexOf(name))});
    }
    return spots;
}

} // namespace

TListFill FillList(const QString& path, const TListSource& source)
{
    Q_ASSERT(source.layout);
    const TRecordLayout& layout = *source.layout;
    const std::vector<TFieldSpot> testSpots = spotsOf(layout, source.testFields, {});
    std::vector<std::vector<TFieldSpot>> lineSpots;
    for (const TLineLayout& line : source.lines)
        lineSpots.push_back(spotsOf(layout, line.fieldNames(), source.testFields));

    TListFill fill;
    QStringList testValues;
    QStringList lineValues;
    TRecordFile file(path, layout.size());
    file.open();
    file.scan([&](int n, const char* record) {
        testValues.clear();
        for (const TFieldSpot& spot : testSpots)
            testValues.append(DecodeField(record + spot.offset, spot.width));
        const TPick pick = source.pick ? source.pick(testValues) : TPick::take();
        switch (pick.verdict) {
        case TPick::TVerdict::Leave:
            return true;
        case TPick::TVerdict::Unreadable:
            ++fill.unreadable;
            return true;
        case TPick::TVerdict::Take:
            break;
        }
        Q_ASSERT(pick.variant >= 0 && pick.variant < source.lines.size());
        lineValues.clear();
        for (const TFieldSpot& spot : lineSpots[size_t(pick.variant)])
            lineValues.append(spot.tested >= 0 ? testValues.at(spot.tested)
                                               : DecodeField(record + spot.offset, spot.width));
        fill.lines.append({source.lines.at(pick.variant).build(lineValues), n});
        return true;
    });
    file.close();
    return fill;
}

TRecord ReadOneRecord(const QString& path, const TRecordLayout& layout, int n)
{
    TRecord record(layout);
    TRecordFile file(path, layout.size());
    file.open();
    file.read(n, record);
    file.close();
    return record;
}

QString CountText(int rows)
{
    return QStringLiteral("Il presente riepilogo contiene ") + QString::number(rows) +
           QStringLiteral(" schede.");
}

QString UnreadableText(int records)
{
    if (records <= 0)
        return QString();
    if (records == 1)
        return QStringLiteral("Attenzione: 1 scheda dell'archivio non è leggibile e non compare "
                              "nell'elenco.");
    return QStringLiteral("Attenzione: %1 schede dell'archivio non sono leggibili e non "
                          "compaiono nell'elenco.")
        .arg(records);
}
