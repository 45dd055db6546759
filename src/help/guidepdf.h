#pragma once

// The PDF guide: every help topic, after a title page and a table of contents.
// It is built from the same topic texts as the help dialog.

#include <QString>

class QTextDocument;

// Fills document with the guide (title page, contents, one topic per page).
void BuildGuideDocument(QTextDocument& document);

// Writes the guide as a PDF file at path; false when it cannot be written.
bool WriteGuidePdf(const QString& path);
