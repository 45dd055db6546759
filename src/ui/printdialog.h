#pragma once

// The system print dialog, which asks the print service once more before it
// takes the user's choice: taking it queries the chosen printer, and a
// service that hung while the dialog was open would freeze the window for
// as long as it hangs. Such a choice is not taken; serviceSilent() says so.

#include <QPrintDialog>

class TPrintService;

class TPrintDialog : public QPrintDialog {
public:
    TPrintDialog(QPrinter* printer, QWidget* parent, TPrintService& service);

    bool serviceSilent() const { return m_silent; }

    void accept() override;

private:
    TPrintService& m_service;
    bool m_silent = false;
};
