#pragma once

#include <QImage>
#include <QWidget>

// A picture scaled down to fit the box, keeping its proportions, centred; a picture smaller than
// the box keeps its size. The resampling is the caller's choice: smooth for photographs,
// nearest-neighbour where every pixel of a scan must stay sharp.
class TPictureBox : public QWidget {
    Q_OBJECT
public:
    explicit TPictureBox(Qt::TransformationMode resampling, QWidget* parent = nullptr);

    // Reads the file with Qt's image readers; false (and no picture) when it cannot be read.
    bool LoadFromFile(const QString& fileName);
    void SetPicture(const QImage& picture);
    void Clear() { SetPicture(QImage()); }
    const QImage& Picture() const { return picture_; }
    // Where the picture is drawn in a box of that size.
    QRect PictureRect(const QSize& box) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TransformationMode resampling_;
    QImage picture_;
};
