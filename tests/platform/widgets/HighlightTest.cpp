// Highlighted search text: the segments of a cell text, their colours and how they are drawn;
// and the watermark picture of a grid.

#include "WidgetsTestSupport.h"

#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxHighlight.h"
#include "platform/widgets/cxLinkColor.h"
#include "platform/widgets/cxLookAndFeels.h"
#include "platform/widgets/cxWatermark.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// One table row: the text of a cell, the text searched for and the segments expected. A segment
// lists its start, its length and whether it is a match, and in each row the segments cover the
// cell text from end to end without a gap, so an empty text has none.
struct SegmentCase {
    const char* name;
    QString cell;
    QString search;
    QVector<TcxTextSegment> segments;
};

// GoogleTest finds this overload through the namespace of SegmentCase, so it has to stay beside
// the type. A failing case then shows its name.
void PrintTo(const SegmentCase& c, std::ostream* out) {
    *out << c.name;
}

class Segments : public ::testing::TestWithParam<SegmentCase> {};

// The whole vector is compared, so a missing, extra or unmerged segment fails as well as a wrong
// offset. Matches are taken from the left without overlap: in "ababa" the search for "aba" takes 0
// to 2 and goes on at 3, so the occurrence at 2 is passed over and {3, 2, false} remains.
TEST_P(Segments, CutTheTextAtTheMatches) {
    EXPECT_EQ(HighlightSegments(GetParam().cell, GetParam().search), GetParam().segments);
}

INSTANTIATE_TEST_SUITE_P(
    Highlight, Segments,
    ::testing::Values(
        SegmentCase{"empty search", "Harness adapter", "", {{0, 15, false}}},
        SegmentCase{"empty text", "", "x", {}},
        SegmentCase{"no match", "Harness", "relay", {{0, 7, false}}},
        SegmentCase{"search longer than text", "abc", "abcd", {{0, 3, false}}},
        SegmentCase{"whole text", "RELAY", "relay", {{0, 5, true}}},
        SegmentCase{"twice, once in other case",
                    "xxABCyyabczz",
                    "abc",
                    {{0, 2, false}, {2, 3, true}, {5, 2, false}, {7, 3, true}, {10, 2, false}}},
        SegmentCase{"back to back", "abcABC", "abc", {{0, 3, true}, {3, 3, true}}},
        SegmentCase{"self-overlapping, even", "aaaa", "aa", {{0, 2, true}, {2, 2, true}}},
        SegmentCase{"self-overlapping, odd", "aaa", "aa", {{0, 2, true}, {2, 1, false}}},
        SegmentCase{"overlapping occurrences", "ababa", "aba", {{0, 3, true}, {3, 2, false}}},
        // The sharp s stays one letter: its upper case "SS" never shifts a segment.
        SegmentCase{
            "sharp s in the text", "Straße Strasse", "STRASSE", {{0, 7, false}, {7, 7, true}}},
        SegmentCase{"sharp s searched", "Maß", "ß", {{0, 2, false}, {2, 1, true}}},
        SegmentCase{"sharp s not double s", "MASS", "ß", {{0, 4, false}}},
        SegmentCase{
            "accented letters", "Élan élan", "ÉLAN", {{0, 4, true}, {4, 1, false}, {5, 4, true}}}),
    [](const ::testing::TestParamInfo<SegmentCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, and the
        // names must differ within the suite. "back to back" becomes "back_to_back", so two names
        // that differ only in punctuation would clash.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(Highlight, Colours) {
    // The first argument of both colour functions says whether the cell is selected, the second
    // whether the grid has the focus. Without a selection the focus makes no difference.
    const QColor windowText = SysColor(clWindowText);
    EXPECT_EQ(GetCellTextColor(false, false), windowText);
    EXPECT_EQ(GetCellTextColor(false, true), windowText);
    // A selected cell's text is the selection's, also while the grid has no focus (on Linux the
    // highlight then is as dark as with it).
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(GetCellTextColor(true, false),
              palette.color(QPalette::Inactive, QPalette::HighlightedText));
    EXPECT_EQ(GetCellTextColor(true, true),
              palette.color(QPalette::Active, QPalette::HighlightedText));
    EXPECT_EQ(GetMatchTextColor(false, false), QColor(0, 0, 255));
    EXPECT_EQ(GetMatchTextColor(false, true), QColor(0, 0, 255));
    EXPECT_EQ(GetMatchTextColor(true, true), QColor(255, 255, 0));
    EXPECT_EQ(GetMatchTextColor(true, false), QApplication::palette().color(QPalette::ToolTipBase));
}

// Whether any pixel in the columns [from, to) of the picture has the colour (text antialiasing
// aside: the pure colour appears in the glyphs' stems).
bool HasColour(const QImage& image, int from, int to, const QColor& colour) {
    // The range is clamped to the picture, so callers may pass bounds computed from text widths.
    // An empty range gives false.
    for (int x = std::max(from, 0); x < std::min(to, image.width()); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

TEST(Highlight, DrawsTheMatchesInTheMatchColour) {
    QImage image(400, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Large bold letters have stems wide enough to hold fully covered pixels, which the exact
    // comparison in HasColour needs.
    font.setPixelSize(28);
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The match is expected to span the columns from before to before + match, counted from the
    // left edge of the picture. This holds only while the text is drawn from that edge and in the
    // font measured here.
    const int before = metrics.horizontalAdvance(QStringLiteral("xx"));
    const int match = metrics.horizontalAdvance(QStringLiteral("MMMM"));
    {
        QPainter painter(&image);
        painter.setFont(font);
        // Green is neither the text colour nor the match colour, so any green pixel shows that the
        // painter's own pen was used.
        painter.setPen(Qt::green);
        DrawHighlightedText(painter, image.rect(), QStringLiteral("xxMMMMxx"),
                            QStringLiteral("mmmm"), false, true);
    }
    // Two columns are left out at each end to stay clear of the places where the match meets its
    // neighbours.
    EXPECT_TRUE(HasColour(image, before + 2, before + match - 2, QColor(0, 0, 255)));
    EXPECT_FALSE(HasColour(image, 0, before, QColor(0, 0, 255)));
    EXPECT_TRUE(HasColour(image, 0, before, SysColor(clWindowText)));
    EXPECT_TRUE(HasColour(image, before + match + 1, image.width(), SysColor(clWindowText)));
    EXPECT_FALSE(HasColour(image, 0, image.width(), Qt::green));

    // Without a match the painter's own colour draws the whole text.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::green);
        DrawHighlightedText(painter, image.rect(), QStringLiteral("xxMMMMxx"), QStringLiteral("q"),
                            false, true);
    }
    EXPECT_TRUE(HasColour(image, 0, image.width(), Qt::green));
    EXPECT_FALSE(HasColour(image, 0, image.width(), QColor(0, 0, 255)));
}

TEST(Watermark, PictureSitsInTheBottomRightCornerAwayFromTheMargins) {
    QImage picture(10, 6, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QImage bitmap(100, 80, QImage::Format_ARGB32);
    bitmap.fill(Qt::black);
    // The 7 is the distance from the bottom and the 5 the distance from the right; they differ so
    // that a swap would fail. The 10 by 6 picture then covers columns 85 to 94 and rows 67 to 72,
    // and column 95 and row 73 already show the background. The black fill has to give way to the
    // window colour even at (0, 0).
    PaintWatermark(picture, bitmap, 7, 5);
    EXPECT_EQ(bitmap.pixelColor(100 - 5 - 10, 80 - 7 - 6), QColor(Qt::red));
    EXPECT_EQ(bitmap.pixelColor(100 - 5 - 1, 80 - 7 - 1), QColor(Qt::red));
    EXPECT_EQ(bitmap.pixelColor(100 - 5, 80 - 7 - 1), SysColor(clWindow));
    EXPECT_EQ(bitmap.pixelColor(100 - 5 - 1, 80 - 7), SysColor(clWindow));
    EXPECT_EQ(bitmap.pixelColor(0, 0), SysColor(clWindow));

    QImage untouched(20, 20, QImage::Format_ARGB32);
    untouched.fill(Qt::black);
    // With a null picture not even the background is filled, so the black stays.
    PaintWatermark(QImage(), untouched, 4, 4);
    EXPECT_EQ(untouched.pixelColor(10, 10), QColor(Qt::black));
}

TEST(Watermark, GridWatermarkKeepsClearOfTheScrollBars) {
    TcxGrid grid;
    grid.resize(300, 200);
    TcxGridTableView* view = grid.ActiveView();
    view->CreateColumn()->SetWidth(100);
    view->DataController()->SetRecordCount(200); // enough rows for a vertical scroll bar
    // The scroll bar counts as visible only once the grid is shown and laid out, and the
    // watermark's place depends on it, so these steps come before SetGridWatermark.
    grid.show();
    view->EnsureBuilt();
    view->doItemsLayout();
    QApplication::processEvents();
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    SetGridWatermark(grid, picture);
    const QImage& bitmap = view->BackgroundBitmap();
    ASSERT_EQ(bitmap.size(), grid.size());
    // The right margin is the width of the scroll bar plus a gap of 4. With a bar 16 wide it is
    // 20, and the last red column is 279.
    const int right =
        (view->verticalScrollBar()->isVisible() ? view->verticalScrollBar()->width() : 0) + 4;
    // Without this check a missing bar would reduce the margin to 4 and the test could pass
    // without trying the case it is named for.
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_EQ(bitmap.pixelColor(300 - right - 1, 200 - 4 - 1), QColor(Qt::red));
    EXPECT_EQ(bitmap.pixelColor(300 - right, 200 - 4 - 1), SysColor(clWindow));

    // A missing picture leaves the background as it was.
    SetGridWatermark(grid, QImage());
    EXPECT_EQ(view->BackgroundBitmap().pixelColor(300 - right - 1, 200 - 5), QColor(Qt::red));
    grid.hide();
}

} // namespace

namespace {

TEST(LinkColour, DeepBlueOnlyForTheBlueOffice2003Look) {
    TcxLookAndFeel look;
    look.SetKind(lfOffice11);
    // This setting lives outside the look object, so the test sets it before the first check and
    // puts it back to true at the end for the tests that follow.
    SetVisualStylesAvailable(true);
    const QColor deepBlue(0, 61, 178);
    EXPECT_EQ(GetHyperlinkColor(look, QString()), deepBlue);
    EXPECT_EQ(GetHyperlinkColor(look, QStringLiteral("Office2007Blue")), deepBlue);
    EXPECT_EQ(GetHyperlinkColor(look, QStringLiteral("McSkin")), SysColor(clHotLight));
    look.SetKind(lfUltraFlat);
    EXPECT_EQ(GetHyperlinkColor(look, QString()), SysColor(clHotLight));
    look.SetKind(lfOffice11);
    SetVisualStylesAvailable(false); // the classic scheme: no deep blue
    EXPECT_EQ(GetHyperlinkColor(look, QString()), SysColor(clHotLight));
    SetVisualStylesAvailable(true);
}

} // namespace
