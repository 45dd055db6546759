#pragma once

#include "ui/cardprint.h"
#include "ui/report.h"

#include <functional>

class TfrmMovimenti;

// The printed movement card: a row per field, filled from the editor's
// inputs (found by name through textOf), trimmed, as they stand on screen.
TCardReport MovementCard(const std::function<QString(const QString& input)>& textOf, bool income,
                         bool settled, const QDateTime& when);

// The movement card print dialog: prints the card standing on the editor.
class TfrmStampaMovimento : public TCardPrintDialog {
    Q_OBJECT
public:
    explicit TfrmStampaMovimento(TfrmMovimenti* editor);
};
