// The tabular view against the demo tables of the in-process test server: one grid per group of
// the chosen horizontal category, its columns, rows and cells, the blank hiding, the row order,
// the height fit and collapsing, and printing, after which no re-layout reaches the freed twin.

#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "model/ovAttributeStructure.h"
#include "pages/fAttributeInfo.h"
#include "pages/fTabularInfo.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridTableView.h"
#include "tests/foundation/TestPrinting.h"
#include "tests/pages/VehicleInfoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>

#include <gtest/gtest.h>

#include <set>

namespace {

// Fixture for the tabular tests. It adds a frame of fixed size to the base fixture's models and
// places the category table on category 1, since ShowTabular takes no argument and works from the
// current record.
class TabularViewTest : public VehicleInfoTest {
protected:
    void SetUp() override {
        VehicleInfoTest::SetUp();
        frame_ = std::make_unique<TTabularInfoFrame>(nullptr, context_);
        frame_->resize(760, 600);
        ASSERT_TRUE(MoveToCategory(1));
    }
    void TearDown() override {
        // The frame was built on the base fixture's context, so it has to go before the base takes
        // its models down.
        frame_.reset();
        VehicleInfoTest::TearDown();
    }

    TDataAbstractData& Data() { return *models_->DataAbstract; }
    // Opens the table on first use. The result is false when no such category exists, and SetUp
    // turns that into a failure instead of testing another category.
    bool MoveToCategory(int categoryId) {
        TDADataTable& categories = Data().HorizontalCategoryTable();
        if (!categories.Active())
            categories.Open();
        return categories.Locate(QStringLiteral("CategoryId"), TDAValue::FromInt(categoryId));
    }
    // Every attribute the cells of the category's groups name, with a value of its own (or blank).
    void SetCellValues(const std::function<QString(int attributeId)>& value) {
        TDADataTable& groups = Data().HorizontalGroupTable();
        TDADataTable& cells = Data().HorizontalCellTable();
        for (TDADataTable* table : {&groups, &cells})
            if (!table->Active())
                table->Open();
        for (groups.First(); !groups.Eof(); groups.Next())
            for (cells.First(); !cells.Eof(); cells.Next()) {
                // A cell without an attribute id holds a static text and is skipped, as is an id
                // that the index does not know. An attribute named by several cells is simply set
                // again, with the same result, as the value depends on the id alone.
                const TDAValue id = cells.FieldValue(QStringLiteral("AttributeId"));
                if (id.IsNull())
                    continue;
                if (TovAttribute* attribute =
                        models_->StructureTrees->AttributeIndex().Find(int(id.Int()))) {
                    // Type 1 makes the attribute display its plain text. Default and local values
                    // are emptied first, so that only the value set here counts; a default left in
                    // place could fill a cell that the test wants blank.
                    attribute->SetAttributeTypeId(1);
                    attribute->SetDefaultValue(QString());
                    attribute->SetLocalValue(QString());
                    attribute->SetValue(value(attribute->AttributeId()));
                }
            }
    }
    static QString Named(int id) { return QStringLiteral("V%1").arg(id); }
    QStringList Captions(const TTabularGroupFrame& group) {
        QStringList captions;
        for (TcxGridColumn* column : group.View()->VisibleColumns())
            captions << column->Caption();
        return captions;
    }
    // Goes from the position on screen to the view row and from there to the record, so the
    // captions come out in displayed order, not in the order of the table.
    QStringList RowCaptions(const TTabularGroupFrame& group) {
        QStringList rows;
        for (int row = 0; row < group.View()->ViewRowCount(); ++row)
            rows << group.View()->DisplayText(group.View()->RecordOf(group.View()->ViewRow(row)),
                                              group.CaptionColumn());
        return rows;
    }
    std::unique_ptr<TTabularInfoFrame> frame_;
};

TEST_F(TabularViewTest, OneGridPerGroupWithItsColumnsRowsAndCells) {
    SetCellValues(Named);
    frame_->ShowTabular();
    ASSERT_EQ(frame_->Groups().size(), 2u);
    const TTabularGroupFrame& harness = *frame_->Groups().front();
    EXPECT_EQ(harness.HeaderPanel()->Caption(), QStringLiteral("Main Harness"));
    // "Polarity" holds static texts only: while blanks are hidden it has no value to show.
    EXPECT_EQ(Captions(harness),
              (QStringList{QString(), QStringLiteral("Wire Color"), QStringLiteral("Location")}));
    EXPECT_EQ(RowCaptions(harness).front(), QStringLiteral("Constant 12V"));
    EXPECT_EQ(RowCaptions(harness).size(), 8);
    // The first row's cells: two attributes' values and a static text.
    TcxGridTableView& view = *harness.View();
    const int first = view.RecordOf(view.ViewRow(0));
    // The first row's cells refer to attributes 98 and 91, and Named turns an id into "V" plus the
    // number.
    EXPECT_EQ(view.DisplayText(first, harness.DataColumns()[0]), QStringLiteral("V98"));
    EXPECT_EQ(view.DisplayText(first, harness.DataColumns()[1]), QStringLiteral("V91"));
    // A static text made of an existing attribute's id shows that attribute's value.
    EXPECT_EQ(harness.GetCellText(QStringLiteral("98")), QStringLiteral("V98"));
    // No attribute has this id, so the text is shown as it stands.
    EXPECT_EQ(harness.GetCellText(QStringLiteral("999999")), QStringLiteral("999999"));
    for (TcxGridColumn* column : harness.DataColumns()) {
        EXPECT_EQ(column->BestFitMaxWidth(), kTabularBestFitMaxWidth);
        EXPECT_LE(column->Width(), kTabularBestFitMaxWidth);
    }
    // The help panel explains the focused cell's attribute.
    EXPECT_EQ(view.FocusedRecordIndex(), first);
}

TEST_F(TabularViewTest, BlankColumnsRowsAndGroupsGoWhileBlanksAreHidden) {
    // The "Location" column of the first group and every cell of the second group are blank.
    const std::set<int> location{91, 186, 282, 266, 5, 167, 116, 156};
    const std::set<int> secondGroup{228, 159, 77, 70, 136, 291};
    // Returns an empty text for the listed ids and "V" plus the id for the others. Attribute 91,
    // the first Location cell, is among the blanks, while 98 beside it keeps its value, so the
    // first row stays and only the column goes.
    SetCellValues([&](int id) {
        return location.count(id) || secondGroup.count(id) ? QString() : Named(id);
    });
    frame_->ShowTabular();
    ASSERT_EQ(frame_->Groups().size(), 2u);
    EXPECT_EQ(Captions(*frame_->Groups()[0]),
              (QStringList{QString(), QStringLiteral("Wire Color")}));
    // A group without rows is hidden but keeps its place in Groups(), so the index 1 remains
    // valid. The first group still has rows, which is enough for printing.
    EXPECT_TRUE(frame_->Groups()[1]->isHidden());
    EXPECT_TRUE(frame_->CanPrint());

    models_->Vehicle->SetHideBlankValues(false);
    frame_->ShowTabular();
    const TTabularGroupFrame& harness = *frame_->Groups()[0];
    // The caption column, Wire Color, Location and Polarity: the blank column and the one with
    // static texts only are both back.
    EXPECT_EQ(Captions(harness).size(), 4);
    TcxGridTableView& view = *harness.View();
    const int first = view.RecordOf(view.ViewRow(0));
    EXPECT_EQ(view.DisplayText(first, harness.DataColumns()[1]), QString());
    EXPECT_EQ(view.DisplayText(first, harness.DataColumns()[2]), QStringLiteral("+"));
    // A row is shown only with a non-blank attribute cell, whatever the hide-blank state.
    EXPECT_EQ(frame_->Groups()[1]->View()->RecordCount(), 0);
    models_->Vehicle->SetHideBlankValues(true);
}

TEST_F(TabularViewTest, RowsFollowTheirOrderAndANegativeOrderCountsAsZero) {
    SetCellValues(Named);
    TDADataTable& rows = Data().HorizontalRowTable();
    TDADataTable& groups = Data().HorizontalGroupTable();
    if (!groups.Active())
        groups.Open();
    // The group table is put on its first record before the rows are looked up, because the edited
    // rows belong to that group.
    groups.First();
    if (!rows.Active())
        rows.Open();
    // Row 5 is given the order -7 and row 1 the order 9. Row 1 leads in the unedited table, so
    // finding "Constant 12V" at the end shows that the new order was used.
    ASSERT_TRUE(rows.Locate(QStringLiteral("RowId"), TDAValue::FromInt(5)));
    rows.Edit();
    rows.SetFieldValue(QStringLiteral("Order"), TDAValue::FromInt(-7));
    rows.Post();
    ASSERT_TRUE(rows.Locate(QStringLiteral("RowId"), TDAValue::FromInt(1)));
    rows.Edit();
    rows.SetFieldValue(QStringLiteral("Order"), TDAValue::FromInt(9));
    rows.Post();
    frame_->ShowTabular();
    const QStringList captions = RowCaptions(*frame_->Groups().front());
    EXPECT_EQ(captions.front(), QStringLiteral("Parking Brake"));
    EXPECT_EQ(captions.back(), QStringLiteral("Constant 12V"));
}

TEST_F(TabularViewTest, GroupsFitTheirRowsAndACollapsedGroupIsItsHeader) {
    SetCellValues(Named);
    frame_->show();
    frame_->ShowTabular();
    // Called directly, so the test does not have to wait for a re-layout request to come through.
    frame_->AdjustGroupHeights();
    TTabularGroupFrame& harness = *frame_->Groups().front();
    const int expanded = harness.height();
    // A lower bound that holds for any font: the header plus eight rows of at least ten pixels
    // each, so more than 80 pixels below the header.
    EXPECT_GT(expanded, harness.HeaderPanel()->height() + 8 * 10);
    harness.SetExpanded(false);
    frame_->AdjustGroupHeights();
    // Collapsed, the group has exactly its header's height, with no strip of the grid left.
    // Expanding it must bring back the very height measured before.
    EXPECT_EQ(harness.height(), harness.HeaderPanel()->height());
    harness.SetExpanded(true);
    frame_->AdjustGroupHeights();
    EXPECT_EQ(harness.height(), expanded);
}

TEST_F(TabularViewTest, GroupsAreFittedAsSoonAsTheSheetIsBuilt) {
    SetCellValues(Named);
    frame_->show();
    // The second sheet comes within the throttle's second after the first: neither waits for it.
    for (const int pass : {1, 2}) {
        // No event loop runs and no AdjustGroupHeights follows, so the heights have to be right
        // when ShowTabular returns.
        frame_->ShowTabular();
        int shown = 0;
        for (TTabularGroupFrame* group : frame_->Groups()) {
            // A group without rows has no grid height to check.
            if (group->View()->RecordCount() == 0)
                continue;
            ++shown;
            EXPECT_GT(group->height(), group->HeaderPanel()->height() + 3 * 10)
                << "pass " << pass << ", " << group->HeaderPanel()->Caption().toStdString();
        }
        // Keeps the loop from passing without having checked a single group.
        EXPECT_GT(shown, 0) << pass;
    }
}

TEST_F(TabularViewTest, PrintingLeavesNoReLayoutForTheFreedTwin) {
    SetCellValues(Named);
    frame_->show();
    frame_->ShowTabular();
    models_->ReportFile = models_->Folder.filePath(QStringLiteral("tabular.pdf"));
    // Watches the printed copy of the frame without owning it, and turns null once printing has
    // deleted it.
    QPointer<QObject> twin;
    // A copy of the original hook. The replacement calls it to write the PDF, and a call through
    // the context instead would end up in the replacement itself, without end.
    const auto preview = context_.PreviewReport;
    context_.PreviewReport = [&](TdxReportLink& link) {
        // The twin can be reached only while printing runs; after Print, PrintFrame is null again.
        twin = frame_->PrintFrame();
        EXPECT_TRUE(frame_->PrintFrame()->PrintMode());
        // The twin's groups ask for re-layouts as they are resized; none may reach the throttle.
        frame_->PrintFrame()->Groups().front()->resize(500, 300);
        preview(link);
    };
    frame_->Print();
    EXPECT_EQ(models_->Reports, 1);
    EXPECT_TRUE(twin.isNull());
    EXPECT_EQ(frame_->PrintFrame(), nullptr);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(models_->ReportFile), QPdfDocument::Error::None);
    EXPECT_GE(pdf.pageCount(), 1);

    frame_->RequestRelayout();
    frame_->Groups().front()->resize(600, 200);
    // Runs longer than the throttle's one second, so a re-layout still pending from the twin would
    // have arrived by the end.
    RunEvents(1200);
    // An empty list would let the loop below pass without proving anything.
    ASSERT_FALSE(models_->Relayouts.empty());
    // A request left by the freed twin would appear here as a null pointer and fail the comparison
    // just as a foreign frame would.
    for (const QPointer<QObject>& frame : models_->Relayouts)
        EXPECT_EQ(frame.data(), frame_.get());
}

TEST_F(TabularViewTest, TheAttributeSheetPrintsToPdfAndARelayoutAfterItRuns) {
    SetCellValues(Named);
    TAttributeInfoFrame sheet(nullptr, context_);
    TovAttributeCategory& root = models_->StructureTrees->AttributeRoot();
    // The sheet is given its category through the tree selection, as a user's click would do it.
    models_->Trees.Select(AttributeNode(root, {QStringLiteral("Vehicle Information")}));
    sheet.ShowCategory(models_->Trees.Category.front());
    ASSERT_TRUE(sheet.CanPrint());
    models_->ReportFile = models_->Folder.filePath(QStringLiteral("sheet.pdf"));
    sheet.Print();
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(models_->ReportFile), QPdfDocument::Error::None);
    // The sheet runs over at least two pages, and the vehicle's description and the Radio text
    // must both be on the first.
    EXPECT_GE(pdf.pageCount(), 2);
    const QString text = pdf.getAllText(0).text();
    EXPECT_TRUE(text.contains(models_->Vehicle->GetVehicleDescription())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Radio")));

    frame_->show();
    frame_->ShowTabular();
    frame_->RequestRelayout();
    // Again longer than the throttle's second. The request is made after the other sheet has
    // printed, so a re-layout in the list means that printing has not left the throttle blocked.
    RunEvents(1100);
    EXPECT_FALSE(models_->Relayouts.empty());
}

TEST_F(TabularViewTest, AnImageValueOpensItsPictureInThePreviewAndAMissingFileNothing) {
    SetCellValues(Named);
    const QString folder = models_->DocumentPaths.LocalFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    // Values are kept upper-case, and so is the local copy a download leaves.
    QFile picture(folder + QStringLiteral("HARNESS.PNG"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    // The bytes are no real picture. That does not matter, because the preview hook only records
    // the path it is given.
    picture.write("picture bytes");
    picture.close();
    // The attribute of the first cell becomes a picture of the harness.
    TovAttribute& image = *models_->StructureTrees->AttributeIndex().Find(98);
    // Type 7 makes the value an image's file name, so the cell shows a fixed prompt in place of
    // the name.
    image.SetAttributeTypeId(7);
    image.SetValue(QStringLiteral("harness.png"));
    frame_->ShowTabular();
    TTabularGroupFrame& harness = *frame_->Groups().front();
    TcxGridTableView& view = *harness.View();
    const int first = view.RecordOf(view.ViewRow(0));
    EXPECT_EQ(view.DisplayText(first, harness.DataColumns()[0]),
              QStringLiteral("Click to view image"));
    emit view.CellClick(first, harness.DataColumns()[0]);
    // The value was set as "harness.png", yet the path recorded is that of HARNESS.PNG: the
    // upper-case value is what names the local file.
    EXPECT_EQ(models_->Previews, QStringList{picture.fileName()});
    // A click on a text cell opens nothing.
    emit view.CellClick(first, harness.DataColumns()[1]);
    EXPECT_EQ(models_->Previews.size(), 1);

    // The attribute sheet's link does the same with the vehicle value.
    TAttributeInfoFrame sheet(nullptr, context_);
    // Blank rows are kept, so that hiding cannot remove the row being looked for.
    sheet.SetHideBlankValues(false);
    models_->Trees.Select(
        AttributeNode(models_->StructureTrees->AttributeRoot(), {QStringLiteral("All")}));
    sheet.ShowCategory(models_->Trees.Category.front());
    TcxVerticalGridRow* link = nullptr;
    // Rows without a tag are skipped. The attribute is compared by address, so the row found
    // belongs to the very object that the grid cell used.
    for (TcxVerticalGridRow* row : sheet.VehicleGrid()->AllRows())
        if (RowTag(row) && RowTag(row)->Attribute() == &image)
            link = row;
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Properties().Kind, ekHyperlink);
    emit sheet.VehicleGrid()->HyperlinkClicked(link);
    EXPECT_EQ(models_->Previews.size(), 2);
    // The sheet is not rebuilt after this change, so the link must read the value when it is
    // clicked. With the old value a third preview would open; the missing file opens none and
    // reports no error.
    image.SetValue(QStringLiteral("missing.png"));
    emit sheet.VehicleGrid()->HyperlinkClicked(link);
    EXPECT_EQ(models_->Previews.size(), 2);
    EXPECT_TRUE(models_->Errors.isEmpty());
}

} // namespace
