#pragma once

// What the search screens' tests share. The checks report failures through
// Qt Test and go on, so a search they have open still gets closed.

#include <QString>
#include <QStringList>

class QLineEdit;
class TScriptedServices;
class TSearchDialog;

// Types text into edit and presses "Cerca" over an archive that cannot be
// used: one plain box saying so, the criteria still on screen with the text
// kept and the waiting note hidden again. Closes the search.
void CheckSearchFailure(const TScriptedServices& services, TSearchDialog& search,
                        QLineEdit* edit, const QString& text);

// A print goes into a PDF file in the services' folder.
void PrintIntoPdf(TScriptedServices& services);
// "Cerca" with the criteria as they are, then "Stampa": the search stays
// open after printing. Closes the search.
void SearchAndPrint(TSearchDialog& search);

// The one print made: a single landscape page with title on it and the
// texts inOrder in that order.
void CheckPrintedList(const TScriptedServices& services, const QString& title,
                      const QStringList& inOrder);
