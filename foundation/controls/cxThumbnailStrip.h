#pragma once

#include "foundation/controls/cxOfficeGizmo.h"

#include <QPixmap>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

enum class TcxStripOrientation { None, Horizontal, Vertical };

// The placement rules of the strip, as plain functions.
namespace cxThumbnailStripRules {
constexpr int kGap = 8;
constexpr int kButtonSize = 22;
constexpr int kScrollStep = 10;
// The scroll position q clamped to 0 .. content length - viewport extent (0 when all fits).
int ClampScroll(int q, int contentLength, int extent);
// Size of a thumbnail of a picture with the given aspect (width / height) in a strip of the
// given size: the strip's cross size less 16, the other side by the aspect, truncated.
QSize ThumbnailSize(double aspect, QSize strip, TcxStripOrientation orientation);
} // namespace cxThumbnailStripRules

// The picture of one thumbnail; a click on it is reported to the strip.
class TcxThumbnailPicture : public QWidget {
    Q_OBJECT
public:
    TcxThumbnailPicture(const QPixmap& picture, QWidget* parent);

signals:
    void Clicked(TcxThumbnailPicture* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
};

// A row (or column) of picture thumbnails from a list of files, with arrow buttons that scroll
// the row while held down.
class TcxCustomThumbnailStrip : public TcxCustomOfficeGizmo {
    Q_OBJECT
public:
    explicit TcxCustomThumbnailStrip(QWidget* parent = nullptr);
    ~TcxCustomThumbnailStrip() override;

    const QStringList& Files() const { return files_; }
    void SetFiles(const QStringList& files);
    bool Gradient() const { return gradient_; }
    void SetGradient(bool value);
    int ItemIndex() const { return itemIndex_; }
    // -1 or the index of a thumbnail; a larger index raises the list's index error.
    void SetItemIndex(int value);

    int ThumbnailCount() const { return int(thumbnails_.size()); }
    QWidget* Thumbnail(int index) const;
    TcxThumbnailPicture* Picture(int index) const;
    TcxStripOrientation Orientation() const { return orientation_; }
    int ScrollPosition() const { return scrollPosition_; }
    int ContentLength() const { return contentLength_; }
    TcxOfficeGizmo* BackButton() const { return back_; }
    TcxOfficeGizmo* ForwardButton() const { return forward_; }
    TcxOfficeGizmo* Viewport() const { return viewport_; }

    void ScrollTo(int position);

signals:
    void OnImageClick(QObject* sender);

protected:
    void ImagesAssigned() override;
    virtual void ImageClick(TcxThumbnailPicture* sender);
    void resizeEvent(QResizeEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    struct Thumb {
        QWidget* frame;
        TcxThumbnailPicture* picture;
        int length; // size along the axis
    };

    void BeginUpdate();
    void EndUpdate();
    void Rebuild();
    void PlaceThumbnails(int start);
    void UpdateButtons();
    void SetOrientation(TcxStripOrientation orientation);
    void LayoutChildren();
    int ViewportExtent() const;
    void StartScrolling(int direction);
    void StopScrolling();
    void ScrollStep();
    void UpdatePictureCursors();
    void ClearThumbnails();

    QStringList files_;
    bool gradient_ = true;
    int itemIndex_ = -1;
    TcxOfficeGizmo* back_;
    TcxOfficeGizmo* forward_;
    TcxOfficeGizmo* viewport_;
    std::vector<Thumb> thumbnails_;
    TcxStripOrientation orientation_ = TcxStripOrientation::None;
    int scrollPosition_ = 0;
    int contentLength_ = 0;
    int lastHeight_;
    int lastWidth_;
    int updateCount_ = 0;
    bool rebuildPending_ = false;
    int scrollDirection_ = 0;
    QTimer scrollTimer_;
};

class TcxThumbnailStrip : public TcxCustomThumbnailStrip {
    Q_OBJECT
public:
    using TcxCustomThumbnailStrip::TcxCustomThumbnailStrip;
};
