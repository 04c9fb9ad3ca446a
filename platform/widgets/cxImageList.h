#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QVector>

#include <functional>

class QPainter;

// A list of equally sized images (16, 24, 32 or 48 pixels square in this program). Controls that
// show one of its images connect to Changed to repaint, and hold the list in a QPointer so that
// its destruction clears their reference.
class TcxImageList : public QObject {
    Q_OBJECT
public:
    explicit TcxImageList(int size, QObject* parent = nullptr);
    TcxImageList(int width, int height, QObject* parent = nullptr);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return int(images_.size()); }

    // Adds the image, scaled to the list's size when it differs; answers its index.
    int Add(const QImage& image);
    // Adds an image that `render` makes when it is first drawn, so that a list of many images
    // costs nothing for those a window never shows; answers its index.
    int AddDeferred(std::function<QImage()> render);
    void Clear();

    // The image at the index in the enabled or the greyed disabled look; a null pixmap for an
    // index outside the list.
    QPixmap Pixmap(int index, bool enabled) const;
    void Draw(QPainter& painter, int x, int y, int index, bool enabled) const;

signals:
    void Changed();

private:
    QPixmap Sized(const QImage& image) const;
    const QPixmap& Image(int index) const;

    int width_;
    int height_;
    // A deferred image stays null in images_ until its renderer has run.
    mutable QVector<QPixmap> images_;
    mutable QVector<std::function<QImage()>> renderers_;
};
