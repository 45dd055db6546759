#pragma once

// Window helpers of the shell's fixed-size screens and dialogs.

#include <QPixmap>
#include <QSize>
#include <QString>

#include "ui/widgets.h"  // CenterWindow

class QWidget;

// Fixed size, the given title, and a title bar without buttons.
void SetupFixedWindow(QWidget* window, const QString& title, QSize size);

// The picture at path drawn at size (keeping its proportions) for this
// screen's pixel ratio; a null pixmap when it is missing.
QPixmap SvgPixmap(const QString& path, QSize size);

// The band across the top of the shell's windows: the logo, then the title picture.
QPixmap LogoBand(QSize size);
