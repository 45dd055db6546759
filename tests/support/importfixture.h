#pragma once

// The import screens driven from a test: a preview cell as shown, and the
// statement import confirmed for a holder with the message it closes on.

#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QTableView>
#include <QToolButton>

#include <functional>

// A cell of a preview grid, as shown.
inline QString CellText(const QTableView* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

inline QString CellText(QDialog& dialog, const char* grid, int row, int column)
{
    return CellText(dialog.findChild<QTableView*>(grid), row, column);
}

// Drives the statement import: runs before, types the holder (when given),
// confirms, then closes.
inline std::function<int(QDialog&)> ConfirmWith(const QString& holder,
                                                std::function<void(QDialog&)> before = {})
{
    return [holder, before](QDialog& dialog) {
        if (before)
            before(dialog);
        if (!holder.isNull())
            dialog.findChild<QLineEdit*>("txtIntestatario")->setText(holder);
        dialog.findChild<QToolButton*>("cmdConferma")->click();
        dialog.findChild<QToolButton*>("cmdEsci")->click();
        return int(QDialog::Rejected);
    };
}

// What the statement import says when it has finished.
inline QString ClosingMessage(int added, int settled, int skipped)
{
    return QStringLiteral("Importazione completata.\r\n\r\nMovimenti aggiunti: %1\r\n"
                          "Movimenti saldati: %2\r\nRighe saltate: %3")
        .arg(added)
        .arg(settled)
        .arg(skipped);
}
