#pragma once

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

class TfrmMovimenti;

// The date picker: "Importa" writes the chosen date into the movement
// editor's input named by the mode word in lblMemory.
class TfrmCalendario : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCalendario(TfrmMovimenti* editor);

    QCalendarWidget* calAppuntamenti;
    QPushButton* btnAnnulla;
    QPushButton* btnImportaData;
    QLabel* lblMemory;

public slots:
    void btnImportaDataClick();

private:
    TfrmMovimenti* m_editor;
};
