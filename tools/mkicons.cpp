// Build tool: draws the program's icon into a hicolor icon theme folder, at
// the sizes desktops look for, plus the drawing itself for any other size.
// Usage: contavia_mkicons <output folder>   (writes <output folder>/hicolor/…)

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

// Renders the logo from the resources into PNG files at ten sizes under
// hicolor/<size>x<size>/apps, then copies the SVG itself into hicolor/scalable/apps. It exits with
// 2 on wrong arguments and 1 on any read or write failure.
int main(int argc, char* argv[])
{
    // Registers the icons resource so that ":/icons/logo.svg" can be read.
    Q_INIT_RESOURCE(icons);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: contavia_mkicons <output folder>\n";
        return 2;
    }
    const QString logo = QStringLiteral(":/icons/logo.svg");
    const QString name = QStringLiteral("it.contavia.EntrateUscite");
    const QString theme = args.at(1) + QStringLiteral("/hicolor/");
    QSvgRenderer renderer(logo);
    if (!renderer.isValid()) {
        err << "cannot read " << logo << "\n";
        return 1;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 96, 128, 256, 512}) {
        // For size 48 this gives <output folder>/hicolor/48x48/apps/.
        const QString folder = theme + QStringLiteral("%1x%1/apps/").arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds no defined pixels, so it is cleared to transparent before the logo is
        // drawn.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // render scales the whole drawing to the painter's device, so each size gets the full
        // logo.
        renderer.render(&painter);
        painter.end();
        if (!QDir().mkpath(folder) || !image.save(folder + name + QStringLiteral(".png"))) {
            err << "cannot write into " << folder << "\n";
            return 1;
        }
    }
    const QString scalable = theme + QStringLiteral("scalable/apps/");
    const QString svg = scalable + name + QStringLiteral(".svg");
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(svg);
    // Sets owner read and write plus read for group and others on the copy.
    if (!QDir().mkpath(scalable) || !QFile::copy(logo, svg) ||
        !QFile::setPermissions(svg, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                        QFile::ReadOther)) {
        err << "cannot write " << svg << "\n";
        return 1;
    }
    return 0;
}
