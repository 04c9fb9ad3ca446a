// Renders every control in every look and state, at the default font (9 pt) and a large one
// (13.5 pt), into PNG files under the build folder (gallery/), so that the looks can be inspected
// by eye, and checks in each picture what the controls' rules fix and a picture can show: sizes
// and places, a colour at a point, captions drawn whole inside their control.

#include "ControlsTestSupport.h"
#include "tests/support/AppFont.h"

#include "foundation/controls/ImageEx.h"
#include "foundation/controls/cxCloseButton.h"
#include "foundation/controls/cxDesktopAlert.h"
#include "foundation/controls/cxExpandButton.h"
#include "foundation/controls/cxFlowPanel.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/controls/cxOfficeGizmoPainters.h"
#include "foundation/controls/cxThumbnailStrip.h"
#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxLookAndFeelPainters.h"
#include "platform/widgets/dxOffice11.h"

#include <QTemporaryDir>
#include <QVBoxLayout>

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>

namespace {

// The values double as indexes into kStates, as in kStates[int(cell.state)], so both lists must
// keep the same order: Down is 4 and finds "down".
enum class State { Normal, Hot, Pressed, Disabled, Down, Focused };
// The table also sets the order of the page's columns. Normal has to stay first, because AddRow
// stops at the first other state when a row is wanted without states.
const std::pair<State, const char*> kStates[] = {
    {State::Normal, "normal"},     {State::Hot, "hot"},   {State::Pressed, "pressed"},
    {State::Disabled, "disabled"}, {State::Down, "down"}, {State::Focused, "paint focused"},
};

// Brings a control into a state by the route the state needs: sent mouse events for Hot and
// Pressed, a property for the rest. The state is left in place, with no leave or release event
// afterwards, so that later grabs of the same control still show it.
void ApplyState(QWidget* control, State state) {
    switch (state) {
    case State::Normal:
        break;
    case State::Hot:
        SendEnter(control);
        break;
    case State::Pressed:
        // The pointer enters before it presses, in the order a real mouse gives, and no release
        // follows, so the button is still held when the picture is taken.
        SendEnter(control);
        SendPress(control);
        break;
    case State::Disabled:
        control->setEnabled(false);
        break;
    case State::Down:
        // The cast gives null for a control that is no gizmo. Such a control stays as it was, so
        // the "down" and "paint focused" columns of the close buttons show them at rest.
        if (auto* gizmo = qobject_cast<TcxCustomOfficeGizmo*>(control))
            gizmo->SetDown(true);
        break;
    case State::Focused:
        if (auto* gizmo = qobject_cast<TcxCustomOfficeGizmo*>(control))
            gizmo->SetPaintFocused(true);
        break;
    }
}

// A page with one row per variant and one column per state, over a hatched background so that
// transparent controls show what lies behind them.
class GalleryPage {
public:
    // Lays out the fixed parts of the grid: the headings go into row 0 from column 1 on, because
    // column 0 holds the row titles.
    GalleryPage() {
        page_.setAutoFillBackground(true);
        QPalette palette = page_.palette();
        palette.setBrush(QPalette::Window, QBrush(QColor(226, 222, 214), Qt::Dense6Pattern));
        page_.setPalette(palette);
        layout_ = new QGridLayout(&page_);
        layout_->setSpacing(6);
        int column = 1;
        for (const auto& [state, name] : kStates)
            layout_->addWidget(new QLabel(QString::fromLatin1(name)), 0, column++);
    }

    // One control on the page with the state it is to take. The row counts variants from 0 and
    // leaves out the heading row, so a test can use it directly as an index into its own list of
    // variants.
    struct Cell {
        QWidget* control;
        State state;
        int row;
    };

    // Calls make once for each state, so that each cell has a control of its own and no state
    // spills over into the next picture. The control must be created with the given parent, which
    // then owns it. Without states the row holds the Normal cell alone.
    void AddRow(const QString& title, const std::function<QWidget*(QWidget*)>& make,
                bool withStates = true) {
        // The headings already fill row 0, so the count is 1 for the first variant and gives the
        // next free row each time.
        const int row = layout_->rowCount();
        layout_->addWidget(new QLabel(title), row, 0);
        int column = 1;
        for (const auto& [state, name] : kStates) {
            if (!withStates && state != State::Normal)
                break;
            QWidget* control = make(&page_);
            layout_->addWidget(control, row, column++);
            // What is stored is rows_ and not the grid's row: the first variant stands in grid row
            // 1 but is kept as row 0.
            cells_.push_back({control, state, rows_});
        }
        ++rows_;
    }

    // Sizes and shows the page, puts each control into its state and only then takes the picture.
    // It comes after the last AddRow, and the checks that grab single cells come after it, since
    // before this call no state has been applied.
    QString Save(const QString& name) {
        page_.adjustSize();
        page_.show();
        for (const Cell& cell : cells_)
            ApplyState(cell.control, cell.state);
        const QString path = SaveShot(&page_, name);
        return path;
    }
    // The pointers in the cells belong to the page's widget tree and are valid only as long as the
    // GalleryPage lives.
    const std::vector<Cell>& Cells() const { return cells_; }

private:
    // Owns the layout, the labels and the controls as its children, so the raw pointers below need
    // no deletion.
    QWidget page_;
    QGridLayout* layout_;
    std::vector<Cell> cells_;
    int rows_ = 0;
};

// The parameter: one look, at one font size.
struct GalleryCase {
    GalleryLook look;
    double points;
};

// GoogleTest finds this overload by its name and prints the parameter with it in failure messages,
// for example "office10 at 13.5 pt", in place of a dump of the bytes.
void PrintTo(const GalleryCase& c, std::ostream* os) {
    *os << c.look.name << " at " << c.points << " pt";
}

// A GoogleTest name may hold only letters, digits and underscores, so "office11-blue" becomes
// "office11_blue".
std::string LookName(const GalleryLook& look) {
    std::string name = look.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// Compares channel by channel and ignores alpha. The limit is included: with the default tolerance
// 250 matches 244 but not 243, and one channel out of range is enough to fail.
bool Near(const QColor& a, const QColor& b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The pixels in which two pictures of one control differ: what one setting alone drew.
QRect DifferenceBox(const QImage& a, const QImage& b) {
    // Starts as a null rectangle, which united() ignores, so the first differing pixel sets the
    // box to its own 1 x 1 place. Equal pictures therefore return an empty box, which the callers
    // test with isEmpty().
    QRect box;
    // Pictures of different sizes are compared only where they overlap, so a caller who wants the
    // full answer must pass two of the same size.
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// Sets up one look at one font size around each test. The look and the font apply to the whole
// application, so they are set before any control is made and taken back afterwards; otherwise one
// case would colour the next.
class Gallery : public ::testing::TestWithParam<GalleryCase> {
protected:
    void SetUp() override {
        // Comes first, because fonts and widgets need a running application object.
        TestApplication();
        // Kept behind a pointer so that TearDown can end the font setting at a chosen moment,
        // after the look has been reset.
        font_ = std::make_unique<TAppFontSize>(Points());
        ApplyLook(Look());
        glyphs16_ = MakeGlyphList(16, 4);
        glyphs24_ = MakeGlyphList(24, 2);
    }
    // Undoes SetUp in reverse order. The controls are locals of the test body, or children of such
    // locals, and are already gone by now.
    void TearDown() override {
        ResetLook();
        font_.reset();
    }

    const GalleryLook& Look() const { return GetParam().look; }
    double Points() const { return GetParam().points; }
    // The first arg call fills %1 and %2 in one go and the second fills %3, giving names such as
    // "close-office10-13.5pt". Look and size are both in the name, so the cases do not overwrite
    // each other's pictures.
    QString ShotName(const char* what) const {
        return QStringLiteral("%1-%2-%3pt")
            .arg(QLatin1String(what), QLatin1String(Look().name))
            .arg(Points());
    }
    // Compares the text and not the pointers, and needs the full name: "office11" alone matches no
    // look called "office11-blue".
    bool LookIs(const char* name) const { return std::strcmp(Look().name, name) == 0; }

    // Reads the file back from disk, which proves that it was written and can be decoded. The
    // ASSERT leaves only this helper: a missing picture fails the test, but the checks after the
    // call still run.
    void ExpectPicture(const QString& path) {
        const QImage image(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_GT(image.width(), 100);
    }

    std::unique_ptr<TAppFontSize> font_;
    // The controls are given raw pointers to these lists. As members of the fixture the lists
    // outlive the pages, which are locals of the test bodies.
    std::unique_ptr<TcxImageList> glyphs16_;
    std::unique_ptr<TcxImageList> glyphs24_;
};

// The background a look draws for a panel of a kind in a state, where the Part fixes it without
// the desktop's theme or a skin; invalid where it leaves that to them.
QColor ExpectedBackground(const char* look, TcxGizmoKind kind, State state, bool top) {
    const bool office11 = std::strcmp(look, "office11-blue") == 0;
    const bool classic = std::strcmp(look, "standard-classic") == 0;
    const bool office10 = std::strcmp(look, "office10") == 0;
    if (office11) {
        // Read at the time of the call, so the answer belongs to the look that SetUp has applied.
        const TdxOffice11Colors c = dxOffice11Colors();
        switch (kind) {
        case gkPanel:
            return state == State::Focused ? c.hot : c.lightFace;
        case gkHeader:
            // A header runs from the light band colour at the top to the dark one at the bottom,
            // and Down turns the two round. This is why the function needs to know which end is
            // asked for. Focused gives an invalid colour, so the caller leaves that cell out.
            return state == State::Down      ? (top ? c.bandDark : c.bandLight)
                   : state == State::Focused ? QColor()
                                             : (top ? c.bandLight : c.bandDark);
        case gkButton:
            switch (state) {
            case State::Normal:
            case State::Disabled:
                return c.face;
            case State::Hot:
                return c.hot;
            case State::Pressed:
                return c.pressedDown;
            case State::Down:
                return c.down;
            case State::Focused:
                return c.hot;
            }
            return {};
        default:
            return {};
        }
    }
    // These two looks share their panel and header colours and part only at the buttons, where
    // office10 has tints of its own.
    if (classic || office10) {
        switch (kind) {
        case gkPanel:
            return state == State::Focused ? SysColor(clInactiveCaptionText) : SysColor(clBtnFace);
        case gkHeader:
            return state == State::Focused ? SysColor(clHighlight) : SysColor(clBtnShadow);
        case gkButton:
            if (office10) {
                switch (state) {
                case State::Hot:
                    return LightColor(-2, 30, 72);
                case State::Pressed:
                    return LightColor(14, 44, 40);
                case State::Down:
                    return LightColor(11, 9, 73);
                default:
                    return SysColor(clBtnFace);
                }
            }
            // A button held down in the classic look is an even mix of face and highlight. Hot and
            // Pressed give an invalid colour and so are not compared.
            if (state == State::Down)
                return MixColors(SysColor(clBtnFace), SysColor(clBtnHighlight), 50);
            return state == State::Normal || state == State::Focused || state == State::Disabled
                       ? SysColor(clBtnFace)
                       : QColor();
        default:
            return {};
        }
    }
    // Any other look, office11-classic among them, ends here with an invalid colour, and its
    // backgrounds are only drawn, not compared.
    return {};
}

// Draws eight variants in six states, 48 gizmos, saves the page and then grabs each gizmo again by
// itself. The single grabs give coordinates that start at the gizmo's own corner, so the sample
// points do not depend on the page's layout.
TEST_P(Gallery, OfficeGizmoKinds) {
    GalleryPage page;
    struct Variant {
        const char* title;
        TcxGizmoKind kind;
        bool transparent;
        TcxImageAlignment imageAlignment;
        TAlignment alignment;
    };
    // The rows are added in this order and cell.row indexes this array later, so each entry must
    // produce exactly one row.
    const Variant variants[] = {
        {"panel", gkPanel, false, iaLeft, taLeftJustify},
        {"header", gkHeader, false, iaLeft, taLeftJustify},
        {"button", gkButton, false, iaLeft, taCenter},
        {"button transparent", gkButton, true, iaLeft, taCenter},
        {"button image top", gkButton, true, iaTop, taCenter},
        {"h-gradient", gkHGradient, false, iaRight, taLeftJustify},
        {"v-gradient", gkVGradient, false, iaLeft, taLeftJustify},
        {"splitter", gkSplitter, false, iaLeft, taLeftJustify},
    };
    // Sizes follow the font, as the forms' layouts give them.
    const QFontMetrics metrics(QApplication::font());
    // Headers are drawn in a font of their own, so measuring them with the application's font
    // could make the control too narrow for its caption.
    const QFontMetrics header(OfficeGizmoHeaderFont());
    const QString caption = QStringLiteral("Caption");
    for (const Variant& v : variants) {
        const QFontMetrics& m = v.kind == gkHeader ? header : metrics;
        // Room for the caption, a 16 pixel image, an offset of 8 on two sides and 16 to spare, but
        // at least 120. A caption 50 wide asks for 98 and gets 120; one 90 wide gets 138.
        const int width = std::max(120, m.horizontalAdvance(caption) + 16 + 2 * 8 + 16);
        // With the image on top, image, gap and text line stack up: a line of 15 needs 41 and gets
        // the minimum of 44, a line of 22 gets 48. Beside the image, the same lines give 26 and
        // 30.
        const int height = v.imageAlignment == iaTop ? std::max(44, 16 + 4 + m.height() + 6)
                                                     : std::max(26, m.height() + 8);
        // The lambda captures the loop's locals by reference. That holds because AddRow calls it
        // before returning and does not keep it.
        page.AddRow(QString::fromLatin1(v.title), [&](QWidget* parent) {
            auto* gizmo = new TcxOfficeGizmo(parent);
            gizmo->SetKind(v.kind);
            gizmo->SetTransparent(v.transparent);
            gizmo->SetImageAlignment(v.imageAlignment);
            gizmo->SetAlignment(v.alignment);
            gizmo->SetShowCaption(v.kind != gkSplitter);
            gizmo->SetCaption(caption);
            gizmo->SetImages(glyphs16_.get());
            // The splitter shows neither image nor caption; index -1 stands for no image.
            gizmo->SetImageIndex(v.kind == gkSplitter ? -1 : 1);
            gizmo->SetImageOffset(v.kind == gkButton ? 2 : 8);
            gizmo->SetCaptionOffset(v.kind == gkButton ? 4 : 8);
            // A fixed size keeps the grid from stretching the gizmo to its column, so the sizes
            // worked out above are the ones drawn.
            gizmo->setFixedSize(width, height);
            return gizmo;
        });
    }
    ExpectPicture(page.Save(ShotName("gizmo")));

    for (const GalleryPage::Cell& cell : page.Cells()) {
        auto* gizmo = static_cast<TcxOfficeGizmo*>(cell.control);
        const Variant& v = variants[cell.row];
        SCOPED_TRACE(std::string(v.title) + " " + kStates[int(cell.state)].second);
        const QImage shot = gizmo->grab().toImage();
        // The colour the look's table gives, away from border, image and caption.
        if (!v.transparent && cell.state != State::Pressed) {
            // Both ends are sampled because a header's colours differ from top to bottom; for the
            // other kinds the same colour is expected at both points.
            for (const bool top : {true, false}) {
                const QColor expected = ExpectedBackground(Look().name, v.kind, cell.state, top);
                if (!expected.isValid())
                    continue;
                // For a gizmo of 120 x 26 the points are (116, 3) and (116, 22). Headers get a
                // tolerance of 24 instead of 6, because a few pixels in from the edge the gradient
                // has already moved away from its end colour.
                const QPoint at(shot.width() - 4, top ? 3 : shot.height() - 4);
                EXPECT_TRUE(Near(shot.pixelColor(at), expected, v.kind == gkHeader ? 24 : 6))
                    << shot.pixelColor(at).name().toStdString() << " for "
                    << expected.name().toStdString();
            }
        }
        // The caption is drawn whole, inside the control.
        if (v.kind != gkSplitter && cell.state == State::Normal) {
            // The same gizmo is drawn with and without its caption, so border, background and
            // image cancel out and the difference is the caption alone. The caption is switched on
            // again to leave the control as it was.
            gizmo->SetShowCaption(false);
            const QImage bare = gizmo->grab().toImage();
            gizmo->SetShowCaption(true);
            const QRect box = DifferenceBox(shot, bare);
            // An empty box means that no caption was drawn at all, and an empty box would make the
            // checks on its place meaningless.
            ASSERT_FALSE(box.isEmpty());
            // The outermost pixel on each side is kept for the border, so a caption that reaches
            // it counts as cut off.
            EXPECT_TRUE(gizmo->rect().adjusted(1, 1, -1, -1).contains(box))
                << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
            const QFontMetrics m(v.kind == gkHeader ? OfficeGizmoHeaderFont() : gizmo->font());
            // The drawn pixels are a little narrower than the advance, which includes the space
            // around the letters. Four fifths allows for that and still catches a shortened
            // caption: an advance of 50 needs at least 40.
            EXPECT_GE(box.width(), m.horizontalAdvance(caption) * 8 / 10);
        }
    }
}

// Draws six variants, three sizes each opaque and transparent. Every look is held to the size,
// while the cross is compared only where its colour and place are fixed by rule.
TEST_P(Gallery, CloseButtons) {
    GalleryPage page;
    struct Variant {
        int size;
        bool transparent;
    };
    std::vector<Variant> variants;
    for (const int size : {16, 18, 24})
        for (const bool transparent : {false, true})
            variants.push_back({size, transparent});
    for (const Variant& v : variants) {
        page.AddRow(QStringLiteral("%1 px%2").arg(v.size).arg(v.transparent ? " transparent" : ""),
                    [&](QWidget* parent) {
                        auto* button = new TcxCloseButton(parent);
                        button->SetTransparent(v.transparent);
                        button->setFixedSize(v.size, v.size);
                        return button;
                    });
    }
    ExpectPicture(page.Save(ShotName("close")));

    // Without the desktop's theme or a skin, the cross stands at the origin the rule gives, in
    // the look's text colour at rest.
    const bool drawnByRule = LookIs("standard-classic") || LookIs("office10") ||
                             LookIs("office11-blue") || LookIs("office11-classic");
    // The variants were added row by row in the order of the vector, so cell.row finds the right
    // one.
    for (const GalleryPage::Cell& cell : page.Cells()) {
        const Variant& v = variants[cell.row];
        SCOPED_TRACE(std::to_string(v.size) + (v.transparent ? " transparent " : " ") +
                     kStates[int(cell.state)].second);
        EXPECT_EQ(cell.control->size(), QSize(v.size, v.size));
        // Only the button at rest has the plain text colour that is expected below.
        if (!drawnByRule || cell.state != State::Normal)
            continue;
        const QPoint origin = CloseButtonGlyphOrigin(v.size, v.size, false);
        const QImage shot = cell.control->grab().toImage();
        const QColor text = LookIs("office11-blue") || LookIs("office11-classic")
                                ? dxOffice11Colors().text
                                : SysColor(clBtnText);
        // The sample lies three pixels right and down of the glyph's origin. The wide tolerance of
        // 40 asks for a pixel close to the text colour, not for an exact match.
        EXPECT_TRUE(Near(shot.pixelColor(origin + QPoint(3, 3)), text, 40))
            << shot.pixelColor(origin + QPoint(3, 3)).name().toStdString();
    }
}

// Stacks four panels in a column of fixed width and checks each one's height against NeededHeight.
// Where the texts lie cannot be read from one picture, so a second panel of the same size is drawn
// with and without them and the pictures are subtracted.
TEST_P(Gallery, FlowPanels) {
    QWidget page;
    page.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&page);
    std::vector<TcxFlowPanel*> panels;
    // The panels differ in what can change their height or drawing: title or none, image or none,
    // enabled or not, and the borders.
    auto add = [&](const QString& title, const QString& caption, bool image, bool enabled,
                   TcxBorders borders) {
        auto* panel = new TcxFlowPanel(&page);
        panel->SetAlign(alTop);
        panel->SetTitle(title);
        panel->SetCaption(caption);
        panel->SetImages(glyphs24_.get());
        panel->SetImageIndex(image ? 0 : -1);
        panel->SetImageOffset(16);
        panel->SetBorders(borders);
        panel->setEnabled(enabled);
        layout->addWidget(panel);
        panels.push_back(panel);
    };
    const QString text = QStringLiteral(
        "Choose the vehicle's make, model and year first. The list of body types and trim levels "
        "follows from them, and the installation notes of the chosen vehicle appear below.");
    add("Vehicle selection", text, true, true, bBottom);
    add("", text, false, true, cxBordersAll);
    add("A title much longer than the panel is wide, so that it must end with an ellipsis at "
        "a word boundary",
        "Short caption.", true, true, bTop);
    add("Disabled", text, true, false, bTop | bBottom);
    // Takes up any spare height of the page, which the layout might otherwise share out among the
    // panels.
    layout->addStretch();
    // The width has to be fixed before the page is sized, because it decides where the captions
    // wrap and so how tall the panels become.
    page.setFixedWidth(420);
    page.adjustSize();
    page.show();
    ExpectPicture(SaveShot(&page, ShotName("flow")));

    for (TcxFlowPanel* panel : panels) {
        SCOPED_TRACE(panel->Title().left(20).toStdString());
        // A top-aligned panel is as tall as its title and wrapped caption need at its width.
        EXPECT_EQ(panel->height(),
                  std::max(panel->minimumHeight(), panel->NeededHeight(panel->width())));
        // The caption lies whole inside the panel's content offset, below the title. A twin
        // that does not size itself shows what title and caption alone draw.
        TcxFlowPanel twin;
        // With this alignment the twin keeps the size it is given below. If it grew and shrank
        // with its texts, the pictures would differ in size and could not be compared pixel by
        // pixel.
        twin.SetAlign(alClient);
        // Image, offset, borders and enabled state are copied, so that the twin reserves the same
        // room beside its texts as the panel does.
        twin.SetImages(glyphs24_.get());
        twin.SetImageIndex(panel->ImageIndex());
        twin.SetImageOffset(panel->ImageOffset());
        twin.SetBorders(panel->Borders());
        twin.setEnabled(panel->isEnabled());
        twin.resize(panel->size());
        // Sets both texts on every call, so no picture depends on the call before it.
        const auto shotOf = [&](const QString& title, const QString& caption) {
            twin.SetTitle(title);
            twin.SetCaption(caption);
            return twin.grab().toImage();
        };
        const QImage bare = shotOf(QString(), QString());
        const QRect caption = DifferenceBox(shotOf(QString(), panel->Caption()), bare);
        const QRect title = DifferenceBox(shotOf(panel->Title(), QString()), bare);
        const QRect both = DifferenceBox(shotOf(panel->Title(), panel->Caption()), bare);
        // Each panel has a caption, so an empty box is a failure. The title's box may be empty,
        // because the second panel has none.
        ASSERT_FALSE(caption.isEmpty());
        const int d = panel->ContentOffset();
        // The texts may reach two pixels into the content offset: with an offset of 8 the allowed
        // area starts 6 inside each edge.
        EXPECT_TRUE(panel->rect().adjusted(d - 2, d - 2, 2 - d, 2 - d).contains(both))
            << both.x() << "," << both.y() << " " << both.width() << "x" << both.height();
        if (!title.isEmpty()) {
            // Below the title the caption begins where the title has ended.
            const QRect below = DifferenceBox(shotOf(panel->Title(), panel->Caption()),
                                              shotOf(panel->Title(), QString()));
            // Both pictures behind this box contain the title, so the caption is measured where it
            // stands when there is one. The box of the caption drawn alone would say nothing about
            // that.
            EXPECT_GT(below.top(), title.bottom()) << "caption over the title";
        }
    }
}

// Places one expand button on a gradient header and two on the bare page, then checks their size
// and that none of them is cut off.
TEST_P(Gallery, ExpandButtons) {
    QWidget page;
    page.setAutoFillBackground(true);
    auto* header = new TcxOfficeGizmo(&page);
    header->SetKind(gkVGradient);
    header->SetShowCaption(true);
    header->SetCaption(QStringLiteral("Section"));
    header->SetCaptionOffset(24);
    const int headerHeight = std::max(26, QFontMetrics(header->font()).height() + 8);
    header->setGeometry(0, 0, 220, headerHeight);
    auto* expanded = new TcxExpandButton(header);
    expanded->move(8, 8);
    auto* collapsed = new TcxExpandButton(&page);
    collapsed->SetExpanded(false);
    auto* disabled = new TcxExpandButton(&page);
    disabled->setEnabled(false);
    // Below the header with room to spare at the bottom, whatever the look's box size.
    collapsed->move(120, headerHeight + 6);
    disabled->move(150, headerHeight + 6);
    // The height leaves room for the larger box size of 11 and 8 more below it: with a header of
    // 26 the page is 51 high.
    page.resize(220, headerHeight + 6 + 11 + 8);
    page.show();
    ExpectPicture(SaveShot(&page, ShotName("expand")));

    for (TcxExpandButton* button : {expanded, collapsed, disabled}) {
        // Every box takes the small expand-box size of the look, square, wholly on the page.
        EXPECT_EQ(button->width(), button->height());
        EXPECT_TRUE(button->width() == 9 || button->width() == 11) << button->width();
        // The expanded button is a child of the header and the others are children of the page, so
        // their positions must be mapped to the page before they can be compared with it.
        EXPECT_TRUE(
            page.rect().contains(QRect(button->mapTo(&page, QPoint(0, 0)), button->size())));
    }
    EXPECT_NE(expanded->grab().toImage(), collapsed->grab().toImage()); // minus and plus
}

// Fills strips from picture files made on the spot, each with its own shape, hue and number, so
// that order and scaling can be judged by eye.
TEST_P(Gallery, ThumbnailStrips) {
    // Declared before the strips' page and therefore destroyed after it, so the files exist as
    // long as a strip may read them.
    QTemporaryDir dir;
    QStringList files;
    const QSize sizes[] = {{120, 80}, {80, 80}, {60, 100}, {160, 90}, {100, 100}};
    for (int i = 0; i < 5; ++i) {
        QImage image(sizes[i], QImage::Format_RGB32);
        // The hues step by 60, from 0 for the first picture to 240 for the fifth; the first one's
        // colour is looked for again below.
        image.fill(QColor::fromHsv(i * 60, 160, 220));
        QPainter painter(&image);
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(i + 1));
        // Drawing has to be finished before the image is saved.
        painter.end();
        files << dir.filePath(QString("p%1.png").arg(i));
        image.save(files.last());
    }
    auto arrows = MakeGlyphList(16, 4);
    QWidget page;
    page.setAutoFillBackground(true);
    page.resize(420, 330);
    auto* horizontal = new TcxThumbnailStrip(&page);
    horizontal->SetImages(arrows.get());
    horizontal->setGeometry(0, 0, 420, 97);
    horizontal->SetFiles(files);
    horizontal->SetItemIndex(1);
    auto* vertical = new TcxThumbnailStrip(&page);
    vertical->SetImages(arrows.get());
    vertical->setGeometry(0, 105, 97, 225);
    vertical->SetFiles(files);
    // Gets no files, so it shows an empty strip, here without the gradient.
    auto* plain = new TcxThumbnailStrip(&page);
    plain->SetImages(arrows.get());
    plain->SetGradient(false);
    plain->setGeometry(110, 105, 310, 97);
    page.show();
    horizontal->ScrollTo(30);
    ExpectPicture(SaveShot(&page, ShotName("thumbnails")));

    // The vertical strip's first thumbnail is strip width - 16 wide, 8 in from the left and the
    // top of the place below the back button (22 high), and shows its picture.
    const QImage shot = vertical->grab().toImage();
    // Works out to (14, 36): six pixels inside the first thumbnail's top-left corner, to stay
    // clear of its edge.
    const QPoint inside(8 + 6, 22 + 8 + 6);
    EXPECT_TRUE(Near(shot.pixelColor(inside), QColor::fromHsv(0, 160, 220), 12))
        << shot.pixelColor(inside).name().toStdString();
    // The same height but only 4 from the left, within the margin of 8. The picture's colour must
    // not be found here, or the thumbnail would begin too far left.
    EXPECT_FALSE(Near(shot.pixelColor(QPoint(4, 22 + 8 + 6)), QColor::fromHsv(0, 160, 220), 12));
    // Loading the pictures, choosing one and scrolling must not change the height the strip was
    // given.
    EXPECT_EQ(horizontal->height(), 97);
}

TEST_P(Gallery, ImageControls) {
    auto watermarks = MakeGlyphList(48, 2);
    QWidget page;
    page.setAutoFillBackground(true);
    page.resize(420, 170);
    int x = 4;
    std::vector<TImageEx*> images;
    // The order of the loops fixes the order of the vector: images[0] is opaque and enabled, which
    // the check below relies on.
    for (const bool transparent : {false, true}) {
        for (const bool enabled : {true, false}) {
            auto* image = new TImageEx(&page);
            image->SetImages(glyphs24_.get());
            image->SetImageIndex(1);
            image->SetCenter(true);
            image->SetTransparent(transparent);
            image->SetColor(QColor(250, 250, 210));
            image->setEnabled(enabled);
            image->setGeometry(x, 4, 40, 40);
            images.push_back(image);
            x += 48;
        }
    }
    auto* box = new TScrollBoxEx(&page);
    box->setGeometry(4, 50, 200, 116);
    box->SetImages(watermarks.get());
    box->SetImageIndex(0);
    // Content that still shows after the box is scrolled down a little.
    QStringList lines;
    for (int i = 1; i <= 16; ++i)
        lines << QStringLiteral("Line %1 of the box's content").arg(i);
    auto* content = new QLabel(lines.join(u'\n'));
    // At 320 wide and sixteen lines high, the content is larger than the box of 200 x 116 both
    // ways, so there is something to scroll.
    content->setFixedSize(320, 16 * QFontMetrics(content->font()).lineSpacing() + 8);
    content->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    box->setWidget(content);
    auto* transparent = new TScrollBoxEx(&page);
    transparent->setGeometry(214, 50, 200, 116);
    transparent->SetImages(watermarks.get());
    transparent->SetImageIndex(1);
    transparent->SetImageAlignment(iaTopRight);
    transparent->SetTransparent(true);
    page.show();
    // A scroll bar clamps its value to its range, and the range depends on the sizes laid out, so
    // the box is scrolled only after the page is shown.
    box->verticalScrollBar()->setValue(40);
    ExpectPicture(SaveShot(&page, ShotName("images")));

    // An opaque image control fills with its colour and centres its image.
    const QImage opaque = images[0]->grab().toImage();
    // A 24 pixel image centred in 40 starts at 8, so the corner pixel shows the fill colour alone.
    EXPECT_TRUE(Near(opaque.pixelColor(1, 1), QColor(250, 250, 210), 2));
    // The point (20, 11) is in the middle across and three pixels below the image's top edge at 8.
    EXPECT_TRUE(Near(opaque.pixelColor(20, 8 + 3), QColor(40, 140, 40), 40))
        << opaque.pixelColor(20, 11).name().toStdString();
    // Scrolled, the box still shows its content: most of its view is covered by it.
    EXPECT_GT(content->visibleRegion().boundingRect().height(), box->viewport()->height() / 2);
    // The watermark sits at the bottom-right corner, 8 in, 20 further in past each scroll bar.
    const int w = box->width(), h = box->height();
    // With the vertical bar visible this is 200 - 48 - 8 - 20 = 124, without it 144. The height
    // works the same way: 40 or 60.
    const int wx = w - 48 - 8 - (box->verticalScrollBar()->isVisible() ? 20 : 0);
    const int wy = h - 48 - 8 - (box->horizontalScrollBar()->isVisible() ? 20 : 0);
    const QImage boxShot = box->grab().toImage();
    // With both bars visible the point is (148, 44): half way across the watermark and four pixels
    // below its top.
    EXPECT_TRUE(Near(boxShot.pixelColor(wx + 24, wy + 4), QColor(200, 40, 40), 40))
        << boxShot.pixelColor(wx + 24, wy + 4).name().toStdString();
}

// Shows a real alert window, compares its layout with fixed numbers and then checks the hover
// colour. The numbers are the same at both font sizes, so the window must not grow with the font.
TEST_P(Gallery, DesktopAlertWindow) {
    auto icons = MakeGlyphList(32, 2);
    auto buttonImages = MakeGlyphList(16, 3);
    TcxDesktopAlert alert;
    alert.SetImages(icons.get());
    alert.SetButtonImages(buttonImages.get());
    for (int i = 0; i < 3; ++i)
        alert.AddButton()->SetImageIndex(i);
    TcxDAAlert* item = alert.AddAlert();
    item->SetImageIndex(0);
    // Three buttons exist, but the mask has only its two lowest bits set.
    item->SetButtons(0b011);
    item->SetOptionsButton(true);
    QObject::connect(item, &TcxDAAlert::OnClick, [] {});
    // The 0 refers to the first alert added, the item set up above. The text is long on purpose,
    // to put the width limit below to the test.
    alert.ShowAlert(0, QStringLiteral("Updates are available"),
                    QStringLiteral("A new version of the program can be downloaded. Click here to "
                                   "read what has changed and to start the download now; the "
                                   "program asks before anything is installed."));
    TcxAlertForm* window = alert.AlertWindow();
    // The window is used through this pointer from here on, so the test cannot go on without it.
    ASSERT_TRUE(window);
    ExpectPicture(SaveShot(window, ShotName("alert")));
    // The window's layout: 329 x 74, caption at (44, 10), text at (44, 24), the icon at (6, 12).
    EXPECT_EQ(window->size(), QSize(329, 74));
    EXPECT_EQ(window->CaptionLabel()->pos(), QPoint(44, 10));
    EXPECT_EQ(window->TextLabel()->pos(), QPoint(44, 24));
    EXPECT_LE(window->CaptionLabel()->width(), 250);
    // Text that starts at 44 and is at most 277 wide ends at 321, inside the window's 329.
    EXPECT_LE(window->TextLabel()->width(), 277);
    EXPECT_EQ(window->Icon()->geometry(), QRect(6, 12, 32, 32));

    // Only the caption label is sent the event, and the saved picture shows how the whole window
    // answers to it.
    SendEnter(window->CaptionLabel());
    ExpectPicture(SaveShot(window, ShotName("alert-hover")));
    // Hovered, caption and text take the hover colour: the Office 2003 blue in that look with
    // the desktop's theme, else pure blue.
    const QColor hover = LookIs("office11-blue") ? QColor(0, 61, 178) : QColor(0, 0, 255);
    const QImage caption = window->CaptionLabel()->grab().toImage();
    bool found = false;
    // Letters are thin and their edges are blended with the background, so no fixed point is
    // certain to hold the pure colour. The search takes any pixel within 10 of it and stops at the
    // first.
    for (int y = 0; y < caption.height() && !found; ++y)
        for (int x = 0; x < caption.width() && !found; ++x)
            found = Near(caption.pixelColor(x, y), hover, 10);
    EXPECT_TRUE(found) << "no pixel in " << hover.name().toStdString();
}

// Pairs every look with both font sizes. The list is read while the tests are being registered,
// before any SetUp has run, so it must hold plain data and create no widgets.
std::vector<GalleryCase> AllCases() {
    std::vector<GalleryCase> cases;
    for (const GalleryLook& look : kGalleryLooks)
        for (const double points : {9.0, 13.5})
            cases.push_back({look, points});
    return cases;
}

// Builds names such as "office11_blue_13_5pt". The size is spelled out by hand because a dot is
// not allowed in a test name. Comparing with 9 is exact here, as the value comes unchanged from
// the literal 9.0.
INSTANTIATE_TEST_SUITE_P(Looks, Gallery, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    return LookName(info.param.look) + (info.param.points == 9 ? "_9pt" : "_13_5pt");
});

} // namespace
