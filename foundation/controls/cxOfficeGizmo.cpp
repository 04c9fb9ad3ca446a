/*
 * Holds the settings of an Office-style panel, such as borders, margins, caption, image and
 * action, and leaves its drawing to a painter object chosen by the resolved look. The painter is
 * given an info object that reads the panel's settings, and paintEvent lends that object a canvas
 * for the length of one paint. Setters act only on a changed value: they store it, refresh the
 * content margins or size hint where needed, and repaint. Mouse events drive a normal, hot or
 * pressed state, while a click goes either to an assigned handler or to the action.
 */
#include "foundation/controls/cxOfficeGizmo.h"

#include "foundation/controls/cxOfficeGizmoPainters.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QVariant>

// --- TcxOGPainterParentInfo ---

TAlignment TcxOGPainterParentInfo::Alignment() const {
    // This getter and those below ask the panel at the moment of the call. A painter kept between
    // paints therefore sees current values, and no setter has to pass its change on.
    return control_->Alignment();
}
TcxBorders TcxOGPainterParentInfo::Borders() const {
    return control_->Borders();
}
int TcxOGPainterParentInfo::BorderWidth() const {
    return control_->BorderWidth();
}
QString TcxOGPainterParentInfo::Caption() const {
    return control_->Caption();
}
int TcxOGPainterParentInfo::CaptionOffset() const {
    return control_->CaptionOffset();
}
QRect TcxOGPainterParentInfo::ClientRect() const {
    // The whole widget, with border and margins included, not the contents rectangle that Realign
    // leaves inside them.
    return control_->rect();
}
QColor TcxOGPainterParentInfo::Color() const {
    return control_->Color();
}
bool TcxOGPainterParentInfo::Down() const {
    return control_->Down();
}
bool TcxOGPainterParentInfo::Enabled() const {
    return control_->isEnabled();
}
int TcxOGPainterParentInfo::Height() const {
    return control_->height();
}
TcxImageAlignment TcxOGPainterParentInfo::ImageAlignment() const {
    return control_->ImageAlignment();
}
int TcxOGPainterParentInfo::ImageIndex() const {
    return control_->ImageIndex();
}
int TcxOGPainterParentInfo::ImageOffset() const {
    return control_->ImageOffset();
}
TcxImageList* TcxOGPainterParentInfo::Images() const {
    return control_->Images();
}
TcxGizmoKind TcxOGPainterParentInfo::Kind() const {
    return control_->Kind();
}
int TcxOGPainterParentInfo::Margin() const {
    return control_->Margin();
}
TcxMargins TcxOGPainterParentInfo::Margins() const {
    return control_->Margins();
}
bool TcxOGPainterParentInfo::PaintColor() const {
    return control_->PaintColor();
}
bool TcxOGPainterParentInfo::PaintFocused() const {
    return control_->PaintFocused();
}
bool TcxOGPainterParentInfo::ShowBorder() const {
    return control_->ShowBorder();
}
bool TcxOGPainterParentInfo::ShowCaption() const {
    return control_->ShowCaption();
}
TcxOGMouseState TcxOGPainterParentInfo::MouseState() const {
    return control_->MouseState();
}
bool TcxOGPainterParentInfo::Transparent() const {
    return control_->Transparent();
}
int TcxOGPainterParentInfo::Width() const {
    return control_->width();
}

// --- TcxCustomOfficeGizmo ---

TcxCustomOfficeGizmo::TcxCustomOfficeGizmo(QWidget* parent)
    : TcxControl(parent), color_(SysColor(clBtnFace)),
      info_(std::make_unique<TcxOGPainterParentInfo>(this)) {
    // The paint attribute and the content margins are derived from fields, so they are computed
    // once here for the default values; afterwards the setters keep them in step.
    UpdateOpaque();
    Realign();
}

void TcxCustomOfficeGizmo::UpdateOpaque() {
    // With this attribute set, Qt does not clear the area before a paint, so whatever the painter
    // leaves out would show old pixels. It is therefore withheld from a transparent panel and
    // whenever a skin is named.
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent_ && LookAndFeel()->SkinName().isEmpty());
}

TcxCustomOfficeGizmo::~TcxCustomOfficeGizmo() {
    // Marked first, so that a look change or a tree repaint arriving during teardown returns
    // early. The connections are cut here because QObject would drop them only in its own
    // destructor, after this class's members are gone, and their lambdas use those members.
    MarkDestroying();
    QObject::disconnect(imagesChangedConnection_);
    QObject::disconnect(imagesDestroyedConnection_);
    QObject::disconnect(actionConnection_);
}

void TcxCustomOfficeGizmo::InvalidateTree(QWidget* control, bool all) {
    // A panel in teardown is left out together with everything below it.
    if (auto* gizmo = qobject_cast<TcxCustomOfficeGizmo*>(control); gizmo && gizmo->IsDestroying())
        return;
    control->update();
    for (QObject* child : control->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Dialogs and other windows can be children too, but they have their own surface and do
        // not show this control through.
        if (!widget || widget->isWindow())
            continue;
        bool seeThrough = false;
        // The first of these properties that exists as a bool decides, and the rest are not read.
        // A child with Transparent false and ParentBackground true counts as not see-through.
        for (const char* name : {"Transparent", "ParentBackground", "NativeBackground"}) {
            const QVariant value = widget->property(name);
            if (value.isValid() && value.typeId() == QMetaType::Bool) {
                seeThrough = value.toBool();
                break;
            }
        }
        // Without all, the descent stops at a child that is not see-through, so a see-through
        // widget deeper inside it is not reached from here.
        if (all || seeThrough)
            InvalidateTree(widget, all);
    }
}

void TcxCustomOfficeGizmo::Realign() {
    // Border and margin add up separately for each side, and the border counts only while it is
    // shown. A border of 1 on the left and top with a margin of 4 on the left alone gives left 5,
    // top 1, right 0 and bottom 0.
    int left = 0, top = 0, right = 0, bottom = 0;
    if (showBorder_) {
        left += (borders_ & bLeft) ? borderWidth_ : 0;
        right += (borders_ & bRight) ? borderWidth_ : 0;
        top += (borders_ & bTop) ? borderWidth_ : 0;
        bottom += (borders_ & bBottom) ? borderWidth_ : 0;
    }
    left += (margins_ & mLeft) ? margin_ : 0;
    right += (margins_ & mRight) ? margin_ : 0;
    top += (margins_ & mTop) ? margin_ : 0;
    bottom += (margins_ & mBottom) ? margin_ : 0;
    setContentsMargins(left, top, right, bottom);
}

void TcxCustomOfficeGizmo::SetAlignment(TAlignment value) {
    if (alignment_ != value) {
        alignment_ = value;
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetBorders(TcxBorders value) {
    if (borders_ != value) {
        borders_ = value;
        Realign();
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetBorderWidth(int value) {
    if (borderWidth_ != value) {
        borderWidth_ = value;
        Realign();
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetCaption(const QString& value) {
    if (caption_ != value) {
        caption_ = value;
        NotifyAccessibleNameChanged(this);
        // The caption's width goes into sizeHint, so a layout has to ask for the hint again; a
        // repaint alone would keep the old width.
        updateGeometry();
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetCaptionOffset(int value) {
    // Clamped before the comparison, so setting -3 while the offset is 0 counts as no change.
    value = std::max(0, value);
    if (captionOffset_ != value) {
        captionOffset_ = value;
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetColor(const QColor& value) {
    if (color_ != value) {
        color_ = value;
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetDown(bool value) {
    if (down_ != value) {
        down_ = value;
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetImageAlignment(TcxImageAlignment value) {
    if (imageAlignment_ != value) {
        imageAlignment_ = value;
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetImageIndex(int value) {
    if (imageIndex_ != value) {
        imageIndex_ = value;
        updateGeometry();
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetImageOffset(int value) {
    value = std::max(0, value);
    if (imageOffset_ != value) {
        imageOffset_ = value;
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetImages(TcxImageList* value) {
    if (images_ == value)
        return;
    // The old list is let go before the new one is stored; otherwise its later changes, or its
    // destruction, would still act on this panel and clear the new reference.
    QObject::disconnect(imagesChangedConnection_);
    QObject::disconnect(imagesDestroyedConnection_);
    images_ = value;
    // Runs after the pointer is stored, and for null as well, so that an override such as the flow
    // panel's computes its minimum size from the current list.
    ImagesAssigned();
    if (value) {
        imagesChangedConnection_ =
            connect(value, &TcxImageList::Changed, this, [this, value] { ImagesChanged(value); });
        // The list going away clears the reference (the QPointer) and shows the panel without it.
        imagesDestroyedConnection_ = connect(value, &QObject::destroyed, this, [this] {
            images_ = nullptr;
            ImagesAssigned();
            Repaint();
        });
    }
    Repaint();
}

void TcxCustomOfficeGizmo::ImagesChanged(QObject*) {
    Repaint();
}

void TcxCustomOfficeGizmo::SetKind(TcxGizmoKind value) {
    if (kind_ != value) {
        kind_ = value;
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetMargin(int value) {
    if (margin_ != value) {
        margin_ = value;
        Realign();
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetMargins(TcxMargins value) {
    if (margins_ != value) {
        margins_ = value;
        Realign();
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetPaintColor(bool value) {
    if (paintColor_ != value) {
        paintColor_ = value;
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetPaintFocused(bool value) {
    if (paintFocused_ != value) {
        paintFocused_ = value;
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetPaintStyle(TcxPaintStyle value) {
    if (paintStyle_ != value) {
        paintStyle_ = value;
        // Descendants that follow their parent's style change with this one, so the whole tree is
        // repainted, not just the see-through children. The painter itself is exchanged later, in
        // GetPainter.
        InvalidateTree(this, true);
    }
}

void TcxCustomOfficeGizmo::SetShowBorder(bool value) {
    if (showBorder_ != value) {
        showBorder_ = value;
        Realign();
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetShowCaption(bool value) {
    if (showCaption_ != value) {
        showCaption_ = value;
        updateGeometry();
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetTransparent(bool value) {
    if (transparent_ != value) {
        transparent_ = value;
        // An opaque panel paints every pixel itself; a transparent one lets the parent show.
        UpdateOpaque();
        Repaint();
    }
}

void TcxCustomOfficeGizmo::SetAction(QAction* action) {
    if (action_ == action)
        return;
    QObject::disconnect(actionConnection_);
    action_ = action;
    if (action) {
        actionConnection_ =
            connect(action, &QAction::changed, this, [this] { ActionChange(action_); });
        // The changed signal reports only later changes, so the action's present state is copied
        // once by hand.
        ActionChange(action);
    }
    // Also runs when the action is removed, because CanActivate depends on it.
    UpdateKeyboardFocus();
}

void TcxCustomOfficeGizmo::ActionChange(QAction* action) {
    if (!action)
        return;
    SetCaption(action->text());
    setEnabled(action->isEnabled());
    // For a widget without a parent, setHidden(false) would open it as a window of its own, so
    // visibility is taken over only inside a parent.
    if (parentWidget())
        setHidden(!action->isVisible());
    setToolTip(action->toolTip());
    SetDown(action->isChecked());
    const QVariant index = action->property("ImageIndex");
    // The index changes only if the action carries the property; otherwise the one set on the
    // panel stays.
    if (index.isValid())
        SetImageIndex(index.toInt());
}

TcxPaintStyle TcxCustomOfficeGizmo::EffectivePaintStyle() const {
    // The nearest panel among the ancestors decides, and other widgets in between are passed over.
    // The call recurses because that panel may follow its own parent in turn. With no such
    // ancestor, the panel's own style applies.
    if (parentStyle_) {
        for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            if (auto* gizmo = qobject_cast<TcxCustomOfficeGizmo*>(ancestor))
                return gizmo->EffectivePaintStyle();
        }
    }
    return paintStyle_;
}

TcxResolvedLook TcxCustomOfficeGizmo::EffectiveLook() const {
    const TcxPaintStyle style = EffectivePaintStyle();
    // A skin applies only while the style is left to the look and feel; an explicit paint style
    // wins over it.
    if (style == psUseLookAndFeel && !LookAndFeel()->SkinName().isEmpty())
        return TcxResolvedLook::Skin;
    return ResolvePaintStyle(style, *LookAndFeel());
}

std::unique_ptr<TcxOGCustomPainter> TcxCustomOfficeGizmo::CreatePainter(TcxResolvedLook look) {
    return CreateOfficeGizmoPainter(look, this, info_.get());
}

TcxOGCustomPainter* TcxCustomOfficeGizmo::GetPainter() {
    const TcxResolvedLook look = EffectiveLook();
    // The painter is kept from paint to paint and dropped only when its look no longer matches.
    // The check happens on use, so a change of style, parent or skin needs no call to replace it.
    if (painter_ && painter_->Look() != look)
        painter_.reset();
    if (!painter_)
        painter_ = CreatePainter(look);
    return painter_.get();
}

void TcxCustomOfficeGizmo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TcxCanvas canvas(painter);
    canvas.SetFont(font());
    // The canvas lives on the stack of this call, so the pointer is lent just before painting and
    // cleared right after; a painter must not use it outside Paint.
    info_->SetCanvas(&canvas);
    GetPainter()->Paint();
    info_->SetCanvas(nullptr);
    // A panel a form puts in the tab order shows when it holds the keyboard focus.
    if (hasFocus() && (focusPolicy() & Qt::TabFocus))
        DrawFocusCue(painter, rect().adjusted(2, 2, -2, -2));
}

void TcxCustomOfficeGizmo::resizeEvent(QResizeEvent* event) {
    TcxControl::resizeEvent(event);
    Repaint();
}

void TcxCustomOfficeGizmo::changeEvent(QEvent* event) {
    TcxControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void TcxCustomOfficeGizmo::LookAndFeelChanged() {
    if (IsDestroying())
        return;
    UpdateOpaque();
    Repaint();
}

void TcxCustomOfficeGizmo::MouseEnter(QObject* sender) {
    TcxControl::MouseEnter(sender);
    mouseInside_ = true;
    mouseState_ = omsHot;
    // The hot state is recorded for every kind, but moving in or out requests a repaint only for
    // buttons. A press repaints whatever the kind.
    if (kind_ == gkButton)
        Repaint();
}

void TcxCustomOfficeGizmo::MouseLeave(QObject* sender) {
    TcxControl::MouseLeave(sender);
    mouseInside_ = false;
    mouseState_ = omsNormal;
    if (kind_ == gkButton)
        Repaint();
}

void TcxCustomOfficeGizmo::MouseDown(Qt::MouseButton button, QPoint position, bool doubleClick) {
    TcxControl::MouseDown(button, position, doubleClick);
    mouseState_ = omsPressed;
    Repaint();
}

void TcxCustomOfficeGizmo::MouseUp(Qt::MouseButton button, QPoint position) {
    TcxControl::MouseUp(button, position);
    // A release outside the panel returns to normal, and one inside returns to hot, since the
    // pointer is still over it.
    mouseState_ = mouseInside_ ? omsHot : omsNormal;
    if (autoCheck_)
        SetDown(!down_);
    Repaint();
}

int TcxCustomOfficeGizmo::ContentWidth() const {
    const bool image = images_ && imageIndex_ >= 0 && imageIndex_ < images_->Count();
    const bool caption = showCaption_ && !caption_.isEmpty();
    // With nothing to show the result is 0, even if there are borders and margins, so sizeHint
    // keeps the base hint.
    if (!image && !caption)
        return 0;
    const QMargins insets = contentsMargins();
    int width = insets.left() + insets.right();
    if (image)
        width += imageOffset_ + images_->Width();
    if (caption) {
        // Headers are measured in their own font, and CaptionFits and sizeHint make the same
        // choice. The three must agree, because they subtract one text width from a total that
        // contains another.
        const QFont font = kind_ == gkHeader ? OfficeGizmoHeaderFont() : this->font();
        // Insets of 2 on each side, an image 16 wide with an offset of 4, a caption offset of 4
        // and a text of 60 add up to 4 + 20 + 68 = 92.
        width += 2 * captionOffset_ + QFontMetrics(font).horizontalAdvance(caption_);
    }
    return width;
}

bool TcxCustomOfficeGizmo::CaptionFits(int width, int height) const {
    if (!showCaption_ || caption_.isEmpty())
        return true;
    const QFontMetrics metrics(kind_ == gkHeader ? OfficeGizmoHeaderFont() : font());
    const int text = metrics.horizontalAdvance(caption_);
    // The room beside the image and the offsets, as the painters lay the caption out.
    const int room = width - (ContentWidth() - text);
    if (room >= text)
        return true;
    const bool beside = imageAlignment_ == iaLeft || imageAlignment_ == iaRight;
    // Wrapping is considered only for a left-justified caption with the image alignment at the
    // left or right; any other caption has to fit on one line.
    if (alignment_ != taLeftJustify || !beside || room <= 0)
        return false;
    // The great height leaves the width as the only limit on wrapping. A single word longer than
    // the room makes the result wider than the room, so the test below fails for it.
    const QRect wrapped =
        metrics.boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap, caption_);
    return wrapped.width() <= room && wrapped.height() <= height;
}

QSize TcxCustomOfficeGizmo::sizeHint() const {
    QSize hint = TcxControl::sizeHint();
    const int content = ContentWidth();
    // The content can only widen the base hint; the height is left as the base gives it.
    if (content <= hint.width())
        return hint;
    int wanted = content;
    if (showCaption_ && !caption_.isEmpty()) {
        // The narrowest width at which the caption shows whole, at the height the panel has
        // (a header's is fixed).
        const int panelHeight =
            minimumHeight() == maximumHeight() ? minimumHeight() : std::max(height(), 1);
        const QFontMetrics metrics(kind_ == gkHeader ? OfficeGizmoHeaderFont() : font());
        // The search starts where one pixel is left for the text: 92 - 60 + 1 = 33. The upper end
        // is the full content width, at which the caption fits on one line.
        int narrow = content - metrics.horizontalAdvance(caption_) + 1;
        while (narrow < wanted) {
            // Halves the range while keeping the upper end at a width that fits. From 33 to 92 the
            // middle is 62: if the caption fits there, the range becomes 33 to 62, otherwise 63 to
            // 92. This relies on a wider panel not fitting worse than a narrower one.
            const int middle = (narrow + wanted) / 2;
            if (CaptionFits(middle, panelHeight))
                wanted = middle;
            else
                narrow = middle + 1;
        }
    }
    // The search may end below the base hint, which remains the lower bound.
    hint.setWidth(std::max(hint.width(), wanted));
    return hint;
}

QString TcxCustomOfficeGizmo::AccessibleName() const {
    const QString caption = AccessibleCaption(Caption());
    return caption.isEmpty() ? toolTip() : caption;
}

bool TcxCustomOfficeGizmo::CanActivate() const {
    return TcxControl::CanActivate() || HasExecuteHandler(action_);
}

void TcxCustomOfficeGizmo::Activate() {
    // The key does what a click with the mouse does.
    if (autoCheck_)
        SetDown(!down_);
    Click();
}

void TcxCustomOfficeGizmo::Click() {
    // One handler per click: OnClick when the form assigned one, else the action.
    if (IsAssigned(&TcxControl::OnClick) || !action_)
        TcxControl::Click();
    else
        action_->trigger();
}

void TcxCustomOfficeGizmo::DblClick() {
    // The first click of the pair already ran the click handler or the action.
    if (IsAssigned(&TcxControl::OnDblClick))
        emit OnDblClick();
    else if (IsAssigned(&TcxControl::OnClick))
        emit OnClick();
}
