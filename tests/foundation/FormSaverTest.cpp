/*
 * Checks how a window's position is kept in the registry and brought back. The first tests cover
 * the pure geometry rules with fixed rectangles; the others drive a saver on a real window through
 * Save, Load and changes of the window state. SELFIX_REGISTRY points the registry at a file in
 * each test's temporary folder, so values pass from one window to the next within a test but not
 * between tests. The work area is fixed as well, which keeps the results independent of the
 * screen.
 */
#include "foundation/FormSaver.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using FormSaverRules::KeepOnScreen;
using FormSaverRules::NearestWorkArea;

TEST(FormSaverRules, KeepOnScreenTable) {
    const QRect w(0, 0, 1280, 1000);      // a work area at the top-left of the desktop
    const QRect lower(0, 200, 1280, 800); // one that starts 200 pixels down
    struct Case {
        const char* name;
        QRect area;
        QRect bounds;
        QRect expected;
    };
    // Rectangles are left, top, width, height. A window moves just far enough to fit: left 2000
    // becomes 1280 - 400 = 880, and top 900 becomes 1000 - 300 = 700. One that is too large takes
    // the area's edge and size in that direction only, so 900 high on the lower area becomes 800
    // at top 200.
    const Case cases[] = {
        {"inside stays", w, {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"above and left move in", w, {-50, -20, 400, 300}, {0, 0, 400, 300}},
        {"wholly right: right edge meets the work area's",
         w,
         {2000, 100, 400, 300},
         {880, 100, 400, 300}},
        {"below moves up", w, {100, 900, 400, 300}, {100, 700, 400, 300}},
        {"taller than the work area: its top and height",
         w,
         {100, 50, 400, 1500},
         {100, 0, 400, 1000}},
        {"wider than the work area: its left and width",
         w,
         {-10, 10, 1500, 300},
         {0, 10, 1280, 300}},
        {"taller on a lower work area gets its height, not its bottom",
         lower,
         {10, 250, 400, 900},
         {10, 200, 400, 800}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepOnScreen(c.bounds, c.area), c.expected) << c.name;
}

TEST(FormSaverRules, NearestMonitor) {
    const QRect left(0, 0, 1000, 800), right(1000, 0, 1000, 800);
    // The window spans 900 to 1200, 100 pixels on the left area and 200 on the right, so the
    // larger share wins. Without any overlap the closest area is taken, and an empty list gives a
    // null rectangle.
    EXPECT_EQ(NearestWorkArea({900, 10, 300, 300}, {left, right}), right); // more on the right
    EXPECT_EQ(NearestWorkArea({100, 10, 300, 300}, {left, right}), left);
    EXPECT_EQ(NearestWorkArea({2500, 100, 100, 100}, {left, right}), right); // on none
    EXPECT_EQ(NearestWorkArea({-900, 100, 100, 100}, {left, right}), left);
    EXPECT_TRUE(NearestWorkArea({0, 0, 1, 1}, {}).isNull());
}

class FormSaver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Must be set before the first registry access of the test, since windows and ReadValue
        // both go through it.
        qputenv("SELFIX_REGISTRY", dir_.filePath("registry.reg").toUtf8());
    }
    void TearDown() override { qunsetenv("SELFIX_REGISTRY"); }

    std::unique_ptr<QWidget> MakeWindow() {
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle("Selfix Guide");
        window->setGeometry(50, 60, 500, 400);
        return window;
    }
    TFormSaver* MakeSaver(QWidget* window) {
        auto* saver = new TFormSaver(window);
        // Leaves saving and loading to the explicit calls of the test; the one test of the
        // automatic mode turns it on again.
        saver->SetAutomatic(false);
        saver->SetPath(kPath);
        saver->SetKey("MainForm");
        saver->SetWorkAreaSource([] { return QList<QRect>{QRect(0, 0, 1280, 1000)}; });
        return saver;
    }
    int ReadValue(const QString& name) {
        TRegistry registry;
        // The path ends with a backslash, so the key name can follow it directly.
        EXPECT_TRUE(registry.OpenKeyReadOnly(QString(kPath) + "MainForm"));
        return registry.ReadInteger(name);
    }

    static constexpr const char* kPath =
        "Software\\Orvane Technologies, Inc.\\Selfix Guide\\Position\\";
    QTemporaryDir dir_;
};

TEST_F(FormSaver, Defaults) {
    auto window = MakeWindow();
    TFormSaver saver(window.get());
    EXPECT_TRUE(saver.Automatic());
    EXPECT_TRUE(saver.DefaultMaximized());
    EXPECT_TRUE(saver.KeepOnScreen());
    // Without SetKey the key is the window's title.
    EXPECT_EQ(saver.Key(), "Selfix Guide");
    EXPECT_EQ(saver.Path(), "Software\\MyCompany\\MyApplication\\Position\\");
    EXPECT_EQ(saver.RootKey(), HKEY_CURRENT_USER);
}

TEST_F(FormSaver, WithoutAKeyTheWindowComesUpMaximized) {
    auto window = MakeWindow();
    TFormSaver* saver = MakeSaver(window.get());
    saver->Load();
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(saver->IsMaximized());
    EXPECT_EQ(saver->SavedBounds(), QRect(50, 60, 500, 400)); // the design-time bounds
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKeyReadOnly(QString(kPath) + "MainForm")); // Load creates nothing
}

TEST_F(FormSaver, SavesAndRestoresNormalBoundsKeptOnScreen) {
    auto window = MakeWindow();
    window->show();
    TFormSaver* saver = MakeSaver(window.get());
    // The right edge lies at 1100 + 400 = 1500, beyond the area's 1280. Save stores the position
    // as it is; the correction to 880 happens on loading, so it follows the work area of that
    // moment.
    window->setGeometry(1100, 120, 400, 300); // partly right of the work area
    saver->Save();
    EXPECT_EQ(ReadValue("Left"), 1100);
    EXPECT_EQ(ReadValue("Top"), 120);
    EXPECT_EQ(ReadValue("Width"), 400);
    EXPECT_EQ(ReadValue("Height"), 300);
    EXPECT_EQ(ReadValue("Maximized"), 0);

    auto second = MakeWindow();
    second->show();
    TFormSaver* loader = MakeSaver(second.get());
    loader->Load();
    EXPECT_FALSE(second->isMaximized());
    EXPECT_EQ(second->geometry(), QRect(880, 120, 400, 300));
}

TEST_F(FormSaver, MaximizedRestoreReturnsToTheSavedNormalBoundsOnce) {
    {
        auto window = MakeWindow();
        window->show();
        TFormSaver* saver = MakeSaver(window.get());
        window->setGeometry(200, 150, 600, 450);
        // Maximizing must not overwrite the remembered normal bounds, which are what Save writes
        // beside the Maximized flag.
        window->showMaximized();
        EXPECT_TRUE(saver->IsMaximized());
        EXPECT_EQ(saver->SavedBounds(), QRect(200, 150, 600, 450));
        saver->Save();
        EXPECT_EQ(ReadValue("Maximized"), 1);
        EXPECT_EQ(ReadValue("Left"), 200);
        EXPECT_EQ(ReadValue("Width"), 600);
    }
    auto window = MakeWindow();
    TFormSaver* saver = MakeSaver(window.get());
    // Loading comes before showing, so the window appears maximized at once.
    saver->Load();
    window->show();
    EXPECT_TRUE(window->isMaximized());
    // Minimizing and restoring a maximized window leaves it maximized in the saver's flags.
    window->showMinimized();
    EXPECT_TRUE(saver->WasMinimized());
    window->showMaximized();
    EXPECT_TRUE(saver->IsMaximized());
    EXPECT_FALSE(saver->WasMinimized());
    // The first return to normal takes the bounds from the registry, not the 50, 60, 500, 400 this
    // window was made with, and clears FirstRestore.
    window->showNormal();
    EXPECT_FALSE(saver->IsMaximized());
    EXPECT_FALSE(saver->FirstRestore());
    EXPECT_EQ(window->geometry(), QRect(200, 150, 600, 450));
    // Later restores are the system's.
    window->setGeometry(10, 20, 300, 200);
    // If the saver still applied its stored bounds, the window would go back to 200, 150 instead
    // of 10, 20.
    window->showMaximized();
    window->showNormal();
    EXPECT_EQ(window->geometry().topLeft(), QPoint(10, 20));
}

TEST_F(FormSaver, AutomaticSavesOnClose) {
    auto window = MakeWindow();
    window->show();
    TFormSaver* saver = MakeSaver(window.get());
    saver->SetAutomatic(true);
    // ReadValue looks under the path with its closing backslash, so the value is found only if the
    // saver adds the missing one.
    saver->SetPath("Software\\Orvane Technologies, Inc.\\Selfix Guide\\Position"); // no "\"
    window->setGeometry(30, 40, 320, 240);
    window->close();
    EXPECT_EQ(ReadValue("Width"), 320);
}

TEST_F(FormSaver, UnreadableValuesFallBackToTheDefaults) {
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(QString(kPath) + "MainForm", true));
        // Each value falls back on its own: Left is read as 70, the unreadable Top keeps the
        // window's 60, and the absent Width and Height keep 500 and 400.
        registry.WriteString("Top", "not a number");
        registry.WriteInteger("Left", 70);
        registry.WriteInteger("Maximized", 0);
    }
    auto window = MakeWindow();
    window->show();
    TFormSaver* saver = MakeSaver(window.get());
    saver->Load();
    EXPECT_EQ(window->geometry(), QRect(70, 60, 500, 400));
}

} // namespace
