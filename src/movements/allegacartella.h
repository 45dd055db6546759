#pragma once

// The attachment dialog shared by the movement and registry editors: three
// slots, each the full path of a file and its description. "Applica e
// chiudi" writes them back into the owner editor's hidden labels lblFile01 ..
// lblDesc03; they reach the archive when the card is saved.

#include <QDialog>
#include <QToolButton>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmAllegaCartella : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAllegaCartella(QWidget* owner);

    // Creates the dialog over owner with mode ("movimenti" or "anagrafica")
    // in lblMemory and the owner's six labels in its inputs, runs it modally
    // and destroys it.
    static void Open(QWidget* owner, const QString& mode);

    // Fills the six inputs from the owner's labels, trimmed.
    void loadFromOwner();

    QLabel* lblRigo01;
    QLabel* lblRigo02;
    QLabel* lblRigo03;
    QLineEdit* txtFile01;
    QLineEdit* txtFile02;
    QLineEdit* txtFile03;
    QLineEdit* txtDesc01;
    QLineEdit* txtDesc02;
    QLineEdit* txtDesc03;
    QToolButton* imgCancella01;
    QToolButton* imgCancella02;
    QToolButton* imgCancella03;
    QPushButton* btnSfoglia01;
    QPushButton* btnSfoglia02;
    QPushButton* btnSfoglia03;
    QPushButton* btnApri01;
    QPushButton* btnApri02;
    QPushButton* btnApri03;
    QPushButton* btnAnnulla;
    QPushButton* btnApplica;
    QLabel* lblMemory;

public slots:
    void btnApplicaClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TSlot {
        QLineEdit* file = nullptr;
        QLineEdit* desc = nullptr;
        QToolButton* cancella = nullptr;
        QPushButton* sfoglia = nullptr;
        QPushButton* apri = nullptr;
    };

    void sfogliaClick(int slot);
    void apriClick(int slot);

    QWidget* m_owner;
    std::array<TSlot, 3> m_slots;
};
