#pragma once

// What every screen of the process shares without asking for it: Qt's own
// texts in Italian, and push buttons that answer Enter and show their focus.

// Loads Qt's Italian catalogue (context menus of the inputs, standard
// buttons, file and print dialogs, calendar). True when it was found and
// installed; a second call does nothing and returns the first result.
bool LoadQtTranslations();

// Push buttons anywhere, on main screens as in dialogs: Enter on the focused
// button clicks it once, and the focused button wears a frame.
void InstallButtonRules();

// Both of the above; main() calls it once the application object exists.
void PrepareInterface();

// objectName of the frame drawn over the focused push button.
extern const char* const kFocusMarkName;
