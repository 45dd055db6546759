#pragma once

// The folder of a registry card: "Apri cartella" creates, when missing, the
// folder "Anagrafica_" + the card's record number in the installation
// folder and hands it to the desktop.

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmCartella : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCartella(QWidget* owner = nullptr);

    // Creates the screen over owner with the record number in lblMemory,
    // runs it modally and destroys it.
    static void Open(QWidget* owner, const QString& recordNumber);

    // The card folder for a record number; empty when the text is not a
    // record number, so that no name can lead outside the installation folder.
    static QString FolderPath(const QString& recordNumber);

    QLabel* lblTitolo;
    QLabel* lblRigo01;
    QLabel* lblRigo02;
    QLabel* lblRigo03;
    QLabel* lblRigo04;
    QLabel* lblRigo05;
    QLabel* lblRigo06;
    QPushButton* btnApriCartella;
    QPushButton* btnChiudi;
    QLabel* lblMemory;

public slots:
    void btnApriCartellaClick();

protected:
    void showEvent(QShowEvent* event) override;
};
