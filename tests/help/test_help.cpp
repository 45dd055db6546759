// Help topics, the help dialog, the information and credits dialogs, and the
// PDF guide generated at build time.

#include "scriptedservices.h"

#include "ui/widgets.h"
#include "help/guida.h"
#include "help/helptopics.h"
#include "help/info.h"
#include "storage/installation.h"
#include "help/splash.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The text a PDF written by Qt draws: its content streams are compressed and
// show glyph numbers of embedded fonts, which each font's ToUnicode map turns
// back into characters.
QString pdfText(const QByteArray& pdf)
{
    // Tests the help topic texts, the help, information and splash dialogs, and the PDF guide
    // built with the program. Topic texts are checked against outlines(), a table of expected
    // title, opening sentence and paragraph count. The dialog tests run with TScriptedServices:
    // its dialogHandlers answer modal dialogs, and its opened, boxes and dialogsShown lists record
    // what the code under test asked for. The PDF tests rebuild the drawn text with pdfText, which
    // gathers objects, inflates Flate streams, reads each font's ToUnicode map and replays the Tf
    // and Tj operators. squeezed removes blanks and spells out ligatures, so page layout does not
    // affect the comparisons.
    const QString raw = QString::fromLatin1(pdf);
    QHash<int, QByteArray> objects;
    static const QRegularExpression objectRe(QStringLiteral(R"((\d+) 0 obj(.*?)endobj)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    // Objects are matched lazily as "N 0 obj ... endobj" across line breaks, so only generation-0
    // objects are seen. Latin-1 keeps every byte as one character, so toLatin1 later gives back
    // the stream bytes unchanged.
    for (auto it = objectRe.globalMatch(raw); it.hasNext();) {
        const auto m = it.next();
        objects.insert(m.captured(1).toInt(), m.captured(2).toLatin1());
    }
    const auto streamOf = [](const QByteArray& object) {
        // The dictionary is the text before "stream". The data runs to the last "endstream", minus
        // the end of line after the keyword and the one before endstream.
        const qsizetype start = object.indexOf("stream");
        const qsizetype end = object.lastIndexOf("endstream");
        if (start < 0 || end < start)
            return QByteArray();
        qsizetype from = start + 6;
        if (object.mid(from, 2) == "\r\n")
            from += 2;
        else if (object.at(from) == '\n')
            from += 1;
        QByteArray data = object.mid(from, end - from);
        if (data.endsWith('\n'))
            data.chop(data.endsWith("\r\n") ? 2 : 1);
        // Only streams whose dictionary names FlateDecode are inflated; the others are returned as
        // they are.
        if (!object.left(start).contains("/FlateDecode"))
            return data;
        // qUncompress wants the expected size first; it grows its buffer as needed.
        return qUncompress(QByteArray("\0\0\x10\0", 4) + data);
    };

    static const QRegularExpression toUnicodeRe(QStringLiteral(R"(/ToUnicode (\d+) 0 R)"));
    static const QRegularExpression hexRe(QStringLiteral(R"(<([0-9A-Fa-f]+)>|\[|\])"));
    QHash<int, QHash<int, QString>> maps;  // font object -> glyph -> text
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const auto m = toUnicodeRe.match(QString::fromLatin1(it.value()));
        if (!m.hasMatch())
            continue;
        // The ToUnicode entry points at another object whose stream is the CMap. The map is stored
        // under the font object's number so that a later Tf can find it.
        const QString cmap = QString::fromLatin1(streamOf(objects.value(m.captured(1).toInt())));
        QHash<int, QString>& map = maps[it.key()];
        const auto unicode = [](const QString& hex) {
            QString text;
            // Each four hex digits make one UTF-16 unit, so an eight-digit destination yields two
            // units, as a surrogate pair does.
            for (int i = 0; i + 4 <= hex.size(); i += 4)
                text += QChar(ushort(hex.mid(i, 4).toUInt(nullptr, 16)));
            return text;
        };
        qsizetype at = 0;
        // A CMap can hold several beginbfchar and beginbfrange sections. Each is read up to the
        // next endbf, and the search resumes there.
        while ((at = cmap.indexOf(QStringLiteral("beginbf"), at)) >= 0) {
            const bool range = cmap.mid(at, 12) == QStringLiteral("beginbfrange");
            const qsizetype end = cmap.indexOf(QStringLiteral("endbf"), at);
            QStringList tokens;
            // The tokens are hex strings without their brackets, or the literal [ and ] of an
            // array destination.
            for (auto t = hexRe.globalMatch(cmap.mid(at, end - at)); t.hasNext();) {
                const auto token = t.next();
                tokens << (token.captured(1).isEmpty() ? token.captured(0) : token.captured(1));
            }
            for (qsizetype i = 0; i < tokens.size();) {
                const int first = tokens.at(i).toInt(nullptr, 16);
                if (!range) {
                    // A bfchar section is a list of glyph and text pairs.
                    map.insert(first, unicode(tokens.at(i + 1)));
                    i += 2;
                } else if (tokens.at(i + 2) == QStringLiteral("[")) {
                    int glyph = first;
                    for (i += 3; tokens.at(i) != QStringLiteral("]"); ++i)
                        map.insert(glyph++, unicode(tokens.at(i)));
                    ++i;
                } else {
                    const int last = tokens.at(i + 1).toInt(nullptr, 16);
                    const QString base = unicode(tokens.at(i + 2));
                    // A bfrange with a base gives glyph first the base character and each later
                    // glyph up to last the next code. A range of glyphs 3 to 5, for example,
                    // yields base, base + 1 and base + 2.
                    for (int g = first; g <= last; ++g)
                        map.insert(g, QString(QChar(ushort(base.at(0).unicode() + g - first))));
                    i += 3;
                }
            }
            at = end;
        }
    }

    static const QRegularExpression fontNameRe(QStringLiteral(R"(/F(\d+) (\d+) 0 R)"));
    QHash<int, int> fontObject;  // /Fn resource -> font object
    // Resource entries such as /F7 12 0 R link the name used in content streams to the font
    // object. When a name has no such link, its own number is tried as the object number.
    for (auto it = fontNameRe.globalMatch(raw); it.hasNext();) {
        const auto m = it.next();
        fontObject.insert(m.captured(1).toInt(), m.captured(2).toInt());
    }
    static const QRegularExpression drawRe(
        QStringLiteral(R"(/F(\d+)\s+[-\d.]+\s+Tf|<([0-9A-Fa-f]+)>\s*Tj)"));
    QString text;
    QList<int> numbers = objects.keys();
    std::sort(numbers.begin(), numbers.end());
    // Objects are visited in ascending number order, so the text follows object numbering. CMap
    // streams and streams without Tf are skipped because they draw no text.
    for (int number : numbers) {
        const QByteArray& object = objects.value(number);
        if (!object.contains("stream") || object.contains("/ToUnicode"))
            continue;
        const QString content = QString::fromLatin1(streamOf(object));
        if (!content.contains(QStringLiteral(" Tf")))
            continue;
        const QHash<int, QString>* map = nullptr;
        // Tf switches the current map, and each hex Tj string is split into four-digit glyph
        // numbers that are looked up in it. Glyphs before any Tf are dropped, and a glyph missing
        // from the map adds nothing.
        for (auto it = drawRe.globalMatch(content); it.hasNext();) {
            const auto m = it.next();
            if (!m.captured(1).isEmpty()) {
                const int name = m.captured(1).toInt();
                map = &maps[fontObject.value(name, name)];
                continue;
            }
            const QString glyphs = m.captured(2);
            for (int i = 0; map && i + 4 <= glyphs.size(); i += 4)
                text += map->value(glyphs.mid(i, 4).toInt(nullptr, 16));
        }
    }
    return text;
}

// Text compared without its blanks and line breaks, ligatures spelled out.
QString squeezed(const QString& text)
{
    QString out;
    // NFKC turns compatibility ligatures into their letters, so a ligature glyph and the
    // spelled-out word compare equal. Dropping every blank makes line wrapping in the PDF
    // irrelevant.
    for (const QChar c : text.normalized(QString::NormalizationForm_KC)) {
        if (!c.isSpace())
            out += c;
    }
    return out;
}

// The expected shape of one help topic: its exact title, the sentence its text must start with,
// and the allowed range for its paragraph count.
struct TTopicOutline {
    QString title;
    QString firstSentence;
    int minParagraphs;
    int maxParagraphs;
};

QList<TTopicOutline> outlines()
{
    // The shared ending of the first sentence of the four export-style topics.
    const QString xls = QStringLiteral(
        " in un foglio di lavoro di Microsoft Excel, che potrà essere aperto con qualsiasi "
        "software in grado di gestire i file in formato .XLS (ad esempio, Open Office, Libre "
        "Office o Microsoft Office).");
    return {
        {QStringLiteral("Uno sguardo a Contavia Entrate e Uscite."),
         QStringLiteral("Contavia Entrate e Uscite è un software facile e intuitivo per "
                        "contabilizzare i movimenti di denaro in dare e avere, tenere un registro "
                        "contavia con calcolo del bilancio in attivo o passivo, controllare la "
                        "situazione dei pagamenti insoluti e generare grafici statistici "
                        "tridimensionali degli incassi ed esborsi."),
         36, 44},
        {QStringLiteral("Registrazione movimenti."),
         QStringLiteral("L'applicazione Registrazione movimenti rappresenta il cuore del "
                        "programma in quanto è in questo ambiente che bisogna annotare tutte le "
                        "operazioni relative ai pagamenti in entrata e in uscita che "
                        "confluiranno nel registro contavia."),
         8, 30},
        {QStringLiteral("Anagrafica Pagatori e Beneficiari."),
         QStringLiteral("L'applicazione Anagrafica Pagatori e Beneficiari è utile per velocizzare "
                        "la compilazione delle schede dei movimenti economici in entrata e in "
                        "uscita grazie alla possibilità di importare i dati, ma può essere usata "
                        "anche come una completa rubrica elettronica dotata di funzioni avanzate "
                        "quali l'invio di e-mail, il controllo della validità del codice fiscale, "
                        "della partita IVA, del numero di carta di credito e del codice IBAN."),
         7, 7},
        {QStringLiteral("Archivio causali."),
         QStringLiteral("L'applicazione Archivio causali è studiata per archiviare le causali dei "
                        "pagamenti in entrata e in uscita più ricorrenti allo scopo di rendere più "
                        "veloce la registrazione dei movimenti importando i dati in fase di "
                        "compilazione delle schede negli archivi annuali."),
         6, 6},
        {QStringLiteral("Esportazione archivio movimenti in Microsoft Excel."),
         QStringLiteral("Il pulsante Esporta archivio consente di esportare tutti i movimenti in "
                        "entrata e in uscita registrati in un anno solare") + xls,
         3, 3},
        {QStringLiteral("Esportazione archivio Pagatori e Beneficiari in Microsoft Excel."),
         QStringLiteral("Il pulsante Esporta archivio consente di esportare i dati di tutti i "
                        "Pagatori e Beneficiari") + xls,
         3, 3},
        {QStringLiteral("Esportazione archivio causali in Microsoft Excel."),
         QStringLiteral("Il pulsante Esporta archivio consente di esportare tutte le causali dei "
                        "movimenti") + xls,
         3, 3},
        {QStringLiteral("Contavia e Bilancio."),
         QStringLiteral("L'applicazione Contavia e Bilancio consente di visualizzare e stampare il "
                        "registro contavia con l'estratto conto dei movimenti in dare e avere "
                        "registrati in ogni anno solare, mostrando il riepilogo delle operazioni, "
                        "il totale degli incassi, il totale degli esborsi e il bilancio in attivo "
                        "o passivo equivalente alla differenza fra entrate e uscite."),
         4, 4},
        {QStringLiteral("Pagamenti insoluti."),
         QStringLiteral("L'applicazione Pagamenti insoluti è studiata per visualizzare i riepiloghi "
                        "dei pagamenti scaduti e non saldati relativamente alle entrate, alle "
                        "uscite o ad entrambe le tipologie di movimento."),
         3, 3},
        {QStringLiteral("Riepilogo pagamenti insoluti."),
         QStringLiteral("E' possibile visualizzare tutti i movimenti in entrata e in uscita "
                        "insoluti registrati in un anno solare ed esportare il riepilogo") + xls,
         3, 3},
        {QStringLiteral("Grafici statistici."),
         QStringLiteral("L'applicazione Grafici statistici si compone di tre ambienti che "
                        "permettono di visualizzare in maniera grafica l'andamento mensile delle "
                        "entrate, quello delle uscite e, infine, il bilancio annuale degli incassi "
                        "e degli esborsi."),
         6, 6},
    };
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void topics_data();
    void topics();
    void everyTopicOnce();
    void showTopic_data();
    void showTopic();
    void guideLink_data();
    void guideLink();
    void linkColours_data();
    void linkColours();
    void infoMail();
    void splashWebSite();
    void guidePdfHoldsEveryTopic();
    void guidePdfTextCanBeSearched();

private:
    // Owned by the test: created in init and deleted in cleanup.
    TScriptedServices* m_services = nullptr;
};

void TestHelp::init()
{
    // QtTest calls init before each test function and before each of its data rows. Every row
    // therefore starts with fresh scripted services and empty record lists, and a folder extended
    // in guideLink does not carry over to the next row.
    m_services = new TScriptedServices;
}

void TestHelp::cleanup()
{
    delete m_services;
    m_services = nullptr;
}

void TestHelp::topics_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("firstSentence");
    QTest::addColumn<int>("minParagraphs");
    QTest::addColumn<int>("maxParagraphs");
    // Row names are the titles, so a failure names the topic.
    for (const TTopicOutline& outline : outlines())
        QTest::newRow(qPrintable(outline.title)) << outline.title << outline.firstSentence
                                                 << outline.minParagraphs << outline.maxParagraphs;
}

void TestHelp::topics()
{
    QFETCH(QString, title);
    QFETCH(QString, firstSentence);
    QFETCH(int, minParagraphs);
    QFETCH(int, maxParagraphs);

    const QString text = HelpTopicText(title);
    QVERIFY2(text.startsWith(firstSentence), qPrintable(text.left(200)));
    // Paragraphs are split by CR LF CR LF and by nothing else.
    const QStringList paragraphs = text.split(QStringLiteral("\r\n\r\n"));
    QVERIFY2(paragraphs.size() >= minParagraphs && paragraphs.size() <= maxParagraphs,
             qPrintable(QString::number(paragraphs.size())));
    for (const QString& paragraph : paragraphs) {
        // Each paragraph must be over 40 characters, already trimmed, free of stray CR or LF, and
        // end with a full stop or colon. A single CRLF inside a paragraph fails the third check.
        QVERIFY(paragraph.size() > 40);
        QCOMPARE(paragraph.trimmed(), paragraph);
        QVERIFY(!paragraph.contains(QLatin1Char('\n')) && !paragraph.contains(QLatin1Char('\r')));
        QVERIFY2(paragraph.endsWith(QLatin1Char('.')) || paragraph.endsWith(QLatin1Char(':')),
                 qPrintable(paragraph.right(40)));
    }
    // The initial password is a setting of the installation: the notice names it, the help does not.
    QVERIFY(!text.contains(TInstallation::initialPassword(), Qt::CaseInsensitive));
}

void TestHelp::everyTopicOnce()
{
    QStringList titles;
    for (const THelpTopic& topic : HelpTopics())
        titles << topic.title;
    QStringList expected;
    for (const TTopicOutline& outline : outlines())
        expected << outline.title;
    // Sorting makes the order irrelevant, but a missing, extra or duplicated title still fails the
    // comparison.
    titles.sort();
    expected.sort();
    QCOMPARE(titles, expected);
}

void TestHelp::showTopic_data()
{
    QTest::addColumn<QString>("title");
    for (const TTopicOutline& outline : outlines())
        QTest::newRow(qPrintable(outline.title)) << outline.title;
}

void TestHelp::showTopic()
{
    QFETCH(QString, title);
    QWidget owner;
    QPointer<QDialog> shown;
    // The handler answers whatever dialog the code shows modally. Any dialog other than TfrmGuida
    // is rejected without checks.
    m_services->dialogHandlers << [&](QDialog& dialog) {
        shown = &dialog;
        auto* guida = qobject_cast<TfrmGuida*>(&dialog);
        if (!guida)
            return int(QDialog::Rejected);
        // The checks run in a void lambda called at once, because QCOMPARE and QVERIFY return on
        // failure and the int-returning handler cannot. The close button below is still clicked
        // after a failed check.
        [&] {
            QCOMPARE(guida->parentWidget(), &owner);
            QCOMPARE(guida->windowTitle(), QStringLiteral(" Guida all'utilizzo del software"));
            QCOMPARE(guida->findChild<QLabel*>(QStringLiteral("lblTitolo"))->text(), title);
            auto* text = guida->findChild<QPlainTextEdit*>(QStringLiteral("txtGuida"));
            QVERIFY(text->isReadOnly());
            // toPlainText gives line breaks as \n, so the expected text has CRLF turned into LF
            // before comparing.
            QCOMPARE(text->toPlainText(),
                     HelpTopicText(title).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            // The window must have no title-bar close button, which leaves btnChiudi as the way to
            // close it.
            QVERIFY(!(guida->windowFlags() & Qt::WindowCloseButtonHint));
        }();
        guida->findChild<QPushButton*>(QStringLiteral("btnChiudi"))->click();
        // The handler returns the result the dialog set when it closed.
        return guida->result();
    };
    TfrmGuida::ShowTopic(&owner, title);
    QCOMPARE(m_services->dialogsShown, QStringList{QStringLiteral("TfrmGuida")});
    // The QPointer is cleared when the dialog is deleted, so this shows ShowTopic does not keep
    // the dialog alive after closing.
    QVERIFY(shown.isNull());  // destroyed once closed
}

void TestHelp::guideLink_data()
{
    QTest::addColumn<bool>("guidePresent");
    QTest::addColumn<QString>("clicked");
    QTest::newRow("link, guide present") << true << "lnkWeb";
    QTest::newRow("icon, guide present") << true << "imgPDF";
    QTest::newRow("link, guide missing") << false << "lnkWeb";
}

void TestHelp::guideLink()
{
    QFETCH(bool, guidePresent);
    QFETCH(QString, clicked);
    // A folder with a blank in its name, so the path must travel as one argument.
    m_services->folder += QStringLiteral("Contavia Entrate/");
    QVERIFY(QDir().mkpath(m_services->folder));
    // A minimal header is enough, since the test checks which path is handed to the opener, not
    // the file's contents.
    const QString guide = m_services->folder + QStringLiteral("Guida.pdf");
    if (guidePresent) {
        QFile file(guide);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
    }
    TfrmGuida dialog;
    dialog.setTopic(QStringLiteral("Archivio causali."));
    // Both the link label and the PDF icon are expected to open the guide.
    QTest::mouseClick(dialog.findChild<QWidget*>(clicked), Qt::LeftButton);

    // With the guide present, exactly its full path is opened. With it missing, nothing is opened.
    // In both cases no message box is shown.
    QCOMPARE(m_services->opened, guidePresent ? QStringList{guide} : QStringList());
    QVERIFY(m_services->boxes.isEmpty());
}

void TestHelp::linkColours_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("icon");
    QTest::newRow("help, link") << "TfrmGuida" << "";
    QTest::newRow("help, icon") << "TfrmGuida" << "imgPDF";
    QTest::newRow("information, link") << "TfrmInfo" << "";
    QTest::newRow("information, icon") << "TfrmInfo" << "imgEmail";
    QTest::newRow("credits, link") << "TfrmSplash" << "";
    QTest::newRow("credits, icon") << "TfrmSplash" << "imgWeb";
}

void TestHelp::linkColours()
{
    QFETCH(QString, dialog);
    QFETCH(QString, icon);
    std::unique_ptr<QDialog> window;
    if (dialog == QStringLiteral("TfrmGuida"))
        window = std::make_unique<TfrmGuida>();
    else if (dialog == QStringLiteral("TfrmInfo"))
        window = std::make_unique<TfrmInfo>();
    else
        window = std::make_unique<TfrmSplash>();
    // Each of the three dialogs has a TLinkLabel named lnkWeb, and its style sheet stands in for
    // its colour.
    auto* link = window->findChild<TLinkLabel*>(QStringLiteral("lnkWeb"));
    QVERIFY(link);
    QWidget* target = icon.isEmpty() ? static_cast<QWidget*>(link)
                                     : window->findChild<QWidget*>(icon);
    QVERIFY(target);

    const auto colour = [&] { return link->styleSheet(); };
    const QString darkBlue = colour();
    QVERIFY(darkBlue.contains(QStringLiteral("underline")));
    // Pressing either the link or the icon next to it sets linkPressed and changes the style
    // sheet. Releasing restores the original underlined style exactly.
    QTest::mousePress(target, Qt::LeftButton);
    QVERIFY(link->property("linkPressed").toBool());
    QVERIFY(colour() != darkBlue);
    QTest::mouseRelease(target, Qt::LeftButton);
    QVERIFY(!link->property("linkPressed").toBool());
    QCOMPARE(colour(), darkBlue);
}

void TestHelp::infoMail()
{
    QWidget owner;
    m_services->dialogHandlers << [](QDialog& dialog) {
        auto* info = qobject_cast<TfrmInfo*>(&dialog);
        if (!info)
            return int(QDialog::Rejected);
        // The address label and the mail icon must both open the same mailto target, hence two
        // equal entries.
        QTest::mouseClick(info->findChild<QWidget*>(QStringLiteral("lnkWeb")), Qt::LeftButton);
        QTest::mouseClick(info->findChild<QWidget*>(QStringLiteral("imgEmail")), Qt::LeftButton);
        info->findChild<QPushButton*>(QStringLiteral("btnChiudi"))->click();
        return info->result();
    };
    TfrmInfo::Show(&owner);
    QCOMPARE(m_services->dialogsShown, QStringList{QStringLiteral("TfrmInfo")});
    QCOMPARE(m_services->opened.size(), 2);
    QCOMPARE(m_services->opened.at(0), m_services->opened.at(1));

    const QString target = m_services->opened.at(0);
    const QString address = TInstallation::contactEmail();
    const QString prefix = QStringLiteral("mailto:") + address + QStringLiteral("?subject=");
    QVERIFY(target.startsWith(prefix));
    // After the prefix, &body= separates subject from body. Each part must be fully
    // percent-encoded, leaving only unreserved characters and %, so blanks and accents cannot
    // break the URL.
    const QStringList parts = target.mid(prefix.size()).split(QStringLiteral("&body="));
    QCOMPARE(parts.size(), 2);
    for (const QString& part : parts) {
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9%._~-]*$"));
        QVERIFY2(plain.match(part).hasMatch(), qPrintable(part));
    }
    // Once decoded, the subject and body must match these exact texts.
    QCOMPARE(QUrl::fromPercentEncoding(parts.at(0).toLatin1()),
             QStringLiteral("Software Contavia Entrate e Uscite"));
    QCOMPARE(QUrl::fromPercentEncoding(parts.at(1).toLatin1()),
             QStringLiteral(
                 "Salve, desidererei avere le seguenti informazioni sul software in oggetto:"));

    TfrmInfo dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral(" Informazioni su Contavia Entrate e Uscite"));
    // The label shows the contact address itself.
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lnkWeb"))->text(), address);
}

void TestHelp::splashWebSite()
{
    QWidget owner;
    // This handler does not check the dialog type. It clicks the web image and the link, then
    // rejects.
    m_services->dialogHandlers << [](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("imgWeb")), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("lnkWeb")), Qt::LeftButton);
        return int(QDialog::Rejected);
    };
    TfrmSplash::Show(&owner);
    QCOMPARE(m_services->dialogsShown, QStringList{QStringLiteral("TfrmSplash")});
    // Two clicks give two openings of the same site address.
    QCOMPARE(m_services->opened, QStringList(2, TInstallation::webSite()));

    TfrmSplash dialog;
    QVERIFY(dialog.windowTitle().contains(QStringLiteral("Contavia Entrate e Uscite")));
    QVERIFY(dialog.windowTitle().contains(TInstallation::makerName()));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lnkWeb"))->text(), TInstallation::webSite());
}

void TestHelp::guidePdfHoldsEveryTopic()
{
    // The guide's path comes from a build-time macro, and the file must exist for the test to
    // pass.
    QFile file(QStringLiteral(CONTAVIA_GUIDE_PDF));
    QVERIFY2(file.open(QIODevice::ReadOnly), CONTAVIA_GUIDE_PDF);
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    // Checks the PDF header and, ignoring trailing blanks, the end marker.
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));

    const QString text = squeezed(pdfText(pdf));
    QVERIFY(text.contains(squeezed(TInstallation::webSite())));
    for (const THelpTopic& topic : HelpTopics()) {
        // In the contents and again as the heading of its page, followed by its text.
        const QString title = squeezed(topic.title);
        // The title must appear at least twice: once in the contents and once as the page heading.
        QVERIFY2(text.count(title) >= 2, qPrintable(topic.title));
        // Once blanks are squeezed out, the title and first paragraph adjoin, which shows the text
        // follows its heading directly.
        const QString opening = title + squeezed(HelpParagraphs(topic.text).constFirst());
        QVERIFY2(text.contains(opening), qPrintable(topic.title));
    }
}

void TestHelp::guidePdfTextCanBeSearched()
{
    // The characters the file itself gives for its glyphs: a ligature glyph
    // would be one character ("\uFB01"), and a search or a copy of "fi"
    // would miss it in viewers that do not spell ligatures out.
    QFile file(QStringLiteral(CONTAVIA_GUIDE_PDF));
    QVERIFY2(file.open(QIODevice::ReadOnly), CONTAVIA_GUIDE_PDF);
    // The text is not squeezed here, so a ligature glyph would appear as its single code point.
    const QString text = pdfText(file.readAll());
    for (const QChar c : text)
        QVERIFY2(c.unicode() < 0xFB00 || c.unicode() > 0xFB06,
                 qPrintable(QString::number(c.unicode(), 16)));
    // Each word contains ff, fi or fl, so a ligature glyph would break its search.
    for (const char* word : {"fiscale", "file", "ufficio", "affitto", "confluiranno"})
        QVERIFY2(text.contains(QLatin1String(word)), word);
}

QTEST_MAIN(TestHelp)
#include "test_help.moc"
