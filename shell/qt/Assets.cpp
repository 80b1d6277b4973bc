#include "shell/qt/Assets.h"

#include "shell/qt/PaletteBitmap.h"

#include <QFile>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

#include <algorithm>

namespace {

// The main icon, its pictures decoded on first use: the frame sets its icon before its first
// frame is painted, and most platforms never draw it from the window (a desktop shows the
// installed icon), so the start-up need not pay for five pictures.
class MainIconEngine final : public QIconEngine {
public:
    MainIconEngine() = default;
    explicit MainIconEngine(const QIcon& pictures) : m_pictures(pictures) {}

    QIconEngine* clone() const override { return new MainIconEngine(m_pictures); }
    QString key() const override { return QStringLiteral("TarvexMainIcon"); }
    bool isNull() override { return false; }

    // The sizes the pictures are drawn in, without decoding them.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        if (!m_pictures.isNull()) {
            return m_pictures.availableSizes(mode, state);
        }
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (int size : MainIconSizes()) {
                sizes.append(QSize(size, size));
            }
        }
        return sizes;
    }

    // As for pictures added by file: the smallest that covers the request, scaled down to fit it.
    // Every picture is square, so that is the request's shorter side, up to the largest picture.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min({size.width(), size.height(), MainIconSizes().back()});
        return side > 0 ? QSize(side, side) : QSize();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Pictures().pixmap(size, 1.0, mode, state);
    }

    // `size` is in device pixels already; the caller sets the ratio.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        return Pictures().pixmap(size, 1.0, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Pictures().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

private:
    const QIcon& Pictures() {
        if (m_pictures.isNull()) {
            for (int size : MainIconSizes()) {
                m_pictures.addFile(MainIconPath(size), QSize(size, size));
            }
        }
        return m_pictures;
    }

    QIcon m_pictures;
};

}  // namespace

QList<int> MainIconSizes() {
    return {16, 32, 48, 64, 128};
}

QString MainIconPath(int size) {
    if (!MainIconSizes().contains(size)) {
        return {};
    }
    return QStringLiteral(":/tarvex/icons/tarvex-%1.png").arg(size);
}

QIcon MainIcon() {
    return QIcon(new MainIconEngine);
}

QString FigurePath() {
    return QStringLiteral(":/tarvex/figure.bmp");
}

QImage FigureImage() {
    QFile file(FigurePath());
    if (file.open(QIODevice::ReadOnly)) {
        QImage image = ReadPaletteBitmap(file.readAll());
        if (!image.isNull()) {
            return image;
        }
    }
    return QImage(FigurePath());
}
