#pragma once

#include <QWidget>

// The base of the pages of the options dialog. The dialog calls SaveOptions on OK, on Apply and
// before it replaces the page; it enables Apply while IsModified answers true.
class TOptionsBaseFrame : public QWidget {
    Q_OBJECT
public:
    explicit TOptionsBaseFrame(QWidget* parent = nullptr) : QWidget(parent) {}

    // Stores and applies the page's values; true lets the dialog close the page.
    virtual bool SaveOptions() { return true; }
    virtual bool IsModified() { return true; }
    virtual int GetPageHelpContext() { return helpContext_; }

    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int value) { helpContext_ = value; }

private:
    int helpContext_ = 0;
};
