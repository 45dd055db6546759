#pragma once

#include "daybook/daybook.h"

#include <QDialog>

class TfrmBilancio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBilancio(QWidget* parent = nullptr);
    void load(const TDaybookRequest& request);
};
