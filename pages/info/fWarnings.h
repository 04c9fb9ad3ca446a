#pragma once

// The modal window that lists the displayed vehicle's warnings, one bulleted line each.

#include <QDialog>

class QWidget;
class TcxImageList;
class TcxOfficeGizmo;

class TWarningsForm : public QDialog {
    Q_OBJECT
public:
    TWarningsForm(QWidget* parent, TcxImageList* images32);

    // One bullet and one word-wrapped bold label per line of the text; the window grows to hold
    // them.
    void ShowWarnings(const QString& text);

    QWidget* HolderPanel() const { return holder_; }

private:
    TcxOfficeGizmo* header_ = nullptr;
    QWidget* holder_ = nullptr;
};
