#pragma once

#include <QIcon>
#include <QPixmap>

// The program's pictures by resource number: the bitmap IDB_FIGURE and the icon IDR_MAINFRAME.
// A number without a picture gives a null pixmap or an empty icon.
QPixmap ResourceBitmap(int id);
QIcon ResourceIcon(int id);
