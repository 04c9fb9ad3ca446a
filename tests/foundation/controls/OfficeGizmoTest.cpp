/*
 * Checks the layout arithmetic, painter choice, drawing and mouse handling of the office gizmo and
 * the close button built beside it. The arithmetic tests pass plain numbers to free functions,
 * while the widget tests build controls, mostly on a magenta parent, and read back state or pixels
 * from a grab of that parent. The look lives on a shared root, so a test applies its look before
 * it grabs and the fixture resets the look afterwards. Mouse input goes straight to the control,
 * which lets a test read state or counters on the following line.
 */
#include "ControlsTestSupport.h"

#include "foundation/controls/cxCloseButton.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/controls/cxOfficeGizmoPainters.h"

#include "platform/widgets/dxOffice11.h"

#include <QAction>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// One row of the layout table. When image or caption is false, its expected point is left as {}
// and is not compared, so such a row checks just the part that is present.
struct LayoutCase {
    // Becomes the gtest parameter name through the lambda that closes the table, so it must be
    // unique within the suite and hold no spaces or punctuation.
    const char* name;
    TAlignment alignment;
    TcxImageAlignment imageAlignment;
    bool image;
    bool caption;
    QPoint imageAt;
    QPoint captionAt;
};

// A 200 x 40 area, insets 3 left and 5 right, a 16 x 16 image, a 50 x 14 caption, caption offset
// 8 and image offset 4.
class ContentLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ContentLayout, PlacesImageAndCaption) {
    const LayoutCase& c = GetParam();
    TcxOGContentParams p;
    p.width = 200;
    p.height = 40;
    p.leftInset = 3;
    p.rightInset = 5;
    p.hasImage = c.image;
    // An absent part gets size 0 as well as a false flag, so these rows do not cover a size left
    // over from a part that is switched off.
    p.imageWidth = c.image ? 16 : 0;
    p.imageHeight = c.image ? 16 : 0;
    p.hasCaption = c.caption;
    p.textWidth = c.caption ? 50 : 0;
    p.textHeight = c.caption ? 14 : 0;
    p.alignment = c.alignment;
    p.imageAlignment = c.imageAlignment;
    p.captionOffset = 8;
    p.imageOffset = 4;
    const TcxOGContentLayout layout = CalcOfficeGizmoContentLayout(p);
    if (c.image) {
        EXPECT_EQ(layout.image, c.imageAt);
    }
    if (c.caption) {
        EXPECT_EQ(layout.caption, c.captionAt);
    }
}

// On the left the image starts at 3 + 4 = 7 and the caption at 7 + 16 + 8 = 31, or at 3 + 8 = 11
// with no image before it. On the right the image starts at 200 - 5 - 4 - 16 = 175 and the caption
// at 175 - 8 - 50 = 117, or at 200 - 5 - 8 - 50 = 137 with no image after it. Across the height
// each part is centred by itself: (40 - 16) / 2 = 12 and (40 - 14) / 2 = 13.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentLayout,
    ::testing::Values(
        LayoutCase{"LeftImageLeft", taLeftJustify, iaLeft, true, true, {7, 12}, {31, 13}},
        LayoutCase{"LeftNoImage", taLeftJustify, iaLeft, false, true, {}, {11, 13}},
        LayoutCase{"LeftImageRight", taLeftJustify, iaRight, true, true, {175, 12}, {11, 13}},
        LayoutCase{"RightImageLeft", taRightJustify, iaLeft, true, true, {7, 12}, {137, 13}},
        LayoutCase{"RightImageRight", taRightJustify, iaRight, true, true, {175, 12}, {117, 13}},
        LayoutCase{"RightNoImage", taRightJustify, iaRight, false, true, {}, {137, 13}},
        // group 16 + 8 + 50 = 74 from 100 - 37 = 63; the insets are ignored
        LayoutCase{"CenterImageLeft", taCenter, iaLeft, true, true, {63, 12}, {87, 13}},
        // group 16 + 4 + 50 = 70 from 65
        LayoutCase{"CenterImageRight", taCenter, iaRight, true, true, {119, 12}, {65, 13}},
        LayoutCase{"CenterCaptionOnly", taCenter, iaLeft, false, true, {}, {75, 13}},
        LayoutCase{"CenterImageOnly", taCenter, iaLeft, true, false, {92, 12}, {}},
        // group 16 + 8 + 14 = 38 from 20 - 19 = 1
        LayoutCase{"Top", taCenter, iaTop, true, true, {92, 1}, {75, 25}},
        // group 16 + 4 + 14 = 34 from 3; caption first
        LayoutCase{"Bottom", taCenter, iaBottom, true, true, {92, 21}, {75, 3}},
        LayoutCase{"TopCaptionOnly", taCenter, iaTop, false, true, {}, {75, 13}}),
    [](const auto& info) { return std::string(info.param.name); });

// The checked ends fit a step of 4 that starts 17 before the middle: 50 - 17 = 33, and eight steps
// later 33 + 32 = 65 = 50 + 15. On the short axis the middle is halved with truncation, 7 / 2 = 3.
TEST(SplitterGrip, NineDotsOnTheLongerAxis) {
    TcxSplitterDot dots[9];
    CalcSplitterGripDots(QRect(0, 0, 100, 7), dots);
    EXPECT_EQ(dots[0].x, 50 - 17);
    EXPECT_EQ(dots[8].x, 50 + 15);
    EXPECT_EQ(dots[4].y, 3);
    // A tall area turns the row upright. Its left edge of 10 must be added to the halved width, 10
    // + 6 / 2 = 13, which a rectangle starting at zero would not reveal.
    CalcSplitterGripDots(QRect(10, 0, 6, 80), dots);
    EXPECT_EQ(dots[0].x, 13);
    EXPECT_EQ(dots[0].y, 40 - 17);
    EXPECT_EQ(dots[8].y, 40 + 15);
}

// Shared base of the widget tests. The magenta parent acts as a marker: where a grab still shows
// that colour, the control has left the pixel unpainted. Controls made with new are children of
// parent_ and are deleted with it.
class OfficeGizmo : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        parent_.setAutoFillBackground(true);
        QPalette palette = parent_.palette();
        palette.setColor(QPalette::Window, QColor(255, 0, 255));
        parent_.setPalette(palette);
        parent_.resize(200, 100);
    }
    // Looks are applied to the shared root, so without this reset the look of one test would still
    // be in force in the next.
    void TearDown() override { ResetLook(); }
    QWidget parent_;
};

// The setters clamp instead of rejecting the call, so code that reads the offsets back gets 0
// rather than a negative distance.
TEST_F(OfficeGizmo, NegativeOffsetsAreStoredAsZero) {
    TcxOfficeGizmo gizmo;
    gizmo.SetCaptionOffset(-3);
    gizmo.SetImageOffset(-1);
    EXPECT_EQ(gizmo.CaptionOffset(), 0);
    EXPECT_EQ(gizmo.ImageOffset(), 0);
}

// The plain QWidget between the two panels matters: the inner panel has to look past a parent that
// is no gizmo to find the outer one. It does so without being asked, as parent style is not
// switched on here.
TEST_F(OfficeGizmo, InnerPanelTakesTheOuterPanelsStyle) {
    TcxOfficeGizmo outer(&parent_);
    outer.SetPaintStyle(psOffice11);
    auto* middle = new QWidget(&outer);
    auto* inner = new TcxOfficeGizmo(middle);
    inner->SetPaintStyle(psOffice10);
    EXPECT_EQ(inner->EffectivePaintStyle(), psOffice11);
    EXPECT_EQ(dynamic_cast<TcxOGOffice11Painter*>(inner->GetPainter()) != nullptr, true);
    // The panel kept its own psOffice10 while the outer style was in force, so switching parent
    // style off brings it back without another SetPaintStyle.
    inner->SetParentStyle(false);
    EXPECT_EQ(inner->EffectivePaintStyle(), psOffice10);
    EXPECT_NE(dynamic_cast<TcxOGOffice10Painter*>(inner->GetPainter()), nullptr);
}

TEST_F(OfficeGizmo, PainterFollowsTheLookAndIsReusedOtherwise) {
    TcxOfficeGizmo gizmo(&parent_);
    ApplyLook(kGalleryLooks[2]); // ultra-flat: Office 10
    TcxOGCustomPainter* first = gizmo.GetPainter();
    EXPECT_EQ(first->Look(), TcxResolvedLook::Office10);
    // Compared while the look is unchanged. Do not use first beyond this point, since a change of
    // look makes GetPainter return a painter of another kind.
    EXPECT_EQ(gizmo.GetPainter(), first);
    TcxLookAndFeel::Root().SetKind(lfOffice11);
    EXPECT_EQ(gizmo.GetPainter()->Look(), TcxResolvedLook::Office11);
    // The kind is still lfOffice11, so a Skin result shows that a skin name outranks the kind.
    TcxLookAndFeel::Root().SetSkinName("Application");
    EXPECT_EQ(gizmo.GetPainter()->Look(), TcxResolvedLook::Skin);
    gizmo.SetPaintStyle(psStandard); // a skin counts only for psUseLookAndFeel
    EXPECT_EQ(gizmo.GetPainter()->Look(), TcxResolvedLook::Standard);
    TcxLookAndFeel::Root().SetSkinName("");
    gizmo.SetPaintStyle(psUseLookAndFeel);
    // Again the kind is lfOffice11, yet the result is Standard: native style outranks the kind as
    // well.
    TcxLookAndFeel::Root().SetNativeStyle(true);
    EXPECT_EQ(gizmo.GetPainter()->Look(), TcxResolvedLook::Standard);
}

// The gizmo does not own the list. It has to notice the destruction and drop its pointer, or the
// next paint would follow a dangling one.
TEST_F(OfficeGizmo, RemovingTheImageListClearsImages) {
    TcxOfficeGizmo gizmo;
    auto images = MakeGlyphList(16, 2);
    gizmo.SetImages(images.get());
    images.reset();
    EXPECT_EQ(gizmo.Images(), nullptr);
}

TEST_F(OfficeGizmo, DoubleClickWithOnlyOnClickFiresOnClick) {
    TcxOfficeGizmo gizmo(&parent_);
    gizmo.resize(40, 20);
    int clicks = 0;
    QObject::connect(&gizmo, &TcxControl::OnClick, [&] { ++clicks; });
    // Sent with no press and release before it, so the count comes from the double click event
    // alone. The same event is sent again below, once OnDblClick has a handler, and then no longer
    // reaches OnClick.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&gizmo, &dbl);
    EXPECT_EQ(clicks, 1);
    int doubles = 0;
    QObject::connect(&gizmo, &TcxControl::OnDblClick, [&] { ++doubles; });
    QCoreApplication::sendEvent(&gizmo, &dbl);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubles, 1);
}

// One handler per click: OnClick when it is assigned, else the action; a double click runs
// OnDblClick, else OnClick, never the action a second time.
struct ClickCase {
    const char* Name;
    bool OnClick, OnDblClick, Action;
    int SingleClicks, SingleActions;             // after one click
    // Totals for the whole sequence, first click included. With OnClick alone that is 1 + 1 = 2;
    // with OnDblClick and an action, the action runs once for the first click and OnDblClick once
    // for the second.
    int DoubleClicks, DoubleDbls, DoubleActions; // after a double click
};

TEST_F(OfficeGizmo, EachClickRunsOneHandler) {
    const ClickCase cases[] = {
        {"OnClick only", true, false, false, 1, 0, 2, 0, 0},
        {"action only", false, false, true, 0, 1, 0, 0, 1},
        {"OnClick and action", true, false, true, 1, 0, 2, 0, 0},
        {"OnDblClick and action", false, true, true, 0, 1, 0, 1, 1},
        {"all three", true, true, true, 1, 0, 1, 1, 0},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const bool twice : {false, true}) {
            // Built anew for each pass, because a connection or action left from the previous case
            // would change which handler is chosen.
            TcxOfficeGizmo gizmo(&parent_);
            gizmo.resize(40, 20);
            QAction action("Open");
            int clicks = 0, dbls = 0, actions = 0;
            if (c.OnClick)
                QObject::connect(&gizmo, &TcxControl::OnClick, [&] { ++clicks; });
            if (c.OnDblClick)
                QObject::connect(&gizmo, &TcxControl::OnDblClick, [&] { ++dbls; });
            if (c.Action) {
                QObject::connect(&action, &QAction::triggered, [&] { ++actions; });
                gizmo.SetAction(&action);
            }
            SendPress(&gizmo);
            SendRelease(&gizmo);
            if (twice) {
                // Qt reports the second press of a double click as MouseButtonDblClick, so the
                // full sequence is press, release, double click, release. The last release must
                // not count as one more click.
                QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&gizmo, &dbl);
                SendRelease(&gizmo);
                EXPECT_EQ(clicks, c.DoubleClicks);
                EXPECT_EQ(dbls, c.DoubleDbls);
                EXPECT_EQ(actions, c.DoubleActions);
            } else {
                EXPECT_EQ(clicks, c.SingleClicks);
                EXPECT_EQ(actions, c.SingleActions);
            }
        }
    }
}

TEST_F(OfficeGizmo, MouseStatesAndAutoCheck) {
    TcxOfficeGizmo gizmo(&parent_);
    gizmo.resize(40, 20);
    gizmo.SetAutoCheck(true);
    SendEnter(&gizmo);
    EXPECT_EQ(gizmo.MouseState(), omsHot);
    SendPress(&gizmo);
    EXPECT_EQ(gizmo.MouseState(), omsPressed);
    SendRelease(&gizmo);
    // The pointer is still over the control after the release, so the state falls back to hot and
    // not to normal. The same click has toggled Down through auto check.
    EXPECT_EQ(gizmo.MouseState(), omsHot);
    EXPECT_TRUE(gizmo.Down());
    SendLeave(&gizmo);
    EXPECT_EQ(gizmo.MouseState(), omsNormal);
}

TEST_F(OfficeGizmo, TransparentButtonAtRestDrawsOnlyItsContent) {
    ApplyLook(kGalleryLooks[3]); // Office 11
    auto* button = new TcxOfficeGizmo(&parent_);
    button->SetKind(gkButton);
    button->SetTransparent(true);
    // The button covers x 10 to 69 and y 10 to 33 of the parent, so (10, 10) is its corner and
    // (40, 20) lies well inside. No caption or image is set, so the inner pixel shows bare
    // background.
    button->setGeometry(10, 10, 60, 24);
    parent_.show();
    const QImage rest = parent_.grab().toImage();
    EXPECT_EQ(rest.pixelColor(10, 10).rgb(), QColor(255, 0, 255).rgb()); // no border
    EXPECT_EQ(rest.pixelColor(40, 20).rgb(), QColor(255, 0, 255).rgb()); // no background
    SendEnter(button);
    const QImage hot = parent_.grab().toImage();
    EXPECT_EQ(hot.pixelColor(10, 10).rgb(), QColor(dxOffice11Colors().selectionBorder).rgb());
    EXPECT_EQ(hot.pixelColor(40, 20).rgb(), QColor(dxOffice11Colors().hot).rgb());
    parent_.hide();
}

TEST_F(OfficeGizmo, SkinButtonShowsTheParentAroundItsRoundedFace) {
    const QRgb parentColour = QColor(255, 0, 255).rgb();
    auto* button = new TcxOfficeGizmo(&parent_);
    button->SetKind(gkButton);
    button->setGeometry(10, 10, 60, 24);
    parent_.show();
    // Both orders are tried because a button that has already painted in another look could keep
    // settings from it that fill the corner.
    for (const bool skinFirst : {true, false}) {
        SCOPED_TRACE(skinFirst ? "skin before the button" : "skin after the button");
        ResetLook();
        if (skinFirst) {
            ApplyLook(kGalleryLooks[5]);
        } else {
            ApplyLook(kGalleryLooks[3]);
            // Shows that Office 11 does paint this corner, so the match with the parent colour
            // after the switch means something. The grab also makes the button paint once before
            // the skin arrives.
            EXPECT_NE(parent_.grab().toImage().pixel(10, 10), parentColour); // Office 11 frame
            ApplyLook(kGalleryLooks[5]);
        }
        EXPECT_EQ(parent_.grab().toImage().pixel(10, 10), parentColour);
    }
    parent_.hide();
}

TEST_F(OfficeGizmo, PaintColorReplacesOnlyTheBackground) {
    ApplyLook(kGalleryLooks[3]);
    auto* panel = new TcxOfficeGizmo(&parent_);
    panel->SetPaintColor(true);
    panel->SetColor(QColor(10, 200, 30));
    panel->setGeometry(0, 0, 50, 20);
    parent_.show();
    // In the 50 x 20 panel (25, 10) is the middle and (0, 10) the left edge, so the two pixels
    // tell the custom fill from the frame, which keeps its look colour.
    const QImage image = parent_.grab().toImage();
    EXPECT_EQ(image.pixelColor(25, 10).rgb(), QColor(10, 200, 30).rgb());
    EXPECT_EQ(image.pixelColor(0, 10).rgb(), QColor(dxOffice11Colors().frame).rgb());
    parent_.hide();
}

TEST_F(OfficeGizmo, ChildAreaShrinksByBordersAndMargins) {
    TcxOfficeGizmo gizmo;
    gizmo.SetBorderWidth(2);
    gizmo.SetBorders(bLeft | bBottom);
    gizmo.SetMargin(5);
    gizmo.SetMargins(mLeft | mTop);
    // Margins are in the order left, top, right, bottom, and a side counts just what is enabled
    // for it: left 2 + 5 = 7, top 5 from the margin, right 0, bottom 2 from the border.
    EXPECT_EQ(gizmo.contentsMargins(), QMargins(7, 5, 0, 2));
    gizmo.SetShowBorder(false);
    EXPECT_EQ(gizmo.contentsMargins(), QMargins(5, 5, 0, 0));
}

TEST_F(OfficeGizmo, ActionCarriesCheckedAndImageIndex) {
    TcxOfficeGizmo gizmo(&parent_);
    QAction action("Print");
    action.setCheckable(true);
    action.setChecked(true);
    // QAction has no image index of its own, so it travels as a dynamic property. It is set before
    // SetAction so that it is there to be read on assignment.
    action.setProperty("ImageIndex", 3);
    gizmo.SetAction(&action);
    EXPECT_TRUE(gizmo.Down());
    EXPECT_EQ(gizmo.ImageIndex(), 3);
    EXPECT_EQ(gizmo.Caption(), "Print");
    // A change made after the assignment has to reach the gizmo too, so copying the state once in
    // SetAction would not be enough.
    action.setChecked(false);
    EXPECT_FALSE(gizmo.Down());
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    gizmo.resize(30, 20);
    // Nothing is connected to OnClick, so the click goes to the action.
    SendPress(&gizmo);
    SendRelease(&gizmo);
    EXPECT_EQ(triggered, 1);
}

// --- close button ---

TEST(CloseButtonRules, GlyphOriginByIntegerHalving) {
    // The points fit halving width - 8 and height - 7 with the remainder dropped: 17 x 18 gives 9
    // / 2 = 4 and 11 / 2 = 5, 22 x 23 gives 14 / 2 = 7 and 16 / 2 = 8. The pressed flag adds one
    // pixel to both.
    EXPECT_EQ(CloseButtonGlyphOrigin(16, 16, false), QPoint(4, 4));
    EXPECT_EQ(CloseButtonGlyphOrigin(16, 16, true), QPoint(5, 5));
    EXPECT_EQ(CloseButtonGlyphOrigin(17, 18, false), QPoint(4, 5));
    EXPECT_EQ(CloseButtonGlyphOrigin(22, 23, false), QPoint(7, 8));
}

class CloseButton : public OfficeGizmo {};

// For a 16 x 16 button the cross starts at (4, 4), (0, 0) is the frame corner, and (2, 8) is
// background left of the cross.
TEST_F(CloseButton, TransparentAtRestShowsOnlyTheCross) {
    ApplyLook(kGalleryLooks[2]); // Office 10
    auto* button = new TcxCloseButton(&parent_);
    button->SetTransparent(true);
    button->setGeometry(0, 0, 16, 16);
    parent_.show();
    QImage image = parent_.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0).rgb(), QColor(255, 0, 255).rgb());
    EXPECT_EQ(image.pixelColor(4, 4).rgb(),
              QColor(SysColor(clBtnText)).rgb()); // the cross's corner
    EXPECT_EQ(image.pixelColor(2, 8).rgb(), QColor(255, 0, 255).rgb());
    SendEnter(button);
    image = parent_.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0).rgb(), QColor(0, 0, 0).rgb()); // hot frame
    EXPECT_EQ(image.pixelColor(2, 8).rgb(), QColor(SysColor(clBtnFace)).rgb());
    parent_.hide();
}

TEST_F(CloseButton, DisabledCrossIsDrawnTwice) {
    ApplyLook(kGalleryLooks[1]); // standard look without visual styles
    auto* button = new TcxCloseButton(&parent_);
    button->setGeometry(0, 0, 16, 16);
    button->setEnabled(false);
    EXPECT_EQ(button->ButtonState(), cbsDisabled);
    parent_.show();
    const QImage image = parent_.grab().toImage();
    EXPECT_EQ(image.pixelColor(4, 4).rgb(), QColor(SysColor(clBtnShadow)).rgb());
    // The light copy is shifted by (1, 1). Its top right corner at x 12 lies just outside the dark
    // cross, which spans x 4 to 11, so the dark one cannot hide it.
    EXPECT_EQ(image.pixelColor(4 + 1 + 7, 4 + 1 + 0).rgb(),
              QColor(SysColor(clBtnHighlight)).rgb()); // light, moved
    button->setEnabled(true);
    EXPECT_EQ(button->ButtonState(), cbsNormal);
    parent_.hide();
}

TEST_F(CloseButton, HotCrossIsPureBlueInTheClassicStandardLook) {
    ApplyLook(kGalleryLooks[1]);
    auto* button = new TcxCloseButton(&parent_);
    button->setGeometry(0, 0, 16, 16);
    parent_.show();
    SendEnter(button);
    EXPECT_EQ(parent_.grab().toImage().pixelColor(4, 4), QColor(0, 0, 255));
    SendPress(button);
    EXPECT_EQ(button->ButtonState(), cbsPressed);
    const QImage pressed = parent_.grab().toImage();
    // Sampled at (5, 5) because pressing moves the cross by one pixel, and the blue of the hot
    // state must be gone.
    EXPECT_EQ(pressed.pixelColor(5, 5).rgb(), QColor(SysColor(clBtnText)).rgb());
    parent_.hide();
}

// Differs from the gizmo, where a skin counts for psUseLookAndFeel alone. The skin is set on the
// button's own look here, not on the root.
TEST_F(CloseButton, AnySkinWinsOverThePaintStyle) {
    TcxCloseButton button;
    button.SetPaintStyle(psOffice10);
    EXPECT_EQ(button.EffectiveLook(), TcxResolvedLook::Office10);
    button.LookAndFeel()->SetSkinName("Application");
    EXPECT_EQ(button.EffectiveLook(), TcxResolvedLook::Skin);
    EXPECT_EQ(button.GetPainter()->Look(), TcxResolvedLook::Skin);
}

} // namespace
