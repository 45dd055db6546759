#pragma once

#include "ui/exportscreen.h"

class TfrmCausali;

// The causale columns of the export, each from the record field of its name.
QList<TExportColumn> CausaleExportColumns();

// The causale export: every record of Causali.pro, in file order (those
// without a description too), into "Causali.xls".
class TfrmExpCausali : public TExportScreen {
    Q_OBJECT
public:
    explicit TfrmExpCausali(TfrmCausali* editor);

    static TExportDescription Description();
    // Creates the screen over the editor, shows it modally and destroys it.
    static void Open(TfrmCausali* editor);
};
