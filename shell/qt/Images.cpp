#include "shell/qt/Images.h"

#include "resources/assets/Assets.h"
#include "sheet/Resource.h"

QPixmap ResourceBitmap(int id) {
    return id == IDB_FIGURE ? QPixmap::fromImage(FigureImage()) : QPixmap();
}

QIcon ResourceIcon(int id) {
    return id == IDR_MAINFRAME ? MainIcon() : QIcon();
}
