/*
 * Lays out a parsed invoice as fixed-pitch lines no wider than kInvoiceLineWidth. The two parties
 * come side by side, then each body gets a heading, a table of lines, the VAT summary,
 * instalments, attachments and the total. cell pads or cuts a text to an exact column width and
 * wrapped breaks long text, so each table row adds up to the full width. InvoiceDocumentName
 * builds a print title from the first body and the other party. InvoiceSourceAt picks one source
 * by index from a scan of files.
 */
#include "formats/fatturapa/invoiceview.h"

#include "storage/textutils.h"

namespace {

// Each party column gets half the width: 50 characters.
constexpr int kHalf = kInvoiceLineWidth / 2;

// Words of text in lines of at most width characters; a word longer than
// the line is cut.
QStringList wrapped(const QString& text, int width)
{
    // Example with width 10 and "abcdefghijklmno pq": the long word yields "abcdefghij", its rest
    // "klmno" starts a line and "pq" joins it. Text with no words gives one empty line, so callers
    // may take first() safely.
    QStringList lines;
    QString line;
    for (QString word : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        while (word.size() > width) {
            if (!line.isEmpty()) {
                lines << line;
                line.clear();
            }
            lines << word.left(width);
            word = word.mid(width);
        }
        if (line.isEmpty())
            line = word;
        else if (line.size() + 1 + word.size() <= width)
            line += QLatin1Char(' ') + word;
        else {
            lines << line;
            line = word;
        }
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

QString cell(const QString& text, int width, bool right = false)
{
    // Cut first, then padded, so the result always has exactly width characters, left-aligned
    // unless right is set.
    const QString cut = text.left(width);
    return right ? cut.rightJustified(width) : cut.leftJustified(width);
}

QStringList partyLines(const QString& title, const TInvoiceParty& party)
{
    // The title and name always come first; every other line appears only for a field that is
    // present.
    QStringList lines{title, party.name().simplified()};
    if (!party.vatCode.isEmpty())
        lines << QStringLiteral("Partita IVA ") + party.vatCountry.trimmed() + party.vatCode.trimmed();
    if (!party.fiscalCode.isEmpty())
        lines << QStringLiteral("Codice fiscale ") + party.fiscalCode.trimmed();
    if (!party.street().isEmpty())
        lines << party.street().simplified();
    const QString town = party.town();
    if (!town.isEmpty())
        lines << town.simplified();
    const QString country = party.foreignCountry();
    if (!country.isEmpty())
        lines << country;
    if (!party.telefono.isEmpty())
        lines << QStringLiteral("Tel. ") + party.telefono.simplified();
    if (!party.fax.isEmpty())
        lines << QStringLiteral("Fax ") + party.fax.simplified();
    if (!party.email.isEmpty())
        lines << party.email.trimmed();
    return lines;
}

QString euro(const QString& text)
{
    // Empty stays empty, so a blank column gets no bare euro sign.
    return text.isEmpty() ? QString() : QStringLiteral("€ ") + InvoiceDecimalText(text);
}

QString dateText(const QString& text)
{
    const QDate date = InvoiceDate(text);
    // A date that does not parse is shown as written.
    return date.isValid() ? DateText(date) : text;
}

QString rule()
{
    return QString(kInvoiceLineWidth, QLatin1Char('-'));
}

void appendBody(QStringList& out, const TInvoiceDocument& document, const TInvoiceBody& body)
{
    out << QString() << rule();
    // Index 1 of 1 leaves out the instalment suffix; the instalments are listed further down.
    out << InstalmentCausale(body, 1, 1).toUpper();
    // compare returns nonzero on a difference, so a currency is shown only when it is set and is
    // not EUR in any case.
    if (!body.divisa.isEmpty() && body.divisa.compare(QLatin1String("EUR"), Qt::CaseInsensitive))
        out << QStringLiteral("Valuta: ") + body.divisa;
    for (const QString& causale : body.causali)
        out << wrapped(QStringLiteral("Causale: ") + causale, kInvoiceLineWidth);
    out << rule() << QString();

    // Lines: description, quantity, unit price, total, VAT rate.
    if (document.simplified) {
        // Columns of 72+16+12 here and 44+12+16+18+10 below both add up to 100. Descriptions wrap
        // two characters short of their column, so a gap separates them from the next one, and
        // continuation lines stand alone.
        out << cell(QStringLiteral("Descrizione"), 72) + cell(QStringLiteral("Importo"), 16, true) +
                   cell(QStringLiteral("IVA %"), 12, true);
        for (const TInvoiceLine& line : body.lines) {
            const QStringList text = wrapped(line.descrizione, 70);
            out << cell(text.first(), 72) + cell(euro(line.importo), 16, true) +
                       cell(InvoiceDecimalText(line.aliquotaIva), 12, true);
            for (qsizetype i = 1; i < text.size(); ++i)
                out << text.at(i);
        }
    } else {
        out << cell(QStringLiteral("Descrizione"), 44) + cell(QStringLiteral("Quantità"), 12, true) +
                   cell(QStringLiteral("Prezzo"), 16, true) + cell(QStringLiteral("Importo"), 18, true) +
                   cell(QStringLiteral("IVA %"), 10, true);
        for (const TInvoiceLine& line : body.lines) {
            const QStringList text = wrapped(line.descrizione, 42);
            out << cell(text.first(), 44) +
                       cell(line.quantita.isEmpty() ? QString() : InvoiceDecimalText(line.quantita), 12, true) +
                       cell(euro(line.prezzoUnitario), 16, true) +
                       cell(euro(line.prezzoTotale), 18, true) +
                       cell(InvoiceDecimalText(line.aliquotaIva), 10, true);
            for (qsizetype i = 1; i < text.size(); ++i)
                out << text.at(i);
        }
    }

    if (!body.vat.isEmpty()) {
        out << QString() << QStringLiteral("Riepilogo IVA");
        out << cell(QStringLiteral("Aliquota %"), 14) + cell(QStringLiteral("Imponibile"), 20, true) +
                   cell(QStringLiteral("Imposta"), 20, true);
        for (const TInvoiceVat& vat : body.vat)
            out << cell(InvoiceDecimalText(vat.aliquotaIva), 14) +
                       cell(euro(vat.imponibileImporto), 20, true) + cell(euro(vat.imposta), 20, true);
    }

    if (!body.payments.isEmpty()) {
        out << QString() << QStringLiteral("Pagamento");
        const int count = int(body.payments.size());
        for (int i = 0; i < count; ++i) {
            const TInvoicePayment& p = body.payments.at(i);
            QString due = dateText(p.dataScadenzaPagamento);
            // Without a due date, the reference date plus the term is shown instead, such as the
            // date followed by " + 30 gg".
            if (due.isEmpty() && !p.dataRiferimentoTerminiPagamento.isEmpty())
                due = dateText(p.dataRiferimentoTerminiPagamento) + QStringLiteral(" + ") +
                      p.giorniTerminiPagamento + QStringLiteral(" gg");
            QString line = QStringLiteral("Rata %1 di %2").arg(i + 1).arg(count);
            if (!due.isEmpty())
                line += QStringLiteral(", scadenza ") + due;
            if (!p.importoPagamento.isEmpty())
                line += QStringLiteral(", ") + euro(p.importoPagamento);
            out << line;
            const QString mode = PaymentText(p);
            if (!mode.isEmpty()) {
                // Payment details are indented by three spaces, so they wrap three characters
                // short of the full width.
                for (const QString& part : wrapped(mode, kInvoiceLineWidth - 3))
                    out << QStringLiteral("   ") + part;
            }
        }
    }

    for (const TInvoiceAttachment& a : body.attachments)
        out << QStringLiteral("Allegato: ") + SafeAttachmentName(a) +
                   (a.description.isEmpty() ? QString() : QStringLiteral(" - ") + a.description.simplified());

    if (!body.importoTotaleDocumento.isEmpty())
        out << QString() << cell(QStringLiteral("TOTALE DOCUMENTO"), 70) +
                                cell(euro(body.importoTotaleDocumento), 30, true);
}

} // namespace

QString InvoiceDecimalText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return t;
    bool ok = false;
    // The text itself is then reworked character by character, so nothing is rounded; exponent
    // forms are returned as they stand.
    t.toDouble(&ok);  // only to tell a number from any other text
    if (!ok || t.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return t;
    QString out = t;
    qsizetype dot = out.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        out += QStringLiteral(".00");
        dot = out.indexOf(QLatin1Char('.'));
    }
    // Example: "2.00000000" loses zeros down to "2.00" and becomes "2,00"; "1234.5" is padded to
    // "1234,50"; "7" first gets ".00", giving "7,00". A nonzero third decimal stays, so "1.2345"
    // gives "1,2345".
    while (out.size() - dot - 1 > 2 && out.endsWith(QLatin1Char('0')))
        out.chop(1);
    while (out.size() - dot - 1 < 2)
        out += QLatin1Char('0');
    out[dot] = QLatin1Char(',');
    return out;
}

QStringList InvoiceDocumentLines(const TInvoiceDocument& document)
{
    QStringList out;
    const QStringList seller =
        partyLines(QStringLiteral("CEDENTE / PRESTATORE"), document.seller);
    const QStringList buyer =
        partyLines(QStringLiteral("CESSIONARIO / COMMITTENTE"), document.buyer);
    // The two parties side by side.
    for (qsizetype i = 0; i < std::max(seller.size(), buyer.size()); ++i) {
        // A seller cell of 48, two spaces and up to 50 characters of the buyer fill 100. value()
        // gives an empty text past the shorter list, and trailing padding is trimmed.
        QString line = cell(seller.value(i), kHalf - 2) + QStringLiteral("  ") +
                       buyer.value(i).left(kHalf);
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out << line;
    }
    for (const TInvoiceBody& body : document.bodies)
        appendBody(out, document, body);
    // Lines not built from cells, such as attachment lines, are cut here to keep every line within
    // the width.
    for (QString& line : out) {
        if (line.size() > kInvoiceLineWidth)
            line.truncate(kInvoiceLineWidth);
    }
    return out;
}

QString InvoiceDocumentName(const TInvoiceDocument& document, const QString& holder)
{
    QString name;
    if (!document.bodies.isEmpty()) {
        const TInvoiceBody& body = document.bodies.first();
        // Only the first body names the document.
        name = DocumentKindText(body.tipoDocumento) + QLatin1Char(' ') + body.numero;
    }
    const std::optional<TInvoiceParty> other =
        holder.isEmpty() ? std::nullopt : Counterparty(document, holder);
    const QString party = (other ? *other : document.seller).name().simplified();
    return TrimText(name + QLatin1Char(' ') + party);
}

TInvoiceSource InvoiceSourceAt(const QStringList& paths, int index)
{
    // Attachment data is skipped, and wanted lets the scan parse only the source at index; earlier
    // ones are handed over named but unparsed. The callback returns true until index is reached
    // and then false to stop the scan. With fewer sources, a default TInvoiceSource is returned.
    TInvoiceSource found;
    int at = 0;
    TInvoiceReadOptions options;
    options.attachmentData = false;
    options.wanted = [index](int at) { return at == index; };
    ScanInvoiceFiles(paths, options, [&](TInvoiceSource& source) {
        if (at++ < index)
            return true;
        found = std::move(source);
        return false;
    });
    return found;
}
