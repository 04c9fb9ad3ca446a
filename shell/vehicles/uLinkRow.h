#pragma once

#include "platform/widgets/cxAccessible.h"

#include <QLabel>
#include <QPointer>

class QAction;
class TcxImageList;
class TImageEx;

// A link of a page or frame: a small picture and a link text beside it, run by a click, or by
// Enter or Space once Tab brought the focus to it. The caption's leading blanks leave room for
// the picture, which stands over them. Bound to an action, the link runs it and is enabled while
// the action is. A screen reader reads it as a link named by its caption without the blanks.
class TLinkRow : public QLabel, public IcxAccessibleControl {
    Q_OBJECT
public:
    TLinkRow(const QString& caption, QWidget* parent = nullptr);

    QAccessible::Role AccessibleRole() const override { return QAccessible::Link; }
    QString AccessibleName() const override { return AccessibleCaption(text()); }
    bool CanActivate() const override { return isEnabled(); }
    void Activate() override;

    TImageEx* Image() const { return image_; }
    void SetImage(TcxImageList* images, int imageIndex);
    void SetAction(QAction* action);
    QAction* Action() const { return action_; }
    // The link's text takes the colour.
    void SetLinkColor(const QColor& color);

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PlaceImage();

    TImageEx* image_;
    QPointer<QAction> action_;
};
