/*
 * Shows one local file or web address at a time and prints, reloads or selects it in the way its
 * viewer needs. Navigate destroys the old viewer, stores the address and builds either a picture
 * box or a browser control. The other commands choose their path by which of the two guarded
 * pointers is set, and the stored address serves again for reloading and for the print job's name.
 */
#include "pages/documents/fPreview.h"

#include "foundation/WebBrowserEx.h"
#include "pages/uPictureBox.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <cstdio>
#include <exception>

namespace {

// A web page that has not printed within this time is given up.
constexpr int kPrintTimeoutMs = 120000;

QUrl AddressUrl(const QString& address) {
    // The file test comes first because a path such as C:/docs/a.html would otherwise parse as a
    // URL with the scheme "c". What is neither a file nor http or https yields an empty, invalid
    // QUrl, which callers test for.
    if (QFileInfo(address).isFile())
        return QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath());
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return url;
    return {};
}

// Every page of the document, each scaled to the printer's page.
void PrintPdf(QPdfDocument& document, QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const QRect page = painter.viewport();
    for (int i = 0; i < document.pageCount(); ++i) {
        // Painting starts on a first page already, so a new one is begun only from the second
        // document page on; otherwise a blank sheet would lead.
        if (i > 0)
            printer.newPage();
        // The largest size that fits with the proportions kept: a 600 x 800 point page on a 4800 x
        // 6600 viewport becomes 4800 x 6400. It is rendered at that size, so drawing does not
        // scale it again.
        const QSize size =
            document.pagePointSize(i).scaled(QSizeF(page.size()), Qt::KeepAspectRatio).toSize();
        painter.drawImage(QRect(page.topLeft(), size), document.render(i, size));
    }
}

void PrintPicture(const QImage& picture, QPrinter& printer) {
    QPainter painter;
    if (picture.isNull() || !painter.begin(&printer))
        return;
    const QRect page = painter.viewport();
    QSize size = picture.size();
    // Pictures are only ever shrunk: 6000 x 3000 on a 4800 x 6600 page becomes 4800 x 2400, while
    // 300 x 200 keeps its size in printer pixels.
    if (size.width() > page.width() || size.height() > page.height())
        size = size.scaled(page.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(page.topLeft(), size), picture);
}

void PrintWebPage(QWebEngineView& view, QPrinter& printer) {
    // QWebEngineView::print returns before the job is done and still needs the printer, so a local
    // loop waits here for printFinished or the timeout. With the loop as context, connection and
    // timer end with it.
    QEventLoop loop;
    QObject::connect(&view, &QWebEngineView::printFinished, &loop, [&loop] { loop.quit(); });
    QTimer::singleShot(kPrintTimeoutMs, &loop, &QEventLoop::quit);
    view.print(&printer);
    loop.exec();
}

// The preview's commands show nothing of their failures.
template <class F> void Quietly(F&& work) {
    // Only exceptions derived from std::exception stop here; others pass through.
    try {
        work();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Document preview: %s\n", error.what());
    }
}

} // namespace

bool IsPictureFile(const QString& fileName) {
    if (!QFileInfo(fileName).isFile())
        return false;
    const QByteArray format = QImageReader::imageFormat(fileName);
    // Qt's PDF image plugin can report "pdf" as a format; without this test such a file would open
    // in the picture box.
    return !format.isEmpty() && format != "pdf";
}

TPreviewPage::TPreviewPage(QWidget* tabSheet) : TBasePage(tabSheet) {
    setObjectName(QStringLiteral("PreviewPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    holderPanel_ = new QWidget(this);
    holderPanel_->setObjectName(QStringLiteral("HolderPanel"));
    holderPanel_->setAutoFillBackground(true);
    holderPanel_->setBackgroundRole(QPalette::Base);
    auto* holder = new QVBoxLayout(holderPanel_);
    holder->setContentsMargins(0, 0, 0, 0);
    column->addWidget(holderPanel_);
    OnPrintDialog = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    ApplyLookAndFeel();
}

TPreviewPage::~TPreviewPage() = default;

void TPreviewPage::FreeViewer() {
    // Deleting null does nothing, and each QPointer turns null by itself, which HasViewer relies
    // on.
    delete browser_;
    delete picture_;
}

void TPreviewPage::Navigate(const QString& address) {
    FreeViewer();
    address_ = address;
    ShowAddress();
}

void TPreviewPage::ShowAddress() {
    if (IsPictureFile(address_)) {
        picture_ = new TPictureBox(Qt::SmoothTransformation, holderPanel_);
        picture_->setObjectName(QStringLiteral("PreviewPicture"));
        holderPanel_->layout()->addWidget(picture_);
        picture_->LoadFromFile(address_);
        return;
    }
    browser_ = new TWebBrowserEx(holderPanel_);
    browser_->setObjectName(QStringLiteral("PreviewBrowser"));
    browser_->SetShow3DBorder(false);
    browser_->SetShowContextMenu(false);
    holderPanel_->layout()->addWidget(browser_);
    // An unusable address still leaves an empty browser, so HasViewer is true afterwards.
    if (const QUrl url = AddressUrl(address_); url.isValid())
        browser_->Navigate(url);
}

void TPreviewPage::Print() {
    TBasePage::Print();
    if (!HasViewer())
        return;
    Quietly([this] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(QFileInfo(address_).fileName());
        if (OnPrintDialog && OnPrintDialog(printer))
            PrintTo(printer);
    });
}

void TPreviewPage::PrintTo(QPrinter& printer) {
    if (picture_) {
        PrintPicture(picture_->Picture(), printer);
    } else if (browser_ && browser_->ShowsPdf()) {
        if (QPdfDocument* document = browser_->PdfView()->document())
            PrintPdf(*document, printer);
    } else if (browser_) {
        PrintWebPage(*browser_->View(), printer);
    }
}

void TPreviewPage::RefreshPage() {
    TBasePage::RefreshPage();
    if (!HasViewer())
        return;
    Quietly([this] {
        // HasViewer has been checked, so without a picture the browser exists. A PDF is loaded
        // anew from its address; a web page reloads in its view.
        if (picture_) {
            picture_->LoadFromFile(address_);
        } else if (browser_->ShowsPdf()) {
            if (const QUrl url = AddressUrl(address_); url.isValid())
                browser_->Navigate(url);
        } else {
            browser_->View()->reload();
        }
    });
}

void TPreviewPage::SelectAll() {
    TBasePage::SelectAll();
    if (browser_ && !browser_->ShowsPdf())
        Quietly([this] { browser_->View()->triggerPageAction(QWebEnginePage::SelectAll); });
}
