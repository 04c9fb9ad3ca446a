#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class TcxCloseButton;
class TcxImageList;
class TcxOfficeGizmo;

// A side panel of the main window (the translation panel, the call-log panel): a header with
// its caption and a close button, and under it the frame it hosts. The header shows as focused
// while the focus is inside the panel. The panel is shown and hidden with its splitter, which
// its splitter's QSplitter does by itself.
class TMainPanel : public QWidget {
    Q_OBJECT
public:
    TMainPanel(const QString& name, const QString& caption, int imageIndex, QWidget* parent);

    TcxOfficeGizmo* Header() const { return header_; }
    TcxCloseButton* CloseButton() const { return closeButton_; }
    void SetImages(TcxImageList* images);

    // The frame the panel hosts, which the panel owns from then on; none until its page of the
    // program joins the window.
    QWidget* Frame() const { return frame_; }
    void SetFrame(QWidget* frame);

signals:
    // The close button was clicked: the panel has hidden itself.
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FocusChanged(QWidget* old, QWidget* now);
    void PlaceCloseButton();

    TcxOfficeGizmo* header_;
    TcxCloseButton* closeButton_;
    QVBoxLayout* holder_;
    QPointer<QWidget> frame_;
};
