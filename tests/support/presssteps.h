#pragma once

// Keys given to a widget as the data rows of a test write them.

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Each step in turn: "^" and a key sequence is pressed ("^Ctrl+A"), "+" and
// a text is pasted with the paste key, "~" and a number waits that many ms
// with events handled, anything else is typed.
inline void PressSteps(QWidget* widget, const QStringList& steps)
{
    for (const QString& step : steps) {
        if (step.startsWith(QLatin1Char('^'))) {
            QTest::keySequence(widget, QKeySequence::fromString(step.mid(1)));
        } else if (step.startsWith(QLatin1Char('~'))) {
            QTest::qWait(step.mid(1).toInt());
        } else if (step.startsWith(QLatin1Char('+'))) {
            QGuiApplication::clipboard()->setText(step.mid(1));
            QTest::keySequence(widget, QKeySequence::Paste);
        } else {
            QTest::keyClicks(widget, step);
        }
    }
}
