/*
 * Loads a picture, keeps it at full size and scales it only while painting. Loading and clearing
 * both go through SetPicture, which renews the layout and the display. PictureRect alone decides
 * where the picture goes, so a caller can ask it for the same place that painting uses.
 */
#include "pages/uPictureBox.h"

#include <QImageReader>
#include <QPainter>

namespace {

// Pictures from the server are read whole; one larger than this is refused rather than let it
// take the memory of the program.
constexpr int kMaxPictureMegapixels = 64;

} // namespace

TPictureBox::TPictureBox(Qt::TransformationMode resampling, QWidget* parent)
    : QWidget(parent), resampling_(resampling) {}

bool TPictureBox::LoadFromFile(const QString& fileName) {
    QImageReader reader(fileName);
    const QSize size = reader.size();
    // The size is asked for before decoding, so a refused picture never takes its memory. The
    // limit is 67,108,864 pixels: 8192 x 8192 still passes, 8193 x 8192 does not. The product is
    // made in 64 bits to keep it from overflowing. A format that does not tell its size skips this
    // test.
    if (size.isValid() &&
        qint64(size.width()) * size.height() > qint64(kMaxPictureMegapixels) * 1024 * 1024) {
        Clear();
        return false;
    }
    // Must be set before read(), which then applies the orientation stored in the file.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    // A failed read gives a null image, which is set as well, so the earlier picture does not stay
    // on show.
    SetPicture(picture);
    return !picture.isNull();
}

void TPictureBox::SetPicture(const QImage& picture) {
    picture_ = picture;
    updateGeometry();
    update();
}

QRect TPictureBox::PictureRect(const QSize& box) const {
    if (picture_.isNull() || box.isEmpty())
        return {};
    QSize size = picture_.size();
    // A 1000 x 500 picture in a 200 x 200 box becomes 200 x 100 and is drawn from (0, 50).
    if (size.width() > box.width() || size.height() > box.height())
        size = size.scaled(box, Qt::KeepAspectRatio);
    return QRect(QPoint((box.width() - size.width()) / 2, (box.height() - size.height()) / 2),
                 size);
}

QSize TPictureBox::sizeHint() const {
    // Each side is limited by itself, so the hint need not keep the proportions: 2000 x 100 gives
    // 640 x 100.
    return picture_.isNull() ? QSize(64, 64) : picture_.size().boundedTo(QSize(640, 480));
}

void TPictureBox::paintEvent(QPaintEvent*) {
    const QRect target = PictureRect(size());
    if (target.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, resampling_ == Qt::SmoothTransformation);
    painter.drawImage(target, picture_);
}
