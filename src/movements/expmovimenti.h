#pragma once

#include "ui/exportscreen.h"

class TfrmMovimenti;

// The movement export: every record of the year archive the movement editor
// works on, in file order, into "Movimenti.xls".
class TfrmExpMovimenti : public TExportScreen {
    Q_OBJECT
public:
    explicit TfrmExpMovimenti(TfrmMovimenti* editor);

    static TExportDescription Description();
    // Creates the screen over the editor, shows it modally and destroys it.
    static void Open(TfrmMovimenti* editor);
};
