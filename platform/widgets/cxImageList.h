#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QVector>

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
    void Clear();

    // The image at the index in the enabled or the greyed disabled look; a null pixmap for an
    // index outside the list.
    QPixmap Pixmap(int index, bool enabled) const;
    void Draw(QPainter& painter, int x, int y, int index, bool enabled) const;

signals:
    void Changed();

private:
    int width_;
    int height_;
    QVector<QPixmap> images_;
};
