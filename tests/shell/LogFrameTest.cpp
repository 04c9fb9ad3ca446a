// The call-log panel: the calls newest first with their sizes and times in words, the footer's
// totals in the same form, and the header link that clears the log.

#include "model/ovCallLog.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridTableView.h"
#include "shell/fLog.h"
#include "tests/support/TestApplication.h"
#include "tests/support/TestScreenshot.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Comparing as std::string lets a failed check print readable text.
std::string S(const QString& text) {
    return text.toStdString();
}

// The log is declared before the panel that is built on it, so the panel is destroyed first. The
// tests add calls to the log directly and read the results from the panel's grid, with no refresh
// in between.
class LogFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        frame_ = std::make_unique<TLogFrame>(log_, nullptr);
        frame_->resize(520, 220);
        frame_->show();
    }
    // Gives the text as displayed, not the stored number. Record 0 is the newest call.
    QString Cell(int record, int column) {
        TcxGridTableView* view = frame_->LogView();
        return view->DisplayText(record, view->Column(column));
    }
    QString Footer(int column) {
        TcxGridTableView* view = frame_->LogView();
        return view->FooterText(view->Column(column));
    }

    TovCallLog log_;
    std::unique_ptr<TLogFrame> frame_;
};

TEST_F(LogFrameTest, AnEmptyLogShowsZeroTotals) {
    EXPECT_EQ(frame_->LogView()->RecordCount(), 0);
    // The first column's footer counts the calls, while the other two add up their columns.
    EXPECT_EQ(S(Footer(0)), "0");
    EXPECT_EQ(S(Footer(1)), "0 bytes");
    EXPECT_EQ(S(Footer(2)), "0 milliseconds");
    EXPECT_EQ(S(frame_->ClearLabel()->text()), "      Click to clear remote call log");
    EXPECT_EQ(frame_->LogView()->Column(0)->Caption(), QStringLiteral("Method"));
    EXPECT_EQ(frame_->LogView()->Column(1)->Caption(), QStringLiteral("Size"));
    EXPECT_EQ(frame_->LogView()->Column(2)->Caption(), QStringLiteral("Duration"));
}

TEST_F(LogFrameTest, CallsShowNewestFirstInWordsWithTheirSums) {
    log_.Add(QStringLiteral("ovUserServices:Login25"), 1536, 120);
    // One byte above two mebibytes still reads "2.0 megabytes", and 2500 ms reads "2 seconds", as
    // the part of a second is dropped.
    log_.Add(QStringLiteral("ovVehicleServices:GetVehicleValues14"), 2 * 1024 * 1024 + 1, 2500);
    log_.Add(QStringLiteral("ovUpdateServices:CheckForUpdates"), 1, 1);
    ASSERT_EQ(frame_->LogView()->RecordCount(), 3);
    EXPECT_EQ(S(Cell(0, 0)), "ovUpdateServices:CheckForUpdates");
    // A value of exactly one takes the singular, for the size and for the duration.
    EXPECT_EQ(S(Cell(0, 1)), "1 byte");
    EXPECT_EQ(S(Cell(0, 2)), "1 millisecond");
    EXPECT_EQ(S(Cell(1, 1)), "2.0 megabytes");
    EXPECT_EQ(S(Cell(1, 2)), "2 seconds");
    EXPECT_EQ(S(Cell(2, 0)), "ovUserServices:Login25");
    EXPECT_EQ(S(Cell(2, 1)), "1.5 kilobytes");
    EXPECT_EQ(S(Cell(2, 2)), "120 milliseconds");
    EXPECT_EQ(S(Footer(0)), "3");
    // The footer puts the sum into words, not the sum of the rounded cells: 1536 + 2,097,153 + 1 =
    // 2,098,690 bytes, about 2.001 megabytes. The durations make 120 + 2500 + 1 = 2621 ms, hence
    // "2 seconds".
    EXPECT_EQ(S(Footer(1)), "2.0 megabytes");
    EXPECT_EQ(S(Footer(2)), "2 seconds");
    SaveShot(frame_.get(), QStringLiteral("call-log"));
}

TEST_F(LogFrameTest, TheHeaderLinkClearsAndTheNextCallIsTheOnlyRow) {
    log_.Add(QStringLiteral("a"), 1536, 10);
    log_.Add(QStringLiteral("b"), 1536, 10);
    EXPECT_EQ(S(Footer(1)), "3.0 kilobytes");
    QTest::mouseClick(frame_->ClearLabel(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(frame_->LogView()->RecordCount(), 0);
    EXPECT_EQ(S(Footer(1)), "0 bytes");
    log_.Add(QStringLiteral("c"), 1536, 10);
    ASSERT_EQ(frame_->LogView()->RecordCount(), 1);
    EXPECT_EQ(S(Cell(0, 0)), "c");
    // The total starts again from zero: 1536 bytes are 1.5 kilobytes, where a total that survived
    // the clearing would give 4.5.
    EXPECT_EQ(S(Footer(1)), "1.5 kilobytes");
}

TEST_F(LogFrameTest, TheGridsPictureFollowsItsSize) {
    // The grid gets its final size while the window is being shown, so the picture is examined
    // only after that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    const QImage& shown = frame_->LogView()->BackgroundBitmap();
    ASSERT_FALSE(shown.isNull()) << "the call log's watermark";
    EXPECT_EQ(shown.size(), frame_->LogGrid()->size());
    frame_->resize(640, 300);
    // The resize reaches the grid through events, which must be handled before the two sizes can
    // be compared.
    QApplication::processEvents();
    EXPECT_EQ(frame_->LogView()->BackgroundBitmap().size(), frame_->LogGrid()->size());
    // A hidden panel keeps the picture of its last size.
    const QSize last = frame_->LogGrid()->size();
    // Hidden before the resize, so that the new size arrives while the panel cannot be seen. The
    // size to compare with was taken beforehand.
    frame_->hide();
    frame_->resize(400, 180);
    QApplication::processEvents();
    EXPECT_EQ(frame_->LogView()->BackgroundBitmap().size(), last);
}

TEST(LogFooterTest, MeasuresOfTheColumnTakeItsFormAndOtherSummariesStay) {
    EXPECT_EQ(S(LogSizeFooterText(QVariant(qint64(1536)), skSum, QStringLiteral("1,536"))),
              "1.5 kilobytes");
    // An average can have a fraction: 1535.6 / 1024 is about 1.4996, which rounds to 1.5.
    EXPECT_EQ(S(LogSizeFooterText(QVariant(1535.6), skAverage, QStringLiteral("1,535.60"))),
              "1.5 kilobytes");
    // 61,000 ms are 61 seconds, split into one minute and one second.
    EXPECT_EQ(S(LogDurationFooterText(QVariant(61000), skMax, QStringLiteral("61,000"))),
              "1 minute, 1 second");
    // A negative value has no form in words, so the text passed in comes back unchanged.
    EXPECT_EQ(S(LogSizeFooterText(QVariant(-5), skMin, QStringLiteral("-5"))), "-5");
    // A count is a number of rows, not of bytes, so it keeps its own text even in the size column.
    EXPECT_EQ(S(LogSizeFooterText(QVariant(4), skCount, QStringLiteral("4"))), "4");
    // An empty value counts as zero, and the text passed in is not used.
    EXPECT_EQ(S(LogSizeFooterText(QVariant(), skSum, QStringLiteral("x"))), "0 bytes");
}

} // namespace
