#pragma once

#include "platform/widgets/cxAccessible.h"
#include "platform/widgets/cxImageList.h"

#include <QAction>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QVBoxLayout;

class TdxNavBar;
class TdxNavBarGroup;

// The looks of the navigation bar, after the main window's look: standard, Office XP (flat),
// Office 2003 and the skin.
enum TdxNavBarView { nbvStandard, nbvOfficeXP, nbvOffice11, nbvSkin };
// The look that a stored view number stands for: 5 Office XP, 13 Office 2003, 15 the skin, any
// other number the standard look.
TdxNavBarView NavBarViewOfNumber(int number);

// A part of the bar that the mouse lights up and that a click, Enter or Space activates; the
// accessibility tree offers the same activation.
class TdxNavBarClickable : public QWidget, public IcxAccessibleControl {
    Q_OBJECT
public:
    explicit TdxNavBarClickable(QWidget* parent) : QWidget(parent) { InstallAccessibleControls(); }
    bool Hot() const { return hot_; }

    bool CanActivate() const override { return true; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool hot_ = false;
};

// A link in a group: the caption and picture of an action, which it runs when activated. It
// shows exactly while its action is visible and is enabled with it.
class TdxNavBarItemLink : public TdxNavBarClickable {
    Q_OBJECT
public:
    TdxNavBarItemLink(TdxNavBarGroup& group, QAction* action, QWidget* parent);

    QAction* Action() const { return action_; }
    QString Caption() const;
    QSize sizeHint() const override;

    QAccessible::Role AccessibleRole() const override { return QAccessible::Link; }
    QString AccessibleName() const override { return Caption(); }
    void Activate() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Sync();

    TdxNavBarGroup& group_;
    QPointer<QAction> action_;
};

// The header of a group: its picture and caption; activating it makes the group the active one.
class TdxNavBarGroupHeader : public TdxNavBarClickable {
    Q_OBJECT
public:
    TdxNavBarGroupHeader(TdxNavBarGroup& group, QWidget* parent);
    TdxNavBarGroup& Group() const { return group_; }
    QSize sizeHint() const override;

    // A button that opens its group; the active group's reads as expanded.
    QAccessible::Role AccessibleRole() const override { return QAccessible::Button; }
    QString AccessibleName() const override;
    void AddAccessibleState(QAccessible::State& state) const override;
    void Activate() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TdxNavBarGroup& group_;
};

// One group of the navigation bar: a header, and under it either its group control (which
// hosts one frame that fills it) or its list of item links.
class TdxNavBarGroup : public QObject {
    Q_OBJECT
public:
    TdxNavBarGroup(TdxNavBar& bar, const QString& caption);
    ~TdxNavBarGroup() override;

    TdxNavBar& Bar() const { return bar_; }
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    int LargeImageIndex() const { return largeImage_; }
    int SmallImageIndex() const { return smallImage_; }
    void SetImageIndexes(int large, int small);
    // Item links show the large pictures (else the small ones).
    bool ShowLargeImages() const { return largeLinks_; }
    void SetShowLargeImages(bool value);

    // The group control: a frame placed in it with SetFrame fills it.
    bool UseControl() const { return frame_ != nullptr; }
    QWidget* Control() const { return control_; }
    QWidget* Frame() const { return frame_; }
    void SetFrame(QWidget* frame);

    TdxNavBarItemLink* AddItem(QAction* action);
    int ItemCount() const { return int(items_.size()); }
    TdxNavBarItemLink* Item(int index) const { return items_.at(size_t(index)); }

    TdxNavBarGroupHeader* Header() const { return header_; }
    // What shows under the header while the group is active.
    QWidget* Content() const { return control_; }

signals:
    void Changed();

private:
    TdxNavBar& bar_;
    QString caption_;
    bool visible_ = true;
    int largeImage_ = -1;
    int smallImage_ = -1;
    bool largeLinks_ = false;
    TdxNavBarGroupHeader* header_;
    QWidget* control_;
    QVBoxLayout* controlLayout_;
    QPointer<QWidget> frame_;
    std::vector<TdxNavBarItemLink*> items_;
};

// The navigation bar: an accordion of groups. The headers of all visible groups stack in order;
// the active group's content fills the room under its header.
class TdxNavBar : public QWidget {
    Q_OBJECT
public:
    explicit TdxNavBar(QWidget* parent = nullptr);
    ~TdxNavBar() override;

    TdxNavBarGroup* AddGroup(const QString& caption, const QString& name = QString());
    void RemoveGroup(TdxNavBarGroup* group);
    int GroupCount() const { return int(groups_.size()); }
    TdxNavBarGroup* Group(int index) const { return groups_.at(size_t(index)).get(); }
    TdxNavBarGroup* FindGroup(const QString& name) const;

    TdxNavBarGroup* ActiveGroup() const { return active_; }
    // Makes the group (a visible one) the active group; the change is announced once.
    void SetActiveGroup(TdxNavBarGroup* group);

    TdxNavBarView View() const { return view_; }
    void SetView(TdxNavBarView view);
    TcxImageList* SmallImages() const { return smallImages_; }
    TcxImageList* LargeImages() const { return largeImages_; }
    void SetImages(TcxImageList* small, TcxImageList* large);

    // Called by the groups.
    void Relayout();

signals:
    void ActiveGroupChanged(TdxNavBarGroup* group);

private:
    std::vector<std::unique_ptr<TdxNavBarGroup>> groups_;
    TdxNavBarGroup* active_ = nullptr;
    TdxNavBarView view_ = nbvStandard;
    QPointer<TcxImageList> smallImages_;
    QPointer<TcxImageList> largeImages_;
    QVBoxLayout* layout_;
};
