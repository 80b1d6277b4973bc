#pragma once

#include <QtCore/qcontainerfwd.h>

class QIcon;
class QImage;
class QString;

// The pictures of the program, compiled into tarvex_qt_assets, by resource path.

// The sizes the icon IDR_MAINFRAME is drawn in, smallest first: 16 and 32 (16 colours, the frame's
// and the About box's), then larger ones for desktops.
QList<int> MainIconSizes();
// The icon's picture at `size` pixels square; empty for a size that is not drawn.
QString MainIconPath(int size);
// Every size in one icon; the pictures are decoded when a size is first asked for.
QIcon MainIcon();

// The picture IDB_FIGURE of the form: 53 x 61 pixels, 8 bits a pixel.
QString FigurePath();
// That picture, read without the toolkit's image plugins where it can be.
QImage FigureImage();
