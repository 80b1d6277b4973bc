/*
 * Names the icon and figure images in Qt's resource system, where paths begin with ":/", and
 * assembles the icon from its files. MainIconSizes is the one list of sizes: MainIconPath checks
 * against it and MainIcon loops over it, so a new size needs an entry there and a file of the
 * matching name.
 */
#include "resources/assets/Assets.h"

#include <QIcon>
#include <QList>
#include <QString>

QList<int> MainIconSizes() {
    return {16, 32, 48, 64, 128};
}

// Size 48 gives ":/tarvex/icons/tarvex-48.png"; a size not in the list gives a null string.
QString MainIconPath(int size) {
    if (!MainIconSizes().contains(size)) {
        return {};
    }
    return QStringLiteral(":/tarvex/icons/tarvex-%1.png").arg(size);
}

QIcon MainIcon() {
    QIcon icon;
    for (int size : MainIconSizes()) {
        icon.addFile(MainIconPath(size), QSize(size, size));
    }
    return icon;
}

QString FigurePath() {
    return QStringLiteral(":/tarvex/figure.bmp");
}
