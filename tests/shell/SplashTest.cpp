/*
 * Checks how the splash window fits its texts and shows its progress. The font search is tried on
 * its own first, against a given width and height; then the whole window is built at two
 * application font sizes and a picture of each is saved. The application font belongs to the whole
 * process, so it is set before each window is made and put back at the end.
 */
#include "shell/mainwindow/fSplash.h"
#include "shell/mainwindow/uImageLists.h"
#include "tests/support/TestApplication.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

QString ShotPath(const QString& name) {
    const QString folder = QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/screenshots");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

TEST(SplashTest, NameFontShrinksToFitAndStopsAtTheFloor) {
    TestApplication();
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSize(18);
    const QString shortName = QStringLiteral("Loading Selfix Guide");
    const QString longName = QStringLiteral(
        "Loading Selfix Guide Professional Installer Edition for Mobile Electronics");
    EXPECT_EQ(FitFontPointSize(font, shortName, 241, 65), 18);
    const int shrunk = FitFontPointSize(font, longName, 241, 65);
    EXPECT_LT(shrunk, 18);
    EXPECT_GT(shrunk, 6);
    // Measures the wrapped text independently at the size found. The rectangle is far taller than
    // needed, so the height that comes back is the text's full height.
    QFont fitted = font;
    fitted.setPointSize(shrunk);
    EXPECT_LE(QFontMetrics(fitted)
                  .boundingRect(QRect(0, 0, 241, 10000), Qt::TextWordWrap, longName)
                  .height(),
              65);
    // A text that never fits ends at the floor.
    EXPECT_EQ(FitFontPointSize(font, QString(400, QLatin1Char('W')), 241, 5), 6);
    // A box without any size goes straight to the floor, which the last argument raises to 9 here.
    EXPECT_EQ(FitFontPointSize(font, longName, 0, 0, 9), 9);
}

TEST(SplashTest, ProgressOnlyGrowsAndTheWindowHoldsItsTextsAtBothFonts) {
    TestApplication();
    UseDefaultIconTheme();
    const QFont original = QApplication::font();
    for (const double points : {9.0, 13.5}) {
        QFont font = original;
        font.setPointSizeF(points);
        QApplication::setFont(font);
        TSplashForm splash;
        EXPECT_EQ(splash.ProgressBar()->value(), 10);
        EXPECT_EQ(splash.ProgressLabel()->text(), QStringLiteral("Loading application..."));
        splash.SetProgress(45);
        // A lower value after a higher one is ignored, so the bar stays at 45.
        splash.SetProgress(30);
        EXPECT_EQ(splash.ProgressBar()->value(), 45);
        splash.SetProgressText(QStringLiteral("Loading data settings..."));
        splash.show();
        EXPECT_GE(splash.width(), 393);
        EXPECT_GE(splash.height(), 182);
        // A label smaller than its size hint would cut off its text at the larger font.
        EXPECT_GE(splash.ProgressLabel()->height(), splash.ProgressLabel()->sizeHint().height());
        EXPECT_GE(splash.CopyrightLabel()->width(), splash.CopyrightLabel()->sizeHint().width());
        EXPECT_TRUE(splash.CopyrightLabel()->text().contains(QStringLiteral("Quellbrook, Inc.")));
        splash.grab().save(ShotPath(QStringLiteral("splash-%1pt").arg(points)));
    }
    QApplication::setFont(original);
}

} // namespace
