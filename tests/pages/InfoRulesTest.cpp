// The decisions of the vehicle information page and its sheets that need no server: the dispatch
// of a chosen node, the shown-selection test, the header's layout, the warnings window's height,
// the tabular column widths and group heights, the rank order and the editors by attribute type.

#include "model/ovAttributeStructure.h"
#include "model/ovManufacturerRank.h"
#include "pages/info/fTabularInfo.h"
#include "pages/info/uAttributeRows.h"
#include "pages/info/uInfoDispatch.h"
#include "platform/remotedata/DADataTable.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

namespace {

// A table of one integer key with rows 1 .. count, open.
std::unique_ptr<TDADataTable> OpenTable(int count) {
    // The same field description goes into the table and into the row set, so the loaded values
    // line up with the table's one column. LoadRows comes last, once the field is known.
    auto table = std::make_unique<TDADataTable>(QStringLiteral("T"));
    TDAField id;
    id.Name = QStringLiteral("Id");
    id.DataType = TDADataType::Integer;
    table->Fields().Add(id);
    TDARowSet rows;
    rows.Fields.Add(id);
    for (int i = 1; i <= count; ++i)
        rows.Rows.push_back({TDAValue::FromInt(i)});
    table->LoadRows(rows);
    return table;
}

// ChooseInfoRule gets both tables with the node because a bookmark counts only while its row is
// there: the bookmark of row 1 finds its rule, 99999 finds none. The node's tree tells which table
// the bookmark belongs to. Nodes of kind ndNone are told apart by their role.
TEST(InfoDispatchTest, EachNodeTakesTheFirstRuleThatMatches) {
    auto horizontal = OpenTable(2);
    auto common = OpenTable(3);
    // The cursor must stand on a row before its bookmark is taken; First() puts it on row 1.
    horizontal->First();
    const TDABookmark tabular = horizontal->GetBookmark();
    common->First();
    const TDABookmark install = common->GetBookmark();
    TovAttributeCategory category;
    // Their addresses fill the nodes' Object field, a plain void pointer, so no real document,
    // product or topic has to be built.
    int document = 0, product = 0, topic = 0;

    using Tree = TovCategoryTreeKind;
    struct Case {
        const char* Name;
        Tree InTree;
        TovCategoryNodeData::TKind Kind;
        TDABookmark Bookmark;
        void* Object;
        TovCategoryNodeRole Role;
        TInfoRule Rule;
    };
    // An object alone does not make a rule: the action node carries the same address as the topic
    // node and still gets None. The root of the custom installs and a project below it share one
    // rule.
    const Case cases[] = {
        {"tabular bookmark", Tree::CategoryTree, TovCategoryNodeData::ndBookmark, tabular, nullptr,
         TovCategoryNodeRole::Plain, TInfoRule::Tabular},
        {"stale tabular bookmark", Tree::CategoryTree, TovCategoryNodeData::ndBookmark, 99999,
         nullptr, TovCategoryNodeRole::Plain, TInfoRule::None},
        {"common-install bookmark", Tree::CommonInstallsTree, TovCategoryNodeData::ndBookmark,
         install, nullptr, TovCategoryNodeRole::Plain, TInfoRule::CommonInstall},
        {"common-install bookmark in the category tree", Tree::CategoryTree,
         TovCategoryNodeData::ndBookmark, 99999, nullptr, TovCategoryNodeRole::Plain,
         TInfoRule::None},
        {"attribute category", Tree::CategoryTree, TovCategoryNodeData::ndAttributeCategory, 0,
         &category, TovCategoryNodeRole::Plain, TInfoRule::AttributeCategory},
        {"document category", Tree::CategoryTree, TovCategoryNodeData::ndDocumentCategory, 0,
         &document, TovCategoryNodeRole::Plain, TInfoRule::DocumentCategory},
        {"product category", Tree::CategoryTree, TovCategoryNodeData::ndProductCategory, 0,
         &product, TovCategoryNodeRole::Plain, TInfoRule::ProductCategory},
        {"custom installs", Tree::CategoryTree, TovCategoryNodeData::ndNone, 0, nullptr,
         TovCategoryNodeRole::CustomInstallsRoot, TInfoRule::CustomInstalls},
        {"a project", Tree::CategoryTree, TovCategoryNodeData::ndNone, 0, nullptr,
         TovCategoryNodeRole::CustomInstallsProject, TInfoRule::CustomInstalls},
        {"community", Tree::CategoryTree, TovCategoryNodeData::ndNone, 0, nullptr,
         TovCategoryNodeRole::CommunityRoot, TInfoRule::Community},
        {"topic", Tree::CategoryTree, TovCategoryNodeData::ndTopic, 0, &topic,
         TovCategoryNodeRole::Plain, TInfoRule::Topic},
        {"action node", Tree::CategoryTree, TovCategoryNodeData::ndAction, 0, &topic,
         TovCategoryNodeRole::Plain, TInfoRule::None},
    };
    // The node is built anew for each case, so no field of one case reaches the next.
    for (const Case& c : cases) {
        TovCategoryNode node;
        node.Tree = c.InTree;
        node.Data.Kind = c.Kind;
        node.Data.Bookmark = c.Bookmark;
        node.Data.Object = c.Object;
        node.Role = c.Role;
        EXPECT_EQ(ChooseInfoRule(node, *horizontal, *common), c.Rule) << c.Name;
    }
    EXPECT_EQ(SheetOfRule(TInfoRule::Tabular), isTabular);
    EXPECT_EQ(SheetOfRule(TInfoRule::CommonInstall), isAttributes);
    EXPECT_EQ(SheetOfRule(TInfoRule::Topic), isCommunity);
    // None gives -1, which is no sheet index, so a caller has to test for it before it changes
    // sheets.
    EXPECT_EQ(SheetOfRule(TInfoRule::None), -1);
}

// The ids are matched with the nodes' Id fields without regard to order: {b, a} equals first and
// second. A missing or an extra entry on either side makes the selections differ, and an empty
// selection does not match one node.
TEST(InfoDispatchTest, ASelectionIsTheSameOnlyWithTheSameNodes) {
    int a = 0, b = 0;
    TovCategoryNode first, second;
    first.Id = &a;
    second.Id = &b;
    EXPECT_TRUE(SameSelection({&a}, {first}));
    EXPECT_TRUE(SameSelection({&b, &a}, {first, second}));
    EXPECT_FALSE(SameSelection({}, {first}));
    EXPECT_FALSE(SameSelection({&a, &b}, {first}));
    EXPECT_FALSE(SameSelection({&a}, {first, second}));

    TovCategoryNode path;
    // Each name is trimmed before the names are joined with a slash; the blank inside "Vehicle
    // Information" stays.
    path.Path = {QStringLiteral(" Vehicle Information"), QStringLiteral("Radio ")};
    EXPECT_EQ(NodePathText(path), QStringLiteral("Vehicle Information/Radio"));
}

// A width of 19 gives no layout and 20 gives one, so the result has to be tested before it is
// read.
TEST(InfoDispatchTest, HeaderStacksItsLabelsAndKeepsItsHeightWhenNarrow) {
    EXPECT_FALSE(LayoutHeader(19, {20, 18}).has_value());
    const auto layout = LayoutHeader(300, {20, 18, 16});
    ASSERT_TRUE(layout.has_value());
    // The labels get the width less 12 pixels: 300 - 12 = 288.
    EXPECT_EQ(layout->LabelWidth, 288);
    // The first label starts at 2, and each further one starts lower by the height of the label
    // above less 2: 2 + (20 - 2) = 20, then 20 + (18 - 2) = 36.
    EXPECT_EQ(layout->LabelTops, (std::vector<int>{2, 20, 36}));
    // The last label counts with its height less 2 as well, 16 - 2 = 14, and 8 pixels follow below
    // it, 58 in all.
    EXPECT_EQ(layout->HeaderHeight, 2 + 18 + 16 + 14 + 8);
    // Without labels the fixed parts remain, 2 + 8 = 10.
    EXPECT_EQ(LayoutHeader(20, {})->HeaderHeight, 10);
}

TEST(InfoDispatchTest, WarningsWindowGrowsWithItsLines) {
    // Five lines of 13 pixels: 8 + 65 + 154 = 227, less than the smallest height.
    EXPECT_EQ(WarningsFormHeight(std::vector<int>(5, 13), false), 254);
    // Eight lines exceed the smallest height: 8 + 104 + 154 = 266.
    EXPECT_EQ(WarningsFormHeight(std::vector<int>(8, 13), false), 8 + 104 + 154);
    // The flag adds 8 pixels to each line, 13 + 8 = 21, so five lines now need 267 and the
    // smallest height no longer applies.
    EXPECT_EQ(WarningsFormHeight(std::vector<int>(5, 13), true), 8 + 5 * 21 + 154);
}

// The walk takes a category's subcategories before its own attributes, so FIRST precedes the text
// of the top category although that was added earlier. Texts come out trimmed and in upper case.
TEST(InfoDispatchTest, WarningsAreTheVehicleValuesOfWarningAttributesInWalkOrder) {
    TovAttributeCategoryList categories;
    // Values are set on attributes made by hand: the walk's order is that of the tree.
    TovAttributeCategory* top = categories.AddItem();
    TovAttributeCategory* sub = top->Categories().AddItem();
    const auto add = [](TovAttributeList& list, int type, const QString& value,
                        const QString& local = {}) {
        TovAttribute* attribute = list.AddItem();
        attribute->SetAttributeTypeId(type);
        attribute->SetValue(value);
        attribute->SetLocalValue(local);
    };
    add(top->Attributes(), kWarningAttributeType, QStringLiteral(" airbag in dash "));
    add(top->Attributes(), 1, QStringLiteral("not a warning"));
    add(sub->Attributes(), kWarningAttributeType, QStringLiteral("first"));
    // A value of blanks yields no warning, and the local value does not take its place.
    add(sub->Attributes(), kWarningAttributeType, QStringLiteral("  "), QStringLiteral("LOCAL"));
    EXPECT_EQ(CollectWarnings(categories),
              (QStringList{QStringLiteral("FIRST"), QStringLiteral("AIRBAG IN DASH")}));
}

// The width is one and a half times the hint, and a hint of 0 or less counts as 100. Halves go to
// the even neighbour: 25 gives 37.5 and becomes 38, 15 gives 22.5 and becomes 22. Rounding halves
// upwards would give 23 for the latter.
TEST(TabularRulesTest, ColumnsStartAtTheirHintsShare) {
    const std::pair<int, int> cases[] = {{0, 150}, {-3, 150},  {50, 75}, {100, 150},
                                         {60, 90}, {150, 225}, {25, 38}, {15, 22}};
    for (const auto& [hint, width] : cases)
        EXPECT_EQ(TabularColumnWidth(hint), width) << hint;
}

// The same parts are filled further from step to step, so each expectation builds on the settings
// made before it.
TEST(TabularRulesTest, GroupHeightIsTheSumOfItsParts) {
    TTabularHeightParts parts;
    parts.HeaderPanel = 25;
    parts.ColumnHeader = 20;
    parts.RowHeights = {18, 18, 30};
    // The separator is added once for each row, the last included: 19 + 19 + 31 = 69, and 114 with
    // the two headers.
    parts.RowSeparator = 1;
    EXPECT_EQ(FitTabularGroupHeight(parts), 25 + 20 + 19 + 19 + 31);
    parts.DefaultBorder = true;
    // The border adds 4 pixels to the height here, which makes 143 with the group-by box and the
    // scroll bar.
    parts.BorderWidth = 1;
    parts.GroupByBox = 10;
    parts.HorizontalScrollBar = 15;
    EXPECT_EQ(FitTabularGroupHeight(parts), 25 + 20 + 69 + 10 + 15 + 4);
    // Printing adds one pixel to each of the three rows, 69 + 3 = 72, and takes 2 from the sum:
    // 144 in place of 143.
    parts.PrintMode = true;
    EXPECT_EQ(FitTabularGroupHeight(parts), 25 + 20 + 72 + 10 + 15 + 4 - 2);
    // Collapsed overrules the other parts, which are all still set; the header panel alone is
    // left.
    parts.Collapsed = true;
    EXPECT_EQ(FitTabularGroupHeight(parts), 25);
}

// A rank of -1 sorts behind the real ranks although it is the smallest number. The name decides
// only between equal ranks, so Zeta with rank 2 precedes Alpha with rank 5.
TEST(AttributeRulesTest, RankedManufacturersComeFirstThenByName) {
    const TovRankedName r2{2, QStringLiteral("Zeta")}, r5{5, QStringLiteral("Alpha")},
        r5b{5, QStringLiteral("Beta")}, none{-1, QStringLiteral("Aardvark")},
        noneLower{-1, QStringLiteral("aardvark")};
    EXPECT_TRUE(RankedBefore(r2, r5));
    EXPECT_TRUE(RankedBefore(r5, r5b));
    EXPECT_TRUE(RankedBefore(r5b, none));
    EXPECT_FALSE(RankedBefore(none, r2));
    // Case-sensitive ordinal: upper-case letters sort before lower-case ones.
    EXPECT_TRUE(RankedBefore(none, noneLower));
}

// An editor is read-only when the user has neither right. The rights also choose the editor of a
// Note: a memo with the local right alone, a text line with the edit right. A type with pick items
// gets a pick list, and the same type without them a text line.
TEST(AttributeRulesTest, EditorsFollowTheTypeAndTheRights) {
    const auto type = [](const char* name, QStringList picks = {}) {
        auto t = std::make_unique<TovAttributeType>();
        t->SetAttributeType(QLatin1String(name));
        for (int i = 0; i < picks.size(); ++i)
            t->PickList().AddItem()->SetPickItem(i, picks[i]);
        return t;
    };
    struct Case {
        std::unique_ptr<TovAttributeType> Type;
        bool CanEdit, CanLocal;
        TcxVGridEditorKind Kind;
        bool ReadOnly;
    };
    // The checks after the loop take the entries 0 and 7 by index, so a new case belongs at the
    // end.
    Case cases[] = {
        {type("boolean"), true, false, ekCheckBox, false},
        {type("Locale"), false, false, ekCheckBox, true},
        {type("Integer"), false, true, ekSpinInteger, false},
        {type("FLOAT"), true, false, ekSpinFloat, false},
        {type("Note"), false, true, ekMemo, false},
        {type("Note"), true, false, ekText, false},
        {type("Image"), false, false, ekHyperlink, true},
        {type("WireColor", {QStringLiteral("RED"), QStringLiteral("BLACK")}), true, true,
         ekPickList, false},
        {type("WireColor"), false, false, ekText, true},
        {nullptr, true, false, ekText, false},
    };
    // The cases own their types through unique_ptr and cannot be copied, hence the reference.
    for (const Case& c : cases) {
        const TcxVGridEditorProperties editor =
            AttributeEditor(c.Type.get(), c.CanEdit, c.CanLocal);
        // The last case has no type, so its name may not be read through the pointer.
        const QString name = c.Type ? c.Type->AttributeType() : QStringLiteral("none");
        EXPECT_EQ(editor.Kind, c.Kind) << name.toStdString();
        EXPECT_EQ(editor.ReadOnly, c.ReadOnly) << name.toStdString();
    }
    const TcxVGridEditorProperties check = AttributeEditor(cases[0].Type.get(), true, false);
    EXPECT_EQ(check.ValueChecked, QStringLiteral("YES"));
    EXPECT_EQ(check.ValueUnchecked, QStringLiteral("NO"));
    const TcxVGridEditorProperties pick = AttributeEditor(cases[7].Type.get(), true, false);
    EXPECT_EQ(pick.PickItems, (QStringList{QStringLiteral("RED"), QStringLiteral("BLACK")}));
    EXPECT_TRUE(pick.UpperCase);
}

TEST(AttributeRulesTest, CollapsedKeysFollowTheGridAndKeepRowsNotShown) {
    TestApplication();
    TcxVerticalGrid grid;
    TovAttributeCategory category;
    category.SetCategoryId(7);
    // The row is handed the tag's address, so the tag has to live as long as its key is asked for.
    TAttributeRowTag categoryTag{TAttributeRowTag::rkCategory, &category};
    TcxVerticalGridRow* row = grid.AddCategory(QStringLiteral("Wiring"));
    row->SetData(&categoryTag);
    EXPECT_EQ(CollapsedRowKey(row), QStringLiteral("AC;7"));
    // This row is collapsed too but has no tag, and no key for it turns up in the list below.
    TcxVerticalGridRow* products = grid.AddCategory(QStringLiteral("Products"), row);
    products->SetExpanded(false);

    // No row of the grid has this key. It has to survive both recordings, or the collapsed state
    // of rows that are not shown at the moment would be lost.
    QStringList keys{QStringLiteral("AG;99")};
    row->SetExpanded(false);
    RecordCollapsedRows(grid, keys);
    EXPECT_EQ(keys, (QStringList{QStringLiteral("AG;99"), QStringLiteral("AC;7")}));
    // Expanding the row takes its key out again, so recording both adds and removes.
    row->SetExpanded(true);
    RecordCollapsedRows(grid, keys);
    EXPECT_EQ(keys, QStringList{QStringLiteral("AG;99")});
}

} // namespace
