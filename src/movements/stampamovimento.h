#pragma once

#include "core/report.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class TfrmMovimenti;

// The printed movement card: a row per field, filled from the editor's
// inputs (found by name through textOf), trimmed, as they stand on screen.
TCardReport MovementCard(const std::function<QString(const QString& input)>& textOf, bool income,
                         bool settled, const QDateTime& when);

// The movement card print dialog.
class TfrmStampaMovimento : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStampaMovimento(TfrmMovimenti* editor);

    QLabel* lblTitolo;
    QLabel* lblInfo01;
    QLabel* lblInfo02;
    QLabel* lblInfo03;
    QLabel* lblInfo04;
    QLabel* lblInfo05;
    QLabel* lblInfo06;
    QLabel* lblInfo07;
    QPushButton* btnAnnulla;
    QPushButton* btnStampa;

public slots:
    void btnStampaClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TfrmMovimenti* m_editor;
};
