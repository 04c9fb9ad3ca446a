/*
 * Draws and runs a navigation bar of stacked groups, in which at most one group is open and shows
 * its content between the headers. A click or key on a header reaches SetActiveGroup, which
 * changes active_, rebuilds the layout through Relayout and then signals; a click or key on a link
 * triggers its QAction, whose changes flow back through Sync. The bar owns the groups, and each
 * group owns its header and content widgets, although Qt also sees these as children of the bar.
 * View, image lists and active group are read from the bar at paint time, so a change to them
 * needs a repaint and, where sizes depend on it, updateGeometry.
 */
#include "platform/widgets/dxNavBar.h"

#include "platform/widgets/cxControls.h"
#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxImageList.h"
#include "platform/widgets/cxLookAndFeelPainters.h"
#include "platform/widgets/dxOffice11.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Used three times across a link: before the image, between image and caption, and after the
// caption. sizeHint and paintEvent must agree on this.
constexpr int kLinkGap = 6;

} // namespace

// Any number other than 5, 13 and 15 falls back to the standard view instead of being rejected; 7
// or -1 gives nbvStandard.
TdxNavBarView NavBarViewOfNumber(int number) {
    switch (number) {
    case 5:
        return nbvOfficeXP;
    case 13:
        return nbvOffice11;
    case 15:
        return nbvSkin;
    default:
        return nbvStandard;
    }
}

// ---------------------------------------------------------------------------------------------
// TdxNavBarClickable

void TdxNavBarClickable::enterEvent(QEnterEvent*) {
    hot_ = true;
    update();
}

void TdxNavBarClickable::leaveEvent(QEvent*) {
    hot_ = false;
    update();
}

// Qt delivers the release to the widget that was pressed even when the pointer has left it, so the
// rect test lets the user drag off the widget to back out of a click.
void TdxNavBarClickable::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Activate();
}

void TdxNavBarClickable::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        // Returning here keeps a handled key from the base class, which would ignore it and let it
        // travel on to the parent widget.
        Activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Both derived classes draw their focus frame from hasFocus() in paintEvent, so gaining and losing
// focus each need a repaint.
void TdxNavBarClickable::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void TdxNavBarClickable::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

// ---------------------------------------------------------------------------------------------
// TdxNavBarItemLink

TdxNavBarItemLink::TdxNavBarItemLink(TdxNavBarGroup& group, QAction* action, QWidget* parent)
    : TdxNavBarClickable(parent), group_(group), action_(action) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(action, &QAction::changed, this, [this] { Sync(); });
    // The link outlives its action as a hidden widget; it is deleted with the group's content.
    connect(action, &QObject::destroyed, this, [this] { hide(); });
    Sync();
}

QString TdxNavBarItemLink::Caption() const {
    return action_ ? AccessibleCaption(action_->text()) : QString();
}

// QAction::changed does not tell what changed, so everything taken from the action is refreshed,
// including the size, which depends on the caption's length.
void TdxNavBarItemLink::Sync() {
    if (!action_)
        return;
    setVisible(action_->isVisible());
    setEnabled(action_->isEnabled());
    // A tooltip that merely repeats the action's text is left out.
    setToolTip(action_->toolTip() != action_->text() ? action_->toolTip() : QString());
    NotifyAccessibleNameChanged(this);
    updateGeometry();
    update();
}

// Mirrors the positions used in paintEvent. With 16-pixel images and a caption 80 wide, the width
// is 16 + 18 + 80 = 114; painting starts the text at 6 + 16 + 6 = 28 and keeps 6 free at the
// right, which leaves exactly 80.
QSize TdxNavBarItemLink::sizeHint() const {
    const TcxImageList* images =
        group_.ShowLargeImages() ? group_.Bar().LargeImages() : group_.Bar().SmallImages();
    const int imageSize = images ? images->Height() : 16;
    const int height = std::max(imageSize, fontMetrics().height()) + 6;
    return QSize((images ? images->Width() : 16) + kLinkGap * 3 +
                     fontMetrics().horizontalAdvance(Caption()),
                 height);
}

void TdxNavBarItemLink::Activate() {
    if (action_ && action_->isEnabled())
        action_->trigger();
}

void TdxNavBarItemLink::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const TcxImageList* images =
        group_.ShowLargeImages() ? group_.Bar().LargeImages() : group_.Bar().SmallImages();
    int x = kLinkGap;
    const int imageIndex = action_ ? action_->property("ImageIndex").toInt() : -1;
    // An unset property also converts to 0, which is a usable image index, so validity is tested
    // separately.
    const bool hasImage = action_ && action_->property("ImageIndex").isValid();
    if (images) {
        if (hasImage)
            images->Draw(painter, x, (height() - images->Height()) / 2, imageIndex, isEnabled());
        // The space is reserved even for a link without an image, so that the captions of a group
        // line up. Without an image list, the action's own icon is drawn at 16 pixels, and a link
        // lacking one starts its caption at the left gap.
        x += images->Width() + kLinkGap;
    } else if (action_ && !action_->icon().isNull()) {
        action_->icon().paint(&painter, QRect(x, (height() - 16) / 2, 16, 16));
        x += 16 + kLinkGap;
    }
    QFont font = this->font();
    font.setUnderline(Hot() && isEnabled());
    painter.setFont(font);
    QColor color = isEnabled() ? SysColor(clHotLight) : SysColor(clGrayText);
    if (group_.Bar().View() == nbvOffice11 && dxOffice11Colors().themed && isEnabled())
        color = QColor(0, 61, 178);
    painter.setPen(color);
    const QRect text(x, 0, width() - x - kLinkGap, height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(Caption(), Qt::ElideRight, text.width()));
    if (hasFocus()) {
        // A caption too long for the link is elided, so the frame is limited to the text area
        // instead of the full caption's width.
        const int textWidth =
            std::min(text.width(), QFontMetrics(font).horizontalAdvance(Caption()));
        DrawFocusFrame(painter, *this, QRect(x - 2, 1, textWidth + 4, height() - 2));
    }
}

// ---------------------------------------------------------------------------------------------
// TdxNavBarGroupHeader

TdxNavBarGroupHeader::TdxNavBarGroupHeader(TdxNavBarGroup& group, QWidget* parent)
    : TdxNavBarClickable(parent), group_(group) {
    // Tab reaches the header but a click does not move the focus to it, unlike the links, which
    // take focus both ways.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The height leaves room for the image or the bold caption, whichever needs more: a 32-pixel image
// and a 15-pixel font give max(38, 27) = 38, and no image gives max(22, 27) = 27.
QSize TdxNavBarGroupHeader::sizeHint() const {
    const TcxImageList* images = group_.Bar().LargeImages();
    const int imageSize = images && group_.LargeImageIndex() >= 0 ? images->Height() : 16;
    QFont bold = font();
    bold.setBold(true);
    return QSize(120, std::max(imageSize + 6, QFontMetrics(bold).height() + 12));
}

QString TdxNavBarGroupHeader::AccessibleName() const {
    return AccessibleCaption(group_.Caption());
}

void TdxNavBarGroupHeader::AddAccessibleState(QAccessible::State& state) const {
    state.expandable = true;
    state.expanded = group_.Bar().ActiveGroup() == &group_;
    state.collapsed = !state.expanded;
}

// SetActiveGroup ignores the group that is already active, so activating an open header does not
// close it.
void TdxNavBarGroupHeader::Activate() {
    group_.Bar().SetActiveGroup(&group_);
}

void TdxNavBarGroupHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TcxCanvas canvas(painter);
    const QRect area = rect();
    const bool active = group_.Bar().ActiveGroup() == &group_;
    QColor text = SysColor(clBtnText);
    switch (group_.Bar().View()) {
    case nbvStandard:
        // Hovering changes the first gradient colour and being active the second, so both states
        // can show at once. In the Office 11 view hovering wins over active, and the skin draws
        // the two alike.
        canvas.FillGradientRect(area, SysColor(clBtnFace).lighter(Hot() ? 112 : 104),
                                SysColor(clBtnFace).darker(active ? 112 : 104), false);
        painter.setPen(SysColor(clBtnShadow));
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        break;
    case nbvOfficeXP:
        painter.fillRect(area, Hot() ? MixColors(SysColor(clHighlight), SysColor(clWindow), 30)
                                     : SysColor(clBtnFace));
        painter.setPen(SysColor(clBtnShadow));
        // drawRect's outline reaches one pixel beyond the given width and height, hence the
        // reduction that keeps the right and bottom edges inside the widget.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        break;
    case nbvOffice11: {
        const TdxOffice11Colors colors = dxOffice11Colors();
        if (Hot())
            canvas.FillGradientRect(area, colors.hotButton, colors.bandLightHot, false);
        else if (active)
            canvas.FillGradientRect(area, colors.down, colors.bandMidHot, false);
        else
            canvas.FillGradientRect(area, colors.lightFace, colors.face, false);
        painter.setPen(colors.frame);
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        text = colors.text;
        break;
    }
    case nbvSkin:
        SkinPainter().DrawHeader(painter, this, area, active || Hot());
        text = SkinPainter().HeaderTextColor(this);
        // The skin may give no header text colour; an invalid one is replaced by the button text
        // colour.
        if (!text.isValid())
            text = SysColor(clBtnText);
        break;
    }
    int x = 6;
    const TcxImageList* images = group_.Bar().LargeImages();
    if (images && group_.LargeImageIndex() >= 0) {
        images->Draw(painter, x, (height() - images->Height()) / 2, group_.LargeImageIndex(),
                     isEnabled());
        x += images->Width() + 6;
    }
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(text);
    const QRect captionRect(x, 0, width() - x - 6, height());
    painter.drawText(
        captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetrics(bold).elidedText(group_.Caption(), Qt::ElideRight, captionRect.width()));
    if (hasFocus())
        DrawFocusFrame(painter, *this, area.adjusted(2, 2, -2, -2));
}

// ---------------------------------------------------------------------------------------------
// TdxNavBarGroup

TdxNavBarGroup::TdxNavBarGroup(TdxNavBar& bar, const QString& caption)
    : bar_(bar), caption_(caption) {
    header_ = new TdxNavBarGroupHeader(*this, &bar);
    control_ = new QWidget(&bar);
    control_->setAutoFillBackground(true);
    control_->setBackgroundRole(QPalette::Base);
    controlLayout_ = new QVBoxLayout(control_);
    controlLayout_->setContentsMargins(0, 4, 0, 4);
    controlLayout_->setSpacing(0);
    // The trailing stretch keeps the links at the top; AddItem inserts in front of it.
    controlLayout_->addStretch(1);
}

// Deleting control_ also deletes its children: the links and a frame still placed in it. A frame
// that must outlive the group has to be taken out first with SetFrame(nullptr).
TdxNavBarGroup::~TdxNavBarGroup() {
    delete header_;
    delete control_;
}

void TdxNavBarGroup::SetCaption(const QString& caption) {
    caption_ = caption;
    NotifyAccessibleNameChanged(header_);
    header_->update();
    emit Changed();
}

void TdxNavBarGroup::SetVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    bar_.Relayout();
}

void TdxNavBarGroup::SetImageIndexes(int large, int small) {
    largeImage_ = large;
    smallImage_ = small;
    header_->updateGeometry();
    header_->update();
}

void TdxNavBarGroup::SetShowLargeImages(bool value) {
    largeLinks_ = value;
    for (TdxNavBarItemLink* item : items_)
        item->updateGeometry();
    control_->update();
}

void TdxNavBarGroup::SetFrame(QWidget* frame) {
    if (frame_ == frame)
        return;
    // The previous frame is detached, not deleted, and is left without a parent, so whoever holds
    // it is responsible for it from here on.
    if (frame_)
        frame_->setParent(nullptr);
    frame_ = frame;
    if (frame) {
        // A frame fills the control: the links' margins and stretch give way to it.
        controlLayout_->setContentsMargins(0, 0, 0, 0);
        while (QLayoutItem* item = controlLayout_->takeAt(0))
            delete item;
        frame->setParent(control_);
        controlLayout_->addWidget(frame);
        // setParent hides a widget, so the frame must be shown again explicitly.
        frame->show();
    }
}

TdxNavBarItemLink* TdxNavBarGroup::AddItem(QAction* action) {
    auto* link = new TdxNavBarItemLink(*this, action, control_);
    // items_.size() is the position just after the last link, which is before the stretch: the
    // third link goes in at index 2.
    controlLayout_->insertWidget(int(items_.size()), link);
    items_.push_back(link);
    return link;
}

// ---------------------------------------------------------------------------------------------
// TdxNavBar

TdxNavBar::TdxNavBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("NavigationBar"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(1);
    setMinimumWidth(120);
}

// The groups go while the bar is still a whole widget. Each deletes its own header and content,
// which thereby leave the bar's child list before QWidget's destructor deletes the children that
// remain.
TdxNavBar::~TdxNavBar() {
    active_ = nullptr;
    groups_.clear();
}

TdxNavBarGroup* TdxNavBar::AddGroup(const QString& caption, const QString& name) {
    // Groups are held by unique_ptr, so pointers handed out earlier stay valid when the vector
    // grows.
    groups_.push_back(std::make_unique<TdxNavBarGroup>(*this, caption));
    TdxNavBarGroup* group = groups_.back().get();
    group->setObjectName(name);
    if (!active_)
        active_ = group;
    Relayout();
    return group;
}

// The group is taken out of groups_ before it is destroyed, so that the search for a successor and
// Relayout see just the remaining groups. The first visible one in list order takes over, or none.
// A pointer that is not in the list is ignored.
void TdxNavBar::RemoveGroup(TdxNavBarGroup* group) {
    const auto found = std::find_if(groups_.begin(), groups_.end(),
                                    [group](const auto& g) { return g.get() == group; });
    if (found == groups_.end())
        return;
    const bool wasActive = active_ == group;
    std::unique_ptr<TdxNavBarGroup> removed = std::move(*found);
    groups_.erase(found);
    if (wasActive) {
        active_ = nullptr;
        for (const auto& other : groups_) {
            if (other->Visible()) {
                active_ = other.get();
                break;
            }
        }
    }
    removed.reset();
    Relayout();
    // Signalled last, when the layout is settled; the argument is null if no visible group is
    // left. The removed group no longer exists by then.
    if (wasActive)
        emit ActiveGroupChanged(active_);
}

TdxNavBarGroup* TdxNavBar::FindGroup(const QString& name) const {
    for (const auto& group : groups_) {
        if (group->objectName() == name)
            return group.get();
    }
    return nullptr;
}

void TdxNavBar::SetActiveGroup(TdxNavBarGroup* group) {
    if (!group || group == active_ || !group->Visible())
        return;
    active_ = group;
    Relayout();
    // The old and the new active header both change their look, so all of them are repainted
    // before listeners hear of the switch.
    for (const auto& g : groups_)
        g->Header()->update();
    emit ActiveGroupChanged(group);
}

// The content is repainted too because the links choose their text colour by view.
void TdxNavBar::SetView(TdxNavBarView view) {
    view_ = view;
    for (const auto& group : groups_) {
        group->Header()->update();
        group->Content()->update();
    }
}

void TdxNavBar::SetImages(TcxImageList* small, TcxImageList* large) {
    smallImages_ = small;
    largeImages_ = large;
    for (const auto& group : groups_) {
        group->Header()->updateGeometry();
        for (int i = 0; i < group->ItemCount(); ++i)
            group->Item(i)->updateGeometry();
    }
    update();
}

// Rebuilds the layout from nothing in the order of groups_. The deleted items are the layout's
// wrappers; the widgets stay children of the bar and are added again below.
void TdxNavBar::Relayout() {
    while (QLayoutItem* item = layout_->takeAt(0))
        delete item;
    // A hidden group cannot stay open: with A, B and C visible and B active, hiding B opens A, the
    // first visible one.
    if (active_ && !active_->Visible()) {
        active_ = nullptr;
        for (const auto& group : groups_) {
            if (group->Visible()) {
                active_ = group.get();
                break;
            }
        }
    }
    bool stretched = false;
    for (const auto& group : groups_) {
        group->Header()->setVisible(group->Visible());
        const bool open = group.get() == active_ && group->Visible();
        // Closed content is left out of the layout but is still a child of the bar, so it must be
        // hidden or it would stay drawn at its old place.
        group->Content()->setVisible(open);
        if (!group->Visible())
            continue;
        layout_->addWidget(group->Header());
        if (open) {
            // Headers have a fixed height, so the open content takes all the height that is left.
            layout_->addWidget(group->Content(), 1);
            stretched = true;
        }
    }
    // With no open content to fill the bar, a stretch holds the headers at the top.
    if (!stretched)
        layout_->addStretch(1);
}
