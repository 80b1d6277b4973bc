/*
 * Looks up pictures by resource number through the asset functions.
 */
#include "shell/qt/Images.h"

#include "sheet/Resource.h"
#include "shell/qt/Assets.h"

QPixmap ResourceBitmap(int id) {
    // The figure is converted anew on every call, which needs a live QGuiApplication.
    return id == IDB_FIGURE ? QPixmap::fromImage(FigureImage()) : QPixmap();
}

QIcon ResourceIcon(int id) {
    return id == IDR_MAINFRAME ? MainIcon() : QIcon();
}
