/*
 * Gives the shell's fixed-size windows their frame and header pictures. SetupFixedWindow keeps a
 * dialog a dialog and makes anything else a window, with a title bar whose buttons are hidden.
 * SvgPixmap and LogoBand draw SVG resources through RenderSvg at the application's pixel ratio.
 * LogoBand puts the logo square at the left and the title picture beside it.
 */
#include "ui/shellwindow.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

void SetupFixedWindow(QWidget* window, const QString& title, QSize size)
{
    const Qt::WindowFlags kind =
        qobject_cast<QDialog*>(window) ? Qt::WindowFlags(Qt::Dialog) : Qt::WindowFlags(Qt::Window);
    window->setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setWindowTitle(title);
    window->setFixedSize(size);
}

QPixmap SvgPixmap(const QString& path, QSize size)
{
    // Drawn at the screen's pixel ratio, so that it stays sharp when scaled.
    return RenderSvg(path, size, qGuiApp->devicePixelRatio());
}

QPixmap LogoBand(QSize size)
{
    const qreal ratio = qGuiApp->devicePixelRatio();
    QPixmap band(size * ratio);
    band.setDevicePixelRatio(ratio);
    band.fill(Qt::transparent);
    QPainter painter(&band);
    const int h = size.height();
    const QPixmap logo = SvgPixmap(QStringLiteral(":/icons/logo.svg"), QSize(h, h));
    if (!logo.isNull())
        painter.drawPixmap(0, 0, logo);
    // The title picture keeps its proportions (600 x 80) in the rest of the band.
    const int room = size.width() - h - 8;
    // Example: for a band of 400 x 40, room is 400 - 40 - 8 = 352, so the width is min(352, 300) =
    // 300 and the height is min(40, 46) = 40.
    const QSize titleSize(qMin(room, h * 600 / 80), qMin(h, room * 80 / 600));
    const QPixmap title = SvgPixmap(QStringLiteral(":/icons/titolo.svg"), titleSize);
    if (!title.isNull())
        painter.drawPixmap(h + 8, (h - titleSize.height()) / 2, title);
    return band;
}
