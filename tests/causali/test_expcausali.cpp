#include "causali/causali.h"
#include "causali/expcausali.h"
#include "core/layouts.h"
#include "scriptedservices.h"

#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

TRecord causale(bool income, const QString& description, const QString& amount)
{
    TRecord r(kCausaleLayout);
    r.set(QStringLiteral("Entrata"), income ? kFlagYes : kFlagNo);
    r.set(QStringLiteral("Uscita"), income ? kFlagNo : kFlagYes);
    r.set(QStringLiteral("Causale"), description);
    r.set(QStringLiteral("Promemoria"), QStringLiteral("Ogni mese"));
    r.set(QStringLiteral("Importo"), amount);
    r.set(QStringLiteral("Totale"), (income ? QStringLiteral("+") : QStringLiteral("-")) + amount);
    r.set(QStringLiteral("Pagatore"), QStringLiteral("Niccolò Rossi"));
    r.set(QStringLiteral("RecapitoPag"), QStringLiteral("Via Po 3"));
    r.set(QStringLiteral("CodFisc"), QStringLiteral("RSSNCL80A01L219X"));
    r.set(QStringLiteral("PartitaIva"), QStringLiteral("01234567890"));
    r.set(QStringLiteral("Categoria"), QStringLiteral("Soci"));
    r.set(QStringLiteral("Email"), QStringLiteral("n@posta.it"));
    r.set(QStringLiteral("Pagamento"), QStringLiteral("Bonifico"));
    r.set(QStringLiteral("Beneficiario"), QStringLiteral("Circolo"));
    r.set(QStringLiteral("RecapitoBen"), QStringLiteral("Corso Francia 1"));
    r.set(QStringLiteral("Note"), QStringLiteral("Nota"));
    r.set(QStringLiteral("Tariffa"), QStringLiteral("Ridotta"));
    return r;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray row(const QByteArray& tipo, const QByteArray& description, const QByteArray& totale)
{
    QByteArray text = "<tr>";
    for (const QByteArray& c : {tipo, description, QByteArray("Ogni mese"), totale,
                                QByteArray("Niccol\xF2 Rossi"), QByteArray("Via Po 3"),
                                QByteArray("RSSNCL80A01L219X"), QByteArray("01234567890"),
                                QByteArray("Soci"), QByteArray("n@posta.it"), QByteArray("Bonifico"),
                                QByteArray("Circolo"), QByteArray("Corso Francia 1"),
                                QByteArray("Nota"), QByteArray("Ridotta")})
        text += "<td style=\"text-align: left;\">" + c + "</td>";
    return text + "</tr>";
}

} // namespace

// The causale export, opened from the causale editor.
class TestExpCausali : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void exportsEveryRecordInFileOrder();
    void emptyArchiveGivesTheHeaderRowAlone();

private:
    QString archive() const { return m_services->folder + QStringLiteral("Causali.pro"); }
    QString exportFile() const { return m_services->folder + QStringLiteral("Causali.xls"); }
    void runExport(const std::function<void(TfrmExpCausali&)>& check);

    TScriptedServices* m_services = nullptr;
    TfrmCausali* m_editor = nullptr;
};

void TestExpCausali::init()
{
    m_services = new TScriptedServices;
    QCursor::setPos(QPoint(5000, 5000));
    m_editor = new TfrmCausali;
    m_editor->show();
}

void TestExpCausali::cleanup()
{
    delete m_editor;
    delete m_services;
}

void TestExpCausali::runExport(const std::function<void(TfrmExpCausali&)>& check)
{
    bool ran = false;
    m_services->dialogHandlers << [&](QDialog& dialog) {
        auto& screen = dynamic_cast<TfrmExpCausali&>(dialog);
        screen.show();
        QCoreApplication::processEvents();
        check(screen);
        ran = true;
        screen.cmdEsci->click();
        return screen.result();
    };
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdEsporta"))->click();
    QCOMPARE(m_services->dialogsShown.value(0), QStringLiteral("TfrmExpCausali"));
    QVERIFY(ran);
}

void TestExpCausali::exportsEveryRecordInFileOrder()
{
    {
        QFile file(archive());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(causale(true, QStringLiteral("Quote più spese"), QStringLiteral("120,50")).bytes());
        file.write(causale(false, QStringLiteral("  "), QStringLiteral("15,00")).bytes());
        TRecord damaged = causale(false, QStringLiteral("Luce"), QStringLiteral("7,00"));
        damaged.set(QStringLiteral("Entrata"), QStringLiteral("S"));
        file.write(damaged.bytes());
    }
    const QByteArray archiveBefore = readAll(archive());

    m_services->boxAnswers = {true, true};
    runExport([&](TfrmExpCausali& screen) {
        QCOMPARE(screen.windowTitle(), QStringLiteral(" Esporta archivio causali in Microsoft Excel"));
        QAbstractItemModel* model = screen.findChild<QTableView*>(QStringLiteral("grdRecords"))->model();
        QCOMPARE(model->rowCount(), 3);  // the causale without a description too
        QCOMPARE(model->columnCount(), 16);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("N."));
        QCOMPARE(model->headerData(11, Qt::Horizontal).toString(), QStringLiteral("Modalità pagamento"));
        QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("3"));
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Uscita"));
        QCOMPARE(model->index(1, 2).data().toString(), QString());
        QCOMPARE(model->index(1, 4).data().toString(), QStringLiteral("-15,00"));

        QString topic;
        m_services->dialogHandlers << [&](QDialog& help) {
            topic = help.findChild<QLabel*>(QStringLiteral("lblTitolo"))->text();
            return int(QDialog::Rejected);
        };
        screen.cmdGuida->click();
        QCOMPARE(topic, QStringLiteral("Esportazione archivio causali in Microsoft Excel."));

        screen.cmdEsporta->click();
    });

    QCOMPARE(m_services->boxes.size(), 2);
    QCOMPARE(m_services->boxes.at(1).text,
             QStringLiteral("Le schede in archivio sono state esportate con successo.\r\n\r\n"
                            "Si vuole aprire il file di Excel?"));
    QCOMPARE(m_services->opened, QStringList{exportFile()});

    QByteArray header = "<tr>";
    const QList<QPair<QByteArray, int>> headers = {
        {"Tipo movimento", 150}, {"Causale", 300},        {"Promemoria", 300},
        {"Importo in euro", 150}, {"Pagatore", 250},      {"Recapito", 250},
        {"Codice fiscale", 200}, {"Partita IVA", 180},    {"Categoria", 250},
        {"E-mail", 250},         {"Modalit\xE0 pagamento", 250}, {"Beneficiario", 250},
        {"Recapito", 250},       {"Note", 300},           {"Tariffa applicata", 250},
    };
    for (const auto& [text, width] : headers)
        header += "<td style=\"text-align: left; font-weight: bold;\" width=" +
                  QByteArray::number(width) + ">" + text + "</td>";
    header += "</tr>";
    const QByteArray expected =
        "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
        "xmlns=\"http://www.w3.org/TR/REC-html40\"><head><meta http-equiv=\"Content-Type\" "
        "content=\"text/html; charset=windows-1252\"><!--[if gte mso 9]><xml><x:ExcelWorkbook>"
        "<x:ExcelWorksheets><x:ExcelWorksheet><x:Name>Riepilogo causali movimenti</x:Name>"
        "<x:WorksheetOptions><x:Selected/><x:Panes><x:Pane><x:Number>1</x:Number>"
        "<x:ActiveRow>3</x:ActiveRow></x:Pane></x:Panes><x:ProtectContents>False"
        "</x:ProtectContents><x:ProtectObjects>False</x:ProtectObjects><x:ProtectScenarios>False"
        "</x:ProtectScenarios></x:WorksheetOptions></x:ExcelWorksheet></x:ExcelWorksheets>"
        "</x:ExcelWorkbook></xml><![endif]--></head><body><table x:str>" +
        header + row("Entrata", "Quote pi\xF9 spese", "+120,50") + row("Uscita", "", "-15,00") +
        row("", "Luce", "-7,00") + "</table></body></html>";
    QCOMPARE(readAll(exportFile()), expected);
    QCOMPARE(readAll(archive()), archiveBefore);  // an export only reads
}

void TestExpCausali::emptyArchiveGivesTheHeaderRowAlone()
{
    m_services->boxAnswers = {true, false};
    runExport([&](TfrmExpCausali& screen) {
        QCOMPARE(screen.model()->rowCount(), 0);
        screen.cmdEsporta->click();
    });
    QVERIFY(QFileInfo(archive()).isFile());
    const QByteArray text = readAll(exportFile());
    QCOMPARE(text.count("<tr>"), 1);
    QVERIFY(text.endsWith("Tariffa applicata</td></tr></table></body></html>"));
    QVERIFY(m_services->opened.isEmpty());
}

QTEST_MAIN(TestExpCausali)
#include "test_expcausali.moc"
