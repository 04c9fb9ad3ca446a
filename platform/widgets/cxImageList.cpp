/*
 * Keeps two parallel vectors, one of pixmaps and one of renderers, so that an index means the same
 * image in both. Adding appends to both and clearing empties both, each followed by Changed.
 * Drawing goes through Pixmap, which checks the index, to Image, which runs a waiting renderer on
 * first use and stores its result.
 */
#include "platform/widgets/cxImageList.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TcxImageList::TcxImageList(int size, QObject* parent) : TcxImageList(size, size, parent) {}

TcxImageList::TcxImageList(int width, int height, QObject* parent)
    : QObject(parent), width_(width), height_(height) {}

QPixmap TcxImageList::Sized(const QImage& image) const {
    if (image.isNull() || (image.width() == width_ && image.height() == height_))
        return QPixmap::fromImage(image);
    return QPixmap::fromImage(
        image.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

int TcxImageList::Add(const QImage& image) {
    images_.append(Sized(image));
    // An empty renderer marks the image as ready and keeps the vectors the same length.
    renderers_.append(nullptr);
    emit Changed();
    return int(images_.size()) - 1;
}

int TcxImageList::AddDeferred(std::function<QImage()> render) {
    images_.append(QPixmap());
    renderers_.append(std::move(render));
    emit Changed();
    return int(images_.size()) - 1;
}

void TcxImageList::Clear() {
    if (images_.isEmpty())
        return;
    images_.clear();
    renderers_.clear();
    emit Changed();
}

// The index must be within the list, as no check is made here. A renderer runs once: it is taken
// out of its slot before the call, so a null result stays null and is not tried again.
const QPixmap& TcxImageList::Image(int index) const {
    if (auto& render = renderers_[index]) {
        const std::function<QImage()> run = std::move(render);
        render = nullptr;
        images_[index] = Sized(run());
    }
    return images_[index];
}

QPixmap TcxImageList::Pixmap(int index, bool enabled) const {
    if (index < 0 || index >= images_.size())
        return {};
    const QPixmap& image = Image(index);
    if (enabled || image.isNull())
        return image;
    // The greyed look is made anew on each call from the current style and palette, so it follows
    // a change of either.
    QStyleOption option;
    option.palette = QApplication::palette();
    return QApplication::style()->generatedIconPixmap(QIcon::Disabled, image, &option);
}

void TcxImageList::Draw(QPainter& painter, int x, int y, int index, bool enabled) const {
    const QPixmap pixmap = Pixmap(index, enabled);
    if (!pixmap.isNull())
        painter.drawPixmap(x, y, pixmap);
}
