#pragma once

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TfrmMovimenti;

// The date picker: "Importa" writes the chosen date into the movement
// editor's input named by the mode word in lblMemory. The date is picked in
// the calendar or typed into txtImportaData above it, the two kept alike;
// a typed text that is no date is refused, never replaced by another date.
class TfrmCalendario : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCalendario(TfrmMovimenti* editor);

    // Opens on the date current holds (today when it holds none), selected
    // for typing over; typed, when given, is the first key of a date typed
    // over it.
    void start(const QString& current, const QString& typed);

    QLineEdit* txtImportaData;
    QCalendarWidget* calAppuntamenti;
    QPushButton* btnAnnulla;
    QPushButton* btnImportaData;
    QLabel* lblAvviso;
    QLabel* lblMemory;

    void setVisible(bool visible) override;

public slots:
    void btnImportaDataClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showDate(const QDate& date);
    // The calendar shows the typed date as soon as it is one.
    void followTypedDate();
    // Focuses the date input, selected, and types typed (if any) over it.
    void typeOver(const QString& typed);

    TfrmMovimenti* m_editor;
    bool m_typing = false;  // the calendar follows the typed date, not the reverse
    bool m_begun = false;   // the date was begun in the editor's input
};
