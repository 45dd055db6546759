#pragma once

// Credits dialog: the product's picture and the maker's web site.

#include <QDialog>

class QLabel;
class QPushButton;
class TLinkLabel;

class TfrmSplash : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    // Creates the dialog owned by owner, shows it modally over it and destroys it.
    static void Show(QWidget* owner);

    QLabel* imgSplash = nullptr;
    QLabel* imgWeb = nullptr;
    TLinkLabel* lnkWeb = nullptr;
    QPushButton* btnChiudi = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void lnkWebClick();
};
