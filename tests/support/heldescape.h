#pragma once

// A user holding Escape down: one press, then the key's repeats, each going
// where the keyboard is at that moment (the topmost modal window's focus).
// Repeats come in both forms the window systems use: marked as repeats, and
// as a release and a press bearing the same time.

#include <QPrinter>
#include <functional>

class QWidget;

// Presses Escape and lets it repeat the given times.
void HoldEscape(int repeats);
// Lets a held Escape repeat on, without a new press.
void RepeatEscape(int repeats);

// A print dialog answer for TScriptedServices::printHandler: a stand-in for
// the system print dialog asks its "the file exists, replace it?" question,
// the user holds Escape at the question, then cancels the print dialog with
// its own Annulla while the key still repeats. stillOpen tells whether the
// print dialog outlived the question.
std::function<bool(QWidget*, QPrinter&)> EscapeAtPrintQuestion(bool* stillOpen);
