#include "calcreader.h"
#include "storage/layouts.h"
#include "exportfixture.h"
#include "movementfixture.h"
#include "movements/expmovimenti.h"
#include "movements/movimenti.h"
#include "scriptedservices.h"

#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// A field whose text a spreadsheet program would change if it guessed.
struct TTricky {
    const char* what;
    QString field;
    int column;  // of the export
    QString stored;
    QString shown;        // as Calc must show it; "" for an empty cell
    bool number = false;  // a number to Calc, not a text
};

const QList<TTricky>& trickyFields()
{
    static const QString digits250 = QStringLiteral("0123456789").repeated(25);
    static const QList<TTricky> table{
        {"leading zeros", "PartitaIva", 10, "01234567890", "01234567890"},
        {"short leading zeros", "Preavviso", 5, "007", "007"},
        {"sixteen digits", "Ricevuta", 16, "9876543210987654", "9876543210987654"},
        {"formula", "Tariffa", 18, "=1+1", "=1+1"},
        {"formula with a function", "Note", 17, "=SOMMA(1;2)", "=SOMMA(1;2)"},
        {"ampersand", "Causale", 2, "Quote & rimborsi", "Quote & rimborsi"},
        {"angle brackets", "Causale", 2, "Affitto <ufficio> > spese", "Affitto <ufficio> > spese"},
        {"accents", "Pagatore", 7, "Niccolò Àlvarez Perù", "Niccolò Àlvarez Perù"},
        {"euro sign", "Note", 17, "Caffè 5 €", "Caffè 5 €"},
        {"250 characters", "Note", 17, digits250, digits250},
        {"blanks only", "Promemoria", 3, "     ", ""},
        {"decimal comma", "Categoria", 11, "1,50", "1,50"},
        {"date-like", "RecapitoPag", 8, "3/4", "3/4"},
        {"percentage", "Email", 12, "50%", "50%"},
        {"income", "Totale", 6, "+1234,56", "1234,56", true},
        {"expense", "Totale", 6, "-12,50", "-12,50", true},
        {"whole amount", "Totale", 6, "+7", "7,00", true},
        {"third decimal", "Totale", 6, "-0,125", "-0,13", true},
        {"damaged amount", "Totale", 6, "+12,3,4", "+12,3,4"},
        // Dates are dates to Calc (it can sort them), shown day/month/year.
        {"date", "Data", 1, "05/03/2024", "05/03/2024", true},
        {"short date", "DataSca", 4, "5/3/2024", "05/03/2024", true},
        {"date that does not exist", "Data", 1, "31/02/2024", "31/02/2024"},
        {"date without a year", "DataSca", 4, "05/03", "05/03"},
    };
    return table;
}

constexpr int kAmountColumn = 6;  // "Importo in euro"
constexpr int kDateColumns[] = {1, 4};  // "Data operazione", "Data scadenza"

const TShownRow& headers()
{
    static const TShownRow row = ShownTexts(
        {"Tipo movimento", "Data operazione", "Causale", "Promemoria", "Data scadenza",
         "Giorni preavviso", "Importo in euro", "Pagatore", "Recapito", "Codice fiscale",
         "Partita IVA", "Categoria", "E-mail", "Modalità pagamento", "Beneficiario", "Recapito",
         "CRO o Ricevuta n.", "Note", "Tariffa applicata", "Saldato"});
    return row;
}

} // namespace

// The movement export as LibreOffice Calc opens it: every cell shown as
// stored, codes kept as text, amounts numbers with two decimals, dates
// dates, and no text ever run as a formula.
class TestExpCalc : public QObject {
    Q_OBJECT
private slots:
    void cellsAreShownAsStored_data();
    void cellsAreShownAsStored();
};

void TestExpCalc::cellsAreShownAsStored_data()
{
    QTest::addColumn<QString>("importFilter");
    // What a double click opens it with: Calc's own pick, its web page query import.
    QTest::newRow("filter Calc picks") << QString();
    QTest::newRow("HTML document filter") << QStringLiteral("HTML (StarCalc)");
}

void TestExpCalc::cellsAreShownAsStored()
{
    QFETCH(QString, importFilter);
    if (CalcProgram().isEmpty())
        QSKIP(kCalcMissing);

    TScriptedServices services;
    const QString archive = services.folder + QStringLiteral("2024.eur");
    QList<TRecord> records;
    for (const TTricky& tricky : trickyFields())
        records << Movement({{tricky.field, tricky.stored}});
    WriteMovements(archive, records);

    TfrmMovimenti editor;
    editor.lblFile->setText(archive);
    QStringList preview;  // every exported cell as the preview holds it, row by row
    services.boxAnswers = {true, false};
    RunExportScreen<TfrmExpMovimenti>(
        services, editor.findChild<QToolButton*>(QStringLiteral("cmdEsporta")),
        [&](TfrmExpMovimenti& screen) {
            const QAbstractItemModel* model = screen.grdRecords->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                for (int column = 1; column < model->columnCount(); ++column)
                    preview << model->index(row, column).data().toString();
            }
            screen.cmdEsporta->click();
        });
    const QString file = services.folder + QStringLiteral("Movimenti.xls");
    QVERIFY(QFile::exists(file));

    const TCalcSheet sheet = ReadWithCalc(file, importFilter);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));

    // Each movement shows its tricky field as the table says; its other
    // cells are those of the default movement: texts as the preview holds
    // them, the amount +10,00 as a number.
    QList<TShownRow> expected{headers()};
    QStringList names;
    const int columns = int(headers().size());
    for (int row = 0; row < trickyFields().size(); ++row) {
        const TTricky& tricky = trickyFields().at(row);
        names << QString::fromUtf8(tricky.what);
        TShownRow cells;
        for (int column = 0; column < columns; ++column) {
            if (column == tricky.column)
                cells << (tricky.number ? ShownNumber(tricky.shown) : ShownText(tricky.shown));
            else if (column == kAmountColumn)
                cells << ShownNumber(QStringLiteral("10,00"));
            else if (std::find(std::begin(kDateColumns), std::end(kDateColumns), column) !=
                     std::end(kDateColumns))
                cells << ShownNumber(preview.at(row * columns + column));
            else
                cells << ShownText(preview.at(row * columns + column));
        }
        expected << cells;
    }
    const QStringList wrong = ShownDifferences(sheet.rows, expected, names);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestExpCalc)
#include "test_expcalc.moc"
