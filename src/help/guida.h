#pragma once

// Help dialog: one help topic, with a link to the PDF guide.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TLinkLabel;

// The guide's file name in the installation folder.
extern const QString kGuideFileName;  // "Guida.pdf"

class TfrmGuida : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGuida(QWidget* parent = nullptr);

    // Creates a help dialog owned by owner, shows the topic of that title
    // modally and destroys the dialog when it closes.
    static void ShowTopic(QWidget* owner, const QString& title);

    // Puts the topic of that title into lblTitolo and txtGuida.
    void setTopic(const QString& title);

    QLabel* imgLogo = nullptr;
    QLabel* lblTitolo = nullptr;
    QPlainTextEdit* txtGuida = nullptr;
    QLabel* imgPDF = nullptr;
    TLinkLabel* lnkWeb = nullptr;
    QPushButton* btnChiudi = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void lnkWebClick();
};
