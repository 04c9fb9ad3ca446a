#pragma once

#include "platform/widgets/cxImageList.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

class QAction;

// A windowless-looking control that shows one image of an image list.
class TImageEx : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
public:
    explicit TImageEx(QWidget* parent = nullptr);

    TcxImageList* Images() const { return images_; }
    void SetImages(TcxImageList* images);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool Center() const { return center_; }
    void SetCenter(bool value);
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    // The control takes the action's "ImageIndex" property while its own index is still -1.
    void SetAction(QAction* action);

    // Where the image goes: the top-left corner, or centred (truncating, so a larger image
    // starts left of or above the control).
    static QPoint ImagePosition(QSize control, QSize image, bool center);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<TcxImageList> images_;
    QMetaObject::Connection imagesConnection_;
    QMetaObject::Connection imagesDestroyedConnection_;
    QMetaObject::Connection actionConnection_;
    int imageIndex_ = -1;
    bool transparent_ = false;
    bool center_ = false;
    QColor color_;
};

enum TImageAlignment { iaTopLeft, iaTopRight, iaBottomLeft, iaBottomRight };

// A scroll box that draws one image as a fixed watermark in a corner of its visible area and
// can let its parent show through instead of painting its own background.
class TScrollBoxEx : public QScrollArea {
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
public:
    explicit TScrollBoxEx(QWidget* parent = nullptr);

    TImageAlignment ImageAlignment() const { return imageAlignment_; }
    void SetImageAlignment(TImageAlignment value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    int ImageOffset() const { return imageOffset_; }
    void SetImageOffset(int value);
    TcxImageList* Images() const { return images_; }
    void SetImages(TcxImageList* images);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);

    // The watermark's top-left corner in the box's coordinates (W and H its outer size, image of
    // size w by h, distance d from the corner's two edges; 20 more when a scroll bar is in the
    // way).
    static QPoint WatermarkPosition(QSize box, QSize image, int offset, TImageAlignment alignment,
                                    bool verticalBar, bool horizontalBar);

protected:
    virtual void ImagesReplaced() {}
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void InvalidateBox();

    TImageAlignment imageAlignment_ = iaBottomRight;
    int imageIndex_ = -1;
    int imageOffset_ = 8;
    QPointer<TcxImageList> images_;
    QMetaObject::Connection imagesChanged_;
    QMetaObject::Connection imagesDestroyed_;
    bool transparent_ = false;
};
