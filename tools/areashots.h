#pragma once

#include <QString>

// Pictures of the areas' screens and of the dialogs their commands open,
// saved as PNG files in out.
void AreaShots(const QString& out);
