#pragma once

// The change-password screen: the old password, the new one and its
// confirmation.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmCambiaPassword : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCambiaPassword(QWidget* parent = nullptr);

    QLabel* imgLogo = nullptr;
    QLabel* imgTitolo = nullptr;
    QLabel* imgChiave = nullptr;
    QLabel* lblRigo01 = nullptr;
    QLabel* lblRigo02 = nullptr;
    QLabel* lblRigo05 = nullptr;
    QLabel* lblRigo06 = nullptr;
    QLabel* lblRigo07 = nullptr;
    QLineEdit* txtPasswordOld = nullptr;
    QLineEdit* txtPasswordNew = nullptr;
    QLineEdit* txtConferma = nullptr;
    QPushButton* cmdEsci = nullptr;
    QPushButton* cmdOK = nullptr;

signals:
    // The screen closed, in any way: the password screen should come back.
    void finished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearInputs();
    void updateOK();
    void cmdOKClick();
};

extern const QString kPasswordChangeError;
