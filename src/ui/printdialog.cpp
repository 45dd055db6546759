#include "ui/printdialog.h"

#include "ui/printservice.h"

TPrintDialog::TPrintDialog(QPrinter* printer, QWidget* parent, TPrintService& service)
    : QPrintDialog(printer, parent), m_service(service)
{
}

void TPrintDialog::accept()
{
    if (!m_service.answers()) {
        // Not QPrintDialog's own: that one would ask the hung service again.
        m_silent = true;
        QDialog::reject();
        return;
    }
    QPrintDialog::accept();
}
