#pragma once

#include <QByteArrayView>
#include <QImage>

// Reads a BMP picture file of 8 bits a pixel, uncompressed, with its palette: the one kind of
// picture the form shows. Anything else, or a file that is cut short or whose pixels name colours
// past its palette, gives a null image.
//
// The toolkit's image reader can read it too, but on its first use it looks through every image
// plugin installed, which costs more at start-up than painting the whole form.
QImage ReadPaletteBitmap(QByteArrayView file);
