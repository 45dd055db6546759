#pragma once

#include "ui/exportscreen.h"

// The registry export: every card of Anagrafica.pro, in file order, into
// "Anagrafica.xls", 25 columns each.
class TfrmExpClienti : public TExportScreen {
    Q_OBJECT
public:
    explicit TfrmExpClienti(QWidget* parent);

    static TExportDescription Description();
    // Creates the screen over parent, shows it modally and destroys it.
    static void Open(QWidget* parent);
};

// The registry column set.
QList<TExportColumn> RegistryExportColumns();
