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

// The picture of one thumbnail; a click on it is reported to the strip. A screen reader reads
// it as an item of the strip's list, named by its file, and can press it.
class TcxThumbnailPicture : public QWidget, public IcxAccessibleControl {
    Q_OBJECT
public:
    TcxThumbnailPicture(const QPixmap& picture, QWidget* parent);

    QAccessible::Role AccessibleRole() const override { return QAccessible::ListItem; }
    QString AccessibleName() const override { return accessibleName(); }
    bool CanActivate() const override { return true; }
    void Activate() override { emit Clicked(this); }

signals:
    void Clicked(TcxThumbnailPicture* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
};

// A row (or column) of picture thumbnails from a list of files, with arrow buttons that scroll
// the row while held down. While a click on a thumbnail is reported, the strip is a tab stop
// too: the arrow keys (Home and End) move to another thumbnail and report it as a click does,
// Enter and Space report the highlighted one; the highlighted thumbnail's frame is thicker while
// the strip has the focus.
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
    // Highlights the thumbnail, scrolls it into view and reports it as clicked.
    void ChooseThumbnail(int index);

    // A list of pictures, described by the highlighted one's file.
    QAccessible::Role AccessibleRole() const override { return QAccessible::List; }
    QString AccessibleName() const override { return QStringLiteral("Thumbnails"); }
    QString AccessibleDescription() const override;
    bool CanActivate() const override;
    void Activate() override;

signals:
    void OnImageClick(QObject* sender);

protected:
    void ImagesAssigned() override;
    virtual void ImageClick(TcxThumbnailPicture* sender);
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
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
    // The frames' colours and widths: the highlighted one's stands out, more so with the focus.
    void UpdateFrames();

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
