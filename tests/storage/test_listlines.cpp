/*
 * Exercises the list-building code of storage. TLineLayout turns field values into a fixed-width
 * line, TListLines holds such lines with their record numbers and sorts them, and TListColumns
 * cuts a built line back into trimmed cells that ColumnOrder sorts by. FindInList searches lines
 * held as Windows-1252 bytes, and TCriteria turns typed text into a test on raw record bytes.
 * FillList reads an archive through a TListSource whose pickRecord decides, record by record,
 * whether to leave it, count it unreadable or build a line with one of the source's layouts. The
 * expected results are written out in full, so each data row doubles as a worked example of the
 * rules.
 */
#include "storage/cp1252.h"
#include "storage/listlines.h"
#include "storage/recordfile.h"
#include "filebytes.h"

#include <QTemporaryDir>
#include <QtTest>

class TestListLines : public QObject {
    Q_OBJECT
private slots:
    void lineBuilding_data();
    void lineBuilding();
    void sortOrder_data();
    void sortOrder();
    void sortKeepsArchiveOrderOfEqualLines();
    void columnsOfTheLinePieces();
    void columnsPastAFieldWithoutWidth();
    void columnOrder_data();
    void columnOrder();
    void findCyclesThroughMatches();
    void findEdges_data();
    void findEdges();
    void criteria_data();
    void criteria();
    void fillSkipsUnreadableAndKeepsRecordNumbers();
    void fillReadsFieldsSharedByTestAndLine();
    void fillCreatesMissingArchiveAndFailsOnFolder();
};

namespace {

// A small layout in the shape of the list rows: a padded field, literals,
// two fields joined and padded as one, and an unpadded field at the end.
const TLineLayout& sampleLine()
{
    // Static, so it is built once and the returned reference stays valid. A is cut or padded to 6
    // characters, B and C are joined with a blank and the pair fitted to 9, and D is written as
    // given.
    static const TLineLayout line{
        TLinePiece::field(QStringLiteral("A"), 6),
        TLinePiece::literal(QStringLiteral(" | ")),
        TLinePiece::joined({QStringLiteral("B"), QStringLiteral("C")}, QStringLiteral(" "), 9),
        TLinePiece::literal(QStringLiteral("  Importo: ")),
        TLinePiece::field(QStringLiteral("D")),
    };
    return line;
}

// Lines as a list holds them, in Windows-1252.
QList<QByteArray> encode(const QStringList& lines)
{
    // FindInList and the cells work on Windows-1252 bytes, so the test text goes through the same
    // conversion as list lines.
    QList<QByteArray> encoded;
    for (const QString& line : lines)
        encoded << ToCp1252(line);
    return encoded;
}

} // namespace

void TestListLines::lineBuilding_data()
{
    QTest::addColumn<QStringList>("values");  // A, B, C, D
    QTest::addColumn<QString>("line");
    QTest::newRow("padded") << QStringList{"Luce", "Rossi", "Ada", "+5,00"}
                            << QStringLiteral("Luce   | Rossi Ada  Importo: +5,00");
    // Values that are too long are cut, not wrapped: "Affitto ufficio" keeps its first 6
    // characters, "Affitt", and "Bianchi Giovanni" its first 9, "Bianchi G".
    QTest::newRow("cut") << QStringList{"Affitto ufficio", "Bianchi", "Giovanni", "-700,00"}
                         << QStringLiteral("Affitt | Bianchi G  Importo: -700,00");
    // Widths count characters: "Società" (7) is cut to "Societ", and "Né Più" (6) gets 3 blanks to
    // reach 9.
    QTest::newRow("accents count as one character")
        << QStringList{"Società", "Né", "Più", "+1,00"}
        << QStringLiteral("Societ | Né Più     Importo: +1,00");
    // Each value is trimmed first, so " x" and "y  " join as "x y"; D is trimmed too, though it
    // has no width.
    QTest::newRow("trimmed before padding")
        << QStringList{"  ab ", " x", "y  ", "  +2,00  "}
        << QStringLiteral("ab     | x y        Importo: +2,00");
    QTest::newRow("empty fields are all blanks")
        << QStringList{"", "", "", ""} << QStringLiteral("       |            Importo: ");
    // "1234 6789" is exactly 9 characters, so nothing is cut or added.
    QTest::newRow("exact width") << QStringList{"123456", "1234", "6789", "0"}
                                 << QStringLiteral("123456 | 1234 6789  Importo: 0");
}

void TestListLines::lineBuilding()
{
    QFETCH(QStringList, values);
    QFETCH(QString, line);
    // Joined pieces give both their names, in piece order; build takes its values in that same
    // order.
    QCOMPARE(sampleLine().fieldNames(), (QStringList{"A", "B", "C", "D"}));
    QCOMPARE(sampleLine().build(values), line);
}

void TestListLines::sortOrder_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("letters ignore case") << QStringList{"beta", "Alfa", "alfa2"}
                                         << QStringList{"Alfa", "alfa2", "beta"};
    // Capitals compare as lower case, so "[" and "_" come before them; other
    // characters keep their codes, so accented letters follow z.
    QTest::newRow("other characters by code") << QStringList{"Zeta", "_x", "èlite", "zz", "[a", "A"}
                                              << QStringList{"[a", "_x", "A", "Zeta", "zz", "èlite"};
    // "affitto" and "Affitto" are equal ignoring case and stay in input order. "Affitto b" has the
    // same start and is longer, so it follows.
    QTest::newRow("shorter prefix first") << QStringList{"Affitto b", "affitto", "Affitto"}
                                          << QStringList{"affitto", "Affitto", "Affitto b"};
    // Lines sharing a long start, differing in case and only past eight bytes.
    QTest::newRow("long shared start")
        << QStringList{"01/02 Affitto negozio Zeta", "01/02 Affitto negozio alfa2",
                       "01/02 AFFITTO NEGOZIO beta", "01/02 Affitto negozio",
                       "01/02 Affitto negozio alfa", "01/02 Affitto negozio alfa e beta x"}
        << QStringList{"01/02 Affitto negozio", "01/02 Affitto negozio alfa",
                       "01/02 Affitto negozio alfa e beta x", "01/02 Affitto negozio alfa2",
                       "01/02 AFFITTO NEGOZIO beta", "01/02 Affitto negozio Zeta"};
}

// In the long shared start row, "alfa e beta x" precedes "alfa2" because the blank has a lower
// code than "2", and "alfa" precedes both as their prefix.
void TestListLines::sortOrder()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, sorted);
    TListLines list;
    // Record numbers 1, 2, … follow input order; sort reorders them together with the texts.
    for (qsizetype i = 0; i < lines.size(); ++i)
        list.append(lines.at(i), int(i) + 1);
    list.sort();
    QStringList texts;
    for (int i = 0; i < list.size(); ++i)
        texts << list.text(i);
    QCOMPARE(texts, sorted);
}

void TestListLines::sortKeepsArchiveOrderOfEqualLines()
{
    // "SAME", "same" and "Same" are equal ignoring case, so their records 2, 4 and 5 keep archive
    // order after "a" (3) and "b" (1).
    TListLines list{{"b", 1}, {"SAME", 2}, {"a", 3}, {"same", 4}, {"Same", 5}};
    list.sort();
    QList<int> records;
    for (int i = 0; i < list.size(); ++i)
        records << list.record(i);
    QCOMPARE(records, (QList<int>{3, 1, 2, 4, 5}));
}

namespace {

QStringList cellsOf(const TListColumns& columns, const TListLines& lines, int i)
{
    QStringList cells;
    for (int c = 0; c < columns.count(); ++c) {
        // cell gives the bytes of line i in column c; decoding them back makes the comparison one
        // of text.
        const QByteArrayView cell = columns.cell(lines, i, c);
        cells << FromCp1252(cell.data(), int(cell.size()));
    }
    return cells;
}

} // namespace

// Register-like layouts: the literal the layouts differ in is a column of
// its own, a shared literal heads the field after it, a field without one
// is headed by its names, and a line of an empty layout has empty cells.
void TestListLines::columnsOfTheLinePieces()
{
    auto row = [](const QString& kind) {
        return TLineLayout{TLinePiece::literal(kind),
                           TLinePiece::joined({"Cognome", "Nome"}, " ", 12),
                           TLinePiece::literal(QStringLiteral("  Data: ")),
                           TLinePiece::date(QStringLiteral("Data")),
                           TLinePiece::literal(QStringLiteral("  Importo: ")),
                           TLinePiece::amount(QStringLiteral("Totale"))};
    };
    const QList<TLineLayout> layouts{row(QStringLiteral("ENTRATA  ")),
                                     row(QStringLiteral("USCITA   ")), TLineLayout{}};
    const TListColumns columns(layouts);
    // Traced for these layouts: the differing literal, Cognome Nome, Data and Totale give 4
    // columns, and the empty third layout adds none.
    QCOMPARE(columns.count(), 4);
    QStringList headers;
    QList<TLinePiece::TValue> values;
    for (int c = 0; c < columns.count(); ++c) {
        headers << columns.column(c).header;
        values << columns.column(c).value;
    }
    QCOMPARE(headers, (QStringList{"", "Cognome Nome", "Data:", "Importo:"}));
    QCOMPARE(values, (QList<TLinePiece::TValue>{TLinePiece::TValue::Text, TLinePiece::TValue::Text,
                                                TLinePiece::TValue::Date,
                                                TLinePiece::TValue::Amount}));
    // A column's width is its piece's width, here the joined field's 12.
    QCOMPARE(columns.column(1).width, 12);

    TListLines lines;
    // The third argument names the layout that built the line, so its cells are cut by that
    // layout's pieces. "Bianchi Giovanni Battista" was already cut to 12 characters, "Bianchi
    // Giov", when the line was built.
    lines.append(layouts.at(0).build({"Bianchi", "Giovanni Battista", "05/03/2024", "+10,00"}), 1, 0);
    lines.append(layouts.at(1).build({"Né", "Più", "1/2/24", "-7,00"}), 2, 1);
    lines.append(QString(), 3, 2);
    QCOMPARE(cellsOf(columns, lines, 0),
             (QStringList{"ENTRATA", "Bianchi Giov", "05/03/2024", "+10,00"}));
    QCOMPARE(cellsOf(columns, lines, 1), (QStringList{"USCITA", "Né Più", "1/2/24", "-7,00"}));
    QCOMPARE(cellsOf(columns, lines, 2), (QStringList{"", "", "", ""}));

    // Without layouts the whole line is the one column.
    const TListColumns whole;
    QCOMPARE(whole.count(), 1);
    // The single cell is the whole line, trimmed.
    QCOMPARE(cellsOf(whole, lines, 0), QStringList{lines.text(0).trimmed()});
}

// What follows a field without a width is found back from the end of the
// line; past a second such field nothing can be placed, so the first keeps
// the rest of the line.
void TestListLines::columnsPastAFieldWithoutWidth()
{
    const TLineLayout middle{TLinePiece::field(QStringLiteral("A"), 4),
                             TLinePiece::literal(QStringLiteral(" Note: ")),
                             TLinePiece::field(QStringLiteral("B")),
                             TLinePiece::literal(QStringLiteral(" | ")),
                             TLinePiece::amount(QStringLiteral("C"), 6)};
    const TListColumns columns({middle});
    TListLines lines;
    // The third note contains " | " itself. Because C is located from the line's end, that text
    // stays in B's cell.
    for (const QString& note : {QString(), QStringLiteral("x"), QStringLiteral("una nota | lunga")})
        lines.append(middle.build({"ab", note, "1,5"}), 1);
    QCOMPARE(cellsOf(columns, lines, 0), (QStringList{"ab", "", "1,5"}));
    QCOMPARE(cellsOf(columns, lines, 1), (QStringList{"ab", "x", "1,5"}));
    QCOMPARE(cellsOf(columns, lines, 2), (QStringList{"ab", "una nota | lunga", "1,5"}));

    const TLineLayout two{TLinePiece::field(QStringLiteral("A")),
                          TLinePiece::literal(QStringLiteral(" / ")),
                          TLinePiece::field(QStringLiteral("B")),
                          TLinePiece::field(QStringLiteral("C"), 3)};
    const TListColumns loose({two});
    TListLines line;
    line.append(two.build({"uno", "due", "tre"}), 1);
    // "tre" fills C's width of 3 exactly, so the built line is "uno / duetre" and all of it lands
    // in A's cell.
    QCOMPARE(cellsOf(loose, line, 0), (QStringList{"uno / duetre", "", ""}));
}

void TestListLines::columnOrder_data()
{
    QTest::addColumn<int>("value");  // TLinePiece::TValue
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QList<int>>("ascending");  // indexes of cells
    // The kind travels as int in the data table; columnOrder turns it back into
    // TLinePiece::TValue.
    const int amount = int(TLinePiece::TValue::Amount);
    const int date = int(TLinePiece::TValue::Date);
    const int text = int(TLinePiece::TValue::Text);
    // As texts these would order +1200,00 +85,50 +9,00 -700,00.
    QTest::newRow("amounts by value") << amount
                                      << QStringList{"+9,00", "-700,00", "+1200,00", "+85,50"}
                                      << QList<int>{1, 0, 3, 2};
    // Comma decimals of any length compare by value: -0,01 (4) < 0,0001 (3) < 9,45 (2) < 9,5 (1) <
    // 10 (0) < 1234,5000 (5).
    QTest::newRow("amounts without sign, decimals of any length")
        << amount << QStringList{"10", "9,5", "9,45", "0,0001", "-0,01", "1234,5000"}
        << QList<int>{4, 3, 2, 1, 0, 5};
    // "", "x" and "1,00 €" (1, 2, 4) are not amounts and lead in list order; the two 5,00 (0 and
    // 5) keep list order too.
    QTest::newRow("what is not an amount comes first, in list order")
        << amount << QStringList{"5,00", "", "x", "-1,00", "1,00 €", "5,00"}
        << QList<int>{1, 2, 4, 3, 0, 5};
    // Compared as dates, not text: 31/12/2023 (3), the two 15/03/2024 (1 then 4), 01/12/2024 (2),
    // 05/01/2025 (0).
    QTest::newRow("dates by value") << date
                                    << QStringList{"05/01/2025", "15/03/2024", "01/12/2024",
                                                   "31/12/2023", "15/03/2024"}
                                    << QList<int>{3, 1, 4, 2, 0};
    // Only the two-digit form counts as a date here, so "1/1/2024", the empty cell and
    // "aa/bb/cccc" come first.
    QTest::newRow("what is not a date comes first")
        << date << QStringList{"01/01/2024", "1/1/2024", "", "aa/bb/cccc"}
        << QList<int>{1, 2, 3, 0};
    // The same rules as sortOrder apply: "_x" comes before the letters, "Alfa" and "ALFA" are
    // equal and keep list order, and "èlite" comes after "beta".
    QTest::newRow("texts as sorted lists, equal ones in list order")
        << text << QStringList{"beta", "Alfa", "alfa2", "ALFA", "_x", "èlite"}
        << QList<int>{4, 1, 3, 2, 0, 5};
    // "Affitto negozio" is a prefix of the others and leads, then "A" before "b" ignoring case.
    QTest::newRow("texts sharing eight letters")
        << text << QStringList{"Affitto negozio b", "affitto negozio A", "Affitto negozio"}
        << QList<int>{2, 1, 0};
}

// Sorting by one column, and the reverse order.
void TestListLines::columnOrder()
{
    QFETCH(int, value);
    QFETCH(QStringList, cells);
    QFETCH(QList<int>, ascending);
    TLinePiece piece = TLinePiece::field(QStringLiteral("V"), 20);
    piece.value = TLinePiece::TValue(value);
    // The literals around the field mean the cell has to be cut out of the middle of the line.
    const TLineLayout layout{TLinePiece::literal(QStringLiteral("> ")), piece,
                             TLinePiece::literal(QStringLiteral(" <"))};
    const TListColumns columns({layout});
    TListLines lines;
    for (qsizetype i = 0; i < cells.size(); ++i)
        lines.append(layout.build({cells.at(i)}), int(i) + 1);
    const std::vector<int> up = ColumnOrder(lines, columns, 0, false);
    QCOMPARE(QList<int>(up.begin(), up.end()), ascending);
    const std::vector<int> down = ColumnOrder(lines, columns, 0, true);
    // Descending is the exact reverse of ascending, so equal cells and cells that are not values
    // also come out in reversed list order; for example, the two 5,00 swap.
    QList<int> reversed(ascending.rbegin(), ascending.rend());
    QCOMPARE(QList<int>(down.begin(), down.end()), reversed);
    // No such column: the list's own order.
    const std::vector<int> none = ColumnOrder(lines, columns, -1, false);
    QCOMPARE(int(none.size()), int(cells.size()));
    // One index per line, in the list's order 0, 1, 2, …
    QVERIFY(std::is_sorted(none.begin(), none.end()));
}

void TestListLines::findCyclesThroughMatches()
{
    const QStringList lines{"Luce", "Affitto gennaio", "Gas", "saldo AFFITTO", "Acqua"};
    const QList<QByteArray> encoded = encode(lines);
    auto at = [&](int i) { return QByteArrayView(encoded.at(i)); };
    QString lastKey;
    int selected = -1;
    QList<int> visited;
    for (int press = 0; press < 3; ++press) {
        const TFindOutcome outcome = FindInList(int(lines.size()), at, selected,
                                                QStringLiteral("Affitto"), lastKey);
        QCOMPARE(outcome.kind, TFindOutcome::TKind::Found);
        selected = outcome.selected;
        visited << selected;
    }
    QCOMPARE(visited, (QList<int>{1, 3, 1}));
    // The key is remembered lowercased.
    QCOMPARE(lastKey, QStringLiteral("affitto"));

    // A new key starts again from the first line, which is tested first.
    const TFindOutcome restart = FindInList(int(lines.size()), at, 3, QStringLiteral("lu"), lastKey);
    QCOMPARE(restart.selected, 0);
}

void TestListLines::findEdges_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("lastKey");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("after");
    const int empty = int(TFindOutcome::TKind::EmptyList);
    const int found = int(TFindOutcome::TKind::Found);
    const int none = int(TFindOutcome::TKind::NotFound);
    const QStringList three{"uno", "due", "tre"};
    QTest::newRow("empty list") << QStringList{} << -1 << "x" << "" << empty << -1;
    QTest::newRow("found nowhere keeps the selection") << three << 2 << "zz" << "" << none << 2;
    QTest::newRow("found nowhere selects the first line when none was")
        << three << -1 << "zz" << "" << none << 0;
    QTest::newRow("empty key matches nothing") << three << 1 << "" << "x" << none << 1;
    // The key keeps its blank, so "due" fails and "tre e mezzo" (1) matches.
    QTest::newRow("key is not trimmed") << QStringList{"due", "tre e mezzo"} << -1 << "tre " << ""
                                        << found << 1;
    QTest::newRow("same key, only the selected line matches, stays on it")
        << three << 1 << "du" << "du" << found << 1;
    QTest::newRow("same key wraps from the last line") << three << 2 << "u" << "u" << found << 0;
    // Lowercasing also covers accented capitals such as "À" and "Ì".
    QTest::newRow("accented capitals") << QStringList{"uno", "SOCIETÀ SÌ"} << -1 << "Società sì"
                                       << "" << found << 1;
    // The lines hold "?" so that the test also shows such a key matches nothing there.
    QTest::newRow("a key the archive cannot hold is found nowhere")
        << QStringList{"perché?", "a?b"} << -1 << "☺" << "" << none << 0;
    QTest::newRow("upper case key finds lower case line") << three << -1 << "TRE" << "" << found
                                                          << 2;
}

void TestListLines::findEdges()
{
    QFETCH(QStringList, lines);
    QFETCH(int, selected);
    QFETCH(QString, key);
    QFETCH(QString, lastKey);
    QFETCH(int, kind);
    QFETCH(int, after);
    const QString before = lastKey;
    const QList<QByteArray> encoded = encode(lines);
    const TFindOutcome outcome = FindInList(
        int(lines.size()), [&](int i) { return QByteArrayView(encoded.at(i)); }, selected, key,
        lastKey);
    QCOMPARE(int(outcome.kind), kind);
    QCOMPARE(outcome.selected, after);
    // The key becomes the last key, except when the list was empty.
    QCOMPARE(lastKey, lines.isEmpty() ? before : key.toLower());
}

void TestListLines::criteria_data()
{
    QTest::addColumn<QStringList>("typed");    // criteria on fields F1 and F2
    QTest::addColumn<QStringList>("values");   // F1 and F2 of a record
    QTest::addColumn<int>("active");
    QTest::addColumn<bool>("matches");
    // A leading blank requires a blank before the text: " rossi" matches "De Rossi" but not
    // "Rossi" at the start.
    QTest::newRow("leading blank matches De Rossi")
        << QStringList{" rossi", ""} << QStringList{"De Rossi", ""} << 1 << true;
    QTest::newRow("leading blank does not match Rossi")
        << QStringList{" rossi", ""} << QStringList{"Rossi", ""} << 1 << false;
    QTest::newRow("trailing blank needs a blank after")
        << QStringList{"rossi ", ""} << QStringList{"De Rossi", ""} << 1 << false;
    // A criterion of only blanks is not active, so only "affitto" on F2 is tested, and anywhere in
    // the text.
    QTest::newRow("blanks only play no part")
        << QStringList{"   ", "affitto"} << QStringList{"Luce", "Saldo AFFITTO marzo"} << 1 << true;
    QTest::newRow("blanks only with affitto not found")
        << QStringList{"   ", "affitto"} << QStringList{"Affitto", "Luce"} << 1 << false;
    QTest::newRow("every active criterion must match")
        << QStringList{"Affitto", "Rossi"} << QStringList{"Affitto ufficio", "Bianchi"} << 2 << false;
    QTest::newRow("both match in any case")
        << QStringList{"AFFITTO", "rossi"} << QStringList{"affitto ufficio", "Mario ROSSI"} << 2 << true;
    // Blanks and tabs alone leave no active criterion, and every record matches.
    QTest::newRow("no active criterion finds everything")
        << QStringList{"", "\t "} << QStringList{"x", "y"} << 0 << true;
    // A date is matched as text, so a month and year find any day of it.
    QTest::newRow("date text") << QStringList{"03/2024", ""} << QStringList{"15/03/2024", ""} << 1
                               << true;
}

void TestListLines::criteria()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, values);
    QFETCH(int, active);
    QFETCH(bool, matches);
    // A record of two text fields holding the values.
    static constexpr TLayoutTable kTable(std::array<TFieldDef, 2>{{{"F1", 50}, {"F2", 50}}});
    // Static, like the table it is built from, so both outlive every row; the two text fields are
    // 50 wide each.
    static const TRecordLayout layout(kTable);
    TRecord record(layout);
    record.set(QStringLiteral("F1"), values.at(0));
    record.set(QStringLiteral("F2"), values.at(1));
    TCriteria criteria;
    criteria.add(QStringLiteral("F1"), typed.at(0));
    criteria.add(QStringLiteral("F2"), typed.at(1));
    QCOMPARE(criteria.activeCount(), active);
    // recordTest gives a callable that reads the fields straight from the record's bytes.
    QCOMPARE(criteria.recordTest(layout)(record.bytes().constData()), matches);
}

namespace {

// Totale and Pagatore are derived from the other two fields, so each line shows which of the
// source's layouts built it.
TRecord causaleRecord(const QString& causale, const QString& importo)
{
    TRecord r(kCausaleLayout);
    r.set(QStringLiteral("Causale"), causale);
    r.set(QStringLiteral("Importo"), importo);
    r.set(QStringLiteral("Totale"), QStringLiteral("+") + importo);
    r.set(QStringLiteral("Pagatore"), QStringLiteral("Pag ") + causale);
    return r;
}

void writeRecords(const QString& path, const QList<TRecord>& records)
{
    QByteArray bytes;
    for (const TRecord& r : records)
        bytes += r.bytes();
    WriteBytes(path, bytes);
}

} // namespace

// A record the screen cannot read is counted and skipped, and every record
// after it is still listed, each line with its own record number.
void TestListLines::fillSkipsUnreadableAndKeepsRecordNumbers()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Causali.pro"));
    // Record 2 has no Causale and is left out. Records 3 and 5 hold "x" and are counted
    // unreadable, giving 2, and records 1, 4 and 6 become lines.
    writeRecords(path, {causaleRecord("Luce", "1,00"), causaleRecord("", "2,00"),
                        causaleRecord("Gas", "x"), causaleRecord("Acqua", "4,00"),
                        causaleRecord("Gas", "x"), causaleRecord("Telefono", "6,00")});
    TListSource source;
    source.layout = &kCausaleLayout;
    source.pickRecord = [causale = TStoredField(kCausaleLayout, QStringLiteral("Causale")),
                         importo = TStoredField(kCausaleLayout, QStringLiteral("Importo"))](
                            const char* record) {
        if (causale.in(record).isEmpty())
            return TPick::leave();
        if (importo.in(record) == "x")
            return TPick::unreadable();
        // The argument picks the layout: Acqua (record 4) uses the "* " layout, and the others use
        // the first.
        return TPick::take(causale.in(record) == "Acqua" ? 1 : 0);
    };
    source.lines = {TLineLayout{TLinePiece::field(QStringLiteral("Causale"), 8),
                                TLinePiece::field(QStringLiteral("Totale"))},
                    TLineLayout{TLinePiece::literal(QStringLiteral("* ")),
                                TLinePiece::field(QStringLiteral("Pagatore"))}};
    const TListFill fill = FillList(path, source);
    QCOMPARE(fill.unreadable, 2);
    QCOMPARE(fill.lines.size(), 3);
    // Causale is padded to 8, and "Telefono" fills it exactly, so no blank precedes its total.
    QCOMPARE(fill.lines.text(0), QStringLiteral("Luce    +1,00"));
    QCOMPARE(fill.lines.record(0), 1);
    QCOMPARE(fill.lines.text(1), QStringLiteral("* Pag Acqua"));
    QCOMPARE(fill.lines.record(1), 4);
    QCOMPARE(fill.lines.text(2), QStringLiteral("Telefono+6,00"));
    QCOMPARE(fill.lines.record(2), 6);
}

void TestListLines::fillReadsFieldsSharedByTestAndLine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Causali.pro"));
    writeRecords(path, {causaleRecord("Affitto", "1,00"), causaleRecord("Luce", "2,00"),
                        causaleRecord("saldo affitto", "3,00")});
    TCriteria criteria;
    criteria.add(QStringLiteral("Causale"), QStringLiteral("AFFITTO"));
    TListSource source;
    source.layout = &kCausaleLayout;
    // The same criteria test as in criteria is applied to each raw record; matches take a line,
    // and the others are left out.
    source.pickRecord = [test = criteria.recordTest(kCausaleLayout)](const char* record) {
        return test(record) ? TPick::take() : TPick::leave();
    };
    source.lines = {TLineLayout{TLinePiece::field(QStringLiteral("Causale"), 14),
                                TLinePiece::field(QStringLiteral("Importo"))}};
    const TListFill fill = FillList(path, source);
    QCOMPARE(fill.lines.size(), 2);
    QCOMPARE(fill.lines.text(0), QStringLiteral("Affitto       1,00"));
    QCOMPARE(fill.lines.text(1), QStringLiteral("saldo affitto 3,00"));
    QCOMPARE(fill.lines.record(1), 3);
    // Record 2, read on its own after the fill, still holds its Causale.
    QCOMPARE(ReadOneRecord(path, kCausaleLayout, 2).get(QStringLiteral("Causale")),
             QStringLiteral("Luce"));
}

void TestListLines::fillCreatesMissingArchiveAndFailsOnFolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2024.eur"));
    TListSource source;
    source.layout = &kMovementLayout;
    source.lines = {TLineLayout{TLinePiece::field(QStringLiteral("Causale"))}};
    // The missing archive is created empty and gives an empty list with nothing unreadable.
    const TListFill fill = FillList(path, source);
    QVERIFY(fill.lines.isEmpty());
    QCOMPARE(fill.unreadable, 0);
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), 0);

    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("2025.eur")));
    // A folder with the archive's name cannot be opened as an archive and raises EArchiveError.
    QVERIFY_THROWS_EXCEPTION(EArchiveError, FillList(dir.filePath(QStringLiteral("2025.eur")), source));
    // The new archive has no record 1, so reading it fails the same way.
    QVERIFY_THROWS_EXCEPTION(EArchiveError,
                             ReadOneRecord(path, kMovementLayout, 1));
}

QTEST_MAIN(TestListLines)
#include "test_listlines.moc"
