#pragma once

// What every screen of the process shares without asking for it: Qt's own
// texts in Italian, push buttons that answer Enter and show their focus, and
// an Escape that closes one window per press.

// Loads Qt's Italian catalogue (context menus of the inputs, standard
// buttons, file and print dialogs, calendar), then the program's own Italian
// for what that catalogue leaves untranslated. True when both were found and
// installed; a second call does nothing and returns the first result.
bool LoadQtTranslations();

// Push buttons and picture commands anywhere, on main screens as in
// dialogs: Enter on the focused one clicks it once, and it wears a frame.
void InstallButtonRules();

// Escape held down closes only the window it went down in: its repeats are
// dropped, so holding it at a question never closes what lies beneath.
void InstallEscapeRule();

// All of the above, and the rules for screen readers (ui/accessibility.h);
// main() calls it once the application object exists.
void PrepareInterface();

// objectName of the frame drawn over the focused push button.
extern const char* const kFocusMarkName;
