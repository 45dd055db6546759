#pragma once

// Dialogs that one area opens on behalf of another: the registry picker from
// the movement and causale editors, the causale picker from the movement
// editor, the attachment and card folder dialogs from the registry editor,
// the imports from the year selection, the invoice viewer from the
// attachments.
// The shell, which knows every area, registers them at start-up; an area
// asks for one by name and never includes another area's headers.
//
// A picker writes what the user chose straight into the controls of owner,
// found by their object names, as the mode says.

#include <QString>
#include <functional>

class QWidget;

using TDialogOpener = std::function<void(QWidget* owner, const QString& mode)>;

// Names of the shared dialogs.
extern const QString kRegistryPickerDialog;   // registry search and picker
extern const QString kCausalePickerDialog;    // causale list and picker
extern const QString kAttachmentsDialog;      // attachments of a card
extern const QString kCardFolderDialog;       // a registry card's folder (mode: record number)
extern const QString kStatementImportDialog;  // bank statement import, from the year selection
extern const QString kInvoiceImportDialog;    // electronic invoice import, from the year selection
extern const QString kInvoiceViewerDialog;    // an electronic invoice read (mode: its file)

void RegisterDialog(const QString& name, TDialogOpener opener);
// Creates, shows modally and destroys the dialog registered under name.
// Returns false when none is registered.
bool OpenDialog(const QString& name, QWidget* owner, const QString& mode);
