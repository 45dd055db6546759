/*
 * Declares the selection screen: the widgets built by the constructor are public members,
 * btnVisualizzaClick checks a request and opens the register, and closed tells the launcher the
 * screen has gone.
 */
#pragma once

#include "daybook/daybook.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

// The daybook register's selection screen: a year, an optional causale and
// an interval; "Visualizza riepilogo" opens the register over it.
class TfrmMenuBilancio : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMenuBilancio(QWidget* parent = nullptr);

    QLabel* lblInfo01;
    QLabel* Label1;
    QLabel* lblInfo02;
    QLabel* lblCampo01;
    QLineEdit* txtAnno;
    QLineEdit* txtTipologia;
    QLabel* lblCampo02;
    QLabel* lblCampo03;
    QGroupBox* grpDataInizio;
    QComboBox* txtGiornoInizio;
    QComboBox* txtMeseInizio;
    // Shows the trimmed year of txtAnno; CheckRequest reads the start year from here.
    QLabel* lblAnnoInizio;
    // Hidden; holds the composed start date of the last request, empty when the check stopped
    // before composing it.
    QLabel* lblDataInizio;
    QGroupBox* grpDataFine;
    QComboBox* txtGiornoFine;
    QComboBox* txtMeseFine;
    QLabel* lblAnnoFine;
    QLabel* lblDataFine;
    QPushButton* btnVisualizza;
    QLabel* lblAttendere;
    QPushButton* btnEsci;
    // Hidden; holds the full path of the year archive of the last accepted request.
    QLabel* lblFile;

public slots:
    void btnVisualizzaClick();

signals:
    // Closed in any way: the launcher comes back.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QComboBox* makeDropDown(const QString& name, const QStringList& items);
    // Assigns the day, month, year and date widgets to the members passed by reference.
    QGroupBox* makeInterval(const QString& name, const QString& caption, QComboBox*& day,
                            QComboBox*& month, QLabel*& year, QLabel*& date);
    void focusField(TRequestField field);
    void openRegister(const TDaybookRequest& request);
};
