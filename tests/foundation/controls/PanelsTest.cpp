/*
 * Checks the flow panel, thumbnail strip, expand button, image control and scroll box, by their
 * sizes, positions, events and selected pixels. Sizing and scrolling rules are tested as static
 * functions with plain numbers first where they exist, then through a live control. Several tests
 * turn on order: what an action or an image list does after it has been assigned, replaced or
 * destroyed, and whether a handler is connected at the moment of the event. Expected text sizes
 * are computed from the control's own font, so they hold whichever font the platform supplies.
 */
#include "ControlsTestSupport.h"

#include "foundation/controls/ImageEx.h"
#include "foundation/controls/cxExpandButton.h"
#include "foundation/controls/cxFlowPanel.h"
#include "foundation/controls/cxThumbnailStrip.h"
#include "platform/base/Exception.h"

#include <QAction>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// --- flow panel ---

class FlowPanel : public ::testing::Test {
protected:
    void SetUp() override { TestApplication(); }
    // Measured from the panel's current font, so call it again after a font change.
    int LineHeight(const TcxFlowPanel& panel) const { return QFontMetrics(panel.font()).height(); }
};

TEST_F(FlowPanel, WithoutAnImageItNeverGetsSmallerThan24) {
    TcxFlowPanel panel;
    panel.resize(5, 5);
    EXPECT_EQ(panel.size(), QSize(24, 24));
    auto images = MakeGlyphList(32, 1);
    panel.SetImages(images.get());
    panel.SetImageIndex(0);
    // The minimum grows with the image: 32 plus a content offset of 8 on both sides is 48.
    EXPECT_EQ(panel.minimumSize(), QSize(48, 48));
}

TEST_F(FlowPanel, TopAlignedHeightFollowsTitleAndLines) {
    TcxFlowPanel panel;
    panel.SetAlign(alTop);
    panel.resize(200, 30);
    panel.SetTitle("Help");
    const QFontMetrics metrics(panel.font());
    // Three words, each wider than half the text width, give three lines.
    const int textWidth = 200 - 8 - 8;
    QString word;
    // Stops before the word would pass 102 pixels, half of 184 + 20. With an m of 10 pixels the
    // word is then wider than 92, so two words cannot share a line of 184 while one fits.
    while (metrics.horizontalAdvance(word + "m") * 2 <= textWidth + 20)
        word += "m";
    panel.SetCaption(word + " " + word + " " + word);
    panel.UpdateLayout();
    // The content offset above and below, 16 for the title, then one line height for each wrapped
    // word.
    EXPECT_EQ(panel.height(), 2 * 8 + 16 + 3 * LineHeight(panel));
    // The title takes 16 pixels at the default font, its bold line at a font that needs more.
    QFont big = panel.font();
    big.setPointSize(30);
    panel.SetCaption("");
    panel.setFont(big);
    panel.UpdateLayout();
    // Made bold after setFont, so the panel keeps the regular font and this copy just measures the
    // title, which is laid out in bold.
    big.setBold(true);
    // Guards the next check: if the bold line were no higher than 16, the title's minimum would
    // apply and the font would go untested.
    EXPECT_GT(QFontMetrics(big).height(), 16);
    EXPECT_EQ(panel.height(), 2 * 8 + QFontMetrics(big).height());
}

TEST_F(FlowPanel, ANarrowerParentRewrapsTheCaption) {
    TcxFlowPanel panel;
    panel.SetCaption("one two three four five six seven eight nine ten eleven twelve");
    panel.resize(600, 30);
    panel.UpdateLayout();
    const int wide = panel.height();
    // The old height is passed on unchanged, so any growth comes from the caption wrapping at 120
    // and not from this resize.
    panel.resize(120, panel.height());
    panel.UpdateLayout();
    EXPECT_GT(panel.height(), wide);
}

TEST_F(FlowPanel, LeftAlignedPanelWidensUntilTheTextFits) {
    TcxFlowPanel panel;
    panel.SetAlign(alLeft);
    // The height leaves room for exactly one line and the width 100 - 16 = 84 for text, so the
    // panel can fit the caption only by getting wider.
    panel.resize(100, 2 * 8 + LineHeight(panel)); // every word fits alone
    panel.SetCaption("alpha beta gamma");
    panel.UpdateLayout();
    const QFontMetrics metrics(panel.font());
    EXPECT_GE(panel.width() - 16, metrics.horizontalAdvance("alpha beta gamma"));
    EXPECT_EQ(panel.height(), 2 * 8 + LineHeight(panel));
}

TEST_F(FlowPanel, HandCursorOnlyOverTheContentOfAClickablePanel) {
    TcxFlowPanel panel;
    panel.resize(200, 60);
    EXPECT_FALSE(panel.ShowsHandCursorAt({50, 20}));
    QObject::connect(&panel, &TcxControl::OnClick, [] {});
    // A handler alone is not enough; the panel must also have content to click on.
    EXPECT_FALSE(panel.ShowsHandCursorAt({50, 20})); // nothing shown
    panel.SetCaption("Click here");
    EXPECT_TRUE(panel.ShowsHandCursorAt({50, 20}));
    EXPECT_FALSE(panel.ShowsHandCursorAt({8, 20})); // on the content offset's edge
    // The right and bottom limits are exclusive and so is the left one: at width 200, x = 8 and x
    // = 192 are outside and x = 191 is inside.
    EXPECT_TRUE(panel.ShowsHandCursorAt({200 - 8 - 1, 20}));
    EXPECT_FALSE(panel.ShowsHandCursorAt({200 - 8, 20}));
    // Uses the panel's actual height, as setting the caption may have changed it from 60.
    EXPECT_TRUE(panel.ShowsHandCursorAt({50, panel.height() - 8 - 1}));
    EXPECT_FALSE(panel.ShowsHandCursorAt({50, panel.height() - 8}));
}

TEST_F(FlowPanel, AnActionMakesThePanelClickableOnlyWithAnExecuteHandler) {
    TcxFlowPanel panel;
    panel.resize(200, 60);
    panel.SetCaption("Click here");
    QAction action("Explanation");
    panel.SetAction(&action);
    // Set again because SetAction has replaced the caption with the action's text.
    panel.SetCaption("Click here");
    EXPECT_FALSE(panel.ShowsHandCursorAt({50, 20})); // an action that does nothing
    // The panel is not told of this connection, so it has to look for a handler when it is asked
    // and not when the action is assigned.
    QObject::connect(&action, &QAction::triggered, [] {});
    EXPECT_TRUE(panel.ShowsHandCursorAt({50, 20}));
}

TEST_F(FlowPanel, ActionGivesOnlyCaptionAndImageIndex) {
    TcxFlowPanel panel;
    QAction action("Explanation");
    action.setProperty("ImageIndex", 2);
    action.setEnabled(false);
    panel.SetAction(&action);
    EXPECT_EQ(panel.Caption(), "Explanation");
    EXPECT_EQ(panel.ImageIndex(), 2);
    // A disabled action leaves the panel enabled, unlike a control that takes over the action's
    // whole state.
    EXPECT_TRUE(panel.isEnabled());
    // The qualified call reads the base class's caption, which must stay empty although the panel
    // reports the action's text as its own.
    EXPECT_TRUE(panel.TcxCustomOfficeGizmo::Caption().isEmpty());
}

// --- thumbnail strip ---

TEST(ThumbnailStripRules, ScrollClampAndSizes) {
    struct Case {
        int q, length, extent, expected;
    };
    // The upper limit is length - extent, here 300 - 200 = 100, so 150 becomes 100. When the
    // content is shorter, as 100 in 200, the limit would be negative and 0 is used instead.
    const Case cases[] = {{50, 300, 200, 50},
                          {150, 300, 200, 100},
                          {-5, 300, 200, 0},
                          {40, 100, 200, 0},
                          {0, 0, 200, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(cxThumbnailStripRules::ClampScroll(c.q, c.length, c.extent), c.expected);
    // The short side of the strip less 8 on both sides gives 97 - 16 = 81. The other side follows
    // from the width to height ratio and is truncated: 81 * 1.5 = 121.5 becomes 121, and 81 / 2 =
    // 40.5 becomes 40.
    EXPECT_EQ(cxThumbnailStripRules::ThumbnailSize(1.5, {400, 97}, TcxStripOrientation::Horizontal),
              QSize(121, 81));
    EXPECT_EQ(cxThumbnailStripRules::ThumbnailSize(2.0, {97, 400}, TcxStripOrientation::Vertical),
              QSize(81, 40));
}

// Members are destroyed in reverse order, so the strip goes first, then the arrow list it uses,
// then the directory with the pictures. Keep strip_ last.
class ThumbnailStrip : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        arrows_ = MakeGlyphList(16, 4);
        strip_.SetImages(arrows_.get());
        // A shown strip gets its resize events at once, as on a form.
        strip_.show();
    }
    QString Picture(const QString& name, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        const QString path = dir_.filePath(name);
        image.save(path);
        return path;
    }
    // The file exists and has a picture's name but cannot be decoded, which is a different case
    // from a missing file. It is closed when the function returns, so the bytes are on disk before
    // the strip reads them.
    QString Broken(const QString& name) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not a picture at all");
        return path;
    }
    QTemporaryDir dir_;
    std::unique_ptr<TcxImageList> arrows_;
    TcxThumbnailStrip strip_;
};

TEST_F(ThumbnailStrip, EmptyListHasNothingToScroll) {
    strip_.resize(400, 97);
    EXPECT_EQ(strip_.ThumbnailCount(), 0);
    // With no thumbnails even the outer spacing is left out, so the length is 0 and not 8.
    EXPECT_EQ(strip_.ContentLength(), 0);
    EXPECT_FALSE(strip_.BackButton()->isEnabled());
    EXPECT_FALSE(strip_.ForwardButton()->isEnabled());
}

TEST_F(ThumbnailStrip, PicturesThatFitDoNotScroll) {
    strip_.resize(400, 97);
    strip_.SetFiles({Picture("a.png", {60, 40}), Picture("b.png", {40, 40})});
    ASSERT_EQ(strip_.ThumbnailCount(), 2);
    EXPECT_EQ(strip_.Thumbnail(0)->geometry(), QRect(8, 8, 121, 81));
    EXPECT_EQ(strip_.Thumbnail(1)->geometry(), QRect(8 + 121 + 8, 8, 81, 81));
    // The total is 226, less than the 400 - 44 = 356 left between the buttons, so any scroll
    // position is clamped to 0.
    EXPECT_EQ(strip_.ContentLength(), 8 + 121 + 8 + 81 + 8);
    strip_.ScrollTo(50);
    EXPECT_EQ(strip_.ScrollPosition(), 0);
    EXPECT_FALSE(strip_.ForwardButton()->isEnabled());
}

TEST_F(ThumbnailStrip, ABrokenPictureLeavesTheList) {
    strip_.resize(400, 97);
    const QString good = Picture("good.png", {50, 50});
    const QString missing = dir_.filePath("missing.png");
    // Two broken files in a row check that removing one entry does not skip the next. The missing
    // file stays in Files but gets no thumbnail, so the two counts differ and an index into one is
    // not an index into the other.
    strip_.SetFiles({Broken("bad1.png"), Broken("bad2.png"), good, missing});
    EXPECT_EQ(strip_.ThumbnailCount(), 1);
    EXPECT_EQ(strip_.Files(), QStringList({good, missing}));
}

TEST_F(ThumbnailStrip, ScrollsWhileHeldAndStopsAtTheEnd) {
    strip_.resize(200, 97);
    QStringList files;
    for (int i = 0; i < 5; ++i)
        files << Picture(QString("p%1.png").arg(i), {80, 80});
    strip_.SetFiles(files);
    const int extent = strip_.Viewport()->width();
    EXPECT_EQ(extent, 200 - 44);
    EXPECT_EQ(strip_.ContentLength(), 8 + 5 * (81 + 8));
    EXPECT_TRUE(strip_.ForwardButton()->isEnabled());
    strip_.ScrollTo(100000);
    // The length is 8 + 5 * 89 = 453 and the extent 156, so the end is at 453 - 156 = 297 and the
    // first thumbnail moves to 8 - 297 = -289.
    EXPECT_EQ(strip_.ScrollPosition(), strip_.ContentLength() - extent);
    EXPECT_EQ(strip_.Thumbnail(0)->x(), 8 - strip_.ScrollPosition());
    // Dropping the last pictures while at the end keeps the end in view.
    const int before = strip_.ScrollPosition();
    files.removeLast();
    strip_.SetFiles(files);
    // One picture less shortens the content to 364, and its new end is 364 - 156 = 208 = 297 - 89.
    EXPECT_EQ(strip_.ScrollPosition(), before - (81 + 8));
    // The press itself scrolls by 10 at once, from 208 to 198. The release ends the hold before it
    // can scroll further.
    SendPress(strip_.BackButton());
    EXPECT_EQ(strip_.ScrollPosition(), before - (81 + 8) - 10);
    SendRelease(strip_.BackButton());
}

TEST_F(ThumbnailStrip, TallStripTurnsVertical) {
    strip_.resize(97, 400);
    strip_.SetFiles({Picture("a.png", {100, 50})});
    EXPECT_EQ(strip_.Orientation(), TcxStripOrientation::Vertical);
    EXPECT_EQ(strip_.BackButton()->ImageIndex(), 2);
    EXPECT_EQ(strip_.ForwardButton()->ImageIndex(), 3);
    EXPECT_EQ(strip_.BackButton()->geometry(), QRect(0, 0, 97, 22));
    // The position is relative to the scrolled area: y is 8 although the back button takes the
    // strip's first 22 pixels. A 100 x 50 picture has ratio 2, hence 81 x 40.
    EXPECT_EQ(strip_.Thumbnail(0)->geometry(), QRect(8, 8, 81, 40));
    EXPECT_EQ(strip_.Kind(), gkVGradient);
}

TEST_F(ThumbnailStrip, ClickHighlightsBeforeTheEvent) {
    strip_.resize(400, 97);
    strip_.SetFiles({Picture("a.png", {50, 50}), Picture("b.png", {50, 50})});
    // Starts at a value no index here can have, so a handler that did not run cannot pass for one
    // that saw an index.
    int indexSeen = -2;
    QObject* sender = nullptr;
    QObject::connect(&strip_, &TcxCustomThumbnailStrip::OnImageClick, [&](QObject* s) {
        // Read inside the handler because the new index must already be set when the event fires;
        // checking after the click would not show the order.
        indexSeen = strip_.ItemIndex();
        sender = s;
    });
    EXPECT_EQ(strip_.Picture(1)->cursor().shape(), Qt::PointingHandCursor);
    SendRelease(strip_.Picture(1), {3, 3});
    EXPECT_EQ(indexSeen, 1);
    EXPECT_EQ(sender, strip_.Picture(1));
    EXPECT_EQ(strip_.Thumbnail(1)->palette().color(QPalette::Window), SysColor(clHighlight));
    // With two thumbnails the last valid index is 1. The failed call must leave the selection as
    // it was.
    EXPECT_THROW(strip_.SetItemIndex(2), EListError);
    EXPECT_EQ(strip_.ItemIndex(), 1);
}

// --- expand button ---

TEST(ExpandButton, TakesTheLooksBoxSizeAndFollowsASkin) {
    TestApplication();
    // There is no fixture to restore the look here, and the 9 x 9 box depends on starting from the
    // default one.
    ResetLook();
    TcxExpandButton button;
    button.resize(20, 20);
    button.AdjustSize();
    EXPECT_EQ(button.size(), QSize(9, 9));
    button.SetPaintStyle(psOffice11);
    button.AdjustSize();
    EXPECT_EQ(button.size(), QSize(11, 11));
    button.SetPaintStyle(psStandard);
    // The paint style is psStandard, which gave no skin in the gizmo, yet here the skin decides:
    // the button takes the WinXP painter and its 11 x 11 box.
    button.LookAndFeel()->SetSkinName("Application");
    button.AdjustSize();
    EXPECT_EQ(button.GetPainterClass(), TcxExpandButtonPainter::WinXP);
    EXPECT_EQ(button.size(), QSize(11, 11));
}

TEST(ExpandButton, EventsOnlyOnChange) {
    TestApplication();
    TcxExpandButton button;
    std::vector<std::string> events;
    QObject::connect(&button, &TcxCustomExpandButton::OnExpand,
                     [&] { events.push_back("expand"); });
    button.SetExpanded(true); // already expanded
    EXPECT_TRUE(events.empty());
    // The state still changes although no event is raised, which is why the first press below
    // expands the button and does not collapse it.
    button.SetExpanded(false); // only OnExpand is handled: nothing fires
    EXPECT_TRUE(events.empty());
    QObject::connect(&button, &TcxCustomExpandButton::OnCollapse,
                     [&] { events.push_back("collapse"); });
    SendPress(&button, {1, 1}); // any press toggles
    EXPECT_EQ(events, std::vector<std::string>({"expand"}));
    // The right button toggles as well, and the toggle belongs to the press, so the later release
    // adds no event.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &right);
    EXPECT_EQ(events, std::vector<std::string>({"expand", "collapse"}));
    SendRelease(&button, {1, 1});
    EXPECT_EQ(events.size(), 2u);
}

TEST(ExpandButton, DisabledButtonDoesNotToggle) {
    TestApplication();
    QWidget parent;
    auto* button = new TcxExpandButton(&parent);
    button->setEnabled(false);
    SendPress(button, {1, 1});
    EXPECT_TRUE(button->Expanded());
}

// --- image control and scroll box ---

TEST(ImageEx, PositionTopLeftOrCentredTruncating) {
    // Centring halves the difference and truncates, (41 - 16) / 2 = 12. A picture larger than the
    // control gets a negative origin, (10 - 16) / 2 = -3, so it is cut evenly on both sides.
    EXPECT_EQ(TImageEx::ImagePosition({40, 40}, {16, 16}, false), QPoint(0, 0));
    EXPECT_EQ(TImageEx::ImagePosition({41, 40}, {16, 16}, true), QPoint(12, 12));
    EXPECT_EQ(TImageEx::ImagePosition({10, 10}, {16, 16}, true), QPoint(-3, -3));
}

TEST(ImageEx, OnlyTheAssignedActionChangesTheImage) {
    TestApplication();
    TImageEx image;
    QAction first, second;
    image.SetAction(&first);
    image.SetAction(&second);
    // Setting a dynamic property does not emit changed, so the image learns of it through the
    // setText that follows. The property has to be set first.
    first.setProperty("ImageIndex", 3);
    first.setText("changed"); // emits changed
    EXPECT_EQ(image.ImageIndex(), -1);
    second.setProperty("ImageIndex", 2);
    second.setText("changed");
    EXPECT_EQ(image.ImageIndex(), 2);
    image.SetAction(nullptr);
    // Puts the index back to -1 so that an update from the action just removed would show up
    // below.
    image.SetImageIndex(-1);
    second.setText("again");
    EXPECT_EQ(image.ImageIndex(), -1);
}

TEST(ImageEx, RepaintsWithoutThePictureWhenTheListGoesAway) {
    TestApplication();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    auto images = MakeGlyphList(16, 2);
    TImageEx image;
    image.resize(20, 20);
    image.SetImages(images.get());
    image.SetImageIndex(0);
    image.show();
    // Delivers the first paint before the filter is installed, so that the counter sees just the
    // repaint caused by losing the list.
    QCoreApplication::processEvents();
    image.installEventFilter(&counter);
    images.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(image.Images(), nullptr);
    EXPECT_GT(counter.paints, 0);
}

TEST(ScrollBoxEx, WatermarkCornerTable) {
    const QSize box(300, 200), image(48, 48);
    struct Case {
        TImageAlignment alignment;
        bool vbar, hbar;
        QPoint expected;
    };
    const Case cases[] = {
        {iaTopLeft, true, true, {8, 8}},           {iaTopRight, false, false, {244, 8}},
        {iaTopRight, true, false, {224, 8}},       {iaBottomLeft, false, true, {8, 124}},
        {iaBottomRight, false, false, {244, 144}}, {iaBottomRight, true, true, {224, 124}},
    };
    // Without bars the right edge gives 300 - 8 - 48 = 244 and the bottom 200 - 8 - 48 = 144. A
    // bar takes 20 from the side it occupies, giving 224 and 124; the top left corner is not
    // affected.
    for (const Case& c : cases)
        EXPECT_EQ(TScrollBoxEx::WatermarkPosition(box, image, 8, c.alignment, c.vbar, c.hbar),
                  c.expected);
}

TEST(ScrollBoxEx, NoWatermarkForAnIndexAtTheCount) {
    TestApplication();
    auto images = MakeGlyphList(16, 2);
    TScrollBoxEx box;
    box.resize(100, 80);
    box.SetImages(images.get());
    // Two images make 1 the last valid index, so 2 checks the upper bound and has to draw nothing.
    box.SetImageIndex(2);
    box.show();
    // A 16 x 16 watermark in the bottom right corner with a margin of 8 covers x 76 to 91 and y 56
    // to 71, so (84, 64) is at its middle.
    const QColor background = box.grab().toImage().pixelColor(100 - 8 - 8, 80 - 8 - 8);
    box.SetImageIndex(1);
    const QColor watermark = box.grab().toImage().pixelColor(100 - 8 - 8, 80 - 8 - 8);
    EXPECT_NE(background.rgb(), watermark.rgb());
    images.reset();
    EXPECT_EQ(box.Images(), nullptr);
}

} // namespace
