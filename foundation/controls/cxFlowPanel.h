#pragma once

#include "foundation/controls/cxOfficeGizmo.h"

// Sizes of the flow panel's text area, as plain rules.
namespace cxFlowPanelRules {
// Height a title takes at the default font: 16 pixels, or the bold line where a larger font needs
// more (the caption never runs into the title).
constexpr int kTitleHeight = 16;
int TitleHeight(const QFont& font);
// The text's left edge: the content offset, plus the image and its offset when one is shown.
int LeftOffset(int contentOffset, bool imageShown, int imageWidth, int imageOffset);
// The smallest size the panel may take: room for the image inside the content offset on both
// sides, or 24 by 24 without an image.
QSize MinimumSize(int contentOffset, bool imageShown, QSize imageSize);
} // namespace cxFlowPanelRules

// The help and explanation panel: an optional image at the top-left corner, an optional bold
// one-line title and a word-wrapped caption, sized to its text.
class TcxCustomFlowPanel : public TcxCustomOfficeGizmo {
    Q_OBJECT
public:
    explicit TcxCustomFlowPanel(QWidget* parent = nullptr);

    QString Caption() const { return flowCaption_; }
    void SetCaption(const QString& value);
    QString Title() const { return title_; }
    void SetTitle(const QString& value);
    int ContentOffset() const { return contentOffset_; }
    void SetContentOffset(int value);
    int ImageIndex() const { return flowImageIndex_; }
    void SetImageIndex(int value);
    int ImageOffset() const { return flowImageOffset_; }
    void SetImageOffset(int value);

    bool ImageShown() const;
    // Height the panel needs at the given width for its title and caption.
    int NeededHeight(int width) const;
    // The full update of constraints and size that every paint also runs.
    void UpdateLayout();
    // Whether the point (client coordinates) lies over the content of a clickable panel.
    bool ShowsHandCursorAt(QPoint position) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // Read aloud by its title (else its caption), the caption as the description; a panel
    // that runs something when clicked is a button, any other a text.
    QAccessible::Role AccessibleRole() const override;
    QString AccessibleName() const override;
    QString AccessibleDescription() const override;

protected:
    void ImagesAssigned() override;
    void ImagesChanged(QObject* sender) override;
    void ActionChange(QAction* action) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplySizeConstraints();
    void SelfSize();
    QRect TextRect(const QRect& client, bool withTitle) const;
    int MeasureCaption(const QRect& rect, int* right) const;
    void DrawImageAndText(QPainter& painter);

    QString flowCaption_;
    QString title_;
    int contentOffset_ = 8;
    int flowImageIndex_ = -1;
    int flowImageOffset_ = 8;
    bool sizing_ = false;
};

class TcxFlowPanel : public TcxCustomFlowPanel {
    Q_OBJECT
public:
    using TcxCustomFlowPanel::TcxCustomFlowPanel;
};
