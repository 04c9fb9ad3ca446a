/*
 * Each test builds a fresh dialog through Fill and checks what it answers, how it handles its
 * footer link, and how it lays out its texts. ExecuteWith queues an action before Execute starts,
 * so the click or key press arrives while the dialog is running and ends it. The result then comes
 * back from Execute, while the value of the chosen button is read from the dialog afterwards. The
 * font test also changes the application font, which it has to put back.
 */
#include "platform/widgets/TaskDialog.h"
#include "tests/support/TestApplication.h"

#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace {

// A dialog of three command links, the second one the default, and a footer with a link.
void Fill(TTaskDialog& dialog, bool withCancel) {
    dialog.SetTitle(QStringLiteral("Internet Connection"));
    dialog.SetInstruction(QStringLiteral("An Internet Connection is Required"));
    dialog.SetContent(QStringLiteral("An Internet connection is required in order for this "
                                     "program to operate."));
    dialog.SetMainIcon(TTaskDialogIcon::Error);
    dialog.SetBaseWidth(375);
    // withCancel lands in the last field and makes Abort the button that Escape stands for; the
    // links get the indexes 0, 1 and 2 in the order they are added.
    dialog.AddCommandLink({QStringLiteral("Abort"), 100, mrAbort,
                           QStringLiteral("Stop trying to open the application."), false,
                           withCancel});
    dialog.AddCommandLink({QStringLiteral("Retry"), 101, mrRetry,
                           QStringLiteral("Please check again to see if I am online."), true});
    dialog.AddCommandLink({QStringLiteral("Ignore"), 102, mrIgnore, QString()});
    dialog.SetFooter(TTaskDialogIcon::Information, QStringLiteral("Click "),
                     QStringLiteral("<here> & there"), QStringLiteral("https://help.example/a?b&c"),
                     QStringLiteral(" for more."));
}

// Runs the dialog with `act` called once it is up.
int ExecuteWith(TTaskDialog& dialog, std::function<void()> act) {
    // The timer has to be set before Execute, which returns only when the dialog is done; a zero
    // timeout fires once events are being processed.
    QTimer::singleShot(0, &dialog, [act] { act(); });
    return dialog.Execute();
}

} // namespace

TEST(TaskDialogTest, AnswersTheResultAndValueOfTheButtonPressed) {
    TestApplication();
    struct Case {
        int link;
        int result;
        int value;
    };
    for (const Case c : {Case{0, mrAbort, 100}, Case{1, mrRetry, 101}, Case{2, mrIgnore, 102}}) {
        TTaskDialog dialog;
        Fill(dialog, false);
        EXPECT_EQ(ExecuteWith(dialog, [&] { dialog.CommandLink(c.link)->click(); }), c.result);
        EXPECT_EQ(dialog.ClickedValue(), c.value);
    }
}

TEST(TaskDialogTest, EscapeAnswersTheCancelButtonOrNone) {
    TestApplication();
    for (const bool withCancel : {true, false}) {
        TTaskDialog dialog;
        Fill(dialog, withCancel);
        const int result = ExecuteWith(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
        EXPECT_EQ(result, withCancel ? mrAbort : mrNone);
        // Without a cancel button Escape still closes the dialog, but no button was chosen, so the
        // value is 0 rather than one of 100 to 102.
        EXPECT_EQ(dialog.ClickedValue(), withCancel ? 100 : 0);
    }
}

TEST(TaskDialogTest, StandardButtonAndDefaultLink) {
    TestApplication();
    TTaskDialog dialog;
    Fill(dialog, false);
    EXPECT_TRUE(dialog.CommandLink(1)->isDefault());
    dialog.AddButton({QStringLiteral("OK"), 1, mrOk});
    // Buttons are counted apart from command links: OK is Button(0) although three links were
    // added before it.
    EXPECT_EQ(ExecuteWith(dialog, [&] { dialog.Button(0)->click(); }), mrOk);
}

TEST(TaskDialogTest, FooterShowsItsTextsAsTextAndHandsTheLinkOver) {
    TestApplication();
    TTaskDialog dialog;
    Fill(dialog, false);
    // Markup in the texts stays text.
    EXPECT_TRUE(dialog.FooterLabel()->text().contains(QStringLiteral("&lt;here&gt; &amp; there")));
    QSignalSpy spy(&dialog, &TTaskDialog::LinkClicked);
    emit dialog.FooterLabel()->linkActivated(QStringLiteral("https://help.example/a?b&c"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("https://help.example/a?b&c"));
}

TEST(TaskDialogTest, GrowsWithTheFontAndKeepsItsTextsWhole) {
    TestApplication();
    const QFont original = QApplication::font();
    int widths[2] = {0, 0};
    int i = 0;
    // The second size is one and a half times the first, and a new dialog is built for each so
    // that it starts out with that font.
    for (const double points : {9.0, 13.5}) {
        QFont font = original;
        font.setPointSizeF(points);
        QApplication::setFont(font);
        TTaskDialog dialog;
        Fill(dialog, false);
        ExecuteWith(dialog, [&] {
            const QString folder = QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/screenshots");
            // Saving a picture does not create missing folders, so the path is made first.
            QDir().mkpath(folder);
            dialog.grab().save(folder + QStringLiteral("/task-dialog-%1pt.png").arg(points));
            widths[i] = dialog.width();
            // Every explanation fits: a link is at least as tall as its texts need.
            for (int k = 0; k < dialog.CommandLinkCount(); ++k) {
                QPushButton* link = dialog.CommandLink(k);
                EXPECT_GE(link->height(), link->layout()->minimumSize().height());
                // Links 0 and 1 carry an explanation below their caption and need at least two
                // text lines; Ignore has none, so its factor is 0 and this check asks nothing of
                // it.
                EXPECT_GE(link->height(), 2 * link->fontMetrics().height() * (k < 2 ? 1 : 0));
            }
            EXPECT_GE(dialog.ContentLabel()->height(),
                      dialog.ContentLabel()->heightForWidth(dialog.ContentLabel()->width()));
            dialog.reject();
        });
        ++i;
    }
    // The font belongs to the whole application and would otherwise carry over into later tests.
    QApplication::setFont(original);
    EXPECT_GT(widths[1], widths[0]);
}
