#pragma once

#include "foundation/controls/cxOfficeGizmoLayout.h"
#include "platform/widgets/cxControls.h"
#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxImageList.h"
#include "platform/widgets/cxLookAndFeels.h"

#include <QPointer>

#include <memory>

class QAction;
class TcxCanvas;
class TcxCustomOfficeGizmo;

enum TcxGizmoKind { gkPanel, gkHeader, gkButton, gkHGradient, gkVGradient, gkSplitter };

enum TcxMargin { mTop = 0x1, mBottom = 0x2, mLeft = 0x4, mRight = 0x8 };
using TcxMargins = int;
constexpr TcxMargins cxMarginsAll = mTop | mBottom | mLeft | mRight;

// The mouse state of a panel.
enum TcxOGMouseState { omsNormal, omsHot, omsPressed };

// The painters' read-only view of a panel. The canvas exists while the panel paints.
class TcxOGPainterParentInfo {
public:
    explicit TcxOGPainterParentInfo(TcxCustomOfficeGizmo* control) : control_(control) {}

    TAlignment Alignment() const;
    TcxBorders Borders() const;
    int BorderWidth() const;
    TcxCanvas* Canvas() const { return canvas_; }
    QString Caption() const;
    int CaptionOffset() const;
    QRect ClientRect() const;
    QColor Color() const;
    bool Down() const;
    bool Enabled() const;
    int Height() const;
    TcxImageAlignment ImageAlignment() const;
    int ImageIndex() const;
    int ImageOffset() const;
    TcxImageList* Images() const;
    TcxGizmoKind Kind() const;
    int Margin() const;
    TcxMargins Margins() const;
    bool PaintColor() const;
    bool PaintFocused() const;
    bool ShowBorder() const;
    bool ShowCaption() const;
    TcxOGMouseState MouseState() const;
    bool Transparent() const;
    int Width() const;

    void SetCanvas(TcxCanvas* canvas) { canvas_ = canvas; }

private:
    TcxCustomOfficeGizmo* control_;
    TcxCanvas* canvas_ = nullptr;
};

// A painter of one look; created for a control on its first paint in that look.
class TcxOGCustomPainter {
public:
    TcxOGCustomPainter(TcxCustomOfficeGizmo* control, TcxOGPainterParentInfo* info)
        : control_(control), info_(info) {}
    virtual ~TcxOGCustomPainter() = default;

    virtual TcxResolvedLook Look() const = 0;
    virtual void Paint() = 0;

protected:
    TcxCustomOfficeGizmo* control_;
    TcxOGPainterParentInfo* info_;
};

// The general-purpose owner-drawn panel: by its kind a plain panel, a header bar, a flat tool
// button, a gradient band or a splitter bar; it may hold child controls.
class TcxCustomOfficeGizmo : public TcxControl {
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
public:
    explicit TcxCustomOfficeGizmo(QWidget* parent = nullptr);
    ~TcxCustomOfficeGizmo() override;

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool AutoCheck() const { return autoCheck_; }
    void SetAutoCheck(bool value) { autoCheck_ = value; }
    TcxBorders Borders() const { return borders_; }
    void SetBorders(TcxBorders value);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int value);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& value);
    int CaptionOffset() const { return captionOffset_; }
    void SetCaptionOffset(int value);
    QColor Color() const { return color_; }
    void SetColor(const QColor& value);
    bool Down() const { return down_; }
    void SetDown(bool value);
    TcxImageAlignment ImageAlignment() const { return imageAlignment_; }
    void SetImageAlignment(TcxImageAlignment value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    int ImageOffset() const { return imageOffset_; }
    void SetImageOffset(int value);
    TcxImageList* Images() const { return images_; }
    void SetImages(TcxImageList* value);
    TcxGizmoKind Kind() const { return kind_; }
    void SetKind(TcxGizmoKind value);
    int Margin() const { return margin_; }
    void SetMargin(int value);
    TcxMargins Margins() const { return margins_; }
    void SetMargins(TcxMargins value);
    bool PaintColor() const { return paintColor_; }
    void SetPaintColor(bool value);
    bool PaintFocused() const { return paintFocused_; }
    void SetPaintFocused(bool value);
    TcxPaintStyle PaintStyle() const { return paintStyle_; }
    void SetPaintStyle(TcxPaintStyle value);
    bool ParentStyle() const { return parentStyle_; }
    void SetParentStyle(bool value) { parentStyle_ = value; }
    bool ShowBorder() const { return showBorder_; }
    void SetShowBorder(bool value);
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);

    // An action whose text, enabled state, hint, checked state (as Down) and "ImageIndex"
    // property the panel follows; a click triggers it.
    QAction* Action() const { return action_; }
    void SetAction(QAction* action);

    TcxOGMouseState MouseState() const { return mouseState_; }

    // The paint style in effect: the nearest enclosing panel's with ParentStyle, else our own.
    TcxPaintStyle EffectivePaintStyle() const;
    // The look the next paint uses.
    TcxResolvedLook EffectiveLook() const;
    // The painter of the current look, created or replaced as needed.
    virtual TcxOGCustomPainter* GetPainter();

    // Repaints the control, and its children: all of them, or only the see-through ones.
    static void InvalidateTree(QWidget* control, bool all);

    // The width its image and caption need beside each other on one line at the caption's font
    // (a header's is larger than the form's), with the offsets and insets around them; 0 when it
    // shows neither.
    int ContentWidth() const;
    // Whether the caption shows whole at the size: on one line, or wrapped within the height
    // where it is drawn wrapped (left-aligned beside its image), never cut with an ellipsis.
    bool CaptionFits(int width, int height) const;
    // As wide as the caption needs to show whole at the panel's height: a form sized by its
    // layout gives a header or button room for its whole caption.
    QSize sizeHint() const override;

    // A panel that runs something when clicked (a handler, or an action with one) is a button
    // named by its caption, or by its hint when it shows only a picture.
    QString AccessibleName() const override;
    bool CanActivate() const override;
    void Activate() override;

protected:
    virtual void ImagesAssigned() {}
    virtual void ImagesChanged(QObject* sender);
    virtual void ActionChange(QAction* action);
    virtual std::unique_ptr<TcxOGCustomPainter> CreatePainter(TcxResolvedLook look);

    void MouseEnter(QObject* sender) override;
    void MouseLeave(QObject* sender) override;
    void MouseDown(Qt::MouseButton button, QPoint position, bool doubleClick) override;
    void MouseUp(Qt::MouseButton button, QPoint position) override;
    void Click() override;
    void DblClick() override;
    void LookAndFeelChanged() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Applies the area for children (borders and margins) as the contents margins.
    void Realign();
    void Repaint() { InvalidateTree(this, false); }
    TcxOGPainterParentInfo* ParentInfo() const { return info_.get(); }

private:
    // The parent shows through a transparent panel and around the rounded shapes of a skin.
    void UpdateOpaque();

    TAlignment alignment_ = taLeftJustify;
    bool autoCheck_ = false;
    TcxBorders borders_ = cxBordersAll;
    int borderWidth_ = 1;
    QString caption_;
    int captionOffset_ = 8;
    QColor color_;
    bool down_ = false;
    TcxImageAlignment imageAlignment_ = iaRight;
    int imageIndex_ = -1;
    int imageOffset_ = 8;
    QPointer<TcxImageList> images_;
    QMetaObject::Connection imagesChangedConnection_;
    QMetaObject::Connection imagesDestroyedConnection_;
    TcxGizmoKind kind_ = gkPanel;
    int margin_ = 0;
    TcxMargins margins_ = cxMarginsAll;
    bool paintColor_ = false;
    bool paintFocused_ = false;
    TcxPaintStyle paintStyle_ = psUseLookAndFeel;
    bool parentStyle_ = true;
    bool showBorder_ = true;
    bool showCaption_ = false;
    bool transparent_ = false;
    QPointer<QAction> action_;
    QMetaObject::Connection actionConnection_;

    TcxOGMouseState mouseState_ = omsNormal;
    bool mouseInside_ = false;
    std::unique_ptr<TcxOGPainterParentInfo> info_;
    std::unique_ptr<TcxOGCustomPainter> painter_;
};

// The panel with its persistent properties.
class TcxOfficeGizmo : public TcxCustomOfficeGizmo {
    Q_OBJECT
public:
    using TcxCustomOfficeGizmo::TcxCustomOfficeGizmo;
};
