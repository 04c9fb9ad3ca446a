/*
 * Paints the gradient over the whole widget and then the picture on top, following the current
 * height.
 */
#include "shell/panels/uPictureBand.h"

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>

TPictureBand::TPictureBand(TLook look, QWidget* parent) : QWidget(parent), look_(std::move(look)) {
    setFixedWidth(look_.Width);
}

void TPictureBand::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient band(0, 0, 0, height());
    band.setColorAt(0, look_.Top);
    band.setColorAt(1, look_.Bottom);
    painter.fillRect(rect(), band);
    const int size = look_.IconSize;
    // With the default sizes the picture's left edge is (132 - 64) / 2 = 34.
    QIcon::fromTheme(look_.IconName)
        .paint(&painter, QRect((width() - size) / 2, look_.IconTop, size, size));
}
