/*
 * Keeps the table of named dialog openers that the shell fills at start-up and that areas look up
 * by name. The table is a function-local static, so it is built on first use whatever order static
 * initializers run in.
 */
#include "ui/dialogs.h"

#include <QHash>

const QString kRegistryPickerDialog = QStringLiteral("registry.picker");
const QString kCausalePickerDialog = QStringLiteral("causali.picker");
const QString kAttachmentsDialog = QStringLiteral("movements.attachments");
const QString kCardFolderDialog = QStringLiteral("movements.cardfolder");
const QString kStatementImportDialog = QStringLiteral("imports.statement");
const QString kInvoiceImportDialog = QStringLiteral("imports.invoices");
const QString kInvoiceViewerDialog = QStringLiteral("imports.invoice");

namespace {

QHash<QString, TDialogOpener>& openers()
{
    static QHash<QString, TDialogOpener> table;
    return table;
}

} // namespace

void RegisterDialog(const QString& name, TDialogOpener opener)
{
    // QHash::insert replaces any opener already registered under the same name, so the last
    // registration wins.
    openers().insert(name, std::move(opener));
}

bool OpenDialog(const QString& name, QWidget* owner, const QString& mode)
{
    const auto it = openers().constFind(name);
    // An empty std::function counts as unregistered, so it is never called, which would throw
    // std::bad_function_call.
    if (it == openers().constEnd() || !*it)
        return false;
    (*it)(owner, mode);
    return true;
}
