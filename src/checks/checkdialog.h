#pragma once

// Common frame of the four identifier checkers: a caption, a title label, one
// input in a large fixed-pitch font, "Controlla" and "Chiudi". Each checker
// names its input and says what "Controlla" shows.

#include "checks/verdicts.h"
#include "ui/inputrules.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TCheckDialog : public QDialog {
    Q_OBJECT

public:
    QLabel* lblTitolo = nullptr;
    QPushButton* btnControlla = nullptr;
    QPushButton* btnChiudi = nullptr;

protected:
    struct TSetup {
        QString caption;
        QString title;
        QString inputName;
        int maxLength = 0;
        TInputKind kind = TInputKind::Text;
    };

    TCheckDialog(QWidget* parent, const TSetup& setup);

    // What "Controlla" shows for the input's text.
    virtual TCheckVerdict verdict(const QString& text) const = 0;

    QLineEdit* input() const { return m_input; }
    void showEvent(QShowEvent* event) override;

protected slots:
    void btnControllaClick();
    void btnChiudiClick();

private:
    void FormShow();

    QLineEdit* m_input = nullptr;
};
