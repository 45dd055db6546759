#pragma once

// The password screen, the program's main window: only a correct password
// leads on to the launcher.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPassword : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPassword(QWidget* parent = nullptr);

    // Empties the password input and gives it the focus.
    void resetInput();

    QLabel* imgLogo = nullptr;
    QLabel* imgTitolo = nullptr;
    QLabel* lblRigo01 = nullptr;
    QLabel* lblRigo02 = nullptr;
    QLabel* lblRigo03 = nullptr;
    QLabel* lblRigo04 = nullptr;
    QLabel* lblRigo05 = nullptr;
    QLabel* imgPadlock = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdEsci = nullptr;
    QPushButton* btnCambiaPassword = nullptr;

signals:
    // The password is right: the launcher should come.
    void accessGranted();
    // "Cambia Password": the change screen should come.
    void changeRequested();
    // "Esci", or the window closed: the program should end.
    void exitRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateOK();
    void txtPasswordEnter();
    void cmdOKClick();
};

extern const QString kPasswordReadError;
