#pragma once

// What a screen reader reads as a widget's name.

#include <QAccessible>
#include <QString>
#include <QWidget>

inline QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}
