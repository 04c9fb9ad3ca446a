#pragma once

// The page "Document Preview": one document or picture at a time. A PDF file shows in the PDF
// viewer, a picture file through Qt's image readers, anything else (HTML, a web address) in the
// program's browser control with scripts and local file access off. Each address replaces the
// viewer of the one before, so nothing reaches back past the current document.

#include "foundation/WebBrowserEx.h"
#include "pages/uPictureBox.h"
#include "shell/interfaces/ovPreviewPageEntry.h"
#include "shell/pagebase/fBase.h"

#include <QPointer>

#include <functional>

class QPrinter;

class TPreviewPage : public TBasePage, public IovPreviewPageEntry {
    Q_OBJECT
public:
    explicit TPreviewPage(QWidget* tabSheet);
    ~TPreviewPage() override;

    // A local file, or an http or https address; any other address shows nothing.
    void Navigate(const QString& address) override;
    const QString& Address() const { return address_; }

    // Each runs only while a viewer exists; their errors are swallowed.
    void Print() override;
    bool CanPrint() override { return HasViewer(); }
    void RefreshPage() override;
    bool CanRefresh() override { return HasViewer(); }
    void SelectAll() override;
    bool CanSelectAll() override { return HasViewer(); }

    QWidget* HolderPanel() const { return holderPanel_; }
    // The viewer of the current address: the browser, or the picture box; null before the first.
    TWebBrowserEx* Browser() const { return browser_; }
    TPictureBox* Picture() const { return picture_; }
    bool HasViewer() const { return browser_ || picture_; }

    // The print dialog: true when the user chose to print. The system's dialog unless a test
    // gives its own.
    std::function<bool(QPrinter& printer)> OnPrintDialog;

private:
    void FreeViewer();
    void ShowAddress();
    void PrintTo(QPrinter& printer);

    QWidget* holderPanel_;
    QPointer<TWebBrowserEx> browser_;
    QPointer<TPictureBox> picture_;
    QString address_;
};

// Whether the file is a picture Qt's image readers take (a PDF is none).
bool IsPictureFile(const QString& fileName);
