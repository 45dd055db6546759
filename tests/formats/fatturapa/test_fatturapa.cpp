// Electronic invoices read into instalments and registry cards: plain,
// signed (with a throw-away certificate made here) and zipped (a zip made
// here), and the hostile files that must give a status and nothing else.

#include "storage/cp1252.h"
#include "storage/textutils.h"
#include "formats/fatturapa/fatturapa.h"
#include "matching/invoicerecords.h"
#include "invoicefixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The holder's VAT id in the form the options and Counterparty take; direction_data varies its
// spacing, case and prefix.
const QString kHolder = QStringLiteral("IT09876543217");

// A failed parse only logs a warning and returns the document as it was left, so the checks that
// follow are what fail.
TInvoiceDocument parsed(const QByteArray& xml)
{
    const TParsedInvoice result = ParseInvoice(xml);
    if (result.status != TInvoiceStatus::Ok)
        qWarning() << "not parsed:" << InvoiceStatusText(result.status);
    return result.document;
}

QList<TInvoiceInstalment> instalments(const QByteArray& xml, const QString& holder = kHolder)
{
    // The 7 comes back as each movement's Preavviso field.
    return InvoiceInstalments(parsed(xml), {holder, 7, false});
}

// Base64 in lines of 76 characters ended by lineEnd.
QByteArray base64Lines(const QByteArray& der, const QByteArray& lineEnd)
{
    // Lines of 76 characters; the last line, even when short, also ends with lineEnd.
    const QByteArray text = der.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); i += 76)
        out += text.mid(i, 76) + lineEnd;
    return out;
}

QString movementField(const TInvoiceInstalment& it, const char* name)
{
    return it.movement.get(QLatin1String(name));
}

} // namespace

class TestFatturaPA : public QObject {
    Q_OBJECT

private slots:
    void instalments_data();
    void instalments();
    void direction_data();
    void direction();
    void badInput_data();
    void badInput();
    void encodings_data();
    void encodings();
    void signedFiles();
    void zipAndFiles();
    void attachments();
    void safeNames_data();
    void safeNames();
    void registryCards_data();
    void registryCards();
    void amounts_data();
    void amounts();
    void codes();
};

void TestFatturaPA::instalments_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("due");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("causale");
    QTest::addColumn<QString>("promemoria");
    QTest::addColumn<QString>("pagatore");
    QTest::addColumn<QString>("recapitoPag");
    // Together with codFiscIva below: the expected "CodFisc|PartitaIva" pair as one string, where
    // an empty side means an empty field.
    QTest::addColumn<QString>("codFiscIva");
    QTest::addColumn<QString>("beneficiario");
    QTest::addColumn<QString>("recapitoBen");
    QTest::addColumn<QString>("pagamento");
    QTest::addColumn<bool>("toVerify");

    const QString holder = QStringLiteral("CONTAVIA PROVA SRL");
    const QString holderAddress = QStringLiteral("Via Garibaldi 10, 20121 Milano (MI)");
    const QString alpha = QStringLiteral("SOCIETA ALPHA SRL");
    const QString alphaAddress = QStringLiteral("Viale Roma 543, 07100 Sassari (SS)");
    const QString bonifico =
        QStringLiteral("Bonifico - IBAN IT60X0542811101000000123456 - Banca Esempio");
    const QString memo = QStringLiteral("Fornitura di materiale ordine 45");
    // Negative cents mark an expense: the holder is the payer (Pagatore), and the supplier is the
    // Beneficiario paid by bank transfer.
    QTest::newRow("ordinaria, rata 1") << "ordinaria_rate.xml" << 0 << 2 << "31/01/2015"
        << qint64(-61000) << "Fattura n. 123 del 18/12/2014 (rata 1 di 2)" << memo << holder
        << holderAddress << "09876543217|09876543217" << alpha << alphaAddress << bonifico
        << false;
    // Same invoice, second instalment: only the due date and the "rata 2 di 2" in the causale
    // differ.
    QTest::newRow("ordinaria, rata 2") << "ordinaria_rate.xml" << 1 << 2 << "28/02/2015"
        << qint64(-61000) << "Fattura n. 123 del 18/12/2014 (rata 2 di 2)" << memo << holder
        << holderAddress << "09876543217|09876543217" << alpha << alphaAddress << bonifico
        << false;
    // Issued by the holder to a person: income. Reference date plus days,
    // an amount past two decimals rounded half away from zero.
    QTest::newRow("lotto, primo documento") << "lotto.xml" << 0 << 2 << "09/04/2015"
        << qint64(24401) << "Fattura n. FT/7 del 10/03/2015" << "Consulenza di marzo"
        << "Rossi Mario" << "Via Verdi 3, 00184 Roma (RM)" << "RSSMRA80A01H501U|" << holder
        << holderAddress << "Contanti" << false;
    // No payment data and no total: the VAT summary, due on the document's date.
    QTest::newRow("lotto, secondo documento") << "lotto.xml" << 1 << 2 << "20/03/2015"
        << qint64(17200) << "Parcella n. 8 del 20/03/2015" << "Parere" << "Rossi Mario"
        << "Via Verdi 3, 00184 Roma (RM)" << "RSSMRA80A01H501U|" << holder << holderAddress
        << "" << false;
    // A supplier's credit note: the supplier pays the holder.
    QTest::newRow("nota di credito") << "nota_credito.xml" << 0 << 1 << "30/04/2015"
        << qint64(5000) << "Nota di credito n. NC-1 del 02/04/2015" << "Reso merce difettosa"
        << "MUSTER GMBH" << "Hauptstrasse 1, 10115 Berlin, DE" << "|123456789" << holder
        << holderAddress << "Bonifico - IBAN DE89370400440532013000" << false;
    // Sum of the lines' amounts; the seller's VAT number fails its check digit.
    QTest::newRow("semplificata") << "semplificata.xml" << 0 << 1 << "05/05/2015"
        << qint64(-3660) << "Fattura semplificata n. 55 del 05/05/2015" << "Pranzo di lavoro"
        << holder << holderAddress << "09876543217|" << "Bianchi Lucia"
        << "Piazza Duomo 1, 20122 Milano (MI)" << "" << true;
}

void TestFatturaPA::instalments()
{
    QFETCH(QString, file);
    QFETCH(int, row);
    QFETCH(int, rows);
    QFETCH(QString, due);
    QFETCH(qint64, cents);

    // The :: reaches the namespace-scope helper, which the slot of the same name would otherwise
    // hide inside the class.
    const QList<TInvoiceInstalment> list = ::instalments(DataBytes(file));
    QCOMPARE(list.size(), rows);
    const TInvoiceInstalment& it = list.at(row);
    QCOMPARE(it.status, TInvoiceStatus::Ok);
    // QTEST takes the expected value from the named data column, so the columns after cents need
    // no QFETCH.
    QTEST(it.toVerify, "toVerify");
    QCOMPARE(DateText(it.dueDate), due);
    QCOMPARE(it.signedCents(), cents);

    // The record as the movement editor would store it.
    const bool income = cents > 0;
    QCOMPARE(movementField(it, "Entrata"), income ? kFlagYes : kFlagNo);
    QCOMPARE(movementField(it, "Uscita"), income ? kFlagNo : kFlagYes);
    QCOMPARE(movementField(it, "Data"), due);
    QCOMPARE(movementField(it, "DataSca"), due);
    QCOMPARE(movementField(it, "Importo"), CentsText(cents));
    // Totale is Importo's text with an explicit "+" or "-" chosen by direction.
    QCOMPARE(movementField(it, "Totale"),
             (income ? QStringLiteral("+") : QStringLiteral("-")) + CentsText(cents));
    QCOMPARE(movementField(it, "Preavviso"), QStringLiteral("7"));
    QCOMPARE(movementField(it, "Saldato"), kFlagNo);
    QTEST(movementField(it, "Causale"), "causale");
    QTEST(movementField(it, "Promemoria"), "promemoria");
    QTEST(movementField(it, "Pagatore"), "pagatore");
    QTEST(movementField(it, "RecapitoPag"), "recapitoPag");
    // The two ids are joined with "|" to compare them with the single codFiscIva column.
    QTEST(movementField(it, "CodFisc") + QLatin1Char('|') + movementField(it, "PartitaIva"),
          "codFiscIva");
    QTEST(movementField(it, "Beneficiario"), "beneficiario");
    QTEST(movementField(it, "RecapitoBen"), "recapitoBen");
    QTEST(movementField(it, "Pagamento"), "pagamento");
}

void TestFatturaPA::direction_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<TInvoiceStatus>("status");
    QTest::addColumn<bool>("income");

    // An empty from leaves the data file unchanged; the holder is its buyer, so the document is an
    // expense.
    QTest::newRow("acquisto") << "" << "" << "IT09876543217" << TInvoiceStatus::Ok << false;
    // The spaces, lower case and missing prefix must still match the buyer's id.
    QTest::newRow("id con spazi, minuscole, senza IT")
        << "" << "" << " it 098 765 43217 " << TInvoiceStatus::Ok << false;
    // 01234567897 is the seller's id, so the holder found by it is paid: income.
    QTest::newRow("vendita, per codice fiscale")
        << "" << "" << "01234567897" << TInvoiceStatus::Ok << true;
    // Turning TD01 into TD04 makes the document a credit note, which reverses direction. The
    // holder as buyer now receives money.
    QTest::newRow("nota di credito ricevuta")
        << "TD01" << "TD04" << "09876543217" << TInvoiceStatus::Ok << true;
    QTest::newRow("nota di credito emessa")
        << "TD01" << "TD04" << "01234567897" << TInvoiceStatus::Ok << false;
    // A negative payment amount also reverses direction, while cents stays the positive 61000.
    QTest::newRow("importo negativo")
        << "<ImportoPagamento>610.00" << "<ImportoPagamento>-610.00" << "09876543217"
        << TInvoiceStatus::Ok << true;
    // HolderMissing when the id is on neither side, and also when it is empty.
    QTest::newRow("intestatario assente")
        << "" << "" << "IT11223344554" << TInvoiceStatus::HolderMissing << false;
    QTest::newRow("intestatario vuoto")
        << "" << "" << "" << TInvoiceStatus::HolderMissing << false;
    // Kind TD17 gives SelfInvoice.
    QTest::newRow("autofattura")
        << "TD01" << "TD17" << "09876543217" << TInvoiceStatus::SelfInvoice << false;
    QTest::newRow("valuta") << "<Divisa>EUR" << "<Divisa>USD" << "09876543217"
                            << TInvoiceStatus::ForeignCurrency << false;
    // 31 February is no calendar date, so the text reads but the value is refused.
    QTest::newRow("data illeggibile") << "2015-01-31" << "2015-02-31" << "09876543217"
                                      << TInvoiceStatus::BadValue << false;
    QTest::newRow("importo illeggibile") << "<ImportoPagamento>610.00" << "<ImportoPagamento>610,00"
                                         << "09876543217" << TInvoiceStatus::BadValue << false;
    // Fifteen integer digits already give BadValue.
    QTest::newRow("importo troppo lungo")
        << "<ImportoPagamento>610.00" << "<ImportoPagamento>123456789012345.00" << "09876543217"
        << TInvoiceStatus::BadValue << false;
}

void TestFatturaPA::direction()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, holder);
    QFETCH(TInvoiceStatus, status);
    QFETCH(bool, income);

    QByteArray xml = DataBytes(QStringLiteral("ordinaria_rate.xml"));
    if (!from.isEmpty())
        xml.replace(from.toUtf8(), to.toUtf8());
    const QList<TInvoiceInstalment> list = ::instalments(xml, holder);
    // Even a refused document yields one instalment per payment, each carrying the status.
    QCOMPARE(list.size(), 2);
    for (const TInvoiceInstalment& it : list) {
        QCOMPARE(it.status, status);
        if (status == TInvoiceStatus::Ok) {
            QCOMPARE(it.income, income);
            // cents holds the magnitude; income alone carries the direction.
            QCOMPARE(it.cents, qint64(61000));
            QCOMPARE(movementField(it, "Entrata"), income ? kFlagYes : kFlagNo);
            // Money flows from payer to beneficiary: the holder is on its side.
            const QString holderName = NormalizedId(holder) == QLatin1String("01234567897")
                                           ? QStringLiteral("SOCIETA ALPHA SRL")
                                           : QStringLiteral("CONTAVIA PROVA SRL");
            QCOMPARE(movementField(it, income ? "Beneficiario" : "Pagatore"), holderName);
        } else {
            // Nothing to write for a document that is not imported.
            QVERIFY(movementField(it, "Causale").isEmpty());
            QVERIFY(!InvoiceStatusText(status).isEmpty());
        }
    }
}

void TestFatturaPA::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TInvoiceStatus>("status");

    const QByteArray good = DataBytes(QStringLiteral("ordinaria_rate.xml"));
    // A DTD with entities is refused before any parsing of the content.
    QTest::newRow("DTD ed entità") << DataBytes(QStringLiteral("dtd.xml")) << TInvoiceStatus::Refused;
    QTest::newRow("troncata") << DataBytes(QStringLiteral("troncata.xml"))
                              << TInvoiceStatus::Unreadable;
    QTest::newRow("altro XML") << DataBytes(QStringLiteral("altro.xml"))
                               << TInvoiceStatus::NotInvoice;
    QTest::newRow("non XML") << QByteArray("Gentile cliente,\nin allegato la fattura.\n")
                             << TInvoiceStatus::NotInvoice;
    QTest::newRow("vuoto") << QByteArray() << TInvoiceStatus::NotInvoice;
    // An entity with no declaration makes the XML unreadable rather than refused: Refused is kept
    // for the DTD row.
    QTest::newRow("entità non dichiarata")
        << QByteArray(good).replace("ordine 45", "&xxe;") << TInvoiceStatus::Unreadable;
    QTest::newRow("codifica sconosciuta")
        << QByteArray(good).replace("encoding=\"UTF-8\"", "encoding=\"x-sconosciuta\"")
               .remove(0, 3)
        << TInvoiceStatus::Unreadable;
    {
        // More documents than any batch holds: refused before memory runs out.
        QByteArray many = good;
        const qsizetype body = many.indexOf("<FatturaElettronicaBody>");
        // 10001 empty bodies go in before the real one. The batch is refused as TooLarge, and no
        // body is kept.
        many.insert(body, QByteArray("<FatturaElettronicaBody/>").repeated(10001));
        QTest::newRow("troppi documenti") << many << TInvoiceStatus::TooLarge;
    }
    // A PDF header is not an invoice at all, which is not the same as an unreadable one.
    QTest::newRow("PDF") << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n") << TInvoiceStatus::NotInvoice;
    // The bytes begin like a DER sequence header, so they are read as signed and fail as
    // Unreadable. The explicit length 12 is needed because the fourth byte is a NUL.
    QTest::newRow("CMS rovinato") << QByteArray("\x30\x82\x01\x00garbage", 12)
                                  << TInvoiceStatus::Unreadable;
}

void TestFatturaPA::badInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TInvoiceStatus, status);
    const TInvoiceSource source = ReadInvoiceBytes(bytes, QStringLiteral("prova.xml"));
    QCOMPARE(source.status, status);
    // No refused input leaves any bodies in the document.
    QVERIFY(source.document.bodies.isEmpty());
}

void TestFatturaPA::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray cp1252 = DataBytes(QStringLiteral("cp1252.xml"));
    QTest::newRow("windows-1252") << cp1252;
    QTest::newRow("ISO-8859-1")
        << QByteArray(cp1252).replace("encoding=\"windows-1252\"", "encoding=\"ISO-8859-1\"");
    // FromCp1252 decodes the data file to text, which is re-encoded as UTF-8 for the last two
    // rows.
    const QByteArray utf8 = FromCp1252(cp1252.constData(), int(cp1252.size())).toUtf8();
    // With the mark the declaration is rewritten to name UTF-8, so the two agree.
    QTest::newRow("UTF-8 con BOM")
        << QByteArray("\xEF\xBB\xBF") + QByteArray(utf8).replace("windows-1252", "UTF-8");
    // With no declaration at all, UTF-8 is the XML default.
    QTest::newRow("UTF-8 senza dichiarazione")
        << QByteArray(utf8).replace("<?xml version=\"1.0\" encoding=\"windows-1252\"?>", "");
}

void TestFatturaPA::encodings()
{
    QFETCH(QByteArray, bytes);
    const QList<TInvoiceInstalment> list = ::instalments(bytes);
    QCOMPARE(list.size(), 1);
    const TInvoiceInstalment& it = list.first();
    QCOMPARE(it.status, TInvoiceStatus::Ok);
    QCOMPARE(it.cents, qint64(1250));
    QCOMPARE(movementField(it, "Beneficiario"), QStringLiteral("CAFF\u00C8 ROMA SRL"));
    // All four rows must give the same è, en dash and euro. The ISO-8859-1 row keeps the bytes of
    // the Windows-1252 file, so that label is read as Windows-1252.
    QCOMPARE(movementField(it, "Promemoria"),
             QStringLiteral("Miscela caff\u00E8 \u2013 prezzo in \u20AC"));
    // The unit price is kept as the file's text with all eight decimals, not rounded to cents.
    QCOMPARE(parsed(bytes).bodies.first().lines.first().prezzoUnitario,
             QStringLiteral("10.24590164"));
}

void TestFatturaPA::signedFiles()
{
    const TSigner signer;
    const QByteArray xml = DataBytes(QStringLiteral("ordinaria_rate.xml"));
    const QByteArray der = signer.sign(xml);
    // Every wrapping the reader must undo: raw DER, Base64 with either line end or on one line,
    // PEM armour, and a signature around a signature.
    const QList<QPair<const char*, QByteArray>> forms{
        {"DER", der},
        {"Base64 CRLF", base64Lines(der, "\r\n")},
        {"Base64 LF", base64Lines(der, "\n")},
        {"Base64 su una riga", der.toBase64()},
        {"PEM", "-----BEGIN PKCS7-----\n" + base64Lines(der, "\n") + "-----END PKCS7-----\n"},
        {"firmata due volte", signer.sign(der)},
    };
    const QList<TInvoiceInstalment> plain = ::instalments(xml);
    // Each form must give back the exact XML, keep the received bytes as they came, and build
    // movements byte for byte equal to the unsigned file's.
    for (const auto& [form, bytes] : forms) {
        QVERIFY2(LooksSigned(bytes), form);
        const TInvoiceSource source = ReadInvoiceBytes(bytes, QStringLiteral("f.xml.p7m"));
        QVERIFY2(source.status == TInvoiceStatus::Ok, form);
        QVERIFY(source.isSigned);
        QCOMPARE(source.xml, xml);
        QCOMPARE(source.received, bytes);
        const QList<TInvoiceInstalment> list =
            InvoiceInstalments(source.document, {kHolder, 7, false});
        QCOMPARE(list.size(), plain.size());
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(list.at(i).movement.bytes(), plain.at(i).movement.bytes());
    }
    // Plain XML counts as signed by neither check.
    QVERIFY(!LooksSigned(xml));
    QVERIFY(!ReadInvoiceBytes(xml, QStringLiteral("f.xml")).isSigned);

    // A tampered amount: the content no longer matches the signature.
    QByteArray tampered = der;
    // The amount is found as plain text inside the DER, so the signed content is embedded as is.
    // Changing its first digit to 9 must break verification.
    const qsizetype at = tampered.indexOf("610.00");
    QVERIFY(at > 0);
    tampered[at] = '9';
    // The Base64 form must fail the same way, leaving nothing parsed and isSigned false.
    for (const QByteArray& bytes : {tampered, base64Lines(tampered, "\r\n")}) {
        const TInvoiceSource source = ReadInvoiceBytes(bytes, QStringLiteral("f.xml.p7m"));
        QCOMPARE(source.status, TInvoiceStatus::BadSignature);
        QVERIFY(source.document.bodies.isEmpty());
        QVERIFY(!source.isSigned);
    }
}

void TestFatturaPA::zipAndFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const TSigner signer;
    QByteArray tampered = signer.sign(DataBytes(QStringLiteral("nota_credito.xml")));
    // The first "50.00" in the signed credit note becomes "70.00".
    tampered[tampered.indexOf("50.00")] = '7';
    const QString zip = dir.filePath(QStringLiteral("fatture.zip"));
    // The _MT_ and _RC_ entries appear nowhere in the sources and are the two skippedEntries.
    // Every other entry gets a source, including the 20 MiB one and the path climbing out of the
    // folder.
    QVERIFY(WriteZip(zip, {
        {"IT01234567897_00001.xml", DataBytes(QStringLiteral("ordinaria_rate.xml"))},
        {"IT01234567897_00001_MT_001.xml", "<metadati/>"},
        {"sotto/IT09876543217_00002.xml.p7m", signer.sign(DataBytes(QStringLiteral("lotto.xml")))},
        {"IT01234567897_00001_RC_001.xml", "<ricevuta/>"},
        {"bomba.xml", QByteArray(20 * 1024 * 1024, ' ')},
        {"IT00000000000_00003.xml.p7m", tampered},
        {"../../fuori/semplificata.xml", DataBytes(QStringLiteral("semplificata.xml"))},
    }));
    const QString plain = dir.filePath(QStringLiteral("allegato.xml"));
    QVERIFY(QFile::copy(QStringLiteral(DATA_DIR "/fatture/allegato.xml"), plain));
    const QString huge = dir.filePath(QStringLiteral("enorme.xml"));
    {
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte past kMaxInvoiceBytes, made by resizing, so the size bound is what stops it.
        QVERIFY(file.resize(kMaxInvoiceBytes + 1));
    }
    const QString truncated = QStringLiteral(DATA_DIR "/fatture/troncata.xml");

    // Sources come out in argument order, with a zip's entries in stored order before the next
    // argument. A missing file still gets a source.
    const TInvoiceReadResult result = ReadInvoiceFiles(
        {zip, dir.filePath(QStringLiteral("manca.xml")), huge, truncated, plain});
    QStringList seen;
    for (const TInvoiceSource& s : result.sources)
        seen << s.displayName + QLatin1Char('=') + InvoiceStatusText(s.status) +
                    (s.isSigned ? QStringLiteral(" (firmata)") : QString());
    // An Ok status has empty text, so an accepted source shows as "name=". A zip entry's display
    // name keeps its full stored path after the zip's name.
    const QStringList expected{
        "fatture.zip: IT01234567897_00001.xml=",
        "fatture.zip: sotto/IT09876543217_00002.xml.p7m= (firmata)",
        "fatture.zip: bomba.xml=Troppo grande",
        "fatture.zip: IT00000000000_00003.xml.p7m=Firma non valida",
        "fatture.zip: ../../fuori/semplificata.xml=",
        "manca.xml=Illeggibile",
        "enorme.xml=Troppo grande",
        "troncata.xml=Illeggibile",
        "allegato.xml=",
    };
    QCOMPARE(seen, expected);
    QCOMPARE(result.skippedEntries, 2);

    // No path from inside the zip: the copy's name is the last component.
    const TInvoiceSource& outside = result.sources.at(4);
    QCOMPARE(outside.fileName, QStringLiteral("semplificata.xml"));
    QCOMPARE(outside.path, zip);
    QCOMPARE(result.sources.at(1).fileName, QStringLiteral("IT09876543217_00002.xml.p7m"));
    // lotto.xml's two bodies survive both signing and zipping.
    QCOMPARE(result.sources.at(1).document.bodies.size(), 2);
    // received holds the file's bytes exactly as read.
    QCOMPARE(result.sources.at(8).received, DataBytes(QStringLiteral("allegato.xml")));

    // A zip that is no zip past its first bytes.
    const QString broken = dir.filePath(QStringLiteral("rotto.zip"));
    {
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A zip local-header signature followed by 100 filler bytes.
        file.write(QByteArray("PK\x03\x04", 4) + QByteArray(100, '\x7f'));
    }
    const TInvoiceReadResult bad = ReadInvoiceFiles({broken, plain});
    // A broken zip gives a single Unreadable source and does not stop the file after it.
    QCOMPARE(bad.sources.size(), 2);
    QCOMPARE(bad.sources.at(0).status, TInvoiceStatus::Unreadable);
    QCOMPARE(bad.sources.at(1).status, TInvoiceStatus::Ok);
}

void TestFatturaPA::attachments()
{
    const QByteArray xml = DataBytes(QStringLiteral("allegato.xml"));
    const QByteArray pdf("%PDF-1.4\n% copia di cortesia\n%%EOF\n");
    const TInvoiceDocument withData = parsed(xml);
    QCOMPARE(withData.bodies.size(), 1);
    QCOMPARE(withData.bodies.first().attachments.size(), 1);
    const TInvoiceAttachment& a = withData.bodies.first().attachments.first();
    // The name is kept exactly as the file gives it, climbing path included. Only
    // SafeAttachmentName turns it into a usable "fattura A1.pdf".
    QCOMPARE(a.name, QStringLiteral("../../../tmp/fattura A1"));
    QCOMPARE(a.description, QStringLiteral("Copia di cortesia"));
    QCOMPARE(a.data, pdf);
    QCOMPARE(SafeAttachmentName(a), QStringLiteral("fattura A1.pdf"));

    // With false the attachment's data is left out, but its size, 35 bytes here, is still
    // reported.
    const TParsedInvoice without = ParseInvoice(xml, false);
    const TInvoiceAttachment& b = without.document.bodies.first().attachments.first();
    QVERIFY(b.data.isEmpty());
    QCOMPARE(b.size, pdf.size());
}

void TestFatturaPA::safeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    // Each row isolates one rule: the last component after / or \, a drive colon or reserved
    // character or control made "_", a leading dot dropped, a device name prefixed with "_", and
    // dots alone or nothing becoming "allegato".
    QTest::newRow("risale") << "../../../etc/passwd" << "passwd";
    QTest::newRow("Windows") << "..\\..\\C:\\boot.ini" << "boot.ini";
    QTest::newRow("unità") << "C:fattura.pdf" << "C_fattura.pdf";
    QTest::newRow("riservati") << "a<b>c|d?e*f\".pdf" << "a_b_c_d_e_f_.pdf";
    QTest::newRow("punti") << ".." << "allegato";
    QTest::newRow("nascosto") << ".bashrc" << "bashrc";
    QTest::newRow("dispositivo") << "CON.pdf" << "_CON.pdf";
    QTest::newRow("controllo") << QString("a\nb\tc.pdf") << "a_b_c.pdf";
    // 200 x's plus .pdf are cut to 116 x's plus .pdf, 120 characters in all, with the extension
    // kept.
    QTest::newRow("lungo") << QString(200, QLatin1Char('x')) + ".pdf"
                           << QString(116, QLatin1Char('x')) + ".pdf";
    QTest::newRow("vuoto") << "" << "allegato";
}

void TestFatturaPA::safeNames()
{
    QFETCH(QString, name);
    QTEST(SafeFileName(name), "safe");
}

void TestFatturaPA::registryCards_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("isSeller");
    QTest::addColumn<QStringList>("fields");  // name=value, the fields not empty

    // Every card lists Preavviso=0, Totale=0,00 and Rata=0,00, so the document's amounts are not
    // carried onto it.
    QTest::newRow("fornitore") << "ordinaria_rate.xml" << true << QStringList{
        "Cognome=SOCIETA ALPHA SRL", "CodFisc=01234567897", "Iva=01234567897",
        "Indirizzo=Viale Roma 543", "Cap=07100", "ComuneRes=Sassari", "ProvRes=SS",
        "TelUff=079 123456", "Fax=079 654321", "Email=info@alpha.example",
        "Iban=IT60X0542811101000000123456", "Banca=Banca Esempio",
        "Pagamento=Bonifico - IBAN IT60X0542811101000000123456 - Banca Esempio",
        "Preavviso=0", "Totale=0,00", "Rata=0,00"};
    // A person's name is split into Cognome and Nome, and the card has no VAT number and no
    // payment fields.
    QTest::newRow("cliente persona") << "lotto.xml" << false << QStringList{
        "Cognome=Rossi", "Nome=Mario", "CodFisc=RSSMRA80A01H501U", "Indirizzo=Via Verdi 3",
        "Cap=00184", "ComuneRes=Roma", "ProvRes=RM", "Preavviso=0", "Totale=0,00",
        "Rata=0,00"};
    // A foreign supplier: no CodFisc, the country in Stato, and Iban and Pagamento from the
    // payment data but no Banca.
    QTest::newRow("fornitore estero") << "nota_credito.xml" << true << QStringList{
        "Cognome=MUSTER GMBH", "Iva=123456789", "Indirizzo=Hauptstrasse 1", "Cap=10115",
        "ComuneRes=Berlin", "Stato=DE", "Iban=DE89370400440532013000",
        "Pagamento=Bonifico - IBAN DE89370400440532013000", "Preavviso=0", "Totale=0,00",
        "Rata=0,00"};
}

void TestFatturaPA::registryCards()
{
    QFETCH(QString, file);
    QFETCH(bool, isSeller);
    QFETCH(QStringList, fields);

    const TInvoiceDocument document = parsed(DataBytes(file));
    // seller starts opposite to the expected value, so the comparison shows that Counterparty
    // wrote it.
    bool seller = !isSeller;
    const std::optional<TInvoiceParty> party = Counterparty(document, kHolder, &seller);
    QVERIFY(party);
    QCOMPARE(seller, isSeller);
    const TRecord card = InvoiceRegistryCard(*party, seller, FirstPayment(document));
    QStringList got;
    // Fields are walked by index, so the expected list follows kRegistryLayout's order and leaves
    // out empty fields.
    for (int i = 0; i < kRegistryLayout.fieldCount(); ++i) {
        if (!card.get(i).isEmpty())
            got << kRegistryLayout.name(i) + QLatin1Char('=') + card.get(i);
    }
    QCOMPARE(got, fields);

    // An existing card is found by VAT number, else by fiscal code.
    const TRegistryKey key = RegistryKeyOf(*party);
    QVERIFY(RegistryCardMatches(key, card.get(QStringLiteral("Iva")),
                                card.get(QStringLiteral("CodFisc"))));
    // A different VAT number does not match, and neither do two empty keys.
    QVERIFY(!RegistryCardMatches(key, QStringLiteral("11223344554"), QString()));
    QVERIFY(!RegistryCardMatches(key, QString(), QString()));
    // A holder on neither side of the document gives no counterparty.
    QVERIFY(!Counterparty(document, QStringLiteral("IT11223344554")));
}

void TestFatturaPA::amounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("due decimali") << "36.08" << true << qint64(3608);
    QTest::newRow("un decimale") << "1234.5" << true << qint64(123450);
    // Spaces around the number are allowed, and a whole number becomes 700 cents.
    QTest::newRow("intero") << " 7 " << true << qint64(700);
    // Half a cent rounds away from zero both ways: 0.005 gives 1 and -0.005 gives -1.
    QTest::newRow("metà in su") << "0.005" << true << qint64(1);
    QTest::newRow("metà negativa") << "-0.005" << true << qint64(-1);
    QTest::newRow("sotto la metà") << "2.00499999" << true << qint64(200);
    // Eight decimals are accepted and may carry into the whole part, 0.99999999 giving 100; nine
    // are refused.
    QTest::newRow("otto decimali") << "0.99999999" << true << qint64(100);
    QTest::newRow("nove decimali") << "1.123456789" << false << qint64(0);
    QTest::newRow("virgola") << "12,50" << false << qint64(0);
    QTest::newRow("esponente") << "1e3" << false << qint64(0);
    QTest::newRow("solo punto") << "." << false << qint64(0);
    QTest::newRow("vuoto") << "" << false << qint64(0);
    // Sixteen integer digits are refused.
    QTest::newRow("enorme") << "1234567890123456.00" << false << qint64(0);
}

void TestFatturaPA::amounts()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const std::optional<qint64> cents = InvoiceAmountCents(text);
    QCOMPARE(cents.has_value(), valid);
    if (valid)
        QTEST(*cents, "cents");
}

void TestFatturaPA::codes()
{
    QCOMPARE(DocumentKindText("TD01"), QStringLiteral("Fattura"));
    QCOMPARE(DocumentKindText("TD06"), QStringLiteral("Parcella"));
    QCOMPARE(DocumentKindText("TD25"), QStringLiteral("Fattura differita"));
    // Unknown codes come back as the code itself, as TD99 and MP24 show.
    QCOMPARE(DocumentKindText("TD99"), QStringLiteral("TD99"));
    QCOMPARE(PaymentModeText("MP05"), QStringLiteral("Bonifico"));
    QCOMPARE(PaymentModeText("MP12"), QStringLiteral("RIBA"));
    QCOMPARE(PaymentModeText("MP23"), QStringLiteral("PagoPA"));
    QCOMPARE(PaymentModeText("MP24"), QStringLiteral("MP24"));
    for (const char* code : {"TD16", "TD20", "TD23", "TD26", "TD28"})
        QVERIFY2(IsSelfInvoice(code), code);
    // TD2 is a prefix of TD20, TD23, TD26 and TD28 yet not a self-invoice, so matching is on the
    // whole code.
    for (const char* code : {"TD01", "TD04", "TD24", "TD25", "TD29", "TD2"})
        QVERIFY2(!IsSelfInvoice(code), code);
    // TD04 and TD08 are credit notes, and TD05 is not.
    QVERIFY(IsCreditNote("TD04") && IsCreditNote("TD08") && !IsCreditNote("TD05"));
    // Exchange-system files are told by an _NS_ part after the name, in any folder, or by a
    // _metaDato suffix. The signed invoice itself is not one of them.
    QVERIFY(IsExchangeSystemEntry("cartella/IT01234567897_0A1B2_NS_001.xml"));
    QVERIFY(IsExchangeSystemEntry("IT01234567897_0A1B2.xml.p7m_metaDato.xml"));
    QVERIFY(!IsExchangeSystemEntry("IT01234567897_0A1B2.xml.p7m"));
}

QTEST_GUILESS_MAIN(TestFatturaPA)
#include "test_fatturapa.moc"
