// Renders each widget in a typical state, at application fonts of 9 and 13.5 points, into PNG
// files under the build folder (gallery/), and a report as a PDF file with its first page as a
// picture, so that they can be looked at by eye. The checks only make sure each picture was made.

#include "WidgetsTestSupport.h"

#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxHighlight.h"
#include "platform/widgets/cxImageList.h"
#include "platform/widgets/cxSearchBox.h"
#include "platform/widgets/cxVerticalGrid.h"
#include "platform/widgets/dxComponentPrinter.h"
#include "platform/widgets/dxNavBar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// An image list of distinct glyphs (a coloured disc with a number), large enough for the image
// indexes the widgets name.
std::unique_ptr<TcxImageList> GlyphList(int size, int count) {
    auto list = std::make_unique<TcxImageList>(size);
    for (int i = 0; i < count; ++i) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The hue moves on by 47 degrees and wraps at 360, so neighbours differ clearly: index 7
        // gets 329, index 8 gets 376 % 360 = 16.
        painter.setBrush(QColor::fromHsv((i * 47) % 360, 170, 200));
        painter.setPen(Qt::NoPen);
        // The half pixel left free on each side keeps the smoothed edge of the disc inside the
        // image.
        painter.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
        painter.setPen(Qt::white);
        QFont font = painter.font();
        // Sized in pixels, not points, so the glyphs look the same under both application fonts: 8
        // pixels in a 16 pixel image, 12 in one of 24.
        font.setPixelSize(size / 2);
        font.setBold(true);
        painter.setFont(font);
        // At most two digits are drawn, as three would not fit the disc; index 105 would read 5.
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::number(i % 100));
        // The painter lets go of the image before the list receives it, so the list gets a
        // finished picture.
        painter.end();
        list->Add(image);
    }
    return list;
}

// Draws a rounded box with two circles at its lower edge on a transparent ground, in a pale colour
// that leaves the grid's text readable over it.
QImage WatermarkPicture() {
    QImage picture(96, 64, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen 6 wide inks 3 pixels to either side of an outline. The lowest circle ends at 40 + 18 =
    // 58, so its ink reaches 61 and stays within the height of 64.
    painter.setPen(QPen(QColor(200, 210, 230), 6));
    painter.drawRoundedRect(QRectF(6, 14, 84, 36), 12, 12);
    painter.drawEllipse(QRectF(16, 40, 18, 18));
    painter.drawEllipse(QRectF(62, 40, 18, 18));
    return picture;
}

// The parameter is the application font's size in points. Each test builds its widgets after SetUp
// has set that font, and hands them to Expect, which takes the picture under a name that carries
// the size.
class Gallery : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override {
        // The font belongs to the whole application, so the old one is kept here and put back in
        // TearDown; otherwise later tests would run with this size.
        savedFont_ = QApplication::font();
        QFont font = savedFont_;
        font.setPointSizeF(GetParam());
        QApplication::setFont(font);
        images16_ = GlyphList(16, 80);
        images24_ = GlyphList(24, 20);
    }
    void TearDown() override { QApplication::setFont(savedFont_); }

    // The size is written in its shortest form, so "grid" becomes "grid-9pt" or "grid-13.5pt" and
    // the two runs do not overwrite each other's files. The name itself must hold no place marker
    // such as %1, since the second arg would fill it.
    QString Name(const char* what) const {
        return QStringLiteral("%1-%2pt").arg(QString::fromLatin1(what)).arg(GetParam());
    }

    // Shows the widget, takes its picture and hides it again. The widget stays the caller's, and a
    // failed picture is reported without ending the test.
    void Expect(QWidget* widget, const char* what) {
        widget->show();
        // Showing only queues much of the layout and painting; it has to run before the picture is
        // taken.
        QApplication::processEvents();
        const QImage image(SaveShot(widget, Name(what)));
        EXPECT_FALSE(image.isNull()) << what;
        widget->hide();
    }

    // The browse page's grid: vehicles grouped by model with the trim level as preview row.
    std::unique_ptr<TcxGrid> VehicleGrid() {
        auto grid = std::make_unique<TcxGrid>();
        grid->resize(560, 330);
        TcxGridTableView* view = grid->ActiveView();
        // The order in which the columns are created matters: the fill below addresses fields 0 to
        // 4 by number, and the highlighting test takes column 2 for the body type.
        TcxGridColumn* model = view->CreateColumn(QStringLiteral("ModelColumn"));
        model->SetCaption(QStringLiteral("Model"));
        TcxGridColumn* year = view->CreateColumn(QStringLiteral("YearColumn"));
        year->SetCaption(QStringLiteral("Year"));
        year->SetWidth(86);
        TcxGridColumn* body = view->CreateColumn(QStringLiteral("BodyTypeColumn"));
        body->SetCaption(QStringLiteral("Body Type"));
        body->SetWidth(172);
        TcxGridColumn* trim = view->CreateColumn(QStringLiteral("TrimLevelColumn"));
        trim->SetCaption(QStringLiteral("Trim Level"));
        TcxGridColumn* created = view->CreateColumn(QStringLiteral("CreatedColumn"));
        created->SetCaption(QStringLiteral("Date Created"));
        created->SetWidth(106);
        // The common set-up comes first, so that the choices made below are applied on top of it.
        SetupGridView(*view, false);
        // This takes column filtering, grouping and moving away from the user; the grouping by
        // model below is set by code and does not need them.
        ApplyAdvancedGridOptions(*view, false);
        view->SetColumnAutoWidth(true);
        view->SetPreviewColumn(trim);
        view->SetPreviewVisible(true);
        view->SetPreviewTextColor(QColor(64, 64, 64));
        model->SetGroupIndex(0);
        year->SetSortOrder(soDescending);
        // Over the six rows below the footer gives 2006 under the year and 6 under the body type.
        year->SetFooterKind(skMax);
        body->SetFooterKind(skCount);
        view->SetFooterVisible(true);
        // The third row's trim is a single space, so the picture also holds a preview row with
        // nothing to read in it.
        const struct {
            const char* model;
            int year;
            const char* body;
            const char* trim;
        } rows[] = {
            {"ACCORD", 2006, "SEDAN", "LX"},    {"ACCORD", 2005, "COUPE", "EX V6"},
            {"ACCORD", 2004, "SEDAN", " "},     {"CIVIC", 2006, "COUPE", "SI"},
            {"CIVIC", 2005, "SEDAN", "HYBRID"}, {"ODYSSEY", 2006, "MINIVAN", "TOURING"},
        };
        view->BeginUpdate();
        // The record count is set before the values, so that each index the loop writes to names
        // an existing record.
        view->DataController()->SetRecordCount(int(std::size(rows)));
        for (int i = 0; i < int(std::size(rows)); ++i) {
            view->DataController()->SetValue(i, 0, QString::fromLatin1(rows[i].model));
            view->DataController()->SetValue(i, 1, rows[i].year);
            view->DataController()->SetValue(i, 2, QString::fromLatin1(rows[i].body));
            view->DataController()->SetValue(i, 3, QString::fromLatin1(rows[i].trim));
            // The dates run from 3 January 2006 for the first row to 8 June 2006 for the sixth.
            view->DataController()->SetValue(i, 4,
                                             QDateTime(QDate(2006, 1 + i, 3 + i), QTime(0, 0)));
        }
        view->EndUpdate();
        // Group rows come from the records, so they can be opened only once the records are in.
        view->FullExpand();
        return grid;
    }

    QFont savedFont_;
    // The widgets get plain pointers to these lists. The lists belong to the fixture, so they
    // outlive the widgets, which are local to the tests.
    std::unique_ptr<TcxImageList> images16_;
    std::unique_ptr<TcxImageList> images24_;
};

// The box's place in the list decides its state: 0 is left untouched, 1 only has text, 2 has a
// search that found something and 3 one that did not.
TEST_P(Gallery, SearchBoxStates) {
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    const char* captions[] = {"prompt", "typed", "found", "not found"};
    std::vector<TcxSearchBox*> boxes;
    for (const char* caption : captions) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QString::fromLatin1(caption)));
        auto* box = new TcxSearchBox(&page);
        box->SetImages(images16_.get());
        row->addWidget(box, 1);
        layout->addLayout(row);
        boxes.push_back(box);
    }
    auto* sink = new QLabel(QStringLiteral("(focus)"), &page);
    // A label takes no focus by default; without this policy the setFocus at the end would do
    // nothing.
    sink->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(sink);
    // The height of 10 is less than the rows need, so the layout raises the page to its smallest
    // fitting height.
    page.resize(420, 10);
    // The page is shown first because setting the focus takes effect only in a shown window.
    page.show();
    for (size_t i = 1; i < boxes.size(); ++i) {
        boxes[i]->Edit()->setFocus();
        boxes[i]->Edit()->setText(QStringLiteral("Honda"));
        if (i >= 2) {
            boxes[i]->RunSearch();
            // Box 2 gets true and box 3 false, each after its search has been run.
            boxes[i]->ShowSearchResult(i == 2);
        }
    }
    // Moves the focus off the last box, so that no box is pictured with a cursor or focus frame.
    sink->setFocus();
    Expect(&page, "searchbox");
}

TEST_P(Gallery, GridGroupedWithPreviewFooterAndWatermark) {
    auto grid = VehicleGrid();
    grid->show();
    // Record 1 is the ACCORD of 2005: record numbers follow the rows table, not the order on the
    // screen.
    grid->ActiveView()->SetFocusedRecordIndex(1);
    SetGridWatermark(*grid, WatermarkPicture());
    Expect(grid.get(), "grid");
}

TEST_P(Gallery, GridWithGroupBoxFilterAndHighlightedCells) {
    auto grid = VehicleGrid();
    TcxGridTableView* view = grid->ActiveView();
    // Gives back the column options VehicleGrid switched off. It comes before the group box is
    // asked for, since switching them off also hides that box.
    ApplyAdvancedGridOptions(*view, true);
    view->SetGroupByBox(true);
    // The entries are (All), COUPE, MINIVAN and SEDAN, so entry 3 leaves records 0, 2 and 4.
    view->ApplyFilterValue(view->Column(2), view->FilterValues(view->Column(2)).Item(3)); // SEDAN
    view->OnCustomDrawCell = [view](QPainter& painter, const TcxGridCellDrawInfo& info) {
        // Returning false leaves the cell to the view's own drawing; preview rows and the other
        // columns take this way out.
        if (info.Preview || !info.Column || info.Column->Index() != 2)
            return false;
        if (info.Selected)
            painter.fillRect(info.Rect, view->palette().color(QPalette::Highlight));
        painter.setPen(GetCellTextColor(info.Selected, info.GridFocused));
        // After the filter the body column holds only SEDAN, so every cell drawn here contains the
        // searched letters, though in capitals. The text is set in by 2 pixels on the left and
        // right.
        DrawHighlightedText(painter, info.Rect.adjusted(2, 0, -2, 0), info.Text,
                            QStringLiteral("da"), info.Selected, info.GridFocused);
        return true;
    };
    Expect(grid.get(), "grid-customised");
}

TEST_P(Gallery, EmptyGrid) {
    TcxGrid grid;
    grid.resize(360, 140);
    grid.ActiveView()->CreateColumn()->SetCaption(QStringLiteral("Manufacturer"));
    grid.ActiveView()->CreateColumn()->SetCaption(QStringLiteral("City"));
    // The set-up supplies the text that stands in for the rows, as no record is ever added.
    SetupGridView(*grid.ActiveView(), false);
    grid.ActiveView()->SetColumnAutoWidth(true);
    Expect(&grid, "grid-empty");
}

TEST_P(Gallery, VerticalGridWithEditors) {
    TcxVerticalGrid grid;
    grid.resize(440, 330);
    grid.SetRowHeaderWidth(200);
    grid.BeginUpdate();
    // The second argument of AddCategory and AddEditorRow is the parent row: Ignition lies under
    // Remote Start, and the four wiring rows under Ignition.
    TcxVerticalGridRow* wiring = grid.AddCategory(QStringLiteral("Remote Start"));
    TcxVerticalGridRow* group = grid.AddCategory(QStringLiteral("Ignition"), wiring);
    TcxVerticalGridRow* first = grid.AddEditorRow(QStringLiteral("Ignition 1 Wire"), group);
    first->SetValue(QStringLiteral("PINK, 12V IN RUN AND START, STEERING COLUMN HARNESS PIN 4"));
    TcxVerticalGridRow* local = grid.AddEditorRow(QStringLiteral("Accessory Wire"), group);
    local->SetValue(QStringLiteral("WHITE/BLACK"));
    // Header and value are both blue and the hint names a different value, which pictures a row
    // that departs from a reference.
    local->SetHeaderTextColor(QColor(0, 0, 255));
    local->SetValueTextColor(QColor(0, 0, 255));
    local->SetHint(QStringLiteral("Quellbrook Value: 'WHITE'"));
    TcxVerticalGridRow* relay = grid.AddEditorRow(QStringLiteral("Relay Needed"), group);
    relay->Properties().Kind = ekCheckBox;
    // The box is ticked when the row's value equals this text, as it does here.
    relay->Properties().ValueChecked = QStringLiteral("YES");
    relay->SetValue(QStringLiteral("YES"));
    TcxVerticalGridRow* photo = grid.AddEditorRow(QStringLiteral("Location Photo"), group);
    photo->Properties().Kind = ekHyperlink;
    photo->SetValue(QStringLiteral("Click to view image"));
    TcxVerticalGridRow* locks = grid.AddCategory(QStringLiteral("Door Locks"));
    TcxVerticalGridRow* type = grid.AddEditorRow(QStringLiteral("Lock Type"), locks);
    type->Properties().Kind = ekPickList;
    type->Properties().PickItems = {QStringLiteral("NEGATIVE"), QStringLiteral("POSITIVE")};
    type->SetValue(QStringLiteral("NEGATIVE"));
    TcxVerticalGridRow* closed = grid.AddCategory(QStringLiteral("Alarm (collapsed)"));
    grid.AddEditorRow(QStringLiteral("Siren"), closed)->SetValue(QStringLiteral("UNDER HOOD"));
    // The category is closed after its child was added, so the picture shows a closed category
    // that does have a row.
    closed->SetExpanded(false);
    grid.EndUpdate();
    grid.show();
    grid.SetFocusedRow(type);
    QApplication::processEvents();
    Expect(&grid, "verticalgrid");
}

TEST_P(Gallery, NavigationBarInEveryView) {
    QWidget page;
    auto* layout = new QHBoxLayout(&page);
    // The vector owns the actions; the four bars get plain pointers to the same six.
    std::vector<std::unique_ptr<QAction>> actions;
    const char* tasks[] = {"Select a Vehicle", "Browse Vehicles", "Custom Installs",
                           "Community Forums", "Problem Solvers", "Check for Updates"};
    for (int i = 0; i < int(std::size(tasks)); ++i) {
        actions.push_back(std::make_unique<QAction>(QString::fromLatin1(tasks[i])));
        // The picture number travels with the action as a property, here 2 to 7, which lies within
        // both image lists.
        actions.back()->setProperty("ImageIndex", i + 2);
    }
    for (TdxNavBarView view : {nbvStandard, nbvOfficeXP, nbvOffice11, nbvSkin}) {
        auto* bar = new TdxNavBar(&page);
        bar->SetImages(images16_.get(), images24_.get());
        bar->SetView(view);
        TdxNavBarGroup* common = bar->AddGroup(QStringLiteral("Common Tasks"));
        common->SetImageIndexes(1, 1);
        common->SetShowLargeImages(true);
        for (const auto& action : actions)
            common->AddItem(action.get());
        TdxNavBarGroup* vehicles = bar->AddGroup(QStringLiteral("Vehicles"));
        vehicles->SetImageIndexes(3, 3);
        vehicles->SetFrame(new QLabel(QStringLiteral("  (vehicle categories)")));
        bar->AddGroup(QStringLiteral("Problem Solvers"))->SetImageIndexes(5, 5);
        bar->AddGroup(QStringLiteral("Favorite Vehicles"))->SetImageIndexes(7, 7);
        // Equal fixed sizes keep the layout from stretching the bars, so the four views can be
        // compared side by side.
        bar->setFixedSize(200, 360);
        layout->addWidget(bar);
    }
    Expect(&page, "navbar");
}

TEST_P(Gallery, ReportPreviewAndPdfPage) {
    auto grid = VehicleGrid();
    TdxGridReportLink link;
    link.SetComponent(grid.get());
    link.SetReportTitle(QStringLiteral("Vehicle Browse"));
    link.SetShrinkToPageWidth(true);
    // This is a reference into the link, so the titles and margin set below apply to the link's
    // own page.
    TdxPrinterPage& page = link.PrinterPage();
    page.PageHeader.CenterTitle = QStringLiteral("[Page # of Pages #]");
    page.PageHeader.RightTitle = QStringLiteral("[Date Printed]");
    // The two line breaks make this a footer of at least three lines at either font size.
    page.PageFooter.CenterTitle = QStringLiteral(
        "Note: the maker makes no representation or warranty with respect to the above information "
        "including its accuracy, completeness,\r\nor its freedom from third parties' proprietary "
        "rights.\r\nThe installer must verify any circuitry with the proper test equipment prior "
        "to "
        "installation.");
    page.MarginBottom = 790;
    TdxComponentPrinter printer;
    const QString pdf = QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/gallery/") + Name("report") +
                        QStringLiteral(".pdf");
    // Writing a file does not create its folder, so the folder is made before the export.
    QDir().mkpath(QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/gallery"));
    printer.ExportToPdf(link, pdf);
    QPdfDocument document;
    // Without a readable document there is no page to render, so a failure ends the test here.
    ASSERT_EQ(document.load(pdf), QPdfDocument::Error::None);
    // Pages are counted from 0, although the file name says page1.
    const QImage first = document.render(0, QSize(850, 1100));
    ASSERT_FALSE(first.isNull());
    first.save(QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/gallery/") + Name("report-page1") +
               QStringLiteral(".png"));

    // Declared last, so the dialog is destroyed before the printer, the link and the grid.
    TdxPreviewDialog preview(printer, link);
    preview.resize(900, 560);
    Expect(&preview, "report-preview");
}

INSTANTIATE_TEST_SUITE_P(Fonts, Gallery, ::testing::Values(9.0, 13.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                             // Test names may hold only letters, digits and underscores, so 13.5
                             // is written 13_5. A third size would need a name of its own: it
                             // would get Font13_5pt too, and googletest refuses duplicate names.
                             return info.param == 9.0 ? std::string("Font9pt")
                                                      : std::string("Font13_5pt");
                         });

} // namespace
