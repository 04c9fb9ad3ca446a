#include "platform/widgets/cxImageList.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TcxImageList::TcxImageList(int size, QObject* parent) : TcxImageList(size, size, parent) {}

TcxImageList::TcxImageList(int width, int height, QObject* parent)
    : QObject(parent), width_(width), height_(height) {}

int TcxImageList::Add(const QImage& image) {
    QImage sized = image;
    if (image.width() != width_ || image.height() != height_)
        sized = image.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    images_.append(QPixmap::fromImage(sized));
    emit Changed();
    return int(images_.size()) - 1;
}

void TcxImageList::Clear() {
    if (images_.isEmpty())
        return;
    images_.clear();
    emit Changed();
}

QPixmap TcxImageList::Pixmap(int index, bool enabled) const {
    if (index < 0 || index >= images_.size())
        return {};
    if (enabled)
        return images_[index];
    QStyleOption option;
    option.palette = QApplication::palette();
    return QApplication::style()->generatedIconPixmap(QIcon::Disabled, images_[index], &option);
}

void TcxImageList::Draw(QPainter& painter, int x, int y, int index, bool enabled) const {
    const QPixmap pixmap = Pixmap(index, enabled);
    if (!pixmap.isNull())
        painter.drawPixmap(x, y, pixmap);
}
