#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class TfrmMovimenti;

// Year selection: names the year archive the movement editor works on.
class TfrmMenuMovimenti : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMenuMovimenti(TfrmMovimenti* editor, QWidget* parent = nullptr);

    QLabel* lblInfo;
    QLabel* intAnnoPreventivi;
    QLabel* titAnnoPreventivi;
    QLineEdit* txtAnnoPreventivi;
    QPushButton* btnApriPreventivi;
    QPushButton* cmdImporta;
    QPushButton* cmdImportaFatture;
    QLabel* imgGuida;
    QLabel* imgEsci;
    QLabel* lblMemory;

public slots:
    void btnApriPreventiviClick();
    void imgGuidaClick();
    void cmdImportaClick();
    void cmdImportaFattureClick();

signals:
    // Closed in any way; lblMemory tells where to go ("movimenti" or "avvio").
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmMovimenti* m_editor;
};
