// The document preview: the viewer each kind of address gets, the replacement of one document by
// the next, refreshing and printing.

#include "pages/documents/fPreview.h"
#include "tests/pages/ContentPageModels.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// A new QPdfWriter already stands on its first page, so newPage runs only from the second round
// on: for pages = 2 it is called once. The painter is declared after the writer and so is
// destroyed before it, and both are gone when the caller gets the name, which means the PDF is
// complete by then.
QString WritePdf(const QString& fileName, int pages) {
    QPdfWriter writer(fileName);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        painter.drawText(QRect(0, 0, 6000, 2000),
                         QStringLiteral("Wiring diagram, page %1").arg(i + 1));
    }
    return fileName;
}

// QImage picks the format from the file name's suffix. A second call with the same name replaces
// the picture on disk, which the refresh step of the first test depends on.
QString WritePicture(const QString& fileName, const QColor& color) {
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(color);
    picture.save(fileName);
    return fileName;
}

class PreviewPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        page_.resize(640, 480);
    }
    QString File(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // Declared before the page, so it is destroyed after it: the files stay in place for as long
    // as the page exists.
    QTemporaryDir dir_;
    TPreviewPage page_{nullptr};
};

TEST_F(PreviewPageTest, EachKindOfAddressGetsItsViewerAndTheNextReplacesIt) {
    EXPECT_FALSE(page_.CanPrint());
    EXPECT_FALSE(page_.CanRefresh());
    EXPECT_FALSE(page_.CanSelectAll());

    page_.Navigate(WritePdf(File("diagram.pdf"), 2));
    ASSERT_TRUE(page_.Browser());
    EXPECT_TRUE(page_.Browser()->ShowsPdf());
    EXPECT_TRUE(page_.CanPrint());
    // A QPointer turns null when its object is destroyed, so the check below tells a deleted
    // viewer from one that is merely hidden.
    QPointer<TWebBrowserEx> first = page_.Browser();

    page_.Navigate(WritePicture(File("dash.png"), Qt::darkGreen));
    EXPECT_TRUE(first.isNull()); // replaced, so no history reaches back
    EXPECT_FALSE(page_.Browser());
    ASSERT_TRUE(page_.Picture());
    EXPECT_EQ(page_.Picture()->Picture().pixelColor(5, 5), QColor(Qt::darkGreen));
    EXPECT_EQ(page_.Address(), File("dash.png"));

    // Refresh reads the current file again.
    WritePicture(File("dash.png"), Qt::darkRed);
    // The address has not changed, only the bytes behind it. A page that kept its decoded picture
    // would still return dark green here.
    page_.RefreshPage();
    EXPECT_EQ(page_.Picture()->Picture().pixelColor(5, 5), QColor(Qt::darkRed));

    QFile html(File("notes.html"));
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    html.write("<html><body><p>Harness notes</p></body></html>");
    // Closing flushes the text to disk; the page must not read the file before that.
    html.close();
    page_.Navigate(File("notes.html"));
    ASSERT_TRUE(page_.Browser());
    EXPECT_FALSE(page_.Browser()->ShowsPdf());
    EXPECT_FALSE(page_.Picture());
    EXPECT_EQ(page_.Browser()->View()->url(), QUrl::fromLocalFile(File("notes.html")));
}

TEST_F(PreviewPageTest, AnAddressOfAnotherSchemeShowsNothing) {
    for (const char* address : {"file:///etc/passwd", "ftp://example.com/a.pdf", "javascript:1"}) {
        page_.Navigate(QString::fromLatin1(address));
        ASSERT_TRUE(page_.Browser()) << address;
        // A refused address still leaves a browser in place, so the proof lies in what it shows:
        // either no URL at all or the blank page.
        const QUrl shown = page_.Browser()->View()->url();
        EXPECT_TRUE(shown.isEmpty() || shown == QUrl(QStringLiteral("about:blank")))
            << address << " " << shown.toString().toStdString();
    }
}

TEST_F(PreviewPageTest, PrintingGoesThroughTheDialogAndPrintsEveryPage) {
    page_.Navigate(WritePdf(File("diagram.pdf"), 3));
    const QString output = File("printed.pdf");
    int dialogs = 0;
    // Takes the place of the print dialog. Returning true lets the printing go on with whatever
    // the hook has set on the printer, here a PDF file that can be counted afterwards.
    page_.OnPrintDialog = [&](QPrinter& printer) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        return true;
    };
    page_.Print();
    EXPECT_EQ(dialogs, 1);
    QPdfDocument printed;
    ASSERT_EQ(printed.load(output), QPdfDocument::Error::None);
    EXPECT_EQ(printed.pageCount(), 3);

    // A cancelled dialog prints nothing; a printer that fails is not the user's concern here.
    QFile::remove(output);
    // The earlier output was removed first, so a file found below could only come from this
    // cancelled run.
    page_.OnPrintDialog = [](QPrinter&) { return false; };
    page_.Print();
    EXPECT_FALSE(QFile::exists(output));
    page_.OnPrintDialog = [](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("/nonexistent-folder/out.pdf"));
        return true;
    };
    EXPECT_NO_THROW(page_.Print());
    EXPECT_NO_THROW(page_.SelectAll());
}

} // namespace
