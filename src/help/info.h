#pragma once

// Information dialog: the product, its maker and the contact e-mail address.

#include <QDialog>

class QLabel;
class QPushButton;
class TLinkLabel;

// The mailto: target of the information dialog's e-mail link, with its subject
// and body percent-encoded.
QString InfoMailTarget(const QString& address);

class TfrmInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget* parent = nullptr);

    // Creates the dialog owned by owner, shows it modally and destroys it.
    static void Show(QWidget* owner);

    QLabel* imgLogo = nullptr;
    QLabel* imgInfo = nullptr;
    QLabel* imgEmail = nullptr;
    TLinkLabel* lnkWeb = nullptr;
    QPushButton* btnChiudi = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void lnkWebClick();
};
