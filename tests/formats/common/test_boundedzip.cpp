// Zips from outside read within their bounds, with the bounds made small
// so that each one, and no other, stops the reading.

#include "formats/common/boundedzip.h"
#include "zipwriter.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <QtEndian>

namespace {

// Bytes that do not pack: deflate keeps them at their size.
QByteArray noise(int size, quint32 seed)
{
    // Uninitialized skips filling the array, since the loop below writes every byte anyway.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes) {
        // One linear congruential step, wrapping modulo 2^32 through unsigned overflow. A given
        // seed always yields the same bytes, so a test can call noise with the same arguments
        // again to rebuild an entry and compare it with what was read.
        seed = seed * 1664525u + 1013904223u;
        // Only the top byte of each state becomes the output byte.
        c = char(seed >> 24);
    }
    return bytes;
}

QByteArray zipBytes(const QList<std::pair<QString, QByteArray>>& entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("z.zip");
    // WriteZip takes a path, so the zip goes to a temporary file and is read back whole. A failed
    // write aborts the whole test run through qFatal rather than letting a row run on empty bytes.
    if (!WriteZip(path, entries))
        qFatal("cannot write the zip");
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Every entry in order, read whole: "name=size" or "name=status".
QString readEverything(const QByteArray& zip, const TZipBounds& bounds)
{
    QBuffer buffer;
    buffer.setData(zip);
    buffer.open(QIODevice::ReadOnly);
    TBoundedZip reader(buffer, bounds);
    // A failed open is either an entry count past the bound or bytes that are no zip; the status
    // tells the two apart.
    if (!reader.open())
        return reader.status() == TZipStatus::TooLarge ? "too large" : "broken";
    QStringList read;
    while (reader.next()) {
        QByteArray bytes;
        const TZipStatus status = reader.readAll(bytes);
        read << reader.name() + '='
                    + (status == TZipStatus::Ok         ? QString::number(bytes.size())
                       : status == TZipStatus::TooLarge ? QStringLiteral("too large")
                                                        : QStringLiteral("broken"));
        // Reading stops at the first entry not read whole, so the string ends with the entry and
        // bound that stopped it, and nothing after it.
        if (status != TZipStatus::Ok)
            break;
    }
    return read.join(' ');
}

} // namespace

class TestBoundedZip : public QObject {
    Q_OBJECT

private slots:
    void bounds_data();
    void bounds();
    void unreadEntryNeverInflated();
};

void TestBoundedZip::bounds_data()
{
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<TZipBounds>("limits");
    QTest::addColumn<QString>("read");
    // Bounds sized so that each row trips exactly one of them: a 9000-byte entry stays under
    // 10000, three of them (27000) pass 25000 in total, and five entries pass four.
    TZipBounds small;
    small.entryBytes = 10000;
    small.totalBytes = 25000;
    small.entries = 4;
    const QByteArray three = zipBytes({{"a", noise(9000, 1)}, {"b", noise(9000, 2)},
                                       {"c", noise(9000, 3)}});
    // The same three entries under default bounds read whole, so the rows that follow fail only
    // through small's limits.
    QTest::newRow("within every bound") << three << TZipBounds() << "a=9000 b=9000 c=9000";
    // 10001 is one byte past entryBytes, while the total of 19001 stays under 25000, so only the
    // per-entry bound applies.
    QTest::newRow("an entry past its bound")
        << zipBytes({{"a", noise(9000, 1)}, {"b", noise(10001, 2)}}) << small
        << "a=9000 b=too large";
    // Each entry fits under 10000, but the third brings the running total to 27000, past 25000.
    QTest::newRow("all the entries past theirs") << three << small << "a=9000 b=9000 c=too large";
    // Eight MiB of zeros deflates to a small fraction of its size, and even the default bounds
    // refuse it as too large; the noise entry before it still reads whole.
    QTest::newRow("an entry packed past the ratio")
        << zipBytes({{"a", noise(9000, 1)}, {"zeros", QByteArray(8 << 20, '\0')}}) << TZipBounds()
        << "a=9000 zeros=too large";
    // Five entries against a bound of four are refused at open, before any entry is read, so the
    // result is the status alone.
    QTest::newRow("more entries than allowed")
        << zipBytes({{"1", "x"}, {"2", "x"}, {"3", "x"}, {"4", "x"}, {"5", "x"}}) << small
        << "too large";
    // A zip local-header signature followed by plain text: open fails without a too-large status,
    // which gives "broken".
    QTest::newRow("not a zip") << QByteArray("PK\x03\x04 and nothing more") << TZipBounds()
                               << "broken";
}

void TestBoundedZip::bounds()
{
    QFETCH(QByteArray, zip);
    QFETCH(TZipBounds, limits);
    QFETCH(QString, read);
    QCOMPARE(readEverything(zip, limits), read);
}

void TestBoundedZip::unreadEntryNeverInflated()
{
    // The first entry's packed data is damaged: inflating it fails at once.
    // Passing it over by its packed size, the next entry reads whole.
    QByteArray zip = zipBytes({{"rotto", QByteArray(50000, 'a')}, {"buono", noise(3000, 5)}});
    const auto* header = reinterpret_cast<const uchar*>(zip.constData());
    // The first entry's local header is 30 fixed bytes, with the 16-bit little-endian name length
    // at offset 26 and the extra-field length at 28. Their sum is the offset where the entry's
    // packed data starts.
    const int data = 30 + qFromLittleEndian<quint16>(header + 26) + qFromLittleEndian<quint16>(header + 28);
    // Only packed data is overwritten; the headers, and the packed size the reader skips by, are
    // left intact.
    zip.replace(data, 8, QByteArray(8, '\xFF'));

    QBuffer buffer;
    buffer.setData(zip);
    buffer.open(QIODevice::ReadOnly);
    TBoundedZip reader(buffer);
    QVERIFY(reader.open());
    // next() is called twice without readAll, so the first entry is passed over. That succeeds
    // only if passing over does not inflate it, since inflating would fail.
    QVERIFY(reader.next());
    QCOMPARE(reader.name(), "rotto");
    QVERIFY(reader.next());
    QCOMPARE(reader.name(), "buono");
    QByteArray bytes;
    QCOMPARE(reader.readAll(bytes), TZipStatus::Ok);
    QCOMPARE(bytes, noise(3000, 5));
    // After the last entry next() is false and the status stays Ok: the end was reached without
    // error.
    QVERIFY(!reader.next());
    QCOMPARE(reader.status(), TZipStatus::Ok);

    // Read, it is damaged.
    QCOMPARE(readEverything(zip, {}), "rotto=broken");
}

// QTEST_GUILESS_MAIN builds a main() around a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestBoundedZip)
#include "test_boundedzip.moc"
