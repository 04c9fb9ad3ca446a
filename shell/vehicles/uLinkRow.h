#pragma once

#include <QLabel>
#include <QPointer>

class QAction;
class TcxImageList;
class TImageEx;

// A link of a page or frame: a small picture and a link text beside it, run by a click. The
// caption's leading blanks leave room for the picture, which stands over them. Bound to an
// action, the link runs it and is enabled while the action is.
class TLinkRow : public QLabel {
    Q_OBJECT
public:
    TLinkRow(const QString& caption, QWidget* parent = nullptr);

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
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PlaceImage();

    TImageEx* image_;
    QPointer<QAction> action_;
};
