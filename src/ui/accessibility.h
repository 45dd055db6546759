#pragma once

// What a screen reader is told about every screen, beyond the names the
// screens give their own controls.

// Installs, once: the program's windows reported as windows (frames) and
// dialogs, named after their titles without the leading blank the titles
// carry; and the day grid of Qt's calendar told as dates, with the day
// names over its columns. PrepareInterface calls it.
void InstallAccessibilityRules();
