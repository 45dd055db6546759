/*
 * Turns statement lines into movement records and settles due payments with them. LoadCausali
 * reads the causale templates; StatementMovement and ImportStatementLines build each movement from
 * its direction's template, overlaid by the first causale found in the description, then by the
 * line's own fields. ImportStatementLines queues settled cards in a TYearRewriter and new
 * movements in a TYearAppender, both keyed by year, and closes both before returning. The lines
 * and the result change as each line is queued or its card rewrite reports back.
 */
#include "matching/statementimport.h"

#include "matching/archiveimport.h"
#include "matching/settling.h"
#include "storage/environment.h"
#include "storage/recordfile.h"
#include "storage/textutils.h"

#include <QFile>
#include <algorithm>

QList<TCausaleTemplate> LoadCausali()
{
    QList<TCausaleTemplate> causali;
    const QString path = InstallPath(QStringLiteral("Causali.pro"));
    // No file means no templates, so lineMovement then takes nothing from a causale.
    if (!QFile::exists(path))
        return causali;
    TRecordFile file(path, kCausaleLayout.size());
    file.open();
    // Each record is copied into a TRecord of its own, and the lambda returns true so the scan
    // runs to the end. An empty Causale is left out, since an empty key is contained in every
    // description. Keys stay in file order, duplicates included.
    file.scan([&](int, const char* bytes) {
        TRecord record(kCausaleLayout);
        std::copy(bytes, bytes + kCausaleLayout.size(), record.bytes().data());
        const QString key = record.get(QStringLiteral("Causale")).toLower();
        if (!key.isEmpty())
            causali.append({key, record});
        return true;
    });
    file.close();
    return causali;
}

namespace {

// What every imported income, or every expense, holds alike.
TRecord movementTemplate(bool income, const QString& holder)
{
    const TImportFields& f = ImportFields();
    TRecord record(kMovementLayout);
    // Both flags are written so that exactly one of Entrata and Uscita is on.
    record.set(f.entrata, income ? kFlagYes : kFlagNo);
    record.set(f.uscita, income ? kFlagNo : kFlagYes);
    record.set(f.preavviso, QStringLiteral("0"));
    record.set(income ? f.beneficiario : f.pagatore, holder);
    record.set(f.saldato, kFlagYes);
    return record;
}

// The line's own fields over its direction's template.
TRecord lineMovement(const TRecord& base, const TStatementLine& line, const QString& holder,
                     const QList<TCausaleTemplate>& causali)
{
    const TImportFields& f = ImportFields();
    // A zero amount counts as income.
    const bool income = line.cents >= 0;
    TRecord record = base;

    const TRecord* causale = nullptr;
    if (!causali.isEmpty()) {
        const QString description = line.description.toLower();
        // The test is a plain substring match on lower-cased text, and the first match in list
        // order wins. With keys "bonifico" and "bonifico sepa" in that order, a description
        // holding "bonifico sepa" takes "bonifico".
        for (const TCausaleTemplate& candidate : causali) {
            if (description.contains(candidate.key)) {
                causale = &candidate.record;
                break;
            }
        }
    }
    if (causale) {
        // As the causale picker fills a card; the statement's own fields follow.
        static const char* const fields[] = {
            "Promemoria", "Pagatore", "RecapitoPag", "CodFisc",     "PartitaIva", "Categoria",
            "Email",      "Pagamento", "Beneficiario", "RecapitoBen", "Note",       "Tariffa"};
        for (const char* field : fields)
            record.set(QLatin1String(field), causale->get(QLatin1String(field)));
        // The list holds Pagatore and Beneficiario, so the holder's side, just overwritten from
        // the causale, is put back.
        record.set(income ? f.beneficiario : f.pagatore, holder);
    }

    QString counterparty = line.counterparty;
    // This is read after the causale copy, so the causale's party on the other side is the
    // fallback when the statement names none; the description is the last resort.
    if (counterparty.isEmpty() && causale)
        counterparty = record.get(income ? f.pagatore : f.beneficiario);
    if (counterparty.isEmpty())
        counterparty = line.description;

    const QString amount = CentsText(line.cents);
    const QString date = DateText(line.date);
    // These are written last, so the statement's date, description and amount win over anything
    // the causale set; the due date is the line's date as well.
    record.set(f.data, date);
    record.set(f.causale, line.description);
    record.set(f.dataSca, date);
    record.set(f.importo, amount);
    record.set(f.totale, SignedTotal(income, !income, amount));
    record.set(income ? f.pagatore : f.beneficiario, counterparty);
    return record;
}

} // namespace

TRecord StatementMovement(const TStatementLine& line, const QString& holder,
                          const QList<TCausaleTemplate>& causali)
{
    return lineMovement(movementTemplate(line.cents >= 0, holder), line, holder, causali);
}

TImportResult ImportStatementLines(QList<TStatementLine>& lines, const QList<TDuePayment>& dues,
                                   const QString& holder, const QList<TCausaleTemplate>& causali,
                                   const std::function<bool(int done)>& step)
{
    const TImportFields& f = ImportFields();
    TImportResult result;
    const TRecord income = movementTemplate(true, holder);
    const TRecord expense = movementTemplate(false, holder);
    TYearAppender archives;
    TYearRewriter cards;
    for (TStatementLine& line : lines) {
        // A Settle line counts only when its choice and its candidate's due index are both in
        // range. One that is not is skipped, as Present and Skip lines are.
        const bool settle = line.status == TLineStatus::Settle && line.chosen >= 0
                            && line.chosen < line.candidates.size()
                            && line.candidates.at(line.chosen).due < dues.size();
        if (line.status != TLineStatus::New && !settle)
            continue;
        // The count passed is result.added plus result.settled at this point. Returning false
        // stops before this line and leaves it and the rest unchanged.
        if (step && !step(result.added + result.settled)) {
            result.stopped = true;
            break;
        }
        if (settle) {
            const TRecordRef& ref = dues.at(line.candidates.at(line.chosen).due).ref;
            // Both lambdas hold references to line and result, so lines must not be resized or
            // moved until cards.close() below.
            cards.add(
                ref,
                [&line, &f, ref](TRecord& card) {
                    card.set(f.saldato, kFlagYes);
                    // A Ricevuta that is already there is kept.
                    if (card.get(f.ricevuta).isEmpty())
                        card.set(f.ricevuta, line.reference.isEmpty()
                                               ? SettledReceipt(line, line.description, ref.year)
                                               : line.reference);
                    // A card never moves between archives.
                    if (line.date.year() == ref.year)
                        card.set(f.data, DateText(line.date));
                },
                [&line, &result](bool written) {
                    // A false written means the card was no longer as read, so the line becomes
                    // Changed and its number is reported.
                    if (written) {
                        line.status = TLineStatus::Present;
                        ++result.settled;
                    } else {
                        line.status = TLineStatus::Changed;
                        result.changed << line.line;
                    }
                });
            continue;
        }
        archives.add(line.date.year(),
                     lineMovement(line.cents >= 0 ? income : expense, line, holder, causali));
        // The line is marked Present as soon as its movement is queued with the appender.
        line.status = TLineStatus::Present;
        ++result.added;
    }
    cards.close();
    archives.close();
    // Settled in file order: the lines left are told in the statement's.
    std::sort(result.changed.begin(), result.changed.end());
    return result;
}

TImportResult AppendNewLines(QList<TStatementLine>& lines, const QString& holder,
                             const QList<TCausaleTemplate>& causali,
                             const std::function<bool(int done)>& step)
{
    // With no dues, no Settle line passes the range check, so only New lines are written.
    return ImportStatementLines(lines, {}, holder, causali, step);
}
