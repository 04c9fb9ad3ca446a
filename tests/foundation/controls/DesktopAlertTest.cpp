/*
 * Checks desktop alerts in two layers: the pure rules for opacity, timing, position and naming,
 * then whole alerts driven through the fixture. The fixture hands the alert a fake clock, a fixed
 * 800 by 600 work area and a cursor held in a member, so no test waits in real time or depends on
 * the screen. Each scenario queues notices with ShowAlert, moves the clock or sends mouse events,
 * and then reads the window. The exact times rest on one fade step every 10 ms and a pause of 210
 * ms between notices.
 */
#include "ControlsTestSupport.h"

#include "foundation/controls/cxCloseButton.h"
#include "foundation/controls/cxDesktopAlert.h"
#include "foundation/controls/cxOfficeGizmo.h"

#include <gtest/gtest.h>

namespace {

using namespace cxDesktopAlertRules;

TEST(DesktopAlertRules, AlphaAndDisplayTime) {
    struct Case {
        int duration, transparency, alpha, interval;
    };
    // The alpha is 255 scaled by the opacity and rounded down: 10 percent transparency gives
    // 229.5, so 229. Each interval is the duration in milliseconds less 51 for each percent of
    // opacity, the share of both fades: 15000 - 51 * 90 = 10410. Short durations go negative, as
    // 1000 - 4590 = -3590, and are not clamped here.
    const Case cases[] = {
        {15, 10, 229, 10410}, {7, 20, 204, 2920}, {5, 0, 255, -100}, {1, 10, 229, -3590}};
    for (const Case& c : cases) {
        EXPECT_EQ(TargetAlpha(c.transparency), c.alpha) << c.transparency;
        EXPECT_EQ(DisplayInterval(c.duration, c.transparency), c.interval) << c.duration;
    }
}

TEST(DesktopAlertRules, WindowPositionInTheWorkArea) {
    const QRect area(100, 30, 1000, 700); // a panel at the top and one at the left
    const QSize w(329, 74);
    struct Case {
        TcxDAPosition position;
        QPoint expected;
    };
    // Right and bottom come from the full extent: 100 + 1000 - 329 = 771 and 30 + 700 - 74 = 656.
    // In the centre, half the odd width is rounded down before it is subtracted: 600 - 164 = 436.
    // The custom point is returned as given, although (12, 34) lies left of this area.
    const Case cases[] = {
        {apTopLeft, {100, 30}},      {apTopRight, {771, 30}}, {apBottomLeft, {100, 656}},
        {apBottomRight, {771, 656}}, {apCenter, {436, 343}},  {apCustom, {12, 34}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowPosition(c.position, area, w, 12, 34), c.expected) << c.position;
}

TEST(DesktopAlertRules, DraggingStaysInsideTheWorkArea) {
    const QRect area(0, 0, 800, 600);
    // The furthest allowed corner is the area less the window size, 800 - 329 = 471 and 600 - 74 =
    // 526. A window already inside is not moved.
    EXPECT_EQ(KeepInside(QRect(700, 550, 329, 74), area).topLeft(), QPoint(471, 526));
    EXPECT_EQ(KeepInside(QRect(-50, -20, 329, 74), area).topLeft(), QPoint(0, 0));
    EXPECT_EQ(KeepInside(QRect(10, 20, 329, 74), area).topLeft(), QPoint(10, 20));
}

TEST(DesktopAlertRules, ItemNamesTakeTheSmallestFreeNumber) {
    EXPECT_EQ(UniqueItemName("cxDAAlert", {}), "cxDAAlert1");
    // Gaps are filled before the numbering goes on, so with 1 and 3 taken the answer is 2, not 4.
    EXPECT_EQ(UniqueItemName("cxDAAlert", {"cxDAAlert1", "cxDAAlert3"}), "cxDAAlert2");
    EXPECT_EQ(UniqueItemName("cxDAButton", {"cxDAButton2"}), "cxDAButton1");
}

class DesktopAlert : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        TcxDAEnvironment environment;
        environment.timers = &clock_;
        environment.primaryWorkArea = [] { return QRect(0, 0, 800, 600); };
        environment.workAreaAt = [](QPoint) { return QRect(0, 0, 800, 600); };
        // The cursor is read on each call, so a test can move it at any time by assigning cursor_.
        environment.cursorPos = [this] { return cursor_; };
        // Unlike the cursor, this value is passed on here, so a test that changes layered_ has to
        // call SetUp again to get an alert that uses it.
        environment.layeredWindows = layered_;
        alert_ = std::make_unique<TcxDesktopAlert>(environment, nullptr);
        alert_->SetDuration(15);
        alert_->SetTransparency(10);
    }

    TcxAlertForm* Window() const { return alert_->AlertWindow(); }
    QWidget* VisibleCloseButton() const {
        return Window()->CrossCloseButton()->isVisible()
                   ? static_cast<QWidget*>(Window()->CrossCloseButton())
                   : static_cast<QWidget*>(Window()->PanelCloseButton());
    }
    // Both events go straight to the widget at its default point, without moving cursor_.
    void Click(QWidget* widget) {
        SendPress(widget);
        SendRelease(widget);
    }

    FakeTimerSource clock_;
    QPoint cursor_{-100, -100};
    bool layered_ = true;
    // Declared last so that it is destroyed first, while the clock and cursor it refers to still
    // exist.
    std::unique_ptr<TcxDesktopAlert> alert_;
};

TEST_F(DesktopAlert, FadesInStaysAndFadesOutOnTime) {
    EXPECT_EQ(alert_->ShowAlert(0, "Update", "A new version is available."), 0);
    ASSERT_TRUE(Window());
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Window()->Alpha(), 0);
    EXPECT_EQ(Window()->pos(), QPoint(800 - 329, 600 - 74));
    // At 10 ms a step the alpha equals the elapsed time divided by 10, so 2280 ms gives 228, one
    // short of the target that starts the display time.
    clock_.Advance(2280);
    EXPECT_EQ(Window()->Alpha(), 228);
    EXPECT_FALSE(Window()->DisplayTimerActive());
    clock_.Advance(10); // alpha 229 arrives after 230 steps of 10 ms
    EXPECT_EQ(Window()->Alpha(), 229);
    EXPECT_TRUE(Window()->DisplayTimerActive());
    EXPECT_EQ(Window()->DisplayInterval(), 10410);
    clock_.Advance(10409);
    EXPECT_EQ(Window()->Alpha(), 229);
    clock_.Advance(1); // the display time is over: the fade-out starts from 229
    EXPECT_FALSE(Window()->DisplayTimerActive());
    clock_.Advance(10);
    EXPECT_EQ(Window()->Alpha(), 228);
    // The fade-out starts at 2290 + 10410 = 12700 and needs 2290 ms to reach 0, at 14990. The
    // window is still shown then and is hidden one step later, which makes the total exactly
    // 15000.
    clock_.Advance(14990 - clock_.Now());
    EXPECT_EQ(Window()->Alpha(), 0);
    EXPECT_TRUE(Window()->isVisible());
    clock_.Advance(10);
    EXPECT_FALSE(Window()->isVisible());
    EXPECT_EQ(clock_.Now(), 15000);
    // The fade-out did not start the display time again: nothing happens later.
    clock_.Advance(60000);
    EXPECT_FALSE(Window()->isVisible());
    EXPECT_EQ(alert_->QueueCount(), 0);
}

TEST_F(DesktopAlert, QueuedNoticeFollowsAfterThePause) {
    EXPECT_EQ(alert_->ShowAlert(0, "First", "one"), 0);
    EXPECT_EQ(alert_->ShowAlert(0, "Second", "two"), 1);
    // This notice brings its own duration of 3 and transparency of 20, which replace the alert's
    // 15 and 10. Its index has no item behind it, yet it still takes the next place in the queue.
    EXPECT_EQ(alert_->ShowAlert(5, "Third", "three", 3, 20), 2);
    EXPECT_EQ(Window()->CaptionLabel()->Text(), "First");
    clock_.Advance(15000);
    EXPECT_FALSE(Window()->isVisible());
    clock_.Advance(209);
    EXPECT_FALSE(Window()->isVisible());
    clock_.Advance(1);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Window()->CaptionLabel()->Text(), "Second");
    // The notice on screen still counts, so Second and Third make 2.
    EXPECT_EQ(alert_->QueueCount(), 2);
    clock_.Advance(15000 + 210);
    EXPECT_EQ(Window()->CaptionLabel()->Text(), "Third");
    // 3 seconds less 51 * 80 leaves -1080: the two fades alone take longer than the requested
    // duration.
    EXPECT_EQ(Window()->DisplayInterval(), 3000 - 4080);
}

TEST_F(DesktopAlert, HoverStopsTheFadeAndKeepsTheWindow) {
    alert_->ShowAlert(0, "Update", "text");
    clock_.Advance(1000);
    EXPECT_EQ(Window()->Alpha(), 100);
    // The cursor has to be placed over the window as well, because the leave handling looks at its
    // position and not just at the event.
    cursor_ = Window()->geometry().center();
    SendEnter(Window()->Holder());
    EXPECT_EQ(Window()->Alpha(), 255);
    // The hover interrupted the fade-in at 100, before the display time had started, so no timer
    // is left that could close the window during the next minute.
    EXPECT_FALSE(Window()->Fader().IsRunning());
    clock_.Advance(60000);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Window()->Alpha(), 255);
    // Leaving while the cursor is still over the window (onto a child) changes nothing.
    SendLeave(Window()->SplitterBar());
    EXPECT_EQ(Window()->Alpha(), 255);
    cursor_ = QPoint(-100, -100);
    SendLeave(Window()->Holder());
    EXPECT_EQ(Window()->Alpha(), 229);
    EXPECT_TRUE(Window()->Fader().IsRunning()); // no display time left: the fade-out runs
    // From 229 the fade-out takes 229 steps to reach 0 and one more to hide the window, 2300 ms in
    // all.
    clock_.Advance(2300);
    EXPECT_FALSE(Window()->isVisible());
}

TEST_F(DesktopAlert, HoverDuringTheDisplayTimeWaitsForTheTimer) {
    alert_->ShowAlert(0, "Update", "text");
    // The fade-in ended at 2290, so the display timer is running here and will end at 12700, well
    // within the 20000 ms that follow.
    clock_.Advance(3000);
    SendEnter(Window()->Holder());
    clock_.Advance(20000); // the display time ends while the mouse is inside: no fade
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Window()->Alpha(), 255);
    // cursor_ was never moved over the window, so this leave counts as a real one and the
    // postponed fade-out starts now.
    SendLeave(Window()->Holder());
    clock_.Advance(2300);
    EXPECT_FALSE(Window()->isVisible());
}

TEST_F(DesktopAlert, CloseButtonDuringTheFadeInAdvancesTheQueue) {
    alert_->ShowAlert(0, "First", "one");
    alert_->ShowAlert(0, "Second", "two");
    clock_.Advance(500);
    Click(VisibleCloseButton());
    // Closing by the button hides the window at once, without a fade-out, but the usual 210 ms
    // pause still comes before the next notice.
    EXPECT_FALSE(Window()->isVisible());
    EXPECT_FALSE(Window()->Fader().IsRunning());
    clock_.Advance(210);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Window()->CaptionLabel()->Text(), "Second");
    EXPECT_EQ(Window()->Alpha(), 0);
    // Only the second notice is left; its own fade runs to the end and the queue empties.
    clock_.Advance(15000 + 210);
    EXPECT_EQ(alert_->QueueCount(), 0);
}

TEST_F(DesktopAlert, LabelsRunTheClickActionOnlyWhenItHasOne) {
    TcxDAAlert* item = alert_->AddAlert();
    EXPECT_EQ(item->DisplayName(), "cxDAAlert1");
    EXPECT_EQ(alert_->AddAlert()->DisplayName(), "cxDAAlert2");
    alert_->ShowAlert(1, "No action", "text");
    SendEnter(Window()->TextLabel());
    // Item 1 has no click handler, so its labels neither light up nor close the window when
    // clicked.
    EXPECT_FALSE(Window()->TextLabel()->Hover());
    Click(Window()->TextLabel());
    EXPECT_TRUE(Window()->isVisible());
    Click(VisibleCloseButton());
    clock_.Advance(210);

    QObject* clickedBy = nullptr;
    QObject::connect(item, &TcxDAAlert::OnClick, [&](QObject* sender) { clickedBy = sender; });
    alert_->ShowAlert(0, "With action", "text");
    clock_.Advance(300);
    SendEnter(Window()->CaptionLabel());
    EXPECT_TRUE(Window()->CaptionLabel()->Hover());
    // The two labels light up together although the mouse entered only the caption.
    EXPECT_TRUE(Window()->TextLabel()->Hover());
    Click(Window()->CaptionLabel());
    EXPECT_FALSE(Window()->isVisible());
    // The handler receives the label that was clicked, not the item, so it can tell where the
    // click came from.
    EXPECT_EQ(clickedBy, Window()->CaptionLabel());
}

TEST_F(DesktopAlert, ItemsFollowTheirActionOnEveryChange) {
    TcxDAAlert* item = alert_->AddAlert();
    TcxDAButton* button = alert_->AddButton();
    // The actions are locals and are destroyed before the fixture's alert, so the items outlive
    // them.
    QAction action("Update");
    action.setProperty("ImageIndex", 1);
    action.setToolTip("Download the update");
    item->SetAction(&action);
    button->SetAction(&action);
    EXPECT_EQ(item->ImageIndex(), 1);
    EXPECT_EQ(button->Hint(), "Download the update");
    // An action without an execute handler gives no click handler.
    EXPECT_FALSE(item->HasClickHandler());
    // Changing a dynamic property does not emit QAction::changed, but setting the tooltip does.
    // The index therefore goes first, so that it already holds 2 when the items copy the action.
    action.setProperty("ImageIndex", 2);
    action.setToolTip("Download the update now"); // a change of the action copies it again
    EXPECT_EQ(item->ImageIndex(), 2);
    EXPECT_EQ(button->ImageIndex(), 2);
    EXPECT_EQ(button->Hint(), "Download the update now");
    int runs = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++runs; });
    // The answer changes as soon as the action gains a receiver, with no new SetAction call in
    // between.
    EXPECT_TRUE(item->HasClickHandler());
    item->Click(nullptr);
    EXPECT_EQ(runs, 1);
    // Another action replaces the first: changes of the first are no longer followed.
    QAction other("Other");
    other.setProperty("ImageIndex", 0);
    item->SetAction(&other);
    action.setProperty("ImageIndex", 3);
    action.setToolTip("changed");
    // The index of the second action stays in place even though the first one has just signalled a
    // change.
    EXPECT_EQ(item->ImageIndex(), 0);
}

TEST_F(DesktopAlert, AnIndexOutsideTheListQueuesAPlainNotice) {
    auto images = MakeGlyphList(32, 2);
    alert_->SetImages(images.get());
    alert_->AddAlert()->SetImageIndex(1);
    // Only item 0 exists, and it has image 1. An icon index of -1 shows that index 7 does not fall
    // back to that item.
    alert_->ShowAlert(7, "Caption", "Text");
    EXPECT_EQ(Window()->Icon()->ImageIndex(), -1);
    EXPECT_FALSE(Window()->OptionsButtonPanel()->isVisible());
    EXPECT_EQ(Window()->CaptionLabel()->Text(), "Caption");
}

TEST_F(DesktopAlert, SmallButtonsFollowTheAlertsMask) {
    auto buttonImages = MakeGlyphList(16, 4);
    alert_->SetButtonImages(buttonImages.get());
    for (int i = 0; i < 4; ++i)
        alert_->AddButton()->SetImageIndex(i);
    int clicked = -1;
    QObject::connect(alert_->Button(2), &TcxDAButton::OnClick, [&] { clicked = 2; });
    TcxDAAlert* item = alert_->AddAlert();
    // Each bit selects the button of the same index, so 0b0101 shows buttons 0 and 2.
    item->SetButtons(0b0101);
    item->SetOptionsButton(true);
    alert_->ShowAlert(0, "Caption", "Text");
    const auto buttons = Window()->SmallButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->ImageIndex(), 0);
    EXPECT_EQ(buttons[1]->ImageIndex(), 2);
    // Hidden buttons leave no gap: button 2 takes the second place, at 18, and two places of 18
    // make the bar 36 wide.
    EXPECT_EQ(buttons[1]->x(), 18);
    EXPECT_EQ(Window()->ButtonBar()->width(), 36);
    EXPECT_TRUE(Window()->OptionsButtonPanel()->isVisible());
    Click(buttons[1]);
    EXPECT_EQ(clicked, 2);
}

TEST_F(DesktopAlert, DraggingKeepsTheWindowInTheWorkArea) {
    alert_->ShowAlert(0, "Caption", "Text");
    const QPoint start = Window()->pos();
    Window()->HandleDragStart({500, 550});
    Window()->HandleDragMove({400, 500});
    // The window moves by the cursor's distance from the point where the drag began: (400, 500)
    // less (500, 550) is (-100, -50).
    EXPECT_EQ(Window()->pos(), start + QPoint(-100, -50));
    Window()->HandleDragMove({-2000, -2000}); // far beyond the top-left corner
    EXPECT_EQ(Window()->pos(), QPoint(0, 0));
    Window()->HandleDragMove({5000, 5000});
    EXPECT_EQ(Window()->pos(), QPoint(800 - 329, 600 - 74));
    Window()->HandleDragEnd();
    // Ending the drag outside the window starts the fade-out, as leaving it does.
    EXPECT_EQ(Window()->Alpha(), 229);
    EXPECT_TRUE(Window()->Fader().IsRunning());
}

TEST_F(DesktopAlert, TextsAreShownAsPlainText) {
    alert_->ShowAlert(0, "<b>Bold</b> &amp;", "<a href='x'>link</a>");
    EXPECT_EQ(Window()->CaptionLabel()->Text(), "<b>Bold</b> &amp;");
    const QFontMetrics metrics(Window()->CaptionLabel()->font());
    // The label is as wide as the raw string with its tags. Interpreted as markup, the text would
    // be only "Bold &" and much narrower.
    EXPECT_EQ(Window()->CaptionLabel()->width(), metrics.horizontalAdvance("<b>Bold</b> &amp;"));
}

TEST_F(DesktopAlert, WithoutBlendingTheWindowIsOpaqueForTwiceTheTime) {
    layered_ = false;
    // Builds a second alert, as the one made before the test body still has blending switched on.
    SetUp();
    alert_->ShowAlert(0, "Caption", "Text");
    EXPECT_EQ(Window()->Alpha(), 255);
    EXPECT_TRUE(Window()->DisplayTimerActive());
    // With no fades to wait for, the timer runs from the start for 2 * 10410 = 20820 ms, and the
    // window then disappears in one step.
    clock_.Advance(2 * 10410 - 1);
    EXPECT_TRUE(Window()->isVisible());
    clock_.Advance(1);
    EXPECT_FALSE(Window()->isVisible());
}

TEST_F(DesktopAlert, OnAPlatformThatCannotBlendTheDesktopAlertNeverAsksForOpacity) {
    // The tests run offscreen: its windows take no opacity, and every attempt prints a warning.
    if (PlatformBlendsWindows(QGuiApplication::platformName()))
        GTEST_SKIP() << "The platform blends windows.";
    // A Qt message handler is a plain function pointer, so its lambda cannot capture; a static
    // list is still reachable from it. The list outlives the test and is cleared in case the test
    // is repeated in the same process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler old =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && text.contains(QLatin1String("opacity")))
                warnings << text;
        });
    TcxDAEnvironment desktop = TcxDAEnvironment::Desktop();
    desktop.timers = &clock_;
    auto alert = std::make_unique<TcxDesktopAlert>(desktop, nullptr);
    alert->SetDuration(5);
    alert->ShowAlert(0, "Caption", "Text");
    ASSERT_TRUE(alert->AlertWindow());
    EXPECT_EQ(alert->AlertWindow()->Alpha(), 255);
    // A duration of 5 gives at most 5000 ms of display time, or 10000 when doubled, so 20000 is
    // enough whatever the default transparency.
    clock_.Advance(20000);
    EXPECT_FALSE(alert->AlertWindow()->isVisible());
    // The alert is destroyed while the handler is still installed, so that a warning printed
    // during its destruction is counted too.
    alert.reset();
    qInstallMessageHandler(old);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    EXPECT_FALSE(desktop.layeredWindows);
}

} // namespace
