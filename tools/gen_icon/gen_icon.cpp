// lumare_gen_icon <folder>
//
// Draws the application icon (the menu's own art, see ui/menu_art.h) into <folder>/<n>x<n>/apps/
// lumare.png for every size of the hicolor icon theme that the game installs.

#include <QDir>
#include <QGuiApplication>
#include <QString>
#include <cstdio>

#include "ui/menu_art.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumare_gen_icon <folder>\n");
        return 2;
    }
    // Drawing needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString file = dir + QStringLiteral("/lumare.png");
        if (!QDir().mkpath(dir) || !lumare::app_icon_image(size).save(file, "PNG")) {
            std::fprintf(stderr, "lumare_gen_icon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
