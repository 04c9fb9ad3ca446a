/*
 * Checks a progress window that reports cancelling but leaves closing to its caller. SetProgress
 * turns an amount done and a total into a bar position, and Cancel, Escape and the close box all
 * lead to one CancelRequested signal. The window then stays up until Finish is called.
 */
#include "platform/widgets/ProgressDialog.h"
#include "tests/support/TestApplication.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(ProgressDialogTest, BarFollowsTheShareDone) {
    // The bar runs from 0 to 1000, so 50 of 100 gives 500, and results outside the range are
    // clamped: 150 of 100 gives 1000 and -5 gives 0.
    TestApplication();
    TProgressDialog dialog;
    struct Case {
        qint64 done;
        qint64 total;
        int value;
    };
    // Sizes beyond the range of int, more done than the total, and less than nothing.
    for (const Case c :
         {Case{0, 100, 0}, Case{50, 100, 500}, Case{3'000'000'000LL, 6'000'000'000LL, 500},
          Case{150, 100, 1000}, Case{-5, 100, 0}}) {
        dialog.SetProgress(c.done, c.total);
        EXPECT_EQ(dialog.ProgressBar()->maximum(), 1000);
        EXPECT_EQ(dialog.ProgressBar()->value(), c.value) << c.done << " of " << c.total;
    }
    // In Qt a bar whose minimum and maximum are both 0 shows as busy.
    dialog.SetProgress(10, 0);
    EXPECT_EQ(dialog.ProgressBar()->maximum(), 0) << "an unknown total shows a busy bar";
}

TEST(ProgressDialogTest, CancelEscapeAndCloseBoxAskOnceAndKeepTheWindowUp) {
    TestApplication();
    enum Way { Button, Escape, CloseBox };
    for (const Way way : {Button, Escape, CloseBox}) {
        TProgressDialog dialog;
        dialog.SetText(QStringLiteral("Downloading WIRING.PDF..."));
        dialog.show();
        QSignalSpy spy(&dialog, &TProgressDialog::CancelRequested);
        // Each way is tried twice, since a repeated request must not emit the signal again.
        for (int twice = 0; twice < 2; ++twice) {
            if (way == Button)
                dialog.CancelButton()->click();
            else if (way == Escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
        }
        EXPECT_TRUE(dialog.Cancelled());
        EXPECT_EQ(spy.count(), 1);
        EXPECT_TRUE(dialog.isVisible()) << "the caller ends the work first";
        EXPECT_FALSE(dialog.CancelButton()->isEnabled());
        dialog.Finish();
        EXPECT_FALSE(dialog.isVisible());
    }
}

// SetDetail alone brings up the line; no separate call shows it.
TEST(ProgressDialogTest, DetailLineShowsOnlyWithText) {
    TestApplication();
    TProgressDialog dialog;
    dialog.show();
    EXPECT_FALSE(dialog.DetailLabel()->isVisible());
    dialog.SetDetail(QStringLiteral("1.5 kilobytes of 3.0 kilobytes"));
    EXPECT_TRUE(dialog.DetailLabel()->isVisible());
}
